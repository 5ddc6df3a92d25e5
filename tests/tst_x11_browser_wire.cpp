// "<BROWSE>" through a real connection against the scripted test server, with the pages served
// by a small HTTP server: the browser module is loaded at the first browser, a window browser is
// made once per session and reused, a form gets its browser as a pane, and other addresses go to
// the default application.

#include "JVbrowserTestMain.h"
#include "JVhttpServer.h"
#include "JVsessionFixture.h"
#include "browser/JVbrowserFactory.h"
#include "core/JVlauncher.h"
#include "forms/Form.h"

#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// True when a library whose file name holds `name` is mapped into this process.
bool libraryMapped(const QByteArray &name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

} // namespace

class BrowserWireTest : public JVsessionTest
{
    Q_OBJECT

    JVhttpServer http;

    JVbrowserWidget *sessionBrowser() const
    {
        return qobject_cast<JVbrowserWidget *>(
            JVsessionFixture::browsers(
                controller())[JVsessionFixture::controllerNumber(controller())]
                .data());
    }

    QString browseLine(const QString &path, const QString &title, int form = -1) const
    {
        QString line = QStringLiteral("<BROWSE>|") + http.url(path) +
                       QStringLiteral("#<JVSERVER>|") + title + QLatin1Char('|');
        if (form >= 0)
            line += QString::number(form) + QLatin1Char('|');
        return line + QStringLiteral("</BROWSE>");
    }

protected:
    void cleanupAfterSession() override { JVtest::resetProgramState(); }

private slots:
    void init()
    {
        JVtest::resetProgramState();
        http.page("/page.html",
                  "<html><head><title>Server Page</title></head><body>Hello</body></html>");
        http.page("/second.html",
                  "<html><head><title>Second</title></head><body>Again</body></html>");
        http.requests.clear();
        QVERIFY(startSession());
    }

    // An engine that cannot start (its helper program missing) would end the whole program: it
    // is not started, the user is told in a box, and the session goes on.
    void engineThatCannotStartLeavesTheSessionGoing()
    {
        qputenv("QTWEBENGINEPROCESS_PATH", "/no/such/QtWebEngineProcess");
        const bool browsed = run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Shown")));
        QCoreApplication::processEvents();
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        QVERIFY(browsed);
        QVERIFY(!sessionBrowser());
        QVERIFY(!JVbrowserFactory::moduleLoaded());
        // The box comes once the handler is done.
        QTRY_COMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::requests().first();
        QCOMPARE(box.title, QStringLiteral("Browser unavailable"));
        QCOMPARE(box.text, QStringLiteral("Web pages cannot be shown: the web engine cannot "
                                          "start.\n\nThe web engine's helper program is "
                                          "missing: /no/such/QtWebEngineProcess"));
        QVERIFY(!session
                     ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Still| | |</FORM>"),
                           QStringLiteral("!<FORM>|LAYOUT|"))
                     .isEmpty());
        QVERIFY(!http.requested("/page.html"));
    }

    void moduleLoadsAtFirstBrowser()
    {
        // Before the first browser the web engine is not in the process at all.
        QVERIFY(!JVbrowserFactory::moduleLoaded());
        QVERIFY(!libraryMapped("libQt5WebEngineCore"));
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Shown"))));
        QVERIFY2(JVbrowserFactory::moduleLoaded(), qPrintable(JVbrowserFactory::loadError()));
        QVERIFY(libraryMapped("libQt5WebEngineCore"));
    }

    void windowBrowserShowsThePageAndIsReused()
    {
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Customers"))));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QCOMPARE(browser->objectName(), QStringLiteral("WKBROWSER"));
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
        QCOMPARE(browser->windowTitle(), QStringLiteral("Customers"));
        QVERIFY(http.requested("/page.html"));
        QVERIFY(JVlauncher::openedUrls().isEmpty());

        const int id = browser->id();
        QVERIFY(run(browseLine(QStringLiteral("/second.html"), QStringLiteral("Again"))));
        QCOMPARE(sessionBrowser(), browser.data());
        QCOMPARE(browser->id(), id);
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return http.requested("/second.html") && browser->isVisible() &&
                       browser->windowTitle() == QLatin1String("Again");
            },
            20000));
        QCOMPARE(browser->windowTitle(), QStringLiteral("Again"));
        // The page has loaded: no wait cursor is left behind.
        QVERIFY(JVtestServer::waitUntil([] { return !QApplication::overrideCursor(); }, 20000));
    }

    void otherAddressesGoToTheDefaultApplication()
    {
        QVERIFY(run(QStringLiteral("<BROWSE>|https://example.com/help.html|Help|</BROWSE>")));
        QCOMPARE(JVlauncher::openedUrls(),
                 QList<QUrl>{QUrl(QStringLiteral("https://example.com/help.html"))});
        QVERIFY(!sessionBrowser());
    }

    void formBrowserIsAPaneOfTheForm()
    {
        const QString layout =
            session->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Orders| | |</FORM>"),
                         QStringLiteral("!<FORM>|LAYOUT|"));
        const int number = JVsessionFixture::numberIn(layout);
        QVERIFY(number > 0);
        QPointer<Form> form = Form::getForm(number);
        QVERIFY(form);
        form->show();
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("In form"), number)));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QCOMPARE(browser->parentWidget(), form.data());
        QVERIFY(!browser->isWindow());
        QVERIFY(form->getFormLayout()->indexOf(browser) >= 0);
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
    }

    // A window browser is a window of its own: not a child of the session's page, framed, and
    // the user moves, resizes and closes it; closing hides it and keeps its geometry and zoom for
    // the next page. It goes with its session.
    void windowBrowserIsAWindowOfItsOwn()
    {
        QSettings().remove(QStringLiteral("wkBrowser"));
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Own"))));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QVERIFY(!browser->parentWidget());
        QVERIFY(browser->isWindow());
        QVERIFY(!(browser->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
        QVERIFY(QTest::qWaitForWindowExposed(browser));

        const QRect placed(120, 90, 640, 480);
        browser->setGeometry(placed);
        QVERIFY(JVtestServer::waitUntil([&] { return browser->geometry() == placed; }, 5000));
        QVERIFY(browser->close());
        QVERIFY(browser);
        QVERIFY(!browser->isVisible());
        QVERIFY(!QSettings().value(QStringLiteral("wkBrowser/geometry")).toByteArray().isEmpty());
        QVERIFY(QSettings().contains(QStringLiteral("wkBrowser/zoom")));

        browser->resize(320, 240);
        QVERIFY(run(browseLine(QStringLiteral("/second.html"), QStringLiteral("Again"))));
        QCOMPARE(sessionBrowser(), browser.data());
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
        QCOMPARE(browser->size(), placed.size());

        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!browser);
    }

    // Without a live form of this session the page goes to the window browser, never a box.
    void formNumberOutOfRangeUsesTheWindowBrowser_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("no form field") << "";
        QTest::newRow("form 0") << "0";
        QTest::newRow("form 100") << "100";
        QTest::newRow("a form since deleted") << "deleted";
    }
    void formNumberOutOfRangeUsesTheWindowBrowser()
    {
        QFETCH(QString, form);
        int number = form.isEmpty() ? -1 : form.toInt();
        if (form == QLatin1String("deleted")) {
            // The session's first form stays: deleting that one would end the session.
            QVERIFY(session
                        ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>"),
                              QStringLiteral("!<FORM>|LAYOUT|"))
                        .size() > 0);
            const QString layout =
                session->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Gone| | |</FORM>"),
                             QStringLiteral("!<FORM>|LAYOUT|"));
            number = JVsessionFixture::numberIn(layout);
            QPointer<Form> gone = Form::getForm(number);
            QVERIFY(gone);
            QVERIFY(run(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number)));
            QVERIFY(JVtestServer::waitUntil([&] { return !gone; }, 5000));
        }
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Window"), number)));
        QVERIFY(!JVdialogs::fatalRaised());
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QVERIFY(!browser->parentWidget());
        QVERIFY(browser->isWindow());
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
    }

    // A browser that removed itself after its download is on its way out: while a nested loop
    // still holds its free, the next page gets a new browser.
    void browserOnItsWayOutIsNotReused()
    {
        http.set("/report.pdf",
                 JVhttpServer::attachment("application/pdf", "%PDF-1.4\n%%EOF\n", "report.pdf"));
        const JVdialogs::LoopScope loop;
        QVERIFY(run(browseLine(QStringLiteral("/report.pdf"), QStringLiteral("Report"))));
        QPointer<JVbrowserWidget> gone = sessionBrowser();
        QVERIFY(gone);
        QVERIFY(JVtestServer::waitUntil([] { return !JVlauncher::openedUrls().isEmpty(); }, 20000));
        QVERIFY(gone);
        QVERIFY(JVdialogs::isReleased(gone));
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Again"))));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QVERIFY(browser != gone);
        QVERIFY(JVtestServer::waitUntil([&] { return browser->isVisible(); }, 20000));
        QCOMPARE(browser->windowTitle(), QStringLiteral("Again"));
    }

    void documentIsNotShown()
    {
        http.page("/list.csv", "a,b\n1,2\n");
        QVERIFY(run(QStringLiteral("<BROWSE>|") + http.url(QStringLiteral("/list.csv")) +
                    QStringLiteral("?<JVSERVER>|List|</BROWSE>")));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QObject *view = browser->findChild<QObject *>(QStringLiteral("WebBrowser"));
        QVERIFY(view);
        // The document has come in once the view names it.
        QVERIFY(JVtestServer::waitUntil(
            [&] { return !view->property("title").toString().isEmpty(); }, 20000));
        // A page to be shown appears 300 ms after its load got going: a timer of that time
        // started now ends after any such display.
        bool marker = false;
        QTimer::singleShot(300, this, [&marker] { marker = true; });
        QVERIFY(JVtestServer::waitUntil([&] { return marker; }, 20000));
        QVERIFY(http.requested("/list.csv"));
        QVERIFY(!browser || !browser->isVisible());
    }
};

JV_BROWSER_TEST_MAIN(BrowserWireTest)
#include "tst_x11_browser_wire.moc"
