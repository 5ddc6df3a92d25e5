// The "<FORM>" command: the session's start, its status texts, message boxes, the creation,
// focus and removal of forms, their sections and the curtain, and the wait cursor.

#include "pl_AccountControl.h"
#include "pl_Controller.h"
#include "pl_ControllerCount.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"

#include <QApplication>
#include <QCursor>
#include <QRegularExpression>

namespace {
const QString ANSWER_YES = QStringLiteral("MSGBOX|Y");
const QString ANSWER_NO = QStringLiteral("MSGBOX|N");
} // namespace

// windowKindOf gives a negative kind for a number that names no window; that is reported as fatal,
// but the negative kind is still returned, so a caller such as QuitPressed falls to its default
// case.
int pl_Controller::WinType(int number)
{
    const int kind = windowKindOf(number);
    if (kind < 0)
        JVglobals::fatalError(QStringLiteral("pl_Controller::WinType error w=%1").arg(number));
    return kind;
}

QString pl_Controller::startedAnswer() const
{
    // Everything taken from this machine or typed by its user is escaped, so that no "|" in a
    // host or user name adds a field.
    const QString style = useStyleSheets ? QStringLiteral(",CSS") : QStringLiteral(",Classic");
    // The answer always has eleven fields; without a connection the last two, host and port, are
    // empty rather than left out, so their positions never move.
    QStringList fields{QStringLiteral("STARTED"),
                       QStringLiteral("0"),
                       JVglobals::escapeText(clientName) + style,
                       JVglobals::clientVersion(),
                       JVglobals::escapeText(settingsUserName),
                       QStringLiteral("Calderine, LLC"),
                       JVglobals::escapeText(JVglobals::systemInfo()),
                       JVglobals::escapeText(JVglobals::macAddress()),
                       helpOn ? QStringLiteral("HELPON") : QStringLiteral("HELPOFF"),
                       connection ? JVglobals::escapeText(connection->serverHost()) : QString(),
                       connection ? QString::number(connection->serverPort()) : QString()};
    return fields.join(QLatin1Char('|'));
}

// Field 1 picks the handler; any sub-command not named here, including an empty one, goes to
// formAction.
void pl_Controller::doFORM(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("START")) {
        doStart(args);
    } else if (sub == QLatin1String("STATLINE")) {
        statusline(args);
    } else if (sub == QLatin1String("LAYOUT") || sub == QLatin1String("POPUP")) {
        // A hold is taken at most once and stays over any number of layouts until one whose field
        // 13 is below 1 arrives, or FOCUS or START. A command shorter than 14 fields always takes
        // the hold; for example, field 13 "0" releases it and "1" keeps the wait cursor up.
        if (args.size() >= 14 && fieldNumber(args, 13) < 1)
            releaseLayoutHold();
        else
            takeLayoutHold();
        ApplyLayout(args);
    } else if (sub == QLatin1String("MSGBOX")) {
        rusure(args);
    } else if (sub == QLatin1String("FOCUS")) {
        // The page is shown and any layout hold ends before focus moves, so the wait cursor is
        // gone when the user can type.
        if (sessionArea)
            sessionArea->show();
        releaseLayoutHold();
        showFocusAsKeyboard();
        focus(args);
    } else if (sub == QLatin1String("DELETE")) {
        delwin(args);
    } else if (sub == QLatin1String("ADDSECTION")) {
        doSection(args, true);
    } else if (sub == QLatin1String("DELSECTION")) {
        doSection(args, false);
    } else if (sub == QLatin1String("CURTAIN")) {
        doCurtain(args);
    } else {
        formAction(args);
    }
}

// The hold is released first, so a wait cursor left by an earlier layout does not outlive the
// start. The answer goes back under the command's own tag from field 0.
void pl_Controller::doStart(const QStringList &args)
{
    releaseLayoutHold();
    statusline(args);
    respond(field(args, 0), startedAnswer());
    const QString level = field(args, 9);
    if (level.contains(QLatin1String("UAC="))) {
        // Each character from U, A, C or = is removed together with the character after it; for
        // example, "UAC=2" loses "UA" and "C=", leaving "2" for numberFrom.
        static const QRegularExpression marker(QStringLiteral("[UAC=]."));
        pl_AccountControl::setLevel(numberFrom(QString(level).remove(marker)));
    }
}

// ---- wait cursor ----

void pl_Controller::setBusy(bool busyStatus)
{
    // A count, not a flag: each true needs a matching false before the cursor returns, and a false
    // without a true drives the count below zero, which still reads as not busy.
    busyCount += busyStatus ? 1 : -1;
    applyBusyCursor();
}

void pl_Controller::applyBusyCursor()
{
    // At most one override cursor is pushed from here, since it is set only when none is present
    // and restored only while one is.
    if (busyCount > 0 && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else if (busyCount <= 0 && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

void pl_Controller::takeLayoutHold()
{
    // layoutPending makes the hold worth one busy step, however many times it is taken;
    // releaseLayoutHold takes back exactly that one step.
    if (!layoutPending)
        setBusy(true);
    layoutPending = true;
}

void pl_Controller::releaseLayoutHold()
{
    if (layoutPending)
        setBusy(false);
    layoutPending = false;
}

// ---- message boxes ----

void pl_Controller::rusure(const QStringList &args)
{
    // Guarded pointers: processEvents and the modal box below run other handlers, which may delete
    // this session or its connection.
    QPointer<pl_Controller> self(this);
    QPointer<jvNetwork> net = connection;
    if (net)
        net->restartKeepAlive();
    JVdialogs::processEvents();
    if (!self)
        return;

    // Field 4 selects the box. Types 0 and 4 ask yes or no; type 1 informs and always answers Y;
    // type 2 warns and type 3 is critical, where Ok answers Y and Abort answers N. Any other type
    // shows nothing and answers N.
    const int type = fieldNumber(args, 4);
    const QString text = JvTranslate::translateText(JVglobals::unescapeText(field(args, 5)));
    QWidget *parent = mainWindow;
    QString answer = ANSWER_NO;
    switch (type) {
    case 0:
    case 4:
        if (JVdialogs::message(parent, QMessageBox::Information,
                               JvTranslate::translateText(QStringLiteral("Yes or No")), text,
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes)
            answer = ANSWER_YES;
        break;
    case 1:
        JVdialogs::message(parent, QMessageBox::Information,
                           JvTranslate::translateText(QStringLiteral("Information")), text,
                           QMessageBox::Ok, QMessageBox::Ok);
        answer = ANSWER_YES;
        break;
    case 2:
    case 3:
        if (JVdialogs::message(parent, type == 2 ? QMessageBox::Warning : QMessageBox::Critical,
                               JvTranslate::translateText(type == 2 ? QStringLiteral("Warning!")
                                                                    : QStringLiteral("Critical!")),
                               text, QMessageBox::Ok | QMessageBox::Abort,
                               QMessageBox::Ok) == QMessageBox::Ok)
            answer = ANSWER_YES;
        break;
    default:
        break;
    }
    // The box ran its own event loop: the session may have ended meanwhile.
    if (!self)
        return;
    // With the connection gone or the session ended, the answer has nowhere to go and is dropped.
    if (!net || sessionEnded)
        return;
    respond(field(args, 0), answer);
    QApplication::restoreOverrideCursor();
    emit validationMessageArrived();
}

void pl_Controller::QuitPressed(int winid)
{
    // The live count includes this session, so more than one means another session is still open;
    // only the session with index 1 is held back.
    if (sessionIndex == 1 && pl_ControllerCount::live() > 1) {
        // Nothing of this object is used once the box has closed: the session may be gone.
        JVdialogs::message(
            mainWindow, QMessageBox::Warning,
            JvTranslate::translateText(QStringLiteral("Quit Pressed")),
            JvTranslate::translateText(QStringLiteral("You must close the other sessions first!")),
            QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    QString tag;
    // The trigger goes out under the tag of the window's kind; for example, a form numbered 5
    // sends "TRIGGER|5|", then AK_QUIT, then "|EXIT|".
    switch (WinType(winid)) {
    case WINDOW_FORM:
        tag = commandTags[CMD_FORM];
        break;
    case WINDOW_TABFORM:
        tag = QStringLiteral("<TABFORM>");
        break;
    default:
        qCDebug(jvLogDispatcher,
                "pl_Controller::QuitPressed window %d is neither a form nor a tab form", winid);
        return;
    }
    respond(tag, QStringLiteral("TRIGGER|") + QString::number(winid) + QStringLiteral("|") +
                     AK_QUIT + QStringLiteral("|EXIT|"));
}

// The text goes out as given, with no command tag added; it is dropped when the session has no
// connection.
void pl_Controller::sendResponse(const QString &response)
{
    qCDebug(jvLogDispatcher, "pl_Controller::sendResponse = %s", qPrintable(response));
    if (connection)
        connection->ClientResponse(response);
}
