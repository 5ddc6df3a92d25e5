// Throughput of file transfers against a floor: a 100 MB download and upload through FileMove and
// the scripted test server on loopback, against a bare QSslSocket client moving the same bytes
// with the same server in the same run. Also the peak memory after a 10 MB and a 100 MB round,
// which must not grow with the file size. Run by hand: build/bench/bench_filecopy [MB]

#include "JVtestServer.h"
#include "bench/BenchServerThread.h"
#include "core/jvNetwork.h"
#include "files/FileMove.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QSslSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int ROUNDS = 3;
const QString CERTS = QStringLiteral(JV_CERT_DIR);
const QString REMOTE = QStringLiteral("/bench/file.bin");

// ru_maxrss is this process's resident high-water mark, in kilobytes on Linux. It never goes down,
// so each reading is the largest size reached so far. `usage` is zeroed, so a failed call reads 0.
long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The test server serving one generated file of `size` bytes and counting uploads.
struct ServerThread : BenchServerThread
{
    explicit ServerThread(qint64 size)
        : BenchServerThread(CERTS, [size](JVtestServer *server) {
            JVtransferPlan plan;
            plan.keepUploads = false;
            server->setTransferPlan(plan);
            server->serveGenerated(REMOTE, size);
        })
    {
    }
    // What the last transfer received.
    qint64 lastUpload()
    {
        // Stays -1 when the server has recorded no transfer. run() blocks until the lambda has
        // finished on the server's thread, so `count` is set before it is returned.
        qint64 count = -1;
        run([this, &count] {
            const QList<JVtestTransfer *> all = testServer()->transfers();
            count = all.isEmpty() ? -1 : all.last()->uploadedCount();
        });
        return count;
    }
};

bool sameAsGenerated(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != size)
        return false;
    // Checks three 4096-byte windows: the start, a third in and the end. For 10,000,000 bytes the
    // offsets are 0, 3,333,333 and 9,995,904. Below 4096 bytes the last offset is negative and is
    // skipped.
    for (qint64 at : {qint64(0), size / 3, size - 4096}) {
        if (at < 0)
            continue;
        file.seek(at);
        if (file.read(4096) != JVtestTransfer::generated(at, int(qMin<qint64>(4096, size - at))))
            return false;
    }
    return true;
}

bool writeGenerated(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Writes in 1 MiB pieces so memory stays bounded. For 10,000,000 bytes that is nine pieces of
    // 1,048,576 and a last one of 562,816.
    for (qint64 at = 0; at < size; at += 1 << 20) {
        const QByteArray piece =
            JVtestTransfer::generated(at, int(qMin<qint64>(1 << 20, size - at)));
        if (file.write(piece) != piece.size())
            return false;
    }
    return true;
}

// One transfer through FileMove; seconds, or -1 when it did not complete.
double throughFileMove(quint16 port, bool download, const QString &dir, qint64 size)
{
    // The clock starts before FileMove is made, so connecting and logging in count toward the
    // time.
    QElapsedTimer timer;
    timer.start();
    auto *move = new FileMove(QStringLiteral("localhost"), port, QStringLiteral("bench"),
                              QStringLiteral("pw"));
    QString result;
    QEventLoop loop;
    QObject::connect(move, &FileMove::sendComplete, &loop,
                     [&](const QString &, const QString &text) {
                         result = text;
                         loop.quit();
                     });
    if (download)
        move->startFromServer(dir, QStringLiteral("down.bin"), QStringLiteral("/bench"),
                              QStringLiteral("file.bin"), QString::number(size), QString());
    else
        move->startToServer(dir, QStringLiteral("up.bin"), QStringLiteral("/bench"),
                            QStringLiteral("file.bin"));
    // If sendComplete came during the start call, `result` is already set and nothing would quit
    // the loop, so exec() is skipped.
    if (result.isEmpty())
        loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // For 100 MB this is "COMPLETE|/bench/file.bin|100000000", in either direction.
    const QString expected =
        QStringLiteral("COMPLETE|") + REMOTE + QLatin1Char('|') + QString::number(size);
    if (result != expected) {
        std::printf("  FileMove: unexpected result %s\n", qPrintable(result));
        return -1;
    }
    return seconds;
}

// The same exchange with a bare QSslSocket: login, READY, request, the bytes, DONE.
double throughBareSocket(quint16 port, bool download, const QString &dir, qint64 size)
{
    QElapsedTimer timer;
    timer.start();
    QSslSocket socket;
    trustTheTestCa(socket, CERTS);
    // A download goes to its own file so FileMove's down.bin, checked earlier, is kept apart. An
    // upload sends the same up.bin FileMove sent.
    QFile file(dir + (download ? QStringLiteral("/bare-down.bin") : QStringLiteral("/up.bin")));
    if (!file.open(download ? QIODevice::WriteOnly | QIODevice::Truncate : QIODevice::ReadOnly))
        return -1;
    enum { Greeting, Login, Data, Done } stage = Greeting;
    QByteArray text;
    qint64 got = 0;
    QEventLoop loop;
    QByteArray piece(FileMove::PIECE_SIZE, Qt::Uninitialized);
    auto pump = [&] {
        // Uploads only: the plaintext and encrypted queues together are kept under UPLOAD_QUEUE,
        // and the loop stops at end of file. Later writes come from the bytesWritten and
        // encryptedBytesWritten signals.
        while (!download && stage == Data &&
               socket.bytesToWrite() + socket.encryptedBytesToWrite() < FileMove::UPLOAD_QUEUE) {
            const qint64 n = file.read(piece.data(), piece.size());
            if (n <= 0)
                break;
            socket.write(piece.constData(), n);
        }
    };
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        const QByteArray data = socket.readAll();
        // Any first read counts as the greeting; its bytes are not looked at.
        if (stage == Greeting) {
            socket.write("[5.10]\rbench\r00:00:00:00:00:00\rbench\rbench\rpw\rfcopy\r");
            stage = Login;
        } else if (stage == Login) {
            // Text builds up across reads, because READY may arrive split.
            text += data;
            if (text.contains("<FCOPY>|READY")) {
                text.clear();
                socket.write(QByteArrayLiteral("<FCOPY>|") +
                             (download ? "FROMSERVER|" : "TOSERVER|") + REMOTE.toLatin1() + '|' +
                             QByteArray::number(size) + "</FCOPY>\n");
                stage = Data;
                pump();
            }
        } else if (stage == Data && download) {
            file.write(data);
            got += data.size();
            // A download ends once as many bytes as the file size have arrived.
            if (got >= size) {
                stage = Done;
                loop.quit();
            }
        } else if (stage == Data) {
            text += data;
            if (text.contains("<FCOPY>|DONE")) {
                stage = Done;
                loop.quit();
            }
        }
    });
    // Queued, so pump runs from the event loop after the signal, not inside the socket's own
    // emitting call.
    QObject::connect(&socket, &QIODevice::bytesWritten, &loop, pump, Qt::QueuedConnection);
    QObject::connect(&socket, &QSslSocket::encryptedBytesWritten, &loop, pump,
                     Qt::QueuedConnection);
    // A disconnect before Done ends the loop with the stage short of Done, and the run returns -1.
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
    loop.exec();
    file.close();
    return stage == Done ? timer.nsecsElapsed() / 1e9 : -1;
}

// Any failed round returns -1 at once; otherwise the least of ROUNDS times.
double best(const std::function<double()> &run)
{
    double fastest = 1e9;
    for (int i = 0; i < ROUNDS; ++i) {
        const double s = run();
        if (s < 0)
            return -1;
        fastest = std::min(fastest, s);
    }
    return fastest;
}

// FileMove and the bare copy, both directions; returns false when a transfer failed.
bool measure(qint64 size, const QString &dir, bool withFloor)
{
    // A fresh server for each size, serving a file of exactly `size` bytes. A port of 0 means
    // start() failed.
    ServerThread server(size);
    if (!server.port) {
        std::printf("the test server did not start (certificates in %s?)\n", qPrintable(CERTS));
        return false;
    }
    if (!writeGenerated(dir + QStringLiteral("/up.bin"), size))
        return false;
    const double mb = size / 1e6;
    // FileMove first, both ways, so that its peak memory is read before the bare copy runs.
    double moved[2] = {0, 0};
    for (int way = 0; way < 2; ++way) {
        const bool download = way == 0;
        moved[way] = best([&] { return throughFileMove(server.port, download, dir, size); });
        // Downloads are checked by sampling the file, uploads by the byte count the server
        // received.
        const bool exact = download ? sameAsGenerated(dir + QStringLiteral("/down.bin"), size)
                                    : server.lastUpload() == size;
        if (moved[way] < 0 || !exact) {
            std::printf("  FileMove failed (bytes %s)\n", exact ? "exact" : "wrong");
            return false;
        }
    }
    std::printf("  peak memory after FileMove's %.0f MB rounds: %ld MB\n", mb,
                peakKilobytes() / 1024);
    for (int way = 0; way < 2; ++way) {
        const char *what = way == 0 ? "download" : "upload  ";
        if (!withFloor) {
            std::printf("  %s %6.0f MB  FileMove %7.1f MB/s\n", what, mb, mb / moved[way]);
            continue;
        }
        const double bare =
            best([&] { return throughBareSocket(server.port, way == 0, dir, size); });
        if (bare < 0) {
            std::printf("  %s: bare copy failed\n", what);
            return false;
        }
        // The ratio is bare seconds over FileMove seconds. FileMove at 2.0 s and bare at 1.6 s
        // gives 0.80, meaning FileMove is slower.
        std::printf("  %s %6.0f MB  FileMove %7.1f MB/s  bare QSslSocket %7.1f MB/s  ratio %.2f\n",
                    what, mb, mb / moved[way], mb / bare, bare / moved[way]);
    }
    // The downloads are removed. up.bin stays and is truncated by the next writeGenerated.
    QFile::remove(dir + QStringLiteral("/down.bin"));
    QFile::remove(dir + QStringLiteral("/bare-down.bin"));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A private settings folder, and no window system needed.
    QTemporaryDir home;
    // Set before QApplication and before any QSettings, so settings go into the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The organization and application names must be set before the QSettings() calls below, which
    // use them to find the settings file.
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_filecopy"));
    QSettings().setValue(jvNetwork::extraCaCertificatesKey, CERTS + QStringLiteral("/ca.pem"));
    QSettings().setValue(jvNetwork::allowedCertDomainsKey, QStringLiteral("localhost"));
    // The transfer's own diagnostics (the login answer before READY) are not the benchmark's.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        // Only critical and fatal messages are printed; debug, info and warning messages are
        // dropped.
        if (type >= QtCriticalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    // The argument is in decimal megabytes: 100 gives 100,000,000 bytes, and the small round is a
    // tenth of that, 10,000,000.
    const qint64 large = (argc > 1 ? QByteArray(argv[1]).toLongLong() : 100) * 1000 * 1000;
    QTemporaryDir dir;
    std::printf("bench_filecopy: best of %d, loopback TLS, files in %s\n", ROUNDS,
                qPrintable(dir.path()));
    const long before = peakKilobytes();
    if (!measure(large / 10, dir.path(), false))
        return 1;
    const long small = peakKilobytes();
    if (!measure(large, dir.path(), true))
        return 1;
    const long big = peakKilobytes();
    // The growth is the peak after the large rounds less the peak after the small ones, in whole
    // MB by integer division.
    std::printf("peak memory: %ld MB at start, %ld MB after %lld MB rounds, %ld MB after %lld MB "
                "rounds (growth %ld MB)\n",
                before / 1024, small / 1024, large / 10 / 1000000, big / 1024, large / 1000000,
                (big - small) / 1024);
    return 0;
}
