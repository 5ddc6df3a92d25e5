// The dispatcher on a real connection against the scripted test server: the login answer is the
// first text it frames, commands split across TCP writes arrive whole, answers leave framed, and
// the end of the connection stops the session once.

#include "JVsessionFixture.h"
#include "core/JVglobals.h"

#include <QSettings>
#include <QSignalSpy>
#include <memory>

class DispatchWireTest : public JVtestCase
{
    Q_OBJECT

    // Only the server and the dispatcher on its connection: no session page.
    JVsessionFixture session;
    QList<QStringList> seen;

    pl_Controller *controller() const { return session.controller.get(); }

    JVtestConnection *startSession()
    {
        if (!session.startServer())
            return nullptr;
        session.server->setLoginAnswer(JVtestConnection::Accept,
                                       "WELCOME\n<SQUERY>|PING|1|</SQUERY>\n<SQUERY>|PART");
        session.openConnection();
        seen.clear();
        controller()->setCommandHandler(CMD_SQUERY,
                                        [this](const QStringList &args) { seen << args; });
        JVtestConnection *peer = session.server->waitForConnection();
        return peer && peer->waitForLogin() ? peer : nullptr;
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void cleanup() { session.stop(); }

    void loginAnswerIsFirstTextAndCommandsArriveWhole()
    {
        JVtestConnection *peer = startSession();
        QVERIFY(peer);
        // The controller named the start application in the login line.
        QCOMPARE(peer->loginFields().value(6), QStringLiteral("DEMO"));
        QVERIFY(JVtestServer::waitUntil([this] { return seen.size() == 1; }, 5000));
        QCOMPARE(seen.at(0), (QStringList{"<SQUERY>", "PING", "1", "</SQUERY>"}));

        // The rest of the second command arrives in pieces split inside a field and the tag;
        // the third one stays pending until its closing tag is complete.
        peer->send("IAL| two |</SQ");
        peer->send("UERY>\n<SQU");
        // The unfinished rest has been framed and waits: it ran no handler.
        QTRY_COMPARE(controller()->pendingText(), QStringLiteral("<SQU"));
        QCOMPARE(seen.size(), 2);
        peer->send("ERY>||</SQUERY>\n");
        QVERIFY(JVtestServer::waitUntil([this] { return seen.size() == 3; }, 5000));
        QCOMPARE(seen.at(1), (QStringList{"<SQUERY>", "PARTIAL", "two", "</SQUERY>"}));
        QCOMPARE(seen.at(2), (QStringList{"<SQUERY>", " ", "</SQUERY>"}));
    }

    void answersLeaveFramedAndEscapedByTheirSender()
    {
        JVtestConnection *peer = startSession();
        QVERIFY(peer);
        QVERIFY(JVtestServer::waitUntil([this] { return seen.size() == 1; }, 5000));
        controller()->respond(QStringLiteral("<FORM>"), QStringLiteral("LAYOUT|3"));
        controller()->respond(QStringLiteral("<TF>"),
                              QStringLiteral("CHANGEDATA|") +
                                  JVglobals::escapeText(QStringLiteral("a|b\nc")));
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<TF>")) >= 0);
        QCOMPARE(peer->answerLines(), (QStringList{"!<FORM>|LAYOUT|3|</FORM>",
                                                   "!<TF>|CHANGEDATA|a&#124;b&#xA;c|</TF>"}));
    }

    void remoteCloseStopsTheSessionOnce()
    {
        JVtestConnection *peer = startSession();
        QVERIFY(peer);
        QSignalSpy stopped(controller(), &pl_Controller::sessionStopped);
        QVERIFY(JVtestServer::waitUntil([this] { return seen.size() == 1; }, 5000));
        peer->close();
        QVERIFY(JVtestServer::waitUntil([&] { return stopped.size() >= 1; }, 5000));
        // Once the socket is closed nothing more can come from it, and what it queued has run.
        QTRY_VERIFY(session.connection->sslSocket()->state() == QAbstractSocket::UnconnectedState);
        QVERIFY(JVtest::postedEventsDelivered());
        QCOMPARE(stopped.size(), 1);
        QCOMPARE(stopped.at(0).at(1).toString(), QStringLiteral("gotDisconnect"));
        QVERIFY(controller()->isStopped());
    }

    void redirectReachesTheMainWindowAndEndsTheSession()
    {
        JVtestConnection *peer = startSession();
        QVERIFY(peer);
        QSignalSpy redirected(controller(), &pl_Controller::serverREDIRECT);
        QVERIFY(JVtestServer::waitUntil([this] { return seen.size() == 1; }, 5000));
        peer->send("IAL|</SQUERY>\n<REDIRECT>|other.example.com|</REDIRECT>\n"
                   "<SQUERY>|AFTER|</SQUERY>\n");
        QVERIFY(JVtestServer::waitUntil([&] { return redirected.size() == 1; }, 5000));
        QCOMPARE(redirected.at(0).at(0).toString(), QStringLiteral("other.example.com"));
        // Nothing after the redirect runs in this session, a line that came after it included.
        QVERIFY(JVsessionFixture::markDelivered(session.connection.get(), peer));
        QCOMPARE(seen.size(), 2);
    }
};

JV_TEST_MAIN(DispatchWireTest)
#include "tst_dispatch_wire.moc"
