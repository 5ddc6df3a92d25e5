// "<SYS>" over a real session: local programs started and waited for, further sessions asked
// for, and the session key.

#include "JVsessionFixture.h"
#include "core/JVlauncher.h"

#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

namespace {
// The exact answer a session sends once a program it started has ended; waitForAnswers counts
// copies of it, so two programs must yield two.
const QString TERMINATED = QStringLiteral("!<SYS>|EXEC|TERMINATED|0|</SYS>");
// The exact answer expected when an EXEC program cannot be started; it comes together with one
// critical dialog and leaves no wait box behind.
const QString NOSTART = QStringLiteral("!<SYS>|EXEC|NOSTART|0|</SYS>");
// The text of the box shown while a started program runs, compared word for word, blank lines
// included.
const QString WAITING = QStringLiteral("Waiting for application to complete.\n\nPlease standby...");
} // namespace

// Each test gets a logged-in session from initTest and sees the scripted server's side through
// peer(); answers are always measured from an index taken before the line under test is run.
class TestSysWire : public JVsessionTest
{
    Q_OBJECT

    QList<QMessageBox *> boxesOnPage() const
    {
        // Only visible boxes count: a box that was hidden but not yet deleted still sits among the
        // page's children.
        QList<QMessageBox *> shown;
        for (QMessageBox *box : session->page->findChildren<QMessageBox *>()) {
            if (box->isVisible())
                shown << box;
        }
        return shown;
    }

    // Polls for up to 5000 ms until `line` appears at least `count` times among the peer's answers
    // from index `from` on; e.g. with from = 3 and count = 2, the answers from the fourth one on
    // must hold two copies.
    bool waitForAnswers(const QString &line, int count, int from)
    {
        return JVtestServer::waitUntil(
            [&] { return peer()->answerLines().mid(from).count(line) >= count; }, 5000);
    }

protected:
    // A session that cannot start fails the test before its body runs.
    void initTest() override { QVERIFY(startSession()); }
    // Several tests reset the session themselves, hence the checks; a process still held, such as
    // a `cat` waiting on its input, is killed so it does not run on past the test.
    void cleanupTest() override
    {
        if (session && session->controller &&
            JVsessionFixture::localProcess(session->controller.get()))
            JVsessionFixture::localProcess(session->controller.get())->kill();
    }

private slots:
    // Rows: the EXEC line, the argument list the launcher must get and the working directory.
    // Arguments split on commas with empty parts kept, an empty field becomes one blank, &#124; is
    // decoded while &#44; stays as written; WRKDIR gives the current directory, EXEDIR the
    // program's own, a setting naming a missing folder gives an empty directory, and a line too
    // short for a directory field gives "/".
    void execStartsWithArgumentsInTheTagsDirectory_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("directory");
        const QString work = QDir::currentPath();
        QTest::newRow("two arguments")
            << "<SYS>|EXEC|tool|a,b|WRKDIR|</SYS>" << QStringList{"a", "b"} << work;
        QTest::newRow("empty field: one blank argument")
            << "<SYS>|EXEC|tool||WRKDIR|</SYS>" << QStringList{" "} << work;
        QTest::newRow("empty parts kept")
            << "<SYS>|EXEC|tool|a,,b|WRKDIR|</SYS>" << QStringList{"a", "", "b"} << work;
        QTest::newRow("encoded separators stay inside")
            << "<SYS>|EXEC|tool|x&#124;y&#44;z,w|WRKDIR|</SYS>" << QStringList{"x|y&#44;z", "w"}
            << work;
        QTest::newRow("program directory") << "<SYS>|EXEC|tool|a|EXEDIR|</SYS>" << QStringList{"a"}
                                           << QCoreApplication::applicationDirPath();
        QTest::newRow("remembered directory missing: the client's own")
            << "<SYS>|EXEC|tool|a|GONE|</SYS>" << QStringList{"a"} << "";
        QTest::newRow("short command") << "<SYS>|EXEC|tool|</SYS>" << QStringList{" "} << "/";
    }
    void execStartsWithArgumentsInTheTagsDirectory()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, arguments);
        QFETCH(QString, directory);
        // The GONE row looks this key up; pointing it at a folder that does not exist is what
        // makes its directory fall back.
        QSettings().setValue(QStringLiteral("/GONE"), QStringLiteral("/no/such/folder"));
        // Recording is not turned off here, so the launcher only notes the start, and started()
        // must hold exactly this one.
        QVERIFY(run(line));
        QCOMPARE(JVlauncher::started().size(), 1);
        const JVlauncher::Started started = JVlauncher::started().first();
        QCOMPARE(started.program, QStringLiteral("tool"));
        QCOMPARE(started.arguments, arguments);
        QCOMPARE(started.workingDirectory, directory);

        // The wait box: titled with the program, without any button the user could close it by.
        QPointer<QMessageBox> box = JVsessionFixture::waitBox(controller());
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("tool"));
        QCOMPARE(box->text(), WAITING);
        QCOMPARE(box->icon(), QMessageBox::Information);
        QVERIFY(box->buttons().isEmpty());
        QCOMPARE(box->parentWidget(), session->page.get());
        QVERIFY(box->windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(!box->isModal());
        // A close request leaves the box on screen: the user cannot dismiss it.
        box->close();
        QVERIFY(box->isVisible());
        // No dialog went through JVdialogs: the wait box is shown directly, not as a request.
        QVERIFY(JVdialogs::requests().isEmpty());

        // A process that never ran goes with its session.
        QPointer<QProcess> process = JVsessionFixture::localProcess(controller());
        QVERIFY(process);
        // Destroying the session must take the process with it; the deletion is deferred, so
        // posted DeferredDelete events are flushed before the QPointer is read.
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!process);
    }

    // A program still running when its session ends goes on, and its process is freed once it
    // has ended.
    void programOutlivesItsSession()
    {
        // Recording off: `cat -` really runs and, reading its standard input, keeps running until
        // that channel is closed.
        JVlauncher::setRecording(false);
        QVERIFY(run(QStringLiteral("<SYS>|EXEC|cat|-|WRKDIR|</SYS>")));
        QPointer<QProcess> process = JVsessionFixture::localProcess(controller());
        QVERIFY(process);
        // The session is destroyed and deferred deletes flushed, yet the QPointer still holds the
        // process and it is still running.
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(process);
        QCOMPARE(process->state(), QProcess::Running);
        // Closing its input lets `cat` end; the process object goes only through a deferred
        // delete, so each poll flushes those before testing the pointer.
        process->closeWriteChannel();
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return process.isNull();
            },
            5000));
    }

    // A program that ends removes the wait box, answers, and its process object goes.
    void realProgramEnds()
    {
        JVlauncher::setRecording(false);
        // Answers before this index belong to the session's start, not to this program.
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<SYS>|EXEC|cat|-|WRKDIR|</SYS>")));
        QPointer<QProcess> process = JVsessionFixture::localProcess(controller());
        QVERIFY(process);
        // WRKDIR resolves to the test's current directory.
        QCOMPARE(process->workingDirectory(), QDir::currentPath());
        QPointer<QMessageBox> box = JVsessionFixture::waitBox(controller());
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("cat"));
        QCOMPARE(process->state(), QProcess::Running);
        process->closeWriteChannel();
        // TERMINATED arrives only after the program has ended, so once it is seen the controller
        // must already hold no wait box.
        QVERIFY(waitForAnswers(TERMINATED, 1, from));
        QVERIFY(!JVsessionFixture::waitBox(controller()));
        // The box and the process are deleted later, not at once: only after the flush do both
        // pointers read null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
        QVERIFY(!process);
        // Exactly one answer for one program: nothing else was sent.
        QCOMPARE(session->answersSince(from), QStringList{TERMINATED});
    }

    // Each name fails for its own reason: a path that does not exist, a ".exe" name, a ".BAT"
    // batch name, and an empty field.
    void programThatCannotStart_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("missing") << "/no/such/program";
        QTest::newRow("only for another system") << "tool.exe";
        QTest::newRow("batch file") << "SETUP.BAT";
        QTest::newRow("blank") << "";
    }
    void programThatCannotStart()
    {
        QFETCH(QString, program);
        JVlauncher::setRecording(false);
        // Runnable here, but named for another system: still refused.
        const QString local = QDir::currentPath() + QLatin1Char('/') + program;
        // Only the names with a dot get a file, a shell script made executable for its owner, so
        // their refusal cannot come from the file being absent.
        if (program.contains(QLatin1Char('.'))) {
            QVERIFY(JVtest::writeFile(local, "#!/bin/true\n"));
            QFile::setPermissions(local, QFile::permissions(local) | QFile::ExeOwner);
        }
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<SYS>|EXEC|") + program + QStringLiteral("|a|WRKDIR|</SYS>")));
        // The file is removed straight after the line has run, before any check can end the test
        // early.
        QFile::remove(local);
        // One critical box: its text joins "doSYS cannot start:", the program, " in " and the
        // current directory, then the support line; for "tool.exe" it begins "doSYS cannot
        // start:tool.exe in " followed by the directory.
        QCOMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.title, QStringLiteral("doSYS proc start failure!"));
        // A missing field holds one blank.
        const QString shown = program.isEmpty() ? QStringLiteral(" ") : program;
        QCOMPARE(box.text, QStringLiteral("doSYS cannot start:") + shown + QStringLiteral(" in ") +
                               QDir::currentPath() +
                               QStringLiteral("\ndoSYS: Call your support representative."));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        // The server hears NOSTART and nothing else, and no wait box or other visible box is left.
        QCOMPARE(session->answersSince(from), QStringList{NOSTART});
        QVERIFY(!JVsessionFixture::waitBox(controller()));
        QVERIFY(boxesOnPage().isEmpty());
    }

    // The first of two programs ends first: the wait box gives way to the "still running" box,
    // which goes when the second one ends; each end answers.
    void twoProgramsInARow()
    {
        // Both programs are real `cat` processes, each waiting on its own input.
        JVlauncher::setRecording(false);
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<SYS>|EXEC|cat|-|WRKDIR|</SYS>")));
        QPointer<QProcess> first = JVsessionFixture::localProcess(controller());
        QVERIFY(run(QStringLiteral("<SYS>|EXEC|cat|-|WRKDIR|</SYS>")));
        QPointer<QProcess> second = JVsessionFixture::localProcess(controller());
        // Each EXEC gets its own process, and localProcess reports the latest one, so the first
        // pointer is taken before the second line is run.
        QVERIFY(first && second && first != second);
        QCOMPARE(first->state(), QProcess::Running);
        // Two programs are running, yet the page shows a single box.
        QCOMPARE(boxesOnPage().size(), 1);
        QCOMPARE(JVsessionFixture::waitBox(controller())->windowTitle(), QStringLiteral("cat"));

        first->closeWriteChannel();
        QVERIFY(waitForAnswers(TERMINATED, 1, from));
        // After the first ends the controller still holds a box, now the "still running" one with
        // a title of its own.
        QVERIFY(JVsessionFixture::waitBox(controller()));
        QCOMPARE(JVsessionFixture::waitBox(controller())->windowTitle(), QStringLiteral("doSys"));
        QCOMPARE(JVsessionFixture::waitBox(controller())->text(),
                 QStringLiteral("Application is still running!.\n\nPlease standby..."));
        QVERIFY(JVsessionFixture::waitBox(controller())->buttons().isEmpty());
        QCOMPARE(boxesOnPage().size(), 1);

        second->closeWriteChannel();
        // The second end brings the TERMINATED count to two; only then does the box go.
        QVERIFY(waitForAnswers(TERMINATED, 2, from));
        QVERIFY(!JVsessionFixture::waitBox(controller()));
        QVERIFY(boxesOnPage().isEmpty());
        QCOMPARE(session->answersSince(from), (QStringList{TERMINATED, TERMINATED}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Both processes are deleted once deferred deletes have run.
        QVERIFY(!first && !second);
    }

    // A blank server or application field, or a line too short to hold them, is refused with a
    // dialog before any signal; with both present the answer depends on whether a slot is
    // connected and whether it opens a controller.
    void sessionRequest_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("receiver"); // 0 none, 1 opens a session, 2 refuses
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("box");
        QTest::newRow("no server")
            << "<SYS>|SESSION| |APP|</SYS>" << 1 << "!<SYS>|SESSION|NOSTART|0|</SYS>" << true;
        QTest::newRow("no application")
            << "<SYS>|SESSION|host| |</SYS>" << 1 << "!<SYS>|SESSION|NOSTART|0|</SYS>" << true;
        QTest::newRow("short command")
            << "<SYS>|SESSION|</SYS>" << 1 << "!<SYS>|SESSION|NOSTART|0|</SYS>" << true;
        QTest::newRow("nobody opens it")
            << "<SYS>|SESSION|host|APP|</SYS>" << 0 << "!<SYS>|SESSION|NOSTART|0|</SYS>" << false;
        QTest::newRow("refused") << "<SYS>|SESSION|host|APP|</SYS>" << 2
                                 << "!<SYS>|SESSION|NOSTART|0|</SYS>" << false;
        QTest::newRow("opened") << "<SYS>|SESSION|host|APP|</SYS>" << 1
                                << "!<SYS>|SESSION|STARTED|0|</SYS>" << false;
    }
    void sessionRequest()
    {
        QFETCH(QString, line);
        QFETCH(int, receiver);
        QFETCH(QString, answer);
        QFETCH(bool, box);
        // The "refused" and "opened" rows differ only in whether the slot below creates this
        // controller; STARTED is expected only when it does.
        std::unique_ptr<pl_Controller> opened;
        QStringList asked;
        // Receiver 0 connects nothing, so the signal goes unheard.
        if (receiver > 0) {
            connect(controller(), &pl_Controller::startSession, this,
                    [&](const QString &app, const QString &server) {
                        // The signal gives the application first and the server second, and the
                        // list keeps that order.
                        asked << app << server;
                        if (receiver == 1)
                            opened = std::make_unique<pl_Controller>(nullptr, nullptr,
                                                                     QStringLiteral("alice"), app);
                    });
        }
        const int from = peer()->answerLines().size();
        QVERIFY(run(line));
        // Exactly one answer per request, whatever the case.
        QCOMPARE(session->answersSince(from), QStringList{answer});
        QCOMPARE(JVdialogs::requests().size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(JVdialogs::lastRequest().title,
                     QStringLiteral("doSYS SESSION start failure!"));
            QCOMPARE(JVdialogs::lastRequest().text,
                     QStringLiteral("Invalid doSYS SESSION server or app missing Call your "
                                    "support representative."));
            // A refused request never reaches startSession.
            QVERIFY(asked.isEmpty());
        } else if (receiver > 0) {
            QCOMPARE(asked, (QStringList{"APP", "host"}));
        }
    }

    // A line too short for a key field leaves the key a single blank.
    void authKeyIsKept_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::newRow("key") << "<SYS>|AUTHKEY|k3y-42|</SYS>"
                             << "k3y-42";
        QTest::newRow("short command") << "<SYS>|AUTHKEY|</SYS>"
                                       << " ";
    }
    void authKeyIsKept()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        const int from = peer()->answerLines().size();
        QVERIFY(run(line));
        QCOMPARE(JVsessionFixture::authKey(controller()), key);
        // An unknown SYS command is run afterwards: neither it nor AUTHKEY answers, so the answers
        // since `from` stay empty.
        QVERIFY(run(QStringLiteral("<SYS>|OTHER|x|</SYS>")));
        QCOMPARE(session->answersSince(from), QStringList());
    }
};

JV_TEST_MAIN(TestSysWire)
#include "tst_sys_wire.moc"
