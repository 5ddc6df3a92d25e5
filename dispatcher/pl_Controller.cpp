#include "pl_Controller.h"

#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"

#include <QCoreApplication>
#include <QVector>
#include <algorithm>

int pl_Controller::liveControllers = 0;
int pl_Controller::controllerSequence = 0;
qint64 pl_Controller::lastActivityMinute = 0;
qint64 pl_Controller::lastConfirmedMinute = 0;
bool pl_Controller::inactivityWarningShown = false;
std::array<bool, pl_Controller::LOOKUP_LIST_COUNT> pl_Controller::lookupRequested = {};
int pl_Controller::uacLevel = 0;

namespace {

const QString SESSION_NOT_ACTIVE = QStringLiteral("Session not Active");
const QLatin1String CRASH_MARK("Segmentation fault");
const QString CRASH_MESSAGE = QStringLiteral(
    "The Server Application Crashed - Report this to your support representative!\n");
// A line that begins with "<" and is shorter than this may still grow into a tag.
constexpr int FRAGMENT_LIMIT = 12;

// "|" + closing tag, the ending of every complete command line, by command number.
const std::array<QString, CMD_COUNT> &closingSuffixes()
{
    static const std::array<QString, CMD_COUNT> suffixes = [] {
        std::array<QString, CMD_COUNT> s;
        for (int i = 0; i < CMD_COUNT; ++i)
            s[i] = QLatin1Char('|') + closingTag(commandTags.at(i));
        return s;
    }();
    return suffixes;
}

} // namespace

pl_Controller::pl_Controller(QObject *parent, jvNetwork *net, const QString &userName,
                             const QString &startApplication)
    : QObject(parent)
    , settingsUserName(userName)
    , connection(net)
{
    // The line scan keeps HEAD_KEEP and TAIL_KEEP characters; every tag must fit in them.
    Q_ASSERT(std::all_of(commandTags.begin(), commandTags.end(), [](const QString &tag) {
        return tag.size() + 2 <= TAIL_KEEP && tag.size() + 1 <= HEAD_KEEP;
    }));

    ++liveControllers;
    controllerNumber = ++controllerSequence;
    // One inactivity question for the program: a new session keeps the one that is open.
    inactivityWarningShown = !inactivityBox.isNull();
    lastConfirmedMinute = 0;
    lookupRequested.fill(false);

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

    if (connection) {
        connection->startApp = startApplication;
        connect(connection, &jvNetwork::connected, this, &pl_Controller::startServerApplication);
        connect(connection, &jvNetwork::disconnected, this, &pl_Controller::stopSession);
        connect(this, &pl_Controller::answerReady, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    }
}

pl_Controller::~pl_Controller()
{
    disconnect();
    --liveControllers;
    // The wait cursor is the program's: a session that ends while it holds it gives it back.
    if (busyCount > 0) {
        busyCount = 0;
        applyBusyCursor();
    }
    if ((lbarOwner || liveControllers == 0) && launchBar) {
        launchBar->hide();
        launchBar->deleteLater();
        if (sessionToolbar)
            sessionToolbar->hide();
    }
    for (const QPointer<QWidget> &browser : browsers) {
        if (browser)
            browser->deleteLater();
    }
}

void pl_Controller::attachSession(QWidget *button, QWidget *area, int index)
{
    sessionButton = button;
    if (area)
        sessionArea = area;
    sessionIndex = index;
}

void pl_Controller::setLbarIndex(int index)
{
    // The matching launch-bar button is looked up once the launch bar is built.
    lbarIndex = index;
}

void pl_Controller::setCurrentButton(QObject *button)
{
    currentButton = button;
}

void pl_Controller::activateSession()
{
    // Refreshes this session's status texts and launch-bar focus once those widgets exist.
}

int pl_Controller::commandIndex(QStringView tag)
{
    for (int i = 0; i < CMD_COUNT; ++i) {
        const QString &candidate = commandTags.at(i);
        if (candidate.size() == tag.size() && tag == candidate)
            return i;
    }
    return -1;
}

bool pl_Controller::isCommand(const QString &line, bool requireEnd)
{
    const QStringView view(line);
    const int firstBar = line.indexOf(QLatin1Char('|'));
    const int index = commandIndex(firstBar < 0 ? view : view.left(firstBar));
    if (index < 0)
        return false;
    if (!requireEnd)
        return true;
    const int lastBar = line.lastIndexOf(QLatin1Char('|'));
    const QStringView last = lastBar < 0 ? view : view.mid(lastBar + 1);
    return last == closingTag(commandTags.at(index));
}

qint64 pl_Controller::currentMinute()
{
    return JVclock::secsSinceEpoch() / 60;
}

QString pl_Controller::pendingText() const
{
    return inputBuffer.mid(bufferHead);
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

void pl_Controller::respond(const QString &tag, const QString &text)
{
    emit answerReady(tag, text);
}

void pl_Controller::startServerApplication()
{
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
    QCoreApplication::processEvents();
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
    inputBuffer += text;
    if (!runPass())
        return;
    compactBuffer();
    if (!sessionActive && !inactiveReported) {
        inactiveReported = true;
        emit sessionStopped(sessionIndex, SESSION_NOT_ACTIVE);
    }
}

bool pl_Controller::passMustStop() const
{
    return sessionEnded || !sessionActive || JVdialogs::fatalRaised();
}

// Cuts and runs complete lines from the head of the stream. Nothing but members carries the
// position across a handler, so a pass entered from inside a handler goes on where the stream
// stands and the outer pass continues after it. Returns false when this object was deleted.
bool pl_Controller::runPass()
{
    QPointer<pl_Controller> self(this);
    for (;;) {
        const int lineBreak = inputBuffer.indexOf(QLatin1Char('\n'), scanPos);
        const int end = lineBreak < 0 ? inputBuffer.size() : lineBreak;
        if (end > scanPos)
            foldRange(scanPos, end);
        scanPos = end;

        int tag = -1;
        QString line;
        if (lineBreak < 0) {
            if (scan.pieceChars == 0)
                return true;
            // A crash report is acted on as soon as it is seen: the server may close right after
            // it, before any line end.
            if (scan.head[0] != TAG_START.at(0)) {
                if (!restHoldsCrashMark(end))
                    return true;
                if (!reportCrash(takeLine(end, end)) || passMustStop())
                    return self;
                continue;
            }
            if (dropPendingBeforePiece(end))
                continue;
            // Any other unterminated rest is only taken when it is already a whole command line.
            tag = lineTag();
            if (tag < 0 || !lineEndsWithClosing(tag))
                return true;
            line = takeLine(end, end);
        } else if (scan.pieceChars == 0) {
            // Empty piece: a break before any text moves the line start, inside a line it is
            // joined away.
            if (scan.chars == 0)
                bufferHead = lineBreak + 1;
            else
                scan.hasBreaks = true;
            scanPos = lineBreak + 1;
            continue;
        } else if (dropPendingBeforePiece(end)) {
            continue;
        } else {
            switch (judgeLine(&tag)) {
            case KeepLine:
                scan.pieceChars = 0;
                scan.hasBreaks = true;
                scanPos = lineBreak + 1;
                continue;
            case DropLine:
                bufferHead = scanPos = lineBreak + 1;
                scan = LineScan();
                continue;
            case CrashLine:
                if (!reportCrash(takeLine(end, lineBreak + 1)))
                    return false;
                if (passMustStop())
                    return true;
                continue;
            case DispatchLine:
                line = takeLine(end, lineBreak + 1);
                break;
            }
        }
        dispatch(tag, line);
        if (!self)
            return false;
        if (passMustStop())
            return true;
    }
}

// An unfinished line would swallow every later command until a line happened to end with its
// closing tag. When the text after its last line break is a whole command line by itself, the
// unfinished text is dropped and the scan starts over at that piece. True when it dropped.
bool pl_Controller::dropPendingBeforePiece(int end)
{
    const int pieceStart = end - scan.pieceChars;
    if (scan.pieceChars == 0 || pieceStart == bufferHead || !pieceIsWholeCommand(pieceStart, end))
        return false;
    qWarning("pl_Controller: unfinished command of %d characters dropped, a complete command "
             "line followed it",
             scan.chars - scan.pieceChars);
    bufferHead = scanPos = pieceStart;
    scan = LineScan();
    return true;
}

bool pl_Controller::pieceIsWholeCommand(int from, int to) const
{
    const QStringView piece = QStringView(inputBuffer).mid(from, to - from);
    if (!piece.startsWith(TAG_START.at(0)))
        return false;
    const QStringView head = piece.left(HEAD_KEEP);
    const int bar = head.indexOf(QLatin1Char('|'));
    if (bar < 0 && piece.size() > HEAD_KEEP)
        return false;
    const int tag = commandIndex(bar < 0 ? head : head.left(bar));
    return tag >= 0 && piece.endsWith(QStringView(closingSuffixes()[tag]));
}

// Shows the crash box for one line; false when this object was deleted meanwhile.
bool pl_Controller::reportCrash(const QString &line)
{
    QPointer<pl_Controller> self(this);
    JVglobals::fatalError(CRASH_MESSAGE + line + QLatin1Char('\n'));
    return self;
}

// Whether the unterminated rest [bufferHead, end) holds the crash mark. Only what arrived since
// the last look is searched (with an overlap of the mark's length), so a long rest stays linear.
bool pl_Controller::restHoldsCrashMark(int end)
{
    const int length = end - bufferHead;
    const int from = std::max(0, scan.crashSearched - (CRASH_MARK.size() - 1));
    scan.crashSearched = length;
    return inputBuffer.midRef(bufferHead + from, length - from).contains(CRASH_MARK);
}

// Adds [from, to) of the buffer, which holds no line break, to the current line's scan state.
void pl_Controller::foldRange(int from, int to)
{
    const int n = to - from;
    const QChar *text = inputBuffer.constData();
    scan.chars += n;
    scan.pieceChars += n;
    const int headTake = std::min(n, HEAD_KEEP - scan.headLength);
    for (int k = 0; k < headTake; ++k)
        scan.head[scan.headLength++] = text[from + k];
    if (n >= TAIL_KEEP) {
        std::copy(text + to - TAIL_KEEP, text + to, scan.tail.begin());
        scan.tailLength = TAIL_KEEP;
    } else {
        const int keep = std::min(scan.tailLength, TAIL_KEEP - n);
        std::copy(scan.tail.begin() + (scan.tailLength - keep), scan.tail.begin() + scan.tailLength,
                  scan.tail.begin());
        std::copy(text + from, text + to, scan.tail.begin() + keep);
        scan.tailLength = keep + n;
    }
}

// The command number of the current line's first "|"-part, or -1 when it is no tag (or not
// known yet because the line is short and has no "|").
int pl_Controller::lineTag() const
{
    const auto headEnd = scan.head.begin() + scan.headLength;
    const auto bar = std::find(scan.head.begin(), headEnd, QLatin1Char('|'));
    if (bar == headEnd && scan.chars > scan.headLength)
        return -1;
    return commandIndex(QStringView(scan.head.data(), int(bar - scan.head.begin())));
}

bool pl_Controller::lineEndsWithClosing(int tag) const
{
    const QString &suffix = closingSuffixes()[tag];
    const int n = suffix.size();
    return scan.tailLength >= n &&
           QStringView(scan.tail.data() + scan.tailLength - n, n) == QStringView(suffix);
}

bool pl_Controller::lineIsTagPrefix() const
{
    // Only asked for lines shorter than FRAGMENT_LIMIT, which the head holds whole.
    const QStringView line(scan.head.data(), scan.headLength);
    return std::any_of(commandTags.begin(), commandTags.end(),
                       [&line](const QString &tag) { return QStringView(tag).startsWith(line); });
}

pl_Controller::Verdict pl_Controller::judgeLine(int *tag) const
{
    if (scan.head[0] == TAG_START.at(0)) {
        *tag = lineTag();
        if (*tag >= 0)
            return lineEndsWithClosing(*tag) ? DispatchLine : KeepLine;
        if (scan.chars < FRAGMENT_LIMIT)
            return lineIsTagPrefix() ? KeepLine : DropLine;
    }
    const QStringRef raw = inputBuffer.midRef(bufferHead, scanPos - bufferHead);
    if (!scan.hasBreaks)
        return raw.contains(CRASH_MARK) ? CrashLine : DropLine;
    QString joined = raw.toString();
    joined.remove(QLatin1Char('\n'));
    return joined.contains(CRASH_MARK) ? CrashLine : DropLine;
}

// Cuts the current line [bufferHead, end) out of the stream, consuming up to consumedTo.
QString pl_Controller::takeLine(int end, int consumedTo)
{
    QString line = inputBuffer.mid(bufferHead, end - bufferHead);
    if (scan.hasBreaks)
        line.remove(QLatin1Char('\n'));
    bufferHead = scanPos = consumedTo;
    scan = LineScan();
    return line;
}

void pl_Controller::compactBuffer()
{
    if (bufferHead == 0)
        return;
    if (bufferHead >= inputBuffer.size())
        inputBuffer.clear();
    else
        inputBuffer.remove(0, bufferHead);
    scanPos -= bufferHead;
    bufferHead = 0;
}

void pl_Controller::dispatch(int index, const QString &line)
{
    const QVector<QStringRef> parts = line.splitRef(QLatin1Char('|'));
    QStringList args;
    args.reserve(parts.size());
    for (const QStringRef &part : parts) {
        const QStringRef trimmed = part.trimmed();
        args.append(trimmed.isEmpty() ? QStringLiteral(" ") : trimmed.toString());
    }
    if (index != CMD_OPERATE)
        lastActivityMinute = currentMinute();
    if (handlers[index])
        handlers[index](args);
}

// ---- handlers ----

void pl_Controller::notBuiltYet(const char *handler, const QStringList &args)
{
    qDebug("pl_Controller::%s not built yet, sub-command %s", handler, qPrintable(field(args, 1)));
}

void pl_Controller::doLView(const QStringList &args)
{
    notBuiltYet("doLView", args);
}

void pl_Controller::doTABFORM(const QStringList &args)
{
    notBuiltYet("doTABFORM", args);
}

void pl_Controller::doLOOKUP(const QStringList &args)
{
    notBuiltYet("doLOOKUP", args);
}

void pl_Controller::doDBFIND(const QStringList &args)
{
    JVglobals::fatalError(QStringLiteral("Jolvane unknown command:") + field(args, 0) +
                          QStringLiteral(" - Report this to your support representative!"));
}

void pl_Controller::doLBAR(const QStringList &args)
{
    notBuiltYet("doLBAR", args);
}

void pl_Controller::doSBAR(const QStringList &args)
{
    notBuiltYet("doSBAR", args);
}

void pl_Controller::doGEDIT(const QStringList &args)
{
    notBuiltYet("doGEDIT", args);
}

void pl_Controller::doFILEPIK(const QStringList &args)
{
    notBuiltYet("doFILEPIK", args);
}

void pl_Controller::doFILEVIEW(const QStringList &args)
{
    notBuiltYet("doFILEVIEW", args);
}

void pl_Controller::doPBAR(const QStringList &args)
{
    notBuiltYet("doPBAR", args);
}

void pl_Controller::doSQUERY(const QStringList &)
{
    // Accepted; the client has nothing to do for it.
}

void pl_Controller::doBROWSE(const QStringList &args)
{
    notBuiltYet("doBROWSE", args);
}

void pl_Controller::doJVSERVER(const QStringList &args)
{
    notBuiltYet("doJVSERVER", args);
}

void pl_Controller::doUPGRADE(const QStringList &args)
{
    notBuiltYet("doUPGRADE", args);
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
