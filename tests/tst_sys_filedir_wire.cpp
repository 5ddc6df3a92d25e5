// "<FILEDIR>" over a real session: directories by tag, file facts, and the file and save dialogs
// answered through the dialog seam, with the chosen folders remembered under their tags.

#include "JVsessionFixture.h"
#include "core/widgets/JVFileDialog.h"

#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

namespace {
// Folder the program keeps its data files in; the STATFILE rows expect it for DATADIR and also for
// EXEDIR, and the ".." rows reach one level above it.
QString dataLocation()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

// Builds a reply as the session sends it: a leading "!", the tag, then bar-separated fields, so
// answer("CANCEL") gives "!<FILEDIR>|CANCEL|</FILEDIR>".
QString answer(const QString &text)
{
    return QStringLiteral("!<FILEDIR>|") + text + QStringLiteral("|</FILEDIR>");
}

// The default content is five bytes; rows that check a size pass their own bytes, so the expected
// size does not depend on this default.
bool makeFile(const QString &path, const QByteArray &bytes = "hello")
{
    return JVtest::writeFile(path, bytes);
}

// Everything in the settings store, key by key.
QMap<QString, QVariant> wholeStore()
{
    // Reads every key through QSettings, whose key names drop a leading slash, so comparing two
    // snapshots shows any key a command wrote or removed.
    QSettings settings;
    QMap<QString, QVariant> store;
    for (const QString &key : settings.allKeys())
        store.insert(key, settings.value(key));
    return store;
}

// Whether the store here reads "A" and "a" as one key.
bool storeFoldsCase()
{
    // Writes a probe key and looks it up in upper case, so the answer reflects how this platform's
    // store compares keys; the probe is removed again so it never shows up in a wholeStore
    // snapshot.
    QSettings settings;
    settings.setValue(QStringLiteral("caseProbe"), 1);
    const bool folds = settings.contains(QStringLiteral("CASEPROBE"));
    settings.remove(QStringLiteral("caseProbe"));
    return folds;
}
} // namespace

// Sends FILEDIR lines through a started session and compares the peer's reply lines; file dialogs
// are answered by a handler installed with JVdialogs::setHandler, and save dialogs by answers
// queued with JVdialogs::queueAnswer.
class TestFileDirWire : public JVsessionTest
{
    Q_OBJECT

    QTemporaryDir folder;

    // The temporary folder is a member of the test object, so files made in one test function stay
    // until it is destroyed.
    QString path(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }

    // Notes how many reply lines the peer already has, so only replies caused by this line are
    // returned; one reply comes back as it is, several are joined with " + " so a failed
    // comparison shows them all, and no reply gives an empty string, which the unknown sub-command
    // row expects.
    QString ask(const QString &line)
    {
        const int from = peer()->answerLines().size();
        if (!run(line))
            return QStringLiteral("not run");
        const QStringList answers = session->answersSince(from);
        return answers.size() == 1 ? answers.first() : answers.join(QLatin1String(" + "));
    }

    // Answers every file dialog by picking these names in `directory`; no names cancels. Each
    // dialog seen is noted with its object name, directory, filters and file mode.
    struct Seen
    {
        // Copied from the dialog when it is shown, before the handler moves it to the pick folder,
        // so directory is where the command opened it.
        QString name, directory, title;
        QStringList filters;
        QFileDialog::FileMode mode = QFileDialog::AnyFile;
    };
    // Cleared by every answerDialogs call, so it holds only the dialogs of the current question.
    QList<Seen> seen;
    void answerDialogs(const QList<QStringList> &picks, const QString &directory)
    {
        seen.clear();
        // The counter lives in a shared_ptr so each call of the copied lambda advances the same
        // value; dialog n takes picks[n], and past the end picks.value returns an empty list,
        // which cancels.
        auto round = std::make_shared<int>(0);
        JVdialogs::setHandler([this, round, picks, directory](const JVdialogs::Request &r,
                                                              QDialog *shown) -> QVariant {
            // Anything that is not a JVFileDialog, such as the "too many files" box, is answered
            // Ok when it is a message box so the command can go on; other kinds get an empty
            // variant.
            auto *dialog = qobject_cast<JVFileDialog *>(shown);
            if (!dialog)
                return r.kind == JVdialogs::MessageBox ? QVariant(int(QMessageBox::Ok))
                                                       : QVariant();
            seen << Seen{dialog->objectName(), dialog->directory().absolutePath(),
                         dialog->windowTitle(), dialog->nameFilters(), dialog->fileMode()};
            const QStringList names = picks.value((*round)++);
            if (names.isEmpty())
                return int(QDialog::Rejected);
            // Names are picked in the folder the test gives, not where the dialog opened, so the
            // reply's folder is always the test's choice.
            dialog->setDirectory(directory);
            if (names.size() == 1) {
                dialog->selectFile(names.first());
            } else if (auto *edit =
                           dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                QStringList quoted;
                for (const QString &name : names)
                    quoted << QLatin1Char('"') + name + QLatin1Char('"');
                edit->setText(quoted.join(QLatin1Char(' ')));
            }
            return int(QDialog::Accepted);
        });
    }

protected:
    // Removes every tag the tests store under, so no folder chosen in one test is read by the
    // next, then starts a fresh session and stops the test if it does not start.
    void initTest() override
    {
        QSettings settings;
        for (const char *tag : {"/PICK", "/DATADIR", "/STORED", "/GONE", "/PIPE"})
            settings.remove(QLatin1String(tag));
        QVERIFY(startSession());
    }
    // The temporary folder must exist for the dialog tests, and the data location is created
    // because fileFacts writes files into it.
    void prepareTestCase() override
    {
        QVERIFY(folder.isValid());
        QVERIFY(QDir().mkpath(dataLocation()));
    }

private slots:
    // Each row pairs a command with the exact reply; an unknown sub-command must produce no reply
    // at all.
    void directoryQuestions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        const QString work = QDir::currentPath();
        const QString app = QCoreApplication::applicationDirPath();
        QTest::newRow("path: directory") << "<FILEDIR>|ISDIRPATH|" + work + "|</FILEDIR>"
                                         << answer("ISDIRPATH|" + work + "|true");
        QTest::newRow("path: missing")
            << "<FILEDIR>|ISDIRPATH|/no/such|</FILEDIR>" << answer("ISDIRPATH|/no/such|false");
        QTest::newRow("path: file") << "<FILEDIR>|ISDIRPATH|" + work + "/afile|</FILEDIR>"
                                    << answer("ISDIRPATH|" + work + "/afile|false");
        // The path arrives with its bar already encoded and must come back unchanged; it reads
        // true only because the session decodes it and finds the "with|bar" folder
        // directoryQuestions creates.
        QTest::newRow("path goes back as it came")
            << "<FILEDIR>|ISDIRPATH|" + work + "/with&#124;bar|</FILEDIR>"
            << answer("ISDIRPATH|" + work + "/with&#124;bar|true");
        // A tag with nothing stored reads as the root folder and true.
        QTest::newRow("tag never stored")
            << "<FILEDIR>|ISDIRTAG|NEVER|</FILEDIR>" << answer("ISDIRTAG|NEVER|/|true");
        // With "/DATADIR" removed by initTest, DATADIR answers like a tag never stored.
        QTest::newRow("data tag reads the setting")
            << "<FILEDIR>|ISDIRTAG|DATADIR|</FILEDIR>" << answer("ISDIRTAG|DATADIR|/|true");
        QTest::newRow("stored tag") << "<FILEDIR>|ISDIRTAG|STORED|</FILEDIR>"
                                    << answer("ISDIRTAG|STORED|" + work + "|true");
        QTest::newRow("stored tag, folder gone")
            << "<FILEDIR>|ISDIRTAG|GONE|</FILEDIR>" << answer("ISDIRTAG|GONE|/no/such|false");
        // The stored folder holds a real bar, and the reply sends it as "&#124;" so it cannot
        // split the fields.
        QTest::newRow("folder name with a bar")
            << "<FILEDIR>|ISDIRTAG|PIPE|</FILEDIR>"
            << answer("ISDIRTAG|PIPE|" + work + "/with&#124;bar|true");
        QTest::newRow("working directory") << "<FILEDIR>|ISDIRTAG|WRKDIR|</FILEDIR>"
                                           << answer("ISDIRTAG|WRKDIR|" + work + "|true");
        QTest::newRow("program directory")
            << "<FILEDIR>|ISDIRTAG|EXEDIR|</FILEDIR>" << answer("ISDIRTAG|EXEDIR|" + app + "|true");
        QTest::newRow("unknown sub-command") << "<FILEDIR>|ISDIRX|WRKDIR|</FILEDIR>"
                                             << "";
    }
    // Creates the folder, the file and the three stored tags every row relies on; keys are written
    // with a leading slash, as the session reads them.
    void directoryQuestions()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        const QString work = QDir::currentPath();
        QVERIFY(QDir(work).mkpath(QStringLiteral("with|bar")));
        QVERIFY(makeFile(work + QStringLiteral("/afile")));
        QSettings settings;
        settings.setValue(QStringLiteral("/STORED"), work);
        settings.setValue(QStringLiteral("/GONE"), QStringLiteral("/no/such"));
        settings.setValue(QStringLiteral("/PIPE"), work + QStringLiteral("/with|bar"));
        QCOMPARE(ask(line), expected);
    }

    // The columns are the expected reply fields: directory, size in bytes and the date as
    // MMddyyyy; a missing file gives size 0 and no date, a missing directory leaves both empty.
    void fileFacts_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("date");
        const QString data = dataLocation();
        const QString work = QDir::currentPath();
        QTest::newRow("data file") << "DATADIR"
                                   << "facts.txt" << data << "5"
                                   << "07042023";
        // For STATFILE the EXEDIR tag resolves to the data location, while ISDIRTAG answers EXEDIR
        // with the program directory.
        QTest::newRow("program tag: the data location too") << "EXEDIR"
                                                            << "facts.txt" << data << "5"
                                                            << "07042023";
        QTest::newRow("missing file") << "DATADIR"
                                      << "absent.txt" << data << "0"
                                      << "";
        // "../outside.txt" names a file that does exist, created by fileFacts next to the data
        // location, so size 0 shows the name was refused rather than not found.
        QTest::newRow("name that leaves the directory") << "DATADIR"
                                                        << "../outside.txt" << data << "0"
                                                        << "";
        // The encoded slash is decoded before the name is checked, so it is refused like a plain
        // "../".
        QTest::newRow("encoded slash leaves it too") << "DATADIR"
                                                     << "..&#47;outside.txt" << data << "0"
                                                     << "";
        QTest::newRow("working directory") << "WRKDIR"
                                           << "facts.txt" << work << "5"
                                           << "07042023";
        QTest::newRow("directory missing") << "GONE"
                                           << "facts.txt"
                                           << "/no/such"
                                           << ""
                                           << "";
    }
    // Writes five bytes to facts.txt in both the data and working folders and fixes their
    // modification time, so the size and date fields are the same on every run.
    void fileFacts()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        QFETCH(QString, directory);
        QFETCH(QString, size);
        QFETCH(QString, date);
        // Set here because initTest removes "/GONE" before every test.
        QSettings().setValue(QStringLiteral("/GONE"), QStringLiteral("/no/such"));
        const QDateTime stamp(QDate(2023, 7, 4), QTime(12, 0));
        for (const QString &dir : {dataLocation(), QDir::currentPath()}) {
            QFile file(dir + QStringLiteral("/facts.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("12345");
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
        }
        // The target of the rows that try to leave the directory.
        QVERIFY(
            makeFile(QFileInfo(dataLocation()).absolutePath() + QStringLiteral("/outside.txt")));
        // The reply lists tag, directory, size and date, and then the name exactly as it was sent,
        // still encoded.
        QCOMPARE(
            ask("<FILEDIR>|STATFILE|" + tag + "|" + name + "|</FILEDIR>"),
            answer("STATFILE|" + tag + "|" + directory + "|" + size + "|" + date + "|" + name));
    }

    void showDirCancelled()
    {
        // With a folder stored under PICK, the dialog must open there, carry "/PICK" as its object
        // name and take title and filter from the line.
        const QString stored = folder.path();
        QSettings().setValue(QStringLiteral("/PICK"), stored);
        answerDialogs({{}}, stored);
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK|Choose a file|0|Text (*.txt)| |</FILEDIR>"),
                 answer("CANCEL"));
        QCOMPARE(seen.size(), 1);
        const Seen dialog = seen.first();
        QCOMPARE(dialog.name, QStringLiteral("/PICK"));
        QCOMPARE(dialog.directory, QDir(stored).absolutePath());
        QCOMPARE(dialog.title, QStringLiteral("Choose a file"));
        QCOMPARE(dialog.filters, QStringList{"Text (*.txt)"});
        // The request is logged under the dialog's class name, which other checks of the dialog
        // seam can match on.
        QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("JVFileDialog"));
        // Nothing chosen, nothing remembered.
        QCOMPARE(QSettings().value(QStringLiteral("/PICK")).toString(), stored);
    }

    void showDirStartsAtTheRootWithoutAFolder()
    {
        // A stored folder that no longer exists makes the dialog open at the root, and the literal
        // "(null)" must not become a filter.
        QSettings().setValue(QStringLiteral("/PICK"), QStringLiteral("/no/such"));
        answerDialogs({{}}, folder.path());
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK| |0|(null)| |</FILEDIR>"), answer("CANCEL"));
        QCOMPARE(seen.first().directory, QDir::rootPath());
        QVERIFY(seen.first().filters != QStringList{"(null)"});
    }

    // The chosen folder is remembered under the tag and is where the next question starts.
    void showDirPicksAFileAndRemembersItsFolder()
    {
        // Picking report.txt must answer its folder and name, store the folder under "/PICK" and
        // make ISDIRTAG report it.
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("docs")));
        const QString docs = path(QStringLiteral("docs"));
        QVERIFY(makeFile(docs + QStringLiteral("/report.txt")));
        answerDialogs({{QStringLiteral("report.txt")}}, docs);
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK|Report|1|</FILEDIR>"),
                 answer("SELECTED|" + docs + "|report.txt"));
        QCOMPARE(QSettings().value(QStringLiteral("/PICK")).toString(), docs);
        QCOMPARE(ask("<FILEDIR>|ISDIRTAG|PICK|</FILEDIR>"),
                 answer("ISDIRTAG|PICK|" + docs + "|true"));

        // The second, cancelled question shows the next dialog starting in the remembered folder.
        answerDialogs({{}}, docs);
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK|Report|1|</FILEDIR>"), answer("CANCEL"));
        QCOMPARE(seen.first().directory, docs);
    }

    // Too many files: the box, then the dialog again until the choice fits.
    void showDirTooManyFilesAsksAgain()
    {
        // The line allows up to 3 files and the first round picks 4, so a critical box appears and
        // the dialog is shown again; the second round picks 2, which are joined with "~" in the
        // reply.
        const QStringList names{"a.txt", "b.txt", "c.txt", "d.txt"};
        for (const QString &name : names)
            QVERIFY(makeFile(path(name)));
        answerDialogs({names, names.mid(0, 2)}, folder.path());
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK|Files|3|</FILEDIR>"),
                 answer("SELECTED|" + folder.path() + "|a.txt~b.txt"));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen.first().mode, QFileDialog::ExistingFiles);
        const QList<JVdialogs::Request> requests = JVdialogs::requests();
        // Three requests in order: the first file dialog, the box, the second file dialog.
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests.at(1).kind, JVdialogs::MessageBox);
        QCOMPARE(requests.at(1).title, QStringLiteral("Critical!"));
        QCOMPARE(requests.at(1).text,
                 QStringLiteral("Too many files selected!  You are permitted to select up to 3 "
                                "files.\n Please reselect."));
        QCOMPARE(requests.at(1).icon, int(QMessageBox::Critical));
        // The second dialog opens where the user was.
        QCOMPARE(seen.at(1).directory, folder.path());
        QCOMPARE(QSettings().value(QStringLiteral("/PICK")).toString(), folder.path());
    }

    // Local names cannot add fields or lines to the answer.
    void showDirEscapesLocalNames()
    {
        // A folder with a bar and a file with both a bar and a tilde: since "~" separates names in
        // the reply, the tilde is sent as "&#126;" and the bar as "&#124;".
        QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("odd|dir")));
        const QString odd = path(QStringLiteral("odd|dir"));
        QVERIFY(makeFile(odd + QStringLiteral("/x|y~z.txt")));
        QVERIFY(makeFile(odd + QStringLiteral("/plain.txt")));
        answerDialogs({{QStringLiteral("x|y~z.txt"), QStringLiteral("plain.txt")}}, odd);
        const QString escapedDir = folder.path() + QStringLiteral("/odd&#124;dir");
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|PICK|Files|2|</FILEDIR>"),
                 answer("SELECTED|" + escapedDir + "|x&#124;y&#126;z.txt~plain.txt"));
    }

    // Each row is a tag and whether it names one of the program's own settings.
    void ownSettingsAreOutOfReach_data()
    {
        QTest::addColumn<QString>("dirTag");
        QTest::addColumn<bool>("own");
        // Every key and group of our own, written out: a name dropped from the program's list
        // fails its row.
        for (const char *name : {"geometry", "windowState", "advancedSettingsPassword",
                                 "companionProgram", "allowedCertDomains", "extraCaCertificates",
                                 "SessionData", "LVIEW", "wkBrowser", "jvPrint", "JVpMain"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // Spelled as the store reads the same key.
        QTest::newRow("leading slash") << "/advancedSettingsPassword" << true;
        QTest::newRow("doubled and trailing slashes") << "//allowedCertDomains//" << true;
        QTest::newRow("a key in our group") << "SessionData/Language" << true;
        QTest::newRow("below one of our keys") << "extraCaCertificates/x" << true;
        // Whether this spelling reaches companionProgram depends on the store, so the row's
        // expectation comes from the probe.
        QTest::newRow("other case") << "COMPANIONPROGRAM" << storeFoldsCase();
        QTest::newRow("ordinary tag") << "REPORTS" << false;
        QTest::newRow("ordinary tag in a group") << "REPORTS/2024" << false;
    }
    // A tag naming one of our settings reads as a tag never stored, and the folders chosen under
    // it are answered but never stored; any other tag keeps its folder under "/" + tag.
    void ownSettingsAreOutOfReach()
    {
        QFETCH(QString, dirTag);
        QFETCH(bool, own);
        // Written with a leading slash; the snapshots list it as dirTag without one.
        const QString key = QLatin1Char('/') + dirTag;
        const QString stored = path(QStringLiteral("stored"));
        QVERIFY(QDir().mkpath(stored));
        QVERIFY(makeFile(stored + QStringLiteral("/facts.txt"), "12345"));
        // The date is read back from the file just written, since its time is not fixed here.
        const QString date =
            QFileInfo(stored + QStringLiteral("/facts.txt")).lastModified().toString("MMddyyyy");
        const QString docs = path(QStringLiteral("docs"));
        QVERIFY(QDir().mkpath(docs));
        QVERIFY(makeFile(docs + QStringLiteral("/picked.txt")));
        // The rows overwrite the trusted certificates and domains: put everything back after.
        struct Restore
        {
            // The snapshot is taken when restore is built, before any write of this row; the
            // destructor clears the store and writes every key back, and it also runs when a
            // failed QCOMPARE returns from the test early.
            QMap<QString, QVariant> store = wholeStore();
            ~Restore()
            {
                QSettings settings;
                settings.clear();
                for (auto it = store.cbegin(); it != store.cend(); ++it)
                    settings.setValue(it.key(), it.value());
            }
        } restore;
        // Stored even for our own names, so an answer of "/" shows the session ignores the key
        // rather than finding nothing.
        QSettings().setValue(key, stored);
        const QMap<QString, QVariant> before = wholeStore();
        // Own names read as a tag never stored: the root folder.
        const QString seenDir = own ? QStringLiteral("/") : stored;

        QCOMPARE(ask("<FILEDIR>|ISDIRTAG|" + dirTag + "|</FILEDIR>"),
                 answer("ISDIRTAG|" + dirTag + "|" + seenDir + "|true"));
        // For an own name STATFILE looks in the root, giving size 0 and an empty date.
        QCOMPARE(ask("<FILEDIR>|STATFILE|" + dirTag + "|facts.txt|</FILEDIR>"),
                 answer("STATFILE|" + dirTag + "|" + seenDir + "|" +
                        (own ? "0||" : "5|" + date + "|") + "facts.txt"));

        answerDialogs({{QStringLiteral("picked.txt")}}, docs);
        QCOMPARE(ask("<FILEDIR>|SHOWDIR|" + dirTag + "|Pick|1|</FILEDIR>"),
                 answer("SELECTED|" + docs + "|picked.txt"));
        // For an own name the dialog opens at the root and the chosen folder is answered but not
        // stored; any other tag now holds docs.
        QCOMPARE(seen.first().directory, own ? QDir::rootPath() : stored);
        QCOMPARE(QSettings().value(key).toString(), own ? stored : docs);
        // Puts the folder back so the save question starts from the same state.
        QSettings().setValue(key, stored);

        // An empty handler lets the queued answer reply to the save dialog.
        JVdialogs::setHandler(JVdialogs::Handler());
        JVdialogs::queueAnswer(docs + QStringLiteral("/x.txt"));
        QCOMPARE(ask("<FILEDIR>|SAVEAS|" + dirTag + "|x.txt|Export|</FILEDIR>"),
                 answer("SELECTED|" + docs + "|x.txt"));
        // The proposal shown is the folder read for the tag plus the name from the line.
        QCOMPARE(JVdialogs::lastRequest().text, seenDir + "/x.txt");

        // The only change allowed is an ordinary tag's key now holding docs.
        QMap<QString, QVariant> expected = before;
        if (!own)
            expected.insert(dirTag, docs);
        QCOMPARE(wholeStore(), expected);
    }

    // The proposal is the tag's folder plus the name, and a blank or absent caption becomes "Save
    // File As".
    void saveAs_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("chosen"); // "" cancels
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<QString>("expected");
        const QString docs = QDir::currentPath() + QStringLiteral("/docs");
        const QString data = dataLocation();
        QTest::newRow("cancelled")
            << "<FILEDIR>|SAVEAS|WRKDIR|x.txt|Export|</FILEDIR>"
            << ""
            << "Export" << QDir::currentPath() + "/x.txt" << answer("CANCEL");
        QTest::newRow("chosen") << "<FILEDIR>|SAVEAS|WRKDIR|x.txt|Export|</FILEDIR>"
                                << docs + "/x.txt"
                                << "Export" << QDir::currentPath() + "/x.txt"
                                << answer("SELECTED|" + docs + "|x.txt");
        QTest::newRow("blank caption takes the default")
            << "<FILEDIR>|SAVEAS|DATADIR|y.txt||</FILEDIR>" << docs + "/y.txt"
            << "Save File As" << data + "/y.txt" << answer("SELECTED|" + docs + "|y.txt");
        QTest::newRow("missing caption takes the default")
            << "<FILEDIR>|SAVEAS|DATADIR|y.txt|</FILEDIR>" << docs + "/y.txt"
            << "Save File As" << data + "/y.txt" << answer("SELECTED|" + docs + "|y.txt");
        QTest::newRow("name with a bar")
            << "<FILEDIR>|SAVEAS|DATADIR|y.txt|Export|</FILEDIR>" << docs + "/a|b.txt"
            << "Export" << data + "/y.txt" << answer("SELECTED|" + docs + "|a&#124;b.txt");
    }
    void saveAs()
    {
        QFETCH(QString, line);
        QFETCH(QString, chosen);
        QFETCH(QString, caption);
        QFETCH(QString, proposal);
        QFETCH(QString, expected);
        // Field 2 of the line is the tag, as in "<FILEDIR>|SAVEAS|WRKDIR|…" giving WRKDIR; it is
        // removed first so the proposal comes from the tag's default folder.
        const QString tag = line.section(QLatin1Char('|'), 2, 2);
        QSettings().remove(QLatin1Char('/') + tag);
        // An empty queued answer cancels the dialog.
        JVdialogs::queueAnswer(chosen.isEmpty() ? QVariant() : QVariant(chosen));
        QCOMPARE(ask(line), expected);
        const JVdialogs::Request request = JVdialogs::lastRequest();
        QCOMPARE(request.kind, JVdialogs::SaveFile);
        QCOMPARE(request.title, caption);
        QCOMPARE(request.text, proposal);
        // Choosing stores the chosen file's folder under the tag, and cancelling stores nothing.
        QCOMPARE(QSettings().value(QLatin1Char('/') + tag),
                 chosen.isEmpty() ? QVariant() : QVariant(QFileInfo(chosen).absolutePath()));
    }
};

JV_TEST_MAIN(TestFileDirWire)
#include "tst_sys_filedir_wire.moc"
