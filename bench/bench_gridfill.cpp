// The cost of one grid editor cell at the margin: full grid editors (499 rows x 24 columns, one
// SETCELLS per row) through the real dispatcher until they are shown, one run with BASE grids
// and one with BASE + MORE, so that the process start, the first grid and the caches Qt fills
// once cancel out. The floor does the same with bare QTableWidgets, each shown and then filled
// with the same cell texts (each row's text split at "^" into its cells, as the grid gets them).
// Each grid and each table has a window of its own, made before the clock starts.
// Every run is a child process of its own and makes its text before the clock starts; memory
// is the heap the fill holds once it is shown and its text is dropped. Prints time and memory per
// cell and their ratios to the floor. Run by hand: build/bench/bench_gridfill [runs]

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int ROWS = 499;
constexpr int COLS = 24;
constexpr int BASE = 1;
constexpr int MORE = 5;
constexpr int CELLS = ROWS * COLS;

QString cellText(int grid, int row, int col)
{
    return QStringLiteral("g%1r%2c%3 val").arg(grid).arg(row).arg(col);
}

QString rowText(int grid, int row)
{
    QStringList cells;
    for (int col = 0; col < COLS; ++col)
        cells << cellText(grid, row, col);
    return cells.join(QLatin1Char('^'));
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The text of grid editor `grid` in form `form`: its CREATE, then its rows.
QString gridText(int grid, int form)
{
    QString columns;
    for (int col = 0; col < COLS; ++col)
        columns +=
            QStringLiteral("%1C%2~0~~0~0").arg(col ? QStringLiteral("^") : QString()).arg(col);
    QString text = QStringLiteral("<GEDIT>|CREATE|%1|0|%2~%3~0^ ^ | |Lines|%4| |</GEDIT>\n")
                       .arg(form)
                       .arg(ROWS)
                       .arg(COLS)
                       .arg(columns);
    for (int row = 0; row < ROWS; ++row)
        text += QStringLiteral("<GEDIT>|SETCELLS|%1|%2|0|%3|</GEDIT>\n")
                    .arg(10001 + grid)
                    .arg(row)
                    .arg(rowText(grid, row));
    return text;
}

// Seconds for the fill, and the heap it holds; seconds < 0 when a grid was not filled.
struct Fill
{
    double seconds = -1;
    qint64 heap = 0;
};

// A window of its own for each grid editor or table, so that one neither lays out nor covers
// another.
std::vector<std::unique_ptr<QWidget>> pages(int count)
{
    std::vector<std::unique_ptr<QWidget>> windows;
    for (int i = 0; i < count; ++i) {
        windows.push_back(std::make_unique<QWidget>());
        windows.back()->resize(1200, 900);
    }
    return windows;
}

// Each grid editor in a session of its own, on a page of its own, in the session's first form.
Fill fillGrids(int grids)
{
    std::vector<std::unique_ptr<QWidget>> windows = pages(grids);
    std::vector<std::unique_ptr<pl_Controller>> sessions;
    for (int grid = 0; grid < grids; ++grid) {
        QWidget *page = windows[size_t(grid)].get();
        new jvGridLayout(page, 100, 100, 0, -1);
        page->show();
        sessions.push_back(std::make_unique<pl_Controller>(nullptr, nullptr, QString(), QString()));
        pl_SessionSetup setup;
        setup.sessionArea = page;
        setup.sessionIndex = grid + 1;
        sessions.back()->attachSession(setup);
        sessions.back()->processText(
            QStringLiteral("<FORM>|LAYOUT|0| |1|100|100|0|0|0|Lines| | |</FORM>\n"
                           "<FORM>|FOCUS|%1|</FORM>\n")
                .arg(grid + 1));
    }
    settle();
    const qint64 before = heapInUse();
    QStringList texts;
    for (int grid = 0; grid < grids; ++grid)
        texts << gridText(grid, grid + 1);
    QElapsedTimer timer;
    timer.start();
    for (int grid = 0; grid < grids; ++grid)
        sessions[size_t(grid)]->processText(texts.at(grid));
    settle();
    for (int grid = 0; grid < grids; ++grid) {
        GEdit *editor = GEdit::getGEdit(10001 + grid);
        if (!editor) {
            std::fprintf(stderr, "grid %d missing\n", grid);
            return {};
        }
        editor->table()->repaint();
    }
    Fill fill;
    fill.seconds = timer.nsecsElapsed() / 1e9;
    texts.clear();
    fill.heap = heapInUse() - before;
    for (int grid = 0; grid < grids; ++grid) {
        GEdit *editor = GEdit::getGEdit(10001 + grid);
        if (editor->table()->text(ROWS - 1, COLS - 1) != cellText(grid, ROWS - 1, COLS - 1)) {
            std::fprintf(stderr, "grid %d not filled\n", grid);
            return {};
        }
    }
    return fill;
}

// Each table in a box with a box layout, on a page of its own.
Fill fillFloor(int grids)
{
    std::vector<std::unique_ptr<QWidget>> windows = pages(grids);
    std::vector<QWidget *> boxes;
    for (int grid = 0; grid < grids; ++grid) {
        QWidget *page = windows[size_t(grid)].get();
        auto *box = new QWidget(page);
        new QVBoxLayout(box);
        box->resize(page->size());
        page->show();
        boxes.push_back(box);
    }
    settle();
    const qint64 before = heapInUse();
    QStringList titles;
    for (int col = 0; col < COLS; ++col)
        titles << QStringLiteral("C%1").arg(col);
    std::vector<QStringList> rows(static_cast<size_t>(grids));
    for (int grid = 0; grid < grids; ++grid) {
        for (int row = 0; row < ROWS; ++row)
            rows[size_t(grid)] << rowText(grid, row);
    }
    QElapsedTimer timer;
    timer.start();
    std::vector<QTableWidget *> tables;
    for (int grid = 0; grid < grids; ++grid) {
        QWidget *box = boxes[size_t(grid)];
        auto *table = new QTableWidget(ROWS, COLS, box);
        table->setHorizontalHeaderLabels(titles);
        box->layout()->addWidget(table);
        table->show();
        tables.push_back(table);
        for (int row = 0; row < ROWS; ++row) {
            const QStringList cells = rows[size_t(grid)].at(row).split(QLatin1Char('^'));
            for (int col = 0; col < COLS; ++col)
                table->setItem(row, col, new QTableWidgetItem(cells.at(col)));
        }
    }
    settle();
    for (QTableWidget *table : tables)
        table->repaint();
    Fill fill;
    fill.seconds = timer.nsecsElapsed() / 1e9;
    rows.clear();
    fill.heap = heapInUse() - before;
    return fill;
}

int child(int argc, char **argv, bool grid, int grids)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    JVdialogs::setScripted(true);
    JVglobals::initResources();
    JVglobals::initThemes();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const Fill fill = grid ? fillGrids(grids) : fillFloor(grids);
    std::printf("%f %lld\n", fill.seconds, static_cast<long long>(fill.heap));
    return fill.seconds < 0 ? 1 : 0;
}

// One child run; seconds < 0 when it failed.
Fill runChild(const QString &program, const QString &mode, int grids)
{
    QProcess run;
    run.start(program, {mode, QString::number(grids)});
    run.waitForFinished(-1);
    const QList<QByteArray> parts = run.readAllStandardOutput().trimmed().split(' ');
    if (run.exitCode() != 0 || parts.size() != 2) {
        std::fprintf(stderr, "%s run failed\n", qPrintable(mode));
        return {};
    }
    return {parts.at(0).toDouble(), parts.at(1).toLongLong()};
}

struct Margin
{
    double nsPerCell = -1;
    double bytesPerCell = -1;
};

// The best time and the smallest heap of each size; the four kinds of run take turns, so that
// a busy spell of the machine falls on all of them alike.
bool margins(const QString &program, int runs, Margin *grid, Margin *floor)
{
    const QString modes[2] = {QStringLiteral("grid"), QStringLiteral("floor")};
    Fill best[2][2];
    for (auto &mode : best) {
        for (Fill &size : mode)
            size = {1e9, -1};
    }
    for (int i = 0; i < runs; ++i) {
        for (int mode = 0; mode < 2; ++mode) {
            for (int size = 0; size < 2; ++size) {
                const Fill fill = runChild(program, modes[mode], size ? BASE + MORE : BASE);
                if (fill.seconds < 0)
                    return false;
                Fill &kept = best[mode][size];
                kept.seconds = std::min(kept.seconds, fill.seconds);
                kept.heap = kept.heap < 0 ? fill.heap : std::min(kept.heap, fill.heap);
            }
        }
    }
    const double cells = double(MORE) * CELLS;
    Margin *out[2] = {grid, floor};
    for (int mode = 0; mode < 2; ++mode) {
        out[mode]->nsPerCell = (best[mode][1].seconds - best[mode][0].seconds) * 1e9 / cells;
        out[mode]->bytesPerCell = double(best[mode][1].heap - best[mode][0].heap) / cells;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 && (qstrcmp(argv[1], "grid") == 0 || qstrcmp(argv[1], "floor") == 0))
        return child(argc, argv, qstrcmp(argv[1], "grid") == 0, QByteArray(argv[2]).toInt());
    const int runs = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 7;
    const QString program = QString::fromLocal8Bit(argv[0]);
    Margin grid;
    Margin floor;
    if (!margins(program, runs, &grid, &floor))
        return 1;
    std::printf("grid cell at the margin (%d more full %dx%d grids, best of %d runs each):\n", MORE,
                ROWS, COLS, runs);
    std::printf("  grid editor        %7.0f ns %6.0f B\n", grid.nsPerCell, grid.bytesPerCell);
    std::printf("  floor QTableWidget %7.0f ns %6.0f B\n", floor.nsPerCell, floor.bytesPerCell);
    std::printf("  time ratio %.2f, memory ratio %.2f (goal <= 1.3 each)\n",
                grid.nsPerCell / floor.nsPerCell, grid.bytesPerCell / floor.bytesPerCell);
    return 0;
}
