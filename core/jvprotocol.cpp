#include "jvprotocol.h"

int keyMap[KEYMAP_SIZE] = {};

int numberFrom(const QString &text)
{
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
