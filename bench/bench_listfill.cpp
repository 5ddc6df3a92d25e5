// Filling one list window: 10,000 and 100,000 "<LV>" ADD lines through the dispatcher until the
// list is shown, against the floor of the same cells put into a bare QTreeWidget (each row's text
// split at "^" into its cells). Each run is a child process of its own, so that its peak memory is
// its own, and every run makes its text before the clock starts. Prints time and memory ratios,
// the growth from 10k to 100k rows, and the share of the list's time that the framing alone (line
// cut and field split, no window) takes.
//
// Two shapes that once cost time growing with the square of the rows, each with a bound the run
// must keep (the program exits non-zero past it): 100,000 root rows that all share one key, then
// one CHG and one FOCUS of that key, against the fill of those rows; and a chain of rows, each
// the child of the one before, 10,000 deep against 2,000 deep. And a CREATE of 8,000 columns
// against one of 1,000, whose cost once grew with the square of the columns.

#include "bench/ProcStatus.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/jvprotocol.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_Framer.h"
#include "lists/LView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>
#include <cstdio>
#include <utility>

namespace {

QString cellsOf(int i)
{
    return QStringLiteral("%1^Customer %2^Street %3^City^%4/%5/2024^$%6.50^[x]^Note %1")
        .arg(i)
        .arg(i % 977)
        .arg(i % 313)
        .arg(i % 12 + 1)
        .arg(i % 28 + 1)
        .arg(i % 1000);
}

void showAndSettle(QWidget *widget)
{
    widget->show();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    widget->repaint();
}

int runFloor(int rows)
{
    QTreeWidget tree;
    tree.resize(900, 600);
    tree.setColumnCount(8);
    tree.setUniformRowHeights(true);
    QStringList texts;
    texts.reserve(rows);
    for (int i = 1; i <= rows; ++i)
        texts << cellsOf(i);
    const long before = procStatusKb(QStringLiteral("self"), "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    QList<QTreeWidgetItem *> items;
    items.reserve(rows);
    for (const QString &text : std::as_const(texts))
        items << new QTreeWidgetItem(text.split(QLatin1Char('^')));
    tree.addTopLevelItems(items);
    showAndSettle(&tree);
    std::printf("%lld %ld\n", clock.elapsed(),
                procStatusKb(QStringLiteral("self"), "VmHWM:") - before);
    return 0;
}

// The whole text of a fill: one ADD line per row, then the end of the data.
QString fillText(int rows)
{
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("<LV>|ADD|1001|0|%1|%2|0|</LV>\n").arg(i).arg(cellsOf(i));
    text += QStringLiteral("<LV>|ENDOFDATA|1001|</LV>\n");
    return text;
}

// The framing alone: the same pieces cut into lines and split into fields, nothing dispatched.
int runFraming(int rows)
{
    const QString text = fillText(rows);
    QElapsedTimer clock;
    clock.start();
    pl_Framer framer(commandTags);
    pl_Framer::Line line;
    QStringList args;
    int lines = 0;
    for (int at = 0; at < text.size(); at += 256000) {
        framer.append(text.mid(at, 256000));
        while (framer.next(&line)) {
            framer.splitFields(line.text, &args);
            ++lines;
        }
    }
    if (lines != rows + 1) {
        std::fprintf(stderr, "framing lost lines\n");
        return 1;
    }
    std::printf("%lld 0\n", clock.elapsed());
    return 0;
}

// A session with list window 1001 laid out on a page, as the program has it.
struct ListSession
{
    QWidget page;
    pl_Controller controller{nullptr, nullptr, QStringLiteral("bench"), QStringLiteral("BENCH")};

    ListSession()
    {
        JVglobals::initThemes();
        JVdialogs::setScripted(true);
        page.resize(900, 600);
        new jvGridLayout(&page, 100, 100, 0, -1);
        pl_SessionSetup setup;
        setup.sessionArea = &page;
        setup.sessionIndex = 1;
        controller.attachSession(setup);
        controller.processText(
            QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Bench| | |</FORM>\n"
                           "<LV>|CREATE|1|0|0|x@Orders|A^B^C^D^E^F@R^G^H| | |</LV>\n"));
        page.show();
        QCoreApplication::processEvents();
    }

    // The text as the connection delivers it: in pieces of up to 256000 characters.
    void play(const QString &text)
    {
        for (int at = 0; at < text.size(); at += 256000) {
            controller.processText(text.mid(at, 256000));
            QCoreApplication::processEvents();
        }
    }
};

int runList(int rows)
{
    ListSession session;
    const QString text = fillText(rows);
    const long before = procStatusKb(QStringLiteral("self"), "VmRSS:");
    QElapsedTimer clock;
    clock.start();
    session.play(text);
    showAndSettle(&session.page);
    LView *list = LView::getLView(1001);
    if (!list || list->getListView()->topLevelItemCount() != rows) {
        std::fprintf(stderr, "list not filled\n");
        return 1;
    }
    // The generated text itself is not the list's memory.
    std::printf("%lld %ld\n", clock.elapsed(),
                procStatusKb(QStringLiteral("self"), "VmHWM:") - before);
    return 0;
}

// `rows` root rows sharing the key "5"; prints the fill's time, then that of one CHG and one
// FOCUS of the key.
int runSharedKey(int rows)
{
    ListSession session;
    QString fill;
    for (int i = 1; i <= rows; ++i)
        fill += QStringLiteral("<LV>|ADD|1001|0|5|%1|0|</LV>\n").arg(cellsOf(i));
    fill += QStringLiteral("<LV>|ENDOFDATA|1001|</LV>\n");
    QElapsedTimer clock;
    clock.start();
    session.play(fill);
    showAndSettle(&session.page);
    const qint64 filled = clock.restart();
    session.play(QStringLiteral("<LV>|CHG|1001|0|5|Changed^x|0|</LV>\n"
                                "<FORM>|FOCUS|1001| |5|</FORM>\n"));
    showAndSettle(&session.page);
    const qint64 looked = clock.elapsed();
    LView *list = LView::getLView(1001);
    if (!list || list->getListView()->topLevelItemCount() != rows ||
        list->getListView()->topLevelItem(0)->text(0) != QLatin1String("Changed")) {
        std::fprintf(stderr, "shared key not changed\n");
        return 1;
    }
    std::printf("%lld %lld\n", filled, looked);
    return 0;
}

// A chain `depth` rows deep, each row the child of the one before; prints the fill's time.
int runChain(int depth)
{
    ListSession session;
    QString fill;
    for (int i = 1; i <= depth; ++i)
        fill += QStringLiteral("<LV>|ADD|1001|%1|%2|Row %2|0|</LV>\n").arg(i - 1).arg(i);
    fill += QStringLiteral("<LV>|ENDOFDATA|1001|</LV>\n");
    QElapsedTimer clock;
    clock.start();
    session.play(fill);
    showAndSettle(&session.page);
    const qint64 filled = clock.elapsed();
    LView *list = LView::getLView(1001);
    const QTreeWidgetItem *deepest =
        list ? list->getListView()->getItem(QString::number(depth)) : nullptr;
    int level = 0;
    for (const QTreeWidgetItem *up = deepest; up; up = up->parent())
        ++level;
    if (level != depth) {
        std::fprintf(stderr, "chain not built\n");
        return 1;
    }
    std::printf("%lld 0\n", filled);
    return 0;
}

// A second list window whose CREATE names `columns` columns, every third one right-aligned;
// prints the CREATE's time until the window is shown.
int runColumns(int columns)
{
    ListSession session;
    QString titles;
    for (int i = 0; i < columns; ++i) {
        if (i > 0)
            titles += QLatin1Char('^');
        titles += QStringLiteral("Column %1").arg(i);
        if (i % 3 == 1)
            titles += QStringLiteral("@R");
    }
    QElapsedTimer clock;
    clock.start();
    session.play(QStringLiteral("<LV>|CREATE|1|0|0|x@Wide|") + titles +
                 QStringLiteral("| | |</LV>\n"));
    showAndSettle(&session.page);
    const qint64 built = clock.elapsed();
    LView *list = LView::getLView(1002);
    if (!list || list->getListView()->columnCount() != columns) {
        std::fprintf(stderr, "columns not built\n");
        return 1;
    }
    std::printf("%lld 0\n", built);
    return 0;
}

struct Result
{
    double ms = 0;
    double kb = 0;
};

Result measure(const QString &kind, int rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {kind, QString::number(rows)});
    child.waitForFinished(-1);
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    Result r;
    r.ms = parts.value(0).toDouble();
    r.kb = parts.value(1).toDouble();
    return r;
}

// Runs `kind` at two sizes and prints both times and the growth between them; false when the
// growth passes `bound`.
bool growthWithin(const QString &kind, int small, int large, const char *unit, double bound)
{
    const Result runs[2] = {measure(kind, small), measure(kind, large)};
    const double growth = runs[1].ms / qMax(1.0, runs[0].ms);
    std::printf("%s %d -> %d%s: %5.0f ms -> %5.0f ms   growth %.1fx (bound %.0f)\n",
                qPrintable(kind), small, large, unit, runs[0].ms, runs[1].ms, growth, bound);
    return runs[0].ms > 0 && growth <= bound;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3) {
        const int rows = args.at(2).toInt();
        if (args.at(1) == QLatin1String("floor"))
            return runFloor(rows);
        if (args.at(1) == QLatin1String("framing"))
            return runFraming(rows);
        if (args.at(1) == QLatin1String("sharedkey"))
            return runSharedKey(rows);
        if (args.at(1) == QLatin1String("chain"))
            return runChain(rows);
        if (args.at(1) == QLatin1String("columns"))
            return runColumns(rows);
        return runList(rows);
    }
    Result floor[2], list[2];
    const int sizes[2] = {10000, 100000};
    for (int i = 0; i < 2; ++i) {
        floor[i] = measure(QStringLiteral("floor"), sizes[i]);
        list[i] = measure(QStringLiteral("list"), sizes[i]);
        const Result framing = measure(QStringLiteral("framing"), sizes[i]);
        std::printf("%6d rows: floor %7.0f ms %8.0f KB   list %7.0f ms %8.0f KB   time %.2fx  "
                    "memory %.2fx   (framing alone %.0f ms, %.0f%% of the list)\n",
                    sizes[i], floor[i].ms, floor[i].kb, list[i].ms, list[i].kb,
                    list[i].ms / qMax(1.0, floor[i].ms), list[i].kb / qMax(1.0, floor[i].kb),
                    framing.ms, 100.0 * framing.ms / qMax(1.0, list[i].ms));
    }
    std::printf("growth 10k -> 100k: list time %.1fx, memory %.1fx (floor %.1fx, %.1fx)\n",
                list[1].ms / qMax(1.0, list[0].ms), list[1].kb / qMax(1.0, list[0].kb),
                floor[1].ms / qMax(1.0, floor[0].ms), floor[1].kb / qMax(1.0, floor[0].kb));

    bool kept = true;
    // One CHG and one FOCUS of a key that 100,000 rows share, the key index made on the way:
    // well below half their fill (a cost that grows with the square of the rows is many fills).
    // Its run reports the lookups' time as its second figure.
    const Result shared = measure(QStringLiteral("sharedkey"), 100000);
    const double sharedRatio = shared.kb / qMax(1.0, shared.ms);
    kept = kept && shared.ms > 0 && sharedRatio <= 0.5;
    std::printf("100000 rows of one key: fill %7.0f ms, CHG and FOCUS %5.0f ms   %.3fx the fill "
                "(bound 0.5)\n",
                shared.ms, shared.kb, sharedRatio);
    // A chain five times as deep takes about five times as long, not twenty-five (the bound
    // leaves room for a busy machine).
    kept = growthWithin(QStringLiteral("chain"), 2000, 10000, " deep", 15.0) && kept;
    // Eight times the columns take about eight times as long, not sixty-four.
    kept = growthWithin(QStringLiteral("columns"), 1000, 8000, "", 16.0) && kept;
    if (!kept)
        std::printf("OUT OF BOUND\n");
    return kept ? 0 : 1;
}
