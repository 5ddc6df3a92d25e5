#include "pl_Controller.h"
#include "pl_ControllerCount.h"
#include "pl_Inactivity.h"
#include "pl_LookupStore.h"

#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVqtLoops.h"
#include "core/JvTranslate.h"
#include "core/LBAR.h"
#include "dispatcher/jvStatusBar.h"
#include "files/FileMove.h"
#include "forms/fields/EntryMark.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStackedWidget>

namespace {

const QString SESSION_NOT_ACTIVE = QStringLiteral("Session not Active");
const QString CRASH_MESSAGE = QStringLiteral(
    "The Server Application Crashed - Report this to your support representative!\n");
const QString INPUT_TOO_LARGE = QStringLiteral("Command too large");
} // namespace

pl_Controller::pl_Controller(QObject *parent, jvNetwork *net, const QString &userName,
                             const QString &startApplication)
    : QObject(parent)
    , settingsUserName(userName)
    , connection(net)
{
    controllerNumber = pl_ControllerCount::add();
    // One inactivity question for the program: a new session keeps the one that is open.
    pl_Inactivity::setWarningShown(pl_Inactivity::question() != nullptr);
    pl_Inactivity::setLastConfirmedMinute(0);
    pl_LookupStore::forgetRequests();
    // The session's windows may be removed inside Qt's own loops as well.
    JVqtLoops::install();

    using Member = void (pl_Controller::*)(const QStringList &);
    std::array<Member, CMD_COUNT> members{};
    members[CMD_OPERATE] = &pl_Controller::doOPERATE;
    members[CMD_FORM] = &pl_Controller::doFORM;
    members[CMD_LV] = &pl_Controller::doLView;
    members[CMD_TF] = &pl_Controller::doTABFORM;
    members[CMD_LOOKUP] = &pl_Controller::doLOOKUP;
    members[CMD_DBFIND] = &pl_Controller::doDBFIND;
    members[CMD_MENU] = &pl_Controller::doMENU;
    members[CMD_MEMO] = &pl_Controller::doMEMO;
    members[CMD_LBAR] = &pl_Controller::doLBAR;
    members[CMD_SBAR] = &pl_Controller::doSBAR;
    members[CMD_GEDIT] = &pl_Controller::doGEDIT;
    members[CMD_FILEPIK] = &pl_Controller::doFILEPIK;
    members[CMD_FILEMOVE] = &pl_Controller::doFileMove;
    members[CMD_FILEVIEW] = &pl_Controller::doFILEVIEW;
    members[CMD_PBAR] = &pl_Controller::doPBAR;
    members[CMD_SQUERY] = &pl_Controller::doSQUERY;
    members[CMD_BROWSE] = &pl_Controller::doBROWSE;
    members[CMD_FILEDIR] = &pl_Controller::doFILEDIR;
    members[CMD_SYS] = &pl_Controller::doSYS;
    members[CMD_JVSERVER] = &pl_Controller::doJVSERVER;
    members[CMD_UPGRADE] = &pl_Controller::doUPGRADE;
    members[CMD_REDIRECT] = &pl_Controller::doREDIRECT;
    for (int i = 0; i < CMD_COUNT; ++i) {
        const Member member = members[i];
        handlers[i] = [this, member](const QStringList &args) { (this->*member)(args); };
    }

    connect(EntryNotices::instance(), &EntryNotices::notice, this, &pl_Controller::showEntryNotice);

    if (connection) {
        connection->setStartApp(startApplication);
        connect(connection, &jvNetwork::connected, this, &pl_Controller::startServerApplication);
        connect(connection, &jvNetwork::disconnected, this, &pl_Controller::stopSession);
        connect(this, &pl_Controller::answerReady, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    }
}

pl_Controller::~pl_Controller()
{
    disconnect();
    pl_ControllerCount::remove();
    // The wait cursor is the program's: a session that ends while it holds it gives it back.
    if (busyCount > 0) {
        busyCount = 0;
        applyBusyCursor();
    }
    QWidget *placedBar = launchPlaces.placedLaunchBar ? launchPlaces.placedLaunchBar() : nullptr;
    if ((lbarOwner || pl_ControllerCount::live() == 0) && placedBar) {
        if (auto *bar = qobject_cast<LBAR *>(placedBar)) {
            bar->release();
        } else {
            placedBar->hide();
            JVdialogs::releaseWhenIdle(placedBar);
        }
        // The main window has shown the next session and its toolbar by now: the toolbar goes
        // only with the last session.
        if (sessionToolbar && pl_ControllerCount::live() == 0)
            sessionToolbar->hide();
    }
    if (statusBarTexts)
        JVdialogs::releaseWhenIdle(statusBarTexts);
    for (const QPointer<QWidget> &browser : browsers) {
        if (browser)
            JVdialogs::releaseWhenIdle(browser);
    }
}

void pl_Controller::attachSession(const pl_SessionSetup &setup)
{
    mainWindow = setup.mainWindow;
    sessionArea = setup.sessionArea;
    sessionStack = setup.sessionStack;
    sessionToolbar = setup.sessionToolbar;
    sessionButton = setup.sessionButton;
    sessionIndex = setup.sessionIndex;
    lbarIndex = setup.lbarIndex;
    menuBarOff = setup.menuBarOff;
    helpOn = setup.helpOn;
    launchPlaces = setup.launchPlaces;
    sessionRuns = setup.sessionRuns;
    disconnect(stackWatch);
    if (auto *stack = qobject_cast<QStackedWidget *>(sessionStack.data()))
        stackWatch = connect(stack, &QStackedWidget::currentChanged, this,
                             &pl_Controller::followShownSession);
    onScreen = isShownSession();
    // A session started from the launch bar follows that bar's button.
    if (lbarIndex >= 0 && mainWindow && launchPlaces.placedLaunchBar) {
        if (auto *bar = qobject_cast<LBAR *>(launchPlaces.placedLaunchBar())) {
            if (QPointer<LBarButton> button = bar->buttonAt(lbarIndex))
                setCurrentButton(button);
        }
    }
}

pl_SessionSetup pl_Controller::sessionSetup() const
{
    pl_SessionSetup setup;
    setup.mainWindow = mainWindow;
    setup.sessionArea = sessionArea;
    setup.sessionStack = sessionStack;
    setup.sessionToolbar = sessionToolbar;
    setup.sessionButton = sessionButton;
    setup.sessionIndex = sessionIndex;
    setup.lbarIndex = lbarIndex;
    setup.menuBarOff = menuBarOff;
    setup.helpOn = helpOn;
    setup.launchPlaces = launchPlaces;
    setup.sessionRuns = sessionRuns;
    return setup;
}

void pl_Controller::setCurrentButton(QObject *button)
{
    currentButton = button;
}

void pl_Controller::activateSession()
{
    showOwnParts();
}

bool pl_Controller::isShownSession() const
{
    const auto *stack = qobject_cast<const QStackedWidget *>(sessionStack.data());
    return !stack || stack->currentWidget() == sessionArea;
}

void pl_Controller::followShownSession()
{
    const bool shown = isShownSession();
    if (shown == onScreen)
        return;
    onScreen = shown;
    for (const QPointer<FileMove> &move : qAsConst(transfers)) {
        if (move)
            move->followSession(shown);
    }
    if (shown) {
        showOwnParts();
        return;
    }
    // The dialog waits, hidden, for its session; its commands still reach it.
    if (progressDialog && !JVdialogs::isReleased(progressDialog)) {
        progressReturns = progressDialog->isVisible();
        JVdialogs::holdHidden(progressDialog, true);
    }
}

void pl_Controller::showOwnParts()
{
    if (statusBarTexts)
        statusBarTexts->refresh();
    else if (jvStatusBar::showsTexts())
        // Another session's texts are not this one's.
        jvStatusBar::clearLabels();
    if (progressDialog && !JVdialogs::isReleased(progressDialog)) {
        JVdialogs::holdHidden(progressDialog, false);
        if (progressReturns)
            progressDialog->show();
    }
    progressReturns = false;
    if (currentButton)
        currentButton->setProperty("focused", true);
}

bool pl_Controller::isCommand(const QString &line, bool requireEnd)
{
    static const pl_Framer protocol(commandTags);
    return protocol.isCommand(line, requireEnd);
}

qint64 pl_Controller::currentMinute()
{
    return JVclock::secsSinceEpoch() / 60;
}

QString pl_Controller::pendingText() const
{
    return framer.pendingText();
}

void pl_Controller::setCommandHandler(int index, CommandHandler handler)
{
    if (index >= 0 && index < CMD_COUNT)
        handlers[index] = std::move(handler);
}

pl_Controller::CommandHandler pl_Controller::commandHandler(int index) const
{
    return index >= 0 && index < CMD_COUNT ? handlers[index] : CommandHandler();
}

void pl_Controller::setInputLimits(int heldChars, int fields)
{
    framer.setLimits(heldChars, fields);
}

void pl_Controller::respond(const QString &tag, const QString &text)
{
    if (answersCut) {
        qCDebug(jvLogDispatcher, "pl_Controller::respond %s|%s dropped: the session is cut off",
                qPrintable(tag), qPrintable(text.section(QLatin1Char('|'), 0, 0)));
        return;
    }
    emit answerReady(tag, text);
}

void pl_Controller::cutAnswers()
{
    answersCut = true;
}

void pl_Controller::windowAnswer(const QString &tag, const QString &text)
{
    // The answer's word and window number say what was dropped; the rest may be what the user
    // typed.
    if (JVdialogs::isReleased(sender())) {
        qCWarning(jvLogDispatcher,
                  "pl_Controller::windowAnswer %s|%s dropped: its window was removed",
                  qPrintable(tag), qPrintable(text.section(QLatin1Char('|'), 0, 1)));
        return;
    }
    respond(tag, text);
}

void pl_Controller::startServerApplication()
{
    // The login is the user's first activity: idle minutes count from it, not from 1970.
    pl_Inactivity::setLastActivityMinute(currentMinute());
    if (connection)
        connect(connection, &jvNetwork::NewText, this, &pl_Controller::processText,
                Qt::UniqueConnection);
    emit sessionStarted(sessionIndex);
}

void pl_Controller::stopSession(const QString &message)
{
    // Marked first: text delivered during the event processing below is no longer dispatched.
    sessionEnded = true;
    QPointer<pl_Controller> self(this);
    JVdialogs::processEvents();
    if (!self)
        return;
    emit sessionStopped(sessionIndex, message);
}

// ---- framing ----

void pl_Controller::processText(const QString &text)
{
    if (!sessionActive) {
        emit sessionStopped(sessionIndex, SESSION_NOT_ACTIVE);
        return;
    }
    if (passMustStop())
        return;
    if (!framer.append(text)) {
        qCWarning(jvLogDispatcher, "pl_Controller: more than %d characters of unfinished text",
                  framer.heldLimit());
        refuseOversizedInput(
            QStringLiteral("The server sent a command too long for this program.\nThe session has "
                           "been ended."));
        return;
    }
    frameHeldText();
}

void pl_Controller::frameHeldText()
{
    if (!runPass())
        return;
    if (!sessionActive && !inactiveReported) {
        inactiveReported = true;
        emit sessionStopped(sessionIndex, SESSION_NOT_ACTIVE);
    }
}

bool pl_Controller::passMustStop() const
{
    return sessionEnded || !sessionActive || JVdialogs::fatalRaised();
}

// Runs the complete lines the framer cuts, each after it left the stream, until the stream has
// none or the session ends. Returns false when this object was deleted.
bool pl_Controller::runPass()
{
    QPointer<pl_Controller> self(this);
    if (passFields.size() <= size_t(passDepth))
        passFields.emplace_back();
    ++passDepth;
    minuteRead = false;
    pl_Framer::Line line;
    while (!passMustStop() && !waitForBoxes() && framer.next(&line)) {
        if (line.kind == pl_Framer::CrashLine) {
            if (!reportCrash(line.text))
                return false;
            continue;
        }
        dispatch(line.tag, line.text);
        if (!self)
            return false;
    }
    --passDepth;
    return true;
}

// Each box, dialog or menu runs its own event loop, in which the next one may open, whoever
// opened it: past the cap the text stays in the framer, in order, until one of them closes.
bool pl_Controller::waitForBoxes()
{
    if (JVdialogs::loopDepth() < MAX_BOX_DEPTH)
        return false;
    if (!framingWaits) {
        framingWaits = true;
        // Queued: the closing box's own handler finishes first, and nothing stays held in the
        // buffer should no pass be left to go on with it.
        JVdialogs::whenLoopEnds(this, [this] { resumeFraming(); });
    }
    return true;
}

void pl_Controller::resumeFraming()
{
    framingWaits = false;
    if (!passMustStop())
        frameHeldText();
}

// Shows the crash box for one line; false when this object was deleted meanwhile.
bool pl_Controller::reportCrash(const QString &line)
{
    QPointer<pl_Controller> self(this);
    JVglobals::fatalError(CRASH_MESSAGE + line + QLatin1Char('\n'));
    return self;
}

// Text over a cap ends the session: it is dropped, the user is told, and the main window takes
// the session down as for any other end.
void pl_Controller::refuseOversizedInput(const QString &text)
{
    framer.clear();
    // Marked first: text that arrives while the box is open is no longer framed.
    sessionEnded = true;
    QPointer<pl_Controller> self(this);
    JVdialogs::message(mainWindow, QMessageBox::Critical,
                       JvTranslate::translateText(QStringLiteral("Session Ended")),
                       JvTranslate::translateText(text), QMessageBox::Ok, QMessageBox::Ok);
    if (self)
        stopSession(INPUT_TOO_LARGE);
}

void pl_Controller::dispatch(int index, const QString &line)
{
    // The list of the line before in this pass: what alike lines repeat is not made again. A
    // pass nested in the handler splits into a list of its own.
    QStringList &args = passFields[size_t(passDepth - 1)];
    if (!framer.splitFields(line, &args, index)) {
        qCWarning(jvLogDispatcher, "pl_Controller: a command with more than %d fields",
                  framer.fieldLimit());
        refuseOversizedInput(
            QStringLiteral("The server sent a command with too many fields for this program.\nThe "
                           "session has been ended."));
        return;
    }
    if (index != CMD_OPERATE)
        pl_Inactivity::setLastActivityMinute(passMinute());
    if (handlers[index])
        handlers[index](args);
}

// Lines follow one another within microseconds unless a nested loop (a box, a menu, an event
// pass) let time go by; a line after one began or ended reads the clock again.
qint64 pl_Controller::passMinute()
{
    const quint64 loops = JVdialogs::loopChanges();
    if (!minuteRead || loops != minuteLoops) {
        minuteOfPass = currentMinute();
        minuteLoops = loops;
        minuteRead = true;
    }
    return minuteOfPass;
}

// ---- handlers ----

void pl_Controller::doDBFIND(const QStringList &args)
{
    JVglobals::fatalError(QStringLiteral("Jolvane unknown command:") + field(args, 0) +
                          QStringLiteral(" - Report this to your support representative!"));
}

void pl_Controller::doSQUERY(const QStringList &)
{
    // Accepted; the client has nothing to do for it.
}

void pl_Controller::doREDIRECT(const QStringList &args)
{
    const QString address = field(args, 1).trimmed();
    if (address.isEmpty())
        return;
    QPointer<pl_Controller> self(this);
    emit serverREDIRECT(address, sessionIndex);
    // The main window ends this session and opens one on the new server.
    if (self)
        sessionEnded = true;
}
