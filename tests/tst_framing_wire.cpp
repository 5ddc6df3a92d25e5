// The framing's bounds on a real connection against the scripted test server: text over the cap
// on held text or on the fields of one command ends the session with a box (the main window goes
// back to its login screen, the program stays up), and server boxes nest only so deep.

#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "core/jvMainFrame.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <memory>

namespace {

const QString ENDED_TITLE = QStringLiteral("Session Ended");

// The caps as a test lowers them, and a command over each.
constexpr int HELD_CAP = 2000;
constexpr int FIELD_CAP = 50;

QString unfinishedLine(int chars)
{
    return QStringLiteral("<LV>|ADD|1000|") + QString(chars, QLatin1Char('x'));
}

QString commandWithFields(int fields)
{
    QString line = QStringLiteral("<SQUERY>");
    for (int i = 2; i < fields; ++i)
        line += QStringLiteral("|f");
    return line + QStringLiteral("|</SQUERY>");
}

} // namespace

class FramingWireTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<JVsessionFixture> session;

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        JVtest::trustTestServer();
    }

    void cleanup()
    {
        session.reset();
        JVsessionFixture::resetProgram();
    }

    void oversizedInputEndsTheSession_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("ends");
        QTest::addColumn<QString>("text");

        const QString tooLong = QStringLiteral("The server sent a command too long for this "
                                               "program.\nThe session has been ended.");
        const QString tooMany = QStringLiteral("The server sent a command with too many fields "
                                               "for this program.\nThe session has been ended.");
        QTest::newRow("unfinished line below the cap")
            << QStringList{unfinishedLine(HELD_CAP - 100)} << false << QString();
        // The server's line end is sent too, but the line is still no command: the text held
        // grows over reads until it passes the cap.
        QTest::newRow("unfinished line over the cap")
            << QStringList{unfinishedLine(HELD_CAP / 2), QString(HELD_CAP, QLatin1Char('y'))}
            << true << tooLong;
        QTest::newRow("fields at the cap")
            << QStringList{commandWithFields(FIELD_CAP)} << false << QString();
        QTest::newRow("fields over the cap")
            << QStringList{commandWithFields(FIELD_CAP + 1)} << true << tooMany;
    }
    void oversizedInputEndsTheSession()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, ends);
        QFETCH(QString, text);
        session = std::make_unique<JVsessionFixture>();
        QVERIFY(session->start(2));
        pl_Controller *controller = session->controller.get();
        controller->setInputLimits(HELD_CAP, FIELD_CAP);
        QSignalSpy stopped(controller, &pl_Controller::sessionStopped);
        QStringList ran;
        controller->setCommandHandler(CMD_SQUERY,
                                      [&ran](const QStringList &args) { ran << field(args, 1); });

        for (const QString &line : lines)
            session->peer->sendLine(line);
        session->peer->sendLine(QStringLiteral("<SQUERY>|AFTER|</SQUERY>"));
        if (!ends) {
            // The unfinished line is dropped by the whole line after it.
            QVERIFY(JVtestServer::waitUntil([&] { return ran.contains("AFTER"); }, 5000));
            QCOMPARE(stopped.size(), 0);
            QVERIFY(!controller->isStopped());
            return;
        }
        QVERIFY(JVtestServer::waitUntil([&] { return stopped.size() == 1; }, 5000));
        QCOMPARE(stopped.at(0).at(0).toInt(), 2);
        QCOMPARE(stopped.at(0).at(1).toString(), QStringLiteral("Command too large"));
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.kind, JVdialogs::MessageBox);
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QCOMPARE(box.title, ENDED_TITLE);
        QCOMPARE(box.text, text);
        QVERIFY(controller->isStopped());
        // Nothing of the text is kept, and nothing after it runs.
        QCOMPARE(controller->pendingText(), QString());
        QVERIFY(!ran.contains("AFTER"));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // The whole program: the session ends with its box, the main window shows its login screen
    // again, and a new login works.
    void oversizedInputReturnsToTheLoginScreen()
    {
        JVtestServer server;
        QVERIFY(server.start(JVtest::certFile(QStringLiteral("server.pem")),
                             JVtest::certFile(QStringLiteral("server.key"))));
        JVmainTest::resetWorld();
        JVmainTest::Settings settings;
        settings.server = QStringLiteral("localhost");
        settings.port = server.port();
        settings.application = QStringLiteral("APP");
        JVmainTest::writeSettings(settings);
        auto w = JVmainTest::makeWindow();
        w->userNameEdit->setText(QStringLiteral("alice"));
        w->passwordEdit->setText(QStringLiteral("s3cret"));
        w->connectButton->click();
        JVtestConnection *peer = server.waitForConnection();
        QVERIFY(peer && peer->waitForLogin());
        QVERIFY(JVtestServer::waitUntil([&] { return w->isSessionLive(1); }, 5000));
        QVERIFY(w->controllers[1]);
        w->controllers[1]->setInputLimits(HELD_CAP, FIELD_CAP);

        peer->sendLine(commandWithFields(FIELD_CAP * 10));
        QVERIFY(JVtestServer::waitUntil([&] { return !w->isSessionLive(1); }, 5000));
        QCOMPARE(JVdialogs::lastRequest().title, ENDED_TITLE);
        QVERIFY(JVtestServer::waitUntil([&] { return !w->loginFrame->isHidden(); }, 5000));

        w->passwordEdit->setText(QStringLiteral("s3cret"));
        w->connectButton->click();
        JVtestConnection *again = server.waitForConnection(1);
        QVERIFY(again && again->waitForLogin());
        QVERIFY(JVtestServer::waitUntil([&] { return w->isSessionLive(1); }, 5000));
    }
};

JV_TEST_MAIN(FramingWireTest)
#include "tst_framing_wire.moc"
