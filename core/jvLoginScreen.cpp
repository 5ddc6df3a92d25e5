/*
 * Builds the login panel inside the main window's background area and serves it afterwards. The
 * panel is a frame with a title row, then a middle row that puts the form column (user name,
 * password, server picker) beside an optional logo column, then the button row and the error and
 * notice lines. The build methods depend on each other's order: addFrame creates the layouts that
 * the later methods fill, and addMessageRows places the buttons that addButtons made. Every widget
 * is a child of the frame and is held in a QPointer, so the later accessors and actions check for
 * null instead of assuming the screen still exists. User actions go to the jvMain window's slots,
 * and the add and remove server actions edit the picker and then ask the window to save the list.
 */
#include "jvLoginScreen.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JvTranslate.h"
#include "jvMain.h"
#include "jvMainFrame.h"
#include "jvServerList.h"
#include "widgets/BlinkLabel.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Every caption on the screen passes through the program's translator before it is shown.
QString translated(const QString &text)
{
    return JvTranslate::translateText(text);
}

// Tries the names in order inside the directory and returns the first file that loads as a
// picture. An empty name list, or no file that loads, gives a null pixmap, which callers test with
// isNull.
QPixmap firstPicture(const QString &directory, const QStringList &names)
{
    for (const QString &name : names) {
        QPixmap picture;
        if (picture.load(directory + QLatin1Char('/') + name))
            return picture;
    }
    return QPixmap();
}

// Labels are right-aligned against their fields and at least 150 wide, so the labels of the
// stacked rows line up in one column.
QLabel *fieldLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(150);
    return label;
}

// The user-name and password fields share a fixed width of 250 and accept at most 32 characters
// each.
QLineEdit *loginEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(250);
    edit->setFont(JVglobals::getFont(NormalFont));
    edit->setMaxLength(32);
    return edit;
}

// Turning off default but keeping autoDefault makes a button the Enter target only while it holds
// the keyboard, so no single button takes Enter for the whole frame.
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

// Menus take the keyboard only on a click, and they use the same normal font as the buttons they
// hang from.
QMenu *loginMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setFont(JVglobals::getFont(NormalFont));
    menu->setFocusPolicy(Qt::ClickFocus);
    return menu;
}

QHBoxLayout *fieldRow()
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(5, 5, 5, 5);
    return row;
}

// The label gets stretch 1 and the edit gets stretch 2, with a fixed gap and a free stretch
// between them, so most extra width goes to the field side.
void addField(QHBoxLayout *row, QLabel *label, QLineEdit *edit)
{
    row->addWidget(label, 1);
    row->addSpacing(5);
    row->addStretch(1);
    row->addWidget(edit, 2);
}

// Equal stretches on both sides keep the widget centred, however wide the row grows.
void addCentred(QHBoxLayout *row, QWidget *widget)
{
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
}
// A button's menu, opened below it. Its entries act through their own signals; the loop is
// counted all the same.
void popUpBelow(QMenu *menu, const QPushButton *button)
{
    // Either pointer can come from a QPointer member whose widget has already gone; in that case
    // nothing opens.
    if (!menu || !button)
        return;
    const JVdialogs::LoopScope loop;
    // exec blocks until the menu closes. The point is the button's bottom-left corner mapped to
    // screen coordinates, so the menu hangs directly under the button.
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
}

} // namespace

// The window is the QObject parent, so the screen object goes with it; the pointer is kept as the
// receiver for every slot connection and as the event filter.
jvLoginScreen::jvLoginScreen(jvMain *window)
    : QObject(window)
    , window(window)
{
}

void jvLoginScreen::addFrame(QWidget *backgroundArea)
{
    // The frame's own picture comes from custombackground.png in the data directory, and
    // hasBackground records whether it loaded; addMessageRows reads it later to shift the button
    // row.
    loginFrame = new jvMainFrame(backgroundArea);
    loginFrame->picture =
        firstPicture(JVglobals::dataDirectory(), {QStringLiteral("custombackground.png")});
    hasBackground = !loginFrame->picture.isNull();
    loginFrame->setObjectName(QStringLiteral("login"));
    // In style-sheet mode the application-wide sheet is replaced as well, not only the frame's
    // own.
    if (useStyleSheets) {
        qApp->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
        loginFrame->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("login-screen1")));
    }
    // Without a sheet, the frame paints its background white from its palette.
    loginFrame->setAutoFillBackground(true);
    QPalette framePalette = loginFrame->palette();
    framePalette.setColor(QPalette::Window, Qt::white);
    loginFrame->setPalette(framePalette);
    loginFrame->setFrameStyle(QFrame::Box | QFrame::Raised);
    // Line widths scale with widthScale and are truncated by int(): a scale of 1.5 gives a mid
    // line of 1 and an outer line of 3.
    loginFrame->setMidLineWidth(int(JVglobals::widthScale()));
    loginFrame->setLineWidth(int(2 * JVglobals::widthScale()));

    // The vertical order is fixed here as title row, stretch, middle row; addMessageRows later
    // appends the rest underneath, so it must run after this method.
    frameLayout = new QVBoxLayout(loginFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    titleRow = new QHBoxLayout;
    auto *middleRow = new QHBoxLayout;
    frameLayout->addLayout(titleRow);
    // A stretch of 15 above the middle row pairs with the stretch of 15 that closes the layout in
    // addMessageRows, which keeps the form block near the vertical middle.
    frameLayout->addStretch(15);
    frameLayout->addSpacing(0);
    frameLayout->addLayout(middleRow);
    formColumn = new QVBoxLayout;
    formColumn->setSpacing(1);
    logoColumn = new QVBoxLayout;
    logoColumn->setSpacing(1);
    // Three equal stretches split the spare width around the form and logo columns.
    middleRow->addStretch(1);
    middleRow->addLayout(formColumn);
    middleRow->addStretch(1);
    middleRow->addLayout(logoColumn);
    middleRow->addStretch(1);
}

// Weight 75 is the bold step on the 0–99 weight scale that this call takes.
QFont jvLoginScreen::labelFont()
{
    QFont bold = JVglobals::getFont(NormalFont);
    bold.setWeight(75);
    return bold;
}

void jvLoginScreen::addTitle(const QFont &bold)
{
    titleLabel = new QLabel(loginFrame);
    titleLabel->setProperty("TitleBar", QVariant(uint(1)));
    titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    titleRow->addWidget(titleLabel);
    titleLabel->setFont(bold);
    titleLabel->setText(translated(QStringLiteral("Secure Access Control")));
    // The title bar is the bold font's line height plus 8 pixels: a 16-pixel line height gives a
    // 24-pixel bar.
    titleLabel->setFixedHeight(QFontMetrics(bold).height() + 8);
    titleLabel->setFrameStyle(QFrame::NoFrame);
    titleLabel->setAutoFillBackground(true);
    QPalette titlePalette = titleLabel->palette();
    // The Active and Inactive groups both get the caption colours, so the title keeps its look
    // when the window loses focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        titlePalette.setColor(group, QPalette::WindowText, COLOR_CAPTION_TEXT);
        titlePalette.setColor(group, QPalette::Window, COLOR_FORM_CAPTION);
    }
    titleLabel->setPalette(titlePalette);
}

void jvLoginScreen::addLoginFields(const QFont &bold, const QString &userName)
{
    QHBoxLayout *userRow = fieldRow();
    QHBoxLayout *passwordRow = fieldRow();
    formColumn->addLayout(userRow);
    formColumn->addLayout(passwordRow);

    userLabel = fieldLabel(translated(QStringLiteral("User Name")), bold, loginFrame);
    userNameEdit = loginEdit(loginFrame);
    userNameEdit->setText(userName);
    // The window filters the user-name field's events before the field sees them, and every edit
    // of the name is reported to the window.
    userNameEdit->installEventFilter(window);
    connect(userNameEdit, &QLineEdit::textChanged, window, &jvMain::userNameChanged);

    passwordLabel = fieldLabel(translated(QStringLiteral("Password")), bold, loginFrame);
    passwordEdit = loginEdit(loginFrame);
    passwordEdit->setEchoMode(QLineEdit::Password);
    // Enter in the password field starts a login, just as the Connect button does.
    connect(passwordEdit, &QLineEdit::returnPressed, window, &jvMain::startClicked);

    addField(userRow, userLabel, userNameEdit);
    addField(passwordRow, passwordLabel, passwordEdit);
}

// The picker starts with one blank item followed by the saved servers. It is editable, so the user
// can also type a server that is not in the list. The addItem calls here and in addServerToList
// append at the end; the alphabetical insert policy applies only to entries that the picker
// inserts by itself.
void jvLoginScreen::addServerRow(const QFont &bold, const QStringList &servers, bool addEditServers)
{
    auto *serverRow = fieldRow();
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
    if (addEditServers) {
        addServerButton = new QPushButton(QStringLiteral("+"), loginFrame);
        removeServerButton = new QPushButton(QStringLiteral("-"), loginFrame);
        // The + and − buttons are 2 pixels taller than the picker's size hint, or 3 pixels in
        // style-sheet mode. Each is as wide as an 'M' in its font plus 5.
        const int buttonHeight = serverPicker->sizeHint().height() + (useStyleSheets ? 3 : 2);
        int buttonWidth = 0;
        for (QPushButton *button : {addServerButton.data(), removeServerButton.data()}) {
            button->setFont(JVglobals::getFont(NormalFont));
            buttonWidth = QFontMetrics(button->font()).horizontalAdvance(QLatin1Char('M')) + 5;
            button->setFixedSize(buttonWidth, buttonHeight);
        }
        addServerButton->setToolTip(QStringLiteral("Add a server to the list"));
        removeServerButton->setToolTip(QStringLiteral("Remove a server from the list"));
        // The picker gives up two button widths, so the picker and both buttons match the 250 of
        // the fields above: an 'M' of 12 makes the buttons 17 wide and the picker 216.
        serverPicker->setFixedWidth(250 - 2 * buttonWidth);
        serverRow->addWidget(serverPicker, 20);
        serverRow->addWidget(addServerButton, 20);
        serverRow->addWidget(removeServerButton, 20);
        connect(addServerButton, &QPushButton::clicked, window, &jvMain::addServerToList);
        connect(removeServerButton, &QPushButton::clicked, window, &jvMain::rmServerFromList);
    } else {
        serverPicker->setMaximumWidth(250);
        serverRow->addWidget(serverPicker, 20);
    }
    // Choosing an entry, changing the index and editing the text all pass the picker's text to the
    // window as its server.
    connect(serverPicker, &QComboBox::textActivated, window, &jvMain::setJvServer);
    // The lambda reads the item through the member pointer and does nothing once the picker is
    // gone.
    connect(serverPicker, qOverload<int>(&QComboBox::currentIndexChanged), window,
            [this](int index) {
                if (serverPicker)
                    window->setJvServer(serverPicker->itemText(index));
            });
    connect(serverPicker, &QComboBox::currentTextChanged, window, &jvMain::setJvServer);
}

// Each of the four buttons reaches one window slot.
void jvLoginScreen::addButtons()
{
    connectButton = loginButton(translated(QStringLiteral("Connect")), loginFrame);
    connect(connectButton, &QPushButton::clicked, window, &jvMain::startClicked);
    passwordButton = loginButton(translated(QStringLiteral("Password")), loginFrame);
    connect(passwordButton, &QPushButton::clicked, window, &jvMain::changePassword);
    settingsButton = loginButton(translated(QStringLiteral("Settings")), loginFrame);
    connect(settingsButton, &QPushButton::clicked, window, &jvMain::settings);
    // The trailing blanks are part of the caption as this client has always shown it: the
    // translator looks up "Quit" alone and puts the blanks back, so every language keeps them.
    quitButton = loginButton(translated(QStringLiteral("Quit   ")), loginFrame);
    connect(quitButton, &QPushButton::clicked, window, &jvMain::quit);

    // The password and settings menus are children of their buttons but are not set as the
    // buttons' menus, so a click only emits clicked; the menus open through popUpPasswordMenu and
    // popUpSettingsMenu.
    passwordMenu = loginMenu(passwordButton);
    passwordMenu->addAction(translated(QStringLiteral("Reset Password")), window,
                            &jvMain::resetPasswordClicked);
    passwordMenu->addAction(translated(QStringLiteral("Forgot Password")), window,
                            &jvMain::forgotPasswordClicked);
    settingsMenu = loginMenu(settingsButton);
    settingsMenu->addAction(translated(QStringLiteral("Style Settings")), window,
                            &jvMain::StyleSettings);
    settingsMenu->addAction(translated(QStringLiteral("&Advanced Settings")), window,
                            &jvMain::aPassword);
    settingsMenu->addAction(translated(QStringLiteral("&Theme Settings")), window,
                            &jvMain::ThemeSettings);
    // Cancel has no receiver: choosing it only closes the menu.
    settingsMenu->addAction(translated(QStringLiteral("&Cancel")));
}

// Only the first of the three logo files that loads is shown. When none loads, no label is made,
// logoLabel stays null and the logo column stays empty.
void jvLoginScreen::addLogo()
{
    const QPixmap logo =
        firstPicture(JVglobals::dataDirectory(),
                     {QStringLiteral("customlogo.png"), QStringLiteral("customlogo.gif"),
                      QStringLiteral("customlogo.xpm")});
    if (logo.isNull())
        return;
    logoLabel = new QLabel(loginFrame);
    logoLabel->setPixmap(logo);
    logoColumn->addWidget(logoLabel);
    logoColumn->addStretch(1);
}

void jvLoginScreen::addMessageRows()
{
    auto *buttonRow = new QHBoxLayout;
    auto *errorRow = new QHBoxLayout;
    auto *noticeRow = new QHBoxLayout;
    // Below the middle row this appends a stretch of 5, the buttons, a gap of 25, the error line,
    // the notice line, and a closing stretch of 15.
    frameLayout->addStretch(5);
    frameLayout->addSpacing(5);
    frameLayout->addLayout(buttonRow);
    frameLayout->addSpacing(25);
    frameLayout->addLayout(errorRow);
    frameLayout->addSpacing(5);
    frameLayout->addLayout(noticeRow);
    frameLayout->addSpacing(5);
    frameLayout->addStretch(15);
    // With a background picture the leading stretch is 6 against the trailing 4, which pushes the
    // buttons right. Without one, both ends are 4 and the row is centred.
    buttonRow->addStretch(hasBackground ? 6 : 4);
    buttonRow->addWidget(connectButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(passwordButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(settingsButton);
    buttonRow->addStretch(1);
    buttonRow->addWidget(quitButton);
    buttonRow->addStretch(4);

    // The error and notice lines share the frame's font at 16 points; only the error line is red.
    QFont messageFont = loginFrame->font();
    messageFont.setPointSize(16);
    loginErrorLabel = new BlinkLabel(loginFrame);
    loginErrorLabel->setFont(messageFont);
    QPalette errorPalette = loginErrorLabel->palette();
    errorPalette.setColor(QPalette::WindowText, Qt::red);
    loginErrorLabel->setPalette(errorPalette);
    addCentred(errorRow, loginErrorLabel);

    noticeLabel = new QLabel(loginFrame);
    // The notice is a file in the data folder, where a download may have put it.
    noticeLabel->setTextFormat(Qt::PlainText);
    noticeLabel->setFont(messageFont);
    addCentred(noticeRow, noticeLabel);
}

// The frame gets stretch 4 between two stretches of 1 across the width, about two thirds of it,
// and stretch 3 between two of 1 down the height, about three fifths of it.
void jvLoginScreen::place(QWidget *backgroundArea)
{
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
    // The frame is placed only when the background's layout is a QGridLayout; otherwise
    // qobject_cast gives null and nothing is added.
    if (auto *grid = qobject_cast<QGridLayout *>(backgroundArea->layout())) {
        grid->addLayout(outer, 1, 1);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        // Only the centre row and centre column stretch (100 against 0), so the frame's block
        // fills the middle cell.
        for (int k = 0; k < 3; ++k) {
            grid->setColumnStretch(k, k == 1 ? 100 : 0);
            grid->setRowStretch(k, k == 1 ? 100 : 0);
        }
    }
}

// ------------------------------------------------------------------------ what the window asks

void jvLoginScreen::showScreen()
{
    // Both show and hide do nothing once the frame has been deleted.
    if (loginFrame)
        loginFrame->show();
}

void jvLoginScreen::hideScreen()
{
    if (loginFrame)
        loginFrame->hide();
}

// When the user-name field is gone, the password field gets the keyboard. When neither field
// exists, nothing happens.
void jvLoginScreen::focusField()
{
    if (userNameEdit && userNameEdit->text().isEmpty())
        userNameEdit->setFocus(Qt::OtherFocusReason);
    else if (passwordEdit)
        passwordEdit->setFocus(Qt::OtherFocusReason);
}

void jvLoginScreen::showNotice(const QString &text)
{
    if (noticeLabel)
        noticeLabel->setText(text);
}

void jvLoginScreen::clearNotice()
{
    if (noticeLabel)
        noticeLabel->clear();
}

// Each call sets the text, an interval of 500 and a limit of 6 blinks afresh before it starts the
// blink.
void jvLoginScreen::blinkError(const QString &text)
{
    if (!loginErrorLabel)
        return;
    loginErrorLabel->setBlinkText(text);
    loginErrorLabel->setInterval(500);
    loginErrorLabel->setMaxBlinks(6);
    loginErrorLabel->startBlink();
}

QLineEdit *jvLoginScreen::userNameField() const
{
    return userNameEdit;
}

QLineEdit *jvLoginScreen::passwordField() const
{
    return passwordEdit;
}

QComboBox *jvLoginScreen::picker() const
{
    return serverPicker;
}

// Returns every item in picker order, including the blank entry that addServerRow puts first. An
// empty list means the picker is gone.
QStringList jvLoginScreen::serverEntries() const
{
    QStringList entries;
    for (int k = 0; serverPicker && k < serverPicker->count(); ++k)
        entries << serverPicker->itemText(k);
    return entries;
}

void jvLoginScreen::popUpPasswordMenu()
{
    popUpBelow(passwordMenu, passwordButton);
}

void jvLoginScreen::popUpSettingsMenu()
{
    popUpBelow(settingsMenu, settingsButton);
}

// The text dialog runs its own event loop, so the screen may be deleted while it is open; self
// detects that.
void jvLoginScreen::addServerToList()
{
    QPointer<jvLoginScreen> self(this);
    bool ok = false;
    const QString typed =
        JVdialogs::getText(window, QStringLiteral("Add New Server Item"),
                           QStringLiteral("Server Name,Port User [Optional]"), QString(), &ok);
    if (!self || !ok || typed.isEmpty() || !serverPicker)
        return;
    // serverEntryFromTyped turns the typed text into a list entry; an empty result rejects it and
    // nothing is added.
    const QString entry = jvServerList::serverEntryFromTyped(typed);
    if (entry.isEmpty())
        return;
    serverPicker->addItem(entry);
    window->saveServerList();
    // Saving and setting the server reach window code that may remove the screen or the picker, so
    // each step is checked again.
    if (!self || !serverPicker)
        return;
    window->setJvServer(entry);
    if (!self || !serverPicker)
        return;
    // addItem appended the entry, so the last index selects it. That also emits
    // currentIndexChanged, which passes the entry to the window once more.
    serverPicker->setCurrentIndex(serverPicker->count() - 1);
}

void jvLoginScreen::rmServerFromList()
{
    if (!serverPicker)
        return;
    const QString current = serverPicker->currentText();
    // A blank or whitespace-only text removes nothing, which also keeps the blank first entry from
    // being removed through this path.
    if (current.trimmed().isEmpty())
        return;
    QPointer<jvLoginScreen> self(this);
    // The question box has no parent and runs its own loop; No is the default answer.
    const QMessageBox::StandardButton answer = JVdialogs::question(
        nullptr, QStringLiteral("Remove Item from Server List"),
        QStringLiteral("Select Item=") + current +
            QStringLiteral("\nDo you want to remove the selected item from the list?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Removal goes ahead only on an explicit Yes, and only while the screen and the picker still
    // exist.
    if (!self || !serverPicker || answer != QMessageBox::Yes)
        return;
    // The text of an editable picker can differ from its current item: only the entry the user
    // confirmed goes, and a text that is no entry removes nothing.
    int index = serverPicker->currentIndex();
    if (serverPicker->itemText(index) != current)
        index = serverPicker->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return;
    // The list is saved only after an entry has really been removed.
    serverPicker->removeItem(index);
    window->saveServerList();
}
