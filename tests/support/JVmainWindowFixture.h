#pragma once
// What the main window's tests share: a settings file and switches written before the window is
// built, the window itself, what it leaves in the data location removed between cases, and the
// one way into the window's and its login screen's insides.

#include "JVtestScript.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/SessionRecord.h"
#include "core/jvMain.h"

#include <QDir>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

class BlinkLabel;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QVBoxLayout;
class SessionButton;
class jvMainFrame;
class jvNetwork;
class jvWidgetStack;
class pl_Controller;

// Reads what a main window keeps to itself; it changes nothing.
class JVmainWindowFixture
{
public:
    template<typename T>
    using BySession = std::array<QPointer<T>, jvMain::SESSION_SLOTS>;

    // ---- sessions, by session number ----
    static const BySession<pl_Controller> &controllers(const jvMain &w);
    static const BySession<jvNetwork> &connections(const jvMain &w);
    static const BySession<SessionButton> &sessionButtons(const jvMain &w);
    static int sessionCount(const jvMain &w);
    static bool isSessionLive(const jvMain &w, int n);
    static QWidget *sessionPage(const jvMain &w, int n);
    static int nextSessionNumber(const jvMain &w);
    static QPointer<QWidget> currentPage(const jvMain &w);
    static bool redirecting(const jvMain &w);
    static quint16 serverPortOverride(const jvMain &w);
    static QString capturedUserName(const jvMain &w);
    static QString capturedPassword(const jvMain &w);
    static bool resetPasswordRequested(const jvMain &w);
    static bool forgotPasswordRequested(const jvMain &w);
    static void cleanTempFiles(jvMain &w);

    // ---- the window's parts ----
    static QPointer<QWidget> mainWidget(const jvMain &w);
    static QPointer<QVBoxLayout> upperBox(const jvMain &w);
    static QPointer<QHBoxLayout> lowerBox(const jvMain &w);
    static QPointer<jvWidgetStack> sessionStack(const jvMain &w);
    static QPointer<QToolBar> sessionToolbar(const jvMain &w);
    static QPointer<SessionButton> menuButton(const jvMain &w);

    // ---- the login screen ----
    static QPointer<jvMainFrame> loginFrame(const jvMain &w);
    static QPointer<QLineEdit> userNameEdit(const jvMain &w);
    static QPointer<QLineEdit> passwordEdit(const jvMain &w);
    static QPointer<QComboBox> serverPicker(const jvMain &w);
    static QPointer<BlinkLabel> loginErrorLabel(const jvMain &w);
    static QPointer<QLabel> noticeLabel(const jvMain &w);
    static QPointer<QMenu> passwordMenu(const jvMain &w);
    static QPointer<QMenu> settingsMenu(const jvMain &w);
    static QPointer<QPushButton> connectButton(const jvMain &w);
    static QPointer<QPushButton> passwordButton(const jvMain &w);
    static QPointer<QPushButton> settingsButton(const jvMain &w);
    static QPointer<QPushButton> quitButton(const jvMain &w);
    static QPointer<QPushButton> addServerButton(const jvMain &w);
    static QPointer<QPushButton> removeServerButton(const jvMain &w);
};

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

// The base of the tests that drive whole main windows against one test server. The base trusts
// the test server once, and after each test function resets the boxes' handler and the real
// boxes and stops the server; a test class adds to that through the hooks below, never by slots
// of its own of those names (they would hide the base's).
class JVmainWindowTest : public JVtestCase
{
    Q_OBJECT
protected:
    std::unique_ptr<JVtestServer> server;

    // A fresh world and a started server; with an application, session settings that log in to
    // it and start that application.
    bool startWorld(const QString &application = QString());
    // A fresh world whose server plays the demo's script, with the demo's style sheets
    // installed and session settings that start the demo under them; false (with the test
    // failed where a step said why) when any of it could not be made.
    bool startDemoWorld(JVtestScript &script);
    // The test class's own preparation, once, after the test server is trusted.
    virtual void prepareTestCase() {}
    // After each test function: what the test class tidies while the server still runs, and
    // what it tidies once it has stopped.
    virtual void cleanupTest() {}
    virtual void cleanupAfterServer() {}

private slots:
    void initTestCase();
    void cleanup();
};
