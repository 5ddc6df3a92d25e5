#pragma once
// The login screen's server list, "jvservers.dat" in the data location: each entry on a line of
// its own, read back word by word.

#include <QString>
#include <QStringList>

// One entry of "jvservers.dat": host, port (443 when missing or not a port) and user.
struct ServerEntry
{
    QString host;
    quint16 port = 443;
    QString user;
};

class jvServerList
{
public:
    static QString serverListPath();
    // The entries of a server list file: its white-space separated words; none when unreadable.
    static QStringList readServerList(const QString &path);
    static ServerEntry parseServerEntry(const QString &text);
    // The entry a user typed into the add dialog: blanks removed, except that a blank run after
    // "host,port" separates the user name, as the dialog's label promises.
    static QString serverEntryFromTyped(const QString &typed);
    // Rewrites the file with every entry followed by a line end; on failure the old file stays
    // and `reason` says why.
    static bool writeServerList(const QString &path, const QStringList &entries, QString *reason);
};
