/*
 * Accepts blank-padded text of up to 100 ASCII digits, empty text included, and rejects anything
 * else outright; it never answers Intermediate.
 */
#include "NumericValidator.h"

#include <QRegularExpression>

NumericValidator::NumericValidator(QObject *parent, const char *name)
    : QValidator(parent)
{
    setObjectName(QLatin1String(name));
}

QValidator::State NumericValidator::validate(QString &text, int &pos) const
{
    Q_UNUSED(pos);
    static const QRegularExpression digits(QStringLiteral("\\A[0-9]{0,100}\\z"));
    return digits.match(text.trimmed()).hasMatch() ? Acceptable : Invalid;
}
