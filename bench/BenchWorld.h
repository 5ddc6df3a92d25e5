/*
 * Builds a throwaway world for one child process. prepare() makes the home, config, data and
 * runtime folders under a temporary root and points HOME and the XDG variables at them. It then
 * writes the settings file, copies the build tree's resources and css into the data folder, and
 * writes a session record aimed at localhost and the given port. Callers hand `environment` to
 * QProcess only after prepare() returned true; until then `platform` is empty and the folders do
 * not exist.
 */
#pragma once
// A private world for a benchmark that starts the real program: its own home and XDG folders,
// the program's settings trusting the test CA, and a data directory laid out as the demo does it,
// pointing at the scripted test server. The platform plugin is QT_QPA_PLATFORM as set, offscreen
// when unset.

#include "core/SessionRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QTemporaryDir>

struct BenchWorld
{
    BenchWorld(const QString &certificateDir, const QString &buildTree)
        : certDir(certificateDir)
        , buildDir(buildTree)
    {
    }

    QString certDir;
    QString buildDir;
    QTemporaryDir root;
    // Starts as a copy of this process's environment, so anything prepare() does not override,
    // such as PATH, reaches the child unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QString platform;

    QString path(const QString &name) const { return root.path() + QLatin1Char('/') + name; }

    bool writeFile(const QString &file, const QByteArray &bytes)
    {
        // The parent folders are made first. QSaveFile replaces the target only on commit(), so an
        // open failure, a short write or a failed commit returns false and leaves any earlier file
        // in place.
        QDir().mkpath(QFileInfo(file).absolutePath());
        QSaveFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
    }

    bool prepare(quint16 port)
    {
        // An invalid root means the temporary folder could not be made; nothing else is created
        // then.
        if (!root.isValid())
            return false;
        for (const char *dir : {"home", "config", "data", "runtime"})
            QDir().mkpath(path(QString::fromLatin1(dir)));
        // The runtime folder is limited to its owner, as XDG runtime folders are expected to be.
        QFile::setPermissions(path(QStringLiteral("runtime")), QFileDevice::ReadOwner |
                                                                   QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        platform = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
        if (platform.isEmpty()) {
            platform = QStringLiteral("offscreen");
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        }

        const QByteArray conf =
            "[General]\nextraCaCertificates=" + (certDir + QStringLiteral("/ca.pem")).toUtf8() +
            "\nallowedCertDomains=localhost\n";
        if (!writeFile(path(QStringLiteral("config/JolvaneLLC/Jolvane.conf")), conf))
            return false;

        const QString data = path(QStringLiteral("data/JolvaneLLC/Jolvane"));
        for (const QString &folder : {QStringLiteral("resources"), QStringLiteral("css")}) {
            QProcess copy;
            // The resources go to the data folder itself and the css into its css subfolder; the
            // trailing "/." makes cp copy a folder's contents rather than the folder.
            const QString target =
                folder == QLatin1String("css") ? data + QStringLiteral("/css") : data;
            QDir().mkpath(target);
            copy.start(QStringLiteral("cp"),
                       {QStringLiteral("-r"),
                        buildDir + QLatin1Char('/') + folder + QStringLiteral("/."), target});
            // Fails when cp cannot start, does not finish within QProcess's default wait, or exits
            // non-zero.
            if (!copy.waitForFinished() || copy.exitCode() != 0)
                return false;
        }
        SessionRecord record;
        record.setWeight(50);
        record.setStamp(SessionRecord::Stamp);
        record.setServerAddress(QStringLiteral("localhost"));
        record.setServerPort(port);
        record.setStartApplication(QStringLiteral("DEMO"));
        return writeFile(data + QStringLiteral("/sessionsettings.dat"), record.bytes());
    }
};
