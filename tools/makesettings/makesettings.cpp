// Writes the installation's default "sessionsettings.dat": an empty server, user and start
// application, the application's own font at normal weight, and the stamp. Built and run by the
// build so the file always matches the record layout the program reads.

#include "core/SessionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: makesettings <output file>\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);

    SessionRecord record;
    record.setWeight(50);
    record.setStamp(SessionRecord::Stamp);

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(record.bytes()) != SessionRecord::Size ||
        !out.commit()) {
        std::fprintf(stderr, "makesettings: cannot write %s: %s\n", argv[1],
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
