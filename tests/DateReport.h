#pragma once
// The date signals of the date widgets (month, day, year) read back as one text for data tables.

#include <QSignalSpy>
#include <QString>

namespace DateReport {

// What the last emission reported, as "m/d/y", or "none" when nothing was emitted.
inline QString none()
{
    return QStringLiteral("none");
}

inline QString last(const QSignalSpy &spy)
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
