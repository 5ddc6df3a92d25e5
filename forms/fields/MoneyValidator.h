#pragma once
// Checks an amount typed into a money line edit: "$" first, then a number within bottom..top
// with exactly two digits after the point. Fixup writes any number in that form.

#include <QString>
#include <QValidator>

class MoneyValidator : public QValidator
{
public:
    MoneyValidator(double bottom, double top, QObject *parent = nullptr,
                   const char *name = nullptr);

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;

    double bottom() const { return lowest; }
    double top() const { return highest; }
    int decimals() const { return places; }

private:
    double lowest;
    double highest;
    int places = 2;
};
