// The main window against the scripted test server: logins from the command line and from the
// login screen, a refused login, sessions side by side, a redirect and the close confirmation.

#include "JVfocusMark.h"
#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "JVtransferFixture.h"
#include "core/JVlauncher.h"
#include "core/LBAR.h"
#include "core/SessionButton.h"
#include "core/jvMainFrame.h"
#include "core/jvWidgetStack.h"
#include "core/widgets/BlinkLabel.h"
#include "dispatcher/jvStatusBar.h"
#include "dispatcher/pl_Controller.h"
#include "files/FileMove.h"
#include "forms/Form.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTimer>
#include <QToolBar>

using namespace JVmainTest;

namespace {
// Drives a jvMain window, built by the fixture, against the scripted JVtestServer and checks both
// what each login sends and what the window shows. The private helpers start a login from the
// login screen or open one more session, then poll until that session's page is current and
// visible and its button is marked active. They return the server's side of the connection, or
// null on timeout, which the test slots turn into failures with QVERIFY. Before each test,
// initTest starts the world and writes settings that point at the test server with application
// SETAPP, so tests that need other settings must rewrite them before makeWindow. quitLine is the
// exact line each peer must receive once the window closes its sessions.
const QString quitLine = QStringLiteral("!<SYS>|SESSION|USERQUIT|0|</SYS>");

// Counts whole-line matches among the lines recorded on the peer, so a quit line sent twice for
// one close gives 2.
int countLines(const JVtestConnection *peer, const QString &line)
{
    return peer->answerLines().count(line);
}
} // namespace

// Each private slot is one Qt Test case; a slot with a _data twin runs once per row and reads that
// row's columns with QFETCH.
class TestMainWindowWire : public JVmainWindowTest
{
    Q_OBJECT

    Settings serverSettings() const { return settingsFor(*server, QStringLiteral("SETAPP")); }

    // The login screen's Connect with these credentials, or a login to `host` when one is
    // named; returns the server's side of it.
    JVtestConnection *loginFromScreen(jvMain *w, int connectionIndex = 0,
                                      const QString &host = QString())
    {
        // The credentials are typed into the edits even when a host is given, because startServer
        // takes only the host and the login is expected to carry alice and s3cret.
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        if (host.isEmpty())
            JVmainWindowFixture::connectButton(*w)->click();
        else
            w->startServer(host);
        // The session number waited for is fixed at 1, so this helper only fits the first session
        // of a window.
        return waitForSession(w, connectionIndex, 1);
    }

    // connectionIndex is the order in which the server accepted the connection, starting at 0;
    // number is the session number, which also indexes the session buttons and pages. Returns null
    // if no connection arrives, no login line is seen, or the page is not shown within 5000 ms.
    JVtestConnection *waitForSession(jvMain *w, int connectionIndex, int number)
    {
        JVtestConnection *peer = server->waitForConnection(connectionIndex);
        if (!peer || !peer->waitForLogin())
            return nullptr;
        // Shown, with its button lit, once the login was accepted.
        const bool shown = JVtestServer::waitUntil(
            [w, number] {
                // Buttons are indexed by session number directly, so [1] is Session 1; the entry
                // is null-checked because it may not exist yet while polling.
                const SessionButton *button =
                    JVmainWindowFixture::sessionButtons(*w)[size_t(number)];
                // All four conditions must hold in the same poll: the page exists, it is the
                // stack's current widget, the stack is visible and the button's active property is
                // true.
                return JVmainWindowFixture::sessionPage(*w, number) &&
                       JVmainWindowFixture::sessionStack(*w)->currentWidget() ==
                           JVmainWindowFixture::sessionPage(*w, number) &&
                       JVmainWindowFixture::sessionStack(*w)->isVisible() && button &&
                       button->property("active").toBool();
            },
            5000);
        return shown ? peer : nullptr;
    }

    // One more session from the launch bar's road, once it is shown.
    JVtestConnection *openSession(jvMain *w, const QString &application, int connectionIndex,
                                  int number)
    {
        // The caller passes the next connection index (the count of connections already accepted)
        // and the session number the window is expected to hand out.
        w->connect_server(application, QString(), -1);
        return waitForSession(w, connectionIndex, number);
    }

protected:
    // A failing QVERIFY here returns from initTest at once, so the settings are written only once
    // the world has started.
    void initTest() override
    {
        QVERIFY(startWorld());
        writeSettings(serverSettings());
    }

private slots:

    // The three-argument row starts the application from the settings, SETAPP; a fourth argument
    // names the application that is started instead.
    void commandLineLogsInAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("application");
        QTest::newRow("user and password") << QStringList{"Jolvane", "alice", "s3cret"} << "SETAPP";
        QTest::newRow("and start application")
            << QStringList{"Jolvane", "alice", "s3cret", "CMDAPP"} << "CMDAPP";
    }
    void commandLineLogsInAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, application);
        auto w = makeWindow(arguments);
        JVtestConnection *peer = waitForSession(w.get(), 0, 1);
        QVERIFY(peer);
        const QStringList fields = peer->loginFields();
        // Field 0 is the client version in brackets; fields from 4 on are user, password and
        // application.
        QCOMPARE(fields.at(0), QStringLiteral("[5.10.2]"));
        QCOMPARE(fields.mid(4), (QStringList{"alice", "s3cret", application}));
        // Once logged in, the login frame is hidden, the first button reads "Session 1" and is
        // active, and the password edit has been emptied.
        QVERIFY(JVmainWindowFixture::loginFrame(*w)->isHidden());
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[1]->text(), QStringLiteral("Session 1"));
        QVERIFY(JVmainWindowFixture::sessionButtons(*w)[1]->property("active").toBool());
        QVERIFY(JVmainWindowFixture::passwordEdit(*w)->text().isEmpty());
    }

    // The settings' own host cannot be reached and port 1 is used, so only the server list's
    // localhost entry can reach the test server.
    void loginWithAServerFromTheList()
    {
        Settings s = serverSettings();
        s.server = QStringLiteral("nowhere.invalid");
        s.port = 1;
        s.multiServer = true;
        writeSettings(s);
        // Each list line gives a host, optionally followed by port and user name; the localhost
        // line carries the test server's port and the user bobby.
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("jvservers.dat")),
                                  "\nother.invalid\nlocalhost," +
                                      QByteArray::number(server->port()) + ",bobby\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        // Choosing index 2 has to select the localhost entry, since choosing it fills the user
        // name edit with bobby.
        JVmainWindowFixture::serverPicker(*w)->setCurrentIndex(2);
        QCOMPARE(JVmainWindowFixture::userNameEdit(*w)->text(), QStringLiteral("bobby"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("pw"));
        // Return in the password edit starts the login just as Connect does.
        QTest::keyClick(JVmainWindowFixture::passwordEdit(*w), Qt::Key_Return);
        JVtestConnection *peer = waitForSession(w.get(), 0, 1);
        QVERIFY(peer);
        QCOMPARE(peer->loginFields().mid(4), (QStringList{"bobby", "pw", "SETAPP"}));
        // After the login, the stored record holds the server and user chosen from the list, not
        // those from the settings.
        QCOMPARE(storedRecord().serverAddress(), QStringLiteral("localhost"));
        QCOMPARE(storedRecord().userName(), QStringLiteral("bobby"));
    }

    // A row with only the program name logs in from the login screen; a row with user and password
    // logs in from the command line.
    void refusedLogin_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("login screen") << QStringList{"Jolvane"};
        QTest::newRow("command line") << QStringList{"Jolvane", "alice", "wrong"};
    }
    void refusedLogin()
    {
        QFETCH(QStringList, arguments);
        // Every login on the test server is answered with a failure.
        server->setLoginAnswer(JVtestConnection::Fail);
        auto w = makeWindow(arguments);
        QSignalSpy terminated(w.get(), &jvMain::terminate);
        // From the login screen nothing is sent until the credentials are typed and Start is
        // pressed.
        if (arguments.size() == 1) {
            JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
            JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("wrong"));
            w->startClicked();
        }
        JVtestConnection *peer = server->waitForConnection();
        QVERIFY(peer && peer->waitForLogin());
        // The refused session must drop within 5000 ms before the error label is checked.
        QVERIFY(JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000));
        QVERIFY(JVmainWindowFixture::loginErrorLabel(*w)->isBlinking());
        QCOMPARE(JVmainWindowFixture::loginErrorLabel(*w)->blinkText(),
                 QStringLiteral("** Invalid login credentials **"));
        // Only a command-line login ends the program: terminate is emitted once, the launcher
        // quits once and the login frame stays hidden. After a refusal on the login screen, the
        // frame is shown again for another try.
        const bool quits = arguments.size() > 1;
        QCOMPARE(terminated.size(), quits ? 1 : 0);
        QCOMPARE(JVlauncher::quitCount(), quits ? 1 : 0);
        QCOMPARE(JVmainWindowFixture::loginFrame(*w)->isHidden(), quits);
    }

    // Started with arguments, the program ends with its last session; a script tells a login
    // that never succeeded by the exit status.
    void commandLineExitStatus_data()
    {
        // Status 1 stands for any ending before a logged-in session, 0 for a session that was
        // accepted and then ended by the server.
        QTest::addColumn<QString>("ending");
        QTest::addColumn<int>("status");
        QTest::newRow("connection refused") << "refused" << 1;
        QTest::newRow("certificate refused") << "certificate" << 1;
        QTest::newRow("authentication failed") << "authentication" << 1;
        QTest::newRow("start application failed") << "startapp" << 1;
        QTest::newRow("server ends a logged-in session") << "ended" << 0;
    }
    void commandLineExitStatus()
    {
        QFETCH(QString, ending);
        QFETCH(int, status);
        Settings s = serverSettings();
        // Declared outside the branches so that, in the certificate row, it keeps listening while
        // the window connects; in the other rows it is never started.
        JVtestServer wrongName;
        if (ending == QLatin1String("refused")) {
            // The listener lives only inside this block, so its port is closed again before the
            // window connects and the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            s.port = closed.serverPort();
        } else if (ending == QLatin1String("certificate")) {
            // A server whose certificate carries a name other than the host connected to, so the
            // certificate check fails.
            QVERIFY(wrongName.start(JVtest::certFile(QStringLiteral("wrongname.pem")),
                                    JVtest::certFile(QStringLiteral("wrongname.key"))));
            s.port = wrongName.port();
        } else if (ending == QLatin1String("authentication")) {
            server->setLoginAnswer(JVtestConnection::Fail);
        } else if (ending == QLatin1String("startapp")) {
            // The login itself succeeds, but starting the application is answered with a failure.
            server->setLoginAnswer(JVtestConnection::StartFail);
        }
        writeSettings(s);

        // Every row starts with user, password and application on the command line, so each ending
        // should quit the program.
        auto w = makeWindow({"Jolvane", "alice", "s3cret", "APP"});
        if (ending == QLatin1String("ended")) {
            JVtestConnection *peer = waitForSession(w.get(), 0, 1);
            QVERIFY(peer);
            // The server closes a session that has already been shown, which ends the program's
            // last session.
            peer->close();
        }
        // Up to 10000 ms for the quit, since the refused and certificate endings fail at network
        // level rather than by an answer.
        QVERIFY(JVtestServer::waitUntil([] { return JVlauncher::quitCount() > 0; }, 10000));
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 1));
        // Exactly one quit, whichever way the session ended.
        QCOMPARE(JVlauncher::quitCount(), 1);
        QCOMPARE(JVlauncher::lastQuitStatus(), status);
    }

    void sessionsSideBySideAndARemoteClose()
    {
        auto w = makeWindow();
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        // The second connection the server accepts is session number 2, the third is session 3.
        JVtestConnection *second = openSession(w.get(), QStringLiteral("B"), 1, 2);
        QVERIFY(second);
        JVtestConnection *third = openSession(w.get(), QStringLiteral("C"), 2, 3);
        QVERIFY(third);
        // Every session logs in with the credentials of the first login.
        QCOMPARE(second->loginFields().mid(4), (QStringList{"alice", "s3cret", "B"}));
        QCOMPARE(third->loginFields().mid(4), (QStringList{"alice", "s3cret", "C"}));

        // Session 2 is shown before it is closed, so the test covers losing the shown session.
        w->switchSession(2);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 2));
        // Closed from the server's side, not by the user.
        second->close();
        QVERIFY(JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 2); },
                                        5000));
        // The window reports the lost session through a dialog titled SESSION STOPPED.
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("SESSION STOPPED"));
        // The stack moves to session 3 here rather than back to 1, and only that session's button
        // stays active.
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 3));
        QVERIFY(JVmainWindowFixture::sessionButtons(*w)[3]->property("active").toBool());
        QVERIFY(!JVmainWindowFixture::sessionButtons(*w)[1]->property("active").toBool());

        // The freed number is taken by the next session; a running application is only shown.
        JVtestConnection *fourth = openSession(w.get(), QStringLiteral("D"), 3, 2);
        QVERIFY(fourth);
        // Field 6 is the application, after user at 4 and password at 5.
        QCOMPARE(fourth->loginFields().at(6), QStringLiteral("D"));
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->sessionText(), QStringLiteral("D"));
        // C is already running as session 3: its page is shown again and no new connection is
        // opened, so the server still counts four connections.
        w->connect_server(QStringLiteral("C"), QString(), -1);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 3));
        QCOMPARE(server->connections().size(), 4);
        // The first session stays connected through the other sessions' opening and closing.
        QVERIFY(!first->isClosed());
    }

    // Two sessions, the second shown: what the first, in the background, sends changes only
    // what is its own, and shows once it is switched to; the shown session's line, dialogs,
    // keyboard and toolbar stay as they were.
    void aBackgroundSessionChangesOnlyItsOwn_data()
    {
        // Rows are matched by comparing this string; the final else branch handles the "toolbar"
        // row.
        QTest::addColumn<QString>("part");
        QTest::newRow("status line") << "status line";
        QTest::newRow("status line, a second time") << "status line twice";
        QTest::newRow("no texts of its own") << "no texts";
        QTest::newRow("progress dialog") << "progress";
        QTest::newRow("transfer dialog") << "transfer";
        QTest::newRow("finished download's dialog") << "finished download";
        QTest::newRow("launch bar") << "launch bar";
        QTest::newRow("session toolbar") << "toolbar";
    }
    void aBackgroundSessionChangesOnlyItsOwn()
    {
        QFETCH(QString, part);
        auto w = makeWindow();
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        JVtestConnection *second = openSession(w.get(), QStringLiteral("B"), 1, 2);
        QVERIFY(second);
        // Controllers are indexed by session number; session 1 is in the background because
        // session 2 was opened last and is the one shown.
        pl_Controller *background = JVmainWindowFixture::controllers(*w)[1];
        pl_Controller *shown = JVmainWindowFixture::controllers(*w)[2];
        // Reads label 1 of the status bar, which is shared by all sessions; an empty string stands
        // for no label.
        const auto firstLabel = [] {
            const QLabel *label = jvStatusBar::label(1);
            return label ? label->text() : QString();
        };
        // The wrapper returns false when the lines could not be played, which QVERIFY turns into a
        // failure.
        const auto play = [](pl_Controller *controller, JVtestConnection *peer,
                             const QStringList &lines) {
            return JVsessionFixture::play(controller, peer, lines);
        };

        if (part == QLatin1String("status line")) {
            // The fifth field of a STATLINE line is the text label 1 shows, as the comparisons
            // below check.
            QVERIFY(play(shown, second, {"<FORM>|STATLINE|1| |second a|b|c|d|</FORM>"}));
            QVERIFY(play(background, first, {"<FORM>|STATLINE|1| |first a|b|c|d|</FORM>"}));
            // The background session's text has not reached the shared label; it shows only after
            // switching to that session.
            QCOMPARE(firstLabel(), QStringLiteral("second a"));
            w->switchSession(1);
            QCOMPARE(firstLabel(), QStringLiteral("first a"));
            w->switchSession(2);
            QCOMPARE(firstLabel(), QStringLiteral("second a"));
        } else if (part == QLatin1String("status line twice")) {
            // The first text makes the session's own set of texts; the second changes it.
            QVERIFY(play(shown, second, {"<FORM>|STATLINE|1| |second a|b|c|d|</FORM>"}));
            QVERIFY(play(background, first,
                         {"<FORM>|STATLINE|1| |first a|b|c|d|</FORM>",
                          "<FORM>|STATLINE|1| |first b|b|c|d|</FORM>"}));
            QCOMPARE(firstLabel(), QStringLiteral("second a"));
            w->switchSession(1);
            // Only the background session's latest text is shown when it is switched to.
            QCOMPARE(firstLabel(), QStringLiteral("first b"));
            w->switchSession(2);
            QCOMPARE(firstLabel(), QStringLiteral("second a"));
        } else if (part == QLatin1String("finished download")) {
            // Done, the dialog stays hidden until it goes, and no box is over it: a loop of the
            // program's (the box its result may bring) keeps it from going for the test.
            JVdialogs::LoopScope boxOpen;
            // Four bytes are served, matching the size of 4 named in the GET line.
            server->serveFile(QStringLiteral("/srv/d.txt"), QByteArrayLiteral("done"));
            first->sendLine(
                QStringLiteral("<FILEMOVE>|GET| | | |/srv|d.txt| |d.txt|4|</FILEMOVE>"));
            QPointer<QProgressDialog> dialog;
            // Polls until the client reports the completed transfer with path and size, capturing
            // the dialog on each poll in case the transfer has already left the live list once it
            // finishes.
            QVERIFY(JVtestServer::waitUntil(
                [&] {
                    const QList<FileMove *> live = FileMove::liveTransfers();
                    if (!live.isEmpty() && JVtransferFixture::progressDialog(live.last()))
                        dialog = JVtransferFixture::progressDialog(live.last());
                    return first->answerLines().contains(
                        QStringLiteral("!<FILEMOVE>|COMPLETE|/srv/d.txt|4|</FILEMOVE>"));
                },
                10000));
            // A dialog had to be seen while the transfer was live.
            QVERIFY(dialog);
            QCoreApplication::processEvents();
            // Pending events are flushed first, so a show queued for the finished dialog would
            // have taken effect.
            QVERIFY(!dialog->isVisible());
            w->switchSession(1);
            QCoreApplication::processEvents();
            // The QPointer is still set, so the dialog was not deleted while the box's loop stays
            // open.
            QVERIFY(dialog);
            QVERIFY(!dialog->isVisible());
            // Switching away and back again does not bring the finished dialog up.
            w->switchSession(2);
            w->switchSession(1);
            QVERIFY(!dialog->isVisible());
        } else if (part == QLatin1String("no texts")) {
            // The shown session has none: the line shows none, not the other session's.
            QVERIFY(play(background, first, {"<FORM>|START|1| |first a|b|c|d| |</FORM>"}));
            w->switchSession(1);
            QCOMPARE(firstLabel(), QStringLiteral("first a"));
            w->switchSession(2);
            // Back on session 2, the label is empty instead of still showing session 1's text.
            QCOMPARE(firstLabel(), QString());
        } else if (part == QLatin1String("progress")) {
            // CREATE builds the progress dialog and METER sets its value to 40.
            QVERIFY(play(
                background, first,
                {"<PBAR>|CREATE| | |Loading|Reading orders|</PBAR>", "<PBAR>|METER|40|</PBAR>"}));
            QPointer<QProgressDialog> dialog = JVsessionFixture::progressDialog(background);
            QVERIFY(dialog);
            QCoreApplication::processEvents();
            // Created by the background session, the dialog stays hidden until that session is
            // shown.
            QVERIFY(!dialog->isVisible());
            w->switchSession(1);
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->value(), 40);
            w->switchSession(2);
            QVERIFY(!dialog->isVisible());
            // Its commands still reach it, and it stays down.
            QVERIFY(play(background, first, {"<PBAR>|METER|70|</PBAR>"}));
            QCOMPARE(dialog->value(), 70);
            QVERIFY(!dialog->isVisible());
            w->switchSession(1);
            QVERIFY(dialog->isVisible());
        } else if (part == QLatin1String("transfer")) {
            // Held by the server: the transfer goes on while the sessions are switched.
            JVtransferPlan plan;
            // With no ready reply from the server, the transfer stays running and its dialog stays
            // alive through the switches.
            plan.ready = JVtransferPlan::NoReady;
            server->setTransferPlan(plan);
            first->sendLine(
                QStringLiteral("<FILEMOVE>|GET| | | |/srv|t.bin| |t.bin|300|</FILEMOVE>"));
            QPointer<QProgressDialog> dialog;
            QVERIFY(JVtestServer::waitUntil(
                [&] {
                    const QList<FileMove *> live = FileMove::liveTransfers();
                    // Read again on every poll, so the dialog of the latest live transfer is the
                    // one kept.
                    dialog =
                        live.isEmpty() ? nullptr : JVtransferFixture::progressDialog(live.last());
                    return dialog != nullptr;
                },
                5000));
            // Past the dialog's own late show, and the window system's queue taken.
            QVERIFY(JVtestServer::waitUntil(
                [&] {
                    // QProgressDialog shows itself late from an internal timer; once none of its
                    // child timers is active, that late show can no longer happen.
                    for (const QTimer *timer : dialog->findChildren<QTimer *>()) {
                        if (timer->isActive())
                            return false;
                    }
                    return true;
                },
                10000));
            QCoreApplication::processEvents();
            QVERIFY(!dialog->isVisible());
            // The background dialog must not take the window system's focus either.
            QVERIFY(QGuiApplication::focusWindow() != dialog->windowHandle());
            w->switchSession(1);
            QVERIFY(dialog->isVisible());
            w->switchSession(2);
            QVERIFY(!dialog->isVisible());
        } else if (part == QLatin1String("launch bar")) {
            // The widget holding the keyboard before the background session builds its launch bar.
            QPointer<QWidget> keys = w->focusWidget();
            QVERIFY(play(background, first,
                         {"<LBAR>|CREATE|LEFT| | |</LBAR>",
                          "<LBAR>|BUTTON|2| | |S|Orders|Open orders|ORDERS| |</LBAR>"}));
            // The launch bar built by the background session, read through the fixture's pointer.
            auto *bar = qobject_cast<LBAR *>(lbarWidget.data());
            QVERIFY(bar && bar->buttonAt(2));
            QPointer<LBarButton> button = bar->buttonAt(2);
            // Building the bar moved neither the keyboard nor the button's focus, yet the
            // background controller records the button as its current one, so it takes focus once
            // that session is shown.
            QCOMPARE(w->focusWidget(), keys.data());
            QVERIFY(!button->isFocused());
            QCOMPARE(JVsessionFixture::currentButton(background).data(), button.data());
            w->switchSession(1);
            QVERIFY(button->isFocused());
        } else {
            // The session that built the launch bar may hide the toolbar, but only when shown.
            QVERIFY(play(background, first, {"<LBAR>|CREATE|LEFT| | |</LBAR>"}));
            // The background session owns the launch bar, so only its being out of view keeps the
            // delete below from hiding the toolbar.
            QVERIFY(JVsessionFixture::lbarOwner(background));
            QVERIFY(play(background, first, {"<SBAR>|DELETE|</SBAR>"}));
            QVERIFY(JVmainWindowFixture::sessionToolbar(*w)->isVisible());
        }
        // Checked after every row: button 2 is active exactly when page 2 is the current page.
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->property("active").toBool(),
                 JVmainWindowFixture::sessionStack(*w)->currentWidget() ==
                     JVmainWindowFixture::sessionPage(*w, 2));
    }

    // Cancel in the caption of the second session ends it (its server removes the first form):
    // the keyboard goes on where it last was in the session shown next, not on the tool bar.
    void keysGoOnInTheSessionShownNext()
    {
        // Shown and activated for real, because the test drives it with key events sent to the
        // window.
        auto w = makeWindow();
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Caption buttons Save with 999 and Cancel with 417; the Cancel trigger answer below
        // carries the same 417.
        const QString layout =
            QStringLiteral("<FORM>|LAYOUT|0| "
                           "|6|100|100|0|0|0|Orders|s:Save,999,Save^c:Cancel,417,Leave| |</FORM>");
        // The session's main form, focused; its number, 0 when none came.
        const auto openMainForm = [&layout](JVtestConnection *peer) {
            // Remembers how many lines came before, so the wait looks only at the answer to this
            // layout.
            const int from = peer->answerLines().size();
            peer->sendLine(layout);
            const int at = peer->waitForAnswer(QStringLiteral("!<FORM>|LAYOUT|"), from);
            // The form number is the third '|'-separated field of the answer; without an answer it
            // stays 0, and the caller fails on that.
            const int number = at < 0 ? 0 : peer->answerLines().at(at).section('|', 2, 2).toInt();
            // Asks the client to give this form the keyboard.
            peer->sendLine(QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(number));
            return number;
        };
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        QVERIFY(openMainForm(first) > 0);
        QWidget *page1 = JVmainWindowFixture::sessionPage(*w, 1);
        // True only when the widget with the keyboard is a Form placed on the given session page.
        const auto formHasKeys = [](const QWidget *page) {
            const QWidget *focus = QApplication::focusWidget();
            return focus && page->isAncestorOf(focus) && qobject_cast<const Form *>(focus);
        };
        QTRY_VERIFY(formHasKeys(page1));
        // Keys go to the window handle so that they are routed like real input.
        QWindow *window = w->windowHandle();
        // The user goes on to the caption's Save.
        QTest::keyClick(window, Qt::Key_Tab);
        // One Tab from the form lands on the caption's Save.
        QWidget *save = QApplication::focusWidget();
        QVERIFY(save && save->objectName() == QLatin1String("Save"));

        JVtestConnection *second = openSession(w.get(), QStringLiteral("B"), 1, 2);
        QVERIFY(second);
        const int secondForm = openMainForm(second);
        QVERIFY(secondForm > 0);
        QTRY_VERIFY(formHasKeys(JVmainWindowFixture::sessionPage(*w, 2)));
        // At most three Tabs, stopping early once Cancel has the keyboard.
        for (int i = 0;
             i < 3 && QApplication::focusWidget()->objectName() != QLatin1String("Cancel"); ++i)
            QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Cancel"));
        const int from = second->answerLines().size();
        // Space presses the focused Cancel, and the client answers with a TRIGGER carrying the
        // form number and 417.
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(second->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER|%1|417|").arg(secondForm),
                                      from) >= 0);
        // Deleting the session's first form ends session 2.
        second->sendLine(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(secondForm));
        QTRY_VERIFY(!JVmainWindowFixture::isSessionLive(*w, 2));
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(), page1);
        // The keyboard goes back to Save, where it last was in session 1, not to the first form or
        // the toolbar.
        QTRY_COMPARE(QApplication::focusWidget(), save);
    }

    // The session tool bar is no stop of its own: Shift+Tab from the Menu button passes over it,
    // the keyboard given to the bar goes to the Menu button, and the bar as a whole is never
    // framed as if it had the keyboard.
    void toolBarMarksItsFocus()
    {
        auto w = makeWindow();
        // Mark colours are set on the window before the bar is checked with fault.
        JVfocusMark::giveMarkColours(w.get());
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QVERIFY(loginFromScreen(w.get()));
        QToolBar *bar = JVmainWindowFixture::sessionToolbar(*w);
        SessionButton *menu = JVmainWindowFixture::menuButton(*w);
        // The session toolbar appears only once the login has been accepted.
        QTRY_VERIFY(bar->isVisible());
        QVERIFY(!JVfocusMark::fault(bar, bar->rect()).isEmpty());
        menu->setFocus(Qt::OtherFocusReason);
        // Five Shift+Tabs from Menu, none of which may land on the bar itself.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(w->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);
            QVERIFY(QApplication::focusWidget() != bar);
        }
        // Focus given to the bar is handed on to the Menu button.
        bar->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), menu);
        QVERIFY(!JVfocusMark::fault(bar, bar->rect()).isEmpty());
    }

    void redirectLogsInAgainWithTheSameCredentials()
    {
        // The host from the settings cannot be reached, so the login reaches the test server only
        // through startServer's localhost.
        Settings s = serverSettings();
        s.server = QStringLiteral("nowhere.invalid");
        writeSettings(s);
        auto w = makeWindow();
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        w->startServer(QStringLiteral("localhost"));
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        // The edit is emptied after login, yet the redirect below still sends the password, so the
        // credentials are kept outside the edits.
        QVERIFY(JVmainWindowFixture::passwordEdit(*w)->text().isEmpty());

        first->sendLine(QStringLiteral("<REDIRECT>|localhost|</REDIRECT>"));
        // The redirect opens the server's second connection, index 1.
        JVtestConnection *second = server->waitForConnection(1);
        QVERIFY(second && second->waitForLogin());
        QCOMPARE(second->loginFields().mid(4), (QStringList{"alice", "s3cret", "SETAPP"}));
        // The old connection is closed once the redirect is under way.
        QVERIFY(first->waitForClosed());
        // The new connection is still session number 1, and the window counts a single session.
        QVERIFY(waitForSession(w.get(), 1, 1));
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        // The redirect flag is cleared once the new login is accepted.
        QVERIFY(!JVmainWindowFixture::redirecting(*w));
        QCOMPARE(storedRecord().serverAddress(), QStringLiteral("localhost"));
        QCOMPARE(currentServer, QStringLiteral("localhost"));
    }

    void redirectStoresItsAddressOnlyOnceLoggedInThere_data()
    {
        // address is the redirect target; userNameSave is written to the settings; accepted says
        // whether the login there should go through.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("userNameSave");
        QTest::addColumn<bool>("accepted");
        // The test certificate's common name is "localhost".
        QTest::newRow("refused by the certificate name") << "127.0.0.1" << true << false;
        QTest::newRow("refused, user name not remembered") << "127.0.0.1" << false << false;
        QTest::newRow("logged in there") << "localhost" << true << true;
    }
    void redirectStoresItsAddressOnlyOnceLoggedInThere()
    {
        QFETCH(QString, address);
        QFETCH(bool, userNameSave);
        QFETCH(bool, accepted);
        Settings s = serverSettings();
        s.server = QStringLiteral("nowhere.invalid");
        s.userNameSave = userNameSave;
        writeSettings(s);
        auto w = makeWindow();
        // The first login goes straight to localhost while the settings keep nowhere.invalid, so
        // the stored record still holds nowhere.invalid afterwards.
        JVtestConnection *first = loginFromScreen(w.get(), 0, QStringLiteral("localhost"));
        QVERIFY(first);
        const QString file = dataPath(QStringLiteral("sessionsettings.dat"));
        // The settings file as it was before the redirect, compared later to prove nothing was
        // written.
        const QByteArray before = JVtest::readFile(file);
        QCOMPARE(storedRecord().serverAddress(), QStringLiteral("nowhere.invalid"));

        // The new host's login is answered by the test itself.
        server->setLoginAnswer(JVtestConnection::NoAnswer);
        // Cleared so that requests().first() is the dialog raised by the redirect.
        JVdialogs::clear();
        first->sendLine(QStringLiteral("<REDIRECT>|") + address + QStringLiteral("|</REDIRECT>"));
        JVtestConnection *second = server->waitForConnection(1);
        QVERIFY(second);
        QVERIFY(first->waitForClosed());
        // With a certificate name mismatch, the client sends no login, shows an SSL dialog,
        // returns to the login screen and leaves both the file and the current server untouched.
        if (!accepted) {
            QVERIFY(JVtestServer::waitUntil(
                [&] {
                    return !JVmainWindowFixture::isSessionLive(*w, 1) &&
                           !JVmainWindowFixture::loginFrame(*w)->isHidden();
                },
                5000));
            QVERIFY(!second->hasLogin());
            QCOMPARE(JVdialogs::requests().first().title, QStringLiteral("jvnetwork - SSL issue "));
            QCOMPARE(JVtest::readFile(file), before);
            QVERIFY(currentServer != address);
            return;
        }
        // The login is sent, but until it is accepted neither the file nor the current server
        // changes.
        QVERIFY(second->waitForLogin());
        QCOMPARE(second->loginFields().mid(4), (QStringList{"alice", "s3cret", "SETAPP"}));
        QCOMPARE(JVtest::readFile(file), before);
        QVERIFY(currentServer != address);
        // The test accepts the login itself because automatic answers were switched off.
        second->send(JVtestServer::acceptAnswer);
        QVERIFY(waitForSession(w.get(), 1, 1));
        // Only after the login there is accepted does the record take the new address.
        QCOMPARE(storedRecord().serverAddress(), address);
        QCOMPARE(currentServer, address);
    }

    void closeConfirmation_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("yes") << true;
        QTest::newRow("no, then yes") << false;
    }
    void closeConfirmation()
    {
        QFETCH(bool, confirm);
        auto w = makeWindow();
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        JVtestConnection *second = openSession(w.get(), QStringLiteral("B"), 1, 2);
        QVERIFY(second);

        if (!confirm) {
            // The next dialog is answered No, so close() returns false and both sessions stay
            // live.
            JVdialogs::queueAnswer(int(QMessageBox::No));
            QVERIFY(!w->close());
            QCOMPARE(JVdialogs::lastRequest().text,
                     QStringLiteral("Are you sure that you wish to terminate all active "
                                    "sessions?\n"));
            QVERIFY(w->isVisible());
            QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1) &&
                    JVmainWindowFixture::isSessionLive(*w, 2));
        }
        // The next dialog is answered Yes, so the close goes through and both sessions end.
        JVdialogs::queueAnswer(int(QMessageBox::Yes));
        QVERIFY(w->close());
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 1) &&
                !JVmainWindowFixture::isSessionLive(*w, 2));
        // Closed from the test's own level, the pages wait for an explicit deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Each peer receives the quit line and is then closed by the client.
        for (JVtestConnection *peer : {first, second}) {
            // Each wait must find the quit line among the peer's lines.
            QVERIFY(peer->waitForAnswer(quitLine) >= 0);
            QVERIFY(peer->waitForClosed());
            // One quit line each: the refused close sent none.
            QCOMPARE(countLines(peer, quitLine), 1);
        }
    }
};

JV_TEST_MAIN(TestMainWindowWire)
#include "tst_mainwindow_wire.moc"
