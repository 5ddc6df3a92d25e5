// What "[EXEC]" does with a fetched file other than a print file: the companion program an
// administrator names for scanner files, and the failure box for anything without a program,
// against the test server.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "files/FileMove.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// The served file, 11 bytes; that count appears as the size in the commands and in the COMPLETE
// answer.
const QByteArray SCAN = "scan job 7\n";

// A GET of /srv/scans/job.qsx into localDir/localName. The default tail asks for [EXEC] and
// carries K9, which the COMPLETE answer echoes back.
QString getLine(const QString &localDir, const QString &localName, const QString &size,
                const QString &tail = QStringLiteral("|[EXEC]|K9"))
{
    return QStringLiteral("<FILEMOVE>|GET| | | |/srv/scans|job.qsx|") + localDir +
           QLatin1Char('|') + localName + QLatin1Char('|') + size + tail +
           QStringLiteral("|</FILEMOVE>");
}

// The exact text of the critical box when a program cannot be launched.
QString failureText(const QString &program)
{
    return QStringLiteral("exec FAILURE:cannot launch ") + program +
           QStringLiteral(" - Report this to your support representative!");
}

} // namespace

class FileCommandsWireTest : public JVsessionTest
{
    Q_OBJECT

    QString result(int from = 0)
    {
        // Waits up to 10 s for a transfer answer from index from onward; an empty string means
        // none came.
        const int at = peer()->waitForAnswer(QStringLiteral("!<FILEMOVE>|"), from, 10000);
        return at < 0 ? QString() : peer()->answerLines().at(at);
    }

    // The boxes asked for once everything the transfer answered has been handled.
    QList<JVdialogs::Request> boxesAfterRun()
    {
        // QVERIFY returns on failure, which compiles only in a void function, hence the lambda
        // called at once. A failure is still recorded, and the boxes are read after the empty play
        // has let the session handle everything pending.
        [&] { QVERIFY(session->play({})); }();
        return JVdialogs::requests();
    }

    void initTest() override
    {
        // The companion setting is cleared before and after each test so no row inherits another's
        // program.
        QSettings().remove(pl_Controller::companionProgramKey);
        QVERIFY(startSession());
    }

protected:
    // The data folder must exist before any transfer writes into it or below it.
    void prepareTestCase() override { QVERIFY(QDir().mkpath(JVglobals::dataDirectory())); }
    void cleanupTest() override { QSettings().remove(pl_Controller::companionProgramKey); }

private slots:
    void opened_data()
    {
        QTest::addColumn<QString>("localDir");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<QString>("companion");
        QTest::addColumn<bool>("startWorks");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("box");
        QTest::newRow("scanner file, companion named")
            << "[TEMP]"
            << "job.qsx"
            << "/opt/scan/kelmscan" << true << "/opt/scan/kelmscan"
            << "";
        // A blank local folder writes into the data folder itself; [TEMP] writes into its temp
        // subfolder.
        QTest::newRow("scanner file in the data folder") << " "
                                                         << "job.qsx"
                                                         << "kelmscan" << true << "kelmscan"
                                                         << "";
        QTest::newRow("scanner file, no companion")
            << "[TEMP]"
            << "job.qsx"
            << "" << true << "" << failureText("kelmscan.exe");
        QTest::newRow("companion does not start")
            << "[TEMP]"
            << "job.qsx"
            << "/opt/scan/kelmscan" << false << "/opt/scan/kelmscan"
            << failureText("/opt/scan/kelmscan");
        // A name ending in .exe is not started here; the box names it as the program that could
        // not be launched.
        QTest::newRow("companion only for the other system")
            << "[TEMP]"
            << "job.qsx"
            << "kelmscan.exe" << true << "" << failureText("kelmscan.exe");
        // A .txt file is not handed to the companion, and the box names noapp.
        QTest::newRow("another kind of file")
            << "[TEMP]"
            << "job.txt"
            << "/opt/scan/kelmscan" << true << "" << failureText("noapp");
    }

    // The companion starts on the written file with it as its one argument, in the data folder;
    // without a program the failure box names what could not be launched.
    void opened()
    {
        QFETCH(QString, localDir);
        QFETCH(QString, localName);
        QFETCH(QString, companion);
        QFETCH(bool, startWorks);
        QFETCH(QString, started);
        QFETCH(QString, box);
        if (!companion.isEmpty())
            QSettings().setValue(pl_Controller::companionProgramKey, companion);
        // The launcher records each start, and startWorks decides the outcome it reports.
        JVlauncher::setRecording(true, startWorks);
        session->server->serveFile(QStringLiteral("/srv/scans/job.qsx"), SCAN);
        // Mirrors where the client writes: a blank folder means the data folder, [TEMP] its temp
        // subfolder.
        const QString folder = localDir.trimmed().isEmpty()
                                   ? JVglobals::dataDirectory()
                                   : JVglobals::dataDirectory() + QStringLiteral("/temp");
        const QString written = folder + QLatin1Char('/') + localName;
        // Removed first, so reading it afterwards shows that this transfer wrote it.
        QFile::remove(written);
        peer()->sendLine(getLine(localDir, localName, QString::number(SCAN.size())));
        QCOMPARE(result(), QStringLiteral("!<FILEMOVE>|COMPLETE|/srv/scans/job.qsx|11|K9|"
                                          "</FILEMOVE>"));
        const QList<JVdialogs::Request> boxes = boxesAfterRun();
        QCOMPARE(JVtest::readFile(written), SCAN);

        const QList<JVlauncher::Started> starts = JVlauncher::started();
        // An empty started means no launch at all, even where a companion is named.
        if (started.isEmpty()) {
            QCOMPARE(starts.size(), 0);
        } else {
            QCOMPARE(starts.size(), 1);
            QCOMPARE(starts.first().program, started);
            QCOMPARE(starts.first().arguments, QStringList{QFileInfo(written).absoluteFilePath()});
            QCOMPARE(starts.first().workingDirectory, JVglobals::dataDirectory());
        }
        if (box.isEmpty()) {
            QCOMPARE(boxes.size(), 0);
        } else {
            QCOMPARE(boxes.size(), 1);
            QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
            QCOMPARE(boxes.first().text, box);
            QCOMPARE(boxes.first().icon, int(QMessageBox::Critical));
            QCOMPARE(boxes.first().buttons, QStringList{QStringLiteral("OK")});
        }
        // Nothing the session sends names the file or the program.
        QCOMPARE(session->answersSince(1).filter(QStringLiteral("kelmscan")), QStringList());
    }

    void notCompleted_data()
    {
        QTest::addColumn<QString>("localName");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("expected");
        // A name climbing out of the folder is answered ERROR, and a cancelled transfer CANCEL.
        QTest::newRow("a name that leaves the folder") << "../job.qsx" << false << "ERROR";
        QTest::newRow("cancelled") << "job.qsx" << true << "CANCEL";
    }

    // A failed or cancelled transfer opens nothing, not even a copy that is already there.
    void notCompleted()
    {
        QFETCH(QString, localName);
        QFETCH(bool, cancel);
        QFETCH(QString, expected);
        QSettings().setValue(pl_Controller::companionProgramKey, QStringLiteral("kelmscan"));
        // A copy already sits at the target, so the test shows that even an existing file is not
        // opened when the transfer fails.
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory() + QStringLiteral("/temp")));
        QVERIFY(
            JVtest::writeFile(JVglobals::dataDirectory() + QStringLiteral("/temp/job.qsx"), SCAN));
        session->server->serveFile(QStringLiteral("/srv/scans/job.qsx"), SCAN);
        if (cancel)
            QVERIFY(session->sendAndCancelTransfer(
                getLine(QStringLiteral("[TEMP]"), localName, QStringLiteral("11"))));
        else
            peer()->sendLine(getLine(QStringLiteral("[TEMP]"), localName, QStringLiteral("11")));
        // Only the status field is checked; what follows it is not compared.
        QVERIFY(result().startsWith(QStringLiteral("!<FILEMOVE>|") + expected + QLatin1Char('|')));
        QCOMPARE(boxesAfterRun().size(), 0);
        QCOMPARE(JVlauncher::started().size(), 0);
    }
};

JV_TEST_MAIN(FileCommandsWireTest)
#include "tst_filecmds_wire.moc"
