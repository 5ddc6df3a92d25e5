/*
 * Walks the data location recursively, including hidden and system files, into a map from relative
 * path to bytes, and compares a fresh walk with an earlier one. problems() accepts a file only if
 * it is unchanged, matches the bytes given for it in complete, or, for sessionsettings.dat, is a
 * whole record of the right size and stamp. Part files are always reported, and so is every old
 * file that has disappeared.
 */
#include "JVdataLocation.h"

#include "JVtestenv.h"
#include "core/JVglobals.h"
#include "core/SessionRecord.h"

#include <QDir>
#include <QDirIterator>

namespace JVdataLocation {

Snapshot snapshot()
{
    Snapshot files;
    const QDir root(JVglobals::dataDirectory());
    QDirIterator it(root.absolutePath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(root.relativeFilePath(path), JVtest::readFile(path));
    }
    return files;
}

namespace {

// A whole settings record: its size and its stamp.
bool isCompleteRecord(const QByteArray &bytes)
{
    // A wrong size is rejected before the bytes are read into a record.
    if (bytes.size() != SessionRecord::Size)
        return false;
    SessionRecord record;
    record.overwriteFrom(bytes);
    return record.stamp() == SessionRecord::Stamp;
}

} // namespace

QStringList problems(const Snapshot &before, const QHash<QString, QByteArray> &complete)
{
    QStringList found;
    const Snapshot now = snapshot();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const QString &name = it.key();
        // A .part file is reported even when it was already there before, so a snapshot that
        // started with one still fails.
        if (name.endsWith(QLatin1String(".part"))) {
            found << name + QStringLiteral(": a part file was left");
            continue;
        }
        const auto old = before.constFind(name);
        if (old != before.cend() && old.value() == it.value())
            continue;
        const auto wanted = complete.constFind(name);
        if (wanted != complete.cend() && wanted.value() == it.value())
            continue;
        if (name == QLatin1String("sessionsettings.dat") && isCompleteRecord(it.value()))
            continue;
        // A file absent from before counts as left behind; otherwise its bytes match neither its
        // old content nor any accepted content.
        found << name +
                     (old == before.cend()
                          ? QStringLiteral(": left behind (%1 bytes)")
                          : QStringLiteral(": neither its old nor a complete content (%1 bytes)"))
                         .arg(it.value().size());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!now.contains(it.key()))
            found << it.key() + QStringLiteral(": gone");
    }
    return found;
}

} // namespace JVdataLocation
