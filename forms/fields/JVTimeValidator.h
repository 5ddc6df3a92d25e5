#pragma once
// Checks what is typed into a time line edit (12-hour "hh:mm am"): "." gives the current time,
// and fixup completes a partial entry such as "930" or "9a".

#include <QString>
#include <QValidator>

class JVTimeValidator : public QValidator
{
    Q_OBJECT
public:
    explicit JVTimeValidator(QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
    // What the user typed, completed as fixup completes it (a lone digit is an hour), but only
    // into the time it names: false, and the text as it was, when it names none (an hour above
    // 24, a minute above 59, no number). An empty entry stays empty.
    static bool complete(QString &text);
    // A time as a server may write it: the 24-hour "hh:mm" (one-digit hour, seconds, no colon)
    // or a 12-hour time with "am" or "pm". Written in the field's 12-hour form; false, and the
    // text as it was, when it names no time.
    static bool readServerTime(QString &text);
};
