/*
 * Parses numbers and fields out of a line split into a QStringList whose last entry is a closing
 * tag; keyMap starts all zero.
 */
#include "jvprotocol.h"

int keyMap[KEYMAP_SIZE] = {};

bool plainDigits(QStringView text, int maxDigits, qlonglong *value)
{
    const int n = int(text.size());
    // With at most 18 digits the sum stays below the qlonglong limit.
    if (n < 1 || n > maxDigits || n > 18)
        return false;
    qlonglong v = 0;
    for (const QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    *value = v;
    return true;
}

int numberFrom(const QString &text)
{
    qlonglong digits = 0;
    if (plainDigits(text, 9, &digits))
        return int(digits);
    // Longer or signed text falls back to toInt, which accepts a sign and surrounding blanks and
    // gives 0 on failure: " -5" gives -5.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

QString field(const QStringList &args, int k)
{
    // The last entry is the closing tag and never data.
    if (k < 0 || k >= args.size() - 1)
        return QStringLiteral(" ");
    return args.at(k);
}

int fieldNumber(const QStringList &args, int k)
{
    return numberFrom(field(args, k));
}
