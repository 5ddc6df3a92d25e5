#include "JVmainWindowFixture.h"

#include "JVtestenv.h"
#include "core/JVglobals.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>

namespace JVmainTest {

QString dataPath(const QString &name)
{
    return JVglobals::dataDirectory() + QLatin1Char('/') + name;
}

std::unique_ptr<JVtestServer> startServer()
{
    auto server = std::make_unique<JVtestServer>();
    if (!server->start(JVtest::certFile(QStringLiteral("server.pem")),
                       JVtest::certFile(QStringLiteral("server.key"))))
        return nullptr;
    return server;
}

Settings settingsFor(const JVtestServer &server, const QString &application)
{
    Settings s;
    s.server = QStringLiteral("localhost");
    s.port = server.port();
    s.application = application;
    return s;
}

void writeSettings(const Settings &s)
{
    QDir().mkpath(JVglobals::dataDirectory());
    SessionRecord record;
    record.setServerAddress(s.server);
    record.setServerPort(s.port);
    record.setUserName(s.user);
    record.setStartApplication(s.application);
    record.setWeight(50);
    record.setStamp(SessionRecord::Stamp);
    QSaveFile file(dataPath(QStringLiteral("sessionsettings.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record.bytes());
    QVERIFY(file.commit());

    QSettings settings;
    settings.beginGroup(QStringLiteral("/SessionData"));
    settings.setValue(QStringLiteral("/MultiServer"), s.multiServer);
    settings.setValue(QStringLiteral("/UserNameSave"), s.userNameSave);
    settings.setValue(QStringLiteral("/cssStylesheets"), s.styleSheets);
    settings.setValue(QStringLiteral("/inactivityWarning"), s.inactivityWarning);
    settings.endGroup();
    settings.sync();
}

SessionRecord storedRecord()
{
    SessionRecord record;
    record.overwriteFrom(JVtest::readFile(dataPath(QStringLiteral("sessionsettings.dat"))));
    return record;
}

void resetWorld()
{
    for (const char *name : {"jvservers.dat", "notification.txt"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
    QDir(dataPath(QStringLiteral("temp"))).removeRecursively();
    QSettings settings;
    settings.remove(QStringLiteral("geometry"));
    settings.remove(QStringLiteral("windowState"));
    settings.remove(jvMain::advancedSettingsPasswordKey);
}

std::unique_ptr<jvMain> makeWindow(const QStringList &arguments)
{
    return std::make_unique<jvMain>(nullptr, QStringLiteral("Jolvane"), arguments);
}

} // namespace JVmainTest
