// The connection over a real TLS socket against the scripted test server: login exchange,
// deliveries, answers, keep-alive pings, certificate checks and the end-of-connection report.

#include "JVnetworkFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/jvNetwork.h"

#include <QSettings>
#include <QSslSocket>
#include <QTimerEvent>
#include <memory>

namespace {

// Tests jvNetwork against a real TLS server that JVtestServer runs inside the test. startServer
// and connectClient build the two ends, a Watch records what the client emits, and loggedIn and
// acceptedWith wait until the login answer has been delivered; other tests drive the login step by
// step through the server's JVtestConnection. Host-name, certificate-name and settings helpers are
// tested without a connection. QSettings, the fixed JVclock and the dialog recorder are shared
// between tests, which is why cleanup restores the trust settings after each one. startApplication
// is the start application sent by default and named in the start-failure box.
const QString startApplication = QStringLiteral("demoapp");

// What one client reported, recorded the way the session dispatcher listens: receivers of
// deliveries connect while `connected()` is handled.
struct Watch
{
    // Number of connected signals; accepted logins expect 1 and failures 0.
    int connects = 0;
    QStringList texts;
    QList<QByteArray> data;
    QStringList reasons;

    // The text and data receivers are connected inside the connected handler, so nothing delivered
    // before connected is recorded. Every connection uses the client as context, so all of them
    // end when the client is destroyed.
    void attach(jvNetwork *client)
    {
        QObject::connect(client, &jvNetwork::connected, client, [this, client] {
            ++connects;
            QObject::connect(client, &jvNetwork::NewText, client,
                             [this](const QString &t) { texts << t; });
            QObject::connect(client, &jvNetwork::NewData, client,
                             [this](const QByteArray &d) { data << d; });
        });
        QObject::connect(client, &jvNetwork::disconnected, client,
                         [this](const QString &reason) { reasons << reason; });
    }
    // The deliveries joined in order, so tests can compare with a stream however it was split.
    QString allText() const { return texts.join(QString()); }
};

// Counts the rounds of a client's keep-alive timer, each seen before the client handles it.
struct TimerRounds : QObject
{
    // Installed on construction; the filter sees each event before the client handles it.
    explicit TimerRounds(jvNetwork *client)
        : client(client)
    {
        client->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only timer events of the keep-alive timer are counted, matched by the id the fixture
        // reads from the client.
        if (watched == client && event->type() == QEvent::Timer &&
            static_cast<QTimerEvent *>(event)->timerId() ==
                JVnetworkFixture::keepAliveTimerId(client))
            ++count;
        // Returning false lets the client still handle every event, so counting does not change
        // what it does.
        return false;
    }
    jvNetwork *client;
    int count = 0;
};

} // namespace

class NetworkTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<jvNetwork> client;
    Watch watch;

    // A QVERIFY2 failure here returns from this helper only; the failure is still recorded for the
    // test.
    void startServer(const QString &certificate = QStringLiteral("server"))
    {
        server = std::make_unique<JVtestServer>();
        QVERIFY2(server->start(JVtest::certFile(certificate + QStringLiteral(".pem")),
                               JVtest::certFile(certificate + QStringLiteral(".key"))),
                 qPrintable(server->errorText()));
    }

    void connectClient(int mode = jvNetwork::TextMode,
                       const QString &user = QStringLiteral("alice"),
                       const QString &password = QStringLiteral("s3cret"),
                       const QString &app = startApplication)
    {
        // The setters below run before control returns to the event loop, and loginLine shows the
        // login the client sends carries their values.
        client = std::make_unique<jvNetwork>(QStringLiteral("localhost"), server->port(), nullptr,
                                             nullptr, mode);
        client->setClientVersion(QStringLiteral("5.10.2"));
        client->setStartApp(app);
        client->setUserName(user);
        client->setPassword(password);
        // A fresh Watch for each client, so counts from an earlier client in the same test do not
        // carry over.
        watch = Watch();
        watch.attach(client.get());
    }

    // Server and client, logged in, with the server's side of the connection returned.
    JVtestConnection *loggedIn(int mode = jvNetwork::TextMode)
    {
        startServer();
        connectClient(mode);
        JVtestConnection *peer = server->waitForConnection();
        if (!peer || !peer->waitForLogin())
            return nullptr;
        // The first text is the accept answer; once it is there, connected has fired and the
        // receivers are in place.
        if (!JVtestServer::waitUntil([this] { return !watch.texts.isEmpty(); }, 5000))
            return nullptr;
        return peer;
    }

    // Server and client, the login accepted with `answer` and that answer delivered; the
    // server's side of the connection, or null.
    JVtestConnection *acceptedWith(int mode, const QByteArray &answer)
    {
        startServer();
        // The answer given here replaces the server's default accept text, so tests can check
        // exactly what the client delivers.
        server->setLoginAnswer(JVtestConnection::Accept, answer);
        connectClient(mode);
        JVtestConnection *peer = server->waitForConnection();
        // Waits on data rather than text because the login answer arrives on NewData in both
        // modes.
        if (!peer || !JVtestServer::waitUntil([this] { return !watch.data.isEmpty(); }, 5000))
            return nullptr;
        return peer;
    }

    // The client's socket is closed, so nothing more can come from it, and every event queued
    // by then has run: a second report would have been made.
    bool closedAndSettled()
    {
        return JVtestServer::waitUntil(
                   [this] {
                       return client->sslSocket()->state() == QAbstractSocket::UnconnectedState;
                   },
                   JVtest::waitLimit(5000)) &&
               JVtest::postedEventsDelivered();
    }

    static void setDomains(const QString &domains)
    {
        // A default QSettings opens the application's own store, the one
        // jvNetwork::allowedCertDomains reads.
        QSettings().setValue(jvNetwork::allowedCertDomainsKey, domains);
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void cleanup()
    {
        // Both ends are destroyed after each test and trustTestServer runs again, since
        // certificateRefused writes the domains and extra CA keys.
        client.reset();
        server.reset();
        JVtest::trustTestServer();
    }

    // ------------------------------------------------------------------ names and settings

    void connectHostName_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");
        QTest::newRow("443 first label") << "app.example.com" << 443 << "app-jv.example.com";
        QTest::newRow("443 numeric") << "10.1.2.3" << 443 << "10-jv.1.2.3";
        QTest::newRow("443 no dot") << "localhost" << 443 << "localhost";
        QTest::newRow("8443 unchanged") << "app.example.com" << 8443 << "app.example.com";
    }

    void connectHostName()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, expected);
        QCOMPARE(jvNetwork::connectHostName(host, quint16(port)), expected);
    }

    void certNameAllowed_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("domains");
        QTest::addColumn<bool>("allowed");
        const QStringList example{"example.com"};
        QTest::newRow("same name")
            << "app.example.com" << QStringList{"app.example.com"} << example << true;
        QTest::newRow("domain itself")
            << "example.com" << QStringList{"example.com"} << example << true;
        // evilexample.com ends in the allowed domain but not at a dot, so it is refused.
        QTest::newRow("no label boundary")
            << "evilexample.com" << QStringList{"evilexample.com"} << example << false;
        QTest::newRow("other domain")
            << "app.example.org" << QStringList{"app.example.org"} << example << false;
        // A certificate naming only the domain does not cover a host below it.
        QTest::newRow("tail differs from host")
            << "srv.example.com" << QStringList{"example.com"} << example << false;
        // Host and certificate name differ only in their first label, and this pair is allowed.
        QTest::newRow("host tail only 14")
            << "a.long.prefix.shop.example.com" << QStringList{"b.long.prefix.shop.example.com"}
            << example << true;
        // Names are compared without regard to case.
        QTest::newRow("case") << "app.example.com" << QStringList{"APP.Example.COM"} << example
                              << true;
        // Any one of the certificate's names may match.
        QTest::newRow("second name")
            << "localhost" << QStringList{"other", "localhost"} << QStringList{"localhost"} << true;
        // An empty domain list, or a certificate with no names, allows nothing.
        QTest::newRow("no domains")
            << "localhost" << QStringList{"localhost"} << QStringList{} << false;
        QTest::newRow("no names") << "localhost" << QStringList{} << QStringList{"localhost"}
                                  << false;
    }

    void certNameAllowed()
    {
        QFETCH(QString, host);
        QFETCH(QStringList, names);
        QFETCH(QStringList, domains);
        QFETCH(bool, allowed);
        QCOMPARE(jvNetwork::certNameAllowed(host, names, domains), allowed);
    }

    void allowedDomainsSetting_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        // With the key unset a built-in default list is returned.
        QTest::newRow("unset") << QVariant() << QStringList{"jolvane.com"};
        QTest::newRow("one") << QVariant("localhost") << QStringList{"localhost"};
        // The text is split at commas, blanks and leading dots are stripped and empty pieces
        // dropped; a string list is cleaned the same way.
        QTest::newRow("comma text")
            << QVariant(" a.com, .b.org ,,") << QStringList{"a.com", "b.org"};
        QTest::newRow("list") << QVariant(QStringList{"a.com", "..c.net"})
                              << QStringList{"a.com", "c.net"};
        // An empty string is a set value, not an unset one, and gives an empty list, which allows
        // no certificate name.
        QTest::newRow("empty") << QVariant("") << QStringList{};
    }

    void allowedDomainsSetting()
    {
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        QSettings settings;
        // An invalid QVariant in the row means the key is removed, so the default is read.
        if (value.isValid())
            settings.setValue(jvNetwork::allowedCertDomainsKey, value);
        else
            settings.remove(jvNetwork::allowedCertDomainsKey);
        QCOMPARE(jvNetwork::allowedCertDomains(), expected);
    }

    // ------------------------------------------------------------------------------- login

    void loginLine_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("wireUser");
        QTest::addColumn<QByteArray>("wirePassword");
        // A | in the password goes out as it is; only line breaks make a field unsendable.
        QTest::newRow("ascii") << "alice"
                               << "s3cret|x" << QByteArray("alice") << QByteArray("s3cret|x");
        // Fields go out in Latin-1, so characters within it keep their single byte.
        QTest::newRow("latin-1") << QString::fromUtf8("jos\u00e9") << QString::fromUtf8("p\u00e4ss")
                                 << QByteArray("jos\xe9") << QByteArray("p\xe4ss");
        QTest::newRow("outside latin-1")
            << QString::fromUtf8("\u0141ukasz") << QString::fromUtf8("\u20ac\U0001F600")
            << QByteArray("?ukasz") << QByteArray("??");
        // Empty fields still take their place between the separators.
        QTest::newRow("empty") << ""
                               << "" << QByteArray() << QByteArray();
    }

    void loginLine()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, wireUser);
        QFETCH(QByteArray, wirePassword);
        startServer();
        // NoAnswer keeps the server quiet after the login, so received() holds the login alone.
        server->setLoginAnswer(JVtestConnection::NoAnswer);
        connectClient(jvNetwork::TextMode, user, password);
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForLogin());
        // Seven fields, each ended by CR: the version in brackets, a fixed name, the MAC address,
        // the system information, user, password and start application.
        const QByteArray expected = "[5.10.2]\rJolvaneV5\r" + JVglobals::macAddress().toLatin1() +
                                    '\r' + JVglobals::systemInfo().toLatin1() + '\r' + wireUser +
                                    '\r' + wirePassword + "\rdemoapp\r";
        QCOMPARE(peer->received(), expected);
        QVERIFY(!peer->isFileTransfer());
    }

    // The greeting's content is never judged, and nothing leaves the client before it.
    void greeting_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::newRow("plain") << QByteArray("HELLO\n");
        QTest::newRow("failure marker") << QByteArray("<AUTHENTICATION FAILED>\n");
        QTest::newRow("startapp marker") << QByteArray("<STARTAPP FAILURE>\n");
    }

    void greeting()
    {
        QFETCH(QByteArray, greeting);
        startServer();
        // An empty greeting means the server sends none until peer->send below.
        server->setGreeting(QByteArray());
        connectClient();
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForEncrypted());
        // Whatever the client says on its own before the greeting comes ahead of a marker
        // written on its socket once its handshake and the events it queued are done.
        QTRY_VERIFY(client->sslSocket()->isEncrypted());
        QVERIFY(JVtest::postedEventsDelivered());
        // Written straight on the socket: anything the client had sent before the greeting would
        // come ahead of MARK and fail the comparison.
        client->sslSocket()->write("MARK");
        QVERIFY(peer->waitForBytes(4));
        QCOMPARE(peer->received(), QByteArray("MARK"));
        // Only now does the greeting go out, and the client answers it with its login whatever it
        // says.
        peer->send(greeting);
        QVERIFY(peer->waitForLogin());
        QTRY_COMPARE(watch.connects, 1);
        // Each greeting, even one holding a failure marker, leads to the same accepted session.
        QCOMPARE(watch.allText(), QString::fromLatin1(JVtestServer::acceptAnswer));
        QVERIFY(watch.reasons.isEmpty());
    }

    void loginAnswer_data()
    {
        QTest::addColumn<int>("loginMode");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("boxText");
        const QString startFailText =
            QStringLiteral("jvNetwork::Startup Application Failure for ") + startApplication;
        QTest::newRow("accept") << int(JVtestConnection::Accept) << QByteArray("WELCOME\n") << true
                                << ""
                                << "";
        // The answer may carry commands and an unfinished last line; it is delivered whole, as one
        // piece.
        QTest::newRow("accept with commands")
            << int(JVtestConnection::Accept)
            << QByteArray("WELCOME\n<FORM>|CREATE|1|</FORM>\n<SBAR>|SET|x\xe9|</SBAR>\n<LV") << true
            << ""
            << "";
        QTest::newRow("authentication failed")
            << int(JVtestConnection::Fail) << QByteArray("<AUTHENTICATION FAILED>\n") << false
            << "login failure"
            << "";
        // A marker is found anywhere in the answer, not only on a line of its own.
        QTest::newRow("marker inside text")
            << int(JVtestConnection::Fail) << QByteArray("x<AUTHENTICATION FAILED>y") << false
            << "login failure"
            << "";
        // A start failure also shows a critical box naming the start application, with OK and
        // Abort.
        QTest::newRow("startapp failure")
            << int(JVtestConnection::StartFail) << QByteArray("<STARTAPP FAILURE>\n") << false
            << "startApp failure" << startFailText;
        // With both markers present the login failure wins and no box is shown.
        QTest::newRow("both markers") << int(JVtestConnection::StartFail)
                                      << QByteArray("<STARTAPP FAILURE>\n<AUTHENTICATION FAILED>\n")
                                      << false << "login failure"
                                      << "";
        // Markers match case-sensitively; a lower-case one is plain text and the login is
        // accepted.
        QTest::newRow("marker case differs")
            << int(JVtestConnection::Accept) << QByteArray("<authentication failed>\n") << true
            << ""
            << "";
    }

    void loginAnswer()
    {
        QFETCH(int, loginMode);
        QFETCH(QByteArray, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, reason);
        QFETCH(QString, boxText);
        startServer();
        server->setLoginAnswer(JVtestConnection::LoginMode(loginMode), answer);
        connectClient();
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForLogin());
        if (accepted) {
            QTRY_COMPARE(watch.texts.size(), 1);
            QCOMPARE(watch.connects, 1);
            // Everything that came with the answer is the first delivery, decoded as Latin-1.
            QCOMPARE(watch.texts.first(), QString::fromLatin1(answer));
            QCOMPARE(watch.data, QList<QByteArray>{answer});
            // Status 1 marks a logged-in connection; the failure rows expect 0.
            QCOMPARE(JVnetworkFixture::connectionStatus(client.get()), 1);
            QVERIFY(JVdialogs::requests().isEmpty());
            // Once logged in, the socket's TCP keep-alive option is on.
            QCOMPARE(client->sslSocket()->socketOption(QAbstractSocket::KeepAliveOption).toInt(),
                     1);
            // Once logged in, answers flow.
            client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("CREATED|1"));
            // The answer is framed as !tag|text|closing tag, and index 0 makes it the first answer
            // line after the login.
            QVERIFY(peer->waitForAnswer(QStringLiteral("!<FORM>|CREATED|1|</FORM>")) == 0);
            return;
        }
        // The server closes after a failure answer: still one report, the failure's own.
        QTRY_COMPARE(watch.reasons, QStringList{reason});
        QVERIFY(peer->waitForClosed());
        QVERIFY(closedAndSettled());
        QCOMPARE(watch.reasons, QStringList{reason});
        // connected never fired, so the failure answer reached no text or data receiver.
        QCOMPARE(watch.connects, 0);
        QCOMPARE(JVnetworkFixture::connectionStatus(client.get()), 0);
        // Nothing left the client after its login.
        QCOMPARE(peer->receivedAfterLogin(), QByteArray());
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        if (boxText.isEmpty()) {
            QVERIFY(boxes.isEmpty());
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
            QCOMPARE(boxes.first().text, boxText);
            QCOMPARE(boxes.first().icon, int(QMessageBox::Critical));
            QCOMPARE(boxes.first().buttons, (QStringList{"OK", "Abort"}));
        }
    }

    // A line break in a login field would shift the fields: the login is refused unsent.
    void loginFieldWithLineBreak_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("app");
        QTest::newRow("CR in user") << "al\rice"
                                    << "pw"
                                    << "demoapp";
        QTest::newRow("LF in password") << "alice"
                                        << "p\nw"
                                        << "demoapp";
        QTest::newRow("CR LF in start application") << "alice"
                                                    << "pw"
                                                    << "demo\r\napp";
    }

    void loginFieldWithLineBreak()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, app);
        startServer();
        connectClient(jvNetwork::TextMode, user, password, app);
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        // The connection closes with nothing received: the client refuses before writing any
        // field.
        QVERIFY(peer->waitForClosed());
        // The reason is login failure, the same one a refused login reports.
        QTRY_COMPARE(watch.reasons, QStringList{"login failure"});
        QCOMPARE(peer->received(), QByteArray());
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(QStringLiteral("line break")));
        // The box names the cause without showing the password.
        QVERIFY(!boxes.first().text.contains(password));
        QCOMPARE(watch.connects, 0);
    }

    // ---------------------------------------------------------------------------- delivery

    void byteModeLogin_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("later");
        // The length is given so the array keeps its zero byte and the bytes after it.
        const QByteArray binary("OK\xff\xfe\x00\xe9\x80", 7);
        QTest::newRow("byte mode")
            << int(jvNetwork::ByteMode) << binary << QByteArray("\x00\x01\xff\r\n", 5);
        QTest::newRow("text mode") << int(jvNetwork::TextMode) << binary << QByteArray("\xe9z\n");
    }

    // The accepted answer arrives on NewData as the very bytes sent, in both modes; later data
    // goes to NewData in byte mode and to NewText (Latin-1) in text mode.
    void byteModeLogin()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, later);
        JVtestConnection *peer = acceptedWith(mode, answer);
        QVERIFY(peer);
        // The accept answer arrives on NewData as sent and once on NewText, in either mode.
        QCOMPARE(watch.data, QList<QByteArray>{answer});
        QCOMPARE(watch.texts.size(), 1);
        peer->send(later);
        if (mode == jvNetwork::ByteMode) {
            QTRY_COMPARE(watch.data.size(), 2);
            QCOMPARE(watch.data.at(1), later);
            QCOMPARE(watch.texts.size(), 1);
        } else {
            QTRY_COMPARE(watch.texts.size(), 2);
            QCOMPARE(watch.texts.at(1), QString::fromLatin1(later));
            // In text mode each byte becomes the character with the same code, as Latin-1 decoding
            // does.
            QCOMPARE(watch.texts.at(1).at(0), QChar(0xe9));
            QCOMPARE(watch.data.size(), 1);
        }
    }

    // A NUL is a character like any other, in the login answer and in every later delivery: the
    // text goes on after it, whole.
    void nulIsACharacter_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("text");
        const QChar nul(0);
        // The length 31 keeps the zero byte inside the array; a plain literal would end the array
        // at it.
        const QByteArray answer("OK\n<SQUERY>|a\0b|</SQUERY>\nrest\n", 31);
        const QString answerText =
            QStringLiteral("OK\n<SQUERY>|a") + nul + QStringLiteral("b|</SQUERY>\nrest\n");
        // In text mode the later bytes, zeros included, follow the answer's text.
        QTest::newRow("text mode")
            << int(jvNetwork::TextMode) << answer << QByteArray("\0\nx\0y\n", 6)
            << answerText + nul + QStringLiteral("\nx") + nul + QStringLiteral("y\n");
        // Later bytes go to NewData alone; the answer's text is still whole.
        QTest::newRow("byte mode")
            << int(jvNetwork::ByteMode) << answer << QByteArray("\0\nx\0y\n", 6) << answerText;
    }

    void nulIsACharacter()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, later);
        QFETCH(QString, text);
        JVtestConnection *peer = acceptedWith(mode, answer);
        QVERIFY(peer);
        peer->send(later);
        if (mode == jvNetwork::ByteMode) {
            QTRY_COMPARE(watch.data.size(), 2);
            QCOMPARE(watch.data.at(1), later);
        }
        // In byte mode allText holds the answer's text only; in text mode the later bytes follow
        // it.
        QTRY_COMPARE(watch.allText(), text);
        QCOMPARE(watch.data.first(), answer);
    }

    void deliveries_data()
    {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::newRow("one line") << QList<QByteArray>{"<FORM>|SHOW|1|</FORM>\n"};
        QTest::newRow("line in three pieces")
            << QList<QByteArray>{"<FO", "RM>|SHOW|1|</FO", "RM>\n"};
        // Two bursts of several hundred thousand bytes each; the joined text must still equal the
        // bytes sent.
        QTest::newRow("large burst")
            << QList<QByteArray>{QByteArray(300000, 'a') + '\n', QByteArray(400000, 'b') + '\n'};
    }

    void deliveries()
    {
        QFETCH(QList<QByteArray>, pieces);
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        QByteArray all;
        for (const QByteArray &piece : pieces) {
            peer->send(piece);
            all += piece;
        }
        // The accept answer came first, so the expected stream starts with it.
        const QString expected = QString::fromLatin1(JVtestServer::acceptAnswer + all);
        // The length is awaited first and the content compared after, so a slow arrival and a
        // wrong byte fail at different checks.
        QTRY_COMPARE(watch.allText().size(), expected.size());
        QCOMPARE(watch.allText(), expected);
    }

    // Data that reaches the socket's buffer during a receiver's nested event loop, with no
    // notification of its own, is read once the delivery returns, without waiting for the
    // server to send again. Holding back the socket's signals stands for the lost notification.
    void nestedLoopLeavesNothingUnread()
    {
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        QSslSocket *socket = client->sslSocket();
        bool buffered = false;
        // The receiver acts only on the FIRST delivery, with the test object as context.
        connect(client.get(), &jvNetwork::NewText, this, [&](const QString &text) {
            if (text != QLatin1String("FIRST\n"))
                return;
            // With the socket's signals blocked, SECOND can reach its buffer without the client
            // being told.
            const bool wasBlocked = socket->blockSignals(true);
            peer->sendLine(QStringLiteral("SECOND"));
            // An answer makes the socket decrypt what has come in meanwhile.
            buffered = JVtestServer::waitUntil(
                [&] {
                    client->ClientResponse(QStringLiteral("<SYS>"), QStringLiteral("BUSY"));
                    return socket->bytesAvailable() > 0;
                },
                5000);
            // The earlier blocking state comes back; the client must still find SECOND without a
            // new readyRead.
            socket->blockSignals(wasBlocked);
        });
        peer->sendLine(QStringLiteral("FIRST"));
        QTRY_VERIFY(buffered);
        // SECOND arrives without the server sending anything more.
        QTRY_VERIFY(watch.allText().endsWith(QStringLiteral("FIRST\nSECOND\n")));
    }

    // ------------------------------------------------------------------------------ answers

    void answers_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QByteArray>("wire");
        // Tag and text are framed as !tag|text| and the closing tag, the tag with a slash added,
        // then a newline.
        QTest::newRow("frame") << "<FORM>"
                               << "LAYOUT|3" << false << QByteArray("!<FORM>|LAYOUT|3|</FORM>\n");
        QTest::newRow("empty text") << "<FORM>"
                                    << "" << false << QByteArray("!<FORM>||</FORM>\n");
        QTest::newRow("latin-1") << "<TF>" << QString::fromUtf8("caf\u00e9") << false
                                 << QByteArray("!<TF>|caf\xe9|</TF>\n");
        // Each character outside Latin-1 becomes one ?.
        QTest::newRow("outside latin-1") << "<TF>" << QString::fromUtf8("\u0141\u20ac\U0001F600")
                                         << false << QByteArray("!<TF>|???|</TF>\n");
        // The one-argument form sends the text as it is, adding only the newline.
        QTest::newRow("raw line") << ""
                                  << "<JVPRINT>|PRINTED|" << true
                                  << QByteArray("<JVPRINT>|PRINTED|\n");
    }

    void answers()
    {
        QFETCH(QString, tag);
        QFETCH(QString, text);
        QFETCH(bool, raw);
        QFETCH(QByteArray, wire);
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        if (raw)
            client->ClientResponse(text);
        else
            client->ClientResponse(tag, text);
        // Waits for the login bytes plus exactly the expected answer, so receivedAfterLogin can be
        // compared whole.
        QVERIFY(peer->waitForBytes(peer->loginBytes().size() + wire.size()));
        QCOMPARE(peer->receivedAfterLogin(), wire);
    }

    // After userQuit every write leaves at once: it reaches the server even when the
    // connection is deleted before the event loop runs again.
    void userQuitFlushes_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("expected");
        // Without userQuit the answer is only queued and is lost when the client is deleted at
        // once.
        QTest::newRow("without quit, queued writes die with the socket")
            << false << true << QStringList{};
        QTest::newRow("quit") << true << false << QStringList{"!<SYS>|SESSION|USERQUIT|0|</SYS>"};
        QTest::newRow("quit then an answer")
            << true << true
            << QStringList{"!<SYS>|SESSION|USERQUIT|0|</SYS>", "!<FORM>|CLOSED|</FORM>"};
    }

    void userQuitFlushes()
    {
        QFETCH(bool, quit);
        QFETCH(bool, answer);
        QFETCH(QStringList, expected);
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        if (quit) {
            client->userQuit();
            // userQuit turns on flushing after every write.
            QVERIFY(JVnetworkFixture::flushAfterWrite(client.get()));
        }
        if (answer)
            client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("CLOSED"));
        // Deleted with no event loop in between, so only flushed writes get out.
        client.reset();
        QVERIFY(peer->waitForClosed());
        // The first expected line is the one userQuit sends itself.
        QCOMPARE(peer->answerLines(), expected);
    }

    // ----------------------------------------------------------------------------- pings

    void pingsCountAndReset()
    {
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        // The fixed clock gives the time field a known value, 14:05:09.
        JVclock::setNow(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        JVnetworkFixture::setKeepAliveInterval(client.get(), 20);
        client->restartKeepAlive();
        // A ping is !<PING>|KEEPALIVE|session index|count|time|start application|</PING>; head is
        // the part before the count.
        const QString head =
            QStringLiteral("!<PING>|KEEPALIVE|%1|").arg(JVnetworkFixture::sessionIdx(client.get()));
        const int third = peer->waitForAnswer(head + QStringLiteral("3|"));
        // third is the line of the ping with count 3; the two lines before it must hold counts 1
        // and 2.
        QVERIFY(third >= 2);
        const QStringList lines = peer->answerLines();
        for (int count = 1; count <= 3; ++count)
            QCOMPARE(lines.at(third - 3 + count),
                     head + QStringLiteral("%1|14:05:09|demoapp|</PING>").arg(count));
        // Data resets the count.
        peer->sendLine(QStringLiteral("X"));
        // Waits until X is delivered before looking for the reset count.
        QTRY_VERIFY(watch.allText().endsWith(QStringLiteral("X\n")));
        // After the data the count starts again at 1, on a line after the third ping.
        QVERIFY(peer->waitForAnswer(head + QStringLiteral("1|"), third + 1) > third);
    }

    // The start application is the server's own name, but it must not add fields to a ping.
    void pingEscapesStartApplication_data()
    {
        QTest::addColumn<QString>("app");
        QTest::addColumn<QString>("wire");
        // Each special character goes out as &#, its three-digit decimal code and ;, so | becomes
        // &#124;.
        QTest::newRow("field separator") << "APP|FAKE"
                                         << "APP&#124;FAKE";
        QTest::newRow("tags and separators") << "<A>^b~c"
                                             << "&#060;A&#062;&#094;b&#126;c";
    }

    void pingEscapesStartApplication()
    {
        QFETCH(QString, app);
        QFETCH(QString, wire);
        startServer();
        connectClient(jvNetwork::TextMode, QStringLiteral("alice"), QStringLiteral("pw"), app);
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForLogin());
        // In the login the start application goes out unescaped, as the seventh field.
        QCOMPARE(peer->loginFields().at(6), app);
        QTRY_COMPARE(watch.connects, 1);
        JVclock::setNow(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        JVnetworkFixture::setKeepAliveInterval(client.get(), 20);
        client->restartKeepAlive();
        const QString head = QStringLiteral("!<PING>|KEEPALIVE|%1|1|")
                                 .arg(JVnetworkFixture::sessionIdx(client.get()));
        const int ping = peer->waitForAnswer(head);
        QVERIFY(ping >= 0);
        QCOMPARE(peer->answerLines().at(ping),
                 head + QStringLiteral("14:05:09|") + wire + QStringLiteral("|</PING>"));
    }

    void noPings_data()
    {
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("interval");
        // No pings before the login is answered, and none with an interval of 0.
        QTest::newRow("before the login") << false << 20;
        QTest::newRow("interval 0") << true << 0;
    }

    void noPings()
    {
        QFETCH(bool, login);
        QFETCH(int, interval);
        startServer();
        // NoAnswer keeps the client short of a finished login.
        server->setLoginAnswer(login ? JVtestConnection::Accept : JVtestConnection::NoAnswer);
        connectClient();
        JVnetworkFixture::setKeepAliveInterval(client.get(), interval);
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QVERIFY(peer->waitForLogin());
        if (login)
            QTRY_COMPARE(watch.connects, 1);
        // restartKeepAlive and newTimer are still called to show that neither sends a ping in
        // these states.
        client->restartKeepAlive();
        client->newTimer(20); // a running timer still writes nothing
        // Two of its rounds have run; a marker written after them is all that arrives.
        TimerRounds rounds(client.get());
        // Two keep-alive rounds must have run before the marker, so any ping they wrote would come
        // ahead of it.
        QTRY_VERIFY(rounds.count >= 2);
        client->sslSocket()->write("MARK");
        QVERIFY(peer->waitForBytes(peer->loginBytes().size() + 4));
        // Only the marker arrived: neither round wrote a ping.
        QCOMPARE(peer->receivedAfterLogin(), QByteArray("MARK"));
    }

    // ------------------------------------------------------------------------ end reports

    void oneEndReport_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        // A close or abort by the server reports gotDisconnect, even before the login answer;
        // disconnectNow reports disconnect.
        QTest::newRow("server closes") << "close"
                                       << "gotDisconnect";
        QTest::newRow("server aborts") << "abort"
                                       << "gotDisconnect";
        QTest::newRow("closed before login answer") << "close before answer"
                                                    << "gotDisconnect";
        QTest::newRow("disconnectNow, then close") << "disconnectNow"
                                                   << "disconnect";
    }

    void oneEndReport()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        JVtestConnection *peer = nullptr;
        if (how == QLatin1String("close before answer")) {
            startServer();
            server->setLoginAnswer(JVtestConnection::NoAnswer);
            connectClient();
            peer = server->waitForConnection();
            QVERIFY(peer);
            QVERIFY(peer->waitForLogin());
        } else {
            peer = loggedIn();
            QVERIFY(peer);
        }
        if (how == QLatin1String("abort"))
            peer->abort();
        else if (how == QLatin1String("disconnectNow"))
            client->disconnectNow();
        // The server closes in every row, after the abort or disconnectNow where a row has one, so
        // a second end would have had its chance to report.
        peer->close();
        QTRY_COMPARE(watch.reasons.size(), 1);
        // Settled, and still exactly one report.
        QVERIFY(closedAndSettled());
        QCOMPARE(watch.reasons, QStringList{reason});
        QCOMPARE(JVnetworkFixture::connectionStatus(client.get()), 0);
        QVERIFY(JVdialogs::requests().isEmpty());
        // A dead connection takes writes without complaint.
        client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("LATE"));
    }

    // The server's last text and its close arrive together: the text is still delivered, and
    // before the end is reported.
    void lastTextComesBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close") << "close";
        QTest::newRow("abort") << "abort";
    }
    void lastTextComesBeforeTheEnd()
    {
        QFETCH(QString, how);
        JVtestConnection *peer = loggedIn();
        QVERIFY(peer);
        QStringList events;
        connect(client.get(), &jvNetwork::NewText, this,
                [&events](const QString &text) { events << QStringLiteral("text ") + text; });
        connect(client.get(), &jvNetwork::disconnected, this,
                [&events](const QString &reason) { events << QStringLiteral("end ") + reason; });
        // The last text and the close leave the server back to back.
        peer->send("<FORM>|DELETE|1|</FORM>\n");
        if (how == QLatin1String("abort"))
            peer->abort();
        else
            peer->close();
        QTRY_VERIFY(!events.filter(QStringLiteral("end ")).isEmpty());
        // Text first, then the end, each exactly once.
        QCOMPARE(events.join(QString()),
                 QStringLiteral("text <FORM>|DELETE|1|</FORM>\nend gotDisconnect"));
    }

    // -------------------------------------------------------------------------- certificates

    void certificateRefused_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("domains");
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<bool>("trustSelfSigned");
        QTest::addColumn<int>("connectError");
        // Only the clock rows give a time; the others pass this invalid QDateTime.
        const QDateTime real;
        const int tls = jvNetwork::SocketFailure;
        const int ours = jvNetwork::CertificateRefused;
        // Refused by the TLS handshake itself.
        QTest::newRow("untrusted CA") << "untrusted"
                                      << "localhost" << real << false << tls;
        QTest::newRow("wrong name") << "wrongname"
                                    << "localhost" << real << false << tls;
        QTest::newRow("expired") << "expired"
                                 << "localhost" << real << false << tls;
        QTest::newRow("not yet valid") << "notyetvalid"
                                       << "localhost" << real << false << tls;
        QTest::newRow("self-signed") << "selfsigned"
                                     << "localhost" << real << false << tls;
        // Through the handshake, refused by the client's own checks.
        QTest::newRow("self-signed but trusted") << "selfsigned"
                                                 << "localhost" << real << true << ours;
        // Domains that do not cover the server's name refuse it after a completed handshake, and a
        // domain that matches without a dot boundary counts as not covering it.
        QTest::newRow("outside allowed domains") << "server"
                                                 << "example.com" << real << false << ours;
        QTest::newRow("domain without label boundary") << "server"
                                                       << "host" << real << false << ours;
        QTest::newRow("common name elsewhere") << "otherdomain"
                                               << "localhost,example.org" << real << false << ours;
        // A clock outside the certificate's validity makes the client refuse on its own, though
        // the handshake accepted the certificate.
        QTest::newRow("clock after expiry")
            << "server"
            << "localhost" << QDateTime(QDate(2050, 6, 1), QTime(12, 0)) << false << ours;
        QTest::newRow("clock before effective date")
            << "server"
            << "localhost" << QDateTime(QDate(2019, 6, 1), QTime(12, 0)) << false << ours;
    }

    void certificateRefused()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, domains);
        QFETCH(QDateTime, clock);
        QFETCH(bool, trustSelfSigned);
        QFETCH(int, connectError);
        setDomains(domains);
        JVclock::setNow(clock);
        if (trustSelfSigned) {
            // The extra CA file holds the test CA and the self-signed certificate together, so the
            // one file the key names covers both.
            const QString trust = JVtest::rootDir() + QStringLiteral("/trust.pem");
            QFile out(trust);
            QVERIFY(out.open(QIODevice::WriteOnly));
            for (const QString &name :
                 {QStringLiteral("ca.pem"), QStringLiteral("selfsigned.pem")}) {
                QFile in(JVtest::certFile(name));
                QVERIFY(in.open(QIODevice::ReadOnly));
                out.write(in.readAll());
            }
            out.close();
            QSettings().setValue(jvNetwork::extraCaCertificatesKey, trust);
        }
        // What the connection had settled by the time its box was up.
        int errorAtBox = -1;
        int reportsAtBox = -1;
        // The handler runs when the box is shown and records the connection's state at that
        // moment; the null QVariant answers the box.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            errorAtBox = JVnetworkFixture::connectError(client.get());
            reportsAtBox = watch.reasons.size();
            return QVariant();
        });
        startServer(certificate);
        connectClient();
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer);
        QTRY_COMPARE(watch.reasons, QStringList{"gotDisconnect"});
        QVERIFY(peer->waitForClosed());
        QVERIFY(closedAndSettled());
        QCOMPARE(watch.reasons, QStringList{"gotDisconnect"});
        QCOMPARE(watch.connects, 0);
        QCOMPARE(JVnetworkFixture::connectError(client.get()), connectError);
        QCOMPARE(peer->received(), QByteArray());
        // The error was already set and no end reported when the box came up: the box comes before
        // the disconnected report.
        QCOMPARE(errorAtBox, connectError);
        QCOMPARE(reportsAtBox, 0);
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        // Refusals by the client's own checks show an information box; handshake failures show a
        // critical box naming the host.
        if (connectError == jvNetwork::CertificateRefused) {
            QCOMPARE(boxes.first().title, QStringLiteral("jvnetwork - SSL issue "));
            QCOMPARE(boxes.first().text,
                     QStringLiteral("This system does not appear to have a valid or trusted SSL "
                                    "certificate!\n Execution cannot continue until this issue "
                                    "has been resolved."));
            QCOMPARE(boxes.first().icon, int(QMessageBox::Information));
        } else {
            QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
            QCOMPARE(boxes.first().text,
                     QStringLiteral("Network connection problem - Unable to connect to "
                                    "localhost.\nIf problem continues,  please check with your "
                                    "support representative."));
            QCOMPARE(boxes.first().icon, int(QMessageBox::Critical));
        }
    }
};

JV_TEST_MAIN(NetworkTest)
#include "tst_network.moc"
