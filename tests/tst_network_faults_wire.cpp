// The session connection under faults, through the real connection, dispatcher and main window
// against the scripted test server: a NUL byte in the server's text is a character, so nothing
// after it is lost or joined; and a redirect target that stalls ends with a box and the login
// screen, the settings untouched.

#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVstallRows.h"
#include "core/JVsettingsKeys.h"
#include "core/SessionButton.h"
#include "core/jvMainFrame.h"
#include "core/jvWidgetStack.h"
#include "core/jvprotocol.h"

#include <QLineEdit>
#include <QSettings>
#include <memory>

namespace {

const QString NUL = QString(QChar(0));

QByteArray repeated(const QByteArray &line, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += line;
    return out;
}

QStringList repeated(const QString &line, int times)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << line;
    return out;
}

} // namespace

class NetworkFaultsWireTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVsessionFixture> session;
    std::unique_ptr<JVtestServer> server;

    // The main window's session `number`, shown with its button lit once its login was accepted.
    bool sessionShown(jvMain *w, int number)
    {
        return JVtestServer::waitUntil(
            [w, number] {
                const SessionButton *button =
                    JVmainWindowFixture::sessionButtons(*w)[size_t(number)];
                return JVmainWindowFixture::sessionPage(*w, number) &&
                       JVmainWindowFixture::sessionStack(*w)->currentWidget() ==
                           JVmainWindowFixture::sessionPage(*w, number) &&
                       button && button->property("active").toBool();
            },
            5000);
    }

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        JVtest::trustTestServer();
    }

    void cleanup()
    {
        session.reset();
        server.reset();
        QSettings settings;
        settings.remove(QLatin1String(JVsettingsKeys::sessionConnectTimeoutMs));
        settings.remove(QLatin1String(JVsettingsKeys::sessionGreetingTimeoutMs));
        settings.remove(QLatin1String(JVsettingsKeys::sessionLoginTimeoutMs));
    }

    // Each write is one piece on the wire; every command in it runs, in order, and the text
    // of a command reaches its handler with the NUL in it.
    void nulIsACharacter_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<int>("boxAnswers");
        QTest::addColumn<QStringList>("queries");
        const QByteArray box("<FORM>|MSGBOX|0|0|7|m|</FORM>\n");
        QTest::newRow("NUL line, then 200 commands in one write")
            << QList<QByteArray>{QByteArray("<SQUERY>|x\0|</SQUERY>\n", 22) + repeated(box, 200)}
            << 200 << QStringList{"x" + NUL};
        QTest::newRow("NUL inside commands, then the next write")
            << QList<QByteArray>{QByteArray("<SQUERY>|nul\0inside|</SQUERY>\n"
                                            "<FORM>|MSGBOX|0|0|7|m\0|</FORM>\n",
                                            61),
                                 "<SQUERY>|next|</SQUERY>\n"}
            << 1 << QStringList{"nul" + NUL + "inside", "next"};
        QTest::newRow("a NUL alone between commands")
            << QList<QByteArray>{QByteArray("<SQUERY>|a|</SQUERY>\n\0\n<SQUERY>|b|</SQUERY>\n", 44)}
            << 0 << QStringList{"a", "b"};
    }

    void nulIsACharacter()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(int, boxAnswers);
        QFETCH(QStringList, queries);
        session = std::make_unique<JVsessionFixture>();
        QVERIFY(session->start());
        QStringList seen;
        session->controller->setCommandHandler(CMD_SQUERY, [&seen](const QStringList &args) {
            if (!args.value(1).startsWith(QLatin1String("DELIVERED")))
                seen << args.value(1);
        });
        const int from = session->peer->answerLines().size();
        for (const QByteArray &bytes : writes)
            session->peer->send(bytes);
        QVERIFY(session->markDelivered());
        QCOMPARE(session->answersSince(from),
                 repeated(QStringLiteral("!<FORM>|MSGBOX|N|</FORM>"), boxAnswers));
        QCOMPARE(seen, queries);
        QVERIFY(session->controller->pendingText().isEmpty());
    }

    // The old connection is already gone when the new host is tried: its stall ends with the
    // connection's box, the login screen comes back, and the settings keep the old server.
    void stalledRedirectTarget_data()
    {
        JVtest::addStallRows("never handshakes", "never greets", "never answers the login");
    }

    void stalledRedirectTarget()
    {
        QFETCH(QString, stall);
        QFETCH(QString, key);
        QFETCH(QString, text);
        JVmainTest::resetWorld();
        server = JVmainTest::startServer();
        QVERIFY(server);
        JVmainTest::Settings s = JVmainTest::settingsFor(*server, QStringLiteral("SETAPP"));
        s.server = QStringLiteral("nowhere.invalid");
        JVmainTest::writeSettings(s);
        auto w = JVmainTest::makeWindow();
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        w->startServer(QStringLiteral("localhost"));
        JVtestConnection *first = server->waitForConnection(0);
        QVERIFY(first && first->waitForLogin());
        QVERIFY(sessionShown(w.get(), 1));
        const QString file = JVmainTest::dataPath(QStringLiteral("sessionsettings.dat"));
        const QByteArray before = JVtest::readFile(file);

        // The limit applies to connections made from now on: the redirect target's.
        QSettings().setValue(key, 300);
        JVtest::stallAt(server.get(), stall);
        JVdialogs::clear();
        first->sendLine(QStringLiteral("<REDIRECT>|localhost|</REDIRECT>"));
        JVtestConnection *second = server->waitForConnection(1);
        QVERIFY(second);
        QVERIFY(first->waitForClosed());
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return !JVmainWindowFixture::isSessionLive(*w, 1) &&
                       !JVmainWindowFixture::loginFrame(*w)->isHidden();
            },
            5000));
        QVERIFY(second->waitForClosed());
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
        QCOMPARE(boxes.first().text, text);
        // Nothing was written past the stage that stalled.
        if (stall == QLatin1String("handshake")) {
            QVERIFY(!second->isEncrypted());
        } else if (stall == QLatin1String("greeting")) {
            QCOMPARE(second->received(), QByteArray());
        } else {
            QVERIFY(second->hasLogin());
            QCOMPARE(second->receivedAfterLogin(), QByteArray());
        }
        QCOMPARE(JVtest::readFile(file), before);
        QCOMPARE(JVmainTest::storedRecord().serverAddress(), QStringLiteral("nowhere.invalid"));
        QVERIFY(!JVmainWindowFixture::redirecting(*w));
    }
};

JV_TEST_MAIN(NetworkFaultsWireTest)
#include "tst_network_faults_wire.moc"
