// Start-up time of the program against a floor: from process start to the seven login fields
// arriving at the scripted test server, for "Jolvane USER PASSWORD APPLICATION" and for a bare Qt
// program that shows a main window and sends a login over TLS with the same trust
// (bench/floor/startup_floor.cpp). Both run in one private world, alternately, on the same
// platform plugin (QT_QPA_PLATFORM as set, offscreen when unset); medians are printed.
// Run by hand: build/bench/bench_startup [RUNS [PROGRAM]]

#include "JVtestServer.h"
#include "bench/BenchWorld.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

const QString certDir = QStringLiteral(JV_BENCH_CERT_DIR);

// Starts the program, returns the milliseconds from the start to the arrival of its login at
// the server (-1 when none came within 10 s), then stops it.
double timeToLogin(JVtestServer &server, BenchWorld &world, const QString &program,
                   const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(world.environment);
    process.setWorkingDirectory(world.path(QStringLiteral("home")));
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());

    QEventLoop loop;
    QElapsedTimer clock;
    double elapsed = -1;
    JVtestConnection *peer = nullptr;
    const auto opened =
        QObject::connect(&server, &JVtestServer::sessionOpened, &loop, [&](JVtestConnection *c) {
            elapsed = clock.nsecsElapsed() / 1e6;
            peer = c;
            loop.quit();
        });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    clock.start();
    process.start(program, arguments);
    loop.exec();
    QObject::disconnect(opened);

    if (peer)
        peer->abort();
    // Only the time to the login counts: the program is stopped right after it.
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
    return elapsed;
}

double median(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    const int n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    // Another build of the program may be measured in place of this one (to compare two).
    const QString client =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(JV_BENCH_PROGRAM);

    JVtestServer server;
    if (!server.start(certDir + QStringLiteral("/server.pem"),
                      certDir + QStringLiteral("/server.key"))) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return 1;
    }
    BenchWorld world(certDir, QStringLiteral(JV_BENCH_BUILD_DIR));
    if (!world.prepare(server.port())) {
        std::fprintf(stderr, "cannot prepare the private folders\n");
        return 1;
    }

    const QStringList clientArgs = {QStringLiteral("demo"), QStringLiteral("demo"),
                                    QStringLiteral("DEMO")};
    const QString floor = QStringLiteral(JV_BENCH_FLOOR);
    const QStringList floorArgs = {QStringLiteral("localhost"),
                                   QString::number(server.port()),
                                   certDir + QStringLiteral("/ca.pem"),
                                   QStringLiteral("demo"),
                                   QStringLiteral("demo"),
                                   QStringLiteral("DEMO")};

    // One unmeasured start of each warms the file cache and finishes the first-start work.
    if (timeToLogin(server, world, client, clientArgs) < 0 ||
        timeToLogin(server, world, floor, floorArgs) < 0) {
        std::fprintf(stderr, "no login arrived at the server\n");
        return 1;
    }

    QVector<double> clientTimes, floorTimes;
    for (int i = 0; i < runs; ++i) {
        const double c = timeToLogin(server, world, client, clientArgs);
        const double f = timeToLogin(server, world, floor, floorArgs);
        if (c < 0 || f < 0) {
            std::fprintf(stderr, "no login arrived at the server\n");
            return 1;
        }
        clientTimes << c;
        floorTimes << f;
    }
    const double c = median(clientTimes), f = median(floorTimes);
    std::printf("start-up to login on the wire, platform %s, median of %d runs each\n",
                qPrintable(world.platform), runs);
    std::printf("  client %8.1f ms\n  floor  %8.1f ms\n  ratio  %8.2f\n", c, f, c / f);
    return 0;
}
