// Writes a "sessionsettings.dat": by default the installation's one (an empty server, user and
// start application, the application's own font at normal weight, and the stamp). Built and run
// by the build so the file always matches the record layout the program reads; the demo also
// uses it to point its private settings at the local demo server.
//
//   makesettings [--server HOST] [--port N] [--app APPLICATION] <output file>

#include "core/SessionRecord.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>
#include <cstdio>

namespace {
int usage()
{
    std::fprintf(stderr,
                 "usage: makesettings [--server HOST] [--port N] [--app APPLICATION] <output>\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    SessionRecord record;
    record.setWeight(50);
    record.setStamp(SessionRecord::Stamp);

    QString path;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        if (arg == QLatin1String("--server") && hasValue) {
            record.setServerAddress(QString::fromLocal8Bit(argv[++i]));
        } else if (arg == QLatin1String("--port") && hasValue) {
            bool ok = false;
            const uint port = QString::fromLocal8Bit(argv[++i]).toUInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return usage();
            record.setServerPort(quint16(port));
        } else if (arg == QLatin1String("--app") && hasValue) {
            record.setStartApplication(QString::fromLocal8Bit(argv[++i]));
        } else if (path.isEmpty() && !arg.startsWith(QLatin1String("--"))) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.isEmpty())
        return usage();

    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(record.bytes()) != SessionRecord::Size ||
        !out.commit()) {
        std::fprintf(stderr, "makesettings: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
