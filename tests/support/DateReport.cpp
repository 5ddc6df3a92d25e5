/*
 * Formats a spy's last recorded emission as "m/d/y" from its first three integer arguments, or
 * "none" when nothing was recorded.
 */
#include "DateReport.h"

namespace DateReport {

QString none()
{
    return QStringLiteral("none");
}

QString last(const QSignalSpy &spy)
{
    if (spy.isEmpty())
        return none();
    const QList<QVariant> values = spy.last();
    return QStringLiteral("%1/%2/%3")
        .arg(values.at(0).toInt())
        .arg(values.at(1).toInt())
        .arg(values.at(2).toInt());
}

} // namespace DateReport
