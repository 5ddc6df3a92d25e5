// "<JVSERVER>" and "<BROWSE>" over a real session against the test server, with a recording
// browser in place of the web engine: the addresses built, the credentials handed over, the
// slots used, and what goes to the default application.

#include "JVsessionFixture.h"
#include "browser/JVbrowserFactory.h"
#include "core/JVdialogs.h"
#include "core/JVlauncher.h"
#include "core/LaunchEntry.h"
#include "forms/Form.h"

#include <QFileInfo>

namespace {

// One call to navigate, kept in the order it came.
struct Navigation
{
    QUrl url;
    QString title;
    bool showWhenLoaded = false;
};

// Keeps what it was asked to do.
class RecordingBrowser : public JVbrowserWidget
{
public:
    // skip is the value the factory was given; tests compare it to tell a window browser (1) from
    // a hidden or form-pane one (0).
    RecordingBrowser(QWidget *parent, int skip)
        : JVbrowserWidget(parent)
        , skipWindowFlag(skip)
    {
    }
    int id() const override { return 7; }
    void navigate(const QUrl &url, const QString &title, bool show) override
    {
        // Every call is appended, so a count of 2 after a second command shows the same browser
        // was reused rather than a new one made.
        navigations.append({url, title, show});
    }
    // Counted rather than acted on; slotPastTheTable expects exactly one after two pages in the
    // same browser.
    void applySavedZoom() override { ++zoomsApplied; }
    void setAuthUser(const QString &user) override { authUser = user; }
    void setAuthRetryPassword(const QString &password) override { retryPassword = password; }
    void setAuthPassword(const QString &password) override { authPassword = password; }
    void setSessionHost(const QString &host) override { sessionHost = host; }

    // The four strings below stay empty until the matching setter is called, so an empty value
    // means "never handed over".
    int skipWindowFlag = 0;
    int zoomsApplied = 0;
    QList<Navigation> navigations;
    QString authUser, retryPassword, authPassword, sessionHost;
};

// Box titles and texts begin with the program's file name, without folder or suffix, so the
// expected text is built from the running test executable. QFileInfo::baseName drops everything
// from the first dot onward.
QString baseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

} // namespace

class FileCommandsBrowseWireTest : public JVsessionTest
{
    Q_OBJECT

    QList<QPointer<RecordingBrowser>> made;

    // Reads the controller's browser table through the fixture. The cast gives null for an empty
    // slot or one whose browser is gone, which moduleThatCannotLoadIsToldOnce relies on. slot must
    // lie inside the table.
    RecordingBrowser *browserIn(int slot) const
    {
        return dynamic_cast<RecordingBrowser *>(
            JVsessionFixture::browsers(controller())[slot].data());
    }

    // Every browser the code under test asks for becomes a RecordingBrowser. made keeps guarded
    // pointers, so its size counts creations across the test and a deleted browser reads as null.
    // Clearing it here keeps counts from leaking between rows.
    void initTest() override
    {
        made.clear();
        JVbrowserFactory::setMaker([this](QWidget *parent, const QString &name, int skip) {
            auto *browser = new RecordingBrowser(parent, skip);
            browser->setObjectName(name);
            made << browser;
            return browser;
        });
    }

    // Replaces the default session with one started under the given user name, so the installer
    // address can be checked for that name.
    bool startAs(const QString &user)
    {
        session = std::make_unique<JVsessionFixture>();
        session->userName = user;
        return session->start(1);
    }

private slots:
    // Columns: the user, the server line, the expected address path, the title handed to navigate,
    // and the box text that follows the program name. The "no title" row leaves the title empty,
    // which leaves two spaces at the end of the box text. A fifth field names the installer path,
    // and a blank one falls back to /setup.exe.
    void upgradeThroughTheBrowser_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");
        QTest::newRow("default installer") << "alice"
                                           << "<JVSERVER>|5.12|Client|</JVSERVER>"
                                           << "/setup.exe"
                                           << "Client"
                                           << ": 5.12 Client";
        QTest::newRow("no title") << "alice"
                                  << "<JVSERVER>|5.12|</JVSERVER>"
                                  << "/setup.exe"
                                  << ""
                                  << ": 5.12  ";
        QTest::newRow("named installer")
            << "alice"
            << "<JVSERVER>|5.12|New client|x|pub/jolvane-setup.sh|</JVSERVER>"
            << "/pub/jolvane-setup.sh"
            << "New client"
            << ": 5.12 New client";
        QTest::newRow("blank path: the default") << "alice"
                                                 << "<JVSERVER>|5.12|New client|x| |</JVSERVER>"
                                                 << "/setup.exe"
                                                 << "New client"
                                                 << ": 5.12 New client";
        // The name holds '@', '/' and '#', yet the row expects the whole string back as the URL's
        // user name and the host to stay localhost.
        QTest::newRow("a user name cannot name the host") << "eve@evil.example/x#y"
                                                          << "<JVSERVER>|5.12|Client|</JVSERVER>"
                                                          << "/setup.exe"
                                                          << "Client"
                                                          << ": 5.12 Client";
    }

    // A box, then the session host's installer in a browser of its own that stays hidden; the
    // program quits ten seconds after the download ended, not before.
    void upgradeThroughTheBrowser()
    {
        QFETCH(QString, user);
        QFETCH(QString, line);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, box);
        QVERIFY(startAs(user));
        QVERIFY(run(line));
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        // Exactly one box is expected, before the browser is used.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, baseName() + QStringLiteral(" Automatic Upgrade"));
        QCOMPARE(boxes.first().text,
                 baseName() + box + QStringLiteral("\nClick the Open button when prompted."));

        QCOMPARE(made.size(), 1);
        RecordingBrowser *browser = browserIn(0);
        QVERIFY(browser);
        // No parent: the installer browser is a top-level widget, not one placed in the session
        // page or a form.
        QVERIFY(!browser->parentWidget());
        QCOMPARE(browser->objectName(), QStringLiteral("WKBROWSER"));
        // 0 here, against 1 for the window browser that server pages get in credentials.
        QCOMPARE(browser->skipWindowFlag, 0);
        QCOMPARE(browser->navigations.size(), 1);
        const Navigation shown = browser->navigations.first();
        QCOMPARE(shown.url.scheme(), QStringLiteral("https"));
        QCOMPARE(shown.url.host(), QStringLiteral("localhost"));
        QCOMPARE(shown.url.userName(), user);
        // QUrl reports -1 when the address carries no port, so the installer address is built
        // without one.
        QCOMPARE(shown.url.port(), -1);
        QCOMPARE(shown.url.path(), path);
        QCOMPARE(shown.title, title);
        // The page is loaded hidden; only the download matters.
        QVERIFY(!shown.showWhenLoaded);
        // Quitting must wait for the download, so nothing is scheduled yet.
        QCOMPARE(JVlauncher::quitCount(), 0);

        // Stands in for the web engine finishing the download; one quit is then scheduled with a
        // delay of 10000 ms.
        emit browser->downloadEnded();
        QCOMPARE(JVlauncher::quitDelays(), QList<int>{10000});

        // A second one uses the same browser.
        QVERIFY(run(line));
        // Still one browser made, with a second navigation recorded in it.
        QCOMPARE(made.size(), 1);
        QCOMPARE(browser->navigations.size(), 2);
    }

    // Only http and https open, with the scheme in any case. Local files, other schemes and bare
    // paths are all dropped.
    void externalAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/help.html" << true;
        QTest::newRow("http") << "http://example.com/help.html?x=1" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://example.com/" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("file without slashes") << "file:passwd" << false;
        QTest::newRow("another scheme") << "ftp://example.com/x" << false;
        QTest::newRow("a program's scheme") << "mailto:someone@example.com" << false;
        QTest::newRow("no scheme") << "/usr/bin/xterm" << false;
    }

    // Addresses without the server's marker go to the default application only as web pages.
    void externalAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QVERIFY(startSession());
        // The address has no <JVSERVER> marker, so it goes to the default application, not to a
        // browser.
        QVERIFY(run(QStringLiteral("<BROWSE>|") + address + QStringLiteral("|Help|</BROWSE>")));
        const QList<QUrl> urls = JVlauncher::openedUrls();
        QCOMPARE(urls.size(), opened ? 1 : 0);
        // Compared as parsed QUrls, so the capital-letter scheme matches its own parse.
        if (opened)
            QCOMPARE(urls.first(), QUrl(address));
        // No browser is made in any row, opened or not.
        QCOMPARE(made.size(), 0);
    }

    void credentials_data()
    {
        QTest::addColumn<bool>("inForm");
        QTest::addColumn<QString>("key");
        QTest::newRow("window, no key") << false << "";
        QTest::newRow("window, key") << false << "K123";
        QTest::newRow("form pane, no key") << true << "";
        QTest::newRow("form pane, key") << true << "K123";
    }

    // A server page in a window or a form pane: the session's own host, and the key credential
    // only when the session has a key.
    void credentials()
    {
        QFETCH(bool, inForm);
        QFETCH(QString, key);
        QVERIFY(startSession());
        // The key reaches the session through a separate system command before the page is asked
        // for.
        if (!key.isEmpty())
            QVERIFY(run(QStringLiteral("<SYS>|AUTHKEY|") + key + QStringLiteral("|</SYS>")));
        QString formField;
        QPointer<Form> form;
        if (inForm) {
            // ask sends the layout command and waits for an answer line that starts with the
            // second string; numberIn takes the new form's number from it.
            const QString layout =
                session->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Orders| | |</FORM>"),
                             QStringLiteral("!<FORM>|LAYOUT|"));
            const int number = JVsessionFixture::numberIn(layout);
            QVERIFY(number > 0);
            form = Form::getForm(number);
            QVERIFY(form);
            // The form number, with its separator, becomes the fourth field of the browse command,
            // asking for the page in that form's pane.
            formField = QString::number(number) + QLatin1Char('|');
        }
        // The expected address has the marker replaced by the session host, localhost, and the
        // .pdf suffix by .jvp.
        const QString line = QStringLiteral("<BROWSE>|https://<JVSERVER>/forms/hcfa1500.pdf|"
                                            "Claim|") +
                             formField + QStringLiteral("</BROWSE>");
        QVERIFY(run(line));
        // The browser sits in the slot given by this session's controller number.
        const int slot = JVsessionFixture::controllerNumber(controller());
        RecordingBrowser *browser = browserIn(slot);
        QVERIFY(browser);
        QCOMPARE(browser->parentWidget(),
                 inForm ? static_cast<QWidget *>(form.data()) : session->page.get());
        // 1 for a window browser in the session page, 0 for one placed in a form.
        QCOMPARE(browser->skipWindowFlag, inForm ? 0 : 1);
        QCOMPARE(browser->sessionHost, QStringLiteral("localhost"));
        QCOMPARE(browser->navigations.size(), 1);
        QCOMPARE(browser->navigations.first().url,
                 QUrl(QStringLiteral("https://localhost/forms/hcfa1500.jvp")));
        QVERIFY(!browser->navigations.first().showWhenLoaded);
        // The credential is the key behind the prefix _AK_; without a key nothing is handed over,
        // not even the user name.
        const QString credential = key.isEmpty() ? QString() : QStringLiteral("_AK_") + key;
        QCOMPARE(browser->authUser, key.isEmpty() ? QString() : QStringLiteral("alice"));
        // A form pane gets the credential only as the retry password. A window gets it as the
        // password, with the string pw as the retry password.
        if (inForm) {
            QCOMPARE(browser->retryPassword, credential);
            QCOMPARE(browser->authPassword, QString());
        } else {
            QCOMPARE(browser->authPassword, credential);
            QCOMPARE(browser->retryPassword, key.isEmpty() ? QString() : QStringLiteral("pw"));
        }

        // The next page of the session comes in the same browser.
        QVERIFY(run(line));
        QCOMPARE(made.size(), 1);
        QCOMPARE(browser->navigations.size(), 2);
    }

    void noLiveFormOfTheSessionUsesTheWindowBrowser_data()
    {
        QTest::addColumn<bool>("otherSession");
        QTest::newRow("a form since deleted") << false;
        QTest::newRow("another session's form") << true;
    }

    // A form number that names no live form of this session gets the window browser: no box,
    // and another session's form gets no pane.
    void noLiveFormOfTheSessionUsesTheWindowBrowser()
    {
        QFETCH(bool, otherSession);
        QVERIFY(startSession());
        std::unique_ptr<JVsessionFixture> other;
        // maker is the session that creates the forms: this one, or a second session started with
        // number 2.
        JVsessionFixture *maker = session.get();
        if (otherSession) {
            other = std::make_unique<JVsessionFixture>();
            QVERIFY(other->start(2));
            maker = other.get();
        }
        // The making session's first form stays: deleting that one would end the session.
        QVERIFY(!maker
                     ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>"),
                           QStringLiteral("!<FORM>|LAYOUT|"))
                     .isEmpty());
        const int number = JVsessionFixture::numberIn(
            maker->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Named| | |</FORM>"),
                       QStringLiteral("!<FORM>|LAYOUT|")));
        // Guarded, so the deleted-form row can wait for it to turn null.
        QPointer<Form> form = Form::getForm(number);
        QVERIFY(form);
        if (otherSession) {
            // The lookup refuses the other session's form and logs this exact warning;
            // ignoreMessage makes that warning expected, so it does not fail the test.
            QTest::ignoreMessage(
                QtWarningMsg,
                qPrintable(
                    QStringLiteral("Form::getForm window %1 belongs to another session, refused")
                        .arg(number)));
        } else {
            QVERIFY(run(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number)));
            // Deletion is asynchronous; wait up to 5 s for the form to be gone before naming its
            // number.
            QVERIFY(JVtestServer::waitUntil([&] { return !form; }, 5000));
        }
        QVERIFY(run(
            QStringLiteral("<BROWSE>|https://<JVSERVER>/page.html|Page|%1|</BROWSE>").arg(number)));
        // Neither a dead form number nor a foreign one may raise a fatal box.
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(made.size(), 1);
        RecordingBrowser *browser = browserIn(JVsessionFixture::controllerNumber(controller()));
        QVERIFY(browser);
        // The fallback is the window browser: skip flag 1, parented to the session page.
        QCOMPARE(browser->skipWindowFlag, 1);
        QCOMPARE(browser->parentWidget(), session->page.get());
        QCOMPARE(browser->navigations.size(), 1);
        if (otherSession) {
            QVERIFY(form);
            // The other session's form still exists and holds no browser.
            QVERIFY(form->findChildren<JVbrowserWidget *>().isEmpty());
        }
    }

    // Without the browser module a server page cannot be shown: the user is told once in a box,
    // whether the page came by command or from a launch entry, and nothing else happens.
    void moduleThatCannotLoadIsToldOnce()
    {
        // Without a maker the factory must load the real module, and the folder given has none, so
        // loading fails.
        JVbrowserFactory::setMaker(nullptr);
        JVbrowserFactory::setModuleDirectory(JVtest::rootDir() + QStringLiteral("/no-module"));
        QVERIFY(startSession());
        const QString line = QStringLiteral("<BROWSE>|https://<JVSERVER>/page.html|Page|</BROWSE>");
        QVERIFY(run(line));
        // The slot stays empty; no browser is left behind after the failure.
        QVERIFY(!browserIn(JVsessionFixture::controllerNumber(controller())));
        QVERIFY(!JVbrowserFactory::moduleLoaded());
        // The box comes once the handler is done, which may be after the run's marker.
        QVERIFY(JVtestServer::waitUntil([] { return !JVdialogs::requests().isEmpty(); }, 5000));
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().kind, JVdialogs::MessageBox);
        QCOMPARE(boxes.first().icon, int(QMessageBox::Warning));
        QCOMPARE(boxes.first().title, QStringLiteral("Browser unavailable"));
        QVERIFY(boxes.first().text.startsWith(
            QLatin1String("Web pages cannot be shown: the browser module could not be loaded.")));

        // A second command and a launch-entry page follow the failure, and neither may raise
        // another box.
        QVERIFY(run(line));
        LaunchRule::BrowserRequest request;
        request.url = QUrl(QStringLiteral("https://example.com/"));
        request.objectName = QStringLiteral("lbarBrowser");
        // openLaunchPage reports failure with false.
        QVERIFY(!JVbrowserFactory::openLaunchPage(request));
        // Lets any queued box arrive before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(made.size(), 0);
    }

    // A session numbered past the table uses its last slot rather than going without a browser.
    void slotPastTheTable()
    {
        QVERIFY(startSession());
        // controllerNumber returns a reference, so the session can be renumbered past the end of
        // the table.
        JVsessionFixture::controllerNumber(controller()) = pl_Controller::BROWSER_SLOTS + 20;
        QVERIFY(run(QStringLiteral("<BROWSE>|https://<JVSERVER>/page.html|Page|</BROWSE>")));
        // The browser lands in the last slot, BROWSER_SLOTS - 1.
        RecordingBrowser *browser = browserIn(pl_Controller::BROWSER_SLOTS - 1);
        QVERIFY(browser);
        QCOMPARE(made.size(), 1);
        // Unlike the form and installer cases, this first page is asked to show once loaded.
        QVERIFY(browser->navigations.first().showWhenLoaded);
        QVERIFY(run(QStringLiteral("<BROWSE>|https://<JVSERVER>/next.html|Next|</BROWSE>")));
        QCOMPARE(made.size(), 1);
        // After two pages in the same browser the saved zoom has been applied exactly once.
        QCOMPARE(browser->zoomsApplied, 1);
    }
};

JV_TEST_MAIN(FileCommandsBrowseWireTest)
#include "tst_filecmds_browse_wire.moc"
