// Real boxes under removals: a session page with forms, sections, tab forms with memo fields, a
// list window and a grid editor, then the input's lines delivered from timers while the boxes
// they open are real (the dialog module's real-box mode) and answered after delays the input
// chooses; removals, the session's end and new boxes arrive inside those boxes. Nothing is
// compared: any crash, sanitizer finding or hang is the finding.
//
// Each input line is "<delay in ms, 0..99>|<command line>", or a command line delivered at once;
// the line "END" ends the session as the main window does (its page and dispatcher released
// through the one gate), and "@LONG@" stands for a text longer than a memo takes. Built as a
// libFuzzer target (tests/fuzz/run-fuzz.sh) and, with the driver in boxsoak_main.cpp, as a bounded
// soak the test command runs.

#include "FuzzHome.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "forms/Form.h"
#include "lists/GEdit.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <random>

namespace {

// What every input starts with: form 1, a sectioned form 2 with a tab form (5001) holding a
// memo in section 1 and a grid editor, form 3 with a tab form (5002) and a list window.
const char *const setupLines[] = {
    "<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>",
    "<FORM>|LAYOUT|0| |7|50|50|0|0|0|Second| | |</FORM>",
    "<FORM>|ADDSECTION|2|0|</FORM>",
    "<FORM>|ADDSECTION|2|1|</FORM>",
    "<TF>|CREATE|2|1| | | | | | |Customer|Main|0| | | | |</TF>",
    "<TF>|ADD|5001|0|0|1|17|Notes| | |short|=10| | |Tip| | | |</TF>",
    "<GEDIT>|CREATE|2|0|3~2~0^1~2^1~2| |Lines|Item~0~N^Qty|x:Save,601,Keep|</GEDIT>",
    "<FORM>|LAYOUT|0| |2|50|50|50|50|0|Third| | |</FORM>",
    "<TF>|CREATE|3|1| | | | | | |Orders|Main|0| | | | |</TF>",
    "<TF>|ADD|5002|0|0|1|17|Notes| | |short|=10| | |Tip| | | |</TF>",
    "<LV>|CREATE|3|0|0|x@Orders|Order*^Customer@R|x:Del,666,Delete| |</LV>",
};

// The longest a box stays open and the most lines an input delivers.
constexpr int MAX_BOX_MS = 900;
constexpr int MAX_LINES = 64;

struct Run
{
    QPointer<QWidget> page;
    QPointer<pl_Controller> controller;
    std::minstd_rand random;
    int delivered = 0;
    int scheduled = 0;
};

// Runs the events for a while inside the box, as a user takes time to answer.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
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

void deliver(Run &run, const QString &line)
{
    ++run.delivered;
    if (!run.controller || JVdialogs::isReleased(run.controller) || run.controller->isStopped() ||
        JVdialogs::fatalRaised())
        return;
    if (line == QLatin1String("END"))
        endSession(run);
    else
        run.controller->processText(line + QLatin1Char('\n'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Kept for the whole run, like the application object.
    static auto *home = new QTemporaryDir;
    startInOwnHome(home, argc, argv);
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
    JVglobals::initResources();
    JVglobals::initThemes();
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
    run.random.seed(qHash(bytes));
    // Every box is real and its answer comes after a delay of the input's choosing: Escape, or
    // one of the first buttons, entries or results.
    JVdialogs::setRealBoxes(1);
    JVdialogs::setHandler([&run](const JVdialogs::Request &, QDialog *) {
        spin(int(run.random() % MAX_BOX_MS));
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

    auto *page = new QWidget;
    page->resize(1000, 800);
    new jvGridLayout(page, 100, 100, 0, -1);
    run.page = page;
    run.controller = new pl_Controller(nullptr, nullptr, QString(), QString());
    pl_SessionSetup setup;
    setup.sessionArea = page;
    setup.sessionIndex = 1;
    run.controller->attachSession(setup);
    for (const char *line : setupLines)
        deliver(run, QString::fromLatin1(line));

    // The input's lines, each on its own timer: they reach the dispatcher inside whatever box
    // is open then.
    QObject context;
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

    // Until every line is in, every box has closed and what was removed is freed.
    QEventLoop settle;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &settle, [&] {
        if (run.delivered >= run.scheduled && JVdialogs::loopDepth() == 0)
            settle.quit();
    });
    poll.start(5);
    settle.exec();
    poll.stop();
    // A removed form is freed 600 ms after its removal.
    spin(700);

    delete run.controller.data();
    delete run.page.data();
    // Windows without a parent (POPUP) outlive the page; the next input starts with none.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form *>(widget))
            delete widget;
    }
    JVdialogs::setHandler(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
