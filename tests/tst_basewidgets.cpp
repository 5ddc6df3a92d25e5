// The list and tree widgets the list windows and the lookup popup build on: Return on a row,
// item signals, the scrolling rule, the last visible row, lookups in the tree, and the tool tips
// for cut-off cells.

#include "JVtestenv.h"

#include "core/widgets/AutoToolTipDelegate.h"
#include "core/widgets/JVListView.h"
#include "core/widgets/JVListViewItem.h"
#include "core/widgets/JVTreeView.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTextDocument>
#include <QToolTip>

// Lets QVariant carry JVListViewItem pointers, so that the spies' recorded arguments can be read
// back with value<JVListViewItem *>() in the item and Return tests.
Q_DECLARE_METATYPE(JVListViewItem *)

namespace {

// Counts the row lookups the scrolling rule makes, so that a loop that keeps stepping a scroll
// bar which no longer moves shows up.
class CountingListView : public JVListView
{
public:
    using JVListView::JVListView;
    // Each call adds one to the count and then leaves the lookup to the list itself, so the result
    // of the scrolling rule does not change; only the number of row lookups it needed becomes
    // visible.
    QModelIndex indexAt(const QPoint &point) const override
    {
        ++lookups;
        return JVListView::indexAt(point);
    }
    // Mutable because indexAt is const. It counts every call since construction, so a test sets it
    // to 0 just before the call it measures.
    mutable int lookups = 0;
};

// A shown list of `rows` single-column rows named by their number, sized so that exactly ten
// whole rows and half of the eleventh are in view: the bottom row is then the top row + 10.
void fillList(JVListView &list, int rows)
{
    // One column 100 pixels wide. Each new row goes after the row before it (topLevelItem(i - 1)),
    // so row i carries the text "i".
    list.addColumn(QStringLiteral("Row"), 100);
    for (int i = 0; i < rows; ++i)
        (new JVListViewItem(&list, list.topLevelItem(i - 1)))->setText(0, QString::number(i));
    // A first size and show, only so that a real row height exists to measure.
    list.resize(200, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // Measured after the window is exposed, because before that the view may not have laid out its
    // rows. Every row here is plain one-line text, so row 0's height stands for all of them.
    const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
    QVERIFY(rowHeight > 0);
    // The header and frame around the viewport are kept: the window grows or shrinks by exactly
    // the gap between the wanted viewport and the current one. With 20-pixel rows the viewport
    // becomes 210 pixels, which holds rows 0 to 9 whole and 10 pixels of row 10.
    list.resize(200, list.height() + 10 * rowHeight + rowHeight / 2 - list.viewport()->height());
    QCOMPARE(list.viewport()->height(), 10 * rowHeight + rowHeight / 2);
}

// The centre of the row's rectangle in viewport coordinates, used as the place to click or open
// the context menu.
QPoint rowCentre(JVListView &list, int row)
{
    return list.visualItemRect(list.topLevelItem(row)).center();
}

// QTRY_VERIFY runs the event loop until no tip is shown, so a tip left over from an earlier case
// cannot pass the next visibility check.
void clearToolTip()
{
    QToolTip::hideText();
    QTRY_VERIFY(!QToolTip::isVisible());
}

} // namespace

class TestBaseWidgets : public JVtestCase
{
    Q_OBJECT

protected:
    void initTest() override;

private slots:
    void returnOnList_data();
    void returnOnList();
    void itemSignals_data();
    void itemSignals();
    void columnsAndAlignment();
    void lastItem_data();
    void lastItem();
    void currentItemWithoutScrolling_data();
    void currentItemWithoutScrolling();
    void scrollRule_data();
    void scrollRule();

    void treeFindText_data();
    void treeFindText();
    void treeClearStartsAfresh();
    void treeStretchLastColumn_data();
    void treeStretchLastColumn();

    void toolTipText_data();
    void toolTipText();
    void toolTipForCells_data();
    void toolTipForCells();
    void toolTipWithoutEventOrView();
};

void TestBaseWidgets::initTest()
{
    // Registration is what lets QSignalSpy record arguments of this pointer type.
    qRegisterMetaType<JVListViewItem *>();
}

void TestBaseWidgets::returnOnList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("withCurrent");
    QTest::addColumn<bool>("ours");
    QTest::addColumn<int>("currentAfter"); // the current row after the key, -1 none

    // Kept as int because the data table stores modifiers as int and turns them back into flags in
    // the test.
    const int none = Qt::NoModifier;
    // Row 1 is current and stays current, because Return is handled and does not move the
    // selection.
    QTest::newRow("Return") << int(Qt::Key_Return) << none << true << true << 1;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << true
                                  << 1;
    // Modified Return is not the list's own signal, so it reaches the base view; the current row
    // stays at 1.
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true << false
                                  << 1;
    QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true << false
                                 << 1;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Enter) << int(Qt::AltModifier) << true << false << 1;
    // With no current row, indexOfTopLevelItem(nullptr) gives -1, which is what the currentAfter
    // column expects.
    QTest::newRow("Return, no current row") << int(Qt::Key_Return) << none << false << false << -1;
    // A control case: Down goes to the base view, which moves the current row from 1 to 2 and
    // emits neither signal.
    QTest::newRow("Down moves the current row") << int(Qt::Key_Down) << none << true << false << 2;
}

// Plain Return or Enter on a current row is the list's own signal; everything else, modified
// Return included, reaches the base view, which reports Return as `activated`.
void TestBaseWidgets::returnOnList()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, withCurrent);
    QFETCH(bool, ours);
    QFETCH(int, currentAfter);

    JVListView list;
    fillList(list, 5);
    // Row 1 as the current row, or none at all, which is the precondition the Return handling
    // checks.
    if (withCurrent)
        list.setCurrentItem(list.topLevelItem(1));
    else
        list.setCurrentItem(nullptr);
    // Both spies are attached before the key, so each counts only what this one key press causes.
    QSignalSpy returned(&list, &JVListView::returnPressed);
    QSignalSpy activated(&list, &QAbstractItemView::activated);

    // keyClick sends the press and the release to the list, which has the focus.
    QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(returned.count(), ours ? 1 : 0);
    // The signal carries the current row as a JVListViewItem, which must be the same object as row
    // 1 of the list.
    if (ours)
        QCOMPARE(returned.at(0).at(0).value<JVListViewItem *>(),
                 JVListView::listViewItem(list.topLevelItem(1)));
    // The base view is expected to emit activated once only when the list leaves a Return or Enter
    // alone and a current row exists, as in the modified Return rows. Down and Return with no
    // current row give none.
    const bool baseReturn = !ours && withCurrent && (key == Qt::Key_Return || key == Qt::Key_Enter);
    QCOMPARE(activated.count(), baseReturn ? 1 : 0);
    // Also checks that neither the list's handling nor the base view's moved the current row.
    QCOMPARE(list.indexOfTopLevelItem(list.currentItem()), currentAfter);
}

void TestBaseWidgets::itemSignals_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("row"); // -1: below the last row
    QTest::addColumn<QString>("signal");
    QTest::addColumn<int>("reported"); // the row the signal carries, -1 null

    // Each row names the action, where it happens, the one signal expected, and the row that
    // signal should carry.
    QTest::newRow("click") << "click" << 2 << "clicked" << 2;
    QTest::newRow("double click") << "dclick" << 3 << "doubleClicked" << 3;
    // Row 5 is the plain QTreeWidgetItem the test appends; an empty signal name means none of the
    // three spies may fire.
    QTest::newRow("click on a plain tree row") << "click" << 5 << "" << -1;
    QTest::newRow("context menu on a row") << "context" << 1 << "rightButtonPressed" << 1;
    // Row -1 places the event in the empty area below the six rows, where the signal is still
    // expected but carries a null item.
    QTest::newRow("context menu below the rows") << "context" << -1 << "rightButtonPressed" << -1;
}

// The item-level signals carry our rows; a row that is not one of ours is not reported as one.
void TestBaseWidgets::itemSignals()
{
    QFETCH(QString, action);
    QFETCH(int, row);
    QFETCH(QString, signal);
    QFETCH(int, reported);

    JVListView list;
    fillList(list, 5);
    (new QTreeWidgetItem(&list, list.topLevelItem(4)))->setText(0, QStringLiteral("plain"));
    // The list's own clicked and doubleClicked signals are spied on, the ones that carry
    // JVListViewItem pointers.
    QSignalSpy clicked(&list, &JVListView::clicked);
    QSignalSpy doubleClicked(&list, &JVListView::doubleClicked);
    QSignalSpy right(&list, &JVListView::rightButtonPressed);

    // The viewport holds ten and a half rows and the list has only six, so a point two pixels
    // above the viewport's bottom lies below every row.
    const QPoint pos = row >= 0 ? rowCentre(list, row) : QPoint(10, list.viewport()->height() - 2);
    // The global point is what the context menu event carries, and it is checked again against the
    // right-click signal's second argument.
    const QPoint global = list.viewport()->mapToGlobal(pos);
    if (action == QLatin1String("click")) {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    } else if (action == QLatin1String("dclick")) {
        // A real double click: press and release, then the second press.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    } else {
        // A context menu event made by the mouse at the row, sent directly to the viewport so that
        // it is handled before sendEvent returns.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, global);
        QApplication::sendEvent(list.viewport(), &event);
    }

    // Signal names mapped to their spies so that one loop can check that each spy fired exactly
    // when its name is the expected one.
    const QMap<QString, QSignalSpy *> spies{{QStringLiteral("clicked"), &clicked},
                                            {QStringLiteral("doubleClicked"), &doubleClicked},
                                            {QStringLiteral("rightButtonPressed"), &right}};
    for (auto it = spies.cbegin(); it != spies.cend(); ++it) {
        if (it.key() == QLatin1String("clicked") && action == QLatin1String("dclick"))
            continue; // the first half of a double click is a click
        // The expected spy fired once, and every other spy did not fire.
        QCOMPARE(it.value()->count(), it.key() == signal ? 1 : 0);
    }
    // An empty or unknown name gives a null spy, and the plain row case ends here after checking
    // that nothing fired.
    QSignalSpy *spy = spies.value(signal);
    if (!spy)
        return;
    // A null item is expected when the action happened below the rows.
    JVListViewItem *expected =
        reported >= 0 ? JVListView::listViewItem(list.topLevelItem(reported)) : nullptr;
    QCOMPARE(spy->at(0).at(0).value<JVListViewItem *>(), expected);
    if (spy == &right) {
        // The right-click signal also carries the event's global position and 0 as its third
        // argument.
        QCOMPARE(right.at(0).at(1).toPoint(), global);
        QCOMPARE(right.at(0).at(2).toInt(), 0);
    }
}

void TestBaseWidgets::columnsAndAlignment()
{
    // The constructor takes the parent, the object name and the window flags; with Qt::Window and
    // no parent the list is a window of its own.
    JVListView list(nullptr, "CopyLV", Qt::Window);
    QCOMPARE(list.objectName(), QStringLiteral("CopyLV"));
    QVERIFY(list.isWindow());
    // Turned off so that the header cannot stretch the last column and the widths set by addColumn
    // can be compared exactly.
    list.header()->setStretchLastSection(false);
    list.addColumn(QStringLiteral("ColumnName"), 50);
    list.addColumn(QStringLiteral("Value"), 80);
    QCOMPARE(list.columnCount(), 2);
    QCOMPARE(list.headerItem()->text(0), QStringLiteral("ColumnName"));
    QCOMPARE(list.headerItem()->text(1), QStringLiteral("Value"));
    QCOMPARE(list.columnWidth(0), 50);
    QCOMPARE(list.columnWidth(1), 80);

    const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
    list.setColumnAlignment(1, centred);
    // The alignment is stored on the header item's column, not on the rows.
    QCOMPARE(list.headerItem()->textAlignment(1), centred);
    // Columns that do not exist are left alone.
    const int first = list.headerItem()->textAlignment(0);
    // -1 and 2 both lie outside the two columns; neither call may add a column or touch an
    // existing one.
    list.setColumnAlignment(-1, Qt::AlignRight);
    list.setColumnAlignment(2, Qt::AlignRight);
    QCOMPARE(list.columnCount(), 2);
    QCOMPARE(list.headerItem()->textAlignment(0), first);
    QCOMPARE(list.headerItem()->textAlignment(1), centred);
}

void TestBaseWidgets::lastItem_data()
{
    // A child's parent is found by its name alone, so every name in a case must be unique and must
    // appear before its children.
    QTest::addColumn<QStringList>("rows"); // "name" or "parent/name", in order
    QTest::addColumn<QStringList>("open"); // the rows shown open
    QTest::addColumn<QString>("last");     // empty: none

    QTest::newRow("empty list") << QStringList() << QStringList() << QString();
    QTest::newRow("flat") << QStringList{"a", "b", "c"} << QStringList() << "c";
    QTest::newRow("closed children")
        << QStringList{"a", "b", "b/b1", "b/b2"} << QStringList() << "b";
    // An open parent makes its last child the last visible row, while the same rows with b closed
    // give b.
    QTest::newRow("open children")
        << QStringList{"a", "b", "b/b1", "b/b2"} << QStringList{"b"} << "b2";
    QTest::newRow("open grandchild")
        << QStringList{"a", "b", "b/b1", "b/b2", "b2/x", "b2/y"} << QStringList{"b", "b2"} << "y";
    // b is open but b2 is closed, so b2's child x stays hidden and b2 is the last visible row.
    QTest::newRow("closed grandchild")
        << QStringList{"a", "b", "b/b1", "b/b2", "b2/x"} << QStringList{"b"} << "b2";
    // Opening an earlier row shows its child above b, but b still comes last.
    QTest::newRow("open earlier row") << QStringList{"a", "a/a1", "b"} << QStringList{"a"} << "b";
}

void TestBaseWidgets::lastItem()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, open);
    QFETCH(QString, last);

    JVListView list;
    list.addColumn(QStringLiteral("Name"), 100);
    QMap<QString, JVListViewItem *> byName;
    for (const QString &spec : rows) {
        const QStringList parts = spec.split(QLatin1Char('/'));
        JVListViewItem *item = nullptr;
        if (parts.size() == 1) {
            // A top-level row goes after the current last top-level row, so rows keep the order of
            // the spec.
            item = new JVListViewItem(&list, list.topLevelItem(list.topLevelItemCount() - 1));
        } else {
            // The parent must have been built earlier in the list; QVERIFY stops the case if it
            // was not.
            JVListViewItem *parent = byName.value(parts.at(0));
            QVERIFY(parent);
            // A child goes after the parent's current last child, so siblings keep their order
            // too.
            item = new JVListViewItem(parent, parent->child(parent->childCount() - 1));
        }
        item->setText(0, parts.last());
        // Keyed by the last part only, so "b2/x" finds b2 wherever b2 sits in the tree.
        byName.insert(parts.last(), item);
    }
    for (const QString &name : open)
        byName.value(name)->setExpanded(true);

    JVListViewItem *found = list.lastItem();
    // A null result, as for the empty list, is compared as an empty string.
    QCOMPARE(found ? found->text(0) : QString(), last);
    // Every non-empty case starts with row "a", so firstChild must be "a", or null when the list
    // is empty.
    QCOMPARE(list.firstChild() ? list.firstChild()->text(0) : QString(),
             rows.isEmpty() ? QString() : QStringLiteral("a"));
}

void TestBaseWidgets::currentItemWithoutScrolling_data()
{
    QTest::addColumn<bool>("autoScroll");
    QTest::newRow("auto-scroll on") << true;
    QTest::newRow("auto-scroll off") << false;
}

void TestBaseWidgets::currentItemWithoutScrolling()
{
    QFETCH(bool, autoScroll);

    JVListView list;
    fillList(list, 50);
    // In Qt's item views this setting decides whether changing the current row scrolls to it.
    list.setAutoScroll(autoScroll);
    // Row 40 lies far below the ten and a half rows in view; the bar must stay at 0 whatever the
    // auto-scroll setting.
    list.setCurrentItemNoScroll(list.topLevelItem(40));
    QCOMPARE(list.currentItem(), list.topLevelItem(40));
    QCOMPARE(list.verticalScrollBar()->value(), 0);
    // The setting the test chose is still in force afterwards, so the call leaves it as it found
    // it.
    QCOMPARE(list.hasAutoScroll(), autoScroll);

    // For contrast: the ordinary way follows the row when auto-scroll is on.
    list.setCurrentItem(list.topLevelItem(30));
    // With auto-scroll on, the scrolling rule leaves row 30 with two rows below it: the top row
    // becomes 22, showing rows 22 to 32. With it off the bar stays at 0.
    QCOMPARE(list.verticalScrollBar()->value(), autoScroll ? 30 - 8 : 0);
}

void TestBaseWidgets::scrollRule_data()
{
    QTest::addColumn<int>("rows");
    // The bar's value is taken as the top visible row, so one step of the bar is one row.
    QTest::addColumn<int>("start"); // scroll-bar value (= top row) before
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("expected"); // value after; -1: the bar's maximum

    const int ensure = QAbstractItemView::EnsureVisible;
    // In view: rows 0..10, the bottom row 10 half shown; row 8 is the lowest the rule accepts.
    QTest::newRow("row in the middle") << 50 << 0 << 5 << ensure << 0;
    // Row 8 with the top at 0 still has rows 9 and 10 below it, so nothing moves.
    QTest::newRow("two rows above the bottom") << 50 << 0 << 8 << ensure << 0;
    QTest::newRow("top row") << 50 << 5 << 5 << ensure << 5;
    // Row 9 needs one step: top 1 puts rows 10 and 11 below it.
    QTest::newRow("one row too low") << 50 << 0 << 9 << ensure << 1;
    // The bar steps until the top is 22, where row 30 has rows 31 and 32 below it.
    QTest::newRow("far below") << 50 << 0 << 30 << ensure << 30 - 8;
    // A row above the view becomes the top row.
    QTest::newRow("far above") << 50 << 30 << 3 << ensure << 3;
    // Reaching row 250 would need a top of 242; the rule stops after 100 steps, so the bar ends at
    // 100.
    QTest::newRow("at most 100 steps") << 300 << 0 << 250 << ensure << 100;
    // Row 49 can never get two rows below it. The bar stops at its maximum and the rule stops with
    // it instead of counting on to 100.
    QTest::newRow("last row: stops at the end") << 50 << 0 << 49 << ensure << -1;
    QTest::newRow("other hints do nothing")
        << 50 << 0 << 30 << int(QAbstractItemView::PositionAtTop) << 0;
    // Row -1 gives an invalid model index, and the bar stays at 4.
    QTest::newRow("invalid index") << 50 << 4 << -1 << ensure << 4;
}

// Scrolling moves the bar one step at a time until the row has two rows of context below it
// (or is the top row), gives up after 100 steps, and stops at once when the bar stops moving.
void TestBaseWidgets::scrollRule()
{
    QFETCH(int, rows);
    QFETCH(int, start);
    QFETCH(int, target);
    QFETCH(int, hint);
    QFETCH(int, expected);

    CountingListView list;
    fillList(list, rows);
    QScrollBar *bar = list.verticalScrollBar();
    // The start position is set through the bar and checked, so a start outside the bar's range
    // would show up here and not later.
    bar->setValue(start);
    QCOMPARE(bar->value(), start);
    // The bar's maximum depends on the measured row height, so it can only be read once the list
    // is built.
    if (expected < 0)
        expected = bar->maximum();

    // Reset after fillList and setValue, so layout and painting lookups made before are not
    // counted.
    list.lookups = 0;
    list.scrollTo(list.model()->index(target, 0), QAbstractItemView::ScrollHint(hint));

    QCOMPARE(bar->value(), expected);
    // Two lookups to decide, one per step taken, and one more for a step that did not move.
    QVERIFY2(list.lookups <= qAbs(expected - start) + 3, qPrintable(QString::number(list.lookups)));
}

void TestBaseWidgets::treeFindText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("found");

    // Without MatchCaseSensitive, a fixed-string match ignores case, so "B2" finds "b2".
    const int fixed = Qt::MatchFixedString;
    QTest::newRow("case-blind key") << "B2" << 0 << fixed << "b2";
    // MatchExactly compares the values as they are, so "A1" is found only where the key is exactly
    // "A1".
    QTest::newRow("exact key") << "A1" << 0 << int(Qt::MatchExactly) << "A1";
    // With case counting, "B2" does not equal "b2" and the lookup returns an empty string.
    QTest::newRow("case matters") << "B2" << 0 << int(Qt::MatchFixedString | Qt::MatchCaseSensitive)
                                  << "";
    // Both "Dup" and "dup" match in column 1 when case is ignored; the first row with a match, row
    // 2, wins.
    QTest::newRow("first of several") << "dup" << 1 << fixed << "Dup";
    // "Beta" exists only in column 1, and the lookup looks in column 0 alone.
    QTest::newRow("description is not a key") << "Beta" << 0 << fixed << "";
    QTest::newRow("no match") << "zz" << 0 << fixed << "";
    // Columns outside the two that exist give an empty string and do not fail.
    QTest::newRow("column -1") << "A1" << -1 << fixed << "";
    QTest::newRow("column past the end") << "A1" << 2 << fixed << "";
}

void TestBaseWidgets::treeFindText()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(int, flags);
    QFETCH(QString, found);

    // The constructor takes the parent and the object name.
    JVTreeView view(nullptr, "selview");
    QCOMPARE(view.objectName(), QStringLiteral("selview"));
    view.addColumn(QStringLiteral("Key  "));
    view.addColumn(QStringLiteral("Description          "));
    // Rows of key and description; rows 2 and 3 differ only in the case of their description.
    const QList<QStringList> rows{{"A1", "Alpha"}, {"b2", "Beta"}, {"c3", "Dup"}, {"d4", "dup"}};
    for (const QStringList &row : rows)
        view.appendRow({new QStandardItem(row.at(0)), new QStandardItem(row.at(1))});
    // Four rows, one per appended pair of items.
    QCOMPARE(view.model()->rowCount(), 4);

    // findText returns the text of the matching cell itself, so the "case-blind key" case gets
    // "b2" back and not the "B2" it was given.
    QCOMPARE(view.findText(text, column, Qt::MatchFlags(flags)), found);
}

// After clearing, the next columns are the only ones: no header label survives.
void TestBaseWidgets::treeClearStartsAfresh()
{
    JVTreeView view;
    view.addColumn(QStringLiteral("Key"));
    view.addColumn(QStringLiteral("Description"));
    view.appendRow(
        {new QStandardItem(QStringLiteral("k")), new QStandardItem(QStringLiteral("d"))});

    // clear takes the columns with the rows, so the model is back to zero rows and zero columns.
    view.clear();
    QCOMPARE(view.model()->rowCount(), 0);
    QCOMPARE(view.model()->columnCount(), 0);
    // A lookup on the emptied view finds nothing; the old "k" row is gone.
    QCOMPARE(view.findText(QStringLiteral("k"), 0, Qt::MatchFixedString), QString());

    view.addColumn(QStringLiteral("Other"));
    view.appendRow({new QStandardItem(QStringLiteral("x"))});
    QCOMPARE(view.model()->columnCount(), 1);
    // The first header label is the new one: "Key" left nothing behind in column 0.
    QCOMPARE(view.model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Other"));
    // Lookups work on the rebuilt view, and case is ignored as before.
    QCOMPARE(view.findText(QStringLiteral("X"), 0, Qt::MatchFixedString), QStringLiteral("x"));
}

void TestBaseWidgets::treeStretchLastColumn_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("stretched");

    // Only mode 2 stretches; it does so with one column too, where the only column is the last
    // one.
    QTest::newRow("mode 2") << 2 << 2 << true;
    QTest::newRow("mode 2, one column") << 1 << 2 << true;
    QTest::newRow("mode 1") << 2 << 1 << false;
    QTest::newRow("mode 0") << 2 << 0 << false;
    // With no columns there is no last column, so the loop below checks nothing and the call must
    // simply not fail.
    QTest::newRow("mode 2 without columns") << 0 << 2 << false;
}

void TestBaseWidgets::treeStretchLastColumn()
{
    QFETCH(int, columns);
    QFETCH(int, mode);
    QFETCH(bool, stretched);

    JVTreeView view;
    // Without this, the header would already stretch the last section, and modes 0 and 1 could not
    // be told apart from mode 2.
    view.header()->setStretchLastSection(false);
    for (int c = 0; c < columns; ++c)
        view.addColumn(QStringLiteral("C%1").arg(c));
    view.stretchLastColumn(mode);
    for (int c = 0; c < columns; ++c) {
        const bool last = c == columns - 1;
        // Every column but a stretched last one keeps Interactive, so the call changes the last
        // column alone.
        QCOMPARE(view.header()->sectionResizeMode(c),
                 last && stretched ? QHeaderView::Stretch : QHeaderView::Interactive);
    }
}

void TestBaseWidgets::toolTipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");

    // white-space:pre keeps a short tip on one line.
    const QString shortOpen = QStringLiteral("<p style=\"white-space:pre\">");
    const QString shortClose = QStringLiteral("</p>");
    const QString hundred = QString(100, QLatin1Char('x'));
    // An empty text gives an empty tip and not an empty paragraph.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("short") << "Net 30 days" << shortOpen + "Net 30 days" + shortClose;
    QTest::newRow("short mark-up stays text")
        << "<b>Bold</b> & <img src=x>"
        << shortOpen + "&lt;b&gt;Bold&lt;/b&gt; &amp; &lt;img src=x&gt;" + shortClose;
    // 59 escaped characters stay in the one-line paragraph; 60 go into a div, where the text can
    // wrap.
    QTest::newRow("59 escaped characters")
        << QString(59, QLatin1Char('y')) << shortOpen + QString(59, QLatin1Char('y')) + shortClose;
    QTest::newRow("60 escaped characters wrap")
        << QString(60, QLatin1Char('y')) << "<div>" + QString(60, QLatin1Char('y')) + "</div>";
    // 15 characters, 60 once escaped: the escaped length decides.
    QTest::newRow("escaping makes it long")
        << QString(15, QLatin1Char('<')) << "<div>" + QString("&lt;").repeated(15) + "</div>";
    // Plain characters escape to themselves, so 100 of them are long and go into a div.
    QTest::newRow("100 characters") << hundred << "<div>" + hundred + "</div>";
    QTest::newRow("long mark-up stays text")
        << "<a href=\"x\">" + hundred + "</a>"
        << "<div>&lt;a href=&quot;x&quot;&gt;" + hundred + "&lt;/a&gt;</div>";
}

// Server texts never render as mark-up, whatever their length.
void TestBaseWidgets::toolTipText()
{
    QFETCH(QString, text);
    QFETCH(QString, tip);
    // toolTipFor is called without any view or cell, so the text alone decides the tip.
    QCOMPARE(AutoToolTipDelegate::toolTipFor(text), tip);
    if (!tip.isEmpty()) {
        // The tip must look like rich text so that the tool tip renders it as HTML and the escaped
        // characters appear as the characters they stand for.
        QVERIFY(Qt::mightBeRichText(tip));
        QTextDocument doc;
        // Rendering the tip as HTML must give back exactly the original text, mark-up characters
        // included.
        doc.setHtml(tip);
        QCOMPARE(doc.toPlainText(), text);
    }
}

void TestBaseWidgets::toolTipForCells_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ownTip"); // the cell's own tool tip
    QTest::addColumn<int>("width");      // column width
    QTest::addColumn<QString>("shown");  // empty: no tip visible

    // Ninety digits and then 11 characters of mark-up: 101 characters, which is long even before
    // escaping.
    const QString hundred =
        QStringLiteral("0123456789").repeated(9) + QStringLiteral("<b>bold</b>");
    QTest::newRow("fully visible cell") << "Key"
                                        << "" << 300 << "";
    // A cell wide enough for its text shows its own tip if it has one.
    QTest::newRow("fully visible cell, own tip") << "Key"
                                                 << "own tip" << 300 << "own tip";
    QTest::newRow("cut-off 100 characters")
        << hundred << "own tip" << 40 << "<div>" + hundred.toHtmlEscaped() + "</div>";
    QTest::newRow("cut-off short mark-up")
        << "<i>x</i> & y"
        << "" << 12 << "<p style=\"white-space:pre\">&lt;i&gt;x&lt;/i&gt; &amp; y</p>";
    // An empty cell has no hidden text even at one pixel wide, so its own tip is shown.
    QTest::newRow("cut-off empty cell, own tip") << ""
                                                 << "own tip" << 1 << "own tip";
    QTest::newRow("cut-off empty cell") << ""
                                        << "" << 1 << "";
}

// A cell too narrow for its text shows the whole text; otherwise the cell's own tip, if any.
void TestBaseWidgets::toolTipForCells()
{
    QFETCH(QString, text);
    QFETCH(QString, ownTip);
    QFETCH(int, width);
    QFETCH(QString, shown);

    // Cleared first, so that a tip from the case before cannot be taken for this one.
    clearToolTip();
    JVTreeView view;
    // The view installs this delegate itself; the tips below come from it.
    QVERIFY(qobject_cast<AutoToolTipDelegate *>(view.itemDelegate()));
    // Turned off so that the header cannot stretch the only column, and the width from the data
    // row holds.
    view.header()->setStretchLastSection(false);
    view.addColumn(QStringLiteral("Text"));
    auto *item = new QStandardItem(text);
    // The tool tip role is set only when the case has a tip of its own, so an empty ownTip means
    // no tip data at all.
    if (!ownTip.isEmpty())
        item->setToolTip(ownTip);
    view.appendRow({item});
    // The column width decides whether the text is cut off.
    view.header()->resizeSection(0, width);
    view.resize(400, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex index = view.model()->index(0, 0);
    // The centre of the cell, in viewport coordinates, so the help event lands on index (0, 0).
    const QPoint pos = view.visualRect(index).center();
    QHelpEvent event(QEvent::ToolTip, pos, view.viewport()->mapToGlobal(pos));
    // Sent to the viewport, where a tool tip event reaches the item delegate's help handling for
    // the cell under the point.
    QApplication::sendEvent(view.viewport(), &event);

    if (shown.isEmpty()) {
        // QTRY_VERIFY waits, so a tip shown late would still fail the case.
        QTRY_VERIFY(!QToolTip::isVisible());
    } else {
        QVERIFY(QToolTip::isVisible());
        // QToolTip::text returns the tip as given, so it is compared with the HTML and not with
        // the rendered text.
        QCOMPARE(QToolTip::text(), shown);
    }
    // Hidden again so that the next case starts without a tip.
    clearToolTip();
}

void TestBaseWidgets::toolTipWithoutEventOrView()
{
    JVTreeView view;
    view.addColumn(QStringLiteral("Text"));
    // A 100-character cell, long enough to get a tip if the delegate were to go on without an
    // event or a view.
    view.appendRow({new QStandardItem(QString(100, QLatin1Char('z')))});
    // A delegate made on its own, not the one the view installed.
    AutoToolTipDelegate delegate;
    const QModelIndex index = view.model()->index(0, 0);
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    // With a null event, or with a null view in the next call, helpEvent returns false.
    QVERIFY(!delegate.helpEvent(nullptr, &view, QStyleOptionViewItem(), index));
    QVERIFY(!delegate.helpEvent(&event, nullptr, QStyleOptionViewItem(), index));
}

JV_TEST_MAIN(TestBaseWidgets)
#include "tst_basewidgets.moc"
