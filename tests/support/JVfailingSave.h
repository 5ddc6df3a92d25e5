#pragma once
// A save that fails the way a full disk does: the write stops after a given number of bytes and
// reports an error, or, as a write may, takes only the bytes that fit and says how many. While a
// JVfailingSaves lives, every save through JVglobals::saveFile, and every download, goes through
// such a file.

#include <QSaveFile>
#include <QString>
#include <QStringList>

class JVfailingSaveFile : public QSaveFile
{
public:
    // Past the limit a write fails (-1), or with `shortWrites` writes what fits and returns its
    // count.
    JVfailingSaveFile(const QString &path, qint64 limit, bool shortWrites = false);

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    qint64 left;
    bool shortWrites;
};

class JVfailingSaves
{
public:
    // Saves fail after `limit` bytes; 0 fails the first byte. With `shortWrites` the write that
    // reaches the limit comes up short instead of failing, and later ones write nothing.
    explicit JVfailingSaves(qint64 limit = 0, bool shortWrites = false);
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
