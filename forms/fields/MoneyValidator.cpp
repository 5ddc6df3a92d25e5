/*
 * Reads money amounts for a line edit bounded by lowest and highest. validate sorts text being
 * typed into Invalid, Intermediate or Acceptable; fixup rewrites any number as "$" with two
 * decimals; complete does the same only for an in-range amount of at most two decimals;
 * readServerAmount unwraps server notations and leaves the range check to complete.
 */
#include "MoneyValidator.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// A finite number, or nothing: "inf" and "nan" read as numbers but are no amount.
bool readAmount(const QString &text, double *value)
{
    bool ok = false;
    const double x = text.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return false;
    *value = x;
    return true;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

MoneyValidator::MoneyValidator(double bottom, double top, QObject *parent, const char *name)
    : QValidator(parent)
    , lowest(bottom)
    , highest(top)
{
    setObjectName(QLatin1String(name));
}

QValidator::State MoneyValidator::validate(QString &text, int &pos) const
{
    Q_UNUSED(pos);
    if (text.trimmed().isEmpty())
        return Acceptable;
    const int dollar = text.indexOf(QLatin1Char('$'));
    if (dollar > 0)
        return Invalid;
    QString t = text;
    if (dollar == 0)
        t.remove(0, 1);

    if (lowest >= 0 && t.trimmed().startsWith(QLatin1Char('-')))
        return Invalid;
    static const QRegularExpression beginning(QStringLiteral("\\A *-?\\.? *\\z"));
    // A lone "-", "." or "-." with blanks around it is a number just begun.
    if (beginning.match(t).hasMatch())
        return Intermediate;

    double x = 0;
    if (!readAmount(t, &x)) {
        // A sign and digits at the end may be the start of something still being typed; the
        // amount is then what stands before them.
        static const QRegularExpression trailing(QStringLiteral("-?\\d*\\z"),
                                                 QRegularExpression::CaseInsensitiveOption);
        // For example "1.5-" is no number; the trailing "-" starts at 3, and the amount read is
        // 1.5.
        const int p = trailing.match(t).capturedStart();
        if (p == 0)
            return Intermediate;
        if (t.count(QLatin1Char('e'), Qt::CaseInsensitive) >= 2)
            return Invalid;
        if (!readAmount(t.left(p), &x))
            return Invalid;
    }

    const int point = t.indexOf(QLatin1Char('.'));
    int digitsAfterPoint = 0;
    if (point >= 0) {
        // Counts the digits right after the point: "3.456" counts 3, over the two places, so
        // Intermediate.
        while (point + 1 + digitsAfterPoint < t.size() &&
               isAsciiDigit(t.at(point + 1 + digitsAfterPoint)))
            ++digitsAfterPoint;
        if (digitsAfterPoint > places)
            return Intermediate;
    }
    // Out of range, or no point yet, is Intermediate: the line edit keeps the text without
    // accepting it.
    if (x < lowest || x > highest)
        return Intermediate;
    if (point < 0)
        return Intermediate;
    if (t.count(QLatin1Char('.')) >= 2)
        return Invalid;
    // Exactly the two decimals, and nothing after them but blanks.
    const bool twoDecimals =
        digitsAfterPoint == places && t.mid(point + 1 + places).trimmed().isEmpty();
    // "$12.50" is Acceptable; "12.50" and "$12.5" stay Intermediate.
    return twoDecimals && dollar == 0 ? Acceptable : Intermediate;
}

void MoneyValidator::fixup(QString &text) const
{
    const int dollar = text.indexOf(QLatin1Char('$'));
    if (dollar >= 0)
        text.remove(dollar, 1);
    if (text.trimmed().isEmpty())
        return;
    double x = 0;
    // Anything not a finite number, such as "-", becomes "$0.00".
    if (!readAmount(text, &x))
        x = 0;
    // A negative comes out as "$-3.00", the sign after the dollar; further decimals are rounded
    // away.
    text = QString::asprintf("$%.2f", x).trimmed();
}

bool MoneyValidator::complete(QString &text) const
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    if (t.isEmpty()) {
        text.clear();
        return true;
    }
    // Digits with up to two decimals, or a point with one or two; blanks inside, exponents and
    // three decimals fail.
    static const QRegularExpression amount(
        QStringLiteral("\\A-?(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})\\z"));
    double x = 0;
    if (!amount.match(t).hasMatch() || !readAmount(t, &x) || x < lowest || x > highest)
        return false;
    if (x == 0)
        x = 0; // no "-0.00"
    text = QString::asprintf("$%.2f", x);
    return true;
}

bool MoneyValidator::readServerAmount(QString &text) const
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.size() > 2 && t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('$')))
        t = t.mid(1).trimmed();
    if (!negative && t.size() > 1 && t.endsWith(QLatin1Char('-'))) {
        negative = true;
        t.chop(1);
    }
    // Thousands separators only where they group three digits.
    static const QRegularExpression grouped(QStringLiteral("\\A-?\\d{1,3}(,\\d{3})+(\\.\\d*)?\\z"));
    // "(1,234.5)" gives "-1234.5" here, and complete then writes "$-1234.50"; "1,23" keeps its
    // comma and fails.
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    if (negative) {
        // A sign inside parentheses, or before a trailing minus, would be a double sign.
        if (t.startsWith(QLatin1Char('-')))
            return false;
        t.prepend(QLatin1Char('-'));
    }
    if (t.isEmpty() || !complete(t))
        return false;
    text = t;
    return true;
}
