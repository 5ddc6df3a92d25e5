#include "JVTimeValidator.h"

#include "core/JVclock.h"

#include <QTime>

namespace {

bool allowedTimeCharacter(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(':') ||
           c == QLatin1Char('a') || c == QLatin1Char('p') || c == QLatin1Char('m') ||
           c == QLatin1Char(' ');
}

bool standsAfterFirst(const QString &text, const QString &what)
{
    return text.indexOf(what, 1) >= 0;
}

// The number in a piece of the entry; *read tells whether it was one.
int numberIn(const QString &piece, bool *read)
{
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok);
    if (!ok)
        *read = false;
    return ok ? value : 0;
}

} // namespace

JVTimeValidator::JVTimeValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State JVTimeValidator::validate(QString &text, int &pos) const
{
    if (pos > 0 && pos <= text.size() && text.at(pos - 1) == QLatin1Char('.')) {
        const QTime now = JVclock::now().time();
        text = QString::asprintf("%.2i:%.2i", now.hour(), now.minute());
        pos = text.size();
        return Acceptable;
    }
    for (const QChar c : qAsConst(text)) {
        if (!allowedTimeCharacter(c))
            return Invalid;
    }
    int allowance = 0;
    if (standsAfterFirst(text, QStringLiteral(" am")) ||
        standsAfterFirst(text, QStringLiteral(" pm")))
        allowance = 3;
    else if (standsAfterFirst(text, QStringLiteral("am")) ||
             standsAfterFirst(text, QStringLiteral("pm")))
        allowance = 2;
    else if (standsAfterFirst(text, QStringLiteral("a")) ||
             standsAfterFirst(text, QStringLiteral("p")))
        allowance = 1;
    const bool hasColon = text.contains(QLatin1Char(':'));
    if ((hasColon && text.size() > 5 + allowance) || (!hasColon && text.size() > 4 + allowance))
        return Invalid;
    return Acceptable;
}

void JVTimeValidator::fixup(QString &text) const
{
    const QString entry = text.simplified();
    if (entry.size() <= 1) {
        if (entry == QLatin1String(":"))
            text.clear();
        return;
    }

    QString numbers = entry;
    QString suffix = QStringLiteral("am");
    bool suffixGiven = true;
    const int a = entry.indexOf(QLatin1Char('a'), 1);
    const int p = entry.indexOf(QLatin1Char('p'), 1);
    if (a >= 0) {
        numbers = entry.left(a).trimmed();
    } else if (p >= 0) {
        numbers = entry.left(p).trimmed();
        suffix = QStringLiteral("pm");
    } else {
        suffixGiven = false;
    }

    // Whether the entry read as numbers within range; only such an entry may be midnight.
    bool read = true;
    int hour = 0;
    int minute = 0;
    const int colon = numbers.indexOf(QLatin1Char(':'));
    const int length = numbers.size();
    if (colon >= 0) {
        hour = numberIn(numbers.left(colon), &read);
        minute = numberIn(numbers.mid(colon + 1), &read);
    } else if (length == 1) {
        hour = numberIn(numbers, &read);
    } else if (length == 2) {
        const int value = numberIn(numbers, &read);
        if (value <= 24)
            hour = value;
        else
            minute = value;
    } else if (length == 3 || length == 4) {
        hour = numberIn(numbers.left(length - 2), &read);
        minute = numberIn(numbers.right(2), &read);
    } else {
        read = false;
    }

    if (!suffixGiven) {
        if (hour == 24) {
            hour = 12;
        } else if (hour == 0 && minute != 0) {
            hour = 12;
        } else if (hour == 0) {
            // midnight keeps "am"
        } else if (hour < 12) {
            const bool colonAfterFirst = entry.indexOf(QLatin1Char(':'), 1) >= 0;
            const bool zeroLedClock = entry.size() == 5 && colonAfterFirst;
            const bool fourDigits = entry.size() == 4 && !colonAfterFirst;
            if (!zeroLedClock && !fourDigits)
                suffix = QStringLiteral("pm");
        } else {
            suffix = QStringLiteral("pm");
        }
    }
    if (hour >= 13 && hour <= 24)
        hour -= 12;
    if (hour > 12 || hour < 0) {
        hour = 0;
        read = false;
    }
    if (minute > 59 || minute < 0) {
        minute = 0;
        read = false;
    }
    if (hour == 0 && minute == 0 && !read)
        suffix = QStringLiteral(" ");

    text = QString::asprintf("%.2i:%.2i", hour, minute) + QLatin1Char(' ') + suffix;
}
