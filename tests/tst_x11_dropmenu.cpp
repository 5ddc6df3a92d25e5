// The drop menu shown on a real display and clicked with the mouse: every kind of entry launches
// once per click, an entry that has a submenu included.

#include "JVmenuClick.h"
#include "JVtestenv.h"
#include "core/dropMenu.h"

#include <QSignalSpy>

namespace {
QStringList fieldsOf(const QString &line)
{
    return line.split(QLatin1Char('|'));
}
} // namespace

class DropMenuClickTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<dropMenu> menu;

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
    void cleanup() { menu.reset(); }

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
