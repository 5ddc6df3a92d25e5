// Tab-form fields at the margin: the real program, logged in over TLS to the scripted test
// server, receives tab forms of 200 fields each (one page of two column groups, blank
// descriptions) until it has built and shown them, against a floor that builds the same labelled
// line edits in bare Qt from the same lines (bench/floor/fields_floor.cpp). Each side runs 1,600
// and 4,800 fields in a fresh process; the difference, per field, is the cost of a field with the
// start of the process cancelled out: the time from the process start to the answer of a marker
// that comes after the last field has been laid out and painted, and the resident memory then.
// Four kinds: text and money fields, in palette mode and under style sheets (the floor's form
// carrying the same form style sheet). Per point, the least time and the median memory of RUNS
// runs (9 unless given).
// Run by hand: build/bench/bench_fieldfill [RUNS [PROGRAM [KIND]]] (PROGRAM: another build of the
// client; KIND: the kinds whose name holds that text, for example "styled").

#include "JVtestServer.h"
#include "bench/BenchWorld.h"
#include "bench/ProcStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString certDir = QStringLiteral(JV_BENCH_CERT_DIR);
constexpr int FIELDS_PER_FORM = 200;
constexpr int SMALL = 1600;
constexpr int LARGE = 4800;

struct Point
{
    double ms = -1;
    double cpuMs = 0;
    double rssKb = 0;
};

// The processor time a process has used so far, all its threads, in milliseconds: the program's
// own work, which other loads of a shared machine change far less than the time on the clock.
double cpuMilliseconds(qint64 pid)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    double ns = 0;
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(tasks + QLatin1Char('/') + task + QStringLiteral("/schedstat"));
        if (file.open(QIODevice::ReadOnly))
            ns += file.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// The lines of `fields` fields of `type` in tab forms of FIELDS_PER_FORM, each shown on its page,
// and the first marker: one more (empty) tab form, whose answer comes after all of them.
QByteArray fieldLines(int form, int fields, int type)
{
    QString text;
    const int forms = fields / FIELDS_PER_FORM;
    for (int t = 0; t < forms; ++t) {
        const int number = 5001 + t;
        text += QStringLiteral("<TF>|CREATE|%1|0| | | | | | | |Fields %2@2|0| | | | |</TF>\n")
                    .arg(form)
                    .arg(t);
        for (int qn = 0; qn < FIELDS_PER_FORM; ++qn) {
            const QString value = type == 7 ? QStringLiteral("%1.50").arg(qn * 7 + t)
                                            : QStringLiteral("Value %1 of %2").arg(qn).arg(t);
            text += QStringLiteral("<TF>|ADD|%1|%2|%3|1|%4|Prompt %3| | |%5| | | | | | | |</TF>\n")
                        .arg(number)
                        .arg(qn % 2)
                        .arg(qn)
                        .arg(type)
                        .arg(value);
        }
        text +=
            QStringLiteral("<TF>|SD|%1| |1|0|%2| | | | |</TF>\n")
                .arg(number)
                .arg(type == 7 ? QStringLiteral("0.50") : QStringLiteral("Value 0 of %1").arg(t));
    }
    text += QStringLiteral("<TF>|CREATE|%1|0| | | | | | | |Marker|0| | | | |</TF>\n").arg(form);
    return text.toLatin1();
}

// One run: the program started in `world`, its fields sent once it logged in; the milliseconds
// from the start to the second marker's answer and the resident memory then.
Point runOnce(JVtestServer &server, BenchWorld &world, const QString &program,
              const QStringList &arguments, int fields, int type)
{
    QProcess process;
    process.setProcessEnvironment(world.environment);
    process.setWorkingDirectory(world.path(QStringLiteral("home")));
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!qEnvironmentVariableIsSet("JV_BENCH_CHILD_ERRORS"))
        process.setStandardErrorFile(QProcess::nullDevice());
    else
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int forms = fields / FIELDS_PER_FORM;

    QEventLoop loop;
    JVtestConnection *peer = nullptr;
    const auto opened =
        QObject::connect(&server, &JVtestServer::sessionOpened, &loop, [&](JVtestConnection *c) {
            peer = c;
            loop.quit();
        });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    loop.exec();
    QObject::disconnect(opened);

    Point point;
    if (peer && peer->waitForLogin(20000)) {
        peer->sendLine(QStringLiteral("<FORM>|LAYOUT|0| |6|100|100|0|0|0|Bench| | |</FORM>"));
        const int at = peer->waitForAnswer(QStringLiteral("!<FORM>|LAYOUT|"), 0, 20000);
        if (at >= 0) {
            const int form = peer->answerLines().at(at).section(QLatin1Char('|'), 2, 2).toInt();
            peer->sendLine(QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form));
            peer->send(fieldLines(form, fields, type));
            const QString first = QStringLiteral("!<TF>|CREATED|%1|").arg(5001 + forms);
            // The second marker is read after the first one's pass has been laid out and painted.
            if (peer->waitForAnswer(first, 0, 120000) >= 0) {
                peer->sendLine(
                    QStringLiteral("<TF>|CREATE|%1|0| | | | | | | |Marker|0| | | | |</TF>")
                        .arg(form));
                const QString second = QStringLiteral("!<TF>|CREATED|%1|").arg(5002 + forms);
                if (peer->waitForAnswer(second, 0, 60000) >= 0) {
                    point.ms = clock.nsecsElapsed() / 1e6;
                    point.cpuMs = cpuMilliseconds(process.processId());
                    point.rssKb = procStatusKb(QString::number(process.processId()), "VmRSS:");
                }
            }
        }
    }
    if (peer)
        peer->abort();
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return point;
}

// The least of the runs: other work on a shared machine only ever adds time.
double least(const QVector<double> &values)
{
    return *std::min_element(values.begin(), values.end());
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

struct Margin
{
    double usPerField = 0;
    double cpuUsPerField = 0;
    double kbPerField = 0;
    bool ok = false;
};

struct Side
{
    QString program;
    QStringList arguments;
    BenchWorld *world = nullptr;
};

// The cost per field between SMALL and LARGE fields of each side, from the medians of `runs`
// runs each. The sides and the sizes take turns, so that a busy spell of the machine falls on
// all of them.
bool margins(JVtestServer &server, const Side sides[2], int type, int runs, Margin out[2])
{
    QVector<double> ms[2][2], cpu[2][2], kb[2][2];
    for (int i = 0; i < runs; ++i) {
        for (int s = 0; s < 2; ++s) {
            for (int side = 0; side < 2; ++side) {
                const Point p = runOnce(server, *sides[side].world, sides[side].program,
                                        sides[side].arguments, s ? LARGE : SMALL, type);
                if (p.ms < 0)
                    return false;
                ms[side][s] << p.ms;
                cpu[side][s] << p.cpuMs;
                kb[side][s] << p.rssKb;
            }
        }
    }
    for (int side = 0; side < 2; ++side) {
        const double fields = LARGE - SMALL;
        out[side].usPerField = (least(ms[side][1]) - least(ms[side][0])) * 1000.0 / fields;
        out[side].cpuUsPerField = (least(cpu[side][1]) - least(cpu[side][0])) * 1000.0 / fields;
        out[side].kbPerField = (median(kb[side][1]) - median(kb[side][0])) / fields;
        out[side].ok = true;
    }
    return true;
}

bool prepareWorld(BenchWorld &world, quint16 port, bool sheets)
{
    if (!world.prepare(port))
        return false;
    const QByteArray conf =
        "[General]\nextraCaCertificates=" + (certDir + QStringLiteral("/ca.pem")).toUtf8() +
        "\nallowedCertDomains=localhost\n\n[SessionData]\ncssStylesheets=" +
        (sheets ? "true" : "false") + "\n";
    return world.writeFile(world.path(QStringLiteral("config/JolvaneLLC/Jolvane.conf")), conf);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    // Another build of the program may be measured in place of this one (to compare two).
    // (The runs start in a folder of their own: a relative path is taken from here.)
    const QString client =
        QFileInfo(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(JV_BENCH_PROGRAM))
            .absoluteFilePath();

    JVtestServer server;
    if (!server.start(certDir + QStringLiteral("/server.pem"),
                      certDir + QStringLiteral("/server.key"))) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    BenchWorld plainWorld(certDir, QStringLiteral(JV_BENCH_BUILD_DIR));
    BenchWorld styledWorld(certDir, QStringLiteral(JV_BENCH_BUILD_DIR));
    if (!prepareWorld(plainWorld, server.port(), false) ||
        !prepareWorld(styledWorld, server.port(), true)) {
        std::fprintf(stderr, "cannot prepare the private folders\n");
        return 1;
    }
    const QStringList login = {QStringLiteral("demo"), QStringLiteral("demo"),
                               QStringLiteral("DEMO")};
    const QStringList floorLogin =
        QStringList{QStringLiteral("localhost"), QString::number(server.port()),
                    certDir + QStringLiteral("/ca.pem")} +
        login;
    const QString formSheet = QStringLiteral(JV_BENCH_BUILD_DIR) + QStringLiteral("/css/form.css");
    const QString floorProgram = QStringLiteral(JV_BENCH_FIELDS_FLOOR);

    std::printf("tab-form fields at the margin (%d -> %d fields), platform %s, %d runs per "
                "point (the least time, the median memory)\n",
                SMALL, LARGE, qPrintable(plainWorld.platform), runs);
    std::printf("per field: processor time (us), time on the clock (us), resident memory (KB)\n");
    std::printf("%-15s %8s %8s %8s %8s %8s %8s %6s %6s %6s\n", "", "cpu", "floor", "clock", "floor",
                "memory", "floor", "cpu", "clock", "memory");
    struct Kind
    {
        const char *name;
        bool sheets;
        int type;
    };
    const Kind kinds[] = {{"text, shown", false, 0},
                          {"money, shown", false, 7},
                          {"text, styled", true, 0},
                          {"money, styled", true, 7}};
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    bool all = true;
    for (const Kind &kind : kinds) {
        if (!QString::fromLatin1(kind.name).contains(only))
            continue;
        BenchWorld &world = kind.sheets ? styledWorld : plainWorld;
        const Side clientSide{client, login, &world};
        const Side floorSide{
            floorProgram, kind.sheets ? floorLogin + QStringList{formSheet} : floorLogin, &world};
        const Side sides[2] = {clientSide, floorSide};
        Margin m[2];
        if (!margins(server, sides, kind.type, runs, m)) {
            std::fprintf(stderr, "%s: a run did not finish\n", kind.name);
            all = false;
            continue;
        }
        const Margin &c = m[0], &f = m[1];
        std::printf("%-15s %8.1f %8.1f %8.1f %8.1f %8.2f %8.2f %5.2fx %5.2fx %5.2fx\n", kind.name,
                    c.cpuUsPerField, f.cpuUsPerField, c.usPerField, f.usPerField, c.kbPerField,
                    f.kbPerField, c.cpuUsPerField / qMax(0.001, f.cpuUsPerField),
                    c.usPerField / qMax(0.001, f.usPerField),
                    c.kbPerField / qMax(0.001, f.kbPerField));
        std::fflush(stdout);
    }
    std::printf("goal: a field at most 1.0x the floor's processor time and 1.2x its memory\n");
    return all ? 0 : 1;
}
