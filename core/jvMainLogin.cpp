// The login screen of the main window: the fields, the server list of "jvservers.dat", the
// password and settings menus, and the login itself.

#include "jvMain.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVsettingsKeys.h"
#include "SessionData.h"
#include "jvMainFrame.h"
#include "widgets/BlinkLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QToolBar>
#include <QVBoxLayout>

const QString jvMain::advancedSettingsPasswordKey =
    QLatin1String(JVsettingsKeys::advancedSettingsPassword);

namespace {
// The advanced settings' password until an administrator sets one of their own.
const QString advancedSettingsPasswordDefault = QStringLiteral("jvAdvanced");

QPixmap firstPicture(const QString &directory, const QStringList &names)
{
    for (const QString &name : names) {
        QPixmap picture;
        if (picture.load(directory + QLatin1Char('/') + name))
            return picture;
    }
    return QPixmap();
}

QLabel *fieldLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(150);
    return label;
}

QLineEdit *loginEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(250);
    edit->setFont(JVglobals::getFont(NormalFont));
    edit->setMaxLength(32);
    return edit;
}

QPushButton *loginButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setDefault(false);
    button->setAutoDefault(true);
    button->setFixedWidth(150);
    button->setFont(JVglobals::getFont(NormalFont));
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Qt::gray);
    button->setPalette(palette);
    return button;
}

QMenu *loginMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setFont(JVglobals::getFont(NormalFont));
    menu->setFocusPolicy(Qt::ClickFocus);
    return menu;
}
} // namespace

void jvMain::SecurityAccess()
{
    const QString dataDir = JVglobals::dataDirectory();

    loginFrame = new jvMainFrame(backgroundArea);
    loginFrame->picture = firstPicture(dataDir, {QStringLiteral("custombackground.png")});
    const bool hasBackground = !loginFrame->picture.isNull();
    loginFrame->setObjectName(QStringLiteral("login"));
    if (useStyleSheets) {
        qApp->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
        loginFrame->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("login-screen1")));
    }
    loginFrame->setAutoFillBackground(true);
    QPalette framePalette = loginFrame->palette();
    framePalette.setColor(QPalette::Window, Qt::white);
    loginFrame->setPalette(framePalette);
    loginFrame->setFrameStyle(QFrame::Box | QFrame::Raised);
    const int frameWidth = int(JVglobals::widthScale());
    loginFrame->setMidLineWidth(frameWidth);
    loginFrame->setLineWidth(int(2 * JVglobals::widthScale()));

    auto *frameLayout = new QVBoxLayout(loginFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    auto *middleRow = new QHBoxLayout;
    frameLayout->addLayout(titleRow);
    frameLayout->addStretch(15);
    frameLayout->addSpacing(0);
    frameLayout->addLayout(middleRow);
    auto *formColumn = new QVBoxLayout;
    formColumn->setSpacing(1);
    auto *logoColumn = new QVBoxLayout;
    logoColumn->setSpacing(1);
    middleRow->addStretch(1);
    middleRow->addLayout(formColumn);
    middleRow->addStretch(1);
    middleRow->addLayout(logoColumn);
    middleRow->addStretch(1);

    const QStringList servers = readServerList(serverListPath());

    SessionData *settings = settingsRecord(currentPage);
    JVglobals::setLanguage(settings->language);
    QApplication::setFont(JVglobals::getFont(NormalFont));
    QFont bold = JVglobals::getFont(NormalFont);
    bold.setWeight(75);

    auto *title = new QLabel(loginFrame);
    title->setProperty("TitleBar", QVariant(uint(1)));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    titleRow->addWidget(title);
    title->setFont(bold);
    title->setText(translated(QStringLiteral("Secure Access Control")));
    title->setFixedHeight(QFontMetrics(bold).height() + 8);
    title->setFrameStyle(QFrame::NoFrame);
    title->setAutoFillBackground(true);
    QPalette titlePalette = title->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        titlePalette.setColor(group, QPalette::WindowText, COLOR_CAPTION_TEXT);
        titlePalette.setColor(group, QPalette::Window, COLOR_FORM_CAPTION);
    }
    title->setPalette(titlePalette);

    showStatusBar();
    settings = settingsRecord(this);
    // The lighter read forgets the user name when it is not to be remembered; the full one
    // keeps the name of the last login.
    SessionData loginRead;
    const SessionRecord *shown = loginRead.load(sessionFile);
    defaultDirectory = shown->defaultDirectory();

    auto *userRow = new QHBoxLayout;
    userRow->setContentsMargins(5, 5, 5, 5);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->setContentsMargins(5, 5, 5, 5);
    formColumn->addLayout(userRow);
    formColumn->addLayout(passwordRow);

    QLabel *userLabel = fieldLabel(translated(QStringLiteral("User Name")), bold, loginFrame);
    userNameEdit = loginEdit(loginFrame);
    userNameEdit->setText(shown->userName().trimmed());
    userNameEdit->installEventFilter(this);
    connect(userNameEdit, &QLineEdit::textChanged, this, &jvMain::userNameChanged);

    QLabel *passwordLabel = fieldLabel(translated(QStringLiteral("Password")), bold, loginFrame);
    passwordEdit = loginEdit(loginFrame);
    passwordEdit->setEchoMode(QLineEdit::Password);
    connect(passwordEdit, &QLineEdit::returnPressed, this, &jvMain::startClicked);

    if (!servers.isEmpty() && settings->multiServer) {
        auto *serverRow = new QHBoxLayout;
        serverRow->setContentsMargins(5, 5, 5, 5);
        serverRow->setSpacing(0);
        formColumn->addLayout(serverRow);
        serverRow->addWidget(fieldLabel(translated(QStringLiteral("Server")), bold, loginFrame), 1);
        serverRow->addStretch(1);
        serverPicker = new QComboBox(loginFrame);
        serverPicker->setEditable(true);
        serverPicker->setObjectName(QStringLiteral("serverPicker"));
        serverPicker->setFont(JVglobals::getFont(SmallFont));
        serverPicker->setInsertPolicy(QComboBox::InsertAlphabetically);
        serverPicker->addItem(QString());
        serverPicker->addItems(servers);
        if (settings->addEditServers) {
            addServerButton = new QPushButton(QStringLiteral("+"), loginFrame);
            removeServerButton = new QPushButton(QStringLiteral("-"), loginFrame);
            const int buttonHeight = serverPicker->sizeHint().height() + (useStyleSheets ? 3 : 2);
            int buttonWidth = 0;
            for (QPushButton *button : {addServerButton.data(), removeServerButton.data()}) {
                button->setFont(JVglobals::getFont(NormalFont));
                buttonWidth = QFontMetrics(button->font()).horizontalAdvance(QLatin1Char('M')) + 5;
                button->setFixedSize(buttonWidth, buttonHeight);
            }
            addServerButton->setToolTip(QStringLiteral("Add a server to the list"));
            removeServerButton->setToolTip(QStringLiteral("Remove a server from the list"));
            serverPicker->setFixedWidth(250 - 2 * buttonWidth);
            serverRow->addWidget(serverPicker, 20);
            serverRow->addWidget(addServerButton, 20);
            serverRow->addWidget(removeServerButton, 20);
            connect(addServerButton, &QPushButton::clicked, this, &jvMain::addServerToList);
            connect(removeServerButton, &QPushButton::clicked, this, &jvMain::rmServerFromList);
        } else {
            serverPicker->setMaximumWidth(250);
            serverRow->addWidget(serverPicker, 20);
        }
        connect(serverPicker, &QComboBox::textActivated, this, &jvMain::setJvServer);
        connect(serverPicker, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this](int index) {
                    if (serverPicker)
                        setJvServer(serverPicker->itemText(index));
                });
        connect(serverPicker, &QComboBox::currentTextChanged, this, &jvMain::setJvServer);
    }

    connectButton = loginButton(translated(QStringLiteral("Connect")), loginFrame);
    connect(connectButton, &QPushButton::clicked, this, &jvMain::startClicked);
    passwordButton = loginButton(translated(QStringLiteral("Password")), loginFrame);
    connect(passwordButton, &QPushButton::clicked, this, &jvMain::changePassword);
    settingsButton = loginButton(translated(QStringLiteral("Settings")), loginFrame);
    connect(settingsButton, &QPushButton::clicked, this, &jvMain::settings);
    quitButton = loginButton(translated(QStringLiteral("Quit   ")), loginFrame);
    connect(quitButton, &QPushButton::clicked, this, &jvMain::quit);

    passwordMenu = loginMenu(passwordButton);
    passwordMenu->addAction(translated(QStringLiteral("Reset Password")), this,
                            &jvMain::resetPasswordClicked);
    passwordMenu->addAction(translated(QStringLiteral("Forgot Password")), this,
                            &jvMain::forgotPasswordClicked);
    settingsMenu = loginMenu(settingsButton);
    settingsMenu->addAction(translated(QStringLiteral("Style Settings")), this,
                            &jvMain::StyleSettings);
    settingsMenu->addAction(translated(QStringLiteral("&Advanced Settings")), this,
                            &jvMain::aPassword);
    settingsMenu->addAction(translated(QStringLiteral("&Theme Settings")), this,
                            &jvMain::ThemeSettings);
    settingsMenu->addAction(translated(QStringLiteral("&Cancel")));

    userRow->addWidget(userLabel, 1);
    userRow->addSpacing(5);
    userRow->addStretch(1);
    userRow->addWidget(userNameEdit, 2);
    passwordRow->addWidget(passwordLabel, 1);
    passwordRow->addSpacing(5);
    passwordRow->addStretch(1);
    passwordRow->addWidget(passwordEdit, 2);

    const QPixmap logo =
        firstPicture(dataDir, {QStringLiteral("customlogo.png"), QStringLiteral("customlogo.gif"),
                               QStringLiteral("customlogo.xpm")});
    if (!logo.isNull()) {
        auto *logoLabel = new QLabel(loginFrame);
        logoLabel->setPixmap(logo);
        logoColumn->addWidget(logoLabel);
        logoColumn->addStretch(1);
    }

    auto *buttonRow = new QHBoxLayout;
    auto *errorRow = new QHBoxLayout;
    auto *noticeRow = new QHBoxLayout;
    frameLayout->addStretch(5);
    frameLayout->addSpacing(5);
    frameLayout->addLayout(buttonRow);
    frameLayout->addSpacing(25);
    frameLayout->addLayout(errorRow);
    frameLayout->addSpacing(5);
    frameLayout->addLayout(noticeRow);
    frameLayout->addSpacing(5);
    frameLayout->addStretch(15);
    buttonRow->addStretch(hasBackground ? 6 : 4);
    buttonRow->addWidget(connectButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(passwordButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(settingsButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(quitButton);
    buttonRow->addStretch(4);

    QFont messageFont = loginFrame->font();
    messageFont.setPointSize(16);
    loginErrorLabel = new BlinkLabel(loginFrame);
    loginErrorLabel->setFont(messageFont);
    QPalette errorPalette = loginErrorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    loginErrorLabel->setPalette(errorPalette);
    errorRow->addStretch(1);
    errorRow->addWidget(loginErrorLabel);
    errorRow->addStretch(1);

    noticeLabel = new QLabel(loginFrame);
    // The notice is a file in the data folder, where a download may have put it.
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setFont(messageFont);
    noticeRow->addStretch(1);
    noticeRow->addWidget(noticeLabel);
    noticeRow->addStretch(1);

    auto *outer = new QVBoxLayout;
    outer->setSpacing(20);
    outer->setContentsMargins(10, 10, 10, 10);
    auto *centre = new QHBoxLayout;
    centre->setSpacing(20);
    centre->addStretch(1);
    centre->addWidget(loginFrame, 4);
    centre->addStretch(1);
    outer->addStretch(1);
    outer->addLayout(centre, 3);
    outer->addStretch(1);
    if (auto *grid = qobject_cast<QGridLayout *>(backgroundArea->layout())) {
        grid->addLayout(outer, 1, 1);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        for (int k = 0; k < 3; ++k) {
            grid->setColumnStretch(k, k == 1 ? 100 : 0);
            grid->setRowStretch(k, k == 1 ? 100 : 0);
        }
    }

    focusLoginField();

    if (startedWithArguments())
        startConnection();

    if (sessionToolbar)
        removeToolBar(sessionToolbar);
    if (mainWidget)
        mainWidget->show();
}

void jvMain::userNameChanged(const QString &) {}

bool jvMain::eventFilter(QObject *watched, QEvent *event)
{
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
    deleteLaunchWidgets();
    startServer(QString());
    redirecting = false;
}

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
    QPointer<jvMain> self(this);
    SessionData *settings = settingsRecord(currentPage);
    QString application = settings->record.startApplication();
    if (resetPasswordRequested) {
        application = QStringLiteral("pwreset");
        resetPasswordRequested = false;
    }
    if (forgotPasswordRequested) {
        application = QStringLiteral("pwforgot");
        forgotPasswordRequested = false;
    }
    if (!userNameEdit || !passwordEdit)
        return;

    if (commandLine.size() >= 3) {
        userNameEdit->setText(commandLine.at(1));
        passwordEdit->setText(commandLine.at(2));
    }
    if (commandLine.size() >= 4)
        application = commandLine.at(3);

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

    // A redirect logs in again as the same user: the settings stay as that login left them.
    if (!redirecting) {
        capturedPassword = passwordEdit->text();
        capturedUserName = userNameEdit->text();
    }
    passwordEdit->clear();
    if (!redirecting) {
        settings = settingsRecord(currentPage);
        settings->setUserName(userNameEdit->text());
        if (!settings->userNameSave)
            userNameEdit->clear();
        settings->Save(sessionFile);
        if (!self)
            return;
    }

    connect_server(application, serverAddress, -1);
}

// --------------------------------------------------------------------------- menus, settings

void jvMain::changePassword()
{
    if (passwordMenu && passwordButton) {
        // Its entries act through their own signals; the loop is counted all the same.
        const JVdialogs::LoopScope loop;
        passwordMenu->exec(passwordButton->mapToGlobal(QPoint(0, passwordButton->height())));
    }
}

void jvMain::settings()
{
    if (settingsMenu && settingsButton) {
        const JVdialogs::LoopScope loop;
        settingsMenu->exec(settingsButton->mapToGlobal(QPoint(0, settingsButton->height())));
    }
}

void jvMain::resetPasswordClicked()
{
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
    if (!self || !ok || typed.isEmpty())
        return;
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

QStringList jvMain::readServerList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return QString::fromUtf8(file.readAll()).split(blanks, Qt::SkipEmptyParts);
}

ServerEntry jvMain::parseServerEntry(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    ServerEntry entry;
    entry.host = parts.value(0).trimmed();
    bool ok = false;
    const ushort port = parts.value(1).trimmed().toUShort(&ok, 10);
    entry.port = ok && port != 0 ? port : 443;
    entry.user = parts.value(2).trimmed();
    return entry;
}

QString jvMain::serverEntryFromTyped(const QString &typed)
{
    QString text = typed.simplified();
    static const QRegularExpression blanksAroundComma(QStringLiteral(" ?, ?"));
    text.replace(blanksAroundComma, QStringLiteral(","));
    // "host,port user": the blank after the port stands for the "," before the user name.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank > 0 && text.left(blank).count(QLatin1Char(',')) == 1)
        text[blank] = QLatin1Char(',');
    text.remove(QLatin1Char(' '));
    return text;
}

void jvMain::setJvServer(const QString &serverInfo)
{
    if (serverInfo.trimmed().isEmpty())
        return;
    const ServerEntry entry = parseServerEntry(serverInfo);
    SessionData *settings = settingsRecord(this);
    settings->setServerAddress(entry.host);
    QPointer<jvMain> self(this);
    settings->Save(sessionFile);
    if (!self)
        return;
    currentServer = entry.host;
    serverPortOverride = entry.port;
    if (entry.user.size() > 3) {
        userNameOverride = entry.user;
        if (userNameEdit)
            userNameEdit->setText(entry.user);
    }
}

void jvMain::addServerToList()
{
    QPointer<jvMain> self(this);
    bool ok = false;
    const QString typed =
        JVdialogs::getText(this, QStringLiteral("Add New Server Item"),
                           QStringLiteral("Server Name,Port User [Optional]"), QString(), &ok);
    if (!self || !ok || typed.isEmpty() || !serverPicker)
        return;
    const QString entry = serverEntryFromTyped(typed);
    if (entry.isEmpty())
        return;
    serverPicker->addItem(entry);
    saveServerList();
    if (!self || !serverPicker)
        return;
    setJvServer(entry);
    if (!self || !serverPicker)
        return;
    serverPicker->setCurrentIndex(serverPicker->count() - 1);
}

void jvMain::rmServerFromList()
{
    if (!serverPicker)
        return;
    const QString current = serverPicker->currentText();
    if (current.trimmed().isEmpty())
        return;
    QPointer<jvMain> self(this);
    const QMessageBox::StandardButton answer = JVdialogs::question(
        nullptr, QStringLiteral("Remove Item from Server List"),
        QStringLiteral("Select Item=") + current +
            QStringLiteral("\nDo you want to remove the selected item from the list?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (!self || !serverPicker || answer != QMessageBox::Yes)
        return;
    // The text of an editable picker can differ from its current item: only the entry the user
    // confirmed goes, and a text that is no entry removes nothing.
    int index = serverPicker->currentIndex();
    if (serverPicker->itemText(index) != current)
        index = serverPicker->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    serverPicker->removeItem(index);
    saveServerList();
}

bool jvMain::saveServerList()
{
    if (!serverPicker)
        return false;
    const QString path = serverListPath();
    QString text;
    for (int k = 0; k < serverPicker->count(); ++k)
        text += serverPicker->itemText(k) + QLatin1Char('\n');
    QString reason;
    const bool written = JVglobals::saveFile(path, text.toUtf8(), &reason);
    if (!written) {
        JVdialogs::warning(this, QStringLiteral("Server List"),
                           QStringLiteral("The server list could not be saved to ") + path +
                               QStringLiteral(":\n") + reason);
    }
    return written;
}
