// The launch bar and the drop menu on their own: defining buttons and items, the launch rule
// (programs through the process seam, pages through the browser hook, sessions by signal) and
// the edge cases of ids and popup items.

#include "JVtestenv.h"
#include "core/JVlauncher.h"
#include "core/LBAR.h"
#include "core/dropMenu.h"

#include <QSignalSpy>

namespace {
// Splitting on '|' keeps the empty and single-space fields, so "<LBAR>" is field 0 and every field
// keeps its position. In the definitions below, index 2 is the id, 4 the popup name, 5 the type, 6
// the label, 7 the tip, 8 the program and 9 its argument.
QStringList fieldsOf(const QString &line)
{
    return line.split(QLatin1Char('|'));
}

// Records every call to the browser hook and the last window the hook created.
struct BrowserCalls
{
    QList<LaunchRule::BrowserRequest> requests;
    // A guarded pointer, so it turns null once that window is deleted, which the removal test
    // waits for.
    QPointer<QWidget> made;
};
} // namespace

class LaunchBarTest : public JVtestCase
{
    Q_OBJECT

    BrowserCalls browser;
    std::unique_ptr<QWidget> parent;

protected:
    void initTest() override
    {
        useStyleSheets = false;
        // Each test starts with no recorded browser calls and its own parent widget.
        browser = BrowserCalls();
        parent = std::make_unique<QWidget>();
        // The hook stands in for a real browser. It hands back the window a request already names,
        // or else makes a new child window and remembers it.
        LaunchRule::setBrowserOpener([this](const LaunchRule::BrowserRequest &request) {
            browser.requests << request;
            // A browser window of a menu has no parent: the test's widget keeps it.
            if (!request.existing)
                browser.made = new QWidget(request.parent ? request.parent : parent.get());
            return request.existing ? request.existing : browser.made.data();
        });
    }

private slots:
    void cleanup()
    {
        // The hook is removed before the parent is freed, so no later call reaches a lambda that
        // refers to a freed widget.
        LaunchRule::setBrowserOpener(nullptr);
        parent.reset();
    }

    void buttonsLaunchByTheirType_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<int>("sessions");
        // The argument field "notes a.txt" reaches the process as one argument and is not split at
        // the space. A single-space argument means the program starts with no arguments.
        QTest::newRow("program, one argument")
            << "<LBAR>|BUTTON|3| | |U|Edit|tip|editor|notes a.txt|</LBAR>"
            << QStringList{"editor", "notes a.txt"} << 0;
        QTest::newRow("program, no argument")
            << "<LBAR>|BUTTON|3| | |E|Calc|tip|calc| |</LBAR>" << QStringList{"calc"} << 0;
        // A type-S button starts no process. It emits startSession with the program field, the
        // argument field and the button's id.
        QTest::newRow("session") << "<LBAR>|BUTTON|3| | |S|Orders|tip|ORDERS|host2|</LBAR>"
                                 << QStringList() << 1;
        // A type-M button with a popup name only opens its popup on hover. It launches nothing and
        // has no tooltip.
        QTest::newRow("hover popup")
            << "<LBAR>|BUTTON|3| |pp|M|More|tip|x|y|</LBAR>" << QStringList() << 0;
        QTest::newRow("other type")
            << "<LBAR>|BUTTON|3| | |Q|None|tip|x|y|</LBAR>" << QStringList() << 0;
    }
    void buttonsLaunchByTheirType()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, started);
        QFETCH(int, sessions);
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor(1, 2, 3));
        // Constructing a bar registers it as the current launch bar instance.
        QCOMPARE(LBAR::launchBarInstance(), &bar);
        QSignalSpy asked(&bar, &LBAR::startSession);
        bar.setLBar(fieldsOf(line));
        QCOMPARE(bar.firstId, 3);
        QPointer<LBarButton> button = bar.buttonAt(3);
        QVERIFY(button && !button->isHidden());
        QCOMPARE(button->toolTip().isEmpty(), button->launchType == QLatin1String("M"));
        button->click();
        const QList<JVlauncher::Started> runs = JVlauncher::started();
        // At most one process is started, and only for the program rows.
        QCOMPARE(runs.size(), started.isEmpty() ? 0 : 1);
        if (!started.isEmpty()) {
            QCOMPARE(runs.first().program, started.first());
            QCOMPARE(runs.first().arguments, started.mid(1));
        }
        QCOMPARE(asked.size(), sessions);
        if (sessions)
            QCOMPARE(asked.first(), (QVariantList{"ORDERS", "host2", 3}));
        // None of these programs is the browser program, so the browser hook is never called.
        QVERIFY(browser.requests.isEmpty());
    }

    void idsOutsideTheTableDefineNothing()
    {
        LBAR bar(parent.get(), QStringLiteral("TOP"), QColor());
        for (const char *id : {"100", "-1", "x1"}) {
            bar.setLBar(fieldsOf(
                QStringLiteral("<LBAR>|BUTTON|%1| | |U|A|t|p|a|</LBAR>").arg(QLatin1String(id))));
        }
        // "x1" reads as 0: a number field that is no number.
        QCOMPARE(bar.firstId, 0);
        QVERIFY(!bar.buttonAt(100) && !bar.buttonAt(-1));
        // The drop menu applies the same id rule. A firstId of -1 means no id was accepted.
        dropMenu menu;
        menu.setAction(fieldsOf(QStringLiteral("<LBAR>|BUTTON|100| | |U|A|t|p|a|</LBAR>")));
        menu.setAction(fieldsOf(QStringLiteral("<LBAR>|BUTTON|-1| | |U|A|t|p|a|</LBAR>")));
        QCOMPARE(menu.firstId, -1);
        QVERIFY(menu.actions().isEmpty());
        // Launching an id that was never defined starts nothing and does not fail.
        menu.launch(100);
        menu.launch(-1);
        QVERIFY(JVlauncher::started().isEmpty());
    }

    void browserEntriesOpenOneBrowserAndNoProcess()
    {
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor());
        // The program "browser.bat" sends the entry to the browser hook instead of the process
        // seam, with the argument field as the URL.
        bar.setLBar(fieldsOf(QStringLiteral(
            "<LBAR>|BUTTON|0| | |U|Web|t|browser.bat|https://example.com/a|</LBAR>")));
        bar.buttonAt(0)->click();
        bar.buttonAt(0)->click();
        QVERIFY(JVlauncher::started().isEmpty());
        QCOMPARE(browser.requests.size(), 2);
        const LaunchRule::BrowserRequest first = browser.requests.at(0);
        QCOMPARE(first.url, QUrl(QStringLiteral("https://example.com/a")));
        QCOMPARE(first.title, QStringLiteral("https://example.com/a"));
        QCOMPARE(first.objectName, QStringLiteral("lbarBrowser"));
        QCOMPARE(first.parent, parent.get());
        QCOMPARE(first.windowFlag, 1);
        QVERIFY(!first.existing);
        // The second click reuses the window the first one made.
        QCOMPARE(browser.requests.at(1).existing, browser.made.data());
        QCOMPARE(bar.browser(), browser.made.data());

        // A popup item opens with window flag 0; the drop menu names its own browser.
        bar.addPopupItem(
            fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|U|Page| |browser.bat|http://h/|</LBAR>")));
        // Adding an item creates the popup named in it, found here by its object name.
        bar.findChild<AutoPopup *>(QStringLiteral("pop"))->actions().first()->trigger();
        QCOMPARE(browser.requests.last().windowFlag, 0);
        dropMenu menu;
        menu.setAction(
            fieldsOf(QStringLiteral("<LBAR>|BUTTON|1| | |S|Web|t|browser.bat|http://h/|</LBAR>")));
        // The entry goes to the browser although its type is S, so the browser program takes
        // precedence over the type.
        menu.actionAt(1)->trigger();
        QCOMPARE(browser.requests.last().objectName, QStringLiteral("dropMenuBrowser"));
        QVERIFY(JVlauncher::started().isEmpty());
    }

    void popupItemsAreMatchedByTheirAction()
    {
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor());
        QSignalSpy asked(&bar, &LBAR::startSession);
        // Button 0 names the popup "pop", which the items below fill.
        bar.setLBar(fieldsOf(QStringLiteral("<LBAR>|BUTTON|0|x|pop|U|Tools|t|p|a|</LBAR>")));
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|U|Same| |first| |</LBAR>")));
        // A type-B item adds a separator, and a type-P item adds a submenu named by its program
        // field.
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|B| | | | |</LBAR>")));
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|U|Same| |second| |</LBAR>")));
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|S|Orders| |APP|srv|</LBAR>")));
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|pop|P|More| |sub| |</LBAR>")));
        // The count includes the separator and the submenu entry, so all five lines use a slot.
        QCOMPARE(bar.items().popupItemCount, 5);
        AutoPopup *popup = bar.buttonAt(0)->popup;
        QVERIFY(popup);
        QCOMPARE(popup->objectName(), QStringLiteral("pop"));
        QList<QAction *> actions = popup->actions();
        QCOMPARE(actions.size(), 5);
        QVERIFY(actions.at(1)->isSeparator());
        // Both items share the label "Same", and triggering the second one starts "second". Items
        // are matched by their action and not by their text.
        actions.at(2)->trigger();
        QCOMPARE(JVlauncher::started().size(), 1);
        QCOMPARE(JVlauncher::started().first().program, QStringLiteral("second"));
        actions.at(3)->trigger();
        QCOMPARE(asked.size(), 1);
        // A popup item's session id is its slot number, negated. Orders is the fourth item added,
        // slot 3, so it is -3.
        QCOMPARE(asked.first(), (QVariantList{"APP", "srv", -3}));
        // An entry of a submenu launches once, not again through its parent popup.
        AutoPopup *sub = bar.findChild<AutoPopup *>(QStringLiteral("sub"));
        QVERIFY(sub);
        bar.addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|sub|U|Deep| |deep| |</LBAR>")));
        QCOMPARE(sub->actions().size(), 2);
        // QMenu forwards a submenu's triggered signal to the menus above it. The spy sees that
        // forwarding, while the launch still happens only once.
        QSignalSpy popupTriggered(popup, &QMenu::triggered);
        sub->actions().last()->trigger();
        QCOMPARE(popupTriggered.size(), 1);
        QCOMPARE(JVlauncher::started().size(), 2);
        QCOMPARE(JVlauncher::started().last().program, QStringLiteral("deep"));
        QCOMPARE(asked.size(), 1);
    }

    void moreThanAHundredItemsOrSeparatorsAreRefused()
    {
        dropMenu menu;
        // 101 items are added and only 100 are accepted, so the 101st is refused.
        for (int i = 0; i < 101; ++i)
            menu.addPopupItem(
                fieldsOf(QStringLiteral("<LBAR>|ITEM|pp|U|I%1| |p| |</LBAR>").arg(i)));
        QCOMPARE(menu.items().popupItemCount, 100);
        QCOMPARE(menu.findChild<dropMenu *>(QStringLiteral("pp"))->actions().size(), 100);
        // Separators are capped the same way: 150 requests leave 100 actions.
        for (int i = 0; i < 150; ++i)
            menu.addLaunchSeparator();
        QCOMPARE(menu.actions().size(), 100);
    }

    // A definition sent again in one piece (a second session taking the bar or menu over): the
    // items that follow each BUTTON go into its new popup while the old one waits for its
    // deletion, and the old items give their slots back.
    void resentDefinitionsFillTheNewPopups_data()
    {
        QTest::addColumn<bool>("menuKind");
        QTest::newRow("launch bar") << false;
        QTest::newRow("drop menu") << true;
    }
    void resentDefinitionsFillTheNewPopups()
    {
        QFETCH(bool, menuKind);
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor());
        dropMenu menu;
        const QStringList definition{
            "<LBAR>|BUTTON|0| |pop|S|Tools|t|TOOLS| |</LBAR>",
            "<LBAR>|ITEM|pop|U|Edit| |editor| |</LBAR>",
            "<LBAR>|ITEM|pop|B| | | | |</LBAR>",
            "<LBAR>|ITEM|pop|P|More| |deeper| |</LBAR>",
            "<LBAR>|ITEM|deeper|U|Deep| |deep| |</LBAR>",
        };
        const auto define = [&](const QString &line) {
            if (!line.contains(QLatin1String("|ITEM|")))
                menuKind ? menu.setAction(fieldsOf(line)) : bar.setLBar(fieldsOf(line));
            else
                menuKind ? menu.addPopupItem(fieldsOf(line)) : bar.addPopupItem(fieldsOf(line));
        };
        const auto popupOfEntry = [&]() -> QMenu * {
            return menuKind ? menu.actionAt(0)->menu() : bar.buttonAt(0)->popup.data();
        };
        const LaunchItems &items = menuKind ? menu.items() : bar.items();
        QList<QPointer<QMenu>> popups;
        // Each round resends the whole definition. The count stays at 4, so the previous round's
        // items give their slots back. Otherwise 30 rounds would need 120 slots and pass the cap
        // of 100.
        for (int round = 0; round < 30; ++round) {
            for (const QString &line : definition)
                define(line);
            popups << popupOfEntry();
            QCOMPARE(items.popupItemCount, 4);
        }
        QMenu *popup = popupOfEntry();
        // The popup holds Edit, the separator and the More submenu.
        QCOMPARE(popup->actions().size(), 3);
        auto *deeper = qobject_cast<QMenu *>(popup->actions().last()->menu());
        QVERIFY(deeper);
        QCOMPARE(deeper->objectName(), QStringLiteral("deeper"));
        // The submenu's own entry, and the item sent into it.
        QCOMPARE(deeper->actions().size(), 2);

        // Once deferred deletions run, only the newest of the 30 popups is left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(std::count_if(popups.cbegin(), popups.cend(),
                               [](const QPointer<QMenu> &p) { return !p.isNull(); }),
                 1);
        QCOMPARE(popupOfEntry(), popup);
        popup->actions().first()->trigger();
        deeper->actions().last()->trigger();
        const QList<JVlauncher::Started> runs = JVlauncher::started();
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs.at(0).program, QStringLiteral("editor"));
        QCOMPARE(runs.at(1).program, QStringLiteral("deep"));
    }

    void dropMenuActionsLaunchOncePerTrigger()
    {
        // The menu is made on the heap so that deleting it at the end can show the instance is
        // unregistered.
        auto *menu = new dropMenu;
        QCOMPARE(dropMenu::dropMenuInstance(), menu);
        QSignalSpy asked(menu, &dropMenu::startSession);
        menu->setAction(fieldsOf(QStringLiteral("<LBAR>|BUTTON|2|x|s|S|Orders|t|APP|srv|</LBAR>")));
        menu->setAction(
            fieldsOf(QStringLiteral("<LBAR>|BUTTON|4|x|sub|S|Stock|t|STOCK| |</LBAR>")));
        QCOMPARE(menu->firstId, 2);
        QVERIFY(!menu->actionAt(2)->menu());
        dropMenu *sub = qobject_cast<dropMenu *>(menu->actionAt(4)->menu());
        QVERIFY(sub);
        QVERIFY(!sub->parent() || dropMenu::dropMenuInstance() == menu);
        menu->actionAt(2)->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), (QVariantList{"APP", "srv", 2}));
        // actionIndex maps an action back to the id it was defined under.
        QCOMPARE(menu->actionIndex(menu->actionAt(4)), 4);

        // Defined again, the id keeps one action: the newer one.
        QPointer<dropMenuAction> old = menu->actionAt(2);
        // Defining id 2 again replaces its action. The menu keeps two actions, and the old pointer
        // no longer matches.
        menu->setAction(fieldsOf(QStringLiteral("<LBAR>|BUTTON|2| | |S|Again|t|APP2| |</LBAR>")));
        QCOMPARE(menu->actions().size(), 2);
        QVERIFY(menu->actionAt(2) != old);
        QCOMPARE(menu->actionAt(2)->text(), QStringLiteral("Again"));

        // Items of a submenu launch once, though the menus above report them as well.
        menu->addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|sub|S|One| |ONE|s1|</LBAR>")));
        menu->addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|sub|P|More| |deeper| |</LBAR>")));
        menu->addPopupItem(fieldsOf(QStringLiteral("<LBAR>|ITEM|deeper|S|Two| |TWO|s2|</LBAR>")));
        QCOMPARE(sub->actions().size(), 2);
        sub->actions().first()->trigger();
        QCOMPARE(asked.size(), 2);
        // One is the first item, in slot 0, so its session id is 0.
        QCOMPARE(asked.last(), (QVariantList{"ONE", "s1", 0}));
        auto *deeper = menu->findChild<dropMenu *>(QStringLiteral("deeper"));
        QVERIFY(deeper);
        QSignalSpy subTriggered(sub, &QMenu::triggered);
        deeper->actions().last()->trigger();
        QCOMPARE(subTriggered.size(), 1);
        QCOMPARE(asked.size(), 3);
        // Two is the third item added (One, More, Two), slot 2, so its id is -2.
        QCOMPARE(asked.last(), (QVariantList{"TWO", "s2", -2}));
        delete menu;
        QVERIFY(!dropMenu::dropMenuInstance());
    }

    // A bar or menu the server removed is cut off at once, though it is freed only later: its
    // open popup closes, its entries and popup items launch nothing, a bar does not show again,
    // and the page window it opened goes with it.
    void aRemovedBarOrMenuIsInert_data()
    {
        QTest::addColumn<bool>("menuKind");
        QTest::newRow("launch bar") << false;
        QTest::newRow("drop menu") << true;
    }
    void aRemovedBarOrMenuIsInert()
    {
        QFETCH(bool, menuKind);
        // Made on the heap and watched through guarded pointers, because release only detaches the
        // bar or menu and freeing it comes later.
        QPointer<LBAR> bar =
            menuKind ? nullptr : new LBAR(parent.get(), QStringLiteral("LEFT"), QColor());
        QPointer<dropMenu> menu = menuKind ? new dropMenu : nullptr;
        const QStringList definition{
            "<LBAR>|BUTTON|0| |pop|U|Tools|t|tools| |</LBAR>",
            "<LBAR>|BUTTON|1| | |U|Help|t|browser.bat|http://h/help|</LBAR>",
            "<LBAR>|ITEM|pop|U|Editor| |editor| |</LBAR>",
        };
        for (const QString &line : definition) {
            const QStringList fields = fieldsOf(line);
            if (line.contains(QLatin1String("|ITEM|")))
                menuKind ? menu->addPopupItem(fields) : bar->addPopupItem(fields);
            else
                menuKind ? menu->setAction(fields) : bar->setLBar(fields);
        }
        const std::function<void(int)> launch = [&](int id) {
            if (menuKind)
                menu->actionAt(id)->trigger();
            else
                bar->buttonAt(id)->click();
        };
        launch(1);
        // Launching id 1 opens the help page through the hook, and this is the window that was
        // made for it.
        QPointer<QWidget> page = browser.made;
        QVERIFY(page);
        page->show();
        QPointer<QMenu> popup =
            menuKind ? menu->actionAt(0)->menu() : static_cast<QMenu *>(bar->buttonAt(0)->popup);
        QPointer<QAction> item = popup->actions().value(0);
        QVERIFY(item);
        // The popup is opened so the test can check that release closes it.
        popup->popup(QPoint(100, 100));
        QVERIFY(popup->isVisible());

        // Release unregisters the instance, closes the popup and hides the page window right away.
        menuKind ? menu->release() : bar->release();
        QVERIFY(!LBAR::launchBarInstance());
        QVERIFY(!dropMenu::dropMenuInstance());
        QVERIFY(!popup->isVisible());
        QVERIFY(page->isHidden());
        // The number of browser calls so far, so the launches below can be shown to add none.
        const int asked = browser.requests.size();
        launch(0);
        launch(1);
        item->trigger();
        QVERIFY(JVlauncher::started().isEmpty());
        QCOMPARE(browser.requests.size(), asked);
        // The bar still exists here, because its deletion is deferred, so it can be checked that
        // toggling no longer shows it.
        if (bar) {
            bar->toggleView();
            QVERIFY(bar->isHidden());
        }
        // QTRY_VERIFY spins the event loop until the deferred deletions have freed the bar or
        // menu, and the page window along with it.
        QTRY_VERIFY(!bar && !menu && !page);
    }

    void labelsNameFilesOnlyAsPlainNames()
    {
        // A label that names a file "<label>.txt" in the data directory shows that file's text
        // instead of the label.
        QDir().mkpath(JVglobals::dataDirectory());
        QVERIFY(JVtest::writeFile(JVglobals::dataDirectory() + QStringLiteral("/Orders.txt"),
                                  "From file"));
        QVERIFY(JVtest::writeFile(JVtest::rootDir() + QStringLiteral("/secret.txt"), "secret"));
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor());
        bar.setLBar(fieldsOf(QStringLiteral("<LBAR>|BUTTON|0| | |U|Orders|t|p| |</LBAR>")));
        QCOMPARE(bar.buttonAt(0)->text(), QStringLiteral("From file"));
        // A label shaped like a relative path is not looked up outside the data directory and
        // stays as literal text.
        bar.setLBar(fieldsOf(QStringLiteral("<LBAR>|BUTTON|1| | |U|../../secret|t|p| |</LBAR>")));
        QCOMPARE(bar.buttonAt(1)->text(), QStringLiteral("../../secret"));
    }

    void textButtonsShareOneWidthInPaletteMode()
    {
        LBAR bar(parent.get(), QStringLiteral("LEFT"), QColor());
        bar.setLBar(fieldsOf(QStringLiteral("<LBAR>|BUTTON|0| | |U|A|t|p| |</LBAR>")));
        bar.setLBar(
            fieldsOf(QStringLiteral("<LBAR>|BUTTON|1| | |U|A much longer label|t|p| |</LBAR>")));
        bar.setLBar(fieldsOf(QStringLiteral("<LBAR>|BUTTON|2| | |U|Mid label|t|p| |</LBAR>")));
        // The parent is shown and exposed so the layout hands out real widths.
        parent->show();
        QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
        bar.layout()->activate();
        // The widest label's size hint sets the width that every text button must reach.
        const int longest = bar.buttonAt(1)->sizeHint().width();
        QVERIFY(bar.buttonAt(0)->sizeHint().width() < longest);
        for (int id : {0, 1, 2})
            QVERIFY2(bar.buttonAt(id)->width() >= longest,
                     qPrintable(QStringLiteral("button %1 is %2 wide, the longest needs %3")
                                    .arg(id)
                                    .arg(bar.buttonAt(id)->width())
                                    .arg(longest)));
        // All three buttons get the same width, and not each its own size hint.
        QCOMPARE(bar.buttonAt(0)->width(), bar.buttonAt(1)->width());
        QCOMPARE(bar.buttonAt(2)->width(), bar.buttonAt(1)->width());
    }
};

JV_TEST_MAIN(LaunchBarTest)
#include "tst_launchbar.moc"
