// The drop menu shown on a real display, clicked with the mouse and driven by keys: every kind of
// entry launches once per click or Return, an entry that has a submenu included. On the main
// window's Menu button, with a real pointer: the menu opens when the pointer arrives, stays closed
// once closed while the pointer rests there, and closes for good when the server removes it.

#include "JVmainWindowFixture.h"
#include "JVmenuClick.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVlauncher.h"
#include "core/SessionButton.h"
#include "core/dropMenu.h"
#include "core/jvMainFrame.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
QStringList fieldsOf(const QString &line)
{
    return line.split(QLatin1Char('|'));
}

// Counts the pointer's entries into a widget.
class EntryCounter : public QObject
{
public:
    explicit EntryCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int entries = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++entries;
        return false;
    }
};
} // namespace

class DropMenuClickTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<dropMenu> menu;
    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<jvMain> window;

    // The main window with one session whose server defined the drop menu: an entry with a
    // submenu of one item. The pointer is away from the Menu button.
    JVtestConnection *sessionWithDropMenu()
    {
        // The window's session builds the program's drop menu itself.
        menu.reset();
        JVmainTest::resetWorld();
        server = JVmainTest::startServer();
        if (!server)
            return nullptr;
        JVmainTest::Settings settings = JVmainTest::settingsFor(*server, QStringLiteral("SETAPP"));
        settings.styleSheets = true;
        JVmainTest::writeSettings(settings);
        window = JVmainTest::makeWindow();
        pointAwayFromMenuButton();
        // The drop menu's style sheet, below the working folder, which is now the data folder.
        const QString css = QDir::currentPath() + QStringLiteral("/css");
        if (!QDir().mkpath(css) ||
            !JVtest::writeFile(css + QStringLiteral("/dropmenu-left1.css"), "QMenu { }"))
            return nullptr;
        JVmainWindowFixture::userNameEdit(*window)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*window)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*window)->click();
        JVtestConnection *peer = server->waitForConnection(0);
        if (!peer || !peer->waitForLogin() ||
            !JVtestServer::waitUntil(
                [this] { return JVmainWindowFixture::isSessionLive(*window, 1); }, 5000))
            return nullptr;
        const int from = peer->answerLines().size();
        peer->send(
            "<LBAR>|CREATE|LEFT| |</LBAR>\n<LBAR>|BUTTON|1| |more|U|Tools|t|tools| |</LBAR>\n"
            "<LBAR>|ITEM|more|U|Editor| |editor| |</LBAR>\n"
            "<FORM>|START|1| | | | | | |</FORM>\n");
        if (peer->waitForAnswer(QStringLiteral("!<FORM>|STARTED"), from) < 0 ||
            !dropMenu::dropMenuInstance() || !QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        return peer;
    }

    // Puts the pointer in the middle of the main window, away from the Menu button, on any screen
    // size: from there it comes to the button from inside the window, as a hand does.
    void pointAwayFromMenuButton()
    {
        QCursor::setPos(window->mapToGlobal(window->rect().center()));
    }

    // Puts the pointer on the Menu button, as a hand does.
    void pointAtMenuButton()
    {
        SessionButton *button = JVmainWindowFixture::menuButton(*window);
        QCursor::setPos(button->mapToGlobal(button->rect().center()));
    }

protected:
    void initTest() override
    {
        useStyleSheets = false;
        menu = std::make_unique<dropMenu>();
        menu->setAction(
            fieldsOf(QStringLiteral("<LBAR>|BUTTON|1| |more|S|Orders|t|ORDERS|srv1|</LBAR>")));
        menu->setAction(
            fieldsOf(QStringLiteral("<LBAR>|BUTTON|2| | |S|Stock|t|STOCK|srv2|</LBAR>")));
        menu->addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|more|S|Today| |DAY|srv3|</LBAR>")));
    }

private slots:
    void initTestCase()
    {
        qApp->setQuitOnLastWindowClosed(false);
        JVtest::trustTestServer();
    }
    void cleanup()
    {
        menu.reset();
        window.reset();
        server.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(QStringLiteral("css")).removeRecursively();
        useStyleSheets = false;
    }

    void eachClickLaunchesOnce_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("inSubmenu");
        QTest::addColumn<QVariantList>("launched");
        QTest::newRow("entry with a submenu") << 1 << false << QVariantList{"ORDERS", "srv1", 1};
        QTest::newRow("entry without one") << 2 << false << QVariantList{"STOCK", "srv2", 2};
        QTest::newRow("item of the submenu") << 1 << true << QVariantList{"DAY", "srv3", 0};
    }
    void eachClickLaunchesOnce()
    {
        QFETCH(int, entry);
        QFETCH(bool, inSubmenu);
        QFETCH(QVariantList, launched);
        QSignalSpy asked(menu.get(), &dropMenu::startSession);
        QVERIFY(JVtest::showMenu(menu.get()));
        QAction *action = menu->actionAt(entry);
        QMenu *clicked = menu.get();
        if (inSubmenu) {
            // The pointer resting on the entry opens its submenu; that launches nothing.
            QMenu *sub = action->menu();
            JVtest::movePointer(menu.get(), JVtest::entryCentre(menu.get(), action));
            QTRY_VERIFY(sub->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(sub));
            QCOMPARE(asked.size(), 0);
            clicked = sub;
            action = sub->actions().first();
        }
        JVtest::clickEntry(clicked, action);
        QCoreApplication::processEvents();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), launched);
        // The chosen entry closes the menu, as any choice does.
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(JVtest::postedEventsDelivered());
        QCOMPARE(asked.size(), 1);
    }

    // Keys on an entry that has a submenu: Return and Enter launch it as a click does, also
    // while the pointer resting on it has opened the submenu; Right opens the submenu, whose
    // item Return then launches.
    void keysOnAnEntryWithASubmenu_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pointerOnEntry");
        QTest::addColumn<QVariantList>("launched");
        const QVariantList entry{"ORDERS", "srv1", 1};
        QTest::newRow("Return") << int(Qt::Key_Return) << false << entry;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false << entry;
        QTest::newRow("Return, submenu opened by the pointer")
            << int(Qt::Key_Return) << true << entry;
        QTest::newRow("Right, then Return")
            << int(Qt::Key_Right) << false << QVariantList{"DAY", "srv3", 0};
    }
    void keysOnAnEntryWithASubmenu()
    {
        QFETCH(int, key);
        QFETCH(bool, pointerOnEntry);
        QFETCH(QVariantList, launched);
        QSignalSpy asked(menu.get(), &dropMenu::startSession);
        QVERIFY(JVtest::showMenu(menu.get()));
        QMenu *sub = menu->actionAt(1)->menu();
        QWidget *keysTo = menu.get();
        if (pointerOnEntry) {
            JVtest::movePointer(menu.get(), JVtest::entryCentre(menu.get(), menu->actionAt(1)));
            QTRY_VERIFY(sub->isVisible());
            QVERIFY(QTest::qWaitForWindowExposed(sub));
            QCOMPARE(QApplication::activePopupWidget(), sub);
            QVERIFY(!sub->activeAction());
            keysTo = sub;
        } else {
            // Down comes to the first entry, the one with the submenu.
            QTest::keyClick(menu.get(), Qt::Key_Down);
        }
        QCOMPARE(menu->activeAction(), menu->actionAt(1).data());
        QTest::keyClick(keysTo, Qt::Key(key));
        if (key == Qt::Key_Right) {
            QTRY_VERIFY(sub->isVisible());
            QCOMPARE(asked.size(), 0);
            QCOMPARE(sub->activeAction(), sub->actions().first());
            QTest::keyClick(sub, Qt::Key_Return);
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), launched);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(!sub->isVisible());
    }

    // The menu opens when the pointer arrives on the Menu button. Closed (Escape), it stays
    // closed while the pointer rests there, though the closing hands the pointer back to the
    // button; it opens again once the pointer left and came back.
    void menuButtonOpensOnArrivalOnly()
    {
        QVERIFY(sessionWithDropMenu());
        QPointer<dropMenu> drop = dropMenu::dropMenuInstance();
        auto *counter = new EntryCounter(JVmainWindowFixture::menuButton(*window));
        // Once open, the user closes the menu with Escape; the pointer stays on the button.
        int before = -1;
        connect(drop.data(), &QMenu::aboutToShow, this, [&] {
            if (before >= 0)
                return;
            before = counter->entries;
            QTimer::singleShot(0, this, [&] { QTest::keyClick(drop, Qt::Key_Escape); });
        });
        // A menu open again once the closing handed the pointer back is noted and closed, so
        // that the test goes on.
        bool reopened = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *popup = QApplication::activePopupWidget();
            if (before < 0 || counter->entries <= before || !popup)
                return;
            reopened = true;
            pointAwayFromMenuButton();
            popup->close();
        });
        watch.start(50);
        pointAtMenuButton();
        QTRY_VERIFY(before >= 0);
        // The entry the closing hands back has arrived, and opened nothing.
        QTRY_VERIFY(counter->entries > before);
        QCoreApplication::processEvents();
        QVERIFY2(!reopened && !drop->isVisible(),
                 "the menu opened again under the resting pointer");
        watch.stop();
        pointAwayFromMenuButton();
        QTRY_VERIFY(!JVmainWindowFixture::menuButton(*window)->underMouse());
        pointAtMenuButton();
        QTRY_VERIFY(drop->isVisible());
        drop->hide();
    }

    // The pointer rests on the Menu button with the drop menu open when the server removes the
    // bar (or defines it again in the same read, or the connection ends): the menu closes, its
    // entries launch nothing, the line after the deletion is answered while the user does
    // nothing, and no menu opens again under the resting pointer.
    void menuOpenWhileTheServerRemovesIt_data()
    {
        QTest::addColumn<QByteArray>("removal");
        QTest::newRow("bar deleted") << QByteArray("<LBAR>|DELETE| |</LBAR>\n");
        QTest::newRow("bar deleted and defined again")
            << QByteArray("<LBAR>|DELETE| |</LBAR>\n<LBAR>|CREATE|LEFT| |</LBAR>\n"
                          "<LBAR>|BUTTON|1| | |U|Stock|t|stock| |</LBAR>\n");
        QTest::newRow("connection cut") << QByteArray();
    }
    void menuOpenWhileTheServerRemovesIt()
    {
        QFETCH(QByteArray, removal);
        JVtestConnection *peer = sessionWithDropMenu();
        QVERIFY(peer);
        QPointer<dropMenu> drop = dropMenu::dropMenuInstance();
        QPointer<QAction> entry = drop->actionAt(1).data();
        QPointer<QAction> item = entry->menu()->actions().value(0);
        QVERIFY(item);
        const int from = peer->answerLines().size();
        // The server's side has taken effect: its line after the removal was answered, or the
        // session is over and the login screen back.
        const auto removed = [&] {
            if (removal.isEmpty())
                return JVmainWindowFixture::loginFrame(*window) &&
                       !JVmainWindowFixture::loginFrame(*window)->isHidden();
            const QStringList lines = peer->answerLines().mid(from);
            return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                return line.startsWith(QLatin1String("!<FORM>|STARTED|"));
            });
        };

        bool acted = false;
        int uncountedLoops = -1;
        QStringList stayedOpen;
        auto *counter = new EntryCounter(JVmainWindowFixture::menuButton(*window));
        int entriesAtShow = 0;
        connect(drop.data(), &QMenu::aboutToShow, this, [&] {
            if (acted)
                return;
            acted = true;
            entriesAtShow = counter->entries;
            QTimer::singleShot(0, this, [&] {
                uncountedLoops = QThread::currentThread()->loopLevel() - JVdialogs::loopDepth();
                if (removal.isEmpty())
                    peer->abort();
                else
                    peer->send(removal + "<FORM>|START|1| | | | | | |</FORM>\n");
            });
        });
        // Once the removal took effect no menu may be open; one that is (a tool button's loop
        // the pointer started again) is noted and closed, so that the test goes on.
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *popup = QApplication::activePopupWidget();
            if (!removed() || !popup)
                return;
            stayedOpen << popup->metaObject()->className();
            // An entry still picked launches nothing.
            if (entry)
                entry->trigger();
            if (item)
                item->trigger();
            popup->close();
        });
        watch.start(50);
        pointAtMenuButton();
        QTRY_VERIFY(acted);
        QTRY_VERIFY(removed());
        // The pointer rests on the button: the entry the closed menu hands back has come (the
        // login screen hides the button).
        if (!removal.isEmpty())
            QTRY_VERIFY(counter->entries > entriesAtShow);
        if (entry)
            entry->trigger();
        if (item)
            item->trigger();
        QTRY_VERIFY(!drop);
        watch.stop();
        QCOMPARE(uncountedLoops, 0);
        QVERIFY2(stayedOpen.isEmpty(),
                 qPrintable(stayedOpen.join(QLatin1Char(' ')) + " stayed open after the removal"));
        QVERIFY2(JVlauncher::started().isEmpty(),
                 qPrintable(JVlauncher::started().value(0).program + " was launched"));
        QVERIFY(!QApplication::activePopupWidget());
        if (!removal.isEmpty())
            QVERIFY(JVmainWindowFixture::isSessionLive(*window, 1));
    }

    void aPressThatEndsElsewhereLaunchesNoSubmenuEntry()
    {
        QSignalSpy asked(menu.get(), &dropMenu::startSession);
        QVERIFY(JVtest::showMenu(menu.get()));
        JVtest::clickEntry(menu.get(), menu->actionAt(2), menu->actionAt(1));
        QCoreApplication::processEvents();
        QCOMPARE(asked.size(), 0);
        menu->hide();
    }
};

JV_TEST_MAIN(DropMenuClickTest)
#include "tst_x11_dropmenu.moc"
