// The launch bar and the drop menu in the running main window, driven by the scripted test
// server: creation in both modes, a second session taking the bar over, a click opening exactly
// one further session, and the bar's deletion by its owner and by another session.

#include "JVmainWindowFixture.h"
#include "JVmenuClick.h"
#include "JVsessionFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "browser/JVbrowserFactory.h"
#include "core/JVlauncher.h"
#include "core/LBAR.h"
#include "core/SessionButton.h"
#include "core/dropMenu.h"
#include "core/jvMainFrame.h"
#include "core/jvWidgetStack.h"
#include "dispatcher/pl_Controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace JVmainTest;

// A browser that only records what it was asked to show.
class PageRecorder : public JVbrowserWidget
{
public:
    using JVbrowserWidget::JVbrowserWidget;
    QList<QUrl> pages;
    int skipWindowFlag = -1;
    int id() const override { return 1; }
    void navigate(const QUrl &url, const QString &, bool) override { pages.append(url); }
    void applySavedZoom() override {}
    void setAuthUser(const QString &) override {}
    void setAuthRetryPassword(const QString &) override {}
    void setAuthPassword(const QString &) override {}
    void setSessionHost(const QString &) override {}
};

class LaunchBarWireTest : public JVmainWindowTest
{
    Q_OBJECT

    // The browser windows the launch entries opened.
    QList<QPointer<QWidget>> launchWindows;

    void writeServerSettings(bool styleSheets)
    {
        Settings s = settingsFor(*server, QStringLiteral("SETAPP"));
        s.styleSheets = styleSheets;
        writeSettings(s);
    }

    JVtestConnection *waitForSession(jvMain *w, int connectionIndex, int number)
    {
        JVtestConnection *peer = server->waitForConnection(connectionIndex);
        if (!peer || !peer->waitForLogin())
            return nullptr;
        const bool shown = JVtestServer::waitUntil(
            [w, number] {
                return JVmainWindowFixture::sessionPage(*w, number) &&
                       JVmainWindowFixture::sessionStack(*w)->currentWidget() ==
                           JVmainWindowFixture::sessionPage(*w, number);
            },
            5000);
        return shown ? peer : nullptr;
    }

    // The drop menu's style sheet, where the program reads its sheets: below its working
    // folder, which is the data folder once the window is made.
    static bool offerDropMenuStyle()
    {
        const QString folder = QDir::currentPath() + QStringLiteral("/css");
        return QDir().mkpath(folder) &&
               JVtest::writeFile(folder + QStringLiteral("/dropmenu-left1.css"), "QMenu { }");
    }

    // Sends lines and waits until the session ran them: its answer to a START comes after them.
    static bool play(JVtestConnection *peer, const QStringList &lines)
    {
        const int from = peer->answerLines().size();
        for (const QString &line : lines)
            peer->sendLine(line);
        peer->sendLine(QStringLiteral("<FORM>|START|1| | | | | | |</FORM>"));
        return peer->waitForAnswer(QStringLiteral("!<FORM>|STARTED"), from) >= 0;
    }

    // The first session, logged in from the login screen: its end brings the screen back.
    JVtestConnection *loginFromScreen(jvMain *w)
    {
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        return waitForSession(w, 0, 1);
    }

    // What the server does while the user has a menu of the bar open: it deletes the bar, with a
    // line in the same read that must be run at once, or the connection ends and with it the
    // last session. True once that took effect.
    static bool removeBar(JVtestConnection *peer, bool cut, jvMain *w)
    {
        if (cut) {
            peer->abort();
            return JVtestServer::waitUntil(
                [w] {
                    return JVmainWindowFixture::loginFrame(*w) &&
                           !JVmainWindowFixture::loginFrame(*w)->isHidden();
                },
                5000);
        }
        const int from = peer->answerLines().size();
        peer->send("<LBAR>|DELETE| |</LBAR>\n<FORM>|START|1| | | | | | |</FORM>\n");
        return peer->waitForAnswer(QStringLiteral("!<FORM>|STARTED"), from) >= 0;
    }

    // Records whether the object was freed while a nested loop ran.
    static void watchFree(QObject *object, bool *freedInLoop)
    {
        QObject::connect(object, &QObject::destroyed,
                         [freedInLoop] { *freedInLoop = JVdialogs::loopDepth() > 0; });
    }

    // Launch entries open their pages in recorded browser windows.
    void recordLaunchWindows()
    {
        JVbrowserFactory::setMaker([this](QWidget *parent, const QString &objectName, int flag) {
            auto *browser = new PageRecorder(parent);
            browser->setObjectName(objectName);
            browser->skipWindowFlag = flag;
            launchWindows << browser;
            return browser;
        });
    }
    int liveLaunchWindows() const
    {
        return int(std::count_if(launchWindows.cbegin(), launchWindows.cend(),
                                 [](const QPointer<QWidget> &w) { return !w.isNull(); }));
    }

protected:
    void initTest() override { QVERIFY(startWorld()); }
    void cleanupTest() override
    {
        // A window nothing owned would outlive the test.
        for (const QPointer<QWidget> &window : qAsConst(launchWindows))
            delete window.data();
        launchWindows.clear();
    }
    void cleanupAfterServer() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(QStringLiteral("css")).removeRecursively();
        useStyleSheets = false;
    }

private slots:

    void launchBarOpensOneFurtherSession()
    {
        writeServerSettings(false);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|LEFT|10.20.30| |</LBAR>",
                             "<LBAR>|BUTTON|100| | |S|X|t|X| |</LBAR>",
                             "<LBAR>|BUTTON|-1| | |S|X|t|X| |</LBAR>",
                             "<LBAR>|BUTTON|2| | |S|Orders|Open orders|ORDERS| |</LBAR>",
                             "<LBAR>|BUTTON|5| | |U|Editor|t|editor|a b|</LBAR>"}));
        auto *bar = qobject_cast<LBAR *>(lbarWidget.data());
        QVERIFY(bar);
        QCOMPARE(JVmainWindowFixture::lowerBox(*w)->indexOf(bar), 0);
        QCOMPARE(bar->palette().color(bar->backgroundRole()), QColor(10, 20, 30));
        QCOMPARE(bar->firstId, 2);
        QVERIFY(bar->buttonAt(2)->isFocused() && bar->buttonAt(2)->isActivated());
        QCOMPARE(JVsessionFixture::currentButton(JVmainWindowFixture::controllers(*w)[1]).data(),
                 bar->buttonAt(2).data());

        bar->buttonAt(5)->click();
        QCOMPARE(JVlauncher::started().size(), 1);
        QCOMPARE(JVlauncher::started().first().arguments, QStringList{"a b"});

        // One click with the mouse asks for one session.
        QSignalSpy asked(bar, &LBAR::startSession);
        QTest::mouseClick(bar->buttonAt(2), Qt::LeftButton);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), (QVariantList{"ORDERS", " ", 2}));
        JVtestConnection *second = waitForSession(w.get(), 1, 2);
        QVERIFY(second);
        QCOMPARE(second->loginFields().at(6), QStringLiteral("ORDERS"));
        // The same application again shows the session that runs it.
        bar->buttonAt(2)->click();
        QCOMPARE(JVmainWindowFixture::sessionCount(*w), 2);
        QVERIFY(!JVmainWindowFixture::isSessionLive(*w, 3));
        QCOMPARE(JVmainWindowFixture::controllers(*w)[2]->sessionSetup().lbarIndex, 2);
        QCOMPARE(JVsessionFixture::currentButton(JVmainWindowFixture::controllers(*w)[2]).data(),
                 bar->buttonAt(2).data());

        // The second session takes the bar over and cannot delete it.
        QVERIFY(play(second, {"<LBAR>|CREATE|TOP| |</LBAR>", "<LBAR>|DELETE|TIMEOUT|</LBAR>"}));
        QCOMPARE(JVsessionFixture::launchBar(JVmainWindowFixture::controllers(*w)[2]).data(), bar);
        QVERIFY(!JVsessionFixture::lbarOwner(JVmainWindowFixture::controllers(*w)[2]));
        QVERIFY(lbarWidget);
        QVERIFY(JVmainWindowFixture::isSessionLive(*w, 2));

        // The owner's deletion with TIMEOUT ends the sessions.
        first->sendLine(QStringLiteral("<LBAR>|DELETE|TIMEOUT|</LBAR>"));
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return !JVmainWindowFixture::isSessionLive(*w, 1) &&
                       !JVmainWindowFixture::isSessionLive(*w, 2);
            },
            5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!LBAR::launchBarInstance());
    }

    void pageEntriesOpenTheEmbeddedBrowser()
    {
        QList<PageRecorder *> made;
        JVbrowserFactory::setMaker(
            [&made](QWidget *parent, const QString &objectName, int skipWindowFlag) {
                auto *browser = new PageRecorder(parent);
                browser->setObjectName(objectName);
                browser->skipWindowFlag = skipWindowFlag;
                made.append(browser);
                return browser;
            });
        writeServerSettings(false);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first,
                     {"<LBAR>|CREATE|LEFT| | |</LBAR>",
                      "<LBAR>|BUTTON|3| | |U|Web|t|browser.bat|https://example.com/help|</LBAR>"}));
        auto *bar = qobject_cast<LBAR *>(lbarWidget.data());
        QVERIFY(bar);

        bar->buttonAt(3)->click();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first()->objectName(), QStringLiteral("lbarBrowser"));
        QCOMPARE(made.first()->parentWidget(), bar->parentWidget());
        QCOMPARE(made.first()->skipWindowFlag, 1);
        QCOMPARE(made.first()->pages,
                 QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))});
        // The second click shows the page again in the same browser; no program ever starts.
        bar->buttonAt(3)->click();
        QCOMPARE(made.size(), 1);
        QCOMPARE(made.first()->pages.size(), 2);
        QVERIFY(JVlauncher::started().isEmpty());
        JVbrowserFactory::setMaker(nullptr);
    }

    void statusTextsFollowTheSessionSwitch()
    {
        writeServerSettings(false);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        auto shown = [&w](const QString &text) {
            for (const QLabel *label : w->statusBar()->findChildren<QLabel *>()) {
                if (label->text() == text)
                    return true;
            }
            return false;
        };
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        first->sendLine(QStringLiteral("<FORM>|STATLINE|1| |first|b|c|d|</FORM>"));
        QVERIFY(JVtestServer::waitUntil([&] { return shown(QStringLiteral("first")); }, 5000));
        w->connect_server(QStringLiteral("OTHER"), QString(), -1);
        JVtestConnection *second = waitForSession(w.get(), 1, 2);
        QVERIFY(second);
        second->sendLine(QStringLiteral("<FORM>|STATLINE|1| |second|b|c|d|</FORM>"));
        QVERIFY(JVtestServer::waitUntil([&] { return shown(QStringLiteral("second")); }, 5000));
        w->switchSession(1);
        QVERIFY(shown(QStringLiteral("first")));
        QVERIFY(!shown(QStringLiteral("second")));
        QCOMPARE(w->statusBar()->findChildren<QLabel *>().size(), 6);
    }

    void dropMenuInStyleSheetMode()
    {
        writeServerSettings(true);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        QVERIFY(offerDropMenuStyle());
        QVERIFY(useStyleSheets);
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first,
                     {"<LBAR>|CREATE|LEFT| |</LBAR>",
                      "<LBAR>|BUTTON|1| |more|S|Orders|t|ORDERS| |</LBAR>",
                      "<LBAR>|SEPARATOR|</LBAR>", "<LBAR>|ITEM|more|S|Stock| |STOCK| |</LBAR>"}));
        dropMenu *menu = dropMenu::dropMenuInstance();
        QVERIFY(menu);
        QVERIFY(!lbarWidget);
        QCOMPARE(serverDropMenu.data(), menu);
        QCOMPARE(JVmainWindowFixture::menuButton(*w)->popupMenu(), menu);
        // Shown as a popup of its own: the tool button's menu loop counts for nobody.
        QVERIFY(!JVmainWindowFixture::menuButton(*w)->menu());
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actionAt(1)->isActivated());

        // One click on the submenu's item opens exactly one session.
        auto *sub = qobject_cast<dropMenu *>(menu->actionAt(1)->menu());
        QVERIFY(sub);
        QSignalSpy asked(menu, &dropMenu::startSession);
        QVERIFY(JVtest::showMenu(menu));
        JVtest::movePointer(menu, JVtest::entryCentre(menu, menu->actionAt(1)));
        QTRY_VERIFY(sub->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        JVtest::clickEntry(sub, sub->actions().first());
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), (QVariantList{"STOCK", " ", 0}));
        QTRY_VERIFY(!menu->isVisible());
        JVtestConnection *second = waitForSession(w.get(), 1, 2);
        QVERIFY(second);
        QCOMPARE(second->loginFields().at(6), QStringLiteral("STOCK"));
        QVERIFY(play(second, {"<LBAR>|CREATE|LEFT| |</LBAR>"}));
        QCOMPARE(JVsessionFixture::dropMenuPtr(JVmainWindowFixture::controllers(*w)[2]).data(),
                 menu);
        QCOMPARE(dropMenu::dropMenuInstance(), menu);
        QCOMPARE(server->connections().size(), 2);

        // The owner deletes it without ending its session.
        QVERIFY(play(first, {"<LBAR>|DELETE| |</LBAR>"}));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!dropMenu::dropMenuInstance());
        QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
    }

    void deleteThenCreateInOneReadBuildsANewBar_data()
    {
        QTest::addColumn<bool>("styleSheets");
        QTest::newRow("launch bar") << false;
        QTest::newRow("drop menu") << true;
    }
    void deleteThenCreateInOneReadBuildsANewBar()
    {
        QFETCH(bool, styleSheets);
        writeServerSettings(styleSheets);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        QVERIFY(!styleSheets || offerDropMenuStyle());
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|LEFT| |</LBAR>",
                             "<LBAR>|BUTTON|0| |pop|S|Orders|t|ORDERS| |</LBAR>"}));
        QPointer<QObject> old = styleSheets ? static_cast<QObject *>(dropMenu::dropMenuInstance())
                                            : static_cast<QObject *>(LBAR::launchBarInstance());
        QVERIFY(old);

        // The owner builds the bar again: its whole definition comes in one piece.
        const int from = first->answerLines().size();
        first->send("<LBAR>|DELETE| |</LBAR>\n<LBAR>|CREATE|LEFT| |</LBAR>\n"
                    "<LBAR>|BUTTON|1| |pop|S|Stock|t|STOCK| |</LBAR>\n"
                    "<LBAR>|ITEM|pop|S|Today| |DAY| |</LBAR>\n"
                    "<FORM>|START|1| | | | | | |</FORM>\n");
        QVERIFY(first->waitForAnswer(QStringLiteral("!<FORM>|STARTED"), from) >= 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!old);
        QMenu *popup = nullptr;
        if (styleSheets) {
            dropMenu *menu = dropMenu::dropMenuInstance();
            QVERIFY(menu);
            QCOMPARE(serverDropMenu.data(), menu);
            QCOMPARE(JVmainWindowFixture::menuButton(*w)->popupMenu(), menu);
            QCOMPARE(menu->actions().size(), 1);
            QVERIFY(menu->actionAt(1));
            popup = menu->actionAt(1)->menu();
        } else {
            LBAR *bar = LBAR::launchBarInstance();
            QVERIFY(bar);
            QCOMPARE(lbarWidget.data(), bar);
            QVERIFY(bar->buttonAt(1)->isVisibleTo(bar));
            QVERIFY(bar->buttonAt(0)->isHidden());
            popup = bar->buttonAt(1)->popup;
        }
        QVERIFY(popup);
        QCOMPARE(popup->actions().size(), 1);
        QCOMPARE(popup->actions().first()->text(), QStringLiteral("Today"));
    }

    void ownerEndingKeepsTheToolbarForTheOtherSessions()
    {
        writeServerSettings(false);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|LEFT| |</LBAR>",
                             "<LBAR>|BUTTON|0| | |S|Orders|t|ORDERS| |</LBAR>"}));
        QVERIFY(JVsessionFixture::lbarOwner(JVmainWindowFixture::controllers(*w)[1]));
        w->connect_server(QStringLiteral("OTHER"), QString(), -1);
        QVERIFY(waitForSession(w.get(), 1, 2));
        QVERIFY(!JVmainWindowFixture::sessionToolbar(*w)->isHidden());

        // The owner's session ends; the window shows the other one with its toolbar.
        first->sendLine(QStringLiteral("<OPERATE>|DISCONNECT|</OPERATE>"));
        QVERIFY(JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!JVmainWindowFixture::controllers(*w)[1]);
        QCOMPARE(JVmainWindowFixture::sessionStack(*w)->currentWidget(),
                 JVmainWindowFixture::sessionPage(*w, 2));
        QVERIFY(!JVmainWindowFixture::sessionToolbar(*w)->isHidden());
        QVERIFY(JVmainWindowFixture::sessionButtons(*w)[2] &&
                !JVmainWindowFixture::sessionButtons(*w)[2]->isHidden());
        // The bar goes with the session that built it.
        QVERIFY(!LBAR::launchBarInstance());
    }

    // The user has a button's popup open (a right click) when the bar goes: the popup closes,
    // nothing is freed while its loop runs, nothing launches, and the session goes on.
    void popupOpenWhileTheBarGoes_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("bar deleted") << false;
        QTest::newRow("connection cut") << true;
    }
    void popupOpenWhileTheBarGoes()
    {
        QFETCH(bool, cut);
        writeServerSettings(false);
        auto w = makeWindow();
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|LEFT| |</LBAR>",
                             "<LBAR>|BUTTON|0| |tools|U|Tools|t|tools| |</LBAR>",
                             "<LBAR>|ITEM|tools|U|Editor| |editor| |</LBAR>"}));
        QPointer<LBAR> bar = LBAR::launchBarInstance();
        QVERIFY(bar);
        QPointer<LBarButton> button = bar->buttonAt(0);
        QPointer<AutoPopup> popup = button->popup;
        QVERIFY(popup);
        bool freedInLoop = false;
        watchFree(bar, &freedInLoop);

        // The real popup; its answer, the Editor entry, comes once the removal ran in its loop.
        bool asked = false;
        bool removed = false;
        bool openAfter = true;
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) {
            if (request.kind != JVdialogs::PopupMenu || asked)
                return QVariant();
            asked = true;
            removed = removeBar(first, cut, w.get());
            openAfter = popup && popup->isVisible();
            return QVariant(0);
        });
        JVdialogs::setRealBoxes(10);
        QTest::mousePress(button, Qt::RightButton);
        QVERIFY(asked);
        QVERIFY(removed);
        QVERIFY2(!freedInLoop, "the bar was freed inside its popup's loop");
        QVERIFY2(!openAfter, "the popup of the removed bar stayed open");
        QVERIFY(JVlauncher::started().isEmpty());
        QTRY_VERIFY(!bar);
        if (!cut) {
            QVERIFY(play(first, {}));
            QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
        }
    }

    // The drop menu is open (the pointer rests on the Menu button) when the bar goes: the menu
    // closes at once, its entries launch nothing, and the line after the deletion is answered
    // while the user does nothing.
    void dropMenuOpenWhileTheBarGoes_data()
    {
        QTest::addColumn<bool>("cut");
        QTest::newRow("bar deleted") << false;
        QTest::newRow("connection cut") << true;
    }
    void dropMenuOpenWhileTheBarGoes()
    {
        QFETCH(bool, cut);
        writeServerSettings(true);
        auto w = makeWindow();
        QVERIFY(offerDropMenuStyle());
        JVtestConnection *first = loginFromScreen(w.get());
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|LEFT| |</LBAR>",
                             "<LBAR>|BUTTON|1| |more|U|Tools|t|tools| |</LBAR>",
                             "<LBAR>|ITEM|more|U|Editor| |editor| |</LBAR>"}));
        QPointer<dropMenu> menu = dropMenu::dropMenuInstance();
        QVERIFY(menu);
        QPointer<QAction> entry = menu->actionAt(1).data();
        QPointer<QMenu> sub = entry->menu();
        QVERIFY(sub);
        QPointer<QAction> item = sub->actions().value(0);
        QVERIFY(item);
        bool freedInLoop = false;
        watchFree(menu, &freedInLoop);

        // Once the menu shows, the server acts; then the user picks both kinds of entry.
        bool shown = false;
        bool removed = false;
        bool openAfter = true;
        int uncountedLoops = -1;
        connect(menu.data(), &QMenu::aboutToShow, this, [&] {
            if (shown)
                return;
            shown = true;
            QTimer::singleShot(0, this, [&] {
                // The loops that run while the menu is open: the dialog module counts each.
                uncountedLoops = QThread::currentThread()->loopLevel() - JVdialogs::loopDepth();
                removed = removeBar(first, cut, w.get());
                openAfter = (menu && menu->isVisible()) || (sub && sub->isVisible());
                if (entry)
                    entry->trigger();
                if (item)
                    item->trigger();
                // However it was opened, the menu is closed now.
                if (menu)
                    menu->hide();
            });
        });
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(JVmainWindowFixture::menuButton(*w), &enter);
        QTRY_VERIFY(shown);
        QTRY_VERIFY(removed);
        QCOMPARE(uncountedLoops, 0);
        QVERIFY2(!openAfter, "the drop menu of the removed bar stayed open");
        QVERIFY2(JVlauncher::started().isEmpty(),
                 qPrintable(JVlauncher::started().value(0).program + " was launched"));
        QVERIFY2(!freedInLoop, "the drop menu was freed inside a nested loop");
        QTRY_VERIFY(!menu);
        QVERIFY(!JVmainWindowFixture::menuButton(*w)->popupMenu());
        if (!cut)
            QVERIFY(JVmainWindowFixture::isSessionLive(*w, 1));
    }

    // A page a launch entry opened goes with the bar or menu that opened it: deleting and
    // defining the bar again, over and over, leaves no window behind.
    void launchWindowsGoWithTheirBar_data()
    {
        QTest::addColumn<bool>("styleSheets");
        QTest::newRow("launch bar") << false;
        QTest::newRow("drop menu") << true;
    }
    void launchWindowsGoWithTheirBar()
    {
        QFETCH(bool, styleSheets);
        recordLaunchWindows();
        writeServerSettings(styleSheets);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        QVERIFY(!styleSheets || offerDropMenuStyle());
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        for (int cycle = 1; cycle <= 3; ++cycle) {
            QVERIFY(play(first, {"<LBAR>|CREATE|LEFT| |</LBAR>",
                                 "<LBAR>|BUTTON|0| | |U|Help|t|browser.bat|https://example.com/"
                                 "help|</LBAR>"}));
            if (styleSheets)
                dropMenu::dropMenuInstance()->actionAt(0)->trigger();
            else
                LBAR::launchBarInstance()->buttonAt(0)->click();
            QCOMPARE(launchWindows.size(), cycle);
            QPointer<QWidget> page = launchWindows.last();
            QVERIFY(page);
            QVERIFY(play(first, {"<LBAR>|DELETE| |</LBAR>"}));
            QVERIFY2(!page || page->isHidden(), "the page stayed open after its bar went");
            QTRY_COMPARE(liveLaunchWindows(), 0);
        }
    }

    void unknownAlignmentEndsTheProgram()
    {
        writeServerSettings(false);
        auto w = makeWindow({"Jolvane", "alice", "s3cret"});
        JVtestConnection *first = waitForSession(w.get(), 0, 1);
        QVERIFY(first);
        QVERIFY(play(first, {"<LBAR>|CREATE|RIGHT| |</LBAR>"}));
        QVERIFY(!lbarWidget);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("LBAR Create Error"));
        QCOMPARE(JVlauncher::quitCount(), 1);
    }
};

JV_TEST_MAIN(LaunchBarWireTest)
#include "tst_launchbar_wire.moc"
