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

class FramingWireTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVsessionFixture> session;

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        JVtest::trustTestServer();
    }

    void cleanup() { session.reset(); }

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
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        JVtestConnection *peer = server.waitForConnection();
        QVERIFY(peer && peer->waitForLogin());
        QVERIFY(JVtestServer::waitUntil([&] { return JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000));
        QVERIFY(JVmainWindowFixture::controllers(*w)[1]);
        JVmainWindowFixture::controllers(*w)[1]->setInputLimits(HELD_CAP, FIELD_CAP);

        peer->sendLine(commandWithFields(FIELD_CAP * 10));
        QVERIFY(JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000));
        QCOMPARE(JVdialogs::lastRequest().title, ENDED_TITLE);
        QVERIFY(JVtestServer::waitUntil(
            [&] { return !JVmainWindowFixture::loginFrame(*w)->isHidden(); }, 5000));

        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        JVtestConnection *again = server.waitForConnection(1);
        QVERIFY(again && again->waitForLogin());
        QVERIFY(JVtestServer::waitUntil([&] { return JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000));
    }

    // Many quick boxes from the server: while a box is open the server sends the next one, which
    // the box's event loop lets in, but only so deep; past that the text waits in the buffer until
    // a box closes. Every line then runs in the server's order and every box is answered in the
    // order the boxes closed.
    void serverBoxesNestOnlySoDeep()
    {
        constexpr int BOXES = 80;
        constexpr int DEPTH_CAP = 32;
        session = std::make_unique<JVsessionFixture>();
        QVERIFY(session->start());
        pl_Controller *controller = session->controller.get();
        JVtestConnection *peer = session->peer;

        // Box k's line and the line after it; then the last line.
        const auto boxText = [](int k) {
            return QStringLiteral("box %1 %2").arg(k).arg(k % 2 ? "odd" : "even");
        };
        const auto boxLine = [&](int k) {
            return QStringLiteral("<FORM>|MSGBOX|1| |0|") + boxText(k) + QStringLiteral("|</FORM>");
        };
        const auto sendPiece = [&](int k) {
            if (k > BOXES) {
                peer->sendLine(QStringLiteral("<SQUERY>|END|</SQUERY>"));
                return;
            }
            peer->sendLine(boxLine(k));
            peer->sendLine(QStringLiteral("<SQUERY>|after %1|</SQUERY>").arg(k));
        };
        const auto held = [&](const QString &line) {
            return controller->pendingText().contains(line + QLatin1Char('\n'));
        };

        QStringList ran; // box texts as each opens, "<SQUERY>" field 1 as each runs
        controller->setCommandHandler(CMD_SQUERY,
                                      [&ran](const QStringList &args) { ran << field(args, 1); });
        int open = 0;
        int deepest = 0;
        bool closing = false;
        QStringList closed;
        JVdialogs::setHandler([&](const JVdialogs::Request &box, QDialog *) {
            ran << box.text;
            deepest = std::max(deepest, ++open);
            const int k = box.text.section(QLatin1Char(' '), 1, 1).toInt();
            if (!closing) {
                sendPiece(k + 1);
                JVtestServer::waitUntil(
                    [&] { return closing || ran.contains("END") || held(boxLine(k + 1)); }, 10000);
                if (!closing && held(boxLine(k + 1))) {
                    // At the cap: the rest of the server's text arrives and is held too.
                    for (int next = k + 2; next <= BOXES + 1; ++next)
                        sendPiece(next);
                    JVtestServer::waitUntil([&] { return held("<SQUERY>|END|</SQUERY>"); }, 10000);
                }
                closing = true;
            }
            --open;
            closed << box.text;
            return QVariant(int(k % 2 ? QMessageBox::Yes : QMessageBox::No));
        });

        const int from = peer->answerLines().size();
        sendPiece(1);
        QVERIFY(JVtestServer::waitUntil([&] { return ran.contains("END"); }, 30000));
        QCOMPARE(open, 0);
        QCOMPARE(deepest, DEPTH_CAP);

        QStringList expected;
        for (int k = 1; k <= BOXES; ++k)
            expected << boxText(k) << QStringLiteral("after %1").arg(k);
        QCOMPARE(ran, expected << QStringLiteral("END"));
        // The innermost box closed first, the boxes that followed it opened and closed one by
        // one at the cap, then the held ones closed outwards.
        QList<int> closeOrder;
        for (int k = DEPTH_CAP; k <= BOXES; ++k)
            closeOrder << k;
        for (int k = DEPTH_CAP - 1; k >= 1; --k)
            closeOrder << k;
        QStringList closedTexts;
        QStringList answers;
        for (int k : closeOrder) {
            closedTexts << boxText(k);
            answers << QStringLiteral("!<FORM>|MSGBOX|%1|</FORM>").arg(k % 2 ? "Y" : "N");
        }
        QCOMPARE(closed, closedTexts);
        QCOMPARE(session->answersSince(from), answers);
        QCOMPARE(controller->pendingText(), QString());
        QVERIFY(!controller->isStopped());
        QVERIFY(!JVdialogs::fatalRaised());
    }
};

JV_TEST_MAIN(FramingWireTest)
#include "tst_framing_wire.moc"
