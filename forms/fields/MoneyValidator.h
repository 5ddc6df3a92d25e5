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
    // What the user typed, written as the field shows an amount ("$" and two decimals). False,
    // and the text as it was, when it is no amount within range with at most two decimals: a
    // typed amount is formatted, never rounded or replaced. An empty entry stays empty.
    bool complete(QString &text) const;
    // An amount as a server may write it: "$", blanks and thousands separators, a sign before
    // or after, parentheses for a negative amount. Written as `complete` writes it; false, and
    // the text as it was, when it reads as no amount the field can show.
    bool readServerAmount(QString &text) const;

    double bottom() const { return lowest; }
    double top() const { return highest; }
    int decimals() const { return places; }

private:
    double lowest;
    double highest;
    int places = 2;
};
