/*
 * Validates and completes 12-hour time entries. validate() checks as each key is typed that only
 * digits, ':', 'a', 'p', 'm' and blanks appear, that the length fits the suffix present, and that
 * the numbers can still become a time; a '.' just typed instead fills in the current time. fixup()
 * and complete() both go through readEntry(), which reads the numbers and guesses am or pm for an
 * entry without a suffix, and readServerTime() also accepts 24-hour clock text; all three write
 * "hh:mm am" or "hh:mm pm". complete() reports an unreadable entry and leaves its text alone,
 * while fixup() rewrites any entry of two or more characters.
 */
#include "JVTimeValidator.h"

#include "core/JVclock.h"

#include <QRegularExpression>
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
    // The search starts at index 1, so a leading letter never counts.
    return text.indexOf(what, 1) >= 0;
}

// The number in a piece of the entry; *read tells whether it was one.
int numberIn(const QString &piece, bool *read)
{
    bool ok = false;
    const int value = piece.trimmed().toInt(&ok);
    // A failed piece clears *read but never sets it, so the pieces share one flag that can only
    // turn false.
    if (!ok)
        *read = false;
    return ok ? value : 0;
}

// The 12-hour text an entry names, as fixup writes it; false when its numbers are no time.
bool readEntry(const QString &entry, QString *result)
{
    QString numbers = entry;
    QString suffix = QStringLiteral("am");
    bool suffixGiven = true;
    // 'a' is sought first, so an entry holding both letters is read as am, with the numbers before
    // the 'a'.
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
        // One digit is an hour: "7" reads as 7:00.
        hour = numberIn(numbers, &read);
    } else if (length == 2) {
        // Two digits up to 24 are an hour, larger ones a minute: "15" is 15:00, "45" is 0:45.
        const int value = numberIn(numbers, &read);
        if (value <= 24)
            hour = value;
        else
            minute = value;
    } else if (length == 3 || length == 4) {
        // The last two digits are the minute: "930" is 9:30, "1745" is 17:45.
        hour = numberIn(numbers.left(length - 2), &read);
        minute = numberIn(numbers.right(2), &read);
    } else {
        // An empty number part, or one of five or more characters without a colon, is no time.
        read = false;
    }

    if (!suffixGiven) {
        // Without a suffix, 24 becomes 12 am, that is midnight.
        if (hour == 24) {
            hour = 12;
        } else if (hour == 0 && minute != 0) {
            // Hour 0 with minutes, as "0:45" or "45", becomes 12:45 am.
            hour = 12;
        } else if (hour == 0) {
            // midnight keeps "am"
        } else if (hour < 12) {
            // Hours 1 to 11 default to pm unless written at full width, as five characters with a
            // colon after the first ("09:30", "11:30") or four digits ("0930"), which stay am;
            // "9:30" and "930" give pm.
            const bool colonAfterFirst = entry.indexOf(QLatin1Char(':'), 1) >= 0;
            const bool zeroLedClock = entry.size() == 5 && colonAfterFirst;
            const bool fourDigits = entry.size() == 4 && !colonAfterFirst;
            if (!zeroLedClock && !fourDigits)
                suffix = QStringLiteral("pm");
        } else {
            // Hours 12 to 23, and any larger hour, are pm.
            suffix = QStringLiteral("pm");
        }
    }
    // 13 to 24 fold to 1 to 12: "17:45" gives 05:45 pm. A given suffix keeps its own word, so
    // "17:45 am" still reads am.
    if (hour >= 13 && hour <= 24)
        hour -= 12;
    // An hour still outside 0 to 12 shows as 00 and counts as unread.
    if (hour > 12 || hour < 0) {
        hour = 0;
        read = false;
    }
    if (minute > 59 || minute < 0) {
        minute = 0;
        read = false;
    }
    // An unreadable entry that comes to 00:00 gets the blank suffix, so it never reads as
    // midnight; e.g. "99:99" gives "00:00" and a blank.
    if (hour == 0 && minute == 0 && !read)
        suffix = QStringLiteral(" ");

    *result = QString::asprintf("%.2i:%.2i", hour, minute) + QLatin1Char(' ') + suffix;
    // The text is written even when false; fixup() keeps it, complete() throws it away.
    return read;
}

// The hour and minute a number part can still become while it is typed: false once no time
// can follow ("2500", "975", "9:75").
bool possibleNumbers(const QString &numbers)
{
    const int colon = numbers.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString hour = numbers.left(colon).trimmed();
        const QString minute = numbers.mid(colon + 1).trimmed();
        // With a colon, each side has at most two characters and the hour is at most 24; a
        // one-digit minute may still grow, so only a two-digit minute is held to 59.
        if (hour.size() > 2 || minute.size() > 2 || hour.toInt() > 24)
            return false;
        return minute.size() < 2 || minute.toInt() <= 59;
    }
    const QString digits = numbers.trimmed();
    const auto clock = [](int hour, int minute) { return hour <= 24 && minute <= 59; };
    if (digits.size() == 3) {
        // "930" now, or the start of "0930".
        return clock(digits.left(1).toInt(), digits.mid(1).toInt()) ||
               clock(digits.left(2).toInt(), digits.mid(2, 1).toInt() * 10);
    }
    // Four digits must already be a whole clock time.
    if (digits.size() == 4)
        return clock(digits.left(2).toInt(), digits.mid(2).toInt());
    // Shorter digit runs pass unchecked here.
    return true;
}

} // namespace

JVTimeValidator::JVTimeValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State JVTimeValidator::validate(QString &text, int &pos) const
{
    // A '.' just before the cursor replaces the whole entry with the time JVclock::now() gives, in
    // 24-hour "hh:mm", and puts the cursor at its end.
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
    // The suffix typed so far widens the allowed length: "hh:mm" is five characters plus three for
    // " am"; without a colon four digits, so "0930 pm" fits at seven.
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
    // A key that makes the hour or the minute impossible is refused while it is typed.
    static const QRegularExpression letters(QStringLiteral("[apm]"));
    // The number part ends at the first a, p or m after the first character.
    const int letter = text.indexOf(letters, 1);
    if (!possibleNumbers(letter < 0 ? text : text.left(letter)))
        return Invalid;
    return Acceptable;
}

void JVTimeValidator::fixup(QString &text) const
{
    const QString entry = text.simplified();
    // Empty and one-character entries are left as typed, except that a lone ':' is cleared.
    if (entry.size() <= 1) {
        if (entry == QLatin1String(":"))
            text.clear();
        return;
    }
    // Written even for an unreadable entry, then with the blank suffix when it comes to 00:00.
    readEntry(entry, &text);
}

bool JVTimeValidator::complete(QString &text)
{
    const QString entry = text.simplified();
    // A blank entry completes to empty and counts as valid.
    if (entry.isEmpty()) {
        text.clear();
        return true;
    }
    QString result;
    // An unreadable entry leaves `text` untouched.
    if (!readEntry(entry, &result))
        return false;
    text = result;
    return true;
}

bool JVTimeValidator::readServerTime(QString &text)
{
    const QString entry = text.simplified();
    // Any 'a' or 'p' means a 12-hour text, read as an entry; otherwise only "H:mm", "HHmm" or
    // "HH:mm:ss" is taken, and the seconds are dropped.
    if (entry.contains(QLatin1Char('a')) || entry.contains(QLatin1Char('p')))
        return complete(text);
    static const QRegularExpression clock(QStringLiteral("\\A(\\d{1,2}):?(\\d{2})(:\\d{2})?\\z"));
    const QRegularExpressionMatch m = clock.match(entry);
    if (!m.hasMatch())
        return false;
    int hour = m.captured(1).toInt();
    const int minute = m.captured(2).toInt();
    // 24:00 is taken as midnight; 24 with minutes is refused.
    if (hour > 24 || minute > 59 || (hour == 24 && minute != 0))
        return false;
    if (hour == 24)
        hour = 0;
    // The suffix goes by the 24-hour hour; then 13 to 23 fold to 1 to 11 and hour 0 with minutes
    // shows as 12: "00:15" gives "12:15 am", "13:05" gives "01:05 pm", "00:00" stays "00:00 am".
    QString suffix = hour >= 12 ? QStringLiteral("pm") : QStringLiteral("am");
    if (hour > 12)
        hour -= 12;
    else if (hour == 0 && minute != 0)
        hour = 12;
    // The blank is part of the format, so the suffix follows it directly.
    text = QString::asprintf("%.2i:%.2i ", hour, minute) + suffix;
    return true;
}
