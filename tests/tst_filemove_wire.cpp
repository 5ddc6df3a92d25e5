// File transfers ordered with "<FILEMOVE>", over the session's connection and a second TLS
// connection of their own, both to the scripted test server.

#include "JVfailingSave.h"
#include "JVsessionFixture.h"
#include "JVtransferFixture.h"
#include "JVwarningLog.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVsettingsKeys.h"
#include "files/FileMove.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QWindow>

namespace {

// Every remote path in these tests lies under this folder, and the expected result lines spell
// "/srv/files/..." out in full, so changing this value means changing those literals too.
const QString REMOTE_DIR = QStringLiteral("/srv/files");

// Builds a GET order. Three blank fields follow the word, then the remote folder, remote name,
// local folder, local name and size. Example: getLine("r.txt", "/w", "r.txt", "10") gives
// "<FILEMOVE>|GET| | | |/srv/files|r.txt|/w|r.txt|10|</FILEMOVE>". The tail is appended right
// after the size, so it must begin with '|' to form fields of its own, as in "| |note 7".
QString getLine(const QString &remoteName, const QString &localDir, const QString &localName,
                const QString &size, const QString &tail = QString())
{
    return QStringLiteral("<FILEMOVE>|GET| | | |") + REMOTE_DIR + QLatin1Char('|') + remoteName +
           QLatin1Char('|') + localDir + QLatin1Char('|') + localName + QLatin1Char('|') + size +
           tail + QStringLiteral("|</FILEMOVE>");
}

// Builds a SEND order. The local folder and name come before the remote ones, the reverse of GET,
// and there is no size field, so the upload's size comes from the local file itself.
QString sendLine(const QString &localDir, const QString &localName, const QString &remoteName)
{
    return QStringLiteral("<FILEMOVE>|SEND| | | |") + localDir + QLatin1Char('|') + localName +
           QLatin1Char('|') + REMOTE_DIR + QLatin1Char('|') + remoteName +
           QStringLiteral("|</FILEMOVE>");
}

// Wraps a result the way the client answers. Example: answer("ERROR|/srv/files/r.txt") gives
// "!<FILEMOVE>|ERROR|/srv/files/r.txt|</FILEMOVE>".
QString answer(const QString &result)
{
    return QStringLiteral("!<FILEMOVE>|") + result + QStringLiteral("|</FILEMOVE>");
}

// The files in `dir`, by name.
QStringList filesIn(const QString &dir)
{
    // Hidden and system entries are included so that a file the download keeps out of sight still
    // counts. Folders are not listed. Sorting by name lets callers compare against literal lists.
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The files beside `target` whose names begin with its name and a dot: a download's own.
QStringList filesBeside(const QString &target)
{
    // The pattern "f.bin.*" matches "f.bin.part" and any other suffix, but never "f.bin" itself,
    // so an empty list means the download left nothing of its own beside the target.
    const QFileInfo info(target);
    return QDir(info.absolutePath())
        .entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
}

QByteArray someBytes(int size)
{
    // Every byte is written below, so the uninitialized buffer is never read; a size of 0 gives an
    // empty array.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

} // namespace

// Each test runs against a session started by initTest, and talks to the scripted server through
// peer().
class FileMoveWireTest : public JVsessionTest
{
    Q_OBJECT

    QString work;

    JVtestServer *server() const { return session->server.get(); }

    // Counts the connections the server has marked as file transfers. Null entries are skipped.
    // twoAtOnce uses this to prove that each transfer had a pipe of its own.
    int transferConnections() const
    {
        int n = 0;
        for (JVtestConnection *c : server()->connections())
            n += c && c->isFileTransfer();
        return n;
    }

    // The first result line after `from`, or "" when none came.
    QString result(int from = 0)
    {
        // Waits up to 10 seconds for a result line at index `from` or later. Passing the answer
        // count taken just before an action keeps an earlier transfer's result from being taken
        // for this one.
        const int at = peer()->waitForAnswer(QStringLiteral("!<FILEMOVE>|"), from, 10000);
        // A negative index means the wait ran out; the empty string then fails the caller's
        // QCOMPARE.
        return at < 0 ? QString() : peer()->answerLines().at(at);
    }

    QStringList resultsSince(int from)
    {
        // The filter matches substrings, so every FILEMOVE result after `from` counts, whatever
        // its kind.
        return session->answersSince(from).filter(QStringLiteral("!<FILEMOVE>|"));
    }

    // The newest transfer of this remote file (older tests' transfers may still be going).
    static FileMove *transferOf(const QString &remoteName)
    {
        // Later entries are newer, so walking from the end picks this test's transfer over a
        // same-named one an earlier test may still hold.
        const QList<FileMove *> live = FileMove::liveTransfers();
        for (int i = live.size() - 1; i >= 0; --i) {
            // Matches on the full remote path, REMOTE_DIR plus '/' plus the name.
            if (JVtransferFixture::remotePath(live.at(i)) ==
                REMOTE_DIR + QLatin1Char('/') + remoteName)
                return live.at(i);
        }
        // Null once the transfer object is gone or when none was ever made.
        return nullptr;
    }

    // Waits for that transfer's progress dialog.
    static QProgressDialog *waitForDialog(const QString &remoteName)
    {
        QProgressDialog *dialog = nullptr;
        // Polls for up to 5 seconds, because the transfer creates its dialog only after the order
        // is read. The result is null when no dialog appeared in time, and callers QVERIFY it.
        JVtestServer::waitUntil(
            [&] {
                FileMove *move = transferOf(remoteName);
                dialog = move ? JVtransferFixture::progressDialog(move) : nullptr;
                return dialog != nullptr;
            },
            5000);
        return dialog;
    }

    static void pressCancel(QProgressDialog *dialog)
    {
        // Takes the first push button child. The text check makes sure the click really lands on
        // Cancel.
        QPushButton *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
    }

protected:
    // Each test starts from a logged-in session with a single connection, connection 0; a
    // transfer's pipe is the next one.
    void initTest() override { QVERIFY(startSession()); }
    // Creates the data directory, where a blank or "[TEMP]" local folder sends downloads, and the
    // shared work folder.
    void prepareTestCase() override
    {
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
        work = JVtest::rootDir() + QStringLiteral("/transfers");
        QVERIFY(QDir().mkpath(work));
    }
    // Removes both transfer limits, so a short limit set by one test (transferLimits, the stalled
    // row of boxAfterTheResultTakesTheFirstReturn, slowSteadyDownloadIsNotCut) does not cut the
    // next test's transfers.
    void cleanupAfterSession() override
    {
        QSettings settings;
        settings.remove(QLatin1String(JVsettingsKeys::transferConnectTimeoutMs));
        settings.remove(QLatin1String(JVsettingsKeys::transferIdleTimeoutMs));
    }

private slots:
    // An empty folder of its own for one test.
    QString freshFolder(const QString &name) const
    {
        // Anything left from an earlier run is removed first, so listings of the folder hold only
        // what the test wrote.
        const QString dir = work + QLatin1Char('/') + name;
        QDir(dir).removeRecursively();
        // Empty on failure; callers check it before using the folder.
        return QDir().mkpath(dir) ? dir : QString();
    }

    // Columns of the download rows. localDir is sent as is, except "WORK", which download()
    // replaces with the work folder. expectedDir is where the file must land. pieceSize and ready
    // shape the server's sending. tail holds extra fields appended to the order, and extra is what
    // must follow the size in the result.
    void download_data()
    {
        QTest::addColumn<QString>("localDir");
        QTest::addColumn<QString>("expectedDir");
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("ready");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("extra");
        const QString data = JVglobals::dataDirectory();
        const int alone = JVtransferPlan::ReadyAlone;
        // A blank local folder sends the file to the data directory.
        QTest::newRow("data folder") << " " << data << 11 << 0 << alone << ""
                                     << "";
        // "[TEMP]" sends the file to the temp folder under the data directory.
        QTest::newRow("temp folder") << "[TEMP]" << data + "/temp" << 11 << 0 << alone << ""
                                     << "";
        QTest::newRow("named folder") << "WORK"
                                      << "WORK" << 300 << 0 << alone << ""
                                      << "";
        // Five million bytes, enough for the transfer to arrive in many reads rather than one.
        QTest::newRow("several megabytes") << "WORK"
                                           << "WORK" << 5000000 << 0 << alone << ""
                                           << "";
        // 5000 bytes in pieces of 97: 51 full pieces (4947 bytes) and a last piece of 53.
        QTest::newRow("many pieces") << "WORK"
                                     << "WORK" << 5000 << 97 << alone << ""
                                     << "";
        // The server's READY comes inside its login answer rather than as a line of its own.
        QTest::newRow("ready in login answer")
            << "WORK"
            << "WORK" << 300 << 0 << int(JVtransferPlan::ReadyInLoginAnswer) << ""
            << "";
        // The tail adds a blank field and then "note 7", which the result carries after the size:
        // "COMPLETE|/srv/files/report.txt|40|note 7".
        QTest::newRow("extra text") << "WORK"
                                    << "WORK" << 40 << 0 << alone << "| |note 7"
                                    << "note 7";
        // "[EXEC]" with nothing after it adds nothing to the result, but it opens a box, which
        // download() checks.
        QTest::newRow("exec, no extra")
            << "[TEMP]" << data + "/temp" << 40 << 0 << alone << "|[EXEC]"
            << "";
        // The field after "[EXEC]" is passed through into the result after the size.
        QTest::newRow("exec and extra")
            << "[TEMP]" << data + "/temp" << 40 << 0 << alone << "|[EXEC]|KEY1"
            << "KEY1";
    }

    // The bytes land in the named folder and the session hears the exact result.
    void download()
    {
        QFETCH(QString, localDir);
        QFETCH(QString, expectedDir);
        QFETCH(int, fileSize);
        QFETCH(int, pieceSize);
        QFETCH(int, ready);
        QFETCH(QString, tail);
        QFETCH(QString, extra);
        // The work folder is only known at run time, so the placeholder is swapped here for both
        // the sent and the expected folder.
        if (localDir == QLatin1String("WORK"))
            localDir = expectedDir = work;
        // The temp folder is removed first, so these rows also prove the download creates it.
        if (localDir == QLatin1String("[TEMP]"))
            QDir(expectedDir).removeRecursively();
        JVtransferPlan plan;
        plan.pieceSize = pieceSize;
        plan.ready = JVtransferPlan::Ready(ready);
        // The plan holds for every transfer connection opened after this call.
        server()->setTransferPlan(plan);
        const QByteArray bytes = someBytes(fileSize);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/report.txt"), bytes);
        const QString target = expectedDir + QStringLiteral("/report.txt");
        // A file left by an earlier row could otherwise satisfy the byte comparison below.
        QFile::remove(target);

        peer()->sendLine(getLine(QStringLiteral("report.txt"), localDir,
                                 QStringLiteral("report.txt"), QString::number(fileSize), tail));
        // For the "extra text" row this reads "COMPLETE|/srv/files/report.txt|40|note 7".
        QString expected =
            QStringLiteral("COMPLETE|/srv/files/report.txt|") + QString::number(fileSize);
        if (!extra.isEmpty())
            expected += QLatin1Char('|') + extra;
        QCOMPARE(result(), answer(expected));
        QCOMPARE(JVtest::readFile(target), bytes);
        // The finished download leaves no ".part" file next to the target.
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
        QList<JVtestTransfer *> transfers = server()->transfers();
        QCOMPARE(transfers.size(), 1);
        // For the named-folder row this is "<FCOPY>|FROMSERVER|/srv/files/report.txt|300</FCOPY>";
        // there is no '|' before the closing tag.
        QCOMPARE(
            transfers.first()->requestLine(),
            QStringLiteral("<FCOPY>|FROMSERVER|/srv/files/report.txt|%1</FCOPY>").arg(fileSize));
        // The transfer logs in for "fcopy" with its own version and the session's user.
        JVtestConnection *pipe = server()->connections().at(1);
        // Field 0 is the transfer's version. Fields 4 and 5 must equal the user and password the
        // session fixture logs in with, and field 6 names the service.
        QCOMPARE(pipe->loginFields().at(0), QStringLiteral("[5.10]"));
        QCOMPARE(pipe->loginFields().at(4), QStringLiteral("alice"));
        QCOMPARE(pipe->loginFields().at(5), QStringLiteral("pw"));
        QCOMPARE(pipe->loginFields().at(6), QStringLiteral("fcopy"));
        // "[EXEC]" of a file without a program says so; nothing else asks anything.
        QVERIFY(session->play({}));
        // The text of every box requested during the test. Only rows whose tail holds "[EXEC]" may
        // have one, and exactly this one.
        QStringList boxes;
        for (const JVdialogs::Request &request : JVdialogs::requests())
            boxes << request.text;
        QStringList expectedBoxes;
        if (tail.contains(QLatin1String("[EXEC]")))
            expectedBoxes << QStringLiteral("exec FAILURE:cannot launch noapp - Report this to "
                                            "your support representative!");
        QCOMPARE(boxes, expectedBoxes);
    }

    // The pipe's login answer comes before a READY of its own: the ordinary way, no warning.
    void loginAnswerBeforeReadyIsNoWarning()
    {
        // READY arrives alone, after the login answer.
        JVtransferPlan plan;
        plan.ready = JVtransferPlan::ReadyAlone;
        server()->setTransferPlan(plan);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/quiet.txt"), "quiet");
        // Collects warnings for as long as it lives; only lines naming FileMove are checked.
        JVwarningLog warnings;
        peer()->sendLine(
            getLine(QStringLiteral("quiet.txt"), work, QStringLiteral("quiet.txt"), "5"));
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/quiet.txt|5")));
        QCOMPARE(warnings.lines.filter(QStringLiteral("FileMove")), QStringList());
    }

    // A first chunk larger than the announced size is written whole and reported at its size.
    void oversizedChunk()
    {
        // The server holds 1000 bytes, but the order below announces only 600.
        const QByteArray bytes = someBytes(1000);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/big.bin"), bytes);
        peer()->sendLine(getLine(QStringLiteral("big.bin"), work, QStringLiteral("big.bin"),
                                 QStringLiteral("600")));
        // The result reports the 1000 bytes that arrived, not the 600 that were announced.
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/big.bin|1000")));
        QCOMPARE(JVtest::readFile(work + QStringLiteral("/big.bin")), bytes);
    }

    void badSize_data()
    {
        // Each row is a size field that must be refused before any connection is made.
        QTest::addColumn<QString>("size");
        QTest::newRow("blank") << " ";
        QTest::newRow("zero") << "0";
        QTest::newRow("negative") << "-5";
        QTest::newRow("no number") << "12ab";
        // One past the largest 32-bit int, 2147483647, so it cannot be read as a positive int.
        QTest::newRow("past the int range") << "2147483648";
    }

    // A GET without a positive size: the box, ERROR, and no transfer connection.
    void badSize()
    {
        QFETCH(QString, size);
        peer()->sendLine(getLine(QStringLiteral("r.txt"), work, QStringLiteral("r.txt"), size));
        // The result names the remote path even though nothing was transferred.
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/r.txt")));
        QCOMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::requests().first();
        QCOMPARE(box.title, QStringLiteral("FILEMOVE Error"));
        // The text is the size as sent, followed by 18 spaces. Example for "0": "File size cannot
        // be 0" and then 18 spaces.
        QCOMPARE(box.text, QStringLiteral("File size cannot be ") + size + QString(18, ' '));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        // A further round trip on the session, so that a transfer connection the GET might have
        // opened has had time to appear before the count below.
        QVERIFY(session->run(QStringLiteral("<SQUERY>|X|</SQUERY>")));
        QCOMPARE(server()->connections().size(), 1);
        // No part file was created for the refused download.
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/r.txt.part")));
    }

    void upload_data()
    {
        // The upload rows are an ordinary size, an empty file, more than one piece, and more than
        // one upload queue's worth.
        QTest::addColumn<int>("fileSize");
        QTest::newRow("600 bytes") << 600;
        QTest::newRow("empty") << 0;
        // Three whole pieces and 17 bytes, so the last piece is short.
        QTest::newRow("several pieces") << FileMove::PIECE_SIZE * 3 + 17;
        // Three queues' worth and 5 bytes, so the sender has to refill its queue more than once.
        QTest::newRow("more than the queue") << int(FileMove::UPLOAD_QUEUE) * 3 + 5;
    }

    // The request names the size; exactly the file's bytes follow; DONE completes.
    void upload()
    {
        QFETCH(int, fileSize);
        const QByteArray bytes = someBytes(fileSize);
        const QString local = work + QStringLiteral("/up.bin");
        // The upload reads this file and announces its size.
        QVERIFY(JVtest::writeFile(local, bytes));
        peer()->sendLine(sendLine(work, QStringLiteral("up.bin"), QStringLiteral("in.bin")));
        QCOMPARE(result(),
                 answer(QStringLiteral("COMPLETE|/srv/files/in.bin|") + QString::number(fileSize)));
        QList<JVtestTransfer *> transfers = server()->transfers();
        QCOMPARE(transfers.size(), 1);
        // The announced size is the file's length, so the empty row sends
        // "<FCOPY>|TOSERVER|/srv/files/in.bin|0</FCOPY>".
        QCOMPARE(transfers.first()->requestLine(),
                 QStringLiteral("<FCOPY>|TOSERVER|/srv/files/in.bin|%1</FCOPY>").arg(fileSize));
        // Exactly the file's bytes, with none added or missing.
        QCOMPARE(transfers.first()->uploaded(), bytes);
        QCOMPARE(transfers.first()->problem(), QString());
        // The dialog still exists after the result, because it is released later, not at once.
        QProgressDialog *dialog = waitForDialog(QStringLiteral("in.bin"));
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Uploading File: ") + local);
        // The label names a folder and a file of the server's choice: shown as they stand.
        const QList<QLabel *> labels = dialog->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->textFormat(), Qt::PlainText);
    }

    void refusedBeforeTransfer_data()
    {
        // Each row is an order that must be refused before a transfer connection opens; "remote"
        // is the name the ERROR result must carry.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("remote");
        const QString missing = QStringLiteral("/nowhere/at/all");
        // missing.bin is never written in the work folder.
        QTest::newRow("missing upload")
            << sendLine(work, QStringLiteral("missing.bin"), QStringLiteral("m.bin")) << "m.bin";
        // Names the shared work folder itself as the file to upload.
        QTest::newRow("upload of a folder")
            << sendLine(JVtest::rootDir(), QStringLiteral("transfers"), QStringLiteral("m.bin"))
            << "m.bin";
        // The local folder does not exist.
        QTest::newRow("unwritable download folder")
            << getLine(QStringLiteral("d.bin"), missing, QStringLiteral("d.bin"),
                       QStringLiteral("10"))
            << "d.bin";
        // With "../" the name would leave the work folder, landing in the test root.
        QTest::newRow("download name with a folder")
            << getLine(QStringLiteral("d.bin"), work, QStringLiteral("../d.bin"),
                       QStringLiteral("10"))
            << "d.bin";
        QTest::newRow("download name with a backslash")
            << getLine(QStringLiteral("d.bin"), work, QStringLiteral("a\\d.bin"),
                       QStringLiteral("10"))
            << "d.bin";
        // The name "." is refused as well.
        QTest::newRow("download name dot")
            << getLine(QStringLiteral("d.bin"), work, QStringLiteral("."), QStringLiteral("10"))
            << "d.bin";
        QTest::newRow("blank download name")
            << getLine(QStringLiteral("d.bin"), work, QStringLiteral(" "), QStringLiteral("10"))
            << "d.bin";
        // The name "transfers/up.bin" under the test root reaches a file that exists (written
        // below), so it is the name itself that must be refused.
        QTest::newRow("upload name with a folder")
            << sendLine(JVtest::rootDir(), QStringLiteral("transfers/up.bin"),
                        QStringLiteral("m.bin"))
            << "m.bin";
    }

    // A file that cannot be opened or a name that is not plain: ERROR, no transfer connection.
    void refusedBeforeTransfer()
    {
        QFETCH(QString, line);
        QFETCH(QString, remote);
        // The file up.bin exists, so the upload-name row cannot fail for a missing file instead.
        QVERIFY(JVtest::writeFile(work + QStringLiteral("/up.bin"), "x"));
        peer()->sendLine(line);
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/") + remote));
        QVERIFY(session->run(QStringLiteral("<SQUERY>|X|</SQUERY>")));
        QCOMPARE(server()->connections().size(), 1);
        // From the work folder, "../d.bin" would point into the test root, so that is where a
        // stray part file would show up.
        QVERIFY(!QFileInfo::exists(JVtest::rootDir() + QStringLiteral("/d.bin.part")));
        // These refusals open no box, unlike badSize.
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // Cancel while the server has not said READY: CANCEL, and no request on the pipe.
    void cancelBeforeReady()
    {
        JVtransferPlan plan;
        // The server never sends READY, so the transfer waits with its dialog up.
        plan.ready = JVtransferPlan::NoReady;
        server()->setTransferPlan(plan);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/c.bin"), someBytes(100));
        peer()->sendLine(
            getLine(QStringLiteral("c.bin"), work, QStringLiteral("c.bin"), QStringLiteral("100")));
        QProgressDialog *dialog = waitForDialog(QStringLiteral("c.bin"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("SSL Secure Transfer"));
        QCOMPARE(dialog->labelText(), QStringLiteral("File Downloading..."));
        // The maximum equals the size announced in the order.
        QCOMPARE(dialog->maximum(), 100);
        QCOMPARE(dialog->minimumWidth(), 375);
        QVERIFY(dialog->font().bold());
        QVERIFY(dialog->windowModality() == Qt::WindowModal);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
        // Taken before the click, so only results from the cancel count.
        const int from = peer()->answerLines().size();
        pressCancel(dialog);
        QCOMPARE(result(from), answer(QStringLiteral("CANCEL|/srv/files/c.bin")));
        QCOMPARE(server()->transfers().size(), 1);
        // One transfer connection was opened, but no FCOPY request was sent on it.
        QCOMPARE(server()->transfers().first()->requestLine(), QString());
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/c.bin.part")));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("/c.bin")));
    }

    // Cancel half way: CANCEL once, the part file goes, the old file stays, later data is ignored.
    void cancelDuringData()
    {
        const QString target = work + QStringLiteral("/half.bin");
        QVERIFY(JVtest::writeFile(target, "OLD CONTENT"));
        JVtransferPlan plan;
        // 200000 bytes in 500-byte pieces is 400 pieces, so there is time to cancel midway.
        plan.pieceSize = 500;
        server()->setTransferPlan(plan);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/half.bin"), someBytes(200000));
        peer()->sendLine(getLine(QStringLiteral("half.bin"), work, QStringLiteral("half.bin"),
                                 QStringLiteral("200000")));
        QProgressDialog *dialog = waitForDialog(QStringLiteral("half.bin"));
        QVERIFY(dialog);
        // A QPointer goes null once the transfer is deleted, which the waits below rely on.
        QPointer<FileMove> move = transferOf(QStringLiteral("half.bin"));
        // 2000 bytes means at least four pieces have been written.
        QVERIFY(JVtestServer::waitUntil(
            [&] { return move && JVtransferFixture::bytesReceived(move) >= 2000; }, 5000));
        // Half way the target is as it was; the bytes are in a file of the download's own, one
        // the folder may not even list.
        QCOMPARE(JVtest::readFile(target), QByteArray("OLD CONTENT"));
        // At most one file of the download's own exists, and it is never named like a part file.
        QVERIFY(filesBeside(target).size() <= 1);
        QVERIFY(!filesBeside(target).contains(QStringLiteral("half.bin.part")));
        const int from = peer()->answerLines().size();
        pressCancel(dialog);
        QCOMPARE(result(from), answer(QStringLiteral("CANCEL|/srv/files/half.bin")));
        QCOMPARE(filesBeside(target), QStringList());
        // Whatever the server still sends is neither written nor answered.
        JVtestConnection *pipe = server()->connections().at(1);
        // 300000 bytes sent after the cancel, more than the file itself.
        pipe->send(someBytes(300000));
        // The transfer lets go of its pipe, or is gone entirely, before the checks that follow.
        QVERIFY(JVtestServer::waitUntil([&] { return !move || !JVtransferFixture::dataPipe(move); },
                                        10000));
        // Still exactly one result: the CANCEL.
        QCOMPARE(resultsSince(from).size(), 1);
        QCOMPARE(JVtest::readFile(target), QByteArray("OLD CONTENT"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
    }

    // The transfer connection refused at login, or cut off half way: ERROR, dialog closed, part
    // file removed, the old file kept.
    void pipeEndsEarly_data()
    {
        // cutAfter is the byte count after which the server drops the pipe; -1 means no cut, and
        // -2 marks the row whose file is not served at all.
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<int>("cutAfter");
        QTest::newRow("refused login") << true << -1;
        QTest::newRow("cut off half way") << false << 400;
        QTest::newRow("unknown file on the server") << false << -2;
    }

    void pipeEndsEarly()
    {
        QFETCH(bool, refuse);
        QFETCH(int, cutAfter);
        const QString target = work + QStringLiteral("/cut.bin");
        QVERIFY(JVtest::writeFile(target, "OLD CONTENT"));
        JVtransferPlan plan;
        plan.refuseLogin = refuse;
        // -2 is turned into -1, so the unknown-file row is not cut; it fails because the file is
        // missing.
        plan.cutAfter = qMax(cutAfter, -1);
        plan.pieceSize = 100;
        server()->setTransferPlan(plan);
        // Only the unknown-file row leaves the file unserved.
        if (cutAfter != -2)
            server()->serveFile(REMOTE_DIR + QStringLiteral("/cut.bin"), someBytes(1000));
        peer()->sendLine(getLine(QStringLiteral("cut.bin"), work, QStringLiteral("cut.bin"),
                                 QStringLiteral("1000")));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/cut.bin")));
        QCOMPARE(JVtest::readFile(target), QByteArray("OLD CONTENT"));
        QVERIFY(!QFileInfo::exists(target + QStringLiteral(".part")));
        // The transfer may already have been deleted; if it is still there, its dialog must be
        // hidden.
        FileMove *move = transferOf(QStringLiteral("cut.bin"));
        QVERIFY(!move || !JVtransferFixture::progressDialog(move) ||
                !JVtransferFixture::progressDialog(move)->isVisible());
        if (cutAfter > 0)
            QCOMPARE(server()->transfers().first()->sentCount(), qint64(cutAfter));
    }

    // An upload whose connection is cut before DONE answers ERROR too.
    void uploadCutOff()
    {
        JVtransferPlan plan;
        // The pipe is dropped after 1000 bytes of a 300000-byte upload, long before DONE.
        plan.cutAfter = 1000;
        server()->setTransferPlan(plan);
        QVERIFY(JVtest::writeFile(work + QStringLiteral("/up.bin"), someBytes(300000)));
        peer()->sendLine(sendLine(work, QStringLiteral("up.bin"), QStringLiteral("cut.bin")));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/cut.bin")));
    }

    // Data that arrives after the result changes neither the file nor the answers.
    void dataAfterResult()
    {
        const QByteArray bytes = someBytes(50);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/late.bin"), bytes);
        peer()->sendLine(getLine(QStringLiteral("late.bin"), work, QStringLiteral("late.bin"),
                                 QStringLiteral("50")));
        const QString done = answer(QStringLiteral("COMPLETE|/srv/files/late.bin|50"));
        QCOMPARE(result(), done);
        JVtestConnection *pipe = server()->connections().at(1);
        QVERIFY(pipe->isFileTransfer());
        // Stray bytes, with what looks like a DONE line, arrive after COMPLETE has been sent.
        pipe->send(QByteArrayLiteral("LATE BYTES <FCOPY>|DONE\n"));
        QPointer<FileMove> move = transferOf(QStringLiteral("late.bin"));
        QVERIFY(JVtestServer::waitUntil([&] { return !move || !JVtransferFixture::dataPipe(move); },
                                        10000));
        // The only result is the first COMPLETE; the late DONE adds nothing.
        QCOMPARE(resultsSince(0), QStringList{done});
        QCOMPARE(JVtest::readFile(work + QStringLiteral("/late.bin")), bytes);
    }

    // Two transfers at once, each on its own connection, each with its own result.
    void twoAtOnce()
    {
        JVtransferPlan plan;
        plan.pieceSize = 1000;
        server()->setTransferPlan(plan);
        // toLower changes only ASCII capital letters, so the second file's bytes differ from the
        // first's.
        const QByteArray one = someBytes(30000), two = someBytes(20000).toLower();
        server()->serveFile(REMOTE_DIR + QStringLiteral("/one.bin"), one);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/two.bin"), two);
        // The upload is the first 7000 bytes of one.bin.
        QVERIFY(JVtest::writeFile(work + QStringLiteral("/up.bin"), one.left(7000)));
        peer()->sendLine(getLine(QStringLiteral("one.bin"), work, QStringLiteral("one.bin"),
                                 QStringLiteral("30000")));
        peer()->sendLine(getLine(QStringLiteral("two.bin"), work, QStringLiteral("two.bin"),
                                 QStringLiteral("20000")));
        // All three orders are sent before any result, so the transfers overlap.
        peer()->sendLine(sendLine(work, QStringLiteral("up.bin"), QStringLiteral("three.bin")));
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return peer()->answerLines().filter(QStringLiteral("!<FILEMOVE>|")).size() == 3;
            },
            10000));
        QStringList results = resultsSince(0);
        // Transfers finish in no fixed order. Sorted by path, the list reads one, three, two.
        results.sort();
        QCOMPARE(results,
                 QStringList({answer(QStringLiteral("COMPLETE|/srv/files/one.bin|30000")),
                              answer(QStringLiteral("COMPLETE|/srv/files/three.bin|7000")),
                              answer(QStringLiteral("COMPLETE|/srv/files/two.bin|20000"))}));
        // Three transfer connections, one per transfer; the session's own connection is not
        // counted.
        QCOMPARE(transferConnections(), 3);
        QCOMPARE(JVtest::readFile(work + QStringLiteral("/one.bin")), one);
        QCOMPARE(JVtest::readFile(work + QStringLiteral("/two.bin")), two);
    }

    // The progress dialog is modal and has no parent: once the result is out it is down, so
    // that it blocks no window, the one the result opens included, while it waits to go.
    void noModalDialogAfterTheResult_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("download") << false;
        QTest::newRow("upload") << true;
    }

    void noModalDialogAfterTheResult()
    {
        QFETCH(bool, upload);
        if (upload) {
            // A 5000-byte upload or download, depending on the row.
            QVERIFY(JVtest::writeFile(work + QStringLiteral("/m.bin"), someBytes(5000)));
            peer()->sendLine(sendLine(work, QStringLiteral("m.bin"), QStringLiteral("m.bin")));
        } else {
            server()->serveFile(REMOTE_DIR + QStringLiteral("/m.bin"), someBytes(5000));
            peer()->sendLine(getLine(QStringLiteral("m.bin"), work, QStringLiteral("m.bin"),
                                     QStringLiteral("5000")));
        }
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/m.bin|5000")));
        QPointer<FileMove> move = transferOf(QStringLiteral("m.bin"));
        QVERIFY(move);
        // The dialog still exists after the result, waiting for its release.
        QVERIFY(JVtransferFixture::progressDialog(move));
        QVERIFY(!JVtransferFixture::progressDialog(move)->isVisible());
        // No modal widget remains active to block the box a result might open.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    // A box opens once the transfers have ended (the server's, or the transfer's own after a
    // stall): the user's first Return answers it. A progress dialog that came back meanwhile
    // (modal, Cancel its default) would take that key.
    void boxAfterTheResultTakesTheFirstReturn_data()
    {
        // Each row lists the transfers to run in order: "get", "send", or "stall", a download that
        // never gets READY and stops at the idle limit.
        QTest::addColumn<QStringList>("transfers");
        QTest::newRow("after a download") << QStringList{"get"};
        QTest::newRow("after an upload") << QStringList{"send"};
        QTest::newRow("after a download and an upload") << QStringList{"get", "send"};
        QTest::newRow("a stalled download's own box") << QStringList{"stall"};
    }
    void boxAfterTheResultTakesTheFirstReturn()
    {
        QFETCH(QStringList, transfers);
        QList<QPointer<QProgressDialog>> dialogs;
        bool pressed = false;
        bool closedByKey = false;
        JVdialogs::setRealBoxes(0);
        // Runs in place of a real box. It presses Return once, then records whether that key
        // closed the box.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *box) {
            // Each dialog has gone, or its own (Qt's) timer that shows it late has run out.
            JVtestServer::waitUntil(
                [&] {
                    // A dialog that is gone is skipped. For one that remains, an active timer
                    // means it could still show itself and take the key.
                    for (const QPointer<QProgressDialog> &dialog : dialogs) {
                        if (!dialog)
                            continue;
                        for (const QTimer *timer : dialog->findChildren<QTimer *>()) {
                            if (timer->isActive())
                                return false;
                        }
                    }
                    return true;
                },
                10000);
            // The window system's queued events (a window shown, and so activated) come before
            // the key, which goes where the keyboard is.
            QCoreApplication::processEvents();
            // The key goes to the window that has focus, or to the box's own window when none
            // does.
            QWindow *keys = QGuiApplication::focusWindow();
            QPointer<QDialog> open(box);
            QTest::keyClick(keys ? keys : box->windowHandle(), Qt::Key_Return);
            pressed = true;
            // True when the box closed or hid on the key.
            closedByKey = !open || !open->isVisible();
            // Still open: Return went elsewhere, and the box is closed as Escape does.
            return QVariant(int(QMessageBox::Abort));
        });

        // The files are named k0.bin, k1.bin and so on, one per transfer.
        for (int i = 0; i < transfers.size(); ++i) {
            const QString &how = transfers.at(i);
            const QString name = QStringLiteral("k%1.bin").arg(i);
            const QString path = REMOTE_DIR + QLatin1Char('/') + name;
            // Taken before each order, so each result is matched to its own transfer.
            const int from = peer()->answerLines().size();
            if (how == QLatin1String("send")) {
                QVERIFY(JVtest::writeFile(work + QLatin1Char('/') + name, someBytes(5000)));
                peer()->sendLine(sendLine(work, name, name));
            } else {
                JVtransferPlan plan;
                if (how == QLatin1String("stall")) {
                    // With no READY and a 300 ms idle limit, the transfer stops itself and opens
                    // its own error box.
                    plan.ready = JVtransferPlan::NoReady;
                    QSettings().setValue(QLatin1String(JVsettingsKeys::transferIdleTimeoutMs), 300);
                }
                server()->setTransferPlan(plan);
                // Arriving whole, it gives its dialog no value before it is complete.
                server()->serveFile(path, someBytes(300));
                peer()->sendLine(getLine(name, work, name, QStringLiteral("300")));
            }
            if (how == QLatin1String("stall")) {
                dialogs << waitForDialog(name);
                QVERIFY(dialogs.last());
                QCOMPARE(result(from), answer(QStringLiteral("ERROR|") + path));
                // The stalled transfer is always the last one in its row.
                break;
            }
            const QString size = how == QLatin1String("send") ? "5000" : "300";
            QCOMPARE(result(from), answer(QStringLiteral("COMPLETE|") + path + '|' + size));
            FileMove *move = transferOf(name);
            QVERIFY(move && JVtransferFixture::progressDialog(move));
            dialogs << JVtransferFixture::progressDialog(move);
        }
        if (transfers.last() == QLatin1String("stall")) {
            // The stalled transfer's box comes after its ERROR, so the wait allows up to 15
            // seconds.
            QVERIFY(JVtestServer::waitUntil([&] { return pressed; }, 15000));
            QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("FILEMOVE Error"));
        } else {
            const int from = peer()->answerLines().size();
            // The server asks for a message box once every transfer has its result.
            peer()->sendLine(QStringLiteral("<FORM>|MSGBOX|1| |2|Saved.|</FORM>"));
            const int at = peer()->waitForAnswer(QStringLiteral("!<FORM>|MSGBOX"), from, 15000);
            QVERIFY(at >= 0);
            // The box must answer with "Y".
            QCOMPARE(peer()->answerLines().at(at), QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        }
        QVERIFY(pressed);
        // Return must have closed the box, not the handler's Abort fallback.
        QVERIFY(closedByKey);
        // Every progress dialog is either gone or hidden.
        for (const QPointer<QProgressDialog> &dialog : dialogs)
            QVERIFY(!dialog || !dialog->isVisible());
    }

    // The download's file cannot take what arrived (a full disk): ERROR, the target as it was
    // and no file of the download's left, whether the write failed or came up short.
    void downloadThatCannotBeWrittenFails_data()
    {
        // The rows are a write that fails outright and one that writes fewer bytes than asked.
        QTest::addColumn<bool>("shortWrite");
        QTest::newRow("the write fails") << false;
        QTest::newRow("the write comes up short") << true;
    }
    void downloadThatCannotBeWrittenFails()
    {
        QFETCH(bool, shortWrite);
        const QString dir = freshFolder(QStringLiteral("full"));
        QVERIFY(!dir.isEmpty());
        const QString target = dir + QStringLiteral("/f.bin");
        QVERIFY(JVtest::writeFile(target, "OLD CONTENT"));
        JVtransferPlan plan;
        plan.pieceSize = 1000;
        server()->setTransferPlan(plan);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/f.bin"), someBytes(5000));
        // Makes saves fail, set up with 2500 and the row's flag, for as long as this object lives.
        JVfailingSaves failing(2500, shortWrite);
        peer()->sendLine(
            getLine(QStringLiteral("f.bin"), dir, QStringLiteral("f.bin"), QStringLiteral("5000")));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/f.bin")));
        // Exactly one save was attempted, and to the target's own path.
        QCOMPARE(failing.attempts(), QStringList{target});
        QCOMPARE(JVtest::readFile(target), QByteArray("OLD CONTENT"));
        // The fresh folder holds only the user's file, so no part file or other file of the
        // download's remains.
        QCOMPARE(filesIn(dir), QStringList{"f.bin"});
    }

    // A slow, steady download: each piece comes well within the idle limit, the whole takes
    // longer than it. Every piece that arrives starts the limit again.
    void slowSteadyDownloadIsNotCut()
    {
        // Every time is multiplied by the same scale, so the ratios hold on slow machines.
        const double scale = JVtest::waitScale();
        QSettings().setValue(QLatin1String(JVsettingsKeys::transferIdleTimeoutMs),
                             int(1000 * scale));
        JVtransferPlan plan;
        plan.pieceSize = 500;
        // Ten pieces of 500 bytes, 150 ms apart, take about 1500 ms in all, past the 1000 ms
        // limit. Each gap stays far within it.
        plan.pieceGapMs = int(150 * scale);
        server()->setTransferPlan(plan);
        const QByteArray bytes = someBytes(5000);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/slow.bin"), bytes);
        peer()->sendLine(getLine(QStringLiteral("slow.bin"), work, QStringLiteral("slow.bin"),
                                 QStringLiteral("5000")));
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/slow.bin|5000")));
        QCOMPARE(JVtest::readFile(work + QStringLiteral("/slow.bin")), bytes);
        // No box from an idle stop was shown.
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // After a result the pipe and the dialog go, and then the transfer object itself.
    void releasedAfterResult()
    {
        server()->serveFile(REMOTE_DIR + QStringLiteral("/r.bin"), someBytes(10));
        peer()->sendLine(
            getLine(QStringLiteral("r.bin"), work, QStringLiteral("r.bin"), QStringLiteral("10")));
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/r.bin|10")));
        QPointer<FileMove> move = transferOf(QStringLiteral("r.bin"));
        QVERIFY(move);
        QPointer<QProgressDialog> dialog = JVtransferFixture::progressDialog(move);
        // The transfer object is deleted after its result, within 15 seconds.
        QVERIFY(JVtestServer::waitUntil([&] { return !move; }, 15000));
        // By then the dialog has been deleted too.
        QVERIFY(!dialog);
        JVtestConnection *pipe = server()->connections().at(1);
        // The client closes the pipe.
        QVERIFY(pipe->waitForClosed());
    }

    // A file still being written (a scan, an export) sends another byte count than it
    // announced: the upload fails instead of leaving the server waiting or reading a byte too
    // many.
    void uploadThatChangesSizeFails_data()
    {
        QTest::addColumn<int>("change");
        // Shrinking by four queues' worth leaves half of the announced eight.
        QTest::newRow("shrinks") << -int(FileMove::UPLOAD_QUEUE) * 4;
        QTest::newRow("grows") << 1000;
    }

    void uploadThatChangesSizeFails()
    {
        QFETCH(int, change);
        JVtransferPlan plan;
        plan.ready = JVtransferPlan::NoReady;
        // Nothing is sent on the pipe until READY below; the server neither says DONE by itself
        // nor sends READY on its own.
        plan.answerDone = false;
        plan.keepUploads = false;
        server()->setTransferPlan(plan);
        // Eight queues' worth is announced, so the change comes before or during sending.
        const int size = int(FileMove::UPLOAD_QUEUE) * 8;
        const QString local = work + QStringLiteral("/growing.bin");
        QVERIFY(JVtest::writeFile(local, someBytes(size)));
        peer()->sendLine(sendLine(work, QStringLiteral("growing.bin"), QStringLiteral("g.bin")));
        // The transfer has logged in and waits for the server: its size is taken.
        QVERIFY(JVtestServer::waitUntil([&] { return !server()->transfers().isEmpty(); }, 10000));
        if (change < 0) {
            QVERIFY(QFile::resize(local, size + change));
        } else {
            QFile more(local);
            QVERIFY(more.open(QIODevice::Append));
            QCOMPARE(more.write(someBytes(change)), qint64(change));
        }
        JVtestConnection *pipe = server()->connections().at(1);
        QVERIFY(pipe->isFileTransfer());
        // READY is sent by hand, only after the file has changed.
        pipe->send(QByteArrayLiteral("<FCOPY>|READY\n"));
        // Once the server has everything the client sends, it says DONE: the client, which
        // knows the file changed, has answered ERROR already, and must not take that as done.
        JVtestTransfer *transfer = server()->transfers().first();
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                // The wait ends when a result has arrived, or when the server holds everything the
                // client can send: all remaining bytes of a shrunk file, or a problem recorded for
                // a grown one.
                return !resultsSince(0).isEmpty() ||
                       (change < 0 ? transfer->uploadedCount() == size + change
                                   : !transfer->problem().isEmpty());
            },
            10000));
        if (resultsSince(0).isEmpty())
            pipe->send(QByteArrayLiteral("<FCOPY>|DONE\n"));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/g.bin")));
    }

    // The dialog goes through the deferred release that waits for every nested loop (its own
    // setValue runs one): freed on a timer of its own it could go inside that loop.
    void theDialogWaitsForNestedLoops_data()
    {
        QTest::addColumn<QString>("how");
        // The rows are a download and an upload that complete, and a download cut after 2000 of
        // its 5000 bytes.
        QTest::newRow("download complete") << "get";
        QTest::newRow("upload complete") << "send";
        QTest::newRow("download cut") << "cut";
    }

    void theDialogWaitsForNestedLoops()
    {
        QFETCH(QString, how);
        const QString name = QStringLiteral("w.bin");
        if (how == QLatin1String("send")) {
            QVERIFY(JVtest::writeFile(work + QLatin1Char('/') + name, someBytes(5000)));
            peer()->sendLine(sendLine(work, name, name));
        } else {
            JVtransferPlan plan;
            plan.cutAfter = how == QLatin1String("cut") ? 2000 : -1;
            plan.pieceSize = 1000;
            server()->setTransferPlan(plan);
            server()->serveFile(REMOTE_DIR + QLatin1Char('/') + name, someBytes(5000));
            peer()->sendLine(getLine(name, work, name, QStringLiteral("5000")));
        }
        QPointer<QProgressDialog> dialog = waitForDialog(name);
        QVERIFY(dialog);
        {
            // Holds a nested loop open for this block, so the dialog can only be marked for
            // release, not freed.
            const JVdialogs::LoopScope loop;
            const QString expected = how == QLatin1String("cut")
                                         ? answer(QStringLiteral("ERROR|/srv/files/w.bin"))
                                         : answer(QStringLiteral("COMPLETE|/srv/files/w.bin|5000"));
            QCOMPARE(result(), expected);
            // Inside the loop the dialog still exists, already marked for release.
            QVERIFY(dialog);
            QVERIFY(JVdialogs::isReleased(dialog));
        }
        // Once the loop has ended, the dialog is freed within 10 seconds.
        QVERIFY(JVtestServer::waitUntil([&] { return !dialog; }, 10000));
    }

    // A download writes a file of its own: a file the user has beside the target, even one
    // named as a part file would be, stays as it is; the complete download replaces the target.
    void downloadLeavesOtherFilesAlone()
    {
        const QString dir = freshFolder(QStringLiteral("own"));
        QVERIFY(!dir.isEmpty());
        const QString target = dir + QStringLiteral("/f.bin");
        QVERIFY(JVtest::writeFile(target, "OLD CONTENT"));
        // The user's own file, named as a part file would be.
        QVERIFY(JVtest::writeFile(target + QStringLiteral(".part"), "USER PART"));
        JVtransferPlan plan;
        plan.pieceSize = 500;
        server()->setTransferPlan(plan);
        const QByteArray bytes = someBytes(3000);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/f.bin"), bytes);
        peer()->sendLine(
            getLine(QStringLiteral("f.bin"), dir, QStringLiteral("f.bin"), QStringLiteral("3000")));
        QCOMPARE(result(), answer(QStringLiteral("COMPLETE|/srv/files/f.bin|3000")));
        QCOMPARE(JVtest::readFile(target), bytes);
        QCOMPARE(JVtest::readFile(target + QStringLiteral(".part")), QByteArray("USER PART"));
        // Exactly these two files remain, so the download used a name of its own and removed it.
        QCOMPARE(filesIn(dir), QStringList({"f.bin", "f.bin.part"}));
    }

    // A folder where the download would go cannot be replaced: the box says so, ERROR, and no
    // transfer connection.
    void targetThatCannotBeReplaced()
    {
        const QString dir = freshFolder(QStringLiteral("folder"));
        QVERIFY(!dir.isEmpty());
        // A folder where the file should land.
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/d.bin")));
        server()->serveFile(REMOTE_DIR + QStringLiteral("/d.bin"), someBytes(100));
        peer()->sendLine(
            getLine(QStringLiteral("d.bin"), dir, QStringLiteral("d.bin"), QStringLiteral("100")));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/d.bin")));
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Critical!"));
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("FileMove FAILURE:cannot remove existing file: ") + dir +
                     QStringLiteral("/d.bin\n\nReport this to your support representative!"));
        // The folder stays a folder.
        QVERIFY(QFileInfo(dir + QStringLiteral("/d.bin")).isDir());
        // Folders are not listed, so this shows that no file was written beside it.
        QCOMPARE(filesIn(dir), QStringList());
        QVERIFY(session->run(QStringLiteral("<SQUERY>|X|</SQUERY>")));
        // Only the session's connection exists; the transfer never connected.
        QCOMPARE(server()->connections().size(), 1);
    }

    // The session ends half way through a download: no result, and no file of the download's
    // stays behind; the target is as it was.
    void sessionEndsDuringDownload_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("the session ends") << false;
        QTest::newRow("the program quits") << true;
    }
    void sessionEndsDuringDownload()
    {
        QFETCH(bool, quit);
        const QString dir = freshFolder(QStringLiteral("ended"));
        QVERIFY(!dir.isEmpty());
        const QString target = dir + QStringLiteral("/t.bin");
        QVERIFY(JVtest::writeFile(target, "OLD CONTENT"));
        JVtransferPlan plan;
        plan.pieceSize = 500;
        // The server stops after 1000 bytes and keeps the pipe open, so the download is midway
        // when the session ends.
        plan.stallAfter = 1000;
        server()->setTransferPlan(plan);
        server()->serveFile(REMOTE_DIR + QStringLiteral("/t.bin"), someBytes(5000));
        peer()->sendLine(
            getLine(QStringLiteral("t.bin"), dir, QStringLiteral("t.bin"), QStringLiteral("5000")));
        QVERIFY(waitForDialog(QStringLiteral("t.bin")));
        QPointer<FileMove> move = transferOf(QStringLiteral("t.bin"));
        QVERIFY(JVtestServer::waitUntil(
            [&] { return move && JVtransferFixture::bytesReceived(move) >= 1000; }, 5000));
        // The target, plus at most one file of the download's own.
        QVERIFY(filesIn(dir).size() <= 2);
        const int from = peer()->answerLines().size();
        if (quit)
            // What QCoreApplication::exit gives every object before the loop ends.
            QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit"));
        else
            session->controller.reset();
        // Only the target is left; the download's own file is gone.
        QCOMPARE(filesIn(dir), QStringList{"t.bin"});
        QCOMPARE(JVtest::readFile(target), QByteArray("OLD CONTENT"));
        QVERIFY(!move || !JVtransferFixture::progressDialog(move) ||
                !JVtransferFixture::progressDialog(move)->isVisible());
        // The pipe is closed from the client side.
        QVERIFY(server()->connections().at(1)->waitForClosed());
        QTRY_VERIFY(!move);
        // No result was sent for the ended download.
        QCOMPARE(resultsSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    void transferLimits_data()
    {
        // "stall" names where the server stops answering. "connecting" tells whether that happens
        // before the connection is ready, which the connect limit governs, or after, which the
        // idle limit governs.
        QTest::addColumn<QString>("stall");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("connecting");
        QTest::newRow("TLS handshake never completes") << "handshake" << false << true;
        QTest::newRow("no greeting") << "greeting" << false << true;
        QTest::newRow("login never answered") << "login" << false << true;
        QTest::newRow("upload, login never answered") << "login" << true << true;
        QTest::newRow("READY never comes") << "ready" << false << false;
        QTest::newRow("GET never answered") << "request" << false << false;
        QTest::newRow("data stops, connection open") << "data" << false << false;
        QTest::newRow("upload never confirmed") << "done" << true << false;
    }

    // Each stall ends at its limit: ERROR, a box that says what stopped, the progress dialog
    // down, and no file written; the user's file at the target is as it was.
    void transferLimits()
    {
        QFETCH(QString, stall);
        QFETCH(bool, upload);
        QFETCH(bool, connecting);
        QSettings settings;
        // Only the limit under test is 400 ms; the other is 20000 ms, so it cannot fire first.
        settings.setValue(QLatin1String(JVsettingsKeys::transferConnectTimeoutMs),
                          connecting ? 400 : 20000);
        settings.setValue(QLatin1String(JVsettingsKeys::transferIdleTimeoutMs),
                          connecting ? 20000 : 400);
        const QString dir = freshFolder(QStringLiteral("limits"));
        QVERIFY(!dir.isEmpty());
        QVERIFY(JVtest::writeFile(dir + QStringLiteral("/s.bin"), "OLD CONTENT"));
        JVtransferPlan plan;
        plan.pieceSize = 500;
        // Each branch stops the server at one point. The last branch, "done", withholds the
        // upload's DONE.
        if (stall == QLatin1String("handshake"))
            server()->setHandshake(false);
        else if (stall == QLatin1String("greeting"))
            server()->setGreeting(QByteArray());
        else if (stall == QLatin1String("login"))
            plan.answerLogin = false;
        else if (stall == QLatin1String("ready"))
            plan.ready = JVtransferPlan::NoReady;
        else if (stall == QLatin1String("request"))
            plan.stallAfter = 0;
        else if (stall == QLatin1String("data"))
            plan.stallAfter = 1000;
        else
            plan.answerDone = false;
        server()->setTransferPlan(plan);
        // Served for the upload rows too, where it is never read.
        server()->serveFile(REMOTE_DIR + QStringLiteral("/s.bin"), someBytes(5000));
        peer()->sendLine(upload ? sendLine(dir, QStringLiteral("s.bin"), QStringLiteral("s.bin"))
                                : getLine(QStringLiteral("s.bin"), dir, QStringLiteral("s.bin"),
                                          QStringLiteral("5000")));
        QCOMPARE(result(), answer(QStringLiteral("ERROR|/srv/files/s.bin")));
        // Waits for the box, which may open after the result.
        QTRY_COMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::requests().first();
        QCOMPARE(box.title, QStringLiteral("FILEMOVE Error"));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        // The 400 ms limit appears in the text as "0.4 seconds".
        QCOMPARE(box.text, connecting
                               ? QStringLiteral("The transfer of /srv/files/s.bin was stopped: its "
                                                "connection to localhost was not ready within 0.4 "
                                                "seconds.")
                               : QStringLiteral("The transfer of /srv/files/s.bin was stopped: "
                                                "nothing came or went for 0.4 seconds."));
        // For uploads nothing is written locally either; the user's file stays as it was.
        QCOMPARE(filesIn(dir), QStringList{"s.bin"});
        QCOMPARE(JVtest::readFile(dir + QStringLiteral("/s.bin")), QByteArray("OLD CONTENT"));
        FileMove *move = transferOf(QStringLiteral("s.bin"));
        QVERIFY(!move || !JVtransferFixture::progressDialog(move) ||
                !JVtransferFixture::progressDialog(move)->isVisible());
        // One result only, however the transfer ended.
        QCOMPARE(resultsSince(0).size(), 1);
    }

    // Any word but SEND and GET ends the program.
    void otherCommandIsFatal()
    {
        // MOVE is neither SEND nor GET.
        peer()->sendLine(QStringLiteral("<FILEMOVE>|MOVE| | | |a|b|c|d|5|</FILEMOVE>"));
        // The command ends in a fatal request; the test waits up to 5 seconds for it.
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("pl_Controller::doFileMove invalid command. 2nd arg must be SEND "
                                "or GET not MOVE"));
    }
};

JV_TEST_MAIN(FileMoveWireTest)
#include "tst_filemove_wire.moc"
