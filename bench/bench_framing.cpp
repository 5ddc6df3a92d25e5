// Throughput of the dispatcher's framing. First the framer alone (the line scan, the cut of
// complete lines and the field split) against the same text split at "\n" and "|" with plain
// QString operations. Then the whole road over TLS: 200,000 lines from the scripted test server
// on loopback through the session's connection and dispatcher (every line framed, split and
// dispatched to a handler that only counts it), against a bare QSslSocket client that receives
// the same bytes and splits them the same plain way. Run by hand: build/bench/bench_framing

#include "JVtestServer.h"
#include "bench/BenchServerThread.h"
#include "core/jvNetwork.h"
#include "core/jvprotocol.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_Framer.h"
#include "dispatcher/pl_Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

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

// ---- the whole road over TLS ----

const QString CERTS = QStringLiteral(JV_CERT_DIR);
const QString GO_ANSWER = QStringLiteral("!<SQUERY>|GO|</SQUERY>");

// The test server on a thread of its own: once a session's client answers GO, it sends the
// payload in one write.
struct ServerThread : BenchServerThread
{
    explicit ServerThread(const QByteArray &payload)
        : BenchServerThread(CERTS, [payload](JVtestServer *server) {
            QObject::connect(server, &JVtestServer::sessionOpened, server,
                             [payload](JVtestConnection *connection) {
                                 QObject::connect(connection, &JVtestConnection::answerReceived,
                                                  connection,
                                                  [connection, payload](const QString &line) {
                                                      if (line == GO_ANSWER)
                                                          connection->send(payload);
                                                  });
                             });
        })
    {
    }
};

// Runs `loop` until it is quit or a minute passed; false on the minute.
bool runFor(QEventLoop &loop)
{
    bool late = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        late = true;
        loop.quit();
    });
    limit.start(60000);
    loop.exec();
    return !late;
}

// The session's connection and dispatcher: seconds from GO to the last line dispatched, -1 on
// failure.
double throughSession(quint16 port, qint64 expected, Count *count)
{
    pl_SessionLogin login;
    login.host = QStringLiteral("localhost");
    login.port = port;
    login.userName = QStringLiteral("bench");
    login.password = QStringLiteral("pw");
    login.startApplication = QStringLiteral("BENCH");
    std::unique_ptr<jvNetwork> connection(pl_Session::makeConnection(login, nullptr).data());
    if (!connection || connection->hasConnectError())
        return -1;
    pl_SessionSetup setup;
    setup.sessionIndex = 1;
    std::unique_ptr<pl_Controller> controller(
        pl_Session::makeController(connection.get(), login, setup, nullptr));
    QEventLoop loop;
    *count = Count();
    for (int i = 0; i < CMD_COUNT; ++i)
        controller->setCommandHandler(i, [&](const QStringList &args) {
            count->fields += args.size();
            if (++count->lines == expected)
                loop.quit();
        });
    QElapsedTimer timer;
    QObject::connect(controller.get(), &pl_Controller::sessionStarted, &loop, [&] {
        timer.start();
        connection->ClientResponse(commandTags[CMD_SQUERY], QStringLiteral("GO"));
    });
    QObject::connect(connection.get(), &jvNetwork::disconnected, &loop, &QEventLoop::quit);
    if (!runFor(loop) || count->lines != expected)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// A bare QSslSocket: the login, GO, then every read as Latin-1 text split at "\n" and "|".
double throughBareSocket(quint16 port, qint64 expected, Count *count)
{
    QSslSocket socket;
    trustTheTestCa(socket, CERTS);
    enum { Greeting, Login, Data } stage = Greeting;
    QEventLoop loop;
    QElapsedTimer timer;
    QString carry;
    *count = Count();
    QObject::connect(&socket, &QSslSocket::readyRead, &loop, [&] {
        const QByteArray data = socket.readAll();
        if (stage == Greeting) {
            socket.write("[bench]\rbench\r00:00:00:00:00:00\rbench\rbench\rpw\rBENCH\r");
            stage = Login;
        } else if (stage == Login) {
            stage = Data;
            timer.start();
            socket.write(GO_ANSWER.toLatin1() + '\n');
        } else {
            QStringList lines = (carry + QString::fromLatin1(data)).split(QLatin1Char('\n'));
            carry = lines.takeLast();
            for (const QString &line : std::as_const(lines)) {
                if (line.isEmpty())
                    continue;
                count->fields += line.split(QLatin1Char('|')).size();
                ++count->lines;
            }
            if (count->lines >= expected)
                loop.quit();
        }
    });
    QObject::connect(&socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
    socket.connectToHostEncrypted(QStringLiteral("localhost"), port);
    if (!runFor(loop) || count->lines != expected)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

// Best of ROUNDS for each, taken in turns.
bool reportTls(const char *name, const QString &text, qint64 lineCount)
{
    ServerThread server(text.toLatin1());
    if (!server.port) {
        std::printf("the test server did not start (certificates in %s?)\n", qPrintable(CERTS));
        return false;
    }
    double session = 1e9;
    double bare = 1e9;
    Count viaSession;
    Count viaBare;
    for (int i = 0; i < ROUNDS; ++i) {
        const double s = throughSession(server.port, lineCount, &viaSession);
        const double b = throughBareSocket(server.port, lineCount, &viaBare);
        if (s < 0 || b < 0) {
            std::printf("%s: a run failed (session %lld lines, bare %lld lines)\n", name,
                        static_cast<long long>(viaSession.lines),
                        static_cast<long long>(viaBare.lines));
            return false;
        }
        session = std::min(session, s);
        bare = std::min(bare, b);
    }
    const double mb = text.size() / 1e6;
    std::printf("%-38s %9lld lines %8.1f MB | session %10.0f lines/s %7.1f MB/s | bare TLS %10.0f "
                "lines/s %7.1f MB/s | time ratio %.2f%s\n",
                name, static_cast<long long>(lineCount), mb, lineCount / session, mb / session,
                lineCount / bare, mb / bare, session / bare,
                viaSession.fields == viaBare.fields ? "" : "  (COUNTS DIFFER)");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // A private settings folder trusting the test CA, and no window system needed.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneBench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_framing"));
    QSettings().setValue(jvNetwork::extraCaCertificatesKey, CERTS + QStringLiteral("/ca.pem"));
    QSettings().setValue(jvNetwork::allowedCertDomainsKey, QStringLiteral("localhost"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    const QString lines = shortLines(200000);
    std::printf("best of %d rounds each\n", ROUNDS);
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

    return reportTls("(d) 200,000 lines over TLS", lines, 200000) ? 0 : 1;
}
