#include "DateValidator.h"

#include "core/JVclock.h"
#include "core/JVglobals.h"

#include <QStringList>

namespace {

// A shortcut "+", "=" or "-" steps from the date in the rest of the text, or from today.
QDate stepBase(const QString &rest)
{
    if (rest != DateValidator::placeholder()) {
        const QDate date = JVglobals::dateFromString(rest);
        if (date.isValid())
            return date;
    }
    return JVclock::today();
}

bool plainDigitsAndSlashes(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('/')) {
            if (i == 0 || text.at(i - 1) == QLatin1Char('/'))
                return false;
        } else if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

} // namespace

DateValidator::DateValidator(QObject *parent)
    : QValidator(parent)
{
}

QString DateValidator::placeholder()
{
    return QStringLiteral("mm/dd/yyyy");
}

QString DateValidator::dateText(int month, int day, int year)
{
    return QString::asprintf("%.2i/%.2i/%.2i", month, day, year);
}

QValidator::State DateValidator::validate(QString &text, int &pos) const
{
    if (pos > 0 && pos <= text.size()) {
        const QChar typed = text.at(pos - 1);
        if (typed == QLatin1Char('.')) {
            const QDate today = JVclock::today();
            text = dateText(today.month(), today.day(), today.year());
            pos = text.size();
        } else if (typed == QLatin1Char('+') || typed == QLatin1Char('=') ||
                   typed == QLatin1Char('-')) {
            QString rest = text;
            rest.remove(pos - 1, 1);
            const int step = typed == QLatin1Char('-') ? -1 : 1;
            text = stepBase(rest).addDays(step).toString(QStringLiteral("MM/dd/yyyy"));
            pos = text.size();
        } else if (typed == QLatin1Char(' ')) {
            text = placeholder();
            // One past the placeholder; the line edit puts the cursor at its end.
            pos = 11;
        } else if (text != placeholder() && !text.isEmpty() && !plainDigitsAndSlashes(text)) {
            return Invalid;
        }
    }
    reportDate(text);
    return Acceptable;
}

void DateValidator::reportDate(const QString &text) const
{
    const QDate date = text == placeholder() ? QDate() : JVglobals::dateFromString(text);
    if (date.isValid())
        emit validDate(date.month(), date.day(), date.year());
    else
        emit validDate(0, 0, 0);
}

void DateValidator::fixup(QString &text) const
{
    const QDate today = JVclock::today();
    int month = today.month();
    int day = today.day();
    int year = today.year();

    const QString entry = text.trimmed();
    if (entry.isEmpty()) {
        text = placeholder();
        return;
    }
    if (!entry.contains(QLatin1Char('/'))) {
        switch (entry.size()) {
        case 1:
        case 2:
            day = entry.toInt();
            break;
        case 4:
            month = entry.left(2).toInt();
            day = entry.mid(2, 2).toInt();
            break;
        case 6:
            month = entry.left(2).toInt();
            day = entry.mid(2, 2).toInt();
            year = entry.mid(4, 2).toInt();
            break;
        case 8:
            month = entry.left(2).toInt();
            day = entry.mid(2, 2).toInt();
            year = entry.mid(4, 4).toInt();
            break;
        default:
            break;
        }
    } else {
        const QStringList parts = entry.split(QLatin1Char('/'));
        if (parts.size() > 3) {
            text = placeholder();
            return;
        }
        month = parts.at(0).toInt();
        day = parts.at(1).toInt();
        // "12/25/" left before the year is typed is this year's date, not year 0.
        if (parts.size() == 3 && !parts.at(2).isEmpty())
            year = parts.at(2).toInt();
    }

    const int currentYear = today.year();
    if (year <= currentYear - 1995)
        year += 2000;
    else if (year < 100)
        year += 1900;

    // A year is always written with four digits; anything shorter would not read back.
    const QDate date(year, month, day);
    if (date.isValid() && year >= 1000 && year < currentYear + 100) {
        text = dateText(month, day, year);
        emit validDate(month, day, year);
    } else {
        text = placeholder();
    }
}
