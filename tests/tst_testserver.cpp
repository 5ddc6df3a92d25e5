// The scripted test server itself: its script format, several connections at once, file-transfer
// logins, and the process the demo runs. The client on the other end is the real connection.

#include "JVnetworkFixture.h"
#include "JVtestScript.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVglobals.h"
#include "core/jvNetwork.h"

#include <QProcess>
#include <QSettings>
#include <memory>

namespace {

// Builds a client for localhost on the given port and hands ownership to the caller. The user name
// carries the application, so a client's login fields say which one it is, for example
// "user-fcopy" for the transfer in severalConnections.
std::unique_ptr<jvNetwork> makeClient(quint16 port, const QString &app, int mode)
{
    // The mode is passed through unchanged: the sessions use TextMode and the fcopy transfer uses
    // ByteMode.
    auto client =
        std::make_unique<jvNetwork>(QStringLiteral("localhost"), port, nullptr, nullptr, mode);
    // A file transfer logs in with its own version.
    client->setClientVersion(app == QLatin1String("fcopy") ? QStringLiteral("5.10")
                                                           : QStringLiteral("5.10.2"));
    client->setStartApp(app);
    client->setUserName(QStringLiteral("user-") + app);
    client->setPassword(QStringLiteral("pw"));
    return client;
}

// Collects a client's deliveries from its login on, and its end report.
struct Transcript
{
    // Everything NewText delivered after the connected signal, joined in arrival order; the
    // expected transcripts start with the login text, such as "WELCOME\n".
    QString text;
    // One entry per disconnected signal, in order; scriptPlays expects exactly one,
    // "gotDisconnect", after the script's close step.
    QStringList reasons;
    explicit Transcript(jvNetwork *client)
    {
        // Both connections use the client as context, so they end when the client is destroyed.
        // NewText is hooked up only inside the connected handler, which keeps anything before the
        // login out of text.
        QObject::connect(client, &jvNetwork::connected, client, [this, client] {
            QObject::connect(client, &jvNetwork::NewText, client,
                             [this](const QString &t) { text += t; });
        });
        QObject::connect(client, &jvNetwork::disconnected, client,
                         [this](const QString &r) { reasons << r; });
    }
};

} // namespace

// Each slot that plays a script starts its own JVtestServer on loopback with the test certificate
// and key; initTestCase must trust that certificate before any client logs in.
class TestServerTest : public JVtestCase
{
    Q_OBJECT

    // Parses `text` into `script` and starts `server` playing it on loopback.
    void playScript(JVtestScript &script, JVtestServer &server, const QString &text)
    {
        QString error;
        // A failing QVERIFY2 only returns from this helper, not from the test. Callers therefore
        // check QTest::currentTestFailed right after it and stop, rather than connecting to a
        // server that never started.
        QVERIFY2(script.parse(text, &error), qPrintable(error));
        // The script is handed to the server before start, so the first connection already plays
        // it.
        script.configure(&server);
        QVERIFY2(server.start(JVtest::certFile(QStringLiteral("server.pem")),
                              JVtest::certFile(QStringLiteral("server.key"))),
                 qPrintable(server.errorText()));
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void parse_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("steps");
        // The greeting and login lines are not counted as steps: of this row's eight lines that
        // are neither blank nor comments, six are steps (the FORM line, send, raw, wait, sleep and
        // close). In the same way the CRLF row counts only its send.
        QTest::newRow("all steps") << "# demo\n\ngreeting HI\nlogin accept OK\n<FORM>|A|</FORM>\n"
                                      "send x\\ty\nraw a\\nb\nwait !<FORM>\nsleep 5\nclose\n"
                                   << "" << 6;
        QTest::newRow("CRLF lines") << "login fail\r\nsend x\r\n"
                                    << "" << 1;
        // An error row holds only the start of the expected message, with the number of the first
        // bad line; parse compares it with startsWith.
        QTest::newRow("unknown step") << "send a\nshout b\n"
                                      << "line 2: unknown step" << 0;
        QTest::newRow("wait without prefix") << "wait\n"
                                             << "line 1: wait needs" << 0;
        QTest::newRow("sleep without number") << "sleep soon\n"
                                              << "line 1: sleep needs" << 0;
        QTest::newRow("login mode") << "login maybe\n"
                                    << "line 1: login takes" << 0;
        QTest::newRow("keep without field") << "wait !<A>\nkeep menu\n"
                                            << "line 2: keep needs" << 0;
        // This row is valid: wait, keep and send make three steps, and send may use the kept field
        // as {menu}.
        QTest::newRow("keep") << "wait !<A>\nkeep menu 2\nsend {menu}\n"
                              << "" << 3;
        QTest::newRow("on") << "on !<A>|EXIT| <FORM>|DELETE|1|</FORM>\n"
                            << "" << 1;
        QTest::newRow("on without text") << "on !<A>|EXIT|\n"
                                         << "line 1: on needs" << 0;
    }

    void parse()
    {
        QFETCH(QString, script);
        QFETCH(QString, error);
        QFETCH(int, steps);
        JVtestScript s;
        QString message;
        // The result of parse must match whether an error is expected. The step count is checked
        // only on success, and the message prefix only on failure.
        QCOMPARE(s.parse(script, &message), error.isEmpty());
        if (error.isEmpty())
            QCOMPARE(s.steps().size(), steps);
        else
            QVERIFY2(message.startsWith(error), qPrintable(message));
    }

    // A script plays on each session: it sends, waits for the client's answers, and closes.
    void scriptPlays()
    {
        JVtestScript script;
        JVtestServer server;
        // The two raw steps send no line end between them, so the client receives a single line.
        // The escaped bar arrives as a plain one, giving "<SBAR>|x|y|</SBAR>", and the written
        // "\n" ends that line.
        playScript(script, server,
                   QStringLiteral("greeting HI\n"
                                  "login accept WELCOME\n"
                                  "<FORM>|CREATE|1|</FORM>\n"
                                  "wait !<FORM>|CREATED\n"
                                  "raw <SB\n"
                                  "raw AR>|x\\|y|</SBAR>\\n\n"
                                  "wait !<SBAR>\n"
                                  "close\n"));
        if (QTest::currentTestFailed())
            return;
        auto client = makeClient(server.port(), QStringLiteral("demo"), jvNetwork::TextMode);
        Transcript transcript(client.get());
        // Each ClientResponse reaches the server as one answer line. The tag is prefixed with "!",
        // and the text is wrapped between the tag and its closing tag, so ("<FORM>", "CREATED|1")
        // arrives as "!<FORM>|CREATED|1|</FORM>".
        connect(client.get(), &jvNetwork::NewText, this, [&](const QString &text) {
            if (text.contains(QStringLiteral("<FORM>|CREATE|1|</FORM>")))
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("CREATED|1"));
            if (text.contains(QStringLiteral("</SBAR>")))
                client->ClientResponse(QStringLiteral("<SBAR>"), QStringLiteral("SEEN"));
        });
        QTRY_COMPARE(transcript.reasons, QStringList{"gotDisconnect"});
        QCOMPARE(transcript.text,
                 QStringLiteral("WELCOME\n<FORM>|CREATE|1|</FORM>\n<SBAR>|x|y|</SBAR>\n"));
        // value(0) gives null rather than failing when no connection was recorded, so QVERIFY can
        // report it.
        JVtestConnection *peer = server.connections().value(0);
        QVERIFY(peer);
        QCOMPARE(peer->answerLines(),
                 (QStringList{"!<FORM>|CREATED|1|</FORM>", "!<SBAR>|SEEN|</SBAR>"}));
    }

    // Each session plays with the values its own client answered and its own application.
    void keptValuesArePerSession()
    {
        JVtestScript script;
        JVtestServer server;
        playScript(script, server,
                   QStringLiteral("<FORM>|MAKE|</FORM>\n"
                                  "wait !<FORM>|MADE|\n"
                                  "keep made 2\n"
                                  "<FORM>|USE|{made}|{application}|</FORM>\n"
                                  "wait !<FORM>|USED|{made}|\n"
                                  "<FORM>|DONE|{made}|</FORM>\n"));
        if (QTest::currentTestFailed())
            return;
        // Two clients play the same script at once. "keep made 2" takes field 2 of the answer that
        // ended the wait, counted from 0 across the '|' fields: "!<FORM>|MADE|4|</FORM>" yields
        // "4". {application} becomes the client's start app, "ONE" or "TWO".
        auto first = makeClient(server.port(), QStringLiteral("ONE"), jvNetwork::TextMode);
        auto second = makeClient(server.port(), QStringLiteral("TWO"), jvNetwork::TextMode);
        Transcript one(first.get()), two(second.get());
        const auto answerWith = [this](jvNetwork *client, const QString &number) {
            connect(client, &jvNetwork::NewText, this, [client, number](const QString &text) {
                if (text.contains(QStringLiteral("<FORM>|MAKE|")))
                    client->ClientResponse(QStringLiteral("<FORM>"),
                                           QStringLiteral("MADE|") + number);
                // A stale number first: the wait is for this session's own.
                if (text.contains(QStringLiteral("<FORM>|USE|"))) {
                    // "USED|99" does not match "wait !<FORM>|USED|4|", so the script stays at that
                    // wait until the matching answer that follows.
                    client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("USED|99"));
                    client->ClientResponse(QStringLiteral("<FORM>"),
                                           QStringLiteral("USED|") + number);
                }
            });
        };
        answerWith(first.get(), QStringLiteral("4"));
        answerWith(second.get(), QStringLiteral("12"));
        // QTRY retries while the event loop runs, because the script's lines arrive asynchronously
        // on both connections.
        QTRY_VERIFY(one.text.contains(QStringLiteral("<FORM>|DONE|4|</FORM>\n")));
        QTRY_VERIFY(two.text.contains(QStringLiteral("<FORM>|DONE|12|</FORM>\n")));
        QVERIFY(one.text.contains(QStringLiteral("<FORM>|USE|4|ONE|</FORM>\n")));
        QVERIFY(two.text.contains(QStringLiteral("<FORM>|USE|12|TWO|</FORM>\n")));
    }

    // An "on" step answers its lines from where it stands on, whatever the script waits for
    // meanwhile, with the values kept before it; lines before it get nothing.
    void onAnswersAtAnyTime()
    {
        JVtestScript script;
        JVtestServer server;
        // The final wait is never answered, which keeps the session open so both on steps stay
        // active after READY.
        playScript(script, server,
                   QStringLiteral("<FORM>|MAKE|</FORM>\n"
                                  "wait !<FORM>|MADE|\n"
                                  "keep made 2\n"
                                  "on !<FORM>|EXIT|{made}| <FORM>|BYE|{made}|</FORM>\n"
                                  "on !<FORM>|EXIT|{made}| <FORM>|AGAIN|</FORM>\n"
                                  "<FORM>|READY|</FORM>\n"
                                  "wait !<FORM>|NEVER\n"));
        if (QTest::currentTestFailed())
            return;
        auto client = makeClient(server.port(), QStringLiteral("demo"), jvNetwork::TextMode);
        Transcript transcript(client.get());
        connect(client.get(), &jvNetwork::NewText, this, [&](const QString &text) {
            if (text.contains(QStringLiteral("<FORM>|MAKE|"))) {
                // This EXIT|7 comes before the wait is met and before the on steps are reached, so
                // it gets no answer.
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("EXIT|7"));
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("MADE|7"));
            }
            if (text.contains(QStringLiteral("<FORM>|READY|"))) {
                // EXIT|8 matches neither on step because made is 7. EXIT|7 matches both, and they
                // answer in script order: BYE|7 first, then AGAIN. Without a login step, the login
                // text is "LOGIN ACCEPTED".
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("EXIT|8"));
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("EXIT|7"));
            }
        });
        QTRY_VERIFY(transcript.text.contains(QStringLiteral("<FORM>|AGAIN|</FORM>\n")));
        QCOMPARE(transcript.text,
                 QStringLiteral("LOGIN ACCEPTED\n<FORM>|MAKE|</FORM>\n<FORM>|READY|</FORM>\n"
                                "<FORM>|BYE|7|</FORM>\n<FORM>|AGAIN|</FORM>\n"));
    }

    // An answer that arrives while the script sleeps is kept for the wait after the sleep; it
    // does not cut the sleep short. The probe, sent once the answer is in, must overtake the
    // line that follows the sleep.
    void answerDuringSleep()
    {
        JVtestScript script;
        JVtestServer server;
        playScript(script, server,
                   QStringLiteral("<FORM>|ONE|</FORM>\n"
                                  "sleep 600000\n"
                                  "wait !<FORM>|GOT\n"
                                  "<FORM>|AFTER SLEEP|</FORM>\n"));
        if (QTest::currentTestFailed())
            return;
        auto client = makeClient(server.port(), QStringLiteral("demo"), jvNetwork::TextMode);
        Transcript transcript(client.get());
        connect(client.get(), &jvNetwork::NewText, this, [&](const QString &text) {
            if (text.contains(QStringLiteral("<FORM>|ONE|</FORM>")))
                client->ClientResponse(QStringLiteral("<FORM>"), QStringLiteral("GOT|ONE"));
        });
        JVtestConnection *peer = server.waitForConnection();
        QVERIFY(peer);
        // The server already holds the GOT answer here, while its script is still inside the long
        // sleep.
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<FORM>|GOT")) == 0);
        // The probe is sent by the test directly, not by the script. Seeing PROBE before "AFTER
        // SLEEP" shows that the answer did not end the sleep early.
        peer->sendLine(QStringLiteral("<SBAR>|PROBE|</SBAR>"));
        QTRY_VERIFY(transcript.text.contains(QStringLiteral("PROBE")));
        QVERIFY(!transcript.text.contains(QStringLiteral("AFTER SLEEP")));
    }

    // Sessions and a file transfer at once, each with its own login and its own lines.
    void severalConnections()
    {
        JVtestServer server;
        QVERIFY(server.start(JVtest::certFile(QStringLiteral("server.pem")),
                             JVtest::certFile(QStringLiteral("server.key"))));
        QList<JVtestConnection *> sessions, transfers;
        // The server reports each connection through one of two signals; the fcopy client must
        // appear among the transfers and the other two among the sessions.
        connect(&server, &JVtestServer::sessionOpened, this,
                [&](JVtestConnection *c) { sessions << c; });
        connect(&server, &JVtestServer::fileTransferOpened, this,
                [&](JVtestConnection *c) { transfers << c; });
        auto first = makeClient(server.port(), QStringLiteral("one"), jvNetwork::TextMode);
        auto second = makeClient(server.port(), QStringLiteral("two"), jvNetwork::TextMode);
        auto transfer = makeClient(server.port(), QStringLiteral("fcopy"), jvNetwork::ByteMode);
        Transcript one(first.get()), two(second.get());
        QVERIFY(server.waitForConnection(2));
        QTRY_VERIFY(sessions.size() == 2 && transfers.size() == 1);
        QVERIFY(transfers.first()->isFileTransfer());
        // Login field 4 holds the user name and field 6 the start app, so "FOR " plus field 6
        // sends "FOR one" to the client started as "one".
        QCOMPARE(transfers.first()->loginFields().at(4), QStringLiteral("user-fcopy"));
        // The first client's session index must be lower than the second's.
        QVERIFY(JVnetworkFixture::sessionIdx(first.get()) <
                JVnetworkFixture::sessionIdx(second.get()));
        for (JVtestConnection *c : sessions) {
            QVERIFY(!c->isFileTransfer());
            c->sendLine(QStringLiteral("FOR ") + c->loginFields().at(6));
        }
        QTRY_VERIFY(one.text.contains(QStringLiteral("FOR one\n")));
        QTRY_VERIFY(two.text.contains(QStringLiteral("FOR two\n")));
        // Each session's transcript must hold only its own line: neither may contain the other
        // client's application name.
        QVERIFY(!one.text.contains(QStringLiteral("two")));
        QVERIFY(!two.text.contains(QStringLiteral("one")));
    }

    // The demo's process: prints its port, plays its script.
    void process()
    {
        // The script has no close step, so the process keeps serving until the kill at the end.
        // --port-file makes it write the port it chose, and the test reads the port from there.
        const QString scriptFile = JVtest::rootDir() + QStringLiteral("/demo.jvs");
        QFile file(scriptFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("login accept HELLO\n<SBAR>|SET|ready|</SBAR>\n");
        file.close();
        const QString portFile = JVtest::rootDir() + QStringLiteral("/port.txt");
        QProcess server;
        server.start(JVtest::buildDir() + QStringLiteral("/jvtestserver"),
                     {QStringLiteral("--port-file"), portFile, scriptFile});
        QVERIFY(server.waitForStarted());
        QByteArray output;
        // readAllStandardOutput removes what it returns, so output gathers every read, and later
        // checks can still find lines printed earlier.
        auto printed = [&](const char *text) {
            output += server.readAllStandardOutput();
            return output.contains(text);
        };
        QTRY_VERIFY(printed("listening on 127.0.0.1:"));
        QFile portIn(portFile);
        QVERIFY(portIn.open(QIODevice::ReadOnly));
        // If the file does not parse as a number, toUInt gives 0, which the port > 0 check then
        // rejects.
        const quint16 port = quint16(portIn.readAll().trimmed().toUInt());
        QVERIFY(port > 0);
        auto client = makeClient(port, QStringLiteral("demo"), jvNetwork::TextMode);
        Transcript transcript(client.get());
        QTRY_COMPARE(transcript.text, QStringLiteral("HELLO\n<SBAR>|SET|ready|</SBAR>\n"));
        client->ClientResponse(QStringLiteral("<SBAR>"), QStringLiteral("OK"));
        // The process logs each answer, prefixed with the connection's number and "<".
        QTRY_VERIFY(printed("[1] < !<SBAR>|OK|</SBAR>"));
        QVERIFY(printed("[1] login [5.10.2]|JolvaneV5|"));
        QVERIFY(!output.contains("|pw|")); // the password is never printed
        server.kill();
        server.waitForFinished();
    }

    // A port that is no number, or out of range, ends the process with a clear message instead
    // of listening somewhere else.
    void processRefusesABadPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("word") << "abc";
        QTest::newRow("trailing letters") << "80x";
        QTest::newRow("empty") << "";
        QTest::newRow("negative") << "-1";
        QTest::newRow("too large") << "65536";
        QTest::newRow("443") << "443";
    }

    void processRefusesABadPort()
    {
        QFETCH(QString, port);
        const QString scriptFile = JVtest::rootDir() + QStringLiteral("/port.jvs");
        QVERIFY(JVtest::writeFile(scriptFile, "login accept HELLO\n"));
        QProcess server;
        server.start(JVtest::buildDir() + QStringLiteral("/jvtestserver"),
                     {QStringLiteral("--port"), port, scriptFile});
        QVERIFY(server.waitForStarted());
        // The wait is limited to 10 seconds. A process that is still running is killed before the
        // test fails, so it does not outlive the test.
        const bool ended = server.waitForFinished(10000);
        if (!ended)
            server.kill();
        QVERIFY2(ended, "the server went on listening");
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        // Exit code 2 with empty stdout. Stderr must name the option and quote the value as given;
        // for the empty row that means a pair of double quotes with nothing between them.
        QCOMPARE(server.exitCode(), 2);
        QCOMPARE(server.readAllStandardOutput(), QByteArray());
        const QString message = QString::fromLocal8Bit(server.readAllStandardError());
        QVERIFY2(message.contains(QStringLiteral("--port")), qPrintable(message));
        QVERIFY2(message.contains(QLatin1Char('"') + port + QLatin1Char('"')), qPrintable(message));
    }

    // The usage text says where the certificate and key come from when none is given.
    void processUsageNamesTheDefaultCertificate()
    {
        QProcess server;
        server.start(JVtest::buildDir() + QStringLiteral("/jvtestserver"),
                     {QStringLiteral("--help")});
        // --help needs no script and ends by itself; the usage text is read from stdout.
        QVERIFY(server.waitForFinished(10000));
        const QString usage = QString::fromLocal8Bit(server.readAllStandardOutput());
        QVERIFY2(usage.contains(JVtest::certFile(QStringLiteral("server.pem"))), qPrintable(usage));
        QVERIFY2(usage.contains(JVtest::certFile(QStringLiteral("server.key"))), qPrintable(usage));
    }
};

JV_TEST_MAIN(TestServerTest)
#include "tst_testserver.moc"
