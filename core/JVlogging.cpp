/*
 * Defines the nine logging categories declared in the header, each named "jolvane.<subsystem>"
 * with QtInfoMsg as its default threshold, so debug lines stay off until a logging rule turns them
 * on.
 */
#include "JVlogging.h"

Q_LOGGING_CATEGORY(jvLogCore, "jolvane.core", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogNetwork, "jolvane.network", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogDispatcher, "jolvane.dispatcher", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogForms, "jolvane.forms", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogFields, "jolvane.fields", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogLists, "jolvane.lists", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogFiles, "jolvane.files", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogPrint, "jolvane.print", QtInfoMsg)
Q_LOGGING_CATEGORY(jvLogBrowser, "jolvane.browser", QtInfoMsg)
