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
};
