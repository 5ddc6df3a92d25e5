#pragma once
// Lets nothing but digits (at most 100) into a line edit; surrounding blanks are passed over.

#include <QValidator>

class NumericValidator : public QValidator
{
public:
    explicit NumericValidator(QObject *parent = nullptr, const char *name = nullptr);

    State validate(QString &text, int &pos) const override;
};
