// The main window against the scripted test server: a server that asks for a further session
// gets a real second login, and a server's disconnect ends its session.

#include "JVmainWindowFixture.h"
#include "JVnetworkFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/jvMain.h"
#include "core/jvWidgetStack.h"
#include "dispatcher/pl_Controller.h"

using namespace JVmainTest;

class TestSysSessionWire : public JVmainWindowTest
{
    Q_OBJECT

    JVtestConnection *waitForSession(jvMain *w, int connectionIndex, int number)
    {
        JVtestConnection *peer = server->waitForConnection(connectionIndex);
        if (!peer || !peer->waitForLogin())
            return nullptr;
        const bool live = JVtestServer::waitUntil(
            [w, number] { return JVmainWindowFixture::controllers(*w)[size_t(number)] != nullptr; },
            5000);
        return live ? peer : nullptr;
    }

protected:
    void initTest() override { QVERIFY(startWorld(QStringLiteral("FIRST"))); }

private slots:

    void sessionRequestLogsInAgain_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("connections");
        QTest::addColumn<bool>("whileItsSessionEnds");
        QTest::newRow("another application") << "SECOND"
                                             << "!<SYS>|SESSION|STARTED|0|</SYS>" << 2 << false;
        // The running application is shown again, with no second connection: what the server
        // asked for is there.
        QTest::newRow("the running application") << "FIRST"
                                                 << "!<SYS>|SESSION|STARTED|0|</SYS>" << 1 << false;
        // A session on its way out is not shown again: the application gets a session of its
        // own, and STARTED is true once the ending one has gone.
        QTest::newRow("an application whose session is being torn down")
            << "SECOND"
            << "!<SYS>|SESSION|STARTED|0|</SYS>" << 3 << true;
    }
    void sessionRequestLogsInAgain()
    {
        QFETCH(QString, application);
        QFETCH(QString, answer);
        QFETCH(int, connections);
        QFETCH(bool, whileItsSessionEnds);
        auto w = makeWindow(
            {QStringLiteral("Jolvane"), QStringLiteral("alice"), QStringLiteral("s3cret")});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);

        const int from = first->answerLines().size();
        const QString request =
            QStringLiteral("<SYS>|SESSION|localhost|") + application + QStringLiteral("|</SYS>");
        int number = 2;
        if (whileItsSessionEnds) {
            w->connect_server(application, QString(), -1);
            QVERIFY(waitForSession(w.get(), 1, 2));
            // The request is run in the event pass the ending session's dispatcher makes before
            // the main window takes it down.
            pl_Controller *asking = JVmainWindowFixture::controllers(*w)[1];
            QMetaObject::invokeMethod(
                asking, [asking, request] { asking->processText(request + QLatin1Char('\n')); },
                Qt::QueuedConnection);
            JVmainWindowFixture::controllers(*w)[2]->stopSession(QStringLiteral("gotDisconnect"));
            number = 3;
        } else {
            first->sendLine(request);
        }
        const int at = first->waitForAnswer(QStringLiteral("!<SYS>|SESSION"), from);
        QVERIFY(at >= 0);
        QCOMPARE(first->answerLines().at(at), answer);
        if (connections > 1) {
            JVtestConnection *peer = waitForSession(w.get(), connections - 1, number);
            QVERIFY(peer);
            QCOMPARE(peer->loginFields().mid(4), (QStringList{"alice", "s3cret", application}));
            QCOMPARE(JVmainWindowFixture::controllers(*w)[size_t(number)]->sessionNumber(), number);
        }
        QCOMPARE(server->connections().size(), connections);
        QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
        if (whileItsSessionEnds)
            QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 2));
    }

    // All 19 sessions in use: a new application cannot start and the server hears NOSTART; one
    // of the running ones is shown and the server hears STARTED.
    void sessionRequestAtTheCap_data()
    {
        QTest::addColumn<QString>("application");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("shown");
        QTest::newRow("a new application") << "NEW"
                                           << "!<SYS>|SESSION|NOSTART|0|</SYS>" << 1;
        QTest::newRow("a running application") << "APP5"
                                               << "!<SYS>|SESSION|STARTED|0|</SYS>" << 5;
    }
    void sessionRequestAtTheCap()
    {
        QFETCH(QString, application);
        QFETCH(QString, answer);
        QFETCH(int, shown);
        auto w = makeWindow(
            {QStringLiteral("Jolvane"), QStringLiteral("alice"), QStringLiteral("s3cret")});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        for (int n = 2; n <= jvMain::LAST_SESSION; ++n)
            w->connect_server(QStringLiteral("APP%1").arg(n), QString(), -1);
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), jvMain::LAST_SESSION);
        // Every one logged in, and so shown once: the first is shown again.
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                for (int n = 1; n <= jvMain::LAST_SESSION; ++n) {
                    const jvNetwork *net = JVmainWindowFixture::connections(*w)[size_t(n)];
                    if (!net || JVnetworkFixture::connectionStatus(net) != 1)
                        return false;
                }
                return true;
            },
            20000));
        w->switchSession(1);
        JVdialogs::clear();

        const int from = first->answerLines().size();
        first->sendLine(QStringLiteral("<SYS>|SESSION|localhost|") + application +
                        QStringLiteral("|</SYS>"));
        const int at = first->waitForAnswer(QStringLiteral("!<SYS>|SESSION"), from);
        QVERIFY(at >= 0);
        QCOMPARE(first->answerLines().at(at), answer);
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), jvMain::LAST_SESSION);
        // The box that says no more sessions can be opened, for the new one only.
        QCOMPARE(JVdialogs::requests().size(), shown == 1 ? 1 : 0);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, shown));
    }

    void serverDisconnectEndsTheSession()
    {
        auto w = makeWindow(
            {QStringLiteral("Jolvane"), QStringLiteral("alice"), QStringLiteral("s3cret")});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        w->connect_server(QStringLiteral("OTHER"), QString(), -1);
        JVtestConnection *second = waitForSession(w.get(), 1, 2);
        QVERIFY(second);
        QVERIFY(JVtestServer::waitUntil(
            [&] { return JVmainWindowFixture::sessionStack(*w)->isVisible(); }, 5000));

        second->sendLine(QStringLiteral("<OPERATE>|DISCONNECT|</OPERATE>"));
        QVERIFY(JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 2); },
                                        5000));
        QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 1));
    }
};

JV_TEST_MAIN(TestSysSessionWire)
#include "tst_sys_session_wire.moc"
