// The status line, the progress dialog, the session's toolbar button and the launch bar or drop
// menu: the small parts of the main window that the server drives.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/LBAR.h"
#include "core/SessionButton.h"
#include "core/dropMenu.h"
#include "core/jvWidgetStack.h"
#include "dispatcher/jvStatusBar.h"

#include <QMainWindow>
#include <QProgressDialog>
#include <QSslCipher>
#include <QSslSocket>
#include <QStatusBar>
#include <QTimer>

namespace {
const QString pbarTag = commandTags[CMD_PBAR];
} // namespace

// ---- status line ----

void pl_Controller::statusline(const QStringList &args)
{
    statusTexts = QStringList{field(args, 4), field(args, 5), field(args, 6), field(args, 7)};
    QString hostPort;
    QString sslText;
    if (connection) {
        hostPort =
            connection->serverHost() + QLatin1Char(':') + QString::number(connection->serverPort());
        const QSslSocket *socket = connection->sslSocket();
        sslText = QStringLiteral("SSL Secure Protocol:") +
                  (socket ? socket->sessionCipher().protocolString() : QString());
    }
    QStringList shown;
    for (const QString &text : qAsConst(statusTexts))
        shown << JVglobals::unescapeText(text);
    // A session in the background keeps its texts for when it is shown.
    const bool onLine = isShownSession();
    if (statusBarTexts) {
        statusBarTexts->setTexts(shown.at(0), shown.at(1), shown.at(2), shown.at(3), sslText,
                                 hostPort);
        // The settings are read again as at every status change; the font follows only when
        // the stored one changed.
        jvStatusBar::rereadSettings();
        if (onLine)
            statusBarTexts->refresh();
        return;
    }
    auto *window = qobject_cast<QMainWindow *>(mainWindow.data());
    statusBarTexts =
        new jvStatusBar(window ? window->statusBar() : nullptr, shown.at(0), shown.at(1),
                        shown.at(2), shown.at(3), sslText, hostPort, onLine);
}

void pl_Controller::showEntryNotice(QWidget *editor, const QString &text)
{
    // Only this session's windows: every session hears every editor.
    bool ours = false;
    for (const QWidget *w = editor; w && !ours; w = w->parentWidget())
        ours = w == sessionArea;
    if (!ours)
        return;
    const bool takenBack = text.isEmpty();
    // A later refusal in another editor holds the line; its own take-back clears it.
    if (takenBack && editor != entryNoticeEditor)
        return;
    auto *window = qobject_cast<QMainWindow *>(mainWindow.data());
    QStatusBar *bar = window ? window->statusBar() : nullptr;
    if (takenBack) {
        // What stood there before comes back, unless something else took the line meanwhile.
        if (bar && bar->currentMessage() == entryNotice) {
            if (messageBeforeNotice.isEmpty())
                bar->clearMessage();
            else
                bar->showMessage(messageBeforeNotice);
        }
        entryNotice.clear();
        entryNoticeEditor = nullptr;
        messageBeforeNotice.clear();
        return;
    }
    // A notice that replaces a notice still standing keeps what stood before the first.
    if (bar && (entryNotice.isEmpty() || bar->currentMessage() != entryNotice))
        messageBeforeNotice = bar->currentMessage();
    entryNotice = text;
    entryNoticeEditor = editor;
    // The message stands over the server's texts until it is taken back.
    if (bar)
        bar->showMessage(text);
}

// ---- progress dialog ----

void pl_Controller::doPBAR(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        // A second dialog replaces the first rather than leave it on screen for good.
        if (progressDialog) {
            progressDialog->hide();
            disconnect(progressDialog, nullptr, this, nullptr);
            JVdialogs::releaseWhenIdle(progressDialog);
        }
        // The server's text as it stands: as rich text it would load the files it names.
        QProgressDialog *dialog = JVdialogs::progressDialog(
            JVglobals::unescapeText(field(args, 5)) + QString(9, QLatin1Char(' ')),
            QStringLiteral("Cancel"), 0, 100, sessionArea);
        progressDialog = dialog;
        // A session in the background shows its dialog when it is shown.
        progressReturns = !isShownSession();
        if (progressReturns)
            JVdialogs::holdHidden(dialog, true);
        connect(dialog, &QProgressDialog::canceled, this, &pl_Controller::pbarCancel);
        dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->setWindowTitle(JVglobals::unescapeText(field(args, 4)));
        dialog->setMinimumWidth(375);
        dialog->setMinimumDuration(0);
        dialog->setValue(0);
        dialog->show();
    } else if (sub == QLatin1String("METER")) {
        if (progressDialog)
            progressDialog->setValue(fieldNumber(args, 2));
    } else if (sub == QLatin1String("CLOSE")) {
        if (!progressDialog)
            return;
        QPointer<QProgressDialog> dialog = progressDialog;
        dialog->setValue(100);
        JVdialogs::releaseWhenIdle(dialog, 1000);
    }
}

void pl_Controller::pbarCancel()
{
    respond(pbarTag, QStringLiteral("CANCELED|"));
}

// ---- session button ----

void pl_Controller::doSBAR(const QStringList &args)
{
    const QString sub = field(args, 1);
    auto *button = qobject_cast<SessionButton *>(sessionButton.data());
    if (sub == QLatin1String("CREATE")) {
        const QString application = JVglobals::unescapeText(field(args, 2)).trimmed();
        if (!application.isEmpty()) {
            // The button keeps its own session: a click on it must switch to this session.
            if (button)
                button->setSessionInfo(button->index(), application,
                                       connection ? connection->serverHost() : QString());
        } else {
            QPointer<pl_Controller> self(this);
            JVdialogs::message(mainWindow, QMessageBox::Critical,
                               QStringLiteral("Critical! SBAR CREATE"),
                               QStringLiteral("Missing application name"),
                               QMessageBox::Ok | QMessageBox::Abort, QMessageBox::Ok);
            if (!self)
                return;
        }
        // The toolbar is the window's: only the shown session shows or hides it.
        if (sessionToolbar && isShownSession())
            sessionToolbar->show();
    } else if (sub == QLatin1String("BUTTON")) {
        if (!button)
            return;
        savedButtonText = button->text();
        button->setText(JVglobals::unescapeText(field(args, 2)));
        button->setToolTip(JVglobals::unescapeText(field(args, 3)).toHtmlEscaped());
    } else if (sub == QLatin1String("CLEAR")) {
        if (button)
            button->setText(savedButtonText);
    } else if (sub == QLatin1String("DELETE")) {
        if (lbarOwner && sessionToolbar && isShownSession())
            sessionToolbar->hide();
    }
}

// ---- launch bar and drop menu ----

namespace {
// The colour of a new launch bar: the default, or field 3's three "."-separated parts when each
// is a colour part.
QColor launchBarColour(const QStringList &args)
{
    QColor colour(250, 250, 220);
    if (args.size() <= 4 || field(args, 3).trimmed().isEmpty())
        return colour;
    const QStringList parts = field(args, 3).split(QLatin1Char('.'));
    if (parts.size() < 3)
        return colour;
    std::array<int, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[size_t(i)] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || rgb[size_t(i)] < 0 || rgb[size_t(i)] > 255)
            return colour;
    }
    return QColor(rgb[0], rgb[1], rgb[2]);
}

bool dropMenuMode()
{
    return useStyleSheets && !JVglobals::loadStyleSheet(QStringLiteral("dropmenu-left1")).isEmpty();
}
} // namespace

// The launch entry follows the session stack: a session's start and end mark it.
template<class Entry>
static void followSessions(Entry *entry, QWidget *stack)
{
    auto *sessions = qobject_cast<jvWidgetStack *>(stack);
    entry->sessionStack = stack;
    if (!sessions)
        return;
    QObject::connect(sessions, &QStackedWidget::currentChanged, entry, &Entry::sessionChange,
                     Qt::UniqueConnection);
    QObject::connect(sessions, &jvWidgetStack::sessionBegin, entry, &Entry::sessionBegin,
                     Qt::UniqueConnection);
    QObject::connect(sessions, &jvWidgetStack::sessionEnded, entry, &Entry::sessionEnded,
                     Qt::UniqueConnection);
}

void pl_Controller::doLBAR(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("DELETE")) {
        if (!lbarOwner)
            return;
        // Out of the main window's hands as well: its Menu button shows nothing until a new
        // CREATE, and a later session does not follow a bar that is gone.
        if (launchBar) {
            if (launchPlaces.unplaceLaunchWidget)
                launchPlaces.unplaceLaunchWidget(launchBar);
            launchBar->release();
        }
        if (dropMenuPtr) {
            if (launchPlaces.unplaceLaunchWidget)
                launchPlaces.unplaceLaunchWidget(dropMenuPtr);
            dropMenuPtr->release();
        }
        launchBar = nullptr;
        dropMenuPtr = nullptr;
        if (field(args, 2) == QLatin1String("TIMEOUT"))
            stopSession(QStringLiteral("LBAR deleted TIMEOUT"));
        return;
    }
    if (dropMenuMode())
        doDropMenu(args);
    else
        doLaunchBar(args);
}

void pl_Controller::doDropMenu(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        if (dropMenuPtr)
            return;
        if (dropMenu *existing = dropMenu::dropMenuInstance()) {
            dropMenuPtr = existing;
            return;
        }
        auto *menu = new dropMenu(nullptr);
        dropMenuPtr = menu;
        menu->activationWidget = sessionArea;
        lbarOwner = true;
        if (launchPlaces.placeDropMenu)
            launchPlaces.placeDropMenu(menu);
    } else if (sub == QLatin1String("BUTTON")) {
        if (!dropMenuPtr)
            return;
        const int n = fieldNumber(args, 2);
        dropMenuPtr->setAction(args);
        QPointer<dropMenuAction> action = dropMenuPtr->actionAt(n);
        if (!action)
            return;
        followSessions(action.data(), sessionStack);
        // The marks of the entry are the shown session's.
        if (n == dropMenuPtr->firstId && isShownSession()) {
            action->sessionBegin(0);
            action->setFocused(true);
            action->setActivated(true);
        }
    } else if (sub == QLatin1String("ITEM")) {
        if (dropMenuPtr)
            dropMenuPtr->addPopupItem(args);
    } else if (sub == QLatin1String("SEPARATOR")) {
        if (dropMenuPtr)
            dropMenuPtr->addLaunchSeparator();
    }
}

void pl_Controller::doLaunchBar(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        // The bar is the sessions' own: one in the background takes it over as it is.
        if (launchBar) {
            if (isShownSession())
                launchBar->show();
            return;
        }
        if (LBAR *existing = LBAR::launchBarInstance()) {
            launchBar = existing;
            if (isShownSession())
                launchBar->show();
            return;
        }
        const QString alignment = field(args, 2);
        const bool left = alignment == QLatin1String("LEFT") && !useStyleSheets;
        const bool top = alignment == QLatin1String("TOP") || useStyleSheets;
        if (!left && !top) {
            JVdialogs::message(nullptr, QMessageBox::Information,
                               QStringLiteral("LBAR Create Error"),
                               QStringLiteral("doLBAR: Alignment parameter does not exist!"),
                               QMessageBox::Abort, QMessageBox::Abort);
            JVlauncher::quitProgram();
            return;
        }
        if (!launchPlaces.placeLaunchBar)
            return;
        const QString orientation =
            left || !useStyleSheets ? QStringLiteral("LEFT") : QStringLiteral("TOP");
        LBAR *bar = launchPlaces.placeLaunchBar(left, orientation, launchBarColour(args));
        if (!bar)
            return;
        if (left && menuBarOff)
            bar->hide();
        launchBar = bar;
        lbarOwner = true;
    } else if (sub == QLatin1String("BUTTON")) {
        if (!launchBar)
            return;
        const int n = fieldNumber(args, 2);
        launchBar->setLBar(args);
        QPointer<LBarButton> button = launchBar->buttonAt(n);
        if (!button)
            return;
        followSessions(button.data(), sessionStack);
        if (n == launchBar->firstId) {
            setCurrentButton(button);
            // The keyboard and the marks are the shown session's; a session in the background
            // keeps its button, marked when it is shown.
            if (!isShownSession())
                return;
            button->setFocus(Qt::OtherFocusReason);
            button->sessionBegin(0);
            button->setFocused(true);
            button->setActivated(true);
        }
    } else if (sub == QLatin1String("ITEM")) {
        if (launchBar)
            launchBar->addPopupItem(args);
    }
}
