#pragma once
// What the main window's tests share: a settings file and switches written before the window is
// built, the window itself, and the program-wide values it leaves behind reset between cases.

#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/SessionRecord.h"
#include "core/jvMain.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <memory>

namespace JVmainTest {

struct Settings
{
    QString server;
    quint16 port = 0;
    QString user;
    QString application;
    bool multiServer = false;
    bool userNameSave = true;
    bool styleSheets = false;
    bool inactivityWarning = false;
};

inline QString dataPath(const QString &name)
{
    return JVglobals::dataDirectory() + QLatin1Char('/') + name;
}

inline void writeSettings(const Settings &s)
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

inline SessionRecord storedRecord()
{
    SessionRecord record;
    record.overwriteFrom(JVtest::readFile(dataPath(QStringLiteral("sessionsettings.dat"))));
    return record;
}

// The program-wide values a window leaves behind, and everything it wrote in the data location.
inline void resetWorld()
{
    currentServer.clear();
    defaultDirectory.clear();
    serverDropMenu = nullptr;
    lbarWidget = nullptr;
    for (const char *name : {"jvservers.dat", "notification.txt"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
    QDir(dataPath(QStringLiteral("temp"))).removeRecursively();
    QSettings settings;
    settings.remove(QStringLiteral("geometry"));
    settings.remove(QStringLiteral("windowState"));
    settings.remove(jvMain::advancedSettingsPasswordKey);
    JVtest::resetSeams();
}

inline std::unique_ptr<jvMain> makeWindow(const QStringList &arguments = {
                                              QStringLiteral("Jolvane")})
{
    return std::make_unique<jvMain>(nullptr, QStringLiteral("Jolvane"), arguments);
}

} // namespace JVmainTest
