#pragma once
// Checks what is typed into a date line edit ("mm/dd/yyyy"): shortcut characters give today or
// step the date by a day, and fixup completes a partial entry relative to today.

#include <QDate>
#include <QString>
#include <QValidator>

class DateValidator : public QValidator
{
    Q_OBJECT
public:
    explicit DateValidator(QObject *parent = nullptr);

    State validate(QString &text, int &pos) const override;
    void fixup(QString &text) const override;
    // What the user typed, completed as fixup completes it, but only into the date it names:
    // false, and the text as it was, when it names none (fixup would give today or the
    // placeholder). An empty entry or the placeholder is the placeholder.
    bool complete(QString &text) const;
    // A date as a server may write it ("mm/dd/yyyy", one-digit parts, "-" or "." between
    // them, "yyyy-mm-dd", eight digits "mmddyyyy" or "yyyymmdd") in the field's form; false,
    // and the text as it was, when it names no date.
    static bool readServerDate(QString &text);

    // The placeholder of an empty date.
    static QString placeholder();
    // "mm/dd/yyyy" of a month counted from 1.
    static QString dateText(int month, int day, int year);

signals:
    void validDate(int month, int day, int year) const;

private:
    void reportDate(const QString &text) const;
};
