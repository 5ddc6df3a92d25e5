#pragma once
// The date signals of the date widgets (month, day, year) read back as one text for data tables.

#include <QSignalSpy>
#include <QString>

namespace DateReport {

// What the last emission reported, as "m/d/y", or "none" when nothing was emitted.
QString none();
QString last(const QSignalSpy &spy);

} // namespace DateReport
