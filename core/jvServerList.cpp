/*
 * Keeps the server list in a file: readServerList splits it into entries, parseServerEntry breaks
 * one "host,port,user" entry into its parts, serverEntryFromTyped turns dialog input into such an
 * entry, and writeServerList saves the entries one per line.
 */
#include "jvServerList.h"

#include "JVglobals.h"

#include <QFile>
#include <QRegularExpression>

QString jvServerList::serverListPath()
{
    return JVglobals::dataDirectory() + QStringLiteral("/jvservers.dat");
}

QStringList jvServerList::readServerList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Any run of white space separates entries, which is why typed entries lose their blanks.
    return QString::fromUtf8(file.readAll()).split(blanks, Qt::SkipEmptyParts);
}

ServerEntry jvServerList::parseServerEntry(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    ServerEntry entry;
    entry.host = parts.value(0).trimmed();
    bool ok = false;
    const ushort port = parts.value(1).trimmed().toUShort(&ok, 10);
    // A missing, non-numeric, out-of-range or zero port gives 443, so "h,70000" and "h" both yield
    // port 443.
    entry.port = ok && port != 0 ? port : 443;
    entry.user = parts.value(2).trimmed();
    return entry;
}

QString jvServerList::serverEntryFromTyped(const QString &typed)
{
    QString text = typed.simplified();
    static const QRegularExpression blanksAroundComma(QStringLiteral(" ?, ?"));
    text.replace(blanksAroundComma, QStringLiteral(","));
    // "host,port user": the blank after the port stands for the "," before the user name.
    const int blank = text.indexOf(QLatin1Char(' '));
    // Example: " h , 8443  bob" simplifies to "h,8443 bob"; the blank at index 6 follows exactly
    // one comma, so the result is "h,8443,bob".
    if (blank > 0 && text.left(blank).count(QLatin1Char(',')) == 1)
        text[blank] = QLatin1Char(',');
    text.remove(QLatin1Char(' '));
    return text;
}

bool jvServerList::writeServerList(const QString &path, const QStringList &entries, QString *reason)
{
    QString text;
    for (const QString &entry : entries)
        text += entry + QLatin1Char('\n');
    return JVglobals::saveFile(path, text.toUtf8(), reason);
}
