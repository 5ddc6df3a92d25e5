/*
 * Simulates a disk that fills up. JVfailingSaves installs a save-file maker on JVglobals that
 * records each path and hands out a JVfailingSaveFile with its own budget of limit bytes; its
 * destructor removes the maker again.
 */
#include "JVfailingSave.h"

#include "core/JVglobals.h"

#include <memory>

JVfailingSaveFile::JVfailingSaveFile(const QString &path, qint64 limit, bool shortWrites)
    : QSaveFile(path)
    , left(limit)
    , shortWrites(shortWrites)
{
}

qint64 JVfailingSaveFile::writeData(const char *data, qint64 length)
{
    // The bytes that fit reach the temporary file, as they would on a disk that fills up.
    const qint64 fits = qMin(length, left);
    if (fits > 0 && QSaveFile::writeData(data, fits) != fits)
        return -1;
    left -= fits;
    // With limit 10 and a 15-byte write, 10 bytes go through, then -1 is returned, or 10 with
    // shortWrites; later writes pass 0 bytes.
    if (fits == length || shortWrites)
        return fits;
    setErrorString(JVfailingSaves::reason());
    return -1;
}

JVfailingSaves::JVfailingSaves(qint64 limit, bool shortWrites)
{
    JVglobals::setSaveFileMaker([this, limit, shortWrites](const QString &path) {
        paths << path;
        return std::make_unique<JVfailingSaveFile>(path, limit, shortWrites);
    });
}

JVfailingSaves::~JVfailingSaves()
{
    JVglobals::setSaveFileMaker(nullptr);
}

QString JVfailingSaves::reason()
{
    return QStringLiteral("No space left on device");
}
