/*
 * Serves the current time from a pinned QDateTime while that one is valid, otherwise from the
 * system clock; today() is taken from now().
 */
#include "JVclock.h"

namespace {
QDateTime &pinned()
{
    static QDateTime value;
    return value;
}
} // namespace

QDateTime JVclock::now()
{
    return pinned().isValid() ? pinned() : QDateTime::currentDateTime();
}

qint64 JVclock::secsSinceEpoch()
{
    return pinned().isValid() ? pinned().toSecsSinceEpoch() : QDateTime::currentSecsSinceEpoch();
}

QDate JVclock::today()
{
    return now().date();
}

void JVclock::setNow(const QDateTime &fixed)
{
    pinned() = fixed;
}
