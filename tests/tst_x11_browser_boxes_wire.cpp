// A web page's own boxes (alert, confirm, prompt) in the real program: the main window, a session
// logged in to the scripted test server and a page served by a small HTTP server. While the box
// is open the server deletes the browser's form, ends the session with a time-out, or the
// connection is cut; the box is real, answered once that removal has run. The program stays up,
// the browser goes once the box is closed, and a session that lives on still answers.

#include "JVbrowserTestMain.h"
#include "JVhttpServer.h"
#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVtestServer.h"
#include "core/JVlauncher.h"
#include "core/jvMain.h"
#include "core/jvMainFrame.h"
#include "dispatcher/pl_Controller.h"
#include "forms/Form.h"

#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

using namespace JVmainTest;

namespace {

// Runs the events for a while, as a box's own loop would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// A box or input dialog that is the modal window now: the page's box, the dialog module's or Qt's.
QWidget *openPageBox()
{
    QWidget *modal = QApplication::activeModalWidget();
    return qobject_cast<QMessageBox *>(modal) || qobject_cast<QInputDialog *>(modal) ? modal
                                                                                     : nullptr;
}

int numberIn(const QString &answer)
{
    return answer.section(QLatin1Char('|'), 2, 2).toInt();
}

} // namespace

class BrowserBoxesWireTest : public JVmainWindowTest
{
    Q_OBJECT

    JVhttpServer http;

    static QString ask(JVtestConnection *peer, const QString &line, const QString &prefix)
    {
        const int from = peer->answerLines().size();
        peer->sendLine(line);
        const int at = peer->waitForAnswer(prefix, from, 20000);
        return at < 0 ? QString() : peer->answerLines().at(at);
    }

    // The window's first session, logged in and framing; null when it did not come up.
    JVtestConnection *logIn(jvMain *w)
    {
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        JVtestConnection *peer = server->waitForConnection(0);
        if (!peer || !peer->waitForLogin() ||
            !JVtestServer::waitUntil([&] { return JVmainWindowFixture::isSessionLive(*w, 1); },
                                     20000) ||
            !JVmainWindowFixture::controllers(*w)[1])
            return nullptr;
        return peer;
    }

protected:
    void initTest() override { QVERIFY(startWorld(QStringLiteral("SETAPP"))); }

private slots:
    void pageBoxOutlivesItsRemoval_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QString>("ending");
        QTest::newRow("alert, pane, form deleted") << "alert"
                                                   << "pane"
                                                   << "delete";
        QTest::newRow("confirm, window, first form deleted") << "confirm"
                                                             << "window"
                                                             << "delete";
        QTest::newRow("prompt, pane, form deleted") << "prompt"
                                                    << "pane"
                                                    << "delete";
        QTest::newRow("alert, window, time-out") << "alert"
                                                 << "window"
                                                 << "timeout";
        QTest::newRow("confirm, pane, time-out") << "confirm"
                                                 << "pane"
                                                 << "timeout";
        QTest::newRow("prompt, window, time-out") << "prompt"
                                                  << "window"
                                                  << "timeout";
        QTest::newRow("alert, pane, connection cut") << "alert"
                                                     << "pane"
                                                     << "cut";
        QTest::newRow("confirm, window, connection cut") << "confirm"
                                                         << "window"
                                                         << "cut";
        QTest::newRow("prompt, pane, connection cut") << "prompt"
                                                      << "pane"
                                                      << "cut";
    }
    void pageBoxOutlivesItsRemoval()
    {
        QFETCH(QString, box);
        QFETCH(QString, browser);
        QFETCH(QString, ending);
        const QByteArray call = box == QLatin1String("alert") ? "alert('Stop <b>here</b>')"
                                : box == QLatin1String("confirm")
                                    ? "confirm('Stop <b>here</b>')"
                                    : "prompt('Stop <b>here</b>', 'x')";
        http.page("/boxes.html", "<html><head><title>Boxes</title></head><body><script>"
                                 "setTimeout(function() { document.title = 'answered ' + " +
                                     call + "; }, 0);</script></body></html>");

        auto w = makeWindow();
        QPointer<JVtestConnection> peer = logIn(w.get());
        QVERIFY(peer);
        QPointer<pl_Controller> controller = JVmainWindowFixture::controllers(*w)[1];
        const int first =
            numberIn(ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|100|50|0|0|0|Main| | |</FORM>"),
                         QStringLiteral("!<FORM>|LAYOUT|")));
        QVERIFY(first > 0);
        int host = -1;
        if (browser == QLatin1String("pane")) {
            host = numberIn(
                ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|100|50|0|50|0|Page| | |</FORM>"),
                    QStringLiteral("!<FORM>|LAYOUT|")));
            QVERIFY(host > first);
        }
        const QPointer<Form> hostForm = Form::getForm(host > 0 ? host : first);
        QVERIFY(hostForm);

        // The removal runs while the page's box is open, and the box is answered once it has
        // run and a deleted form's time is up. The dialog module's box runs it from its answer;
        // a box the module never saw (Qt's own) is found as the modal window and closed after.
        bool removed = false;
        QPointer<QWidget> shown;
        bool hadBrowser = false;
        const auto remove = [&] {
            if (controller)
                shown = JVsessionFixture::browsers(
                    controller)[size_t(JVsessionFixture::controllerNumber(controller))];
            hadBrowser = !shown.isNull();
            if (ending == QLatin1String("cut")) {
                peer->abort();
            } else {
                QString line = QStringLiteral("<FORM>|DELETE|%1|").arg(host > 0 ? host : first);
                if (ending == QLatin1String("timeout"))
                    line = QStringLiteral("<FORM>|DELETE|%1|TIMEOUT|3|").arg(first);
                peer->sendLine(line + QStringLiteral("</FORM>"));
            }
            JVtestServer::waitUntil(
                [&] {
                    return ending == QLatin1String("delete") && host > 0
                               ? JVdialogs::isReleased(hostForm)
                               : !JVmainWindowFixture::isSessionLive(*w, 1);
                },
                20000);
            spin(800);
            removed = true;
        };
        const auto isPageBox = [](const JVdialogs::Request &request) {
            return request.title.startsWith(QLatin1String("Javascript "));
        };
        JVdialogs::setRealBoxes(10);
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) -> QVariant {
            if (!isPageBox(request))
                return QVariant();
            remove();
            if (request.kind == JVdialogs::InputText)
                return QStringLiteral("typed");
            return int(QMessageBox::Ok);
        });
        QTimer trigger;
        trigger.setInterval(20);
        connect(&trigger, &QTimer::timeout, this, [&] {
            const QList<JVdialogs::Request> asked = JVdialogs::requests();
            QPointer<QWidget> pageBox = openPageBox();
            if (!pageBox || std::any_of(asked.begin(), asked.end(), isPageBox))
                return;
            trigger.stop();
            remove();
            if (pageBox)
                pageBox->close();
        });
        trigger.start();

        QString line = QStringLiteral("<BROWSE>|") + http.url(QStringLiteral("/boxes.html")) +
                       QStringLiteral("#<JVSERVER>|Boxes|");
        if (host > 0)
            line += QString::number(host) + QLatin1Char('|');
        peer->sendLine(line + QStringLiteral("</BROWSE>"));
        QVERIFY(JVtestServer::waitUntil([&] { return removed; }, 30000));
        QVERIFY(hadBrowser);

        // The page's box went through the dialog module, its text as it stands.
        QVERIFY(JVtestServer::waitUntil([] { return !openPageBox(); }, 20000));
        QList<JVdialogs::Request> pageBoxes;
        for (const JVdialogs::Request &request : JVdialogs::requests()) {
            if (request.title.startsWith(QLatin1String("Javascript ")))
                pageBoxes << request;
        }
        QCOMPARE(pageBoxes.size(), 1);
        const QString kind = box == QLatin1String("alert")     ? QStringLiteral("Alert")
                             : box == QLatin1String("confirm") ? QStringLiteral("Confirm")
                                                               : QStringLiteral("Prompt");
        QCOMPARE(pageBoxes.first().title,
                 QStringLiteral("Javascript %1 - http://127.0.0.1:%2/").arg(kind).arg(http.port()));
        QCOMPARE(pageBoxes.first().text, QStringLiteral("Stop <b>here</b>"));
        QCOMPARE(pageBoxes.first().textFormat, Qt::PlainText);

        // Once the box has closed, the browser goes.
        QVERIFY(JVtestServer::waitUntil([&] { return !shown; }, 20000));
        if (ending == QLatin1String("delete") && host > 0) {
            // The session lives on and answers.
            QVERIFY(!ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|50|50|50|50|0|More| | |</FORM>"),
                         QStringLiteral("!<FORM>|LAYOUT|"))
                         .isEmpty());
            QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
        } else {
            // The session ended: the login screen is back.
            QVERIFY(JVtestServer::waitUntil(
                [&] {
                    return !JVmainWindowFixture::isSessionLive(*w, 1) &&
                           JVmainWindowFixture::loginFrame(*w) &&
                           !JVmainWindowFixture::loginFrame(*w)->isHidden();
                },
                20000));
        }
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void pageWindowGoesWithItsForm_data()
    {
        QTest::addColumn<int>("formType");
        QTest::newRow("plain form (type 1)") << 1;
        QTest::newRow("split form (type 3)") << 3;
        QTest::newRow("split form (type 6)") << 6;
    }
    // A page in a form opens a window of its own, whose page opens a box; while that box is
    // open the server deletes the form. The page's window (and a browser that is a window of
    // its own) leaves the screen at once, not when the box has closed and the form is freed,
    // and the page opens no box after the removal.
    void pageWindowGoesWithItsForm()
    {
        QFETCH(int, formType);
        http.page("/opener.html", "<html><head><title>Opener</title></head><body><script>"
                                  "window.open('/child.html', '_blank');</script></body></html>");
        http.page("/child.html", "<html><head><title>Child</title></head><body><script>"
                                 "setTimeout(function() { alert('first'); setInterval(function() "
                                 "{ alert('again'); }, 100); }, 300);</script></body></html>");

        auto w = makeWindow();
        QPointer<JVtestConnection> peer = logIn(w.get());
        QVERIFY(peer);
        QPointer<pl_Controller> controller = JVmainWindowFixture::controllers(*w)[1];
        QVERIFY(
            numberIn(ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|100|50|0|0|0|Main| | |</FORM>"),
                         QStringLiteral("!<FORM>|LAYOUT|"))) > 0);
        const int host = numberIn(
            ask(peer,
                QStringLiteral("<FORM>|LAYOUT|0| |%1|100|50|0|50|0|Page| | |</FORM>").arg(formType),
                QStringLiteral("!<FORM>|LAYOUT|")));
        QVERIFY(host > 0);
        const QPointer<Form> hostForm = Form::getForm(host);
        QVERIFY(hostForm);

        QPointer<QWidget> browser;
        QPointer<QWidget> pageWindow;
        bool removed = false;
        bool hadPageWindow = false;
        bool browserShownAfter = true;
        bool pageWindowShownAfter = true;
        JVdialogs::setRealBoxes(10);
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) -> QVariant {
            if (request.text != QLatin1String("first") || removed)
                return int(QMessageBox::Ok);
            browser = JVsessionFixture::browsers(
                controller)[size_t(JVsessionFixture::controllerNumber(controller))];
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (top->objectName() == QLatin1String("popupWindow") && top->isVisible())
                    pageWindow = top;
            }
            hadPageWindow = pageWindow;
            peer->sendLine(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(host));
            JVtestServer::waitUntil([&] { return JVdialogs::isReleased(hostForm); }, 20000);
            // Still inside the page's box: nothing is freed yet, but nothing is shown either.
            browserShownAfter = browser && browser->isVisible();
            pageWindowShownAfter = pageWindow && pageWindow->isVisible();
            removed = true;
            return int(QMessageBox::Ok);
        });
        peer->sendLine(QStringLiteral("<BROWSE>|") + http.url(QStringLiteral("/opener.html")) +
                       QStringLiteral("#<JVSERVER>|Opener|%1|</BROWSE>").arg(host));
        QVERIFY(JVtestServer::waitUntil([&] { return removed; }, 30000));
        QVERIFY(hadPageWindow);
        // The child's page asks again every 100 ms: a page cut off asks nothing. The marker
        // after the wait is the session's next answer.
        spin(600);
        QVERIFY(!ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|50|50|50|50|0|More| | |</FORM>"),
                     QStringLiteral("!<FORM>|LAYOUT|"))
                     .isEmpty());
        QStringList asked;
        for (const JVdialogs::Request &request : JVdialogs::requests()) {
            if (request.title.startsWith(QLatin1String("Javascript ")))
                asked << request.text;
        }
        const auto onScreen = [](bool shown) {
            return shown ? QStringLiteral("shown") : QStringLiteral("hidden");
        };
        QCOMPARE(QStringLiteral("page window %1, browser %2, boxes %3")
                     .arg(onScreen(pageWindowShownAfter), onScreen(browserShownAfter),
                          asked.join(QLatin1Char(','))),
                 QStringLiteral("page window hidden, browser hidden, boxes first"));
        QVERIFY(JVtestServer::waitUntil([&] { return !pageWindow && !browser; }, 20000));
        QVERIFY(!JVdialogs::fatalRaised());
    }
};

JV_BROWSER_TEST_MAIN(BrowserBoxesWireTest)
#include "tst_x11_browser_boxes_wire.moc"
