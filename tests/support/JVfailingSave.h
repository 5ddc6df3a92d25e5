#pragma once
// A save that fails the way a full disk does: the write stops after a given number of bytes and
// reports an error. While a JVfailingSaves lives, every save through JVglobals::saveFile goes
// through such a file.

#include <QSaveFile>
#include <QString>
#include <QStringList>

class JVfailingSaveFile : public QSaveFile
{
public:
    JVfailingSaveFile(const QString &path, qint64 limit);

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    qint64 left;
};

class JVfailingSaves
{
public:
    // Saves fail after `limit` bytes; 0 fails the first byte.
    explicit JVfailingSaves(qint64 limit = 0);
    ~JVfailingSaves();
    JVfailingSaves(const JVfailingSaves &) = delete;
    JVfailingSaves &operator=(const JVfailingSaves &) = delete;

    // The paths saves were tried on, in order.
    QStringList attempts() const { return paths; }

    // The reason a failed save gives.
    static QString reason();

private:
    QStringList paths;
};
