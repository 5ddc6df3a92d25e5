/*
 * Builds the world the main window's tests run in and reads the window's private state for them.
 * startWorld clears what earlier windows left, starts the test server with the test certificate,
 * and can write session settings that name that server. startDemoWorld adds the demo script and
 * copies the built style sheets into the data location. writeSettings puts the session record in
 * sessionsettings.dat through QSaveFile and the other switches in QSettings. The fixture's
 * accessors return the window's own members, and each login-screen accessor gives null when the
 * window has no login screen.
 */
#include "JVmainWindowFixture.h"

#include "JVtestenv.h"
#include "core/JVglobals.h"
#include "core/SessionButton.h"
#include "core/jvLoginScreen.h"
#include "core/jvMainFrame.h"
#include "core/jvNetwork.h"
#include "core/jvWidgetStack.h"
#include "core/widgets/BlinkLabel.h"
#include "dispatcher/pl_Controller.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QTest>

namespace JVmainTest {

QString dataPath(const QString &name)
{
    return JVglobals::dataDirectory() + QLatin1Char('/') + name;
}

std::unique_ptr<JVtestServer> startServer()
{
    auto server = std::make_unique<JVtestServer>();
    // When start fails the caller gets null, which startWorld reports as false.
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
    // The data directory is created first, because the save file is written inside it.
    QDir().mkpath(JVglobals::dataDirectory());
    SessionRecord record;
    record.setServerAddress(s.server);
    record.setServerPort(s.port);
    record.setUserName(s.user);
    record.setStartApplication(s.application);
    record.setWeight(50);
    // The stamp is set, as JVdataLocation::problems requires of a whole settings record.
    record.setStamp(SessionRecord::Stamp);
    QSaveFile file(dataPath(QStringLiteral("sessionsettings.dat")));
    // QVERIFY returns from this function on failure, so the QSettings part is skipped when the
    // file could not be written.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(record.bytes());
    // commit renames the temporary file into place, so the file is either the old one or the whole
    // new record.
    QVERIFY(file.commit());

    QSettings settings;
    settings.beginGroup(QStringLiteral("/SessionData"));
    settings.setValue(QStringLiteral("/MultiServer"), s.multiServer);
    settings.setValue(QStringLiteral("/UserNameSave"), s.userNameSave);
    settings.setValue(QStringLiteral("/cssStylesheets"), s.styleSheets);
    settings.setValue(QStringLiteral("/inactivityWarning"), s.inactivityWarning);
    settings.endGroup();
    // sync flushes the values to storage before a window built afterwards reads them.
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
    // Only these two files and the temp directory go; sessionsettings.dat stays, so startWorld
    // without an application keeps the record an earlier case wrote.
    for (const char *name : {"jvservers.dat", "notification.txt"})
        QFile::remove(dataPath(QString::fromLatin1(name)));
    QDir(dataPath(QStringLiteral("temp"))).removeRecursively();
    QSettings settings;
    // Geometry and window state are removed so that no earlier case's values are left for the next
    // window.
    settings.remove(QStringLiteral("geometry"));
    settings.remove(QStringLiteral("windowState"));
    settings.remove(jvMain::advancedSettingsPasswordKey);
}

std::unique_ptr<jvMain> makeWindow(const QStringList &arguments)
{
    // The default argument list holds only a program name, like an argv with no options.
    return std::make_unique<jvMain>(nullptr, QStringLiteral("Jolvane"), arguments);
}

} // namespace JVmainTest

// ------------------------------------------------------------------------------ the fixture

const JVmainWindowFixture::BySession<pl_Controller> &
JVmainWindowFixture::controllers(const jvMain &w)
{
    return w.controllers;
}

const JVmainWindowFixture::BySession<jvNetwork> &JVmainWindowFixture::connections(const jvMain &w)
{
    return w.connections;
}

const JVmainWindowFixture::BySession<SessionButton> &
JVmainWindowFixture::sessionButtons(const jvMain &w)
{
    return w.sessionButtons;
}

int JVmainWindowFixture::sessionCount(const jvMain &w)
{
    return w.sessionCount;
}

int JVmainWindowFixture::nextSessionNumber(const jvMain &w)
{
    return w.nextSessionNumber();
}

QPointer<QWidget> JVmainWindowFixture::currentPage(const jvMain &w)
{
    return w.currentPage;
}

bool JVmainWindowFixture::redirecting(const jvMain &w)
{
    return w.redirecting;
}

quint16 JVmainWindowFixture::serverPortOverride(const jvMain &w)
{
    return w.serverPortOverride;
}

QString JVmainWindowFixture::capturedUserName(const jvMain &w)
{
    return w.capturedUserName;
}

QString JVmainWindowFixture::capturedPassword(const jvMain &w)
{
    return w.capturedPassword;
}

bool JVmainWindowFixture::resetPasswordRequested(const jvMain &w)
{
    return w.resetPasswordRequested;
}

bool JVmainWindowFixture::forgotPasswordRequested(const jvMain &w)
{
    return w.forgotPasswordRequested;
}

QPointer<QWidget> JVmainWindowFixture::mainWidget(const jvMain &w)
{
    return w.mainWidget;
}

QPointer<QVBoxLayout> JVmainWindowFixture::upperBox(const jvMain &w)
{
    return w.upperBox;
}

QPointer<QHBoxLayout> JVmainWindowFixture::lowerBox(const jvMain &w)
{
    return w.lowerBox;
}

QPointer<jvWidgetStack> JVmainWindowFixture::sessionStack(const jvMain &w)
{
    return w.sessionStack;
}

QPointer<QToolBar> JVmainWindowFixture::sessionToolbar(const jvMain &w)
{
    return w.sessionToolbar;
}

QPointer<SessionButton> JVmainWindowFixture::menuButton(const jvMain &w)
{
    return w.menuButton;
}

bool JVmainWindowFixture::isSessionLive(const jvMain &w, int n)
{
    return w.isSessionLive(n);
}

QWidget *JVmainWindowFixture::sessionPage(const jvMain &w, int n)
{
    return w.sessionPage(n);
}

void JVmainWindowFixture::cleanTempFiles(jvMain &w)
{
    w.cleanTempFiles();
}

QPointer<jvMainFrame> JVmainWindowFixture::loginFrame(const jvMain &w)
{
    // Each login accessor checks w.login first, so once there is no login screen the result is
    // null rather than a dereference.
    return w.login ? w.login->loginFrame : nullptr;
}

QPointer<QLineEdit> JVmainWindowFixture::userNameEdit(const jvMain &w)
{
    return w.login ? w.login->userNameEdit : nullptr;
}

QPointer<QLineEdit> JVmainWindowFixture::passwordEdit(const jvMain &w)
{
    return w.login ? w.login->passwordEdit : nullptr;
}

QPointer<QComboBox> JVmainWindowFixture::serverPicker(const jvMain &w)
{
    return w.login ? w.login->serverPicker : nullptr;
}

QPointer<BlinkLabel> JVmainWindowFixture::loginErrorLabel(const jvMain &w)
{
    return w.login ? w.login->loginErrorLabel : nullptr;
}

QPointer<QLabel> JVmainWindowFixture::noticeLabel(const jvMain &w)
{
    return w.login ? w.login->noticeLabel : nullptr;
}

QPointer<QMenu> JVmainWindowFixture::passwordMenu(const jvMain &w)
{
    return w.login ? w.login->passwordMenu : nullptr;
}

QPointer<QMenu> JVmainWindowFixture::settingsMenu(const jvMain &w)
{
    return w.login ? w.login->settingsMenu : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::connectButton(const jvMain &w)
{
    return w.login ? w.login->connectButton : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::passwordButton(const jvMain &w)
{
    return w.login ? w.login->passwordButton : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::settingsButton(const jvMain &w)
{
    return w.login ? w.login->settingsButton : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::quitButton(const jvMain &w)
{
    return w.login ? w.login->quitButton : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::addServerButton(const jvMain &w)
{
    return w.login ? w.login->addServerButton : nullptr;
}

QPointer<QPushButton> JVmainWindowFixture::removeServerButton(const jvMain &w)
{
    return w.login ? w.login->removeServerButton : nullptr;
}

bool JVmainWindowTest::startWorld(const QString &application)
{
    // resetWorld runs before the server starts, so files from a previous case cannot leak into
    // this one.
    JVmainTest::resetWorld();
    server = JVmainTest::startServer();
    if (!server)
        return false;
    // Without an application no settings are written, and the record on disk is whatever remained
    // from before.
    if (!application.isEmpty())
        JVmainTest::writeSettings(JVmainTest::settingsFor(*server, application));
    return true;
}

bool JVmainWindowTest::startDemoWorld(JVtestScript &script)
{
    if (!startWorld())
        return false;
    QString error;
    // The error text from load goes to qFail so the test report names the script problem.
    if (!script.load(JVtest::sourceDir() + QStringLiteral("/tools/demo/demo.script"), &error)) {
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return false;
    }
    script.configure(server.get());
    // With the style sheets the demo installs, the launch entries are the Menu button's drop
    // menu.
    const QDir sheets(JVtest::buildDir() + QStringLiteral("/css"));
    const QString installed = JVglobals::dataDirectory() + QStringLiteral("/css/");
    // Failing to create the css directory, or any single copy, fails the whole setup.
    if (!QDir().mkpath(installed))
        return false;
    for (const QString &name : sheets.entryList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so an older copy is removed first.
        QFile::remove(installed + name);
        if (!QFile::copy(sheets.filePath(name), installed + name))
            return false;
    }
    JVmainTest::Settings settings = JVmainTest::settingsFor(*server, QStringLiteral("DEMO"));
    settings.styleSheets = true;
    JVmainTest::writeSettings(settings);
    return true;
}

void JVmainWindowTest::initTestCase()
{
    // Closing a test's last window must not end the application, which later cases still use.
    qApp->setQuitOnLastWindowClosed(false);
    JVtest::trustTestServer();
    prepareTestCase();
}

void JVmainWindowTest::cleanup()
{
    // The handler and real-box setting are reset before the test class's hook, and the server
    // stops only after cleanupTest, so that hook can still talk to it.
    JVdialogs::setHandler(nullptr);
    JVdialogs::setRealBoxes(-1);
    cleanupTest();
    server.reset();
    cleanupAfterServer();
}
