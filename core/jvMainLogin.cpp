// The main window's side of the login screen: building it, the login itself, the password and
// settings menus and the server list of "jvservers.dat".

#include "jvMain.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVsettingsKeys.h"
#include "SessionData.h"
#include "jvLoginScreen.h"
#include "jvServerList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QToolBar>

// The settings key that aPassword reads for the administrator's password; when the key is absent,
// the default below is used.
const QString jvMain::advancedSettingsPasswordKey =
    QLatin1String(JVsettingsKeys::advancedSettingsPassword);

namespace {
// The advanced settings' password until an administrator sets one of their own.
const QString advancedSettingsPasswordDefault = QStringLiteral("jvAdvanced");
} // namespace

// Builds the login screen in a fixed order on backgroundArea, then places it. When the program was
// started with arguments, the login is sent at once, before the screen is shown.
void jvMain::SecurityAccess()
{
    login = new jvLoginScreen(this);
    login->addFrame(backgroundArea);
    // Read first: the server row is offered only when this list has entries and the settings allow
    // several servers.
    const QStringList servers = jvServerList::readServerList(jvServerList::serverListPath());

    SessionData *settings = settingsRecord(currentPage);
    // Language and font are set before any label exists, so the title and fields are built with
    // them.
    JVglobals::setLanguage(settings->language);
    QApplication::setFont(JVglobals::getFont(NormalFont));
    const QFont bold = jvLoginScreen::labelFont();
    login->addTitle(bold);

    showStatusBar();
    // The multi-server and edit rights come from this window's record, not from the current
    // page's.
    settings = settingsRecord(this);
    // The lighter read forgets the user name when it is not to be remembered; the full one
    // keeps the name of the last login.
    SessionData loginRead;
    const SessionRecord *shown = loginRead.load(sessionFile);
    defaultDirectory = shown->defaultDirectory();

    login->addLoginFields(bold, shown->userName().trimmed());
    if (!servers.isEmpty() && settings->multiServer)
        login->addServerRow(bold, servers, settings->addEditServers);
    login->addButtons();
    login->addLogo();
    login->addMessageRows();
    login->place(backgroundArea);

    focusLoginField();

    // A start with arguments needs no click: the connection begins before the toolbar is removed
    // and the widget shown.
    if (startedWithArguments())
        startConnection();

    if (sessionToolbar)
        removeToolBar(sessionToolbar);
    if (mainWidget)
        mainWidget->show();
}

// A change of the user name needs no action.
void jvMain::userNameChanged(const QString &) {}

bool jvMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses in line edits are touched; every other event reaches the base filter as it
    // came.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves on like Tab: the event is rewritten in place and goes on to the field.
            *key = QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, key->modifiers(), QString(),
                             key->isAutoRepeat(), ushort(key->count()));
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------- login

void jvMain::startClicked()
{
    // Launch widgets of an earlier login go first. redirecting is cleared only after startServer,
    // so a redirect's login still keeps the captured user and settings.
    deleteLaunchWidgets();
    startServer(QString());
    redirecting = false;
}

// The Start button, the two password actions and a start with arguments all take this path.
void jvMain::startConnection()
{
    startClicked();
}

void jvMain::startServer()
{
    startServer(QString());
}

void jvMain::startServer(const QString &serverAddress)
{
    // Save may end in code that deletes this window; self tells whether it still exists
    // afterwards.
    QPointer<jvMain> self(this);
    SessionData *settings = settingsRecord(currentPage);
    QString application = settings->record.startApplication();
    if (resetPasswordRequested) {
        application = QStringLiteral("pwreset");
        resetPasswordRequested = false;
    }
    // Forgot is checked last, so when both flags are set the application is "pwforgot". Each flag
    // is cleared once it is used.
    if (forgotPasswordRequested) {
        application = QStringLiteral("pwforgot");
        forgotPasswordRequested = false;
    }
    const QPointer<QLineEdit> userNameEdit = login ? login->userNameField() : nullptr;
    const QPointer<QLineEdit> passwordEdit = login ? login->passwordField() : nullptr;
    // Without the login screen's fields there is nothing to read, and nothing is sent.
    if (!userNameEdit || !passwordEdit)
        return;

    // Entries 1 and 2 fill the user and password fields, and entry 3 replaces the application.
    // With four entries, both fields are filled and that application starts.
    if (commandLine.size() >= 3) {
        userNameEdit->setText(commandLine.at(1));
        passwordEdit->setText(commandLine.at(2));
    }
    if (commandLine.size() >= 4)
        application = commandLine.at(3);

    // An override or a captured name counts as given, so an empty field passes when one of them is
    // set.
    if (userNameOverride.isEmpty() && capturedUserName.isEmpty() &&
        userNameEdit->text().isEmpty()) {
        JVdialogs::information(nullptr, translated(QStringLiteral("Missing User Name")),
                               translated(QStringLiteral("Please enter your user name first!")));
        return;
    }
    if (passwordOverride.isEmpty() && capturedPassword.isEmpty() &&
        passwordEdit->text().isEmpty()) {
        JVdialogs::information(nullptr, translated(QStringLiteral("Missing Password")),
                               translated(QStringLiteral("Please enter your password first!")));
        return;
    }
    // A first start knows no server yet: there is nothing to connect to, and nothing was lost.
    if (!hasServerAddress(serverAddress)) {
        JVdialogs::information(
            nullptr, translated(QStringLiteral("Missing Server")),
            translated(QStringLiteral("No server is set, so there is nothing to connect to.\n"
                                      "Please set the server's address and port in the Advanced "
                                      "Settings: the Settings button, then Advanced Settings.")));
        return;
    }

    // A redirect logs in again as the same user: the settings stay as that login left them.
    if (!redirecting) {
        // Captured before the password field is cleared just below.
        capturedPassword = passwordEdit->text();
        capturedUserName = userNameEdit->text();
    }
    passwordEdit->clear();
    if (!redirecting) {
        settings = settingsRecord(currentPage);
        settings->setUserName(userNameEdit->text());
        // The name is already in the record when the field is cleared because it is not to be
        // kept.
        if (!settings->userNameSave)
            userNameEdit->clear();
        settings->Save(sessionFile);
        // If the window went away during Save, nothing more is done.
        if (!self)
            return;
    }

    connect_server(application, serverAddress, -1);
}

// --------------------------------------------------------------------------- menus, settings

void jvMain::changePassword()
{
    if (login)
        login->popUpPasswordMenu();
}

void jvMain::settings()
{
    if (login)
        login->popUpSettingsMenu();
}

void jvMain::resetPasswordClicked()
{
    // With no captured password, the reset login needs a typed one or an override to pass the
    // check.
    capturedPassword.clear();
    resetPasswordRequested = true;
    startConnection();
}

void jvMain::forgotPasswordClicked()
{
    // A non-empty captured password passes the missing-password check with an empty field.
    capturedPassword = QStringLiteral("FORGOT");
    forgotPasswordRequested = true;
    startConnection();
}

void jvMain::aPassword()
{
    QPointer<jvMain> self(this);
    bool ok = false;
    const QString typed =
        JVdialogs::getText(this, QStringLiteral("Advanced Settings Password"),
                           QStringLiteral("Enter Password:"), QString(), &ok, true);
    // self is checked after the modal box, because the window may be gone when its loop ends.
    // Cancel or an empty entry does nothing.
    if (!self || !ok || typed.isEmpty())
        return;
    // The stored password when the key is set, else the default. The comparison is exact and
    // case-sensitive.
    const QString expected =
        QSettings().value(advancedSettingsPasswordKey, advancedSettingsPasswordDefault).toString();
    if (typed == expected) {
        SessionSettings();
        return;
    }
    JVdialogs::information(this, QCoreApplication::applicationName(),
                           QStringLiteral("That password is invalid!\n"));
}

// ------------------------------------------------------------------------------ server list

void jvMain::setJvServer(const QString &serverInfo)
{
    // Blank or whitespace-only input changes nothing.
    if (serverInfo.trimmed().isEmpty())
        return;
    const ServerEntry entry = jvServerList::parseServerEntry(serverInfo);
    SessionData *settings = settingsRecord(this);
    // Only the host is written to the saved record. The port, and a user if there is one, stay in
    // memory as overrides.
    settings->setServerAddress(entry.host);
    QPointer<jvMain> self(this);
    settings->Save(sessionFile);
    if (!self)
        return;
    currentServer = entry.host;
    serverPortOverride = entry.port;
    // A user of three characters or fewer is ignored: "bob" leaves the name as it was, while
    // "alice" overrides it and fills the field.
    if (entry.user.size() > 3) {
        userNameOverride = entry.user;
        if (QLineEdit *userNameEdit = login ? login->userNameField() : nullptr)
            userNameEdit->setText(entry.user);
    }
}

void jvMain::addServerToList()
{
    if (login)
        login->addServerToList();
}

void jvMain::rmServerFromList()
{
    if (login)
        login->rmServerFromList();
}

bool jvMain::saveServerList()
{
    // Without a login screen or its server picker, there is no list to write: false comes back and
    // no box is shown.
    if (!login || !login->picker())
        return false;
    const QString path = jvServerList::serverListPath();
    QString reason;
    const bool written = jvServerList::writeServerList(path, login->serverEntries(), &reason);
    // On failure the box names the path and the writer's reason. The return value tells the caller
    // whether the file was written.
    if (!written) {
        JVdialogs::warning(this, QStringLiteral("Server List"),
                           QStringLiteral("The server list could not be saved to ") + path +
                               QStringLiteral(":\n") + reason);
    }
    return written;
}
