#include "jvprotocol.h"

int keyMap[KEYMAP_SIZE] = {};

int numberFrom(const QString &text)
{
    // Most numbers are a few plain digits: worked out directly, the same as toInt.
    const int n = int(text.size());
    if (n > 0 && n <= 9) {
        int value = 0;
        int k = 0;
        for (; k < n && text.at(k).unicode() >= '0' && text.at(k).unicode() <= '9'; ++k)
            value = value * 10 + (text.at(k).unicode() - '0');
        if (k == n)
            return value;
    }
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
