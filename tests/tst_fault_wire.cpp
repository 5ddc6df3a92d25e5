// Sessions whose server connections end at random points: part way into a burst of the demo's
// command lines, inside a command line, at once after the login, and while a server box is open.
// The program stays up, every session ends, the login screen comes back and the wait cursor is
// given back.

#include "JVmainWindowFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVlauncher.h"
#include "core/SessionButton.h"
#include "core/jvMainFrame.h"
#include "core/jvWidgetStack.h"

#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

using namespace JVmainTest;

namespace {

constexpr int SESSIONS = 6;

// The demo's command lines, as the server would send them at once. The demo names its windows by
// the numbers the first session gets; with `numberFree` only the lines that name no window.
QByteArray demoBurst(bool numberFree)
{
    static const QList<QByteArray> free = {"<FORM>|START", "<FORM>|STATLINE", "<SBAR>",
                                           "<PBAR>",       "<LBAR>",          "<SQUERY>"};
    QFile script(QStringLiteral(JV_SOURCE_DIR "/tools/demo/demo.script"));
    if (!script.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray burst;
    while (!script.atEnd()) {
        const QByteArray line = script.readLine();
        if (!line.startsWith('<'))
            continue;
        if (!numberFree || std::any_of(free.begin(), free.end(),
                                       [&line](const QByteArray &p) { return line.startsWith(p); }))
            burst += line;
    }
    return burst;
}

// Runs the events for a while, as a box's own loop would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

class TestFaultWire : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVtestServer> server;
    // The connections a server box still cuts, in order.
    QList<QPointer<JVtestConnection>> toCut;

    JVtestConnection *waitForSession(jvMain *w, int connectionIndex, int number)
    {
        JVtestConnection *peer = server->waitForConnection(connectionIndex);
        if (!peer || !peer->waitForLogin())
            return nullptr;
        const bool shown = JVtestServer::waitUntil(
            [w, number] { return w->isSessionLive(number) && w->sessionPage(number); }, 5000);
        return shown ? peer : nullptr;
    }

protected:
    void initTest() override
    {
        resetWorld();
        server = startServer();
        QVERIFY(server);
        writeSettings(settingsFor(*server, QStringLiteral("SETAPP")));
    }

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        JVtest::trustTestServer();
    }
    void cleanup()
    {
        JVdialogs::setHandler(nullptr);
        toCut.clear();
        server.reset();
    }

    void connectionsCut_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("at once") << "start" << 1u;
        QTest::newRow("in a burst") << "burst" << 2u;
        QTest::newRow("in a burst, other points") << "burst" << 3u;
        QTest::newRow("inside a line") << "line" << 4u;
        QTest::newRow("while a box is open") << "box" << 5u;
    }
    void connectionsCut()
    {
        QFETCH(QString, where);
        QFETCH(quint32, seed);
        const QByteArray demo = demoBurst(false);
        const QByteArray numberFree = demoBurst(true);
        QVERIFY(!demo.isEmpty() && !numberFree.isEmpty());
        QRandomGenerator random(seed);

        auto w = makeWindow();
        w->userNameEdit->setText(QStringLiteral("alice"));
        w->passwordEdit->setText(QStringLiteral("s3cret"));
        w->connectButton->click();
        QList<JVtestConnection *> peers;
        for (int i = 0; i < SESSIONS; ++i) {
            if (i > 0)
                w->connect_server(QStringLiteral("APP%1").arg(i), QString(), -1);
            JVtestConnection *peer = waitForSession(w.get(), i, i + 1);
            QVERIFY2(peer, qPrintable(QStringLiteral("session %1 did not start").arg(i + 1)));
            peers << peer;
        }

        if (where == QLatin1String("box")) {
            // Each server box cuts the next session's connection and runs the events while it
            // is open; boxes the program shows about ended sessions take their default.
            for (JVtestConnection *peer : peers)
                toCut << peer;
            JVdialogs::setHandler([this](const JVdialogs::Request &request, QDialog *) {
                if (request.kind == JVdialogs::MessageBox &&
                    request.title != QLatin1String("SESSION STOPPED")) {
                    while (!toCut.isEmpty()) {
                        QPointer<JVtestConnection> peer = toCut.takeFirst();
                        if (peer) {
                            peer->abort();
                            spin(100);
                            break;
                        }
                    }
                }
                return QVariant();
            });
            const QByteArray box = "<FORM>|MSGBOX|1| |1|A box from the server|</FORM>\n";
            for (JVtestConnection *peer : peers) {
                const QByteArray &burst = peer == peers.first() ? demo : numberFree;
                // Between two lines, so that the box does not finish a line it cut.
                const int at = burst.lastIndexOf('\n', burst.size() / 3) + 1;
                peer->send(burst.left(at) + box + burst.mid(at));
            }
            // A box can cut a session whose own box never came: those are cut once the boxes that
            // do come are done.
            JVtestServer::waitUntil([this] { return toCut.isEmpty(); }, 5000);
            for (const QPointer<JVtestConnection> &peer : qAsConst(toCut)) {
                if (peer)
                    peer->abort();
            }
        } else {
            for (JVtestConnection *peer : peers) {
                const QByteArray &burst = peer == peers.first() ? demo : numberFree;
                int cut = 0;
                if (where == QLatin1String("burst")) {
                    cut = int(random.bounded(quint32(burst.size())));
                } else if (where == QLatin1String("line")) {
                    // Somewhere between two line ends, never on one.
                    do {
                        cut = int(random.bounded(quint32(burst.size() - 1))) + 1;
                    } while (burst.at(cut - 1) == '\n' || burst.at(cut) == '\n');
                }
                if (cut > 0)
                    peer->send(burst.left(cut));
                peer->close();
            }
        }

        QVERIFY(JVtestServer::waitUntil(
            [&w] {
                for (int i = 1; i <= SESSIONS; ++i) {
                    if (w->isSessionLive(i))
                        return false;
                }
                return w->loginFrame && !w->loginFrame->isHidden();
            },
            20000));
        // Every ended session gave back the wait cursor it held.
        QVERIFY(JVtestServer::waitUntil([] { return !QApplication::overrideCursor(); }, 5000));
        QCOMPARE(JVlauncher::quitCount(), 0);
        for (const JVdialogs::Request &request : JVdialogs::requests())
            QVERIFY2(request.kind != JVdialogs::FatalError, qPrintable(request.text));
    }
};

JV_TEST_MAIN(TestFaultWire)
#include "tst_fault_wire.moc"
