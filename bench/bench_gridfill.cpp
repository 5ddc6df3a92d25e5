// The largest grid editor (499 rows x 24 columns, one SETCELLS per row) through the real
// dispatcher until it is shown, against a floor: a bare QTableWidget of the same size filled with
// the same texts. Each side runs in a child process of its own, so that the peak memory of one
// does not hide in the other's. Run by hand: build/bench/bench_gridfill

#include "bench/ProcStatus.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int ROWS = 499;
constexpr int COLS = 24;
constexpr int RUNS = 3;

QString cellText(int row, int col)
{
    return QStringLiteral("r%1c%2 value").arg(row).arg(col);
}

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

double fillGrid(QWidget *page)
{
    auto controller = std::make_unique<pl_Controller>(nullptr, nullptr, QString(), QString());
    pl_SessionSetup setup;
    setup.sessionArea = page;
    setup.sessionIndex = 1;
    controller->attachSession(setup);
    controller->processText(QStringLiteral("<FORM>|LAYOUT|0| |1|100|100|0|0|0|Lines| | |</FORM>\n"
                                           "<FORM>|FOCUS|1|</FORM>\n"));
    settle();
    QString columns;
    for (int col = 0; col < COLS; ++col)
        columns +=
            QStringLiteral("%1C%2~0~~0~0").arg(col ? QStringLiteral("^") : QString()).arg(col);
    QString text = QStringLiteral("<GEDIT>|CREATE|1|0|%1~%2~0^ ^ | |Lines|%3| |</GEDIT>\n")
                       .arg(ROWS)
                       .arg(COLS)
                       .arg(columns);
    for (int row = 0; row < ROWS; ++row) {
        QStringList cells;
        for (int col = 0; col < COLS; ++col)
            cells << cellText(row, col);
        text += QStringLiteral("<GEDIT>|SETCELLS|10001|%1|0|%2|</GEDIT>\n")
                    .arg(row)
                    .arg(cells.join(QLatin1Char('^')));
    }
    QElapsedTimer timer;
    timer.start();
    controller->processText(text);
    GEdit *grid = GEdit::getGEdit(10001);
    if (!grid || grid->table()->text(ROWS - 1, COLS - 1) != cellText(ROWS - 1, COLS - 1)) {
        std::fprintf(stderr, "grid not filled\n");
        return -1;
    }
    settle();
    grid->table()->repaint();
    return timer.nsecsElapsed() / 1e9;
}

double fillFloor(QWidget *page)
{
    QElapsedTimer timer;
    timer.start();
    auto *table = new QTableWidget(ROWS, COLS, page);
    QStringList titles;
    for (int col = 0; col < COLS; ++col)
        titles << QStringLiteral("C%1").arg(col);
    table->setHorizontalHeaderLabels(titles);
    for (int row = 0; row < ROWS; ++row) {
        for (int col = 0; col < COLS; ++col)
            table->setItem(row, col, new QTableWidgetItem(cellText(row, col)));
    }
    table->resize(page->size());
    table->show();
    settle();
    table->repaint();
    return timer.nsecsElapsed() / 1e9;
}

int child(int argc, char **argv, bool grid)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    JVdialogs::setScripted(true);
    JVglobals::initResources();
    JVglobals::initThemes();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QWidget page;
    page.resize(1200, 900);
    new jvGridLayout(&page, 100, 100, 0, -1);
    page.show();
    settle();
    const long before = procStatusKb(QStringLiteral("self"), "VmHWM:");
    const double seconds = grid ? fillGrid(&page) : fillFloor(&page);
    std::printf("%f %ld %ld\n", seconds, before, procStatusKb(QStringLiteral("self"), "VmHWM:"));
    return seconds < 0 ? 1 : 0;
}

struct Result
{
    double seconds = 1e9;
    long baseKb = 0;
    long peakKb = 0;
};

Result measure(const QString &program, const QString &mode)
{
    Result best;
    for (int i = 0; i < RUNS; ++i) {
        QProcess run;
        run.start(program, {mode});
        run.waitForFinished(-1);
        const QList<QByteArray> parts = run.readAllStandardOutput().trimmed().split(' ');
        if (run.exitCode() != 0 || parts.size() != 3) {
            std::fprintf(stderr, "%s run failed\n", qPrintable(mode));
            return best;
        }
        best.seconds = std::min(best.seconds, parts.at(0).toDouble());
        best.baseKb = parts.at(1).toLong();
        best.peakKb = std::max(best.peakKb, parts.at(2).toLong());
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "grid") == 0)
        return child(argc, argv, true);
    if (argc > 1 && qstrcmp(argv[1], "floor") == 0)
        return child(argc, argv, false);
    const QString program = QString::fromLocal8Bit(argv[0]);
    const Result grid = measure(program, QStringLiteral("grid"));
    const Result floor = measure(program, QStringLiteral("floor"));
    std::printf("grid editor %dx%d: %.3f s, peak %ld kB (%ld kB above start)\n", ROWS, COLS,
                grid.seconds, grid.peakKb, grid.peakKb - grid.baseKb);
    std::printf("floor QTableWidget:  %.3f s, peak %ld kB (%ld kB above start)\n", floor.seconds,
                floor.peakKb, floor.peakKb - floor.baseKb);
    std::printf("time ratio %.2f, peak memory ratio %.2f, memory above start ratio %.2f (goal "
                "<= 2)\n",
                grid.seconds / floor.seconds, double(grid.peakKb) / floor.peakKb,
                double(grid.peakKb - grid.baseKb) / std::max(1L, floor.peakKb - floor.baseKb));
    return 0;
}
