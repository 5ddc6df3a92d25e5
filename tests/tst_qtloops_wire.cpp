// Qt's own nested loops in a real session against the scripted test server: a scroll bar's
// context menu is off, a spin box's menu and a tool bar's overflow menu run as counted loops, and
// Qt's own popup menus of a removed window close with it.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "forms/TabForm.h"
#include "forms/fields/MemoQuery.h"
#include "forms/fields/TQuery.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

void rightClick(QWidget *widget)
{
    const QPoint at = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
}

// What a Qt menu opened by `open` saw, from inside its loop: "none" when no menu opened while
// the event ran, else the dialog module's loop count then. `inside` runs while the menu is open.
QString menuLoopOf(const std::function<void()> &open, const std::function<void()> &inside = {})
{
    QString seen = QStringLiteral("none");
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen = QStringLiteral("at depth %1").arg(JVdialogs::loopDepth());
        const QPointer<QMenu> guard(menu);
        if (inside)
            inside();
        if (guard)
            guard->close();
    });
    open();
    return seen;
}

} // namespace

class QtLoopsWireTest : public JVsessionTest
{
    Q_OBJECT

    bool openList()
    {
        if (!openForm() ||
            createInForm(QStringLiteral("<LV>|CREATE|1|0|0|x@Orders|Order*^Customer|x:Del,666,"
                                        "Delete| |</LV>"),
                         QStringLiteral("!<LV>|CREATED|1001"))
                .isEmpty())
            return false;
        QStringList rows;
        for (int i = 1; i <= 120; ++i)
            rows << QStringLiteral("<LV>|ADD|1001|0|%1|Order %1^Smith|0|</LV>").arg(i);
        rows << QStringLiteral("<LV>|ENDOFSET|1001|</LV>");
        return session->play(rows);
    }

    bool openMemo()
    {
        if (!openField(JVfieldLine(1, 17).prompt(QStringLiteral("Notes")), QStringLiteral(" ")) ||
            !query(1) || !query(1)->getMemo())
            return false;
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1").arg(i);
        query(1)->getMemo()->setPlainText(lines.join(QLatin1Char('\n')));
        return true;
    }

protected:
    void initTest() override { useStyleSheets = false; }

private slots:
    void scrollBarHasNoMenu_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("removal");
        QTest::newRow("list window") << "list"
                                     << "<FORM>|DELETE|1001|</FORM>";
        QTest::newRow("memo field") << "memo"
                                    << "<FORM>|DELETE|5001|</FORM>";
    }
    // A right click on the scroll bar of a list or a memo, and the server removes the window
    // right after: no menu of Qt's opens, so the window is never freed inside one.
    void scrollBarHasNoMenu()
    {
        QFETCH(QString, window);
        QFETCH(QString, removal);
        QPointer<QWidget> removed;
        QPointer<QScrollBar> bar;
        if (window == QLatin1String("list")) {
            QVERIFY(openList());
            removed = LView::getLView(1001);
            bar = LView::getLView(1001)->getListView()->verticalScrollBar();
        } else {
            QVERIFY(openMemo());
            removed = TabForm::getTabForm(5001);
            bar = query(1)->getMemo()->verticalScrollBar();
        }
        QTRY_VERIFY(bar->isVisible());
        bool freedInside = false;
        const QString seen =
            menuLoopOf([&] { rightClick(bar); },
                       [&] {
                           session->play({removal});
                           QTest::qWait(700);
                           QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                           freedInside = !removed;
                       });
        QCOMPARE(QStringLiteral("menu %1, freed inside it %2")
                     .arg(seen, freedInside ? QStringLiteral("yes") : QStringLiteral("no")),
                 QStringLiteral("menu none, freed inside it no"));
        QVERIFY(run(removal));
        QTRY_VERIFY(!removed);
    }

    void qtMenuIsACountedLoop_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::newRow("spin box context menu") << "spin";
        QTest::newRow("tool bar overflow menu") << "toolbar";
    }
    // Menus of Qt's own that run QMenu::exec: inside them the dialog module counts a loop.
    void qtMenuIsACountedLoop()
    {
        QFETCH(QString, widget);
        QVERIFY(openForm());
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        QPointer<QWidget> target;
        if (widget == QLatin1String("spin")) {
            target = new QSpinBox(&host);
            layout->addWidget(target);
        } else {
            auto *bar = new QToolBar(&host);
            for (int i = 0; i < 20; ++i)
                bar->addAction(QStringLiteral("Action %1").arg(i));
            layout->addWidget(bar);
            host.resize(120, 60);
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        if (!target) {
            auto *overflow = host.findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            QVERIFY(overflow);
            QTRY_VERIFY(overflow->isVisible());
            target = overflow;
        }
        const QString seen = menuLoopOf([&] {
            if (qobject_cast<QSpinBox *>(target))
                rightClick(target);
            else
                QTest::mouseClick(target, Qt::LeftButton);
        });
        QCOMPARE(seen, QStringLiteral("at depth 1"));
        QCOMPARE(JVdialogs::loopDepth(), 0);
    }

    // Qt's own popup menu (an editor's standard one) of a window that is removed closes at once.
    void qtPopupMenuClosesWithItsWindow()
    {
        QVERIFY(openForm());
        QPointer<QWidget> window = new QWidget;
        auto *edit = new QLineEdit(QStringLiteral("text"), window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        rightClick(edit);
        QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        window->hide();
        JVdialogs::releaseWhenIdle(window);
        QVERIFY(!menu || !menu->isVisible());
        QTRY_VERIFY(!window);
    }
};

JV_TEST_MAIN(QtLoopsWireTest)
#include "tst_qtloops_wire.moc"
