#pragma once
// What the main window's tests share: a settings file and switches written before the window is
// built, the window itself, and what it leaves in the data location removed between cases.

#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/SessionRecord.h"
#include "core/jvMain.h"

#include <QDir>
#include <QSaveFile>
#include <QSettings>
#include <QString>
#include <QStringList>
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

QString dataPath(const QString &name);
void writeSettings(const Settings &s);
SessionRecord storedRecord();

// Everything a window wrote in the data location and the settings store; the program-wide
// values go with the reset before each test.
void resetWorld();

// A scripted test server on loopback with the test certificate, started; null when it could not
// listen.
std::unique_ptr<JVtestServer> startServer();
// Session settings that name that server, with this start application.
Settings settingsFor(const JVtestServer &server, const QString &application);

std::unique_ptr<jvMain> makeWindow(const QStringList &arguments = {QStringLiteral("Jolvane")});

} // namespace JVmainTest
