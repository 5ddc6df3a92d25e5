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
            controller()->browsers[controller()->controllerNumber].data());
    }

    QString browseLine(const QString &path, const QString &title, int form = -1) const
    {
        QString line = QStringLiteral("<BROWSE>|") + http.url(path) +
                       QStringLiteral("#<JVSERVER>|") + title + QLatin1Char('|');
        if (form >= 0)
            line += QString::number(form) + QLatin1Char('|');
        return line + QStringLiteral("</BROWSE>");
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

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

    void cleanup()
    {
        session.reset();
        JVtest::resetProgramState();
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

    void formNumberOutOfRangeUsesTheWindowBrowser()
    {
        QVERIFY(run(browseLine(QStringLiteral("/page.html"), QStringLiteral("Window"), 100)));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QVERIFY(browser->parentWidget() == session->page.get());
    }

    void documentIsNotShown()
    {
        http.page("/list.csv", "a,b\n1,2\n");
        QVERIFY(run(QStringLiteral("<BROWSE>|") + http.url(QStringLiteral("/list.csv")) +
                    QStringLiteral("?<JVSERVER>|List|</BROWSE>")));
        QPointer<JVbrowserWidget> browser = sessionBrowser();
        QVERIFY(browser);
        QVERIFY(JVtestServer::waitUntil([&] { return !http.requests.isEmpty(); }, 20000));
        QTest::qWait(500);
        QVERIFY(!browser || !browser->isVisible());
    }
};

JV_BROWSER_TEST_MAIN(BrowserWireTest)
#include "tst_x11_browser_wire.moc"
