// List windows without a connection: rows and their cell mark-up, themes, the key index under
// adds, deletes and clears, the list's keys, clicks, popup and copy window, and the window's
// sub-commands, caption and saved header layout.

#include "JVanswerRecorder.h"
#include "JVsessionFixture.h"
#include "JVshownText.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVtheme.h"
#include "lists/LView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

namespace {

// A command line as the dispatcher hands it over: split at "|", trimmed, blanks kept.
QStringList fieldsOf(const QString &line)
{
    // Splitting keeps every field in its place, including the opening "<LV>" tag and the closing
    // "</LV>" as the first and last entries, so commands can be read by position.
    QStringList fields = line.split(QLatin1Char('|'));
    for (QString &f : fields) {
        f = f.trimmed();
        // An empty field becomes one space instead of being dropped, so "a||b" still gives three
        // fields, "a", " " and "b", and later fields keep their positions.
        if (f.isEmpty())
            f = QStringLiteral(" ");
    }
    return fields;
}

// The CREATE line every ShownList uses: %1 is the window theme field, %2 the title-bar actions and
// %3 the display layout. The column titles "Name*^Amount@R^Paid" are what the header, alignment,
// header-click and saved-layout tests below rely on.
const QString createLine =
    QStringLiteral("<LV>|CREATE|1|0|%1|x@Orders|Name*^Amount@R^Paid|%2|%3|</LV>");

// One list window on a 600 by 400 page, addressed as window 1001 by every command below, with a
// recorder that keeps each line the window sends.
struct ShownList
{
    explicit ShownList(const QString &actions = QStringLiteral(" "),
                       const QString &layout = QStringLiteral(" "),
                       const QString &theme = QStringLiteral("0"))
    {
        page.resize(600, 400);
        // The page is the list's Qt parent, so the list is deleted with the page.
        list = new LView(fieldsOf(createLine.arg(theme, actions, layout)), nullptr, &page, 2);
        // Members are destroyed in reverse order, so the recorder goes before the page deletes the
        // list it listens to.
        recorder = std::make_unique<JVanswerRecorder>(list, &LView::LViewSend);
        auto *box = new QVBoxLayout(&page);
        box->addWidget(list);
        // Showing the page gives the view real geometry; viewport heights, scroll ranges and focus
        // in the tests below depend on it.
        page.show();
    }
    ListView *view() const { return list->getListView(); }
    // Runs a command line through the same field split the dispatcher uses, so tests exercise the
    // list's own parsing.
    void act(const QString &line) { list->doAction(fieldsOf(line)); }
    void add(const QString &parent, const QString &key, const QString &text,
             const QString &theme = QStringLiteral(" "))
    {
        // The ADD fields are window, parent key, row key, row text and row theme. Parent "0" makes
        // a root row, and a blank theme means the row has no theme of its own.
        act(QStringLiteral("<LV>|ADD|1001|%1|%2|%3|%4|</LV>").arg(parent, key, text, theme));
    }
    QStringList answers() const { return recorder->answers; }
    QStringList keysInOrder()
    {
        // Rows may still be pending when this is called, so they are flushed first; otherwise the
        // walk would miss them.
        view()->flushPendingRows();
        QStringList keys;
        QTreeWidgetItemIterator it(view());
        // The iterator walks in pre-order, each parent before its children, so the list mirrors
        // the order getItem searches for duplicate keys.
        for (; *it; ++it)
            keys << static_cast<JVLVItem *>(*it)->key;
        return keys;
    }

    QWidget page;
    LView *list = nullptr;
    std::unique_ptr<JVanswerRecorder> recorder;
};

} // namespace

class TestListView : public JVsessionTest
{
    Q_OBJECT

protected:
    void initTest() override
    {
        useStyleSheets = false;
        // Clears the fatal flag, so a fatal box raised in one test is not seen by fatalRaised in
        // the next.
        JVdialogs::resetFatal();
    }
    void prepareTestCase() override
    {
        // Themes and the key map are filled once per test case; themeTable backs the colour tests
        // and the key map backs the key tests.
        JVglobals::initThemes();
        JVglobals::fillKeyMap();
    }
    void cleanupAfterSession() override
    {
        // Windows released with deferred deletion are destroyed here, before the next session
        // starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    // Cells are split at "^"; a trailing "~5" is a cell theme and is stripped, a money text gets
    // four trailing spaces, and "[x]" becomes an icon with empty text. Entities such as "&#094;"
    // decode after the split, so they never separate cells, and an encoded line break shows as a
    // space.
    void cellMarkup_data()
    {
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("icons");
        QTest::newRow("money and box")
            << QStringLiteral("Smith^$12.50~5^[x]") << QStringList{"Smith", "$12.50    ", ""}
            << QList<bool>{false, false, true};
        QTest::newRow("empty middle") << QStringLiteral("a^^c") << QStringList{"a", "", "c"}
                                      << QList<bool>{false, false, false};
        QTest::newRow("encoded separator")
            << QStringLiteral("&#094;Total^Line1&#xA;Line2") << QStringList{"^Total", "Line1 Line2"}
            << QList<bool>{false, false};
        // Both copies of the same token are removed and one icon is shown, leaving "Paid".
        QTest::newRow("token twice")
            << QStringLiteral("[OK][OK]Paid") << QStringList{"Paid"} << QList<bool>{true};
        // Only one token is taken per cell. Here the other token comes first in the table's order
        // and is the one used, so "[OK]" stays as text and the icon is still there.
        QTest::newRow("first token in table order")
            << QStringLiteral("[OK][WARN]Paid") << QStringList{"[OK]Paid"} << QList<bool>{true};
        QTest::newRow("capital box stays text")
            << QStringLiteral("[X]") << QStringList{"[X]"} << QList<bool>{false};
        QTest::newRow("mark-up is no rich text")
            << QStringLiteral("<b>x</b>") << QStringList{"<b>x</b>"} << QList<bool>{false};
    }

    // Each case checks the number of columns, then each cell's text and whether it has an icon.
    void cellMarkup()
    {
        QFETCH(QString, rowText);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, icons);
        ShownList shown;
        shown.add("0", "1", rowText);
        JVLVItem *row = shown.view()->getItem("1");
        QVERIFY(row);
        QCOMPARE(row->columnCount(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(row->text(i), texts.at(i));
            QCOMPARE(!row->icon(i).isNull(), icons.at(i));
        }
    }

    // A row keeps each cell's length in front of its text, in one character below 65,535 and
    // in three from there on: the cells on both sides of that boundary, added and changed, keep
    // their texts and leave their neighbours whole.
    void longCellsKeepTheirTextAndTheirNeighbours_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        // The three plain lengths sit just below, at and just above the 65,535 boundary named
        // above.
        const QString below(65534, QLatin1Char('x'));
        const QString at(65535, QLatin1Char('x'));
        const QString past(65536, QLatin1Char('x'));
        QTest::newRow("65,534 characters") << below << below;
        QTest::newRow("65,535 characters") << at << at;
        QTest::newRow("65,536 characters") << past << past;
        // "$" plus 65,530 digits is 65,531 characters; the four money spaces bring the shown text
        // to exactly 65,535.
        QTest::newRow("an amount shown in 65,535")
            << QLatin1Char('$') + QString(65530, QLatin1Char('1'))
            << QLatin1Char('$') + QString(65530, QLatin1Char('1')) + QStringLiteral("    ");
        // 65,539 characters come in, and removing the four-character token leaves exactly 65,535.
        QTest::newRow("mark-up left 65,535") << QStringLiteral("[OK]") + at << at;
    }
    void longCellsKeepTheirTextAndTheirNeighbours()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        ShownList shown;
        // Short cells on both sides show whether a wrongly read length prefix spills into a
        // neighbour.
        shown.add("0", "1", QStringLiteral("before^") + cell + QStringLiteral("^after"));
        JVLVItem *row = shown.view()->getItem("1");
        QVERIFY(row);
        QCOMPARE(row->columnCount(), 3);
        QCOMPARE(row->text(0), QStringLiteral("before"));
        // The sizes are compared before the texts so a mismatch reports a length rather than a
        // huge string diff.
        QCOMPARE(row->text(1).size(), expected.size());
        QCOMPARE(row->text(1), expected);
        QCOMPARE(row->text(2), QStringLiteral("after"));
        // The tool tip shows the cell as it came.
        QCOMPARE(JVtest::shownText(row->toolTip(1)), cell);
        // Changed: the first cell takes the long text too; the others and the tool tips stay.
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        // The CHG fields are window, a blank "0", the row key and then the cells. It writes from
        // cell 0 onward, so only cell 0 is replaced here.
        shown.act(QStringLiteral("<LV>|CHG|1001|0|1|") + cell + QStringLiteral("|</LV>"));
        QCOMPARE(row->text(0).size(), expected.size());
        QCOMPARE(row->text(0), expected);
        QCOMPARE(row->text(1), expected);
        QCOMPARE(row->text(2), QStringLiteral("after"));
        // Cell 0 now shows the long text, but its tool tip still holds the text ADD gave it.
        QCOMPARE(JVtest::shownText(row->toolTip(0)), QStringLiteral("before"));
        QCOMPARE(JVtest::shownText(row->toolTip(1)), cell);
    }

    void alignmentsAndToolTips()
    {
        ShownList shown;
        // A 90-character first cell, a money cell, a capital box that stays text and a literal
        // "<i>" that must not be read as mark-up.
        shown.add("0", "1", QStringLiteral("%1^$5^[X]^<i>").arg(QString(90, 'a')));
        JVLVItem *row = shown.view()->getItem("1");
        // The 90-character text gets a tool tip wrapped in a div.
        QVERIFY(row->toolTip(0).startsWith("<div>"));
        QVERIFY(row->toolTip(0).endsWith("</div>"));
        QCOMPARE(JVtest::shownText(row->toolTip(3)), QStringLiteral("<i>"));
        // The header's right alignment of column 1 goes to its money cell.
        QCOMPARE(row->textAlignment(1), int(Qt::AlignRight | Qt::AlignVCenter));
        // Cell 2 ("[X]", column "Paid") comes out centred and cell 0 left-aligned; these are the
        // expected defaults for such cells.
        QCOMPARE(row->textAlignment(2), int(Qt::AlignHCenter | Qt::AlignVCenter));
        QCOMPARE(row->textAlignment(0), int(Qt::AlignLeft | Qt::AlignVCenter));
        // An 80-character text, by contrast, comes back as a plain tool tip with no wrapper.
        shown.add("0", "2", QString(80, 'b'));
        QCOMPARE(shown.view()->getItem("2")->toolTip(0), QString(80, 'b'));
    }

    // CHG writes over the cells it reaches and leaves the tool tips as they came with ADD.
    void changeKeepsToolTips()
    {
        ShownList shown;
        shown.add("0", "1", "Smith &#038; Co^$5^[x]Paid");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        // Four cells reach a three-column row, so the row grows to four. The new fourth cell has
        // no tool tip from ADD, which is why its expected tip is empty.
        shown.act("<LV>|CHG|1001|0|1|Jones^$7^done^new|</LV>");
        JVLVItem *row = shown.view()->getItem("1");
        QCOMPARE(row->columnCount(), 4);
        const QStringList texts{"Jones", "$7    ", "done", "new"};
        const QStringList tips{"Smith & Co", "$5", "[x]Paid", ""};
        for (int i = 0; i < texts.size(); ++i) {
            QCOMPARE(row->text(i), texts.at(i));
            QCOMPARE(JVtest::shownText(row->toolTip(i)), tips.at(i));
        }
        // The icon the first text gave stays.
        QVERIFY(!row->icon(2).isNull());
        // A change with one cell rewrites only cell 0. The money text set by the previous change
        // and the first tool tip both stay.
        shown.act("<LV>|CHG|1001|0|1|Brown|</LV>");
        QCOMPARE(row->text(0), QStringLiteral("Brown"));
        QCOMPARE(row->text(1), QStringLiteral("$7    "));
        QCOMPARE(JVtest::shownText(row->toolTip(0)), QStringLiteral("Smith & Co"));
    }

    void rowAndCellThemes()
    {
        ShownList shown;
        const QColor base3 = themeTable[3]->base, base4 = themeTable[4]->base;
        // No row theme: each cell theme repaints the row first, so only the last one shows.
        shown.add("0", "1", "a~3^b~4");
        JVLVItem *row = shown.view()->getItem("1");
        QCOMPARE(row->background(1).color(), base4);
        // With no row theme, cell 0 has no cell theme and shows the row's own background.
        QCOMPARE(row->background(0).color(), row->getRowBackground());
        // Row theme "0" is given, so each cell keeps its own theme: cell 0 shows theme 3 and cell
        // 1 shows theme 4.
        shown.add("0", "2", "a~3^b~4", "0");
        row = shown.view()->getItem("2");
        QCOMPARE(row->background(0).color(), base3);
        QCOMPARE(row->background(1).color(), base4);
        // CHGTHEME -1 restores, 1000 changes nothing.
        shown.act("<LV>|CHGTHEME|1001| |2|7|</LV>");
        // After the row theme becomes 7, cell 0 still shows its cell theme 3, so the cell theme
        // wins.
        QCOMPARE(row->background(0).color(), base3);
        QCOMPARE(row->getRowTheme(), 7);
        shown.act("<LV>|CHGTHEME|1001| |2|1000|</LV>");
        QCOMPARE(row->getRowTheme(), 7);
        // A shown theme of 20 repaints cell 1 until CHGTHEME -1 puts back the cell's own theme 4.
        row->showTheme(20);
        QCOMPARE(row->background(1).color(), themeTable[20]->base);
        shown.act("<LV>|CHGTHEME|1001| |2|-1|</LV>");
        QCOMPARE(row->background(1).color(), base4);
    }

    void childRowsWithoutColoursUseTheList()
    {
        ShownList shown;
        shown.add("0", "2", "parent^second");
        shown.add("2", "21", "child~5^child two^child three");
        // The tree reads a child's cells, also past the cells of its parent row.
        QAbstractItemModel *model = shown.view()->model();
        // Row 0, column 0 of the model is root row "2"; the child is read beneath it.
        const QModelIndex parent = model->index(0, 0);
        // The child has three cells against the parent's two, so column 2 exists only for the
        // child.
        QCOMPARE(model->index(0, 1, parent).data().toString(), QStringLiteral("child two"));
        QCOMPARE(model->index(0, 2, parent).data().toString(), QStringLiteral("child three"));
        JVLVItem *child = shown.view()->getItem("21");
        QVERIFY(child);
        QCOMPARE(child->parentKey, QStringLiteral("2"));
        // Painted in the row colours it never had: no black brush, the list's own colours.
        shown.add("2", "22", "x^y~5");
        JVLVItem *second = shown.view()->getItem("22");
        // With no colours of its own, the row holds no background or foreground role data, so the
        // view paints it in the list's palette.
        QVERIFY(!second->data(0, Qt::BackgroundRole).isValid());
        QVERIFY(!second->data(0, Qt::ForegroundRole).isValid());
        // The cell theme still paints its own cell.
        QCOMPARE(second->background(1).color(), themeTable[5]->base);
    }

    void rowOrder()
    {
        ShownList shown;
        shown.add("0", "1", "one");
        shown.add("0", "2", "two");
        shown.add("2", "21", "c");
        shown.add("2", "22", "c");
        // Row 22 follows 21, which is the last visible row at that moment.
        QCOMPARE(shown.keysInOrder(), (QStringList{"1", "2", "21", "22"}));
        shown.add("0", "3", "three");
        shown.add("2", "23", "c");
        // The new root 3 goes to the end, while 23 is put first under 2, ahead of 21 and 22.
        QCOMPARE(shown.keysInOrder(), (QStringList{"1", "2", "23", "21", "22", "3"}));
        // Deleting the last root added sends the next root to the top.
        shown.act("<LV>|DELITEM|1001| |3|</LV>");
        shown.add("0", "4", "four");
        QCOMPARE(shown.keysInOrder(), (QStringList{"4", "1", "2", "23", "21", "22"}));
        // All six rows are in the key index, children included.
        QCOMPARE(shown.view()->rowsIndexed(), 6);
        shown.act("<LV>|DELITEM|1001| |2|</LV>");
        // Deleting 2 removes 2, 23, 21 and 22 from the index, leaving 4 and 1.
        QCOMPARE(shown.view()->rowsIndexed(), 2);
        QVERIFY(!shown.view()->getItem("21"));
        // CLEARDATA empties the index and the ordering state, so the next root is the only row.
        shown.act("<LV>|CLEARDATA|1001|</LV>");
        QCOMPARE(shown.view()->rowsIndexed(), 0);
        shown.add("0", "5", "five");
        QCOMPARE(shown.keysInOrder(), (QStringList{"5"}));
    }

    void duplicateKeysFindTheFirstInPreOrder()
    {
        ShownList shown;
        shown.add("0", "1", "a");
        shown.add("1", "7", "child");
        shown.add("0", "7", "root");
        // Child 7 under 1 comes before root 7 in pre-order, so it is the one found.
        QCOMPARE(shown.view()->getItem("7")->text(0), QStringLiteral("child"));
        // DELITEM removes the row getItem finds, and the root row 7 is found next.
        shown.act("<LV>|DELITEM|1001| |7|</LV>");
        QCOMPARE(shown.view()->getItem("7")->text(0), QStringLiteral("root"));
    }

    void sharedKeysFindTheFirstInPreOrder_data()
    {
        // Command lines after the list's CREATE; then the row getItem("7") finds, by its text.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("found");
        const auto add = [](const char *parent, const char *key, const char *text) {
            return QStringLiteral("<LV>|ADD|1001|%1|%2|%3| |</LV>").arg(parent, key, text);
        };
        const auto del = [](const char *key) {
            return QStringLiteral("<LV>|DELITEM|1001| |%1|</LV>").arg(key);
        };
        // "<LV>|CHG|...|7" looks the key up once in between, so the index is made.
        const QString look = QStringLiteral("<LV>|CHG|1001|0|7|seen|</LV>");
        // The first 7, renamed "seen", stays first: "b" is a later root and "d" sits under root 1,
        // which follows it.
        QTest::newRow("later rows leave the first")
            << QStringList{add("0", "7", "a"), look, add("0", "7", "b"), add("0", "1", "c"),
                           add("1", "7", "d")}
            << "seen";
        // Deleting 3, the last root added, sends the next root to the top, ahead of both 1 and
        // "old".
        QTest::newRow("a root row put at the top comes first") << QStringList{add("0", "1", "a"),
                                                                              add("0", "7", "old"),
                                                                              add("0", "3", "b"),
                                                                              del("3"),
                                                                              look,
                                                                              add("0", "7", "top")}
                                                               << "top";
        // The last visible row is "under two", so "under one" is put first under 1, before 11. In
        // pre-order it then comes before row 2's child.
        QTest::newRow("a child put first under its parent comes first")
            << QStringList{add("0", "1", "a"),
                           add("1", "11", "b"),
                           add("0", "2", "c"),
                           add("2", "7", "under two"),
                           look,
                           add("1", "7", "under one")}
            << "under one";
        QTest::newRow("the first goes, the next takes its place")
            << QStringList{add("0", "7", "a"), add("0", "7", "b"), look, del("7")} << "b";
        // The child 7 had been renamed "seen"; deleting 1 takes that child's key out of the index,
        // and the root 7 remains.
        QTest::newRow("a parent goes with its children's keys")
            << QStringList{add("0", "1", "a"), add("1", "7", "child"), add("0", "7", "root"), look,
                           del("1")}
            << "root";
    }
    void sharedKeysFindTheFirstInPreOrder()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, found);
        ShownList shown;
        for (const QString &line : lines)
            shown.act(line);
        // A found row must exist, and its first cell names which of the rows sharing key 7 was
        // found.
        JVLVItem *row = shown.view()->getItem("7");
        QVERIFY(row);
        QCOMPARE(row->text(0), found);
    }

    void theLastVisibleRowFollowsTheTree()
    {
        ShownList shown;
        // A chain 1 > 2 > 3, each child added after the last visible row.
        shown.add("0", "1", "a");
        shown.add("1", "2", "b");
        shown.add("2", "3", "c");
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("3"));
        JVLVItem *two = shown.view()->getItem("2");
        // Collapsing 2 hides 3, so 2 becomes the last visible row. Collapsing the root 1 hides the
        // whole chain.
        two->setExpanded(false);
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("2"));
        two->setExpanded(true);
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("3"));
        shown.view()->getItem("1")->setExpanded(false);
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("1"));
        shown.view()->getItem("1")->setExpanded(true);
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("3"));
        // A new root row is last; once it goes, the chain's end is last again.
        shown.add("0", "4", "d");
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("4"));
        shown.act("<LV>|DELITEM|1001| |4|</LV>");
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("3"));
        // A child of the chain's end follows it; a child of a row above does not.
        shown.add("3", "5", "e");
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("5"));
        shown.add("1", "6", "f");
        // Row 6 is put first under 1, while the chain's end 5 stays last.
        QCOMPARE(shown.keysInOrder(), (QStringList{"1", "6", "2", "3", "5"}));
        QCOMPARE(shown.view()->lastVisibleRow()->key, QStringLiteral("5"));
        shown.act("<LV>|CLEARDATA|1001|</LV>");
        // With no rows there is no last visible row, and the call returns null.
        QVERIFY(!shown.view()->lastVisibleRow());
    }

    void invalidDeleteKeys_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("zero") << "0";
        QTest::newRow("letters") << "ABC";
    }

    void invalidDeleteKeys()
    {
        QFETCH(QString, key);
        ShownList shown;
        shown.add("0", "1", "a");
        shown.act(QStringLiteral("<LV>|DELITEM|1001| |%1|</LV>").arg(key));
        // A key of "0" or letters raises a critical box naming the key, and the row count is
        // unchanged.
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("LView::deleteItem Critical!"));
        QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("Key=%1 is invalid!").arg(key));
        QCOMPARE(shown.view()->rowsIndexed(), 1);
        JVdialogs::clear();
        // A well-formed key that no row has is ignored without a box.
        shown.act("<LV>|DELITEM|1001| |99|</LV>");
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    void busyReportedOncePerBlock()
    {
        ShownList shown;
        QSignalSpy busy(shown.list, &LView::busyStatus);
        shown.add("0", "1", "a");
        shown.add("0", "2", "b");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        // The first add of a block reports busy once. The first ENDOFSET reports not busy, and the
        // second ENDOFSET reports nothing.
        QCOMPARE(busy.size(), 2);
        QCOMPARE(busy.at(0).at(0).toBool(), true);
        QCOMPARE(busy.at(1).at(0).toBool(), false);
        shown.add("0", "3", "c");
        shown.act("<LV>|BOGUS|1001|</LV>");
        // The add that starts a new block reports busy again, and the unknown action adds one more
        // report as well as its box.
        QCOMPARE(busy.size(), 4);
        QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("Unknown Action: BOGUS"));
    }

    void keys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("answer");
        // Answers read RESPONSE, window, code or text, current key, and for some keys the parent
        // key.
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a"
                                << "RESPONSE|1001|a|17";
        // A typed bar is sent as "&#124;" so it cannot split the answer into fields.
        QTest::newRow("bar") << int(Qt::Key_Bar) << 0 << "|"
                             << "RESPONSE|1001|&#124;|17";
        QTest::newRow("left") << int(Qt::Key_Left) << 0 << ""
                              << "RESPONSE|1001|606|17";
        QTest::newRow("right") << int(Qt::Key_Right) << 0 << ""
                               << "RESPONSE|1001|605|17";
        // F2 and Return also send the parent key 5 of row 17.
        QTest::newRow("f2") << int(Qt::Key_F2) << 0 << ""
                            << "RESPONSE|1001|502|17|5";
        QTest::newRow("return") << int(Qt::Key_Return) << 0 << ""
                                << "RESPONSE|1001|902|17|5";
        // Keys of the key-code table answer with the current key.
        QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << ""
                                << "RESPONSE|1001|888|17";
    }

    void keys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, answer);
        ShownList shown;
        shown.add("0", "5", "parent");
        shown.add("5", "17", "row");
        // Ends the data so the list takes key input with row 17 current.
        shown.act("<LV>|ENDOFDATA|1001|</LV>");
        shown.view()->setCurrentItem(shown.view()->getItem("17"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(shown.view(), &press);
        // The recorder keeps each answer as its tag, a space and the line; only the first answer
        // is compared.
        QCOMPARE(shown.answers().value(0), QStringLiteral("<LV> ") + answer);
    }

    void keysOnAnEmptyList()
    {
        ShownList shown;
        QTest::keyClick(shown.view(), Qt::Key_Left);
        QTest::keyClick(shown.view(), Qt::Key_F2);
        QTest::keyClick(shown.view(), Qt::Key_Return);
        // With no rows, only Left answers, with a blank key field; F2 and Return send nothing.
        QCOMPARE(shown.answers(), (QStringList{"<LV> RESPONSE|1001|606| "}));
        // A key that reaches the window itself.
        QTest::keyClick(shown.list, Qt::Key_End);
        // End sent to the window rather than the view answers 999 with an empty field.
        QCOMPARE(shown.answers().last(), QStringLiteral("<LV> RESPONSE|1001|999|"));
    }

    void selectionTimerReportsWhereNavigationStopped()
    {
        ShownList shown;
        for (int i = 1; i <= 5; ++i)
            shown.add("0", QString::number(i), "row");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        // Focus arriving stops the timer: the window is active before the keys.
        QVERIFY(QTest::qWaitForWindowActive(&shown.page));
        shown.view()->setCurrentItem(shown.view()->getItem("1"));
        QTimer *timer = shown.view()->getSelectionTimer();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(shown.view(), Qt::Key_Down);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 500);
        QVERIFY(shown.answers().isEmpty());
        // When the timer fires, a single answer names row 4, where the movement stopped.
        QTRY_COMPARE(shown.answers(), (QStringList{"<LV> RESPONSE|1001|560|4"}));
        // A click stops the timer and answers with key and parent key.
        QTest::keyClick(shown.view(), Qt::Key_Down);
        shown.view()->slotGotClicked(shown.view()->getItem("2"));
        QVERIFY(!timer->isActive());
        QCOMPARE(shown.answers().last(), QStringLiteral("<LV> RESPONSE|1001|560|2|0"));
    }

    void doubleClickBelowTheRows()
    {
        ShownList shown;
        shown.add("0", "1", "a");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        shown.view()->setCurrentItem(shown.view()->getItem("1"));
        // The point lies 5 pixels above the viewport's bottom, below the single row, so the answer
        // is 503 with an empty key.
        QTest::mouseDClick(shown.view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           QPoint(10, shown.view()->viewport()->height() - 5));
        QCOMPARE(shown.answers().last(), QStringLiteral("<LV> RESPONSE|1001|503|"));
    }

    void scrollingToTheEndAsksForMore()
    {
        ShownList shown;
        // Two hundred rows give the scroll bar a range; the wait lets the layout produce it.
        for (int i = 1; i <= 200; ++i)
            shown.add("0", QString::number(i), "row");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        QScrollBar *bar = shown.view()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        shown.view()->setCurrentItem(shown.view()->getItem("40"));
        // Earlier answers are dropped so only the scroll request is counted.
        shown.recorder->answers.clear();
        bar->setValue(bar->maximum());
        // Reaching the maximum asks for more records with the current key 40.
        QCOMPARE(shown.answers(), (QStringList{"<LV> MORERECS|1001|604|40"}));
        // Rows going away pull the value up with the range: no request.
        for (int i = 150; i <= 200; ++i)
            shown.act(QStringLiteral("<LV>|DELITEM|1001| |%1|</LV>").arg(i));
        QTRY_VERIFY(bar->maximum() < bar->minimum() + 1000);
        // Pending events are run so a late request would be recorded before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(shown.answers().size(), 1);
    }

    void headerClicks()
    {
        ShownList shown;
        shown.view()->HeaderGotClicked(0);
        // Clicking column 0 sends its title "Name*" and sorts ascending.
        QCOMPARE(shown.answers(), (QStringList{"<LV> RESPONSE|1001|903|Name*"}));
        QCOMPARE(shown.view()->header()->sortIndicatorOrder(), Qt::AscendingOrder);
        shown.view()->HeaderGotClicked(2);
        // Column 2, titled "Paid" without "*", sends nothing but still changes the sort, now
        // descending.
        QCOMPARE(shown.answers().size(), 1);
        QCOMPARE(shown.view()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    }

    // A title with a separator goes back as one field.
    void headerClickSendsTheTitleEscaped_data()
    {
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("answer");
        QTest::newRow("bar") << "Qty&#124;Unit*^Price"
                             << "<LV> RESPONSE|1001|903|Qty&#124;Unit*";
        QTest::newRow("caret and tilde") << "A&#094;B&#126;C*^Price"
                                         << "<LV> RESPONSE|1001|903|A&#094;B&#126;C*";
        QTest::newRow("angles") << "&#060;Sum&#062;*^Price"
                                << "<LV> RESPONSE|1001|903|&#060;Sum&#062;*";
    }

    void headerClickSendsTheTitleEscaped()
    {
        QFETCH(QString, titles);
        QFETCH(QString, answer);
        // This page is never shown and the list gets its own recorder; only the header click is
        // tested.
        QWidget page;
        auto *list = new LView(
            fieldsOf(QStringLiteral("<LV>|CREATE|1|0|0|x@Orders|%1| | |</LV>").arg(titles)),
            nullptr, &page, 2);
        JVanswerRecorder recorder(list, &LView::LViewSend);
        list->getListView()->HeaderGotClicked(0);
        // The title keeps its entities in the answer, so a "|" in it does not split the line.
        QCOMPARE(recorder.answers, QStringList{answer});
    }

    void popupMenu()
    {
        // Three actions given as name, code and label: "Del" 666, a separator entry "Sep" 32 and
        // "Go" 700.
        ShownList shown(QStringLiteral("x:Del,666,Delete^x:Sep,32,--- Other ---^x:Go,700,Go"));
        QStringList texts;
        QList<bool> enabled;
        // The handler stands in for the menu dialog: it records the entries and their enabled
        // state and picks entry 7.
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) {
            texts = request.buttons;
            QMenu *menu = shown.view()->lastPopup();
            for (QAction *a : menu->actions())
                enabled << a->isEnabled();
            return QVariant(7);
        });
        // No row is under the pointer when the menu opens.
        shown.view()->contextMenuSlot(nullptr, QPoint(5, 5), 0);
        QCOMPARE(texts,
                 (QStringList{"Help", "Submit/End", "Cancel", "", "Delete", "", "OTHER:", "Go"}));
        // The Delete entry is disabled.
        QCOMPARE(enabled.at(4), false);
        // Entry 7 is "Go", so the answer carries code 700.
        QCOMPARE(shown.answers(), (QStringList{"<LV> RESPONSE|1001|700|"}));
    }

    void deleteWhileThePopupIsOpen()
    {
        ShownList shown(QStringLiteral("x:Go,700,Go"));
        QPointer<LView> list = shown.list;
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            // The window is released while its menu is still open.
            list->release();
            // The deletion waits for the menu's loop: events run, the window stays.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Entry 4 is "Go" in this menu.
            return QVariant(4);
        });
        shown.view()->contextMenuSlot(nullptr, QPoint(5, 5), 0);
        // Once released, the window is no longer found by number, or a fatal box was raised.
        QVERIFY(!LView::getLView(1001, nullptr) || JVdialogs::fatalRaised());
        // No answer goes out for the choice made after release.
        QVERIFY(shown.answers().isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // After the menu's loop ends, deferred deletion removes the window and the QPointer goes
        // null.
        QVERIFY(!list);
    }

    void copyWindow()
    {
        ShownList shown;
        shown.add("0", "1", "Smith&#038;Co^$5^yes");
        shown.act("<LV>|ENDOFSET|1001|</LV>");
        shown.view()->setCurrentItem(shown.view()->getItem("1"));
        // Ctrl+C opens the copy window, listing the current row's three cells.
        QTest::keyClick(shown.view(), Qt::Key_C, Qt::ControlModifier);
        JVListView *copy = ListView::getCopyWindow();
        QVERIFY(copy);
        QVERIFY(copy->isVisible());
        QCOMPARE(copy->windowTitle(), QStringLiteral("Select Item to Copy"));
        QCOMPARE(copy->topLevelItemCount(), 3);
        // The copy window shows the decoded text "&" rather than the entity.
        QCOMPARE(copy->topLevelItem(0)->text(1), QStringLiteral("Smith&Co  "));
        shown.view()->pasteBuffer(JVListView::listViewItem(copy->topLevelItem(1)));
        // The clipboard gets "$5" as it came, without the spaces the row shows.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("$5"));
        // Pasting hides the copy window.
        QVERIFY(!copy->isVisible());
    }

    void captionThemeAndDisplays()
    {
        ShownList shown(QStringLiteral("x:Save,601,Save the order^x:Gap,900,"),
                        QStringLiteral("x@10,80,10^2~3^1~4"), QStringLiteral("10020"));
        LView *list = shown.list;
        // A window theme field of "10020" gives theme 1, as in windowThemes.
        QCOMPARE(list->getTheme(), 1);
        // The caption is the text after "@" in "x@Orders", shown as plain text.
        QCOMPARE(list->getTitleLabel()->text(), QStringLiteral("Orders"));
        QCOMPARE(list->getTitleLabel()->textFormat(), Qt::PlainText);
        // The settings tag drops the "^" and "*" from the titles "Name*^Amount@R^Paid".
        QCOMPARE(list->getSettingsTag(), QStringLiteral("NameAmount@RPaid"));
        QVERIFY(list->topDisplay());
        QCOMPARE(list->topDisplay()->rowCount(), 2);
        QCOMPARE(list->bottomDisplay()->columnCount(), 4);
        Trigger *save = list->titleButton(0);
        QVERIFY(save);
        QSignalSpy sent(list, &LView::LViewSend);
        save->click();
        QCOMPARE(sent.value(0).value(0).toString(), QStringLiteral("<FORM>"));
        // The title button sends a FORM line with code 601 and the action name "Save", not its
        // label.
        QCOMPARE(sent.value(0).value(1).toString(), QStringLiteral("TRIGGER|1001|601|Save"));
        // The "Gap" action has an empty label and gets no button.
        QVERIFY(!list->titleButton(1));
        // NEWTITLE replaces the caption, again taking the text after "@".
        shown.act("<LV>|NEWTITLE|1001| |x@Open Orders|</LV>");
        QCOMPARE(list->getTitleLabel()->text(), QStringLiteral("Open Orders"));
    }

    void windowThemes_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("theme");
        // The field values map to these expected themes; out-of-range values, including 1000, fall
        // back to 0.
        QTest::newRow("large") << "10020" << 1;
        QTest::newRow("plain") << "999" << 999;
        QTest::newRow("thousand") << "1000" << 0;
        QTest::newRow("too large") << "99999999" << 0;
        QTest::newRow("negative") << "-4" << 0;
    }

    void windowThemes()
    {
        QFETCH(QString, field);
        ShownList shown(QStringLiteral(" "), QStringLiteral(" "), field);
        QTEST(shown.list->getTheme(), "theme");
    }

    void savedHeaderOfAnotherShapeIsNotUsed()
    {
        {
            ShownList shown;
            // The section width is saved under the settings tag when this window goes away at the
            // end of the scope.
            shown.view()->header()->resizeSection(0, 222);
        }
        // The window is deleted here, so its header state is stored before the next window reads
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShownList again;
        // A window with the same titles reads back the stored width of 222.
        QCOMPARE(again.view()->header()->sectionSize(0), 222);
        // Same tag, two columns: the saved three-column state is refused.
        QWidget page;
        LView two(fieldsOf("<LV>|CREATE|1|0|0|x@T|NameAmount@RPaid^X|</LV>"), nullptr, &page, 2);
        QCOMPARE(two.getListView()->header()->count(), 2);
    }

    // The server's CREATE past the 499th list window: the fatal box, no answer, no window.
    void fullTableStops()
    {
        // A session with an open form is needed so the server's CREATE comes through the
        // dispatcher.
        QVERIFY(openForm());
        QWidget page;
        std::vector<std::unique_ptr<LView>> lists;
        // Windows are created until no slot is left; numbers run from 1001, so the last of 499 is
        // 1499.
        while (LView::hasFreeSlot())
            lists.push_back(std::make_unique<LView>(fieldsOf("<LV>|CREATE|1|0|0| |A|</LV>"),
                                                    nullptr, &page, 2));
        QCOMPARE(int(lists.size()), 499);
        QCOMPARE(lists.back()->windowNumber(), 1499);
        // Answers already sent are counted, so only those after the refused CREATE are compared.
        const int before = peer()->answerLines().size();
        peer()->sendLine(QStringLiteral("<LV>|CREATE|1|0|0|x@Orders|Name|</LV>"));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); },
                                        JVtest::waitLimit(5000)));
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("LView::Lview lview number exceeds MAXFORMS.   An internal error "
                                "occurred. Please call technical support!\n\n\nApplication will "
                                "now exit."));
        QCOMPARE(session->answersSince(before), QStringList());
        // No list window was made on the session page.
        QVERIFY(session->page->findChildren<LView *>().isEmpty());
    }
};

JV_TEST_MAIN(TestListView)
#include "tst_listview.moc"
