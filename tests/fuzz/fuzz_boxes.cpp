// Real boxes and menus under removals, on a session with a real connection to the recording
// test server: a session page with forms, sections, tab forms with a text and a memo field, a
// list window with rows and a grid editor, then the input's lines sent by the server from timers
// while the boxes and menus they open are real (the dialog module's real-box mode) and answered
// after delays the input chooses; removals, the session's end and new boxes arrive inside those
// boxes, and the user's own actions (typing, the program's menus, Qt's scroll-bar menus) too.
// Besides any crash, sanitizer finding or hang, what the server received is the finding: an
// answer that names a window after it was removed, or a row answer for a row the user did not
// pick. Each finding is printed with the input and aborts the run.
//
// Each input line is "<delay in ms, 0..99>|<line>", or a line delivered at once. A line is a
// command line the server sends; "END" ends the session as the main window does (its page and
// dispatcher released through the one gate); "USER|<what>|<window>" is the user's action:
// TYPE (types into the text field of a tab form), MENU (the row menu of a list by the Menu key,
// or a field's context menu), MEMO (the memo's context menu), GRID (the grid editor's menu) and
// SCROLL (a right click on the scroll bar of a list or a memo). "@LONG@" stands for a text longer
// than a memo takes. Built as a libFuzzer target (tests/fuzz/run-fuzz.sh) and, with the driver in
// boxsoak_main.cpp, as a bounded soak the test command runs.

#include "FuzzHome.h"
#include "JVsessionFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/jvNetwork.h"
#include "core/jvprotocol.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_Session.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/MemoQuery.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/JVLVItem.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

// What every input starts with: form 1, a sectioned form 2 with a tab form (5001) holding a
// memo and a text field in section 1 and a grid editor, form 3 with a tab form (5002) and a list
// window with rows 7, 8 and 9, row 7 current.
const char *const setupLines[] = {
    "<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>",
    "<FORM>|LAYOUT|0| |7|50|50|0|0|0|Second| | |</FORM>",
    "<FORM>|ADDSECTION|2|0|</FORM>",
    "<FORM>|ADDSECTION|2|1|</FORM>",
    "<TF>|CREATE|2|1| | | | | | |Customer|Main|0| | | | |</TF>",
    "<TF>|ADD|5001|0|0|1|17|Notes| | |short|=10| | |Tip| | | |</TF>",
    "<TF>|ADD|5001|0|1|1|0|Name| | |old| | | |Tip| | | |</TF>",
    "<GEDIT>|CREATE|2|0|3~2~0^1~2^1~2| |Lines|Item~0~N^Qty|x:Save,601,Keep|</GEDIT>",
    "<FORM>|LAYOUT|0| |2|50|50|50|50|0|Third| | |</FORM>",
    "<TF>|CREATE|3|1| | | | | | |Orders|Main|0| | | | |</TF>",
    "<TF>|ADD|5002|0|0|1|17|Notes| | |short|=10| | |Tip| | | |</TF>",
    "<LV>|CREATE|3|0|0|x@Orders|Order*^Customer@R|x:Del,666,Delete| |</LV>",
    "<LV>|ADD|1001|0|7|Order 7^Smith|0|</LV>",
    "<LV>|ADD|1001|0|8|Order 8^Jones|0|</LV>",
    "<LV>|ADD|1001|0|9|Order 9^Brown|0|</LV>",
    "<LV>|ENDOFSET|1001|</LV>",
    "<FORM>|FOCUS|1001| |7|</FORM>",
};

// The longest a box stays open, the most lines an input delivers, and how long a menu of Qt's
// own (which nobody answers) may stay open before the user closes it.
constexpr int MAX_BOX_MS = 900;
constexpr int MAX_LINES = 64;
constexpr int STRAY_MENU_MS = 1200;
// The code of the list's row menu entry.
const QString rowEntryCode = QStringLiteral("666");

// The client's own marker lines on the connection, in the order of everything it sends.
const QString markerTag = QStringLiteral("<SQUERY>");
const QString commandMark = QStringLiteral("SOAKCMD");
const QString releaseMark = QStringLiteral("SOAKRELEASED");
const QString endMark = QStringLiteral("SOAKEND");
const QString rowMenuMark = QStringLiteral("SOAKROWMENU");
const QString rowMenuEndMark = QStringLiteral("SOAKROWMENUEND");

struct Run
{
    std::unique_ptr<JVtestServer> server;
    QPointer<JVtestConnection> peer;
    std::unique_ptr<jvNetwork> connection;
    QPointer<QWidget> page;
    QPointer<pl_Controller> controller;
    std::minstd_rand random;
    int delivered = 0;
    int scheduled = 0;
    int serial = 0;
    // The windows a step has reported as released.
    QSet<const QObject *> attributed;
    QByteArray input;
};

// Runs the events for a while inside the box, as a user takes time to answer.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void mark(Run &run, const QString &text)
{
    if (run.connection)
        run.connection->ClientResponse(markerTag, text);
}

[[noreturn]] void finding(const Run &run, const QString &what, const QStringList &answers)
{
    std::fprintf(stderr, "soak_boxes: FINDING: %s\n--- input ---\n%s\n--- answers ---\n%s\n",
                 qPrintable(what), run.input.constData(),
                 qPrintable(answers.join(QLatin1Char('\n'))));
    std::fflush(stderr);
    std::abort();
}

// Every numbered window of the session that is not released, by number.
QHash<QObject *, int> liveWindows(const Run &run)
{
    QHash<QObject *, int> live;
    QList<QObject *> all;
    if (run.page)
        all = run.page->findChildren<QObject *>();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form *>(top)) {
            all << top;
            all << top->findChildren<QObject *>();
        }
    }
    for (QObject *o : qAsConst(all)) {
        if (JVdialogs::isReleased(o))
            continue;
        if (auto *form = qobject_cast<Form *>(o))
            live.insert(o, form->getFormNumber());
        else if (auto *tabForm = qobject_cast<TabForm *>(o))
            live.insert(o, tabForm->windowNumber());
        else if (auto *list = qobject_cast<LView *>(o))
            live.insert(o, list->windowNumber());
        else if (auto *grid = qobject_cast<GEdit *>(o))
            live.insert(o, grid->windowNumber());
    }
    return live;
}

// Runs a removal (or anything that may remove windows) between two markers: what the server
// receives after the first names none of the windows the step released. A window released by a
// step nested in this one (run inside its box) is that step's.
void markedStep(Run &run, const std::function<void()> &step)
{
    struct Watched
    {
        QPointer<QObject> window;
        const QObject *identity;
        int number;
    };
    const int serial = ++run.serial;
    QList<Watched> watched;
    const QHash<QObject *, int> before = liveWindows(run);
    for (auto it = before.begin(); it != before.end(); ++it)
        watched << Watched{it.key(), it.key(), it.value()};
    mark(run, commandMark + QLatin1Char('|') + QString::number(serial));
    step();
    QStringList released;
    for (const Watched &w : qAsConst(watched)) {
        if ((!w.window || JVdialogs::isReleased(w.window)) &&
            !run.attributed.contains(w.identity)) {
            run.attributed.insert(w.identity);
            released << QString::number(w.number);
        }
    }
    // The menus opened for a window close with it.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMenu *>(top) && top->isVisible() && top->parent() &&
            JVdialogs::isReleased(top->parent()))
            finding(run, QStringLiteral("a menu of a removed window is still open"), {});
    }
    if (!released.isEmpty())
        mark(run, releaseMark + QLatin1Char('|') + QString::number(serial) + QLatin1Char('|') +
                      released.join(QLatin1Char(',')));
}

// Every command the session runs goes between markers.
void markCommands(Run &run)
{
    for (int index = 0; index < CMD_COUNT; ++index) {
        const pl_Controller::CommandHandler own = run.controller->commandHandler(index);
        if (!own)
            continue;
        run.controller->setCommandHandler(
            index, [&run, own](const QStringList &args) { markedStep(run, [&] { own(args); }); });
    }
}

// The session ends as the main window ends it: everything through the gate.
void endSession(Run &run)
{
    if (run.controller) {
        run.controller->blockSignals(true);
        JVdialogs::releaseWhenIdle(run.controller);
    }
    if (run.page) {
        run.page->hide();
        JVdialogs::releaseWhenIdle(run.page);
    }
}

bool sessionRuns(const Run &run)
{
    return run.controller && !JVdialogs::isReleased(run.controller) &&
           !run.controller->isStopped() && !JVdialogs::fatalRaised();
}

void rightClick(QWidget *widget)
{
    if (!widget || !widget->isVisible() || JVdialogs::isReleased(widget))
        return;
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The Menu key on the widget that has the keyboard, as the window hands it on.
void menuKey(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// The user's action on a window of the session, as a user would do it: nothing happens to a
// window that is gone or out of sight, nor while a menu or box is open.
void act(Run &run, const QString &what, int number)
{
    // An open menu or box takes all input: the user answers it first.
    if (QApplication::activePopupWidget() || QApplication::activeModalWidget())
        return;
    TabForm *tabForm = nullptr;
    LView *list = nullptr;
    for (QObject *o : liveWindows(run).keys()) {
        if (auto *t = qobject_cast<TabForm *>(o); t && t->windowNumber() == number)
            tabForm = t;
        if (auto *l = qobject_cast<LView *>(o); l && l->windowNumber() == number)
            list = l;
    }
    if (what == QLatin1String("GRID")) {
        for (QObject *o : liveWindows(run).keys()) {
            if (auto *grid = qobject_cast<GEdit *>(o); grid && grid->table())
                rightClick(grid->table()->viewport());
        }
        return;
    }
    if (list) {
        ListView *view = list->getListView();
        if (!view || !view->isVisible())
            return;
        if (what == QLatin1String("SCROLL")) {
            rightClick(view->verticalScrollBar());
        } else if (what == QLatin1String("MENU")) {
            const auto *row = dynamic_cast<JVLVItem *>(view->currentItem());
            view->window()->activateWindow();
            view->QWidget::setFocus();
            // The Menu key, between two markers that name the row the menu is opened for.
            const QString serial = QString::number(++run.serial);
            mark(run, rowMenuMark + QLatin1Char('|') + serial + QLatin1Char('|') +
                          (row ? row->key : QString()));
            menuKey(view);
            mark(run, rowMenuEndMark + QLatin1Char('|') + serial);
        }
        return;
    }
    if (!tabForm)
        return;
    if (!tabForm->isVisible())
        return;
    // The field takes the keyboard first, as a click on it gives it, and shows its editor.
    TQuery *field =
        tabForm->getTQuery(what == QLatin1String("TYPE") || what == QLatin1String("MENU") ? 1 : 0);
    if (!field)
        return;
    tabForm->window()->activateWindow();
    field->setFocus();
    const QPointer<TabForm> guard(tabForm);
    // The editor shows once the focus has arrived.
    JVdialogs::processEvents();
    QWidget *editor = QApplication::focusWidget();
    if (!guard || !editor || JVdialogs::isReleased(editor) || !guard->isAncestorOf(editor))
        return;
    auto *memo = qobject_cast<MemoQuery *>(editor);
    if (what == QLatin1String("MEMO") && memo) {
        menuKey(memo);
    } else if (what == QLatin1String("SCROLL") && memo) {
        rightClick(memo->verticalScrollBar());
    } else if (what == QLatin1String("MENU")) {
        menuKey(editor);
    } else if (what == QLatin1String("TYPE")) {
        for (const char c : {'a', 'b'}) {
            QWidget *typedInto = QApplication::focusWidget();
            if (!typedInto || JVdialogs::isReleased(typedInto))
                return;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier,
                          QString(QLatin1Char(c)));
            QApplication::sendEvent(typedInto, &key);
        }
    }
}

void deliver(Run &run, const QString &line)
{
    ++run.delivered;
    if (!sessionRuns(run))
        return;
    if (line == QLatin1String("END")) {
        markedStep(run, [&] { endSession(run); });
    } else if (line.startsWith(QLatin1String("USER|"))) {
        act(run, line.section(QLatin1Char('|'), 1, 1),
            line.section(QLatin1Char('|'), 2, 2).toInt());
    } else if (run.peer) {
        run.peer->sendLine(line);
    }
}

// A menu of Qt's own has no one to answer it: the user closes it after a while.
void closeStrayMenus(QHash<QWidget *, qint64> &seen, const QElapsedTimer &clock)
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return;
    if (!seen.contains(popup))
        seen.insert(popup, clock.elapsed());
    else if (clock.elapsed() - seen.value(popup) > STRAY_MENU_MS)
        popup->close();
}

// The window number an answer names, 0 for none; `creates` is set for the answer that reports
// a new window of that number.
int windowNamed(const QString &answer, bool *creates)
{
    const QStringList fields = answer.split(QLatin1Char('|'));
    *creates = false;
    static const QStringList windowTags = {QStringLiteral("!<FORM>"), QStringLiteral("!<TF>"),
                                           QStringLiteral("!<LV>"), QStringLiteral("!<GEDIT>")};
    if (fields.size() < 4 || !windowTags.contains(fields.at(0)))
        return 0;
    bool isNumber = false;
    const int number = fields.at(2).toInt(&isNumber);
    if (!isNumber || number <= 0)
        return 0;
    *creates = fields.at(1) == QLatin1String("LAYOUT") || fields.at(1) == QLatin1String("CREATED");
    return number;
}

// What the server received, read in order: no answer names a window after the step that
// released it began (until a window of that number is made again), and every answer of the row
// menu's entry names the row of the menu it was chosen in: the innermost row menu open then,
// for a menu's entry is chosen once the menus opened inside it have closed.
void checkAnswers(const Run &run, const QStringList &answers)
{
    const QString markPrefix = QStringLiteral("!") + markerTag + QLatin1Char('|');
    const auto isMark = [&](const QString &line, const QString &kind) {
        return line.startsWith(markPrefix + kind + QLatin1Char('|'));
    };
    // First the steps' releases, then the answers in order.
    QHash<int, QStringList> releasedBy;
    for (const QString &line : answers) {
        if (isMark(line, releaseMark))
            releasedBy[line.section(QLatin1Char('|'), 2, 2).toInt()] =
                line.section(QLatin1Char('|'), 3, 3).split(QLatin1Char(','));
    }
    QSet<int> gone;
    QStringList openMenuRows;
    for (const QString &line : answers) {
        const QStringList fields = line.split(QLatin1Char('|'));
        if (isMark(line, commandMark)) {
            for (const QString &number : releasedBy.value(fields.value(2).toInt()))
                gone << number.toInt();
            continue;
        }
        if (isMark(line, rowMenuMark)) {
            openMenuRows << fields.value(3);
            continue;
        }
        if (isMark(line, rowMenuEndMark)) {
            if (!openMenuRows.isEmpty())
                openMenuRows.removeLast();
            continue;
        }
        if (line.startsWith(markPrefix))
            continue;
        bool creates = false;
        const int number = windowNamed(line, &creates);
        if (creates) {
            gone.remove(number);
            continue;
        }
        if (number > 0 && gone.contains(number))
            finding(
                run,
                QStringLiteral("an answer names the removed window %1: %2").arg(number).arg(line),
                answers);
        if (fields.value(0) == QLatin1String("!<LV>") &&
            fields.value(1) == QLatin1String("RESPONSE") && fields.value(3) == rowEntryCode &&
            (openMenuRows.isEmpty() || fields.value(4) != openMenuRows.last()))
            finding(run,
                    QStringLiteral("a row answer names a row the user did not pick (%1): %2")
                        .arg(openMenuRows.isEmpty()
                                 ? QStringLiteral("no row menu open")
                                 : QStringLiteral("the menu was for row ") + openMenuRows.last(),
                             line),
                    answers);
    }
}

// Until every line is in and every box has closed; then until the dispatcher has run what the
// server sent, and its boxes have closed too.
void settle(Run &run)
{
    QEventLoop settled;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &settled, [&] {
        if (run.delivered >= run.scheduled && JVdialogs::loopDepth() == 0)
            settled.quit();
    });
    poll.start(5);
    settled.exec();
    poll.stop();
}

bool startSession(Run &run)
{
    run.server = std::make_unique<JVtestServer>();
    if (!run.server->start(JVtest::certFile(QStringLiteral("server.pem")),
                           JVtest::certFile(QStringLiteral("server.key"))))
        return false;
    auto *page = new QWidget;
    page->resize(1000, 800);
    new jvGridLayout(page, 100, 100, 0, -1);
    run.page = page;
    pl_SessionLogin login;
    login.host = QStringLiteral("localhost");
    login.port = run.server->port();
    login.userName = QStringLiteral("alice");
    login.password = QStringLiteral("pw");
    login.settingsUserName = QStringLiteral("alice");
    login.startApplication = QStringLiteral("DEMO");
    pl_SessionSetup setup;
    setup.sessionArea = page;
    setup.sessionIndex = 1;
    run.connection.reset(pl_Session::makeConnection(login, nullptr).data());
    run.controller = pl_Session::makeController(run.connection.get(), login, setup, nullptr);
    bool started = false;
    QObject::connect(run.controller.data(), &pl_Controller::sessionStarted,
                     [&started] { started = true; });
    run.peer = run.server->waitForConnection(0, JVtest::waitLimit(5000));
    if (!run.peer || !run.peer->waitForLogin(JVtest::waitLimit(5000)) ||
        !JVtestServer::waitUntil([&] { return started; }, JVtest::waitLimit(5000)))
        return false;
    page->show();
    markCommands(run);
    QStringList lines;
    for (const char *line : setupLines)
        lines << QString::fromLatin1(line);
    return JVsessionFixture::play(run.controller, run.peer, lines, 10000);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Kept for the whole run, like the application object.
    static auto *home = new QTemporaryDir;
    startInOwnHome(home, argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneLLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Jolvane"));
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
    JVglobals::initResources();
    JVglobals::initThemes();
    JVtest::trustTestServer();
    JVtestServer::setWaitScale(JVtest::waitScale());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    JVdialogs::clear();
    JVlauncher::clear();
    // Grid editor numbers are never reused within a run: every input starts with them all.
    GEdit::resetTable();
    Run run;
    run.input = bytes;
    run.random.seed(qHash(bytes));
    if (!startSession(run)) {
        std::fprintf(stderr, "soak_boxes: the session did not start\n");
        std::abort();
    }
    // Every box and menu is real and its answer comes after a delay of the input's choosing:
    // Escape, one of the first buttons or results, or any entry of a menu.
    JVdialogs::setRealBoxes(1);
    JVdialogs::setHandler([&run](const JVdialogs::Request &request, QDialog *) {
        spin(int(run.random() % MAX_BOX_MS));
        // A menu: one of its entries, or Escape.
        if (request.kind == JVdialogs::PopupMenu) {
            const int entry = int(run.random() % uint(request.buttons.size() + 1));
            return entry < request.buttons.size() ? QVariant(entry) : QVariant();
        }
        const int pick = int(run.random() % 4);
        switch (pick) {
        case 0:
            return QVariant();
        case 1:
            return QVariant(int(QMessageBox::Ok));
        default:
            return QVariant(pick - 2);
        }
    });

    // The input's lines, each on its own timer: they reach the dispatcher inside whatever box
    // is open then.
    QObject context;
    QElapsedTimer clock;
    clock.start();
    QHash<QWidget *, qint64> strayMenus;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &context,
                     [&] { closeStrayMenus(strayMenus, clock); });
    user.start(100);
    int at = 0;
    for (const QByteArray &raw : bytes.split('\n')) {
        if (run.scheduled >= MAX_LINES)
            break;
        QString line = QString::fromLatin1(raw);
        const int bar = line.indexOf(QLatin1Char('|'));
        bool isDelay = false;
        const int delay = bar > 0 && bar <= 2 ? line.left(bar).toInt(&isDelay) : 0;
        if (isDelay) {
            at += delay;
            line = line.mid(bar + 1);
        }
        line.replace(QLatin1String("@LONG@"), QString(10050, QLatin1Char('n')));
        ++run.scheduled;
        QTimer::singleShot(at, &context, [&run, line] { deliver(run, line); });
    }

    settle(run);
    // What the server sent has been run (a session that ended runs nothing more). The lines
    // are sent before the client has run them all: a later one may still end the session (a
    // fatal box) while the marker waits, and the marker is then dropped with the rest.
    if (sessionRuns(run) &&
        !JVsessionFixture::play(run.controller, run.peer, {}, 10000,
                                [&run] { return !sessionRuns(run); }) &&
        sessionRuns(run))
        std::fprintf(stderr, "soak_boxes: a running session did not answer a marker in time\n");
    settle(run);
    // A removed form is freed 600 ms after its removal.
    spin(700);
    user.stop();

    // Everything the client sent has reached the server once its last marker has.
    mark(run, endMark);
    if (!run.peer ||
        run.peer->waitForAnswer(QStringLiteral("!") + markerTag + QLatin1Char('|') + endMark, 0,
                                JVtest::waitLimit(10000)) < 0) {
        std::fprintf(stderr, "soak_boxes: the client's last marker did not arrive\n");
        std::abort();
    }
    const QStringList answers = run.peer->answerLines();

    JVdialogs::setHandler(nullptr);
    JVdialogs::setRealBoxes(-1);
    if (run.controller && !JVdialogs::isReleased(run.controller))
        delete run.controller.data();
    // A released dispatcher is freed now, before its connection.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.connection.reset();
    delete run.page.data();
    // Windows without a parent (POPUP) outlive the page; the next input starts with none.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form *>(widget))
            delete widget;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run.server.reset();
    checkAnswers(run, answers);
    return 0;
}
