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
    if (beginning.match(t).hasMatch())
        return Intermediate;

    double x = 0;
    if (!readAmount(t, &x)) {
        // A sign and digits at the end may be the start of something still being typed; the
        // amount is then what stands before them.
        static const QRegularExpression trailing(QStringLiteral("-?\\d*\\z"),
                                                 QRegularExpression::CaseInsensitiveOption);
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
        while (point + 1 + digitsAfterPoint < t.size() &&
               isAsciiDigit(t.at(point + 1 + digitsAfterPoint)))
            ++digitsAfterPoint;
        if (digitsAfterPoint > places)
            return Intermediate;
    }
    if (x < lowest || x > highest)
        return Intermediate;
    if (point < 0)
        return Intermediate;
    if (t.count(QLatin1Char('.')) >= 2)
        return Invalid;
    // Exactly the two decimals, and nothing after them but blanks.
    const bool twoDecimals =
        digitsAfterPoint == places && t.mid(point + 1 + places).trimmed().isEmpty();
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
    if (!readAmount(text, &x))
        x = 0;
    text = QString::asprintf("$%.2f", x).trimmed();
}
