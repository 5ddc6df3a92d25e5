// The server's "<OPERATE>" commands over a real session: idle minutes by the program clock, the
// theme reload, the disconnect and the one inactivity question of the program.

#include "JVsessionFixture.h"
#include "core/JVclock.h"
#include "core/JVtheme.h"
#include "core/SessionData.h"
#include "core/ThemeDialog.h"
#include "dispatcher/pl_Inactivity.h"

#include <QDataStream>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Fixed program-clock instant that every test starts from, since initTest sets it before the
// session logs in. Offsets such as START.addSecs(5 * 60) then give exact idle-minute answers, here
// 5.
const QDateTime START(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);

// Collects the visible top-level message boxes titled "Inactivity Warning". Matching on the title
// keeps other message boxes out of the count, so a result of 1 means exactly one inactivity
// question is up.
QList<QMessageBox *> openQuestions()
{
    QList<QMessageBox *> boxes;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible() && box->windowTitle() == QLatin1String("Inactivity Warning"))
            boxes << box;
    }
    return boxes;
}
} // namespace

class TestOperateWire : public JVsessionTest
{
    Q_OBJECT

    QString ask(const QString &line, const QString &prefix) { return session->ask(line, prefix); }

    // Closes the question that pl_Inactivity holds, if there is one. It then runs deferred
    // deletions so that a box scheduled for deletion on close is destroyed before
    // pl_Inactivity::question() is checked again.
    static void closeQuestion()
    {
        if (pl_Inactivity::question())
            pl_Inactivity::question()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

protected:
    // The clock is set before the session starts, so the login happens at START.
    // idleMinutesCountFromTheLogin depends on this, because it counts minutes from that login.
    void initTest() override
    {
        JVclock::setNow(START);
        QVERIFY(startSession());
    }

private slots:
    // Idle minutes count from the last command other than "<OPERATE>", by the program clock.
    void idleMinutesFollowTheClock()
    {
        // A non-OPERATE command run at START marks activity, so the first LASTACTIVITY answer
        // reads 0.
        QVERIFY(run(QStringLiteral("<FORM>|STATLINE|1| | |a|b|c|d|</FORM>")));
        QCOMPARE(ask(QStringLiteral("<OPERATE>|LASTACTIVITY|</OPERATE>"),
                     QStringLiteral("!<OPERATE>|LASTACTIVITY")),
                 QStringLiteral("!<OPERATE>|LASTACTIVITY|0||</OPERATE>"));
        // Five minutes pass by the program clock. The NOOP answer also carries the idle minutes,
        // and being an OPERATE command it does not reset them, so the LASTACTIVITY that follows
        // still reads 5.
        JVclock::setNow(START.addSecs(5 * 60));
        QCOMPARE(
            ask(QStringLiteral("<OPERATE>|NOOP|</OPERATE>"), QStringLiteral("!<OPERATE>|NOOP")),
            QStringLiteral("!<OPERATE>|NOOP recieved LASTACTIVITY|5||</OPERATE>"));
        QCOMPARE(ask(QStringLiteral("<OPERATE>|LASTACTIVITY|</OPERATE>"),
                     QStringLiteral("!<OPERATE>|LASTACTIVITY")),
                 QStringLiteral("!<OPERATE>|LASTACTIVITY|5||</OPERATE>"));
        // Any other command is activity again.
        QVERIFY(run(QStringLiteral("<FORM>|STATLINE|1| | |a|b|c|d|</FORM>")));
        // The clock still stands at START plus five minutes, but the STATLINE form just run resets
        // the count to 0.
        QCOMPARE(ask(QStringLiteral("<OPERATE>|LASTACTIVITY|</OPERATE>"),
                     QStringLiteral("!<OPERATE>|LASTACTIVITY")),
                 QStringLiteral("!<OPERATE>|LASTACTIVITY|0||</OPERATE>"));
    }

    // Before any other command the session's login is the last activity: a server that asks
    // at once hears the minutes since then, not since 1970.
    void idleMinutesCountFromTheLogin_data()
    {
        // Minutes to move the clock forward from START, which is the login instant, before asking.
        QTest::addColumn<int>("minutesLater");
        QTest::newRow("right after the login") << 0;
        QTest::newRow("four minutes after the login") << 4;
    }
    void idleMinutesCountFromTheLogin()
    {
        QFETCH(int, minutesLater);
        // With minutesLater = 4 the expected answer is "!<OPERATE>|LASTACTIVITY|4||</OPERATE>".
        JVclock::setNow(START.addSecs(minutesLater * 60));
        const QString idle = QString::number(minutesLater);
        QCOMPARE(ask(QStringLiteral("<OPERATE>|LASTACTIVITY|</OPERATE>"),
                     QStringLiteral("!<OPERATE>|LASTACTIVITY")),
                 QStringLiteral("!<OPERATE>|LASTACTIVITY|") + idle +
                     QStringLiteral("||</OPERATE>"));
        // The NOOP right after LASTACTIVITY reports the same number, which shows that LASTACTIVITY
        // itself is not counted as activity.
        QCOMPARE(
            ask(QStringLiteral("<OPERATE>|NOOP|</OPERATE>"), QStringLiteral("!<OPERATE>|NOOP")),
            QStringLiteral("!<OPERATE>|NOOP recieved LASTACTIVITY|") + idle +
                QStringLiteral("||</OPERATE>"));
    }

    // Only the exact upper-case word REFRESH reloads the theme file and answers. A different word,
    // lower case or an empty field gives no answer and leaves the table unchanged.
    void themeRefreshReloadsTheFile_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("REFRESH") << "REFRESH" << true;
        QTest::newRow("another word") << "RELOAD" << false;
        QTest::newRow("lower case") << "refresh" << false;
        QTest::newRow("missing") << "" << false;
    }
    void themeRefreshReloadsTheFile()
    {
        QFETCH(QString, word);
        QFETCH(bool, reloads);
        // Removes any theme file left over and initialises the themes without it, so `before`
        // holds what the table has with no file present.
        const QString path = ThemeDialog::themeFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        JVglobals::initThemes();
        QByteArray bytes;
        // Writes THEME_COUNT groups of four colours with the stream version pinned. The checks
        // below expect the first colour of a group to become the background and the fourth to
        // become the foreground.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_13);
        for (int n = 0; n < THEME_COUNT; ++n)
            out << QColor(Qt::red) << QColor(Qt::white) << QColor(Qt::black) << QColor(Qt::blue);
        QVERIFY(JVtest::writeFile(path, bytes));
        const QColor before = themeTable[7]->background;

        // Number of answers received so far. answersSince(from) then returns only the answers to
        // the command run next.
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<OPERATE>|THEME|") + word + QStringLiteral("|</OPERATE>")));
        const QStringList answers = session->answersSince(from);
        // The file is removed before the checks, so a failing comparison does not leave it behind
        // for the next data row.
        QFile::remove(path);
        if (reloads) {
            QCOMPARE(answers, QStringList{"!<OPERATE>|THEME|REFRESHED||</OPERATE>"});
            QCOMPARE(themeTable[7]->background, QColor(Qt::red));
            QCOMPARE(themeTable[7]->foreground, QColor(Qt::blue));
        } else {
            QCOMPARE(answers, QStringList());
            QCOMPARE(themeTable[7]->background, before);
        }
    }

    // The disconnect is reported once; the rest of the server's text is no longer run.
    void disconnectEndsTheSession()
    {
        // Spies on jvDisconnect. A CMD_SQUERY handler counts whether the SQUERY line sent in the
        // same text as the DISCONNECT still gets run.
        QSignalSpy disconnects(controller(), &pl_Controller::jvDisconnect);
        int later = 0;
        controller()->setCommandHandler(CMD_SQUERY, [&later](const QStringList &) { ++later; });
        peer()->sendLine(QStringLiteral("<OPERATE>|DISCONNECT|</OPERATE>\n<SQUERY>|X|</SQUERY>"));
        QVERIFY(disconnects.wait(5000));
        QCOMPARE(disconnects.size(), 1);
        // The signal carries the session's own connection object and the value 1.
        QCOMPARE(disconnects.at(0).at(0).value<jvNetwork *>(), session->connection.get());
        QCOMPARE(disconnects.at(0).at(1).toInt(), 1);
        QVERIFY(controller()->isStopped());
        QVERIFY(session->markDelivered());
        QCOMPARE(later, 0);
    }

    // A near-miss name, a blank name and a missing name are all ignored without any answer.
    void unknownOperationsAnswerNothing()
    {
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<OPERATE>|LASTACTIVITYX|</OPERATE>")));
        QVERIFY(run(QStringLiteral("<OPERATE>| |</OPERATE>")));
        QVERIFY(run(QStringLiteral("<OPERATE>|</OPERATE>")));
        QCOMPARE(session->answersSince(from), QStringList());
    }

    // A question is due only with the setting on and the last confirmation at least three minutes
    // old, or never made. Two minutes gives no question and three minutes gives one.
    void expireCheckAsksOnlyWhenDue_data()
    {
        QTest::addColumn<bool>("setting");
        QTest::addColumn<int>("minutesSinceConfirmed");
        QTest::addColumn<bool>("asks");
        QTest::newRow("setting off") << false << 100 << false;
        QTest::newRow("confirmed two minutes ago") << true << 2 << false;
        QTest::newRow("confirmed three minutes ago") << true << 3 << true;
        QTest::newRow("never confirmed in this session") << true << -1 << true;
    }
    void expireCheckAsksOnlyWhenDue()
    {
        QFETCH(bool, setting);
        QFETCH(int, minutesSinceConfirmed);
        QFETCH(bool, asks);
        inactivityWarning = setting;
        // Places the last confirmation relative to the controller's current minute. The -1 row
        // instead checks that a new session starts with no confirmation, which is 0.
        if (minutesSinceConfirmed >= 0)
            pl_Inactivity::setLastConfirmedMinute(pl_Controller::currentMinute() -
                                                  minutesSinceConfirmed);
        else
            QCOMPARE(pl_Inactivity::lastConfirmedMinute(), qint64(0));
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        // The count of visible questions must match warningShown(). EXPIRECHECK itself sends
        // nothing back.
        QCOMPARE(openQuestions().size(), asks ? 1 : 0);
        QCOMPARE(pl_Inactivity::warningShown(), asks);
        // The question answers only when it is closed.
        QCOMPARE(session->answersSince(from), QStringList());
        if (!asks)
            return;
        // The question is a non-modal, parentless warning with a single Yes button, no help button
        // and a width of at least 300.
        QMessageBox *box = openQuestions().first();
        QCOMPARE(box->text(), QStringLiteral("Are you actively using JolvaneV5?"));
        QCOMPARE(box->icon(), QMessageBox::Warning);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Yes);
        QVERIFY(!box->isModal());
        QVERIFY(!box->parentWidget());
        QVERIFY(!box->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(box->width() >= 300);
    }

    // Each of the three ways of closing the question counts as a confirmation.
    void closingTheQuestionConfirms_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Yes") << "yes";
        QTest::newRow("title-bar close") << "close";
        QTest::newRow("Escape") << "escape";
    }
    void closingTheQuestionConfirms()
    {
        QFETCH(QString, how);
        inactivityWarning = true;
        // The first check shows the question. The second check, made five minutes later while the
        // question is still open, must not add another box.
        QVERIFY(run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QPointer<QMessageBox> box = pl_Inactivity::question();
        QVERIFY(box);
        // Five idle minutes pass while the question is open; a second check asks nothing more.
        JVclock::setNow(START.addSecs(5 * 60));
        QVERIFY(run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QCOMPARE(openQuestions().size(), 1);

        const int from = peer()->answerLines().size();
        if (how == QLatin1String("yes"))
            box->button(QMessageBox::Yes)->click();
        else if (how == QLatin1String("close"))
            box->close();
        else
            QTest::keyClick(box, Qt::Key_Escape);
        // Closing sends exactly one USERISACTIVE answer and clears the shown flag.
        QCOMPARE(session->answersSince(from), QStringList{"!<OPERATE>|USERISACTIVE||</OPERATE>"});
        QVERIFY(!pl_Inactivity::warningShown());
        // Running deferred deletions destroys the closed box, which the QPointer then shows as
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!box);
        // The confirmation is stamped with the current minute and counts as activity, so
        // LASTACTIVITY reads 0 even though the clock moved on five minutes.
        QCOMPARE(pl_Inactivity::lastConfirmedMinute(), pl_Controller::currentMinute());
        QCOMPARE(ask(QStringLiteral("<OPERATE>|LASTACTIVITY|</OPERATE>"),
                     QStringLiteral("!<OPERATE>|LASTACTIVITY")),
                 QStringLiteral("!<OPERATE>|LASTACTIVITY|0||</OPERATE>"));
        // Just confirmed: the next check does not ask.
        QVERIFY(run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QCOMPARE(openQuestions().size(), 0);
    }

    // A session opened while the question is up does not bring a second one; once the session
    // that asked is gone, closing the question still ends it.
    void oneQuestionForTheProgram()
    {
        inactivityWarning = true;
        QVERIFY(run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QCOMPARE(openQuestions().size(), 1);

        // A second session is started while the first session's question is still open.
        JVsessionFixture other;
        QVERIFY(other.start(2));
        // Starting another session does not record a confirmation.
        QCOMPARE(pl_Inactivity::lastConfirmedMinute(), qint64(0));
        QVERIFY(other.run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QCOMPARE(openQuestions().size(), 1);

        // The asking session is destroyed before the question is closed. Closing must still clear
        // both the shown flag and the question pointer.
        session.reset();
        closeQuestion();
        QVERIFY(!pl_Inactivity::warningShown());
        QVERIFY(!pl_Inactivity::question());
        // After that, the remaining session's check shows a fresh question.
        QVERIFY(other.run(QStringLiteral("<OPERATE>|EXPIRECHECK|</OPERATE>")));
        QCOMPARE(openQuestions().size(), 1);
    }
};

JV_TEST_MAIN(TestOperateWire)
#include "tst_operate_wire.moc"
