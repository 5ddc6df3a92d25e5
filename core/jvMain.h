#pragma once
// The program's one main window: the session toolbar, the background that shows either the login
// screen or the stack of session pages, and the status line. Its constructor runs the start-up of
// the application core. Sessions are numbered 1..19; each is a page, a toolbar button, one
// connection and one dispatcher, kept by number until the session ends.

#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>

class LBAR;
class QAction;
class QColor;
class QHBoxLayout;
class QToolBar;
class QVBoxLayout;
class SessionButton;
class SessionData;
class jvGridLayout;
class jvLoginScreen;
class jvNetwork;
class dropMenu;
class jvWidgetStack;
class pl_Controller;
struct pl_LaunchPlaces;
struct pl_SessionSetup;

// Program-wide values of the main window.
// The host last chosen in the server picker (or by a redirect).
extern QString currentServer;
// The server's drop menu and the launch bar, set by the session that builds them.
extern QPointer<QMenu> serverDropMenu;
extern QPointer<QWidget> lbarWidget;

// Organisation name and window caption, decided by the executable's base name.
struct ProgramIdentity
{
    QString organisation;
    QString caption;
};

class jvMain : public QMainWindow
{
    Q_OBJECT
public:
    // Session tables hold entries 0..19; entry 0 is never used.
    static constexpr int SESSION_SLOTS = 20;
    static constexpr int LAST_SESSION = SESSION_SLOTS - 1;

    // `arguments` is the command line, program path first: any argument after it logs in at once.
    jvMain(QWidget *parent, const QString &programName,
           const QStringList &arguments = QCoreApplication::arguments());
    ~jvMain() override;

    using QMainWindow::resize;

    // ---- program entry ----
    // The whole program: application object, identity, main window, event loop. Returns the
    // exit code; a fatal error raised before or during the loop gives 1.
    static int programMain(int &argc, char **argv);
    static ProgramIdentity identityFor(const QString &programName, const QString &applicationDir);
    // The Qt run-time version text compared by its numbers with the oldest one supported.
    static bool qtVersionSupported(const QString &version);

    // ---- files of the data location ----
    static QString noticePath();
    static QString tempPath();

    // The main window's program-wide values back to their start.
    static void resetProgramWide();

    // The setting that holds the password of the advanced settings.
    static const QString advancedSettingsPasswordKey;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // ---- the sessions' launch bar and drop menu (placed through launchPlaces) ----
    void setLbarWidget(QPointer<QWidget> widget);
    void setDropMenu(QPointer<QMenu> menu);

    // ---- used by the login screen ----
    // Rewrites "jvservers.dat" from the picker; a failure is reported to the user.
    bool saveServerList();

signals:
    void connectionError();
    void toggleLbarView();
    void terminate();
    void userQuit();

public slots:
    quintptr hwndId();
    void reloadCSS();
    void resize(int w, int h);
    void show();
    void setUserName(const QString &userName);
    void setPassword(const QString &userPassword);
    void setServerAddress(const QString &serverAddress);
    void setServerPort(int sPort);
    void setMenuBarOff();
    void setHelpOff();
    void setToolBarOff();
    void shutDown();
    void quit();
    void shutDownRestart();
    void JVMainRestoreGeometry();
    void JVMainSaveGeometry();
    void showStatusBar();
    void SessionSettings();
    void StyleSettings();
    void ThemeSettings();

    // ---- login screen ----
    void SecurityAccess();
    void setJvServer(const QString &serverInfo);
    void startServer(const QString &serverAddress);
    void startServer();
    void startClicked();
    void startConnection();
    void settings();
    void aPassword();
    void changePassword();
    void resetPasswordClicked();
    void forgotPasswordClicked();
    void addServerToList();
    void rmServerFromList();
    void userNameChanged(const QString &username);

    // ---- sessions ----
    void connect_server(const QString &startApplication, const QString &server, int buttonIndex);
    void afterDisconnect(const QString &message);
    void switchSession(int i);
    void showActiveSession(int i);
    void sessionStarted(int i);
    void sessionStopped(int i, const QString &message);
    void jvDisconnect(jvNetwork *tnPtr, int sessionid);
    void sessionCleanup(int i);
    void serverRedirect(const QString &serverAddress, int sessionidx);
    void applicationTimedOut(int pingCount, int sessionIndex);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class JVmainWindowFixture;

    static QString translated(const QString &text);
    // The window's settings record, restored first when there is none (parent: `owner`).
    SessionData *settingsRecord(QObject *owner);
    void runSessionDialog(const QString &title);
    void showStartNotice();
    void writeTimeoutNotice();
    // Quits when started with arguments (with status 1 when the session that ended last never
    // logged in), otherwise shows the login screen.
    void noSessionLeft(int i);
    void returnToLoginScreen(int i);
    void focusLoginField();
    // The keyboard goes back into session `i`'s page, where it last was there.
    void keysIntoSession(int i);
    void deleteLaunchWidgets();
    void storeRedirectAddress();
    // Waits, about a second at most, until what the connections were given has left.
    static void flushConnections(const QList<QPointer<jvNetwork>> &live);
    bool startedWithArguments() const { return commandLine.size() > 1; }
    void cleanTempFiles();
    // A session is live while its page slot holds a page.
    bool isSessionLive(int i) const;
    QWidget *sessionPage(int i) const;
    // The next number a new session would take, or 0 when all 19 are in use.
    int nextSessionNumber() const;
    // The session that runs this start application (the one connect_server shows), or 0.
    int sessionOfApplication(const QString &startApplication) const;

    // ---- the pieces of a new session ----
    // The session's page in the stack and its toolbar button, kept by number; returns the page.
    QWidget *addSessionPage(int n, const QString &startApplication);
    // The server and port a new session connects to; an override given on the command line is
    // saved in the settings first.
    QString sessionAddress(const QString &server);
    int sessionPort(QWidget *page);
    // Some server to connect to is known: named, chosen from the list or in the settings.
    bool hasServerAddress(const QString &server) const;
    // What the session's dispatcher is handed, and the links to its signals (jvMainLaunch.cpp).
    pl_SessionSetup sessionSetupFor(int n, QWidget *page, SessionButton *button, int buttonIndex);
    void linkController(pl_Controller *controller);
    // A session of this start application is live: the one connect_server shows for it.
    bool runsApplication(const QString &startApplication) const;
    // What the dispatchers are handed to place the launch bar and the drop menu they build.
    pl_LaunchPlaces launchPlaces();
    LBAR *placeLaunchBar(bool left, const QString &orientation, const QColor &colour);
    void placeDropMenu(dropMenu *menu);
    void unplaceLaunchWidget(QObject *launchWidget);

    QStringList commandLine;
    std::array<QPointer<QAction>, SESSION_SLOTS> sessionButtonActions;
    // By session number: the server accepted the session's login.
    std::array<bool, SESSION_SLOTS> sessionLoggedIn{};
    bool lastEndedLoggedIn = false;
    // The session a redirect opened and the address it went to: the address becomes the
    // settings' server only once the login there is accepted.
    int redirectSession = 0;
    QString redirectAddress;

    // ---- fields ----
    // The login screen's widgets (the frame, fields, picker, buttons, menus and message lines).
    QPointer<jvLoginScreen> login;
    QPointer<QWidget> mainWidget;
    QPointer<jvNetwork> currentConnection;
    QPointer<pl_Controller> currentController;
    std::array<QPointer<pl_Controller>, SESSION_SLOTS> controllers;
    std::array<QPointer<jvNetwork>, SESSION_SLOTS> connections;
    QPointer<SessionData> sessionData;
    QPointer<QWidget> backgroundArea;
    QPointer<QVBoxLayout> mainLayout;
    QPointer<QHBoxLayout> lowerBox;
    QPointer<QVBoxLayout> upperBox;
    QPointer<SessionButton> menuButton;
    QPointer<QWidget> currentPage;
    QPointer<jvGridLayout> currentPageGrid;
    QPointer<QToolBar> sessionToolbar;
    std::array<QPointer<SessionButton>, SESSION_SLOTS> sessionButtons;
    QPointer<jvWidgetStack> sessionStack;
    QString userNameOverride;
    QString passwordOverride;
    QString capturedUserName;
    QString capturedPassword;
    QString serverAddressOverride;
    quint16 serverPortOverride = 0;
    int sessionCount = 0;
    bool redirecting = false;
    bool menuBarOff = false;
    bool helpOff = false;
    bool resetPasswordRequested = false;
    bool forgotPasswordRequested = false;
    bool timedOut = false;
    // Start directory of file pickers and viewers, from the session settings.
    static QString defaultDirectory;
};
