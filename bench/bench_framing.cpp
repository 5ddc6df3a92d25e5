// Throughput of the dispatcher's framing (the framer alone: the line scan, the cut of complete
// lines and the field split) against a floor: the same text split at "\n" and "|" with plain
// QString operations. Run by hand: build/bench/bench_framing

#include "core/jvprotocol.h"
#include "dispatcher/pl_Framer.h"

#include <QElapsedTimer>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int ROUNDS = 5;

// Best of ROUNDS, in seconds.
double bestTime(const std::function<void()> &work)
{
    double best = 1e9;
    for (int i = 0; i < ROUNDS; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

QString shortLines(int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        const QString &tag = commandTags.at(1 + i % (CMD_COUNT - 1));
        if (tag == QLatin1String("<DBFIND>") || tag == QLatin1String("<REDIRECT>"))
            text += QStringLiteral("<FORM>|SETTEXT|%1|  value %2 |</FORM>\n").arg(i % 99).arg(i);
        else
            text += tag + QStringLiteral("|SET|%1|  value %2 |").arg(i % 99).arg(i) +
                    closingTag(tag) + QLatin1Char('\n');
    }
    return text;
}

// Cells of about 170 characters, so that even 10 MB stay below the cap on fields.
QString bigCommand(int bytes)
{
    QString text = QStringLiteral("<LV>|ADD|1000|");
    text.reserve(bytes + 256);
    const QString filler(150, QLatin1Char('x'));
    int n = 0;
    while (text.size() < bytes)
        text += QStringLiteral("cell %1 %2 text|").arg(n++).arg(filler);
    return text + QStringLiteral("</LV>\n");
}

QStringList pieces(const QString &text, int size)
{
    QStringList out;
    for (int i = 0; i < text.size(); i += size)
        out << text.mid(i, size);
    return out;
}

// Lines dispatched, and the fields they carried, for one run of the framing.
struct Count
{
    qint64 lines = 0;
    qint64 fields = 0;
};

Count frame(const QStringList &deliveries)
{
    Count count;
    pl_Framer framer(commandTags);
    pl_Framer::Line line;
    QStringList args;
    for (const QString &text : deliveries) {
        framer.append(text);
        while (framer.next(&line)) {
            framer.splitFields(line.text, &args);
            ++count.lines;
            count.fields += args.size();
        }
    }
    return count;
}

Count floorSplit(const QString &text)
{
    Count count;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('|'));
        ++count.lines;
        count.fields += fields.size();
    }
    return count;
}

void report(const char *name, const QString &text, const QStringList &deliveries)
{
    Count framed;
    Count floor;
    const double tFrame = bestTime([&] { framed = frame(deliveries); });
    const double tFloor = bestTime([&] { floor = floorSplit(text); });
    const double mb = text.size() / 1e6;
    std::printf("%-38s %9lld lines %8.1f MB | framing %10.0f lines/s %7.1f MB/s | floor %10.0f "
                "lines/s %7.1f MB/s | time ratio %.2f%s\n",
                name, static_cast<long long>(framed.lines), mb, framed.lines / tFrame, mb / tFrame,
                floor.lines / tFloor, mb / tFloor, tFrame / tFloor,
                framed.lines == floor.lines && framed.fields == floor.fields ? ""
                                                                             : "  (COUNTS DIFFER)");
}

} // namespace

int main()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const QString lines = shortLines(200000);
    report("(a) 200,000 lines, one delivery", lines, {lines});
    report("(b) 200,000 lines, 1,460-byte reads", lines, pieces(lines, 1460));

    const QString big = bigCommand(10 * 1000 * 1000);
    report("(c) one 10 MB command, 64 KB reads", big, pieces(big, 64 * 1024));

    const QString small = bigCommand(1000 * 1000);
    const QStringList smallPieces = pieces(small, 64 * 1024);
    const QStringList bigPieces = pieces(big, 64 * 1024);
    const double t1 = bestTime([&] { frame(smallPieces); });
    const double t10 = bestTime([&] { frame(bigPieces); });
    const double f1 = bestTime([&] { floorSplit(small); });
    const double f10 = bestTime([&] { floorSplit(big); });
    std::printf("(c) time 10 MB / time 1 MB: framing %.1f, floor %.1f (linear: about 10, "
                "quadratic: about 100)\n",
                t10 / t1, f10 / f1);
    return 0;
}
