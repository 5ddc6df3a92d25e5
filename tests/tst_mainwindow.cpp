// The main window without a server: identity, geometry, start notice, temporary files, the
// server list and its file, the login checks, the session tables and the time-out.

#include "JVfailingSave.h"
#include "JVmainWindowFixture.h"
#include "JVnetworkFixture.h"
#include "JVtestenv.h"
#include "core/JVclock.h"
#include "core/JVlauncher.h"
#include "core/SessionButton.h"
#include "core/SessionData.h"
#include "core/jvMainFrame.h"
#include "core/jvNetwork.h"
#include "core/jvServerList.h"
#include "core/jvWidgetStack.h"
#include "core/widgets/BlinkLabel.h"
#include "dispatcher/pl_Controller.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QToolBar>

using namespace JVmainTest;

namespace {
// Keeps, in recorded order, the boxes whose title matches exactly. With no recorded box it returns
// an empty list. It is used where other boxes may be recorded alongside the one under test.
QList<JVdialogs::Request> boxesTitled(const QString &title)
{
    QList<JVdialogs::Request> found;
    for (const JVdialogs::Request &r : JVdialogs::requests()) {
        if (r.title == title)
            found << r;
    }
    return found;
}
} // namespace

// Every test starts from resetWorld() and the settings below. A session a test opens therefore
// connects to the silent server and stays in its login, and no server replies come into play.
class TestMainWindow : public JVtestCase
{
    Q_OBJECT

    // Accepts connections and never answers, so sessions stay in their login for the whole test.
    QTcpServer silent;

    // Settings for the silent server: localhost, the port it listens on, user "kept" and
    // application "SETAPP". Tests change single fields of this and write it back before making a
    // window.
    Settings silentSettings() const
    {
        Settings s;
        s.server = QStringLiteral("localhost");
        // The port is only known after listen() in initTestCase has succeeded.
        s.port = silent.serverPort();
        s.user = QStringLiteral("kept");
        s.application = QStringLiteral("SETAPP");
        return s;
    }

protected:
    void initTest() override
    {
        // Runs before every test. The world is reset first, so the settings written next are the
        // ones any window made afterwards reads.
        resetWorld();
        writeSettings(silentSettings());
    }

private slots:
    void initTestCase()
    {
        // Without this, closing a test window would quit the application in the middle of the run.
        qApp->setQuitOnLastWindowClosed(false);
        // Listens on a free port of the loopback interface, chosen by the system.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
    }

    // ---- program entry ----
    void identity_data()
    {
        // identityFor maps a program name and application path to an organisation and a window
        // caption. Each row gives the name and the two results expected.
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("organisation");
        QTest::addColumn<QString>("caption");
        // The standard program name keeps the default organisation and ends its caption with the
        // "Powered by" line.
        QTest::newRow("standard") << "Jolvane"
                                  << "JolvaneLLC"
                                  << "Jolvane V5.10.2 Powered by Jolvane Technology, LLC";
        // A name that only contains a word of the standard name is not treated as the standard
        // name: it gets the default organisation and the standard caption form.
        QTest::newRow("word inside the name") << "MyRuqClient"
                                              << "JolvaneLLC"
                                              << "MyRuqClient V5.10.2 Powered by Jolvane "
                                                 "Technology, LLC";
        // The branded name takes the other organisation and the "by" form of the caption, which
        // ends in a blank.
        QTest::newRow("branded") << "Orlaxis"
                                 << "Halvoren"
                                 << "Orlaxis by Halvoren V5.10.2 ";
        // The debug name shows the application path in its caption in place of the "Powered by"
        // line.
        QTest::newRow("debug") << "jvDebug"
                               << "Halvoren"
                               << "jvDebug V5.10.2 appPath=/opt/app";
        // The match is case-sensitive: the lower-case standard name counts as an unknown name,
        // with the other organisation and its "Powered by" line.
        QTest::newRow("case-sensitive") << "jolvane"
                                        << "Halvoren"
                                        << "jolvane V5.10.2 Powered by Halvoren";
        // The branded form needs the exact name: one extra digit falls back to the unknown-name
        // caption.
        QTest::newRow("branded name only exactly") << "Orlaxis2"
                                                   << "Halvoren"
                                                   << "Orlaxis2 V5.10.2 Powered by Halvoren";
    }
    void identity()
    {
        QFETCH(QString, program);
        QFETCH(QString, organisation);
        QFETCH(QString, caption);
        // The path only shows up in the debug row's caption.
        const ProgramIdentity id = jvMain::identityFor(program, QStringLiteral("/opt/app"));
        QCOMPARE(id.organisation, organisation);
        QCOMPARE(id.caption, caption);
    }

    // qtVersionSupported tells whether a Qt version string is at least the oldest one allowed.
    void qtVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("supported");
        QTest::newRow("current") << "5.15.8" << true;
        QTest::newRow("oldest") << "5.0.0" << true;
        // "10.0.1" sorts below "5.0.0" as text, so accepting it shows that the parts are compared
        // as numbers.
        QTest::newRow("two-digit major, below as text") << "10.0.1" << true;
        QTest::newRow("too old") << "4.8.7" << false;
        // An empty string is not a version and is refused.
        QTest::newRow("not a version") << "" << false;
    }
    void qtVersion()
    {
        QFETCH(QString, version);
        QFETCH(bool, supported);
        QCOMPARE(jvMain::qtVersionSupported(version), supported);
    }

    // ---- geometry, notice, temporary files ----
    void geometryWithoutSavedOneIsCentred()
    {
        // With no saved geometry, the window is sized to 95% of the primary screen's available
        // width and 90% of its height, and centred. For example, a 1000×800 area gives 950×720 at
        // (25, 40); integer division rounds down.
        auto w = makeWindow();
        w->JVMainRestoreGeometry();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(w->size(), QSize(available.width() * 95 / 100, available.height() * 90 / 100));
        QCOMPARE(w->pos(), QPoint((available.width() - w->width()) / 2,
                                  (available.height() - w->height()) / 2));

        // Size and place are saved from this window and restored into a new one, so the second
        // window can only get 700×560 from the saved geometry.
        w->resize(700, 560);
        w->move(7, 9);
        w->JVMainSaveGeometry();
        auto again = makeWindow();
        again->JVMainRestoreGeometry();
        // The saved size, not the default one (the offscreen platform moves frames about).
        QCOMPARE(again->size(), QSize(700, 560));
    }

    // The window maps for the first time at its saved or default size and place: a window
    // manager places a window by the size it maps with, and a resize after the map can lose.
    void firstShownAtItsSavedOrDefaultSize_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::newRow("nothing saved") << QRect();
        QTest::newRow("a saved geometry") << QRect(40, 30, 700, 560);
    }

    void firstShownAtItsSavedOrDefaultSize()
    {
        QFETCH(QRect, saved);
        // A saved geometry is made by giving a throwaway widget the wanted rectangle and storing
        // its saveGeometry() bytes under the "geometry" key, ready for the window to read.
        if (saved.isValid()) {
            QWidget model;
            model.setGeometry(saved);
            QSettings().setValue(QStringLiteral("geometry"), model.saveGeometry());
        }
        // The size the window has when it is first shown, before any event loop runs.
        struct FirstShow : QObject
        {
            QSize size;
            // Records the size at the first Show event of any jvMain. The isEmpty() test keeps
            // later shows from overwriting it, and returning false lets every event go on as
            // usual.
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && size.isEmpty() &&
                    qobject_cast<jvMain *>(watched))
                    size = static_cast<QWidget *>(watched)->size();
                return false;
            }
        } firstShow;
        // The filter is installed on the whole application only while makeWindow runs, so it sees
        // the show that happens while the window is made.
        qApp->installEventFilter(&firstShow);
        auto w = makeWindow();
        qApp->removeEventFilter(&firstShow);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize expected =
            saved.isValid() ? QSize(700, 560)
                            : QSize(available.width() * 95 / 100, available.height() * 90 / 100);
        // The size at the very first show must already be the expected one, not merely the size
        // the window ends up with.
        QCOMPARE(firstShow.size, expected);
        QVERIFY(w->isVisible());
        QCOMPARE(w->size(), expected);
        // The centring is only checked for the default size, because the offscreen platform does
        // not keep a saved position.
        if (!saved.isValid())
            QCOMPARE(w->pos(), QPoint((available.width() - expected.width()) / 2,
                                      (available.height() - expected.height()) / 2));
    }

    // A notice left in notification.txt is shown once at the next start, trimmed. A file holding
    // only blanks shows nothing.
    void startNotice_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("message") << QByteArray("Timed out at noon.\n") << "Timed out at noon.";
        QTest::newRow("blanks only") << QByteArray("  \n\t\n") << "";
    }
    void startNotice()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("notification.txt")), content));
        auto w = makeWindow();
        QCOMPARE(JVmainWindowFixture::noticeLabel(*w)->text(), shown);
        // The file is removed once it has been read, so the next window shows an empty notice.
        QVERIFY(!QFile::exists(dataPath(QStringLiteral("notification.txt"))));
        auto next = makeWindow();
        QCOMPARE(JVmainWindowFixture::noticeLabel(*next)->text(), QString());
    }

    void tempCleanupKeepsReadOnlyFilesAndFolders()
    {
        auto w = makeWindow();
        // With no temp folder yet, the cleanup must do nothing and not fail.
        JVmainWindowFixture::cleanTempFiles(*w); // no "temp/" yet: nothing happens
        const QString temp = jvMain::tempPath();
        QVERIFY(QDir().mkpath(temp + QStringLiteral("/keep")));
        QVERIFY(JVtest::writeFile(temp + QStringLiteral("/download.pdf"), "x"));
        QVERIFY(JVtest::writeFile(temp + QStringLiteral("/.hidden"), "x"));
        QVERIFY(JVtest::writeFile(temp + QStringLiteral("/locked.txt"), "x"));
        QVERIFY(JVtest::writeFile(temp + QStringLiteral("/keep/inner.txt"), "x"));
        // Made read-only so the cleanup leaves it in place; the permissions are put back at the
        // end.
        QFile::setPermissions(temp + QStringLiteral("/locked.txt"),
                              QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        JVmainWindowFixture::cleanTempFiles(*w);
        QDir dir(temp);
        // The Hidden flag makes a left-over ".hidden" show up in the list. The ordinary file and
        // the hidden one are removed, while the subfolder and the read-only file stay.
        QCOMPARE(dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"keep", "locked.txt"}));
        // The cleanup does not go into subfolders: the file inside one stays.
        QVERIFY(QFile::exists(temp + QStringLiteral("/keep/inner.txt")));
        // Write permission is given back so that the next reset can delete the file.
        QFile::setPermissions(temp + QStringLiteral("/locked.txt"),
                              QFile::ReadOwner | QFile::WriteOwner);
    }

    // Reloading the style sheet reports itself in one box titled with the application name, but
    // only in style-sheet mode. In palette mode there is no box.
    void reloadStyleSheetOnlyInStyleSheetMode_data()
    {
        QTest::addColumn<bool>("styleSheets");
        QTest::addColumn<int>("boxes");
        QTest::newRow("style sheets") << true << 1;
        QTest::newRow("palettes") << false << 0;
    }
    void reloadStyleSheetOnlyInStyleSheetMode()
    {
        QFETCH(bool, styleSheets);
        QFETCH(int, boxes);
        Settings s = silentSettings();
        s.styleSheets = styleSheets;
        writeSettings(s);
        auto w = makeWindow();
        // Cleared after the window is made, so only boxes from the reload are counted.
        JVdialogs::clear();
        w->reloadCSS();
        QCOMPARE(boxesTitled(QCoreApplication::applicationName()).size(), boxes);
        if (boxes)
            QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("reloaded css"));
    }

    void closeBoxStaysOnTopWithTheWindowsSheet_data()
    {
        QTest::addColumn<bool>("styleSheets");
        QTest::newRow("style sheets") << true;
        QTest::newRow("palettes") << false;
    }
    // Closing the window asks first in a warning box titled with the application name. The box
    // stays on top, answers to Y and N, and, in style-sheet mode only, carries the sheet file's
    // text.
    void closeBoxStaysOnTopWithTheWindowsSheet()
    {
        QFETCH(bool, styleSheets);
        Settings s = silentSettings();
        s.styleSheets = styleSheets;
        writeSettings(s);
        const QByteArray sheet("QMessageBox { background: #123456; }\n");
        auto w = makeWindow();
        QDir().mkpath(QStringLiteral("css"));
        QFile sheetFile(QStringLiteral("css/jolvane1.css"));
        QVERIFY(sheetFile.open(QIODevice::WriteOnly));
        sheetFile.write(sheet);
        sheetFile.close();
        JVdialogs::clear();
        // The queued No answers the close box, so close() returns false and the window stays
        // shown.
        JVdialogs::queueAnswer(int(QMessageBox::No));
        QVERIFY(!w->close());
        // The sheet file is removed straight after the close, before any check can return early
        // and leave it for later tests.
        sheetFile.remove();
        QCOMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.title, QCoreApplication::applicationName());
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QVERIFY(box.stayOnTop);
        QCOMPARE(box.styleSheet, styleSheets ? QString::fromLatin1(sheet) : QString());
        QCOMPARE(box.shortcuts, (QStringList{QStringLiteral("Y"), QStringLiteral("N")}));
        QVERIFY(w->isVisible());
    }

    // The same close box, shown for real rather than scripted. A zero-delay timer fires inside the
    // box's own event loop, reads the box's flags, parent and shortcuts, and then answers it by
    // key.
    void realCloseBoxTakesItsLookAndKeys()
    {
        auto w = makeWindow();
        JVdialogs::setScripted(false);
        bool seen = false;
        bool onTop = false;
        bool parentless = false;
        QKeySequence yesKey;
        QKeySequence noKey;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // If no message box is modal when the timer fires, `seen` stays false and the check
            // below fails.
            if (!box)
                return;
            seen = true;
            onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
            parentless = !box->parentWidget();
            yesKey = box->button(QMessageBox::Yes)->shortcut();
            noKey = box->button(QMessageBox::No)->shortcut();
            // Answered with the single key, so the window stays.
            QTest::keyClick(box, Qt::Key_N);
        });
        const bool closed = w->close();
        // Scripting is turned back on before the checks, which return early when one fails.
        JVdialogs::setScripted(true);
        QVERIFY(seen);
        QVERIFY(onTop);
        QVERIFY(parentless);
        QCOMPARE(yesKey, QKeySequence(Qt::Key_Y));
        QCOMPARE(noKey, QKeySequence(Qt::Key_N));
        QVERIFY(!closed);
        QVERIFY(w->isVisible());
    }

    // Five refreshes of the status line leave a single SessionData child once deferred deletions
    // have run, so each refresh lets go of the record it replaces.
    void statusLineRefreshReleasesTheRecordItReplaces()
    {
        auto w = makeWindow();
        for (int k = 0; k < 5; ++k)
            w->showStatusBar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(w->findChildren<SessionData *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        // The status line still shows the application from the settings.
        QVERIFY(w->statusBar()->currentMessage().contains(QStringLiteral("Application: SETAPP")));
    }

    // ---- server list ----
    void serverEntry_data()
    {
        // parseServerEntry reads "host[,port[,user]]". The port falls back to 443 when it is left
        // out, is 0, is not a whole number, or is above 65535.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::newRow("host only") << "app.example.com"
                                   << "app.example.com" << 443 << "";
        QTest::newRow("host, port, user") << "app.example.com,8443,bobby"
                                          << "app.example.com" << 8443 << "bobby";
        QTest::newRow("port 0") << "h,0"
                                << "h" << 443 << "";
        // Digits followed by letters still count as not a number: the whole port field is
        // rejected, and the user is left empty.
        QTest::newRow("port not a number") << "h,8443joe"
                                           << "h" << 443 << "";
        QTest::newRow("port out of range") << "h,70000"
                                           << "h" << 443 << "";
    }
    void serverEntry()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, user);
        const ServerEntry entry = jvServerList::parseServerEntry(text);
        QCOMPARE(entry.host, host);
        QCOMPARE(int(entry.port), port);
        QCOMPARE(entry.user, user);
    }

    void typedServerEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("entry");
        // serverEntryFromTyped turns what a user typed into the comma form. A blank between port
        // and user becomes a comma, and runs of blanks, or blanks around commas, are dropped.
        QTest::newRow("host,port user keeps the user") << "h.example,8443 carol"
                                                       << "h.example,8443,carol";
        QTest::newRow("blank runs anywhere") << "  h.example , 8443   carol  "
                                             << "h.example,8443,carol";
        QTest::newRow("already separated") << "h.example,8443,carol"
                                           << "h.example,8443,carol";
        QTest::newRow("host and port") << "h.example,8443"
                                       << "h.example,8443";
        QTest::newRow("host only") << " h.example "
                                   << "h.example";
    }
    void typedServerEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, entry);
        QCOMPARE(jvServerList::serverEntryFromTyped(typed), entry);
    }

    // The file holds an empty line and one entry, so the picker shows two items. Choosing item 1
    // sets the current server to the part before the first comma, applies the entry's port, and
    // fills the user field.
    void pickingAServer_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("userField");
        QTest::newRow("host only leaves the user") << "h1.example" << 443 << "kept";
        // A five-letter user is taken into the user field.
        QTest::newRow("user of four characters") << "h2.example,8443,bobby" << 8443 << "bobby";
        // A three-letter user is ignored, and the field keeps the user from the settings.
        QTest::newRow("short user ignored") << "h3.example,8443,bob" << 8443 << "kept";
    }
    void pickingAServer()
    {
        QFETCH(QString, item);
        QFETCH(int, port);
        QFETCH(QString, userField);
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("jvservers.dat")),
                                  "\n" + item.toUtf8() + "\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        QCOMPARE(JVmainWindowFixture::serverPicker(*w)->count(), 2);
        JVmainWindowFixture::serverPicker(*w)->setCurrentIndex(1);
        // The expected host is the text before the first comma, or the whole item when there is no
        // comma.
        const QString host = item.section(QLatin1Char(','), 0, 0);
        QCOMPARE(currentServer, host);
        QCOMPARE(int(JVmainWindowFixture::serverPortOverride(*w)), port);
        QCOMPARE(JVmainWindowFixture::userNameEdit(*w)->text(), userField);
        // The chosen host also reaches the stored session record.
        QCOMPARE(storedRecord().serverAddress(), host);
    }

    // No picker is made when the multi-server switch is off, or when the file has no entries
    // besides blank lines.
    void serverListWithoutSwitchOrEntries_data()
    {
        QTest::addColumn<bool>("multiServer");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("switch off") << false << QByteArray("a.example\n");
        QTest::newRow("only blanks in the file") << true << QByteArray("\n  \n");
    }
    void serverListWithoutSwitchOrEntries()
    {
        QFETCH(bool, multiServer);
        QFETCH(QByteArray, file);
        Settings s = silentSettings();
        s.multiServer = multiServer;
        writeSettings(s);
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("jvservers.dat")), file));
        auto w = makeWindow();
        QVERIFY(!JVmainWindowFixture::serverPicker(*w));
    }

    // Entries in the file are split on any blanks, tabs included, and the empty first line stays
    // as item 0. An entry is added through the typed-entry rules, and one is removed after a
    // confirmation. Each change rewrites the file one entry per line after an empty first line.
    void serverListRoundTrip()
    {
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        const QString path = dataPath(QStringLiteral("jvservers.dat"));
        QVERIFY(JVtest::writeFile(path, "\n  alpha.example\tbeta.example,8443,bobby\n\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w) && JVmainWindowFixture::addServerButton(*w) &&
                JVmainWindowFixture::removeServerButton(*w));
        QCOMPARE(JVmainWindowFixture::serverPicker(*w)->itemText(2),
                 QStringLiteral("beta.example,8443,bobby"));

        // The queued text answers the add dialog. It is normalised to commas before it is saved
        // and selected.
        JVdialogs::queueAnswer(QStringLiteral("gamma.example,9443 carol"));
        w->addServerToList();
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Add New Server Item"));
        QCOMPARE(
            JVtest::readFile(path),
            QByteArray("\nalpha.example\nbeta.example,8443,bobby\ngamma.example,9443,carol\n"));
        QCOMPARE(JVmainWindowFixture::serverPicker(*w)->currentText(),
                 QStringLiteral("gamma.example,9443,carol"));
        QCOMPARE(int(JVmainWindowFixture::serverPortOverride(*w)), 9443);
        QCOMPARE(JVmainWindowFixture::userNameEdit(*w)->text(), QStringLiteral("carol"));

        JVmainWindowFixture::serverPicker(*w)->setCurrentIndex(1);
        // The first removal is answered No, so the four items (the empty one and three entries)
        // remain.
        JVdialogs::queueAnswer(int(QMessageBox::No));
        w->rmServerFromList();
        QCOMPARE(JVmainWindowFixture::serverPicker(*w)->count(), 4);
        JVdialogs::queueAnswer(int(QMessageBox::Yes));
        w->rmServerFromList();
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("Select Item=alpha.example\nDo you want to remove the selected "
                                "item from the list?"));
        QCOMPARE(JVtest::readFile(path),
                 QByteArray("\nbeta.example,8443,bobby\ngamma.example,9443,carol\n"));
        // Reading the file back skips the empty first line.
        QCOMPARE(jvServerList::readServerList(path),
                 (QStringList{"beta.example,8443,bobby", "gamma.example,9443,carol"}));
    }

    // The removal box names the text shown in the picker, and that text decides what goes. With
    // nothing matching it, the file is left exactly as written, not even rewritten into one entry
    // per line.
    void removalTakesOnlyTheConfirmedEntry_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("the selected entry")
            << 1 << "alpha.example" << QByteArray("\nbeta.example\n");
        // The selected index points at the first entry, but the shown text is the second one, and
        // the second one is removed.
        QTest::newRow("text of another entry")
            << 1 << "beta.example" << QByteArray("\nalpha.example\n");
        QTest::newRow("typed text that is no entry")
            << 1 << "gamma.example" << QByteArray("alpha.example beta.example\n");
        // Typed over the empty item 0, the text matches no entry, so nothing is removed.
        QTest::newRow("typed over the empty item")
            << 0 << "gamma.example" << QByteArray("alpha.example beta.example\n");
    }
    void removalTakesOnlyTheConfirmedEntry()
    {
        QFETCH(int, selected);
        QFETCH(QString, shown);
        QFETCH(QByteArray, file);
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        const QString path = dataPath(QStringLiteral("jvservers.dat"));
        QVERIFY(JVtest::writeFile(path, "alpha.example beta.example\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        JVmainWindowFixture::serverPicker(*w)->setCurrentIndex(selected);
        JVmainWindowFixture::serverPicker(*w)->setEditText(shown);
        JVdialogs::clear();
        JVdialogs::queueAnswer(int(QMessageBox::Yes));
        w->rmServerFromList();
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("Select Item=") + shown +
                     QStringLiteral("\nDo you want to remove the selected item from the list?"));
        QCOMPARE(JVtest::readFile(path), file);
    }

    void failedServerListSaveIsReported()
    {
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        const QString path = dataPath(QStringLiteral("jvservers.dat"));
        QVERIFY(JVtest::writeFile(path, "alpha.example\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        QFile::remove(path);
        // A folder in the file's place makes the save fail. The folder is removed at the end so
        // later tests can write the file again.
        QVERIFY(QDir().mkpath(path)); // a folder where the file belongs: nothing can replace it
        JVdialogs::clear();
        // The save reports failure and shows one warning box that names the path.
        QVERIFY(!w->saveServerList());
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().icon, int(QMessageBox::Warning));
        QVERIFY(JVdialogs::lastRequest().text.contains(path));
        QDir(path).removeRecursively();
    }

    // A write that stops part way keeps the list on disk as it was and tells the user once.
    void failedWriteKeepsTheOldServerList()
    {
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        const QString path = dataPath(QStringLiteral("jvservers.dat"));
        const QByteArray old("\nalpha.example\nbeta.example,8443,bobby\n");
        QVERIFY(JVtest::writeFile(path, old));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        JVdialogs::clear();
        {
            // Saves fail while this object lives. The block keeps that window short, and the
            // attempts show that exactly one save of the list's path was tried.
            JVfailingSaves failing(20);
            JVmainWindowFixture::serverPicker(*w)->addItem(QStringLiteral("gamma.example"));
            QVERIFY(!w->saveServerList());
            QCOMPARE(failing.attempts(), QStringList{path});
        }
        // After the failed write the old content is still on disk, byte for byte, and exactly one
        // "Server List" box gives the failure reason.
        QCOMPARE(JVtest::readFile(path), old);
        const QList<JVdialogs::Request> boxes = boxesTitled(QStringLiteral("Server List"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().text.contains(JVfailingSaves::reason()));
    }

    void unwritableSettingsWarnOnceWhileTyping()
    {
        Settings s = silentSettings();
        s.multiServer = true;
        writeSettings(s);
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("jvservers.dat")), "\nalpha.example\n"));
        auto w = makeWindow();
        QVERIFY(JVmainWindowFixture::serverPicker(*w));
        // From now on the settings file lies below a regular file: no save can succeed.
        const QString blocker = dataPath(QStringLiteral("settings-blocker"));
        // With a regular file where a folder would have to be, no settings save can succeed.
        QVERIFY(JVtest::writeFile(blocker, "x"));
        const QString kept = sessionFile.fileName();
        sessionFile.setFileName(blocker + QStringLiteral("/sessionsettings.dat"));
        struct Restore
        {
            QString name;
            // The destructor puts the settings file name back even when a check returns early, so
            // later tests save to the right place.
            ~Restore() { sessionFile.setFileName(name); }
        } restore{kept};
        JVdialogs::clear();
        // Each typed character changes the current server, and so tries a save. Seven characters
        // still give only one warning box.
        QTest::keyClicks(JVmainWindowFixture::serverPicker(*w)->lineEdit(),
                         QStringLiteral("b.local"));
        QCOMPARE(currentServer, QStringLiteral("b.local"));
        QCOMPARE(boxesTitled(QStringLiteral("Settings Save Issue")).size(), 1);
        // Neither the login nor the session start asks again.
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("ann"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("pw"));
        w->startClicked();
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        // The failed saves during the login and the session start add no box: the single recorded
        // box is the earlier warning.
        QCOMPARE(JVdialogs::requests().size(), 1);
    }

    // ---- login checks ----
    // The first missing thing stops the login in one box that names it: nothing is connected,
    // so nothing is said about a connection.
    void missingFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("boxNames");
        QTest::newRow("no user name")
            << ""
            << "pw"
            << "localhost" << QStringList{"Jolvane"} << "Missing User Name"
            << "user name";
        QTest::newRow("no password") << "ann"
                                     << ""
                                     << "localhost" << QStringList{"Jolvane"} << "Missing Password"
                                     << "password";
        // An extra argument does not fill the empty fields, and the user name is checked first.
        QTest::newRow("one argument: fields not filled")
            << ""
            << ""
            << "localhost" << QStringList{"Jolvane", "x"} << "Missing User Name"
            << "user name";
        // With no server, the box points to Advanced Settings rather than naming a field.
        QTest::newRow("no server: a first start")
            << "ann"
            << "pw"
            << "" << QStringList{"Jolvane"} << "Missing Server"
            << "Advanced Settings";
        // A server of blanks only counts as no server.
        QTest::newRow("a blank server") << "ann"
                                        << "pw"
                                        << "   " << QStringList{"Jolvane"} << "Missing Server"
                                        << "Advanced Settings";
        // User and password given as arguments do not get past the missing server.
        QTest::newRow("no server, started with arguments")
            << ""
            << ""
            << "" << QStringList{"Jolvane", "ann", "pw", "APP"} << "Missing Server"
            << "Advanced Settings";
    }
    void missingFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(QStringList, arguments);
        QFETCH(QString, boxTitle);
        QFETCH(QString, boxNames);
        Settings s = silentSettings();
        s.user.clear();
        s.server = server;
        writeSettings(s);
        auto w = makeWindow(arguments);
        JVmainWindowFixture::userNameEdit(*w)->setText(user);
        JVmainWindowFixture::passwordEdit(*w)->setText(password);
        JVdialogs::clear();
        w->startClicked();
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, boxTitle);
        QVERIFY2(JVdialogs::lastRequest().text.contains(boxNames),
                 qPrintable(JVdialogs::lastRequest().text));
        // No session is made, the login screen stays, and the program does not quit.
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 0);
        QVERIFY(!JVmainWindowFixture::loginFrame(*w)->isHidden());
        QCOMPARE(JVlauncher::quitCount(), 0);
    }

    // Entry 1 (forgot) starts its application without a password. Entry 0 (reset) needs the
    // current password: without one it shows a box and starts nothing.
    void passwordMenuStartsItsApplication_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("application");
        QTest::addColumn<int>("boxes");
        QTest::newRow("forgot, empty field") << 1 << ""
                                             << "pwforgot" << 0;
        QTest::newRow("reset with the current password") << 0 << "old"
                                                         << "pwreset" << 0;
        QTest::newRow("reset without a password") << 0 << ""
                                                  << "" << 1;
    }
    void passwordMenuStartsItsApplication()
    {
        QFETCH(int, entry);
        QFETCH(QString, password);
        QFETCH(QString, application);
        QFETCH(int, boxes);
        auto w = makeWindow();
        JVmainWindowFixture::passwordEdit(*w)->setText(password);
        JVdialogs::clear();
        JVmainWindowFixture::passwordMenu(*w)->actions().at(entry)->trigger();
        QCOMPARE(JVdialogs::requests().size(), boxes);
        if (application.isEmpty()) {
            QCOMPARE(JVmainWindowFixture::sessionCount(*w), 0);
            return;
        }
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        // The new session's button and its connection both carry the password application, not the
        // settings' one.
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[1]->sessionText(), application);
        QCOMPARE(JVnetworkFixture::startApp(JVmainWindowFixture::connections(*w)[1]), application);
        // The request is used once: the next login starts the settings' application.
        QVERIFY(!JVmainWindowFixture::resetPasswordRequested(*w) &&
                !JVmainWindowFixture::forgotPasswordRequested(*w));
    }

    // A configured password in the settings replaces the default one, which then no longer opens
    // the settings. A cancelled prompt (invalid QVariant) and an empty answer close silently,
    // without the invalid-password box.
    void advancedSettingsPassword_data()
    {
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("refused");
        QTest::newRow("default") << "" << QVariant("jvAdvanced") << true << false;
        QTest::newRow("wrong") << "" << QVariant("guess") << false << true;
        QTest::newRow("configured") << "s3cret" << QVariant("s3cret") << true << false;
        QTest::newRow("default no longer valid")
            << "s3cret" << QVariant("jvAdvanced") << false << true;
        QTest::newRow("cancelled") << "" << QVariant() << false << false;
        QTest::newRow("empty") << "" << QVariant("") << false << false;
    }
    void advancedSettingsPassword()
    {
        QFETCH(QString, configured);
        QFETCH(QVariant, typed);
        QFETCH(bool, opens);
        QFETCH(bool, refused);
        if (!configured.isEmpty())
            QSettings().setValue(jvMain::advancedSettingsPasswordKey, configured);
        auto w = makeWindow();
        JVdialogs::clear();
        // The first answer goes to the password prompt. The second rejects the settings dialog if
        // it opens, so the test never waits on it.
        JVdialogs::queueAnswer(typed);
        JVdialogs::queueAnswer(int(QDialog::Rejected));
        w->aPassword();
        const QList<JVdialogs::Request> asked = JVdialogs::requests();
        QCOMPARE(asked.first().title, QStringLiteral("Advanced Settings Password"));
        bool opened = false;
        bool refusedBox = false;
        for (const JVdialogs::Request &r : asked) {
            // The settings count as opened when a SessionDialog titled "Advanced Settings" was
            // shown.
            opened = opened || (r.kind == JVdialogs::Dialog && r.className == "SessionDialog" &&
                                r.title == QStringLiteral("Advanced Settings"));
            refusedBox = refusedBox || r.text == QStringLiteral("That password is invalid!\n");
            // The password is never shown in any box.
            if (typed.isValid() && !typed.toString().isEmpty())
                QVERIFY(!r.text.contains(typed.toString()));
        }
        QCOMPARE(opened, opens);
        QCOMPARE(refusedBox, refused);
    }

    // Entry 0 opens the session settings and entry 2 the theme settings. Only the session
    // settings, accepted, lead to a restart.
    void settingsMenuOpensItsDialogs_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<int>("restarts");
        QTest::newRow("style settings saved") << 0 << int(QDialog::Accepted) << "Session Settings"
                                              << "SessionDialog" << 1;
        QTest::newRow("style settings cancelled")
            << 0 << int(QDialog::Rejected) << "Session Settings"
            << "SessionDialog" << 0;
        QTest::newRow("theme settings") << 2 << int(QDialog::Rejected) << "Theme Settings"
                                        << "ThemeDialog" << 0;
    }
    void settingsMenuOpensItsDialogs()
    {
        QFETCH(int, entry);
        QFETCH(int, answer);
        QFETCH(QString, title);
        QFETCH(QString, dialogClass);
        QFETCH(int, restarts);
        auto w = makeWindow();
        JVdialogs::clear();
        JVdialogs::queueAnswer(answer);
        JVmainWindowFixture::settingsMenu(*w)->actions().at(entry)->trigger();
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, title);
        QCOMPARE(JVdialogs::lastRequest().className, dialogClass);
        // Saved settings take effect through a restart of the program.
        QCOMPARE(JVlauncher::restartCount(), restarts);
    }

    // What Tab visits on the login screen, in order and once round, with each widget's caption,
    // and the screen's labels: with and without the server row.
    void loginScreenTabOrder_data()
    {
        QTest::addColumn<bool>("multiServer");
        QTest::addColumn<QStringList>("tabOrder");
        QTest::addColumn<QStringList>("labels");
        // A line edit is described by its echo mode and its maximum length, 32 for both fields.
        const QStringList fields = {"QLineEdit user name 32", "QLineEdit password 32"};
        // The Quit caption is compared with its three trailing blanks, exactly as the button text
        // reads.
        const QStringList buttons = {"QPushButton Connect", "QPushButton Password",
                                     "QPushButton Settings", "QPushButton Quit   "};
        const QStringList labels = {"Secure Access Control", "User Name", "Password"};
        QTest::newRow("no server row") << false << fields + buttons << labels;
        // The settings keep the add and remove buttons on.
        QTest::newRow("server row with its buttons")
            << true
            << fields + QStringList{"QComboBox serverPicker", "QPushButton +", "QPushButton -"} +
                   buttons
            << labels + QStringList{"Server"};
    }
    void loginScreenTabOrder()
    {
        QFETCH(bool, multiServer);
        QFETCH(QStringList, tabOrder);
        QFETCH(QStringList, labels);
        Settings s = silentSettings();
        s.user.clear();
        s.multiServer = multiServer;
        writeSettings(s);
        QVERIFY(JVtest::writeFile(dataPath(QStringLiteral("jvservers.dat")), "\na.example\n"));
        auto w = makeWindow();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The login frame is found by its object name.
        auto *frame = w->findChild<QWidget *>(QStringLiteral("login"));
        QVERIFY(frame);

        const auto describe = [frame](QWidget *widget) -> QString {
            if (!widget)
                return QStringLiteral("none");
            // A widget outside the frame is described as "outside" plus its class, so Tab leaving
            // the frame shows up in the visited list.
            if (!frame->isAncestorOf(widget))
                return QStringLiteral("outside ") +
                       QString::fromLatin1(widget->metaObject()->className());
            if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
                // The line edit inside the editable server picker is described as the picker
                // itself, since that edit is what takes the focus.
                if (auto *picker = qobject_cast<QComboBox *>(edit->parentWidget()))
                    return QStringLiteral("QComboBox ") + picker->objectName();
                return QStringLiteral("QLineEdit ") +
                       (edit->echoMode() == QLineEdit::Password ? QStringLiteral("password ")
                                                                : QStringLiteral("user name ")) +
                       QString::number(edit->maxLength());
            }
            if (auto *picker = qobject_cast<QComboBox *>(widget))
                return QStringLiteral("QComboBox ") + picker->objectName();
            if (auto *button = qobject_cast<QPushButton *>(widget))
                return QStringLiteral("QPushButton ") + button->text();
            return QString::fromLatin1(widget->metaObject()->className());
        };

        // Tab goes round from the user-name field.
        QWidget *first = nullptr;
        for (QLineEdit *edit :
             frame->findChildren<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)) {
            // The first direct child line edit with normal echo is the user-name field; the
            // password field echoes as a password.
            if (!first && edit->echoMode() == QLineEdit::Normal)
                first = edit;
        }
        QCOMPARE(describe(first), tabOrder.first());
        first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), first);
        QStringList visited{describe(first)};
        // At most 30 presses, so a cycle that never comes back to the start cannot loop forever.
        // Stopping on the first widget keeps each stop in the list once.
        for (int k = 0; k < 30; ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            visited << describe(QApplication::focusWidget());
        }
        QCOMPARE(visited, tabOrder);
        QCOMPARE(QApplication::focusWidget(), first);

        QStringList shown;
        // Only the frame's direct child labels that have text are taken, in child order.
        for (QLabel *label : frame->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!label->text().isEmpty())
                shown << label->text();
        }
        QCOMPARE(shown, labels);
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 0);
    }

    void enterInUserNameMovesToPassword()
    {
        auto w = makeWindow();
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        JVmainWindowFixture::userNameEdit(*w)->setFocus();
        // Return in the user-name field moves the focus to the password field and starts no
        // session.
        QTest::keyClick(JVmainWindowFixture::userNameEdit(*w), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), JVmainWindowFixture::passwordEdit(*w).data());
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 0);
    }

    // With remembering on, the user name is prefilled from the settings, and the name typed at the
    // next login is what the following start shows. With it off, both starts show an empty field.
    void userNameIsKeptOnlyWhenRemembered_data()
    {
        QTest::addColumn<bool>("userNameSave");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }
    void userNameIsKeptOnlyWhenRemembered()
    {
        QFETCH(bool, userNameSave);
        Settings s = silentSettings();
        s.userNameSave = userNameSave;
        writeSettings(s);
        auto w = makeWindow();
        QCOMPARE(JVmainWindowFixture::userNameEdit(*w)->text(),
                 userNameSave ? QStringLiteral("kept") : QString());
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("typed"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("pw"));
        w->startClicked();
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        // The session still knows who logged in.
        QCOMPARE(JVmainWindowFixture::capturedUserName(*w), QStringLiteral("typed"));
        // Destroying the window and running deferred deletions finishes its teardown, so the next
        // window reads what was saved.
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        auto next = makeWindow();
        QCOMPARE(JVmainWindowFixture::userNameEdit(*next)->text(),
                 userNameSave ? QStringLiteral("typed") : QString());
    }

    void loginFailureBlinksAndForgetsThePassword_data()
    {
        QTest::addColumn<bool>("userNameSave");
        QTest::newRow("user name kept: focus on the password") << true;
        QTest::newRow("user name not kept: focus on the user name") << false;
    }
    // The password field is emptied as soon as a login starts, while the session keeps its copy
    // until the login fails. That failure blinks the error label six times at 500 ms, ends the
    // session, and forgets the copy.
    void loginFailureBlinksAndForgetsThePassword()
    {
        QFETCH(bool, userNameSave);
        Settings s = silentSettings();
        s.userNameSave = userNameSave;
        writeSettings(s);
        auto w = makeWindow();
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("kept"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("pw"));
        w->startClicked();
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        QCOMPARE(JVmainWindowFixture::capturedPassword(*w), QStringLiteral("pw"));
        QVERIFY(JVmainWindowFixture::passwordEdit(*w)->text().isEmpty());
        w->sessionStopped(1, QStringLiteral("login failure"));
        QVERIFY(JVmainWindowFixture::loginErrorLabel(*w)->isBlinking());
        QCOMPARE(JVmainWindowFixture::loginErrorLabel(*w)->blinkText(),
                 QStringLiteral("** Invalid login credentials **"));
        QCOMPARE(JVmainWindowFixture::loginErrorLabel(*w)->maxBlinks(), 6);
        QCOMPARE(JVmainWindowFixture::loginErrorLabel(*w)->interval(), 500);
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 1));
        QVERIFY(!JVmainWindowFixture::loginFrame(*w)->isHidden());
        QVERIFY(JVmainWindowFixture::capturedPassword(*w).isEmpty());
        // The user name survives the failure only when it is remembered. The focus then goes to
        // the first field left to fill.
        QCOMPARE(JVmainWindowFixture::userNameEdit(*w)->text().isEmpty(), !userNameSave);
        QCOMPARE(w->focusWidget(), userNameSave ? JVmainWindowFixture::passwordEdit(*w).data()
                                                : JVmainWindowFixture::userNameEdit(*w).data());
        JVdialogs::clear();
        // The password field is empty now, so a second start stops at the missing password and
        // makes no session.
        w->startClicked();
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Missing Password"));
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 1));
    }

    // ---- sessions ----
    void twentiethSessionIsRefused()
    {
        // Sessions are numbered from 1. Nineteen can be open at once, and a twentieth only brings
        // the "Too Many Sessions" box.
        auto w = makeWindow();
        for (int n = 1; n <= 19; ++n)
            w->connect_server(QStringLiteral("APP%1").arg(n), QString(), -1);
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 19);
        QVERIFY(JVdialogs::requests().isEmpty());
        w->connect_server(QStringLiteral("APP20"), QString(), -1);
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Too Many Sessions"));
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 19);
        // The refused session leaves no stack page and no toolbar button: 20 buttons are the Menu
        // button plus the nineteen sessions.
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->count(), 19);
        QVERIFY(!JVmainWindowFixture::sessionStack(*w)->page(20));
        QCOMPARE(JVmainWindowFixture::sessionToolbar(*w)->findChildren<SessionButton *>().size(),
                 20); // Menu + 19

        // An ended number is taken again, the lowest first.
        w->sessionCleanup(7);
        w->sessionCleanup(4);
        w->connect_server(QStringLiteral("APP21"), QString(), -1);
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[4]->sessionText(),
                 QStringLiteral("APP21"));
        // Number 7 is still free after number 4 is taken again.
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 7));
    }

    void sameApplicationSwitchesInsteadOfOpening()
    {
        auto w = makeWindow();
        w->connect_server(QStringLiteral("A"), QString(), -1);
        w->connect_server(QStringLiteral("B"), QString(), -1);
        // A request for an application that is already open switches to its session rather than
        // opening a new one, whatever its third argument. The Menu button's "active" property
        // moves to session 1.
        w->connect_server(QStringLiteral("A"), QString(), 3);
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 2);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 1));
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[1]->property("active").toBool(), true);
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->property("active").toBool(), false);
    }

    // A command handler counts SQUERY lines, so the first NewText shows that dispatch works before
    // the cleanup.
    void cleanupStopsTheDispatcherBeforeEventsRun()
    {
        auto w = makeWindow();
        w->connect_server(QStringLiteral("A"), QString(), -1);
        QPointer<pl_Controller> controller = JVmainWindowFixture::controllers(*w)[1];
        QPointer<jvNetwork> connection = JVmainWindowFixture::connections(*w)[1];
        int ran = 0;
        controller->setCommandHandler(CMD_SQUERY, [&ran](const QStringList &) { ++ran; });
        controller->startServerApplication();
        const QString line = QStringLiteral("<SQUERY>|X|</SQUERY>\n");
        emit connection->NewText(line);
        QCOMPARE(ran, 1);
        // Text that arrives while the cleanup lets events run reaches no dispatcher.
        QTimer::singleShot(0, connection, [connection, line] { emit connection->NewText(line); });
        w->sessionCleanup(1);
        QCOMPARE(ran, 1);
        // The session's table slots are empty at once, but the objects themselves only go once
        // deferred deletions run.
        QVERIFY(!JVmainWindowFixture::controllers(*w)[1] &&
                !JVmainWindowFixture::connections(*w)[1] &&
                !JVmainWindowFixture::sessionButtons(*w)[1]);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!controller);
        QVERIFY(!connection);
    }

    void sessionEndShowsTheHighestLiveSession()
    {
        auto w = makeWindow();
        for (const char *app : {"A", "B", "C"})
            w->connect_server(QString::fromLatin1(app), QString(), -1);
        QSignalSpy ended(JVmainWindowFixture::sessionStack(*w).data(),
                         &jvWidgetStack::sessionEnded);
        // Ending session 2 of three emits sessionEnded once, with 1 as its argument. The stack
        // then shows session 3, the highest one still open, and no box is shown.
        w->sessionStopped(2, QStringLiteral("disconnect"));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 3));
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[3]->property("active").toBool(), true);
        QVERIFY(JVdialogs::requests().isEmpty());
        w->connect_server(QStringLiteral("D"), QString(), -1);
        // The freed number 2 is taken by the next session, and its button is labelled with that
        // number.
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->sessionText(), QStringLiteral("D"));
        QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->text(), QStringLiteral("Session 2"));
    }

    // Both rows end every session and write the notice file. With the inactivity warning on, the
    // program restarts; with it off, it only quits.
    void timeoutEndsAllSessionsOnce_data()
    {
        QTest::addColumn<bool>("inactivityWarning");
        QTest::addColumn<int>("restarts");
        QTest::newRow("warning on: restart") << true << 1;
        QTest::newRow("warning off: quit") << false << 0;
    }
    void timeoutEndsAllSessionsOnce()
    {
        QFETCH(bool, inactivityWarning);
        QFETCH(int, restarts);
        Settings s = silentSettings();
        s.inactivityWarning = inactivityWarning;
        writeSettings(s);
        // The clock is fixed so the notice text below is known in full.
        JVclock::setNow(QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)));
        auto w = makeWindow();
        QSignalSpy terminated(w.get(), &jvMain::terminate);
        for (const char *app : {"A", "B", "C"})
            w->connect_server(QString::fromLatin1(app), QString(), -1);
        // Two time-out reports in a row. The checks below show the sessions end, and the later
        // QTRY shows terminate fires only once.
        w->applicationTimedOut(3, 2);
        w->applicationTimedOut(3, 1);
        JVclock::setNow(QDateTime());
        for (int n = 1; n <= 3; ++n)
            QVERIFY(!JVmainWindowFixture::isSessionLive(*w, n));
        QVERIFY(!JVmainWindowFixture::loginFrame(*w)->isHidden());
        QCOMPARE(JVtest::readFile(dataPath(QStringLiteral("notification.txt"))),
                 QByteArray("The application timed out on Tue Mar 5 2024 at 14:05:09 due to "
                            "inactivity.\n"));
        // One second later the program ends, restarting itself when the warning is on.
        QTRY_COMPARE(terminated.size(), 1);
        QVERIFY(JVlauncher::quitCount() >= 1);
        QCOMPARE(JVlauncher::restartCount(), restarts);
        // The next start shows the notice once.
        auto next = makeWindow();
        QVERIFY(JVmainWindowFixture::noticeLabel(*next)->text().startsWith(
            QStringLiteral("The application timed out")));
    }

    // A redirect logs in again with what the session kept. Here it kept no password, so the login
    // stops at the missing password and the redirect is dropped.
    void redirectThatCannotLogInAgainLeavesNoBlankWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("quits");
        QTest::newRow("login screen") << QStringList{QStringLiteral("Jolvane")} << 0;
        QTest::newRow("started with arguments: quits")
            << QStringList{QStringLiteral("Jolvane"), QStringLiteral("ann")} << 1;
    }
    void redirectThatCannotLogInAgainLeavesNoBlankWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, quits);
        auto w = makeWindow(arguments);
        // A session whose login kept no password: the new login stops at the missing password.
        w->connect_server(QStringLiteral("A"), QString(), -1);
        // Once the session has started, the login frame is hidden, which is the state the redirect
        // must not leave behind.
        w->sessionStarted(1);
        QVERIFY(JVmainWindowFixture::loginFrame(*w)->isHidden());
        JVdialogs::clear();
        JVlauncher::clear();
        w->serverRedirect(QStringLiteral("other.example"), 1);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Missing Password"));
        QVERIFY(!JVmainWindowFixture::redirecting(*w));
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 1));
        QCOMPARE(JVlauncher::quitCount(), quits);
        // The program ends without a working session.
        if (quits)
            QCOMPARE(JVlauncher::lastQuitStatus(), 1);
        // Without arguments, the login screen comes back and the session stack is hidden, so no
        // empty window is left.
        if (!quits) {
            QVERIFY(!JVmainWindowFixture::loginFrame(*w)->isHidden());
            QVERIFY(JVmainWindowFixture::sessionStack(*w)->isHidden());
        }
    }

    // Started with user and password as arguments, the program quits when its last session ends.
    // The status is 1 if no session ever logged in and 0 if one did.
    void lastSessionWithArgumentsQuits_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("status");
        QTest::newRow("never logged in: status 1") << false << 1;
        QTest::newRow("logged in: status 0") << true << 0;
    }
    void lastSessionWithArgumentsQuits()
    {
        QFETCH(bool, loggedIn);
        QFETCH(int, status);
        auto w =
            makeWindow({QStringLiteral("Jolvane"), QStringLiteral("ann"), QStringLiteral("pw")});
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 1);
        if (loggedIn) {
            w->sessionStarted(1);
            // A second session that never logs in ends first; the last one decides.
            w->connect_server(QStringLiteral("B"), QString(), -1);
            // A session that never logs in and is not the last one to end does not make the
            // program quit.
            w->sessionStopped(2, QStringLiteral("login failure"));
            QCOMPARE(JVlauncher::quitCount(), 0);
        }
        QSignalSpy terminated(w.get(), &jvMain::terminate);
        w->sessionStopped(1, QStringLiteral("disconnect"));
        QCOMPARE(terminated.size(), 1);
        QCOMPARE(JVlauncher::quitCount(), 1);
        QCOMPARE(JVlauncher::lastQuitStatus(), status);
    }

    // With recording off, quitProgram really ends the program. It is called before exec(), and the
    // test expects exec() to return that status.
    void quitEndsTheEventLoopWithItsStatus()
    {
        JVlauncher::setRecording(false);
        JVlauncher::quitProgram(1);
        const int status = QApplication::exec();
        JVlauncher::setRecording(true);
        QCOMPARE(status, 1);
    }

    // ---- session buttons and the stack ----
    void menuButtonOpensItsMenuOnEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("opens");
        QTest::newRow("Menu button") << 0 << true;
        QTest::newRow("session button") << 1 << false;
    }
    // Only the Menu button, index 0, opens its menu when the pointer enters. Any button's click
    // emits switchSession with the button's current session number.
    void menuButtonOpensItsMenuOnEntry()
    {
        QFETCH(int, index);
        QFETCH(bool, opens);
        QWidget window;
        auto *button = new SessionButton(index, &window, QStringLiteral("APP"), "button");
        auto *menu = new QMenu(&window);
        menu->addAction(QStringLiteral("Launch"));
        button->setPopupMenu(menu);
        window.show();
        QCOMPARE(button->objectName(), QStringLiteral("button"));
        QCOMPARE(button->property("active").toBool(), false);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(button, &enter);
        QCOMPARE(menu->isVisible(), opens);
        menu->hide();

        QSignalSpy switched(button, &SessionButton::switchSession);
        button->click();
        QCOMPARE(switched.size(), 1);
        QCOMPARE(switched.at(0).at(0).toInt(), index);
        // setSessionInfo replaces the number and the text, so the next click reports 5.
        button->setSessionInfo(5, QStringLiteral("OTHER"), QStringLiteral("info"));
        button->click();
        QCOMPARE(switched.at(1).at(0).toInt(), 5);
        QCOMPARE(button->sessionText(), QStringLiteral("OTHER"));
    }

    // The stack has page slots 0 to 99. Slots 100 and -1 are refused and add nothing, and
    // removeWidget empties slot 99 again.
    void stackSlotsAreRangeChecked()
    {
        jvWidgetStack stack;
        auto *page = new QWidget(&stack);
        QVERIFY(!stack.setPage(100, page));
        QVERIFY(!stack.setPage(-1, page));
        QCOMPARE(stack.count(), 0);
        QVERIFY(stack.setPage(99, page));
        QCOMPARE(stack.page(99), page);
        QVERIFY(!stack.page(100));
        stack.removeWidget(page, 99);
        QVERIFY(!stack.page(99));
        QCOMPARE(stack.count(), 0);
    }
};

JV_TEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
