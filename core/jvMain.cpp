/*
 * Runs the main window: it builds the window, the session tool bar, the background area and the
 * session stack, then drives server sessions numbered from 1 to LAST_SESSION. connect_server picks
 * a free number, adds a page to the stack and a button to the tool bar, opens a jvNetwork
 * connection and a pl_Controller, and records both in per-number tables. sessionStarted,
 * switchSession and showActiveSession bring a session forward; sessionStopped and sessionCleanup
 * take one apart and then move on to another live session, return to the login screen or end the
 * program. A session counts as live while its page is in the stack. Many steps open modal boxes or
 * run events, so methods hold a QPointer to the window and stop when it has gone.
 */
#include "jvMain.h"

#include "JVclock.h"
#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlauncher.h"
#include "JVlogging.h"
#include "JVqtLoops.h"
#include "JVsettingsKeys.h"
#include "JvTranslate.h"
#include "LBAR.h"
#include "LaunchEntry.h"
#include "SessionButton.h"
#include "SessionData.h"
#include "SessionDialog.h"
#include "ThemeDialog.h"
#include "browser/JVbrowserFactory.h"
#include "dispatcher/jvStatusBar.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_Session.h"
#include "dropMenu.h"
#include "jvLoginScreen.h"
#include "jvNetwork.h"
#include "jvWidgetStack.h"
#include "widgets/FocusWayOut.h"
#include "widgets/jvGridLayout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

// State shared by the whole program: the current server, the default directory, the drop menu and
// the launch bar. resetProgramWide clears all four.
QString currentServer;
QString jvMain::defaultDirectory;
QPointer<QMenu> serverDropMenu;
QPointer<QWidget> lbarWidget;

namespace {
const QString mainSheet = QStringLiteral("jolvane1");
const QString toolbarSheet = QStringLiteral("toolbar1");
// This text blinks on the login screen when a stopped session's message contains "login failure".
const QString invalidLogin = QStringLiteral("** Invalid login credentials **");
// How long the program waits for the quit lines to leave before it ends.
constexpr int quitFlushMs = 1000;

// Session numbers run from 1 to LAST_SESSION. 0 is kept for "none": nextSessionNumber returns it
// when no number is free, and redirectSession holds it when no redirect is pending.
bool validSessionNumber(int i)
{
    return i >= 1 && i <= jvMain::LAST_SESSION;
}

// Setting the dynamic property and then unpolishing and repolishing makes the style re-read
// selectors that match "active". In style-sheet mode the tool bar sheet is reapplied and the
// palette is left alone.
void setActiveLook(SessionButton *button, bool active)
{
    button->setProperty("active", active);
    button->style()->unpolish(button);
    button->style()->polish(button);
    button->update();
    if (useStyleSheets) {
        button->setStyleSheet(JVglobals::loadStyleSheet(toolbarSheet));
        return;
    }
    // Without sheets the active button is red with white text and an inactive one is light grey
    // with black text; auto-fill makes the background colour show.
    QPalette palette = button->palette();
    const QColor background = active ? QColor(Qt::red) : QColor(Qt::lightGray);
    const QColor text = active ? QColor(Qt::white) : QColor(Qt::black);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::WindowText, text);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
}
} // namespace

namespace {
// The main window's diagnostics switch: on, the program's own message handler prints every
// diagnostic line. Off in normal operation.
constexpr bool diagnostics = false;
} // namespace

// The stay-on-top hint is held only while the window is built; it is dropped again just before the
// first show.
jvMain::jvMain(QWidget *parent, const QString &programName, const QStringList &arguments)
    : QMainWindow(parent)
    , commandLine(arguments)
{
    // The program's own message handler is installed only when the diagnostics constant is true,
    // and that constant is false.
    if (diagnostics)
        qInstallMessageHandler(JVglobals::messageHandler);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    raise();
    activateWindow();
    QApplication::setActiveWindow(this);
    setObjectName(programName);
    setContextMenuPolicy(Qt::NoContextMenu);
    JVqtLoops::install();
    // The launch bar's and drop menu's page entries open in the embedded browser.
    LaunchRule::setBrowserOpener(&JVbrowserFactory::openLaunchPage);
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);

    JVglobals startup;

    // The settings record must exist before the style-sheet, theme and language choices are read
    // from it on the next lines.
    settingsRecord(this);
    useStyleSheets = sessionData->useCssStylesheets();
    useThemes = sessionData->enableThemes();
    JVglobals::setLanguage(sessionData->language);
    JVglobals::initThemes();

    mainWidget = new QWidget(this);
    mainWidget->hide();
    setCentralWidget(mainWidget);
    mainLayout = new QVBoxLayout(mainWidget);
    mainLayout->setSizeConstraint(QLayout::SetMinimumSize);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    // The session tool bar starts hidden and is shown by showActiveSession once a session comes
    // forward.
    sessionToolbar = addToolBar(translated(QStringLiteral("Session Menu Bar")));
    if (!sessionToolbar) {
        qCWarning(jvLogCore, "toolBar is NULL!");
    } else {
        sessionToolbar->setObjectName(QStringLiteral("SessionMenuBar"));
        QPalette palette = sessionToolbar->palette();
        palette.setBrush(QPalette::Window, QBrush(Qt::white));
        sessionToolbar->setPalette(palette);
        sessionToolbar->setAutoFillBackground(true);
        sessionToolbar->setFocusPolicy(Qt::WheelFocus);
        sessionToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        sessionToolbar->setMovable(false);
        sessionToolbar->setFloatable(false);
        if (useStyleSheets)
            sessionToolbar->setStyleSheet(JVglobals::loadStyleSheet(toolbarSheet));

        // The menu button is a session button with number 0. Without style sheets a click toggles
        // the launch bar; with them the click is left to the popup menu that setDropMenu gives the
        // button, which InstantPopup opens on the press.
        menuButton = new SessionButton(0, sessionToolbar, QStringLiteral("Menu"));
        menuButton->setPopupMode(QToolButton::InstantPopup);
        menuButton->setObjectName(QStringLiteral("lbarToggleButton"));
        menuButton->setText(translated(QStringLiteral("Menu")));
        menuButton->setToolTip(translated(QStringLiteral("Click to Show/Hide the Menu Bar")));
        if (!useStyleSheets)
            connect(menuButton, &QToolButton::clicked, this, &jvMain::toggleLbarView);
        sessionToolbar->addWidget(menuButton);
        // The bar's keys are its buttons': Tab passes over the bar itself, and the keyboard
        // given to the bar goes to its first button.
        sessionToolbar->setFocusProxy(menuButton);
        sessionToolbar->hide();
    }
    // Called for its side effect: it creates the status bar now, so showStatusBar later finds one.
    statusBar();

    lowerBox = new QHBoxLayout;
    lowerBox->setSizeConstraint(QLayout::SetMinimumSize);
    upperBox = new QVBoxLayout;
    mainLayout->addLayout(upperBox);
    mainLayout->addLayout(lowerBox);
    // An empty address and a port of 0 mean no command-line override; sessionAddress and
    // sessionPort test for exactly these values.
    serverAddressOverride.clear();
    serverPortOverride = 0;

    // The background area takes the lower box with stretch 90, and its 3×3 grid gives all spare
    // room to the centre cell.
    backgroundArea = new QWidget(mainWidget);
    lowerBox->addWidget(backgroundArea, 90);
    auto *grid = new jvGridLayout(backgroundArea, 3, 3, 0, -1);
    grid->setRowStretch(1, 100);
    grid->setColumnStretch(1, 100);
    // The names are relative, so they are looked up from the working directory; the first that
    // loads becomes the tiled background brush.
    for (const char *name : {"jvbg.png", "jvbg.gif", "jvbg.xpm"}) {
        QPixmap picture;
        if (picture.load(QString::fromLatin1(name))) {
            QPalette palette = backgroundArea->palette();
            palette.setBrush(QPalette::Window, QBrush(picture));
            backgroundArea->setPalette(palette);
            backgroundArea->setAutoFillBackground(true);
            break;
        }
    }

    // The session stack sits in the centre cell, the same cell place() gives the login frame, and
    // stays hidden until a session starts.
    sessionStack = new jvWidgetStack(backgroundArea);
    sessionStack->setObjectName(QStringLiteral("sessionStack"));
    sessionStack->setLineWidth(0);
    sessionStack->setMidLineWidth(0);
    sessionStack->setContentsMargins(0, 0, 0, 0);
    sessionStack->hide();
    grid->addWidget(sessionStack, 1, 1);

    SecurityAccess();
    showStartNotice();

    if (useStyleSheets)
        setStyleSheet(JVglobals::loadStyleSheet(mainSheet));
    // Ctrl+F12 works anywhere in the application and reloads the main style sheet through
    // reloadCSS.
    auto *reload = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_F12), this);
    reload->setContext(Qt::ApplicationShortcut);
    connect(reload, &QShortcut::activated, this, &jvMain::reloadCSS);

    setWindowFlags(windowFlags() & ~Qt::WindowStaysOnTopHint);
    // Sized before it is first mapped: a window manager places a window by the size it maps
    // with, and a resize sent after the map can lose against that placement, which left the
    // window at its minimum size past the screen's edges.
    JVMainRestoreGeometry();
    // The first focus is the program's, not a click's: its frame shows as after a Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QMainWindow::show();
}

jvMain::~jvMain() = default;

QString jvMain::translated(const QString &text)
{
    return JvTranslate::translateText(text);
}

// The record is created only on the first call, and owner is used only then; later calls return
// the same record whatever owner they pass. So connect_server's settingsRecord(page) makes the
// page the owner only if no record existed yet.
SessionData *jvMain::settingsRecord(QObject *owner)
{
    if (!sessionData) {
        sessionData = new SessionData(owner ? owner : this);
        sessionData->Restore(sessionFile);
    }
    return sessionData;
}

// The notice file lives in the data folder: writeTimeoutNotice writes it, and showStartNotice
// shows it at the next start and then deletes it.
QString jvMain::noticePath()
{
    return JVglobals::dataDirectory() + QStringLiteral("/notification.txt");
}

QString jvMain::tempPath()
{
    return JVglobals::dataDirectory() + QStringLiteral("/temp");
}

// ------------------------------------------------------------------------ window-level slots

quintptr jvMain::hwndId()
{
    // winId() gives the native window handle and makes the window native if it was not already.
    return quintptr(winId());
}

void jvMain::reloadCSS()
{
    if (!useStyleSheets)
        return;
    setStyleSheet(JVglobals::loadStyleSheet(mainSheet));
    JVdialogs::information(this, QCoreApplication::applicationName(),
                           QStringLiteral("reloaded css"));
}

void jvMain::resize(int w, int h)
{
    QMainWindow::resize(w, h);
}

void jvMain::show()
{
    QMainWindow::show();
}

// The user name and password are trimmed when stored; the server address is stored as given and
// trimmed when it is used.
void jvMain::setUserName(const QString &userName)
{
    userNameOverride = userName.trimmed();
}

void jvMain::setPassword(const QString &userPassword)
{
    passwordOverride = userPassword.trimmed();
}

void jvMain::setServerAddress(const QString &serverAddress)
{
    serverAddressOverride = serverAddress;
}

// A port of 0 passes the check but leaves no override, since sessionPort treats 0 as unset.
void jvMain::setServerPort(int sPort)
{
    if (sPort < 0 || sPort > 65535) {
        qCWarning(jvLogCore, "jvMain::setServerPort invalid port=%d", sPort);
        return;
    }
    serverPortOverride = quint16(sPort);
}

void jvMain::setMenuBarOff()
{
    menuBarOff = true;
}

void jvMain::setHelpOff()
{
    helpOff = true;
}

void jvMain::setToolBarOff()
{
    if (sessionToolbar)
        sessionToolbar->hide();
}

// The order matters: open boxes close first, then terminate goes out, temporary files go, the
// geometry is saved, and only then does the program quit.
void jvMain::shutDown()
{
    // Open boxes and menus would hold the end, and the windows they keep from being freed.
    JVdialogs::closeAll();
    emit terminate();
    cleanTempFiles();
    JVMainSaveGeometry();
    JVlauncher::quitProgram();
}

void jvMain::quit()
{
    shutDown();
}

// Without an inactivity warning this is a plain shutdown. With one, the window comes to the top,
// the restart is asked for at once, and quit follows after 500 through the timer.
void jvMain::shutDownRestart()
{
    if (!inactivityWarning) {
        shutDown();
        return;
    }
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    QMainWindow::show();
    activateWindow();
    QTimer::singleShot(500, this, &jvMain::quit);
    JVglobals::restartApplication();
}

// A saved geometry wins. Otherwise the window takes 95% by 90% of the primary screen's available
// area, offset by half the spare room: an area of 1920×1040 gives 1824×936 at (48, 52). Without a
// primary screen, 800×600 is assumed.
void jvMain::JVMainRestoreGeometry()
{
    QSettings settings;
    const QByteArray geometry =
        settings.value(QLatin1String(JVsettingsKeys::geometry)).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
        QMainWindow::resize(available.width() * 95 / 100, available.height() * 90 / 100);
        move((available.width() - width()) / 2, (available.height() - height()) / 2);
    }
    // The tool bar and dock state is restored whether or not a geometry was saved.
    restoreState(settings.value(QLatin1String(JVsettingsKeys::windowState)).toByteArray());
}

void jvMain::JVMainSaveGeometry()
{
    QSettings settings;
    settings.setValue(QLatin1String(JVsettingsKeys::geometry), saveGeometry());
    settings.setValue(QLatin1String(JVsettingsKeys::windowState), saveState());
}

void jvMain::showStatusBar()
{
    // Each refresh reads the settings afresh; the record it replaces goes.
    QPointer<SessionData> previous = sessionData;
    sessionData = new SessionData(this);
    sessionData->Restore(sessionFile);
    // The old record is deleted only when the window owns it; a record created with a page as its
    // parent stays with that page.
    if (previous && previous != sessionData && previous->parent() == this)
        previous->deleteLater();

    QStatusBar *bar = statusBar();
    const QFont font = JVglobals::getFont(SmallFont);
    bar->setFont(font);
    // The bar is the small font's line height plus 6 pixels tall, and it shows the server, port
    // and start application of the freshly read record.
    bar->setFixedHeight(QFontMetrics(font).height() + 6);
    const SessionRecord &record = sessionData->record;
    bar->showMessage(translated(QStringLiteral("Server: ")) + record.serverAddress() +
                     translated(QStringLiteral(" Port: ")) + QString::number(record.serverPort()) +
                     translated(QStringLiteral(" Application: ")) + record.startApplication());
}

void jvMain::runSessionDialog(const QString &title)
{
    QPointer<jvMain> self(this);
    QPointer<SessionDialog> dialog = new SessionDialog(this, title);
    dialog->loadSettings(sessionFile);
    // The dialog runs modally through JVdialogs. The window or the dialog may be gone afterwards,
    // so both are checked before they are used.
    const int result = JVdialogs::exec(dialog);
    if (!self)
        return;
    // Settings are written only on Accept, and the status bar then reads them back from the file.
    if (dialog && result == QDialog::Accepted) {
        dialog->saveSettings(sessionFile);
        if (!self)
            return;
        showStatusBar();
    }
    // The dialog is released once events are idle rather than deleted at once.
    if (dialog)
        JVdialogs::releaseWhenIdle(dialog);
}

// SessionSettings and StyleSettings open the same session dialog; only the title differs.
void jvMain::SessionSettings()
{
    runSessionDialog(QStringLiteral("Advanced Settings"));
}

void jvMain::StyleSettings()
{
    runSessionDialog(QStringLiteral("Session Settings"));
}

void jvMain::ThemeSettings()
{
    ThemeDialog::run(this, QStringLiteral("Theme Settings"), 0);
}

void jvMain::mouseReleaseEvent(QMouseEvent *event)
{
    QMainWindow::mouseReleaseEvent(event);
}

bool jvMain::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab go through the session's windows in the order the keys walk them. A
    // widget with the keyboard that is hidden or disabled is Qt's own move of the keyboard away
    // from it, which the code that hides it follows up.
    QWidget *focus = focusWidget();
    // When FocusWayOut declines, or the keyboard is on a hidden or disabled widget, Qt's own focus
    // chain decides.
    const bool byKeys = focus && focus->isVisible() && focus->isEnabled();
    return (byKeys && FocusWayOut::tabOn(focus, next)) || QMainWindow::focusNextPrevChild(next);
}

// Closing asks first. Y and N answer the box, and with neither chosen the close is ignored and the
// window stays.
void jvMain::closeEvent(QCloseEvent *event)
{
    QPointer<jvMain> self(this);
    JVdialogs::BoxLook look;
    if (useStyleSheets)
        look.styleSheet = JVglobals::loadStyleSheet(mainSheet);
    // The box has no parent: it must not open behind the window it would close.
    look.stayOnTop = true;
    look.shortcuts = {{QMessageBox::Yes, QKeySequence(Qt::Key_Y)},
                      {QMessageBox::No, QKeySequence(Qt::Key_N)}};
    const QMessageBox::StandardButton answer = JVdialogs::message(
        nullptr, QMessageBox::Warning, QCoreApplication::applicationName(),
        translated(QStringLiteral("Are you sure that you wish to terminate all active sessions?")) +
            QStringLiteral("\n"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, look);
    if (!self)
        return;
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    JVMainSaveGeometry();
    // The connections are collected before any cleanup, because sessionCleanup clears
    // connections[n]; the QPointers in this list still reach them for the flush.
    QList<QPointer<jvNetwork>> live;
    for (int n = sessionCount; n >= 1; --n) {
        if (connections[size_t(n)])
            live << connections[size_t(n)];
    }
    // Sessions end from the highest number down, and each cleanup may run events, so self is
    // checked after each one.
    for (int n = sessionCount; n >= 1; --n) {
        if (!isSessionLive(n))
            continue;
        sessionCleanup(n);
        if (!self)
            return;
    }
    // The connections go later with their pages, so each still writes its quit line.
    emit userQuit();
    // Waits for the quit lines that userQuit caused to leave before the close is accepted.
    flushConnections(live);
    event->accept();
    cleanTempFiles();
}

// A single quitFlushMs budget covers all connections together: if the first takes 700, the others
// share the remaining 300.
void jvMain::flushConnections(const QList<QPointer<jvNetwork>> &live)
{
    QElapsedTimer clock;
    clock.start();
    for (const QPointer<jvNetwork> &connection : live) {
        if (!connection || !connection->sslSocket())
            continue;
        QSslSocket *socket = connection->sslSocket();
        connection->flush();
        // Both plain and encrypted pending bytes count. The wait ends when the socket disconnects,
        // when nothing is left to write, or when the time runs out.
        while (socket->state() == QAbstractSocket::ConnectedState &&
               socket->bytesToWrite() + socket->encryptedBytesToWrite() > 0) {
            const qint64 left = quitFlushMs - clock.elapsed();
            if (left <= 0 || !socket->waitForBytesWritten(int(left)))
                break;
        }
    }
}

// Only regular files directly inside the temp folder are removed, hidden and system ones included;
// folders and their contents stay.
void jvMain::cleanTempFiles()
{
    const QDir dir(tempPath());
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &info : entries) {
        // A file without write permission stays even where the user could remove it anyway.
        const bool markedWritable =
            info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
        if (info.isFile() && info.isWritable() && markedWritable)
            QFile::remove(info.absoluteFilePath());
    }
}

// The notice is shown on the login screen only if that screen exists and the text is not blank.
void jvMain::showStartNotice()
{
    const QString path = noticePath();
    if (!QFile::exists(path))
        return;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = QString::fromUtf8(file.readAll()).trimmed();
        file.close();
        if (!text.isEmpty() && login)
            login->showNotice(text);
    } else {
        qCWarning(jvLogCore, "%s",
                  qPrintable(QStringLiteral("Cannot open notification file for reading text: ") +
                             path + QLatin1Char(' ') + file.errorString()));
    }
    // The file is removed in every case, read or not, so a notice is shown at most once.
    QFile::remove(path);
}

// The text uses JVclock's time, and showStartNotice shows it at the next start.
void jvMain::writeTimeoutNotice()
{
    const QDateTime now = JVclock::now();
    const QString text = QStringLiteral("The application timed out on ") +
                         now.date().toString(Qt::TextDate) + QStringLiteral(" at ") +
                         now.time().toString(Qt::TextDate) + QStringLiteral(" due to inactivity.") +
                         QStringLiteral("\n");
    const QString path = noticePath();
    QString reason;
    if (!JVglobals::saveFile(path, text.toUtf8(), &reason)) {
        qCWarning(jvLogCore, "%s",
                  qPrintable(QStringLiteral("Cannot open notification file for writing text: ") +
                             path + QLatin1Char(' ') + reason));
    }
}

void jvMain::resetProgramWide()
{
    currentServer.clear();
    defaultDirectory.clear();
    serverDropMenu = nullptr;
    lbarWidget = nullptr;
}

void jvMain::setLbarWidget(QPointer<QWidget> widget)
{
    lbarWidget = widget;
}

// Besides storing the menu, this gives it to the menu button as its popup; a null menu clears it
// there too.
void jvMain::setDropMenu(QPointer<QMenu> menu)
{
    serverDropMenu = menu;
    if (menuButton)
        menuButton->setPopupMenu(menu);
}

// The qobject_casts release each widget only if it is of the expected type, and both globals are
// cleared either way.
void jvMain::deleteLaunchWidgets()
{
    // Both are ours: the drop menu and the launch bar the sessions' servers built.
    if (auto *menu = qobject_cast<dropMenu *>(serverDropMenu.data()))
        menu->release();
    if (auto *bar = qobject_cast<LBAR *>(lbarWidget.data()))
        bar->release();
    serverDropMenu = nullptr;
    lbarWidget = nullptr;
}

// ---------------------------------------------------------------------------------- sessions

QWidget *jvMain::sessionPage(int i) const
{
    // Numbers out of range and a missing stack both give null, so isSessionLive is false for them.
    return validSessionNumber(i) && sessionStack ? sessionStack->page(i) : nullptr;
}

bool jvMain::isSessionLive(int i) const
{
    return sessionPage(i) != nullptr;
}

// The lowest free number up to sessionCount is reused first. With sessionCount 3 and session 2
// ended, the result is 2; with all three live it is 4, or 0 once LAST_SESSION is reached.
int jvMain::nextSessionNumber() const
{
    for (int n = 1; n <= sessionCount; ++n) {
        if (!isSessionLive(n))
            return n;
    }
    return sessionCount < LAST_SESSION ? sessionCount + 1 : 0;
}

// currentPage and currentPageGrid point at the newest page, and the page gets a 100×100 grid.
QWidget *jvMain::addSessionPage(int n, const QString &startApplication)
{
    auto *page = new QWidget(sessionStack);
    currentPage = page;
    if (useStyleSheets)
        page->setStyleSheet(JVglobals::loadStyleSheet(mainSheet));
    currentPageGrid = new jvGridLayout(page, 100, 100, 0, -1);
    sessionStack->setPage(n, page);

    auto *button = new SessionButton(n, sessionToolbar, startApplication);
    sessionButtons[size_t(n)] = button;
    // The tool bar's action for the button is kept, so sessionCleanup can take the button out of
    // the bar.
    sessionButtonActions[size_t(n)] = sessionToolbar->addWidget(button);
    button->setPopupMenu(nullptr);
    connect(button, &SessionButton::switchSession, this, &jvMain::switchSession);
    button->setText(QStringLiteral("Session ") + QString::number(n));
    return page;
}

// The address is chosen in this order: the command-line override (which is also saved to the
// settings), the given server, currentServer, and then the saved settings address, which also
// becomes currentServer.
QString jvMain::sessionAddress(const QString &server)
{
    if (!serverAddressOverride.trimmed().isEmpty()) {
        const QString address = serverAddressOverride.trimmed();
        sessionData->setServerAddress(address);
        sessionData->Save(sessionFile);
        return address;
    }
    if (!server.trimmed().isEmpty())
        return server.trimmed();
    if (!currentServer.trimmed().isEmpty())
        return currentServer.trimmed();
    currentServer = sessionData->record.serverAddress();
    return currentServer;
}

// Tests the same sources in the same order as sessionAddress, but without saving or setting
// anything.
bool jvMain::hasServerAddress(const QString &server) const
{
    return !serverAddressOverride.trimmed().isEmpty() || !server.trimmed().isEmpty() ||
           !currentServer.trimmed().isEmpty() ||
           (sessionData && !sessionData->record.serverAddress().trimmed().isEmpty());
}

// An override port is written to the settings before it is returned.
int jvMain::sessionPort(QWidget *page)
{
    if (serverPortOverride != 0) {
        settingsRecord(page)->setServerPort(serverPortOverride);
        sessionData->Save(sessionFile);
        return serverPortOverride;
    }
    const int port = settingsRecord(page)->record.serverPort();
    // An unset port is the standard one.
    return port == 0 ? 443 : port;
}

void jvMain::connect_server(const QString &startApplication, const QString &server, int buttonIndex)
{
    QPointer<jvMain> self(this);
    if (login)
        login->clearNotice();

    // An application that already runs in a session is brought forward instead of being opened a
    // second time.
    if (const int running = sessionOfApplication(startApplication)) {
        switchSession(running);
        return;
    }

    const int n = nextSessionNumber();
    if (n == 0) {
        JVdialogs::information(
            this, translated(QStringLiteral("Too Many Sessions")),
            translated(QStringLiteral("No more sessions can be opened: all 19 are in use.\n"
                                      "Please end one of them first.")));
        return;
    }
    if (!sessionStack || !sessionToolbar)
        return;
    // sessionCount is the highest number in use. Loops walk 1..sessionCount, and only a redirect
    // that leaves no session sets it back to 0.
    sessionCount = qMax(sessionCount, n);
    sessionLoggedIn[size_t(n)] = false;

    QPointer<QWidget> page = addSessionPage(n, startApplication);
    SessionButton *button = sessionButtons[size_t(n)];

    if (login)
        login->hideScreen();
    // Makes sure a settings record exists before the address and port are read.
    settingsRecord(page);

    // Saving the settings may ask the user; the page may be gone afterwards.
    const QString address = sessionAddress(server);
    if (!self || !page)
        return;
    const int port = sessionPort(page);
    if (!self || !page)
        return;
    const QString settingsUser = settingsRecord(page)->record.userName();

    // The redirect remembers which session and address it is for; sessionStarted stores the
    // address only once that session has logged in.
    if (redirecting) {
        redirectSession = n;
        redirectAddress = address;
    }

    // This local login shadows the login screen member for the rest of the function.
    pl_SessionLogin login;
    login.host = address;
    login.port = port;
    login.userName = capturedUserName.trimmed();
    login.password = capturedPassword.trimmed();
    login.settingsUserName = settingsUser;
    login.startApplication = startApplication;
    QPointer<jvNetwork> connection = pl_Session::makeConnection(login, page);
    currentConnection = connection;
    if (!self)
        return;
    // On either failure, sessionStopped takes down the page and button just added and returns to
    // the login screen or another session.
    if (!connection || !page) {
        sessionStopped(n, translated(QStringLiteral("Could not connect to server!")));
        return;
    }
    if (connection->hasConnectError()) {
        emit connectionError();
        qCWarning(jvLogCore, "Connection Error!");
        sessionStopped(n, translated(QStringLiteral("Could not connect to server!")));
        if (connection)
            connection->deleteLater();
        return;
    }

    // Connected so that closeEvent's userQuit reaches the session's connection.
    connect(this, &jvMain::userQuit, connection, &jvNetwork::userQuit);

    // The dispatcher is made only for a connection without errors and is stored with it under the
    // session number.
    pl_Controller *controller = pl_Session::makeController(
        connection, login, sessionSetupFor(n, page, button, buttonIndex), this);
    currentController = controller;
    controllers[size_t(n)] = controller;
    connections[size_t(n)] = connection;
    QApplication::setFont(JVglobals::getFont(NormalFont));
    linkController(controller);
}

void jvMain::afterDisconnect(const QString &)
{
    if (login)
        login->showScreen();
}

// Marks the session as logged in. This flag later decides the program's exit code in
// noSessionLeft.
void jvMain::sessionStarted(int i)
{
    if (!validSessionNumber(i)) {
        qCWarning(jvLogCore, "jvMain::sessionStarted invalid session=%d", i);
        return;
    }
    QPointer<jvMain> self(this);
    sessionLoggedIn[size_t(i)] = true;
    // The stack's signals count sessions from 0, so session i is sent as i - 1.
    if (sessionStack)
        emit sessionStack->sessionBegin(i - 1);
    if (!self)
        return;
    QWidget *page = sessionPage(i);
    if (!page)
        return;
    if (login)
        login->hideScreen();
    sessionStack->setCurrentWidget(page);
    sessionStack->show();
    showActiveSession(i);
    // Only the session opened for a redirect stores the new address, and only after its login
    // succeeded.
    if (i == redirectSession)
        storeRedirectAddress();
}

// The redirect fields are cleared first, then the address becomes currentServer and is saved in
// the settings of the newest page.
void jvMain::storeRedirectAddress()
{
    const QString address = redirectAddress;
    redirectSession = 0;
    redirectAddress.clear();
    currentServer = address;
    SessionData *settings = settingsRecord(currentPage);
    settings->setServerAddress(address);
    settings->Save(sessionFile);
}

void jvMain::showActiveSession(int i)
{
    if (sessionToolbar) {
        // The tool bar is added back if applicationTimedOut removed it.
        if (toolBarArea(sessionToolbar) == Qt::NoToolBarArea)
            addToolBar(sessionToolbar);
        sessionToolbar->show();
    }
    if (!isSessionLive(i))
        return;
    if (login)
        login->hideScreen();
    // All buttons are reset to the inactive look before the chosen one is marked, so exactly one
    // live button looks active.
    for (int n = 1; n <= sessionCount; ++n) {
        if (sessionButtons[size_t(n)])
            setActiveLook(sessionButtons[size_t(n)], false);
    }
    if (sessionButtons[size_t(i)])
        setActiveLook(sessionButtons[size_t(i)], true);
}

void jvMain::switchSession(int i)
{
    QWidget *page = sessionPage(i);
    // A session without a page or a dispatcher is not switched to; only the warning is logged.
    if (!page || !controllers[size_t(i)]) {
        qCWarning(jvLogCore, "Saved a crash!");
        return;
    }
    if (login)
        login->hideScreen();
    sessionStack->setCurrentWidget(page);
    sessionStack->show();
    // The dispatcher is told its session is now the shown one.
    controllers[size_t(i)]->activateSession();
    showActiveSession(i);
}

void jvMain::sessionCleanup(int i)
{
    if (!validSessionNumber(i)) {
        qCWarning(jvLogCore, "jvMain::sessionCleanup invalid session=%d", i);
        return;
    }
    // Everything is taken out of the tables before events run, so nothing that runs meanwhile
    // finds a half-removed session.
    const QPointer<pl_Controller> controller = controllers[size_t(i)];
    const QPointer<jvNetwork> connection = connections[size_t(i)];
    controllers[size_t(i)] = nullptr;
    connections[size_t(i)] = nullptr;
    if (i == redirectSession) {
        redirectSession = 0;
        redirectAddress.clear();
    }
    if (controller) {
        // Cut off before anything of it is hidden: the windows' links into the dispatcher stay
        // until it is freed, and what hiding runs in them must reach nobody.
        controller->cutAnswers();
        controller->blockSignals(true);
        controller->disconnect();
        // The connection must not hand the dying dispatcher any more text.
        if (connection)
            disconnect(connection, nullptr, controller, nullptr);
        JVdialogs::releaseWhenIdle(controller);
    }
    // The page holds the session's windows and its connection, and a box of one of them may be
    // open.
    if (QWidget *page = sessionPage(i)) {
        JVdialogs::releaseWhenIdle(page);
        page->hide();
        sessionStack->removeWidget(page, i);
    }
    if (sessionButtonActions[size_t(i)]) {
        if (sessionToolbar)
            sessionToolbar->removeAction(sessionButtonActions[size_t(i)]);
        JVdialogs::releaseWhenIdle(sessionButtonActions[size_t(i)]);
        sessionButtonActions[size_t(i)] = nullptr;
    }
    if (sessionButtons[size_t(i)]) {
        sessionButtons[size_t(i)]->hide();
        JVdialogs::releaseWhenIdle(sessionButtons[size_t(i)]);
        sessionButtons[size_t(i)] = nullptr;
    }
    // Events run once at the end, only when there was a dispatcher, after all the session's table
    // entries are empty.
    if (controller)
        JVdialogs::processEvents();
}

void jvMain::sessionStopped(int i, const QString &message)
{
    if (!validSessionNumber(i)) {
        qCWarning(jvLogCore, "jvMain::sessionStopped invalid session=%d", i);
        return;
    }
    QPointer<jvMain> self(this);
    // Remembers whether the ending session had logged in; noSessionLeft turns this into the exit
    // code.
    lastEndedLoggedIn = sessionLoggedIn[size_t(i)];
    sessionLoggedIn[size_t(i)] = false;
    // Hiding the session's windows and its page moves keys that were in them on to the next
    // stop of the window, the tool bar (its first button has its keys): they go on in the
    // session shown next instead.
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *endingPage = sessionPage(i);
    // No focus at all, focus on the tool bar or its first button, or focus inside the ending page
    // all count as the keyboard being in the ended session.
    const bool keysInEnded =
        !focus ||
        (sessionToolbar && (focus == sessionToolbar || focus == sessionToolbar->focusProxy())) ||
        (endingPage && endingPage->isAncestorOf(focus));
    if (sessionStack)
        emit sessionStack->sessionEnded(i - 1);
    if (!self)
        return;
    if (message.contains(QLatin1String("login failure")) && login)
        login->blinkError(invalidLogin);
    // The session goes before the box below runs its own event loop.
    sessionCleanup(i);
    if (!self)
        return;
    // Only the exact message "gotDisconnect" brings up the box, and it comes after the session is
    // already cleaned up.
    if (message == QLatin1String("gotDisconnect")) {
        JVdialogs::information(
            this, QStringLiteral("SESSION STOPPED"),
            translated(QStringLiteral("Server application stopped or connection lost!")));
        if (!self)
            return;
    }

    const bool timeout = message.contains(QLatin1String("TIMEOUT"));
    // From the highest number down. Without a timeout, the first live session found is shown and
    // takes the keyboard if the ended one had it: with sessions 1 and 3 live and 3 ending, session
    // 1 is shown. With a timeout, every live session is cleaned up.
    for (int n = sessionCount; n >= 1; --n) {
        if (!isSessionLive(n))
            continue;
        if (!timeout) {
            switchSession(n);
            if (self && keysInEnded)
                keysIntoSession(n);
            return;
        }
        sessionCleanup(n);
        if (!self)
            return;
    }

    // No session is live any more.
    if (redirecting) {
        // During a redirect the window is left as it is, and serverRedirect opens the new session.
        sessionCount = 0;
        return;
    }
    noSessionLeft(i);
}

// Returns the keyboard to the page's last focused widget if it is still inside the page, visible
// and enabled. Otherwise it goes to the first visible, enabled tab stop in the page's focus chain.
void jvMain::keysIntoSession(int i)
{
    QWidget *page = sessionPage(i);
    if (!page || !page->isVisible())
        return;
    QWidget *last = page->focusWidget();
    if (last && last != page && page->isAncestorOf(last) && last->isVisible() &&
        last->isEnabled()) {
        last->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A page that never had the keyboard: its first stop.
    for (QWidget *w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (page->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// When started with arguments, the program ends with exit code 0 if the last ended session had
// logged in and 1 otherwise. Without arguments it goes back to the login screen.
void jvMain::noSessionLeft(int i)
{
    if (startedWithArguments()) {
        JVdialogs::closeAll();
        emit terminate();
        cleanTempFiles();
        JVMainSaveGeometry();
        JVlauncher::quitProgram(lastEndedLoggedIn ? 0 : 1);
        return;
    }
    returnToLoginScreen(i);
}

void jvMain::returnToLoginScreen(int i)
{
    if (sessionStack)
        sessionStack->hide();
    jvStatusBar::clearLabels();
    if (menuButton)
        menuButton->hide();
    // The drop menu and the launch bar are released here, so a later session builds new ones.
    deleteLaunchWidgets();
    if (validSessionNumber(i) && sessionButtons[size_t(i)])
        JVdialogs::releaseWhenIdle(sessionButtons[size_t(i)]);
    if (sessionToolbar)
        sessionToolbar->hide();
    if (login)
        login->showScreen();
    // The next login from this screen asks for the password again.
    capturedPassword.clear();
    // Puts the keyboard on the user-name field if it is empty, otherwise on the password field.
    focusLoginField();
    showStatusBar();
}

void jvMain::focusLoginField()
{
    if (login)
        login->focusField();
}

// A disconnect reported by the network side ends that session with a fixed message.
void jvMain::jvDisconnect(jvNetwork *, int sessionid)
{
    sessionStopped(sessionid, translated(QStringLiteral("Server Application Stopped")));
}

void jvMain::serverRedirect(const QString &serverAddress, int sessionidx)
{
    QPointer<jvMain> self(this);
    // The redirecting flag keeps sessionStopped from leaving for the login screen or quitting
    // while the old session goes.
    redirecting = true;
    // The settings keep the old server until the login at the new one is accepted.
    sessionStopped(sessionidx, QStringLiteral("SERVER REDIRECT"));
    if (!self)
        return;
    // Opens the new session at the redirected address while redirecting is still set, so
    // connect_server records it for storeRedirectAddress.
    startServer(serverAddress);
    if (!self)
        return;
    redirecting = false;
    // A new session that could not even start (a login field missing, no connection) would
    // leave the window with neither a session nor the login screen.
    bool anyLive = false;
    // Checks every number up to sessionCount for a session that is still live.
    for (int n = 1; n <= sessionCount && !anyLive; ++n)
        anyLive = isSessionLive(n);
    if (!anyLive) {
        lastEndedLoggedIn = false;
        noSessionLeft(sessionidx);
    }
}

void jvMain::applicationTimedOut(int pingCount, int sessionIndex)
{
    Q_UNUSED(pingCount);
    // timedOut makes the timeout handling run once, even if several sessions report it.
    if (timedOut)
        return;
    timedOut = true;
    // Every session ends and the program with them: no box or menu may hold that up.
    JVdialogs::closeAll();
    QPointer<jvMain> self(this);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    QMainWindow::show();
    activateWindow();
    // Every visible top-level window is asked to come forward, so the ending program is not left
    // behind other windows.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        if (window->isVisible())
            window->requestActivate();
    }
    // The TIMEOUT message makes sessionStopped clean up every live session, not only this one.
    sessionStopped(sessionIndex, QStringLiteral("TIMEOUT"));
    if (!self)
        return;
    if (sessionToolbar)
        removeToolBar(sessionToolbar);
    deleteLaunchWidgets();
    writeTimeoutNotice();
    // The notice is already written when shutDownRestart runs, 1000 later.
    QTimer::singleShot(1000, this, &jvMain::shutDownRestart);
}
