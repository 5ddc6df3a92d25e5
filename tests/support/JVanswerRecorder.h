#pragma once
// Records what a window sends through one of its (tag, text) answer signals, each answer as
// "tag text", in place of a connection.

#include <QObject>
#include <QString>
#include <QStringList>

struct JVanswerRecorder
{
    template<typename Sender, typename Signal>
    JVanswerRecorder(Sender *sender, Signal signal)
    {
        QObject::connect(sender, signal, [this](const QString &tag, const QString &text) {
            answers << tag + QLatin1Char(' ') + text;
        });
    }
    QStringList answers;
};
