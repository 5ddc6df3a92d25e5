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

    // The placeholder of an empty date.
    static QString placeholder();
    // "mm/dd/yyyy" of a month counted from 1.
    static QString dateText(int month, int day, int year);

signals:
    void validDate(int month, int day, int year) const;

private:
    void reportDate(const QString &text) const;
};
