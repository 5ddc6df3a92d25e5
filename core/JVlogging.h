#pragma once
// The program's diagnostic categories, one per subsystem. Debug lines are off unless turned on
// with QT_LOGGING_RULES (for example "jolvane.lists.debug=true"); information, warnings and
// critical lines are on.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(jvLogCore)
Q_DECLARE_LOGGING_CATEGORY(jvLogNetwork)
Q_DECLARE_LOGGING_CATEGORY(jvLogDispatcher)
Q_DECLARE_LOGGING_CATEGORY(jvLogForms)
Q_DECLARE_LOGGING_CATEGORY(jvLogFields)
Q_DECLARE_LOGGING_CATEGORY(jvLogLists)
Q_DECLARE_LOGGING_CATEGORY(jvLogFiles)
Q_DECLARE_LOGGING_CATEGORY(jvLogPrint)
Q_DECLARE_LOGGING_CATEGORY(jvLogBrowser)
