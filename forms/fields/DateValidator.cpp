#include "DateValidator.h"

#include "core/JVclock.h"
#include "core/JVglobals.h"

#include <QRegularExpression>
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

int digitsValue(const QString &digits, int from, int count)
{
    return digits.mid(from, count).toInt();
}

// True when a month (and a day of it, 0 when not yet known) can still become a date.
bool possibleMonthDay(int month, int monthDigits, int day, int dayDigits)
{
    if (monthDigits > 2 || dayDigits > 2 || month > 12 || (monthDigits == 2 && month == 0))
        return false;
    if (day > 31 || (dayDigits == 2 && day == 0))
        return false;
    // A leap year keeps 29 February possible until the year is known.
    return month < 1 || day < 1 || day <= QDate(2000, month, 1).daysInMonth();
}

// An entry the keys are still typing that can no longer become a date: a month above 12, a day
// the month does not have, more digits than a date holds.
bool impossibleEntry(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() > 3)
        return true;
    if (parts.size() == 1) {
        const QString &d = parts.at(0);
        if (d.size() > 8)
            return true;
        if (d.size() <= 2)
            return digitsValue(d, 0, 2) > 31;
        if (d.size() == 3)
            return false;
        if (!possibleMonthDay(digitsValue(d, 0, 2), 2, digitsValue(d, 2, 2), d.size() >= 4 ? 2 : 1))
            return true;
        return d.size() == 8 &&
               !QDate(digitsValue(d, 4, 4), digitsValue(d, 0, 2), digitsValue(d, 2, 2)).isValid();
    }
    const int month = parts.at(0).toInt();
    const int day = parts.at(1).toInt();
    if (!possibleMonthDay(month, int(parts.at(0).size()), day, int(parts.at(1).size())))
        return true;
    if (parts.size() == 3) {
        const QString &year = parts.at(2);
        if (year.size() > 4)
            return true;
        return year.size() == 4 && !QDate(year.toInt(), month, day).isValid();
    }
    return false;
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
        } else if (text != placeholder() && !text.isEmpty() &&
                   (!plainDigitsAndSlashes(text) || impossibleEntry(text))) {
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

namespace {

// The month, day and year an entry names, relative to today as fixup reads it. Strict: an
// entry of a length the shortcuts do not name, or a part left empty, names nothing (fixup keeps
// today's date for it).
bool readEntry(const QString &entry, int *month, int *day, int *year, bool strict)
{
    const QDate today = JVclock::today();
    *month = today.month();
    *day = today.day();
    *year = today.year();
    if (!entry.contains(QLatin1Char('/'))) {
        switch (entry.size()) {
        case 1:
        case 2:
            *day = entry.toInt();
            break;
        case 4:
            *month = entry.left(2).toInt();
            *day = entry.mid(2, 2).toInt();
            break;
        case 6:
            *month = entry.left(2).toInt();
            *day = entry.mid(2, 2).toInt();
            *year = entry.mid(4, 2).toInt();
            break;
        case 8:
            *month = entry.left(2).toInt();
            *day = entry.mid(2, 2).toInt();
            *year = entry.mid(4, 4).toInt();
            break;
        default:
            if (strict)
                return false;
            break;
        }
    } else {
        const QStringList parts = entry.split(QLatin1Char('/'));
        if (parts.size() > 3)
            return false;
        if (strict && (parts.at(0).isEmpty() || parts.at(1).isEmpty()))
            return false;
        *month = parts.at(0).toInt();
        *day = parts.at(1).toInt();
        // "12/25/" left before the year is typed is this year's date, not year 0.
        if (parts.size() == 3 && !parts.at(2).isEmpty())
            *year = parts.at(2).toInt();
    }

    const int currentYear = today.year();
    if (*year <= currentYear - 1995)
        *year += 2000;
    else if (*year < 100)
        *year += 1900;
    // A year is always written with four digits; anything shorter would not read back.
    return QDate(*year, *month, *day).isValid() && *year >= 1000 && *year < currentYear + 100;
}

} // namespace

void DateValidator::fixup(QString &text) const
{
    const QString entry = text.trimmed();
    if (entry.isEmpty()) {
        text = placeholder();
        return;
    }
    int month = 0, day = 0, year = 0;
    if (readEntry(entry, &month, &day, &year, false)) {
        text = dateText(month, day, year);
        emit validDate(month, day, year);
    } else {
        text = placeholder();
    }
}

bool DateValidator::complete(QString &text) const
{
    const QString entry = text.trimmed();
    if (entry.isEmpty() || entry == placeholder()) {
        text = placeholder();
        return true;
    }
    int month = 0, day = 0, year = 0;
    if (!plainDigitsAndSlashes(entry) || !readEntry(entry, &month, &day, &year, true))
        return false;
    text = dateText(month, day, year);
    emit validDate(month, day, year);
    return true;
}

bool DateValidator::readServerDate(QString &text)
{
    const QString entry = text.trimmed();
    static const QRegularExpression monthFirst(
        QStringLiteral("\\A(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})\\z"));
    static const QRegularExpression yearFirst(
        QStringLiteral("\\A(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})\\z"));
    static const QRegularExpression eight(QStringLiteral("\\A\\d{8}\\z"));
    QDate date;
    QRegularExpressionMatch m = monthFirst.match(entry);
    if (m.hasMatch()) {
        date = QDate(m.captured(4).toInt(), m.captured(1).toInt(), m.captured(3).toInt());
    } else if ((m = yearFirst.match(entry)).hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    } else if (eight.match(entry).hasMatch()) {
        date = QDate(entry.mid(4, 4).toInt(), entry.left(2).toInt(), entry.mid(2, 2).toInt());
        if (!date.isValid())
            date = QDate(entry.left(4).toInt(), entry.mid(4, 2).toInt(), entry.mid(6, 2).toInt());
    }
    if (!date.isValid())
        return false;
    text = dateText(date.month(), date.day(), date.year());
    return true;
}
