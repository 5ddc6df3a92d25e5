// The connection's time limits before the login, against the scripted test server stalling at
// each stage: the TCP connect and TLS handshake, the server's greeting and the login answer. Each
// ends the connection once, with a box, and nothing more is written; once logged in nothing but
// the keep-alive runs. The limits come from the settings, with defaults.

#include "JVnetworkFixture.h"
#include "JVstallRows.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVsettingsKeys.h"
#include "core/jvNetwork.h"

#include <QSettings>
#include <memory>

namespace {

const char *const limitKeys[] = {JVsettingsKeys::sessionConnectTimeoutMs,
                                 JVsettingsKeys::sessionGreetingTimeoutMs,
                                 JVsettingsKeys::sessionLoginTimeoutMs};

void clearLimits()
{
    QSettings settings;
    for (const char *key : limitKeys)
        settings.remove(QLatin1String(key));
}

} // namespace

class NetworkLimitsTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<jvNetwork> client;
    QStringList reasons;
    int connects = 0;

    bool startServer()
    {
        server = std::make_unique<JVtestServer>();
        return server->start(JVtest::certFile(QStringLiteral("server.pem")),
                             JVtest::certFile(QStringLiteral("server.key")));
    }

    void connectClient()
    {
        client = std::make_unique<jvNetwork>(QStringLiteral("localhost"), server->port(), nullptr,
                                             nullptr, jvNetwork::TextMode);
        client->setClientVersion(QStringLiteral("5.10.2"));
        client->setStartApp(QStringLiteral("demoapp"));
        client->setUserName(QStringLiteral("alice"));
        client->setPassword(QStringLiteral("s3cret"));
        reasons.clear();
        connects = 0;
        connect(client.get(), &jvNetwork::connected, this, [this] { ++connects; });
        connect(client.get(), &jvNetwork::disconnected, this,
                [this](const QString &reason) { reasons << reason; });
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void cleanup()
    {
        client.reset();
        server.reset();
        clearLimits();
    }

    void limitsFromTheSettings_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("connect");
        QTest::addColumn<int>("greeting");
        QTest::addColumn<int>("loginAnswer");
        QTest::newRow("unset: defaults") << QVariant() << 30000 << 30000 << 60000;
        QTest::newRow("a number") << QVariant("1500") << 1500 << 1500 << 1500;
        QTest::newRow("an int") << QVariant(250) << 250 << 250 << 250;
        QTest::newRow("blanks around") << QVariant(" 800 ") << 800 << 800 << 800;
        QTest::newRow("no number") << QVariant("soon") << 30000 << 30000 << 60000;
        QTest::newRow("zero") << QVariant("0") << 30000 << 30000 << 60000;
        QTest::newRow("negative") << QVariant("-5") << 30000 << 30000 << 60000;
        QTest::newRow("past int") << QVariant("99999999999") << 2147483647 << 2147483647
                                  << 2147483647;
    }

    void limitsFromTheSettings()
    {
        QFETCH(QVariant, value);
        QFETCH(int, connect);
        QFETCH(int, greeting);
        QFETCH(int, loginAnswer);
        QSettings settings;
        for (const char *key : limitKeys) {
            if (value.isValid())
                settings.setValue(QLatin1String(key), value);
        }
        const jvNetwork::StageLimits limits = jvNetwork::sessionStageLimits();
        QCOMPARE(limits.connect, connect);
        QCOMPARE(limits.greeting, greeting);
        QCOMPARE(limits.loginAnswer, loginAnswer);
    }

    // Each key is the limit of its own stage.
    void eachKeyItsStage()
    {
        QSettings settings;
        settings.setValue(QLatin1String(JVsettingsKeys::sessionConnectTimeoutMs), 1001);
        settings.setValue(QLatin1String(JVsettingsKeys::sessionGreetingTimeoutMs), 1002);
        settings.setValue(QLatin1String(JVsettingsKeys::sessionLoginTimeoutMs), 1003);
        const jvNetwork::StageLimits limits = jvNetwork::sessionStageLimits();
        QCOMPARE(limits.connect, 1001);
        QCOMPARE(limits.greeting, 1002);
        QCOMPARE(limits.loginAnswer, 1003);
        // The server names no directory tag that reaches them.
        for (const char *key : limitKeys)
            QVERIFY(JVsettingsKeys::isOwn(QLatin1String(key)));
    }

    // The stage under test has a short limit, the others their defaults: a slow machine still
    // gets through the stages before it.
    void stallEndsWithABox_data()
    {
        JVtest::addStallRows("accepts TCP, never handshakes", "handshakes, never greets",
                             "greets, never answers the login");
    }

    void stallEndsWithABox()
    {
        QFETCH(QString, stall);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QSettings().setValue(key, 300);
        QVERIFY2(startServer(), qPrintable(server->errorText()));
        JVtest::stallAt(server.get(), stall);
        // What the connection had settled by the time its box was up.
        int reportsAtBox = -1;
        int errorAtBox = -1;
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            reportsAtBox = reasons.size();
            errorAtBox = JVnetworkFixture::connectError(client.get());
            return QVariant();
        });
        connectClient();
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QTRY_COMPARE(reasons, QStringList{"gotDisconnect"});
        QCOMPARE(reportsAtBox, 0);
        QCOMPARE(errorAtBox, int(jvNetwork::TimedOut));
        QCOMPARE(JVnetworkFixture::connectError(client.get()), int(jvNetwork::TimedOut));
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
        QCOMPARE(boxes.first().icon, int(QMessageBox::Critical));
        QCOMPARE(boxes.first().text, text);
        QCOMPARE(connects, 0);

        // The connection is gone: a late greeting or answer gets nothing more.
        QVERIFY(peer->waitForClosed());
        if (stall == QLatin1String("login")) {
            QVERIFY(peer->hasLogin());
            QCOMPARE(peer->receivedAfterLogin(), QByteArray());
        } else if (stall == QLatin1String("greeting")) {
            QCOMPARE(peer->received(), QByteArray());
        } else {
            // Only the client's hello, which this server never read as TLS.
            QVERIFY(!peer->isEncrypted());
            QVERIFY(peer->received().startsWith("\x16\x03"));
        }
        QVERIFY(JVtest::postedEventsDelivered());
        QCOMPARE(reasons, QStringList{"gotDisconnect"});
        QCOMPARE(JVdialogs::requests().size(), 1);
    }

    // Logged in, the limits are over: rounds of the keep-alive, each later than the limits,
    // find the session still up and answering.
    void noLimitOnceLoggedIn()
    {
        // Room for the stages of a slow build; the pings come after all of them.
        const int limit = JVtest::waitLimit(2000);
        QSettings settings;
        for (const char *key : limitKeys)
            settings.setValue(QLatin1String(key), limit);
        QVERIFY2(startServer(), qPrintable(server->errorText()));
        connectClient();
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForLogin());
        QTRY_COMPARE(connects, 1);
        JVnetworkFixture::setKeepAliveInterval(client.get(), limit * 3 / 4);
        client->restartKeepAlive();
        const QString ping = QStringLiteral("!<PING>|KEEPALIVE|%1|2|")
                                 .arg(JVnetworkFixture::sessionIdx(client.get()));
        QVERIFY(peer->waitForAnswer(ping, 0, 10000) >= 0);
        QVERIFY(reasons.isEmpty());
        QVERIFY(JVdialogs::requests().isEmpty());
        QVERIFY(!peer->isClosed());
    }

    // An owner's own limits replace the session's, and the running stage starts again with them.
    void ownerLimits()
    {
        QVERIFY2(startServer(), qPrintable(server->errorText()));
        server->setGreeting(QByteArray());
        connectClient();
        jvNetwork::StageLimits limits;
        limits.greeting = 300;
        limits.loginAnswer = 0; // not above 0: the default
        client->setStageLimits(limits);
        QCOMPARE(client->stageLimits().connect, 30000);
        QCOMPARE(client->stageLimits().greeting, 300);
        QCOMPARE(client->stageLimits().loginAnswer, 60000);
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QTRY_COMPARE(reasons, QStringList{"gotDisconnect"});
        QCOMPARE(JVdialogs::requests().size(), 1);
        QVERIFY(JVdialogs::requests().first().text.contains(QStringLiteral("within 0.3 seconds")));
    }
};

JV_TEST_MAIN(NetworkLimitsTest)
#include "tst_network_limits.moc"
