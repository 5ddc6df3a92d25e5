/*
 * Collects the text of every message other than debug and info into lines while an instance lives,
 * and forwards each message, debug and info included, to the handler installed before it.
 * Destroying an instance clears the single current pointer, so an outer log records nothing after
 * an inner one ends.
 */
#pragma once
// The warning and error lines written while one lives, passed on to the handler before it.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class JVwarningLog
{
public:
    JVwarningLog()
    {
        current = this;
        previous = qInstallMessageHandler(&JVwarningLog::record);
    }
    ~JVwarningLog()
    {
        qInstallMessageHandler(previous);
        current = nullptr;
    }
    JVwarningLog(const JVwarningLog &) = delete;
    JVwarningLog &operator=(const JVwarningLog &) = delete;

    QStringList lines;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (current && type != QtDebugMsg && type != QtInfoMsg)
            current->lines << text;
        if (current && current->previous)
            current->previous(type, context, text);
    }
    static inline JVwarningLog *current = nullptr;
    QtMessageHandler previous = nullptr;
};
