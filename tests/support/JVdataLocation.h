#pragma once
// What a test may find in the data location after the program was cut off at any point: every
// file is either its old content or a complete new one, and nothing written half-way (a part
// file, a save file's temporary beside its target) is left behind.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace JVdataLocation {

// Every file below the data location, by its path relative to it, with its bytes.
using Snapshot = QMap<QString, QByteArray>;
Snapshot snapshot();

// What is wrong now, compared with `before`; empty when sound. A file may be new or changed only
// when `complete` names it with exactly its bytes; the settings record may also be rewritten
// whole. No old file may be gone.
QStringList problems(const Snapshot &before, const QHash<QString, QByteArray> &complete = {});

} // namespace JVdataLocation
