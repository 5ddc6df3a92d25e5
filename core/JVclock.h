#pragma once
// The program's one source of "now" and "today"; tests may pin it.

#include <QDate>
#include <QDateTime>

class JVclock
{
public:
    static QDateTime now();
    static QDate today();
    // Seconds since the epoch; cheaper than now(), which converts to local time.
    static qint64 secsSinceEpoch();

    // Tests: a fixed instant, or an invalid one to follow the system clock again.
    static void setNow(const QDateTime &fixed);
};
