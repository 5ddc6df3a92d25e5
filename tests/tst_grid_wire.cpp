// Grid editors through a real connection against the scripted test server: creation in forms of
// two kinds, cells filled by SETCELLS, the keys and popup choices a user ends an input with and
// the exact answers they send, the later "<GEDIT>" sub-commands, list requests, title-bar buttons
// and commands that name no grid editor of this session.

#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "forms/Form.h"
#include "forms/GridLabel.h"
#include "forms/Trigger.h"
#include "forms/fields/EntryMark.h"
#include "forms/fields/EntryRules.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/GridItem.h"
#include "lists/GridQuery.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Three columns separated by "^", each column's parts separated by "~" with the header text first.
// The tests expect column 0, with "N" in its third part, to be read-only. They expect column 1 to
// be editable with cell type 0, and column 2, with 7 in its fourth part, to report cell type 7
// from cellType.
const QString COLUMNS = QStringLiteral("Item~0~N^Qty~0~~0~0^Price~0~~7~0");
// Entries separated by "^", each "x:Name,code,text". titleButtonsAnswer expects Save's third part
// as its button tooltip and 601 in its trigger answer. popupMenuItemsSendTheirCodes expects the
// third parts as popup item texts, so Done's empty third part gives an item with no text.
const QString ENTRIES =
    QStringLiteral("x:Save,601,Keep the changes^x:Done,999,^x:Post,705,Post the lines");
// Like ENTRIES but with a second entry Quit, code 417. popupKeysAnswerInAnOpenEditor expects Alt+Q
// to answer with that code from an open editor.
const QString QUIT_ENTRIES =
    QStringLiteral("x:Save,601,Keep the changes^x:Quit,417,Leave the lines");

// Builds a CREATE line for `form`. From createBuildsTheWindow, spec "5~3~0^1~2^1~2" gives a 5-row,
// 3-column table, a 1-row, 2-column top display and a 2-column bottom display. limitsAreKept shows
// the sizes are clamped: "900~40~0" gives 499 rows and 24 columns, and "0~0~0" gives 1 by 1.
QString createLine(int form, int heightMode = 0,
                   const QString &spec = QStringLiteral("5~3~0^1~2^1~2"),
                   const QString &caption = QStringLiteral("Order lines"),
                   const QString &columns = COLUMNS, const QString &entries = ENTRIES)
{
    // Field order is form, height mode, spec, a single-blank field, caption, columns, entries.
    // createBuildsTheWindow shows the height mode choosing the table's maximum height.
    return QStringLiteral("<GEDIT>|CREATE|%1|%2|%3| |%4|%5|%6|</GEDIT>")
        .arg(form)
        .arg(heightMode)
        .arg(spec, caption, columns, entries);
}

// Addresses a sub-command to grid `number`. The default, 10001, is the number the first grid
// editor of a session gets, so most tests talk to the editor openGrid made.
QString gedit(const QString &sub, const QString &rest, int number = 10001)
{
    return QStringLiteral("<GEDIT>|%1|%2|%3|</GEDIT>").arg(sub).arg(number).arg(rest);
}

// The exact answer line a cell sends for (row, col) with a code and text, always for grid 10001.
// Callers pass the text already in its sent form, so a "|" must be given as "&#124;" or replaced
// afterwards.
QString response(int row, int col, const QString &code, const QString &text)
{
    return QStringLiteral("!<GEDIT>|RESPONSE|10001|%1|%2|%3|%4|</GEDIT>")
        .arg(row)
        .arg(col)
        .arg(code, text);
}

// How text reaches a cell: into its open editor, or typed on the cell, whose first key opens it.
enum class Entry { Typed, Pasted, InputMethod, TypedOnCell };

// One key press for each character (a character outside the 16-bit range is one key), the
// clipboard with Ctrl+V, or an input method's commit.
void enter(QWidget *editor, Entry road, const QString &text)
{
    // The clipboard is set first so Ctrl+V pastes the whole text as one input, which
    // cellsTakeOnlyWhatTheAnswersCarry expects to be refused whole.
    if (road == Entry::Pasted) {
        QApplication::clipboard()->setText(text);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    } else if (road == Entry::InputMethod) {
        // A commit string delivers all of the text in one event, as an input method does, rather
        // than key by key.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(editor, &input);
    } else {
        // On the cell each key goes where the keyboard is: the first one opens the editor.
        for (const uint code : text.toUcs4()) {
            // The focus widget is re-read for each character because, on the cell, the first key
            // opens an editor and moves the keyboard into it.
            QWidget *target = road == Entry::TypedOnCell ? QApplication::focusWidget() : editor;
            // Key_unknown with the character as its text makes the receiver see typed text, not a
            // key with a meaning. A character beyond 16 bits is sent as one event because the loop
            // runs over UCS-4 code points.
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString::fromUcs4(&code, 1),
                                Qt::NoModifier);
        }
    }
}

// The roads by which the user (or the server) takes the keyboard out of a cell.
enum class Road { Down, Up, Click, ServerFocus, ListFocus, ShiftTab };

} // namespace

// Needed so QTest::addColumn and QFETCH can carry these enum types in the data tables.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Road)

class GridWireTest : public JVsessionTest
{
    Q_OBJECT

    GEdit *grid(int number = 10001) const { return GEdit::getGEdit(number); }
    // Null when no grid editor has that number, so callers can test the result before using it.
    GridEdit *table(int number = 10001) const
    {
        return grid(number) ? grid(number)->table() : nullptr;
    }

    // A session with form 1 of `formType`, shown, and one grid editor in it.
    bool openGrid(int formType = 2, int heightMode = 0, const QString &line = QString())
    {
        // True only when the form opens and CREATE is answered with 10001. Every test built on it
        // therefore assumes its editor is the session's first.
        return openForm(formType, QStringLiteral("Orders")) &&
               createInForm(line.isEmpty() ? createLine(1, heightMode) : line,
                            QStringLiteral("!<GEDIT>|CREATED")) ==
                   QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>");
    }

    // Collects the answers these keys cause. The answer count is taken first so only new lines are
    // returned.
    QStringList keysOn(const QList<Qt::Key> &keys, Qt::KeyboardModifiers modifiers = {})
    {
        const int from = peer()->answerLines().size();
        for (Qt::Key key : keys) {
            // The focus widget is looked up again for every key, since a key can open or close a
            // cell editor or move the keyboard to another window. The table is used when nothing
            // has focus.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : table();
            QTest::keyClick(target, key, modifiers);
        }
        return session->answersSince(from);
    }

    // F2 on cell (1,1) of the grid; the editor it opens, with its text selected.
    QLineEdit *openEditor()
    {
        QTest::keyClick(table(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // Null when F2 did not put a line edit in focus. Selecting all makes the next typed text
        // replace the cell's value rather than add to it.
        if (editor)
            editor->selectAll();
        return editor;
    }

    // Takes the keyboard out of the current cell by `road`; the answers that brings.
    QStringList leave(Road road)
    {
        const int from = peer()->answerLines().size();
        QWidget *target = QApplication::focusWidget();
        switch (road) {
        case Road::Down:
            QTest::keyClick(target, Qt::Key_Down);
            break;
        case Road::Up:
            QTest::keyClick(target, Qt::Key_Up);
            break;
        case Road::Click:
            // visualRect is in viewport coordinates, so the click goes to the viewport at the
            // centre of cell (2,1). This is the same cell the ServerFocus road moves to.
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, {},
                              table()->visualRect(table()->model()->index(2, 1)).center());
            break;
        case Road::ServerFocus:
            run(gedit(QStringLiteral("FOCUS"), QStringLiteral("2|1")));
            break;
        case Road::ListFocus:
            // Moves the keyboard to list window 1001, created by anEditedCellReportsOnceWhenLeft,
            // naming the item 7 that test adds to it.
            run(QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>"));
            break;
        case Road::ShiftTab:
            // Shift+Tab arrives as Key_Backtab with Shift held, so it is sent that way.
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        }
        return session->answersSince(from);
    }

    // Form 1 holding, in this order, list 1001, grid 10001 and list 1002, none with a caption:
    // the keyboard's walk goes through them in that order.
    bool openGridBetweenLists()
    {
        // The same CREATE line is sent twice; each list takes the next number, 1001 and then 1002.
        const QString list = QStringLiteral("<LV>|CREATE|1|0|0| |Order^Customer| | |</LV>");
        // The grid gets a single blank as its caption and only three rows. The order of the three
        // CREATE lines fixes the keyboard's walk through list 1001, the grid and list 1002.
        if (!openForm(2, QStringLiteral("Orders")) ||
            createInForm(list, QStringLiteral("!<LV>|CREATED")) !=
                QStringLiteral("!<LV>|CREATED|1001|</LV>") ||
            session->ask(createLine(1, 0, QStringLiteral("3~3~0^1~2^1~2"), QStringLiteral(" ")),
                         QStringLiteral("!<GEDIT>|CREATED")) !=
                QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>") ||
            session->ask(list, QStringLiteral("!<LV>|CREATED")) !=
                QStringLiteral("!<LV>|CREATED|1002|</LV>"))
            return false;
        // One item in each list, grid cells (0,1) and (0,2) filled with 12 and 5, and the keyboard
        // put on grid cell (0,1). The tab tests rely on starting from that cell.
        return session->play({QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>"),
                              QStringLiteral("<LV>|ADD|1002|0|8|8^Grace|0|</LV>"),
                              gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|1|12^5")),
                              gedit(QStringLiteral("FOCUS"), QStringLiteral("0|1"))});
    }

    // The widget that holds the keyboard for a list window, or null when no list window has that
    // number.
    static QWidget *listOf(int number)
    {
        LView *window = LView::getLView(number);
        return window ? window->getListView() : nullptr;
    }

private slots:
    // Runs before each test so key presses are mapped to their codes. The key and popup tests
    // depend on that map.
    void initTest() override { JVglobals::fillKeyMap(); }

    // `share` is the fraction of the form's height the table may grow to. 0 means no limit is
    // expected and the maximum height stays QWIDGETSIZE_MAX.
    void createBuildsTheWindow_data()
    {
        QTest::addColumn<int>("formType");
        QTest::addColumn<int>("heightMode");
        QTest::addColumn<double>("share");
        QTest::newRow("type 1, mode 2 has no limit") << 1 << 2 << 0.0;
        QTest::newRow("type 3, mode 2") << 3 << 2 << 0.28;
        QTest::newRow("type 3, mode 3") << 3 << 3 << 0.35;
        QTest::newRow("type 3, mode 0") << 3 << 0 << 0.0;
    }
    // Builds the form by hand instead of through openGrid so the form type can vary per row.
    void createBuildsTheWindow()
    {
        QFETCH(int, formType);
        QFETCH(int, heightMode);
        QFETCH(double, share);
        QVERIFY(startSession());
        QVERIFY(!session
                     ->ask(QStringLiteral("<FORM>|LAYOUT|0| |%1|100|100|0|0|0|Orders| | |</FORM>")
                               .arg(formType),
                           QStringLiteral("!<FORM>|LAYOUT"))
                     .isEmpty());
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")));
        // The height is read before CREATE, since the expected limit is computed from the form as
        // it was when the grid was made.
        const int formHeight = Form::getForm(1)->height();
        QCOMPARE(session->ask(createLine(1, heightMode), QStringLiteral("!<GEDIT>|CREATED")),
                 QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        GEdit *editor = grid();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->parentWidget(), Form::getForm(1));
        GridEdit *cells = editor->table();
        QCOMPARE(cells->rowCount(), 5);
        QCOMPARE(cells->columnCount(), 3);
        QCOMPARE(cells->horizontalHeaderItem(0)->text(), QStringLiteral("Item"));
        QCOMPARE(cells->horizontalHeaderItem(2)->text(), QStringLiteral("Price"));
        QVERIFY(cells->isColumnReadOnly(0));
        QVERIFY(!cells->isColumnReadOnly(1));
        // Row 4, the last row, still takes each column's cell type: 0 for column 1 and 7 for
        // column 2, from the columns' fourth parts.
        QCOMPARE(cells->cellType(4, 1), 0);
        QCOMPARE(cells->cellType(4, 2), 7);
        QCOMPARE(editor->topDisplay()->rowCount(), 1);
        QCOMPARE(editor->topDisplay()->columnCount(), 2);
        QCOMPARE(editor->bottomDisplay()->columnCount(), 2);
        QCOMPARE(editor->getTitleLabel()->text(), QStringLiteral("Order lines"));
        // The limit is truncated, not rounded. For example, a 400-pixel form with share 0.35 gives
        // 140, and with 0.28 gives int(112.0), which is 112.
        const int limit = share > 0 ? int(formHeight * share) : QWIDGETSIZE_MAX;
        QCOMPARE(cells->maximumHeight(), limit);
        QVERIFY(cells->hasFocus());

        // A second one takes the next number; SETCELLS for the first changes the first.
        QCOMPARE(session->ask(createLine(1), QStringLiteral("!<GEDIT>|CREATED")),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        // SETCELLS names no grid, so it goes to the default 10001; the second editor's cell must
        // stay empty.
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|1|7"))));
        QCOMPARE(table(10001)->text(0, 1), QStringLiteral("7"));
        QCOMPARE(table(10002)->text(0, 1), QString());
    }

    // Cell strings: "text~theme" sets a theme number, "@N" or "@E" after the text is a mark, and
    // backquotes split several parts. Entities such as "&#124;" are decoded. `record` says whether
    // the cell should have a record.
    void setCellsFillsByColumnAndMark_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("editable");
        QTest::addColumn<bool>("record");
        QTest::addColumn<int>("theme");
        QTest::newRow("plain read-only column") << 2 << 0 << "Apples~4"
                                                << "Apples" << false << false << 4;
        QTest::newRow("plain editable column") << 2 << 1 << "12~3"
                                               << "12" << true << true << 3;
        QTest::newRow("N mark") << 2 << 1 << "x@N"
                                << "x" << false << false << 0;
        QTest::newRow("E mark in a read-only column") << 2 << 0 << "y@E"
                                                      << "y" << true << false << 0;
        // An unknown mark makes no item at all, so `shown` is the empty text the test uses when
        // the item is null.
        QTest::newRow("unknown mark leaves it") << 2 << 1 << "abc@Q"
                                                << "" << false << false << 0;
        // The second backquoted part is the shown text and the last one, "y", is the item's extra
        // text, checked below.
        QTest::newRow("grave accents") << 2 << 2 << "K7`Seven`x`y"
                                       << "Seven" << true << true << 0;
        // "&#38;#60;" turns into "&#60;" and stops there: decoding runs once, so the result is not
        // decoded again into "<".
        QTest::newRow("decoded once") << 2 << 2 << "a&#124;b&#38;#60;"
                                      << "a|b&#60;" << true << true << 0;
        // A theme that is not a number leaves theme 0 while the text is still set.
        QTest::newRow("theme no number") << 2 << 1 << "5~x"
                                         << "5" << true << true << 0;
    }
    void setCellsFillsByColumnAndMark()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, cells);
        QFETCH(QString, shown);
        QFETCH(bool, editable);
        QFETCH(bool, record);
        QFETCH(int, theme);
        QVERIFY(openGrid());
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"),
                          QStringLiteral("%1|%2|%3").arg(row).arg(col).arg(cells))));
        QTableWidgetItem *item = table()->item(row, col);
        // The item is null for the unknown-mark row, so the empty string stands for it there.
        QCOMPARE(item ? item->text() : QString(), shown);
        if (item)
            QCOMPARE(bool(item->flags() & Qt::ItemIsEditable), editable);
        // The plain rows in editable columns and the backquoted row expect a record. The read-only
        // column and the marked cells expect none, including "@E" in a read-only column.
        QCOMPARE(table()->cellQuery(row, col) != nullptr, record);
        QCOMPARE(table()->cellTheme(row, col), theme);
        if (record) {
            // A cell's record and its item refer to each other both ways.
            QCOMPARE(table()->cellQuery(row, col)->getItem(), item);
            QCOMPARE(static_cast<GridItem *>(item)->getQuery(), table()->cellQuery(row, col));
        }
        // Only the backquoted row has extra text to check.
        if (cells.contains(QLatin1Char('`')))
            QCOMPARE(static_cast<GridItem *>(item)->getExtraText(), QStringLiteral("y"));
    }

    // Several "^"-separated values fill consecutive columns of the row, starting at the named
    // column.
    void oneSetCellsFillsARowAndLaterValuesUpdateTheRecord()
    {
        QVERIFY(openGrid());
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|0|Apples^12~3^x@N"))));
        QCOMPARE(table()->text(2, 0), QStringLiteral("Apples"));
        QCOMPARE(table()->text(2, 1), QStringLiteral("12"));
        QCOMPARE(table()->text(2, 2), QStringLiteral("x"));
        GridQuery *record = table()->cellQuery(2, 1);
        QVERIFY(record);
        // A plain value on a cell that already has a record updates that record instead of making
        // another.
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|13"))));
        QCOMPARE(table()->cellQuery(2, 1), record);
        QCOMPARE(record->getText(), QStringLiteral("13"));
        QCOMPARE(table()->text(2, 1), QStringLiteral("13"));

        // A marked value replaces the item: the record goes with it, and the next plain value
        // makes a new record instead of writing through the freed item.
        QPointer<GridQuery> old(record);
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|locked@N"))));
        QVERIFY(!old);
        QVERIFY(!table()->cellQuery(2, 1));
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|14"))));
        QVERIFY(table()->cellQuery(2, 1));
        QCOMPARE(table()->text(2, 1), QStringLiteral("14"));
        // The plain value after "@N" gives back an editable item, as its column is editable.
        QVERIFY(table()->item(2, 1)->flags() & Qt::ItemIsEditable);
        // "@E" in an already editable column also replaces the item, and the cell ends up with no
        // record.
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|15@E"))));
        QVERIFY(!table()->cellQuery(2, 1));
        QCOMPARE(table()->text(2, 1), QStringLiteral("15"));
    }

    // A cell's record is made once the cell needs it (looked at, edited, asked for a choice
    // list), with the serial number the cell took as it was filled: the numbers that later inputs
    // take stay the same.
    void cellRecordsAreMadeWhenNeeded_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("need");
        QTest::addColumn<int>("madeAtOnce");
        QTest::newRow("filled only") << COLUMNS << "" << 0;
        QTest::newRow("looked at") << COLUMNS << "look" << 0;
        QTest::newRow("edited") << COLUMNS << "edit" << 0;
        // Columns A and B use cell type 2 with 40 in their fifth part, and C is read-only. Per
        // `madeAtOnce`, the two type-2 cells of the filled row get their records as soon as they
        // are filled.
        QTest::newRow("choice lists") << "A~0~~2~40^B~0~~2~40^C~0~N"
                                      << "" << 2;
    }
    void cellRecordsAreMadeWhenNeeded()
    {
        QFETCH(QString, columns);
        QFETCH(QString, need);
        QFETCH(int, madeAtOnce);
        QVERIFY(openGrid(2, 0,
                         createLine(1, 0, QStringLiteral("5~3~0^1~2^1~2"),
                                    QStringLiteral("Order lines"), columns)));
        // Serial numbers are counted from here.
        const unsigned long first = JVbaseQuery::nextQueryId;
        // Four values reach the table, but the expected count rises by 2. Cell (1,1) takes `first`
        // at "12", and (1,2) takes first + 1 at "7". Column 0 is read-only and takes none, and
        // refilling (1,1) with "13" keeps its number.
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|0|a^12^7")),
                               gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|13"))}));
        QCOMPARE(JVbaseQuery::nextQueryId, first + 2);
        // Records are children of the table, so counting them shows how many exist so far, whether
        // or not a record was asked for.
        QCOMPARE(table()->findChildren<GridQuery *>().size(), madeAtOnce);
        if (need == QLatin1String("look")) {
            GridQuery *record = table()->cellQuery(1, 2);
            QVERIFY(record);
            // The record made on demand carries the number its cell took when filled, not the next
            // free one.
            QCOMPARE(record->queryId, first + 1);
            QCOMPARE(record->getText(), QStringLiteral("7"));
            QCOMPARE(record->getItem(), table()->item(1, 2));
            QCOMPARE(table()->cellQuery(1, 2), record);
            // A read-only cell gets no record even when asked for one.
            QVERIFY(!table()->cellQuery(1, 0));
            QCOMPARE(table()->findChildren<GridQuery *>().size(), 1);
        } else if (need == QLatin1String("edit")) {
            QVERIFY(run(gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))));
            // Opening the editor on (1,1) is enough to make that cell's record.
            QVERIFY(openEditor());
            QCOMPARE(table()->findChildren<GridQuery *>().size(), 1);
            GridQuery *record = table()->cellQuery(1, 1);
            QVERIFY(record);
            QCOMPARE(record->queryId, first);
            QCOMPARE(record->getText(), QStringLiteral("13"));
            QCOMPARE(table()->findChildren<GridQuery *>().size(), 1);
        }
    }

    // `answers` are the exact lines the keys send from cell (3,1), which holds "12", and
    // `rowAfter` is where the current row ends.
    void keysSendTheirCodes_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("rowAfter");
        using K = QList<Qt::Key>;
        QTest::newRow("Escape") << K{Qt::Key_Escape} << 0
                                << QStringList{response(3, 1, "888", "12")} << 3;
        QTest::newRow("Return") << K{Qt::Key_Return} << 0 << QStringList{response(3, 1, "13", "12")}
                                << 3;
        // A keypad Enter is sent with KeypadModifier, as it arrives, and answers like Return.
        QTest::newRow("Enter") << K{Qt::Key_Enter} << int(Qt::KeypadModifier)
                               << QStringList{response(3, 1, "13", "12")} << 3;
        QTest::newRow("End") << K{Qt::Key_End} << 0 << QStringList{response(3, 1, "999", "12")}
                             << 3;
        // Each Tab answers for the cell it leaves and moves down one row. The second answer
        // therefore carries row 4 and its text "a|b".
        QTest::newRow("Tab moves down")
            << K{Qt::Key_Tab, Qt::Key_Tab} << 0
            << QStringList{response(3, 1, "998", "12"), response(4, 1, "998", "a|b")} << 4;
        QTest::newRow("Ctrl+E is the entry's code")
            << K{Qt::Key_E} << int(Qt::ControlModifier) << QStringList{response(3, 1, "705", "12")}
            << 3;
        // Up answers nothing but still moves the current row from 3 to 2.
        QTest::newRow("other key answers nothing") << K{Qt::Key_Up} << 0 << QStringList{} << 2;
    }
    void keysSendTheirCodes()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(int, modifiers);
        QFETCH(QStringList, answers);
        QFETCH(int, rowAfter);
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("3|1|12")),
                               gedit(QStringLiteral("SETCELLS"), QStringLiteral("4|1|a&#124;b")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("3|1"))}));
        // FOCUS has put the current cell on (3,1) with the keyboard on the table, not in an
        // editor. Every row starts from there.
        QCOMPARE(table()->currentRow(), 3);
        QVERIFY(table()->hasFocus());
        // The typed "|" goes back encoded, as it came.
        for (QString &a : answers)
            a.replace(QLatin1String("a|b"), QLatin1String("a&#124;b"));
        QCOMPARE(keysOn(keys, Qt::KeyboardModifiers(modifiers)), answers);
        QCOMPARE(table()->currentRow(), rowAfter);
        // No key in the table moves the current column.
        QCOMPARE(table()->currentColumn(), 1);
    }

    // Row 4 is the last of the five rows: Tab still answers with 998 but the current row stays
    // there, so the next key answers for the same cell. The cell was never filled, so its text is
    // empty.
    void tabOnTheLastRowStaysThere()
    {
        QVERIFY(openGrid());
        QVERIFY(run(gedit(QStringLiteral("FOCUS"), QStringLiteral("4|2"))));
        QCOMPARE(keysOn({Qt::Key_Tab, Qt::Key_Escape}),
                 QStringList({response(4, 2, "998", ""), response(4, 2, "888", "")}));
        QCOMPARE(table()->currentRow(), 4);
    }

    // Return commits and stays on row 1; Tab commits and moves to row 2.
    void keysInAnOpenEditorCarryTheEditedText_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("rowAfter");
        QTest::newRow("Return") << Qt::Key_Return << "13" << 1;
        QTest::newRow("Tab") << Qt::Key_Tab << "998" << 2;
    }
    void keysInAnOpenEditorCarryTheEditedText()
    {
        QFETCH(Qt::Key, key);
        QFETCH(QString, code);
        QFETCH(int, rowAfter);
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        QTest::keyClick(table(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("7|8"));
        // The committed text goes out with "|" encoded as "&#124;", while the cell shows it
        // decoded.
        QCOMPARE(keysOn({key}), QStringList{response(1, 1, code, "7&#124;8")});
        QCOMPARE(table()->text(1, 1), QStringLiteral("7|8"));
        // After the commit the keyboard is back on the table, not in an editor.
        QCOMPARE(QApplication::focusWidget(), table());
        QCOMPARE(table()->currentRow(), rowAfter);
        // The popup's Submit/End commits an editor that is open too.
        QTest::keyClick(table(), Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("9"));
        const int from = peer()->answerLines().size();
        // Queues item index 1, Submit/End per popupMenuItemsSendTheirCodes, as the popup's choice.
        JVdialogs::queueAnswer(1);
        // The answer carries the text typed into the still-open editor and the row the previous
        // key left the table on.
        table()->contextMenuSlot(0, 0, QPoint(10, 10));
        QCOMPARE(session->answersSince(from), QStringList{response(rowAfter, 1, "999", "9")});
    }

    // In an open editor the keys of the popup's entries answer as its items do, the edit
    // committed, and an Alt chord is never typed into the cell.
    void popupKeysAnswerInAnOpenEditor_data()
    {
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("an entry's Alt key")
            << QUIT_ENTRIES << "7{Alt+Q}" << QStringList{response(1, 1, "417", "7")};
        // Alt+Q and Alt+5 match no entry here, so the cell still holds "7" when Return commits it.
        QTest::newRow("an Alt chord no entry has types nothing")
            << ENTRIES << "7{Alt+Q}{Alt+5}{Return}" << QStringList{response(1, 1, "13", "7")};
    }
    void popupKeysAnswerInAnOpenEditor()
    {
        QFETCH(QString, entries);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QVERIFY(openGrid(2, 0,
                         createLine(1, 0, QStringLiteral("5~3~0^1~2^1~2"),
                                    QStringLiteral("Order lines"), COLUMNS, entries)));
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        QWindow *window = table()->window()->windowHandle();
        // Keys go to the window handle so they take the path real key events take, including the
        // window's shortcuts.
        QVERIFY(JVpressKeys(window, QStringLiteral("{F2}")));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        const int from = peer()->answerLines().size();
        QVERIFY(JVpressKeys(window, keys));
        QCOMPARE(session->answersSince(from), expected);
        QCOMPARE(table()->text(1, 1), QStringLiteral("7"));
        QCOMPARE(QApplication::focusWidget(), table());
    }

    void editingKeysEditInAnOpenCell_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("shown");
        // The cell holds "12"; "Done" is an entry whose code (999) End stands for, "Cancel"
        // one whose code (888) Escape stands for.
        QTest::newRow("End goes to the end of the text")
            << "{Home}{End}3{Return}" << QStringList{response(1, 1, "13", "123")} << "123";
        QTest::newRow("Home, End and the arrows move in the text")
            << "{Home}{Right}5{Left}{Left}4{End}6{Return}"
            << QStringList{response(1, 1, "13", "41526")} << "41526";
        QTest::newRow("Shift+End selects to the end")
            << "{Home}{Right}{Shift+End}9{Return}" << QStringList{response(1, 1, "13", "19")}
            << "19";
        QTest::newRow("Escape drops the edit") << "{Home}99{Esc}" << QStringList{} << "12";
        QTest::newRow("Escape drops the edit, the next Escape is the table's")
            << "{End}7{Esc}{Esc}" << QStringList{response(1, 1, "888", "12")} << "12";
        QTest::newRow("Escape after a refused key brings back the cell's text")
            << QString::fromUtf8("{End}7\u20ac{Esc}") << QStringList{} << "12";
    }
    // The editing keys are the editor's: End and Home move in the text and send nothing, and
    // Escape throws the edit away, sends nothing and shows the cell's text as it was, as the
    // refusal notice says; the keyboard is back on the table.
    void editingKeysEditInAnOpenCell()
    {
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QFETCH(QString, shown);
        QVERIFY(openGrid(2, 0,
                         createLine(1, 0, QStringLiteral("5~3~0^1~2^1~2"),
                                    QStringLiteral("Order lines"), COLUMNS,
                                    ENTRIES + QStringLiteral("^x:Cancel,888,Drop the lines"))));
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        QWindow *window = table()->window()->windowHandle();
        QVERIFY(JVpressKeys(window, QStringLiteral("{F2}")));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        const int from = peer()->answerLines().size();
        // The running count of refused characters, taken so each row can check its own refusals.
        const int refused = EntryRules::refusals();
        // The euro sign is a refused character. When the keys hold one, they are split after it so
        // the state just after the refusal can be checked.
        const int euro = keys.indexOf(QChar(0x20ac));
        if (euro >= 0) {
            QVERIFY(JVpressKeys(window, keys.left(euro + 1)));
            QVERIFY(editor);
            QCOMPARE(EntryRules::refusals(), refused + 1);
            // The refused euro sign leaves no mark in the text: "12" with "7" typed at the end is
            // "127".
            QCOMPARE(editor->text(), QStringLiteral("127"));
            QVERIFY(EntryMark::noticeOf(editor).endsWith(
                QStringLiteral("Escape restores the server's value.")));
            keys = keys.mid(euro + 1);
        }
        QVERIFY(JVpressKeys(window, keys));
        QCOMPARE(session->answersSince(from), expected);
        QCOMPARE(table()->text(1, 1), shown);
        QCOMPARE(QApplication::focusWidget(), table());
        // No index widget on (1,1) means the cell's editor is closed.
        QVERIFY(!table()->indexWidget(table()->model()->index(1, 1)));
        QCOMPARE(table()->currentRow(), 1);
        // Nothing of a dropped edit is left to report as the cell is left.
        if (expected.isEmpty())
            QCOMPARE(keysOn({Qt::Key_Down}), QStringList{});
    }

    // A cell is one line: a line break pasted into it is the blank it shows as.
    void aPastedLineBreakIsABlank_data()
    {
        QTest::addColumn<QString>("pasteKey");
        QTest::addColumn<QString>("clipboard");
        QTest::newRow("Ctrl+V, LF") << "{Ctrl+V}"
                                    << "7\n8";
        // A CR LF pair becomes one blank, the same as a single LF: "7\r\n8" is sent as "7 8".
        QTest::newRow("Shift+Insert, CR LF") << "{Shift+Ins}"
                                             << "7\r\n8";
    }
    void aPastedLineBreakIsABlank()
    {
        QFETCH(QString, pasteKey);
        QFETCH(QString, clipboard);
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        QWindow *window = table()->window()->windowHandle();
        QVERIFY(JVpressKeys(window, QStringLiteral("{F2}")));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QApplication::clipboard()->setText(clipboard);
        const int from = peer()->answerLines().size();
        QVERIFY(JVpressKeys(window, pasteKey + QStringLiteral("{Return}")));
        // What goes out is what the cell shows.
        QCOMPARE(session->answersSince(from), QStringList{response(1, 1, "13", "7 8")});
        QCOMPARE(table()->text(1, 1), QStringLiteral("7 8"));
    }

    void cellsTakeOnlyWhatTheAnswersCarry_data()
    {
        QTest::addColumn<Entry>("road");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refusals");
        // Typed characters are checked one by one: the euro sign is dropped, "5" is kept, and the
        // refusal count rises by 1.
        QTest::newRow("typed euro") << Entry::Typed << QString::fromUtf8("\u20ac5") << "5" << 1;
        // Latin-1 letters such as é and à pass while the omega is refused, so only the omega is
        // dropped.
        QTest::newRow("typed omega beside Latin-1 letters")
            << Entry::Typed << QString::fromUtf8("\u03a9m\u00e9g\u00e0")
            << QString::fromUtf8("m\u00e9g\u00e0") << 1;
        QTest::newRow("typed emoji, one key")
            << Entry::Typed << QString::fromUtf8("x\U0001F600y") << "xy" << 1;
        // Pasted or input-method text containing a refused character is refused whole. The cell
        // keeps "12" and the refusal counts once.
        QTest::newRow("pasted, refused whole")
            << Entry::Pasted << QString::fromUtf8("\u20ac5") << "12" << 1;
        QTest::newRow("input method, refused whole")
            << Entry::InputMethod << QString::fromUtf8("\u03a9mega") << "12" << 1;
        // Typing on the cell replaces its value: the euro sign is dropped and only "5" is shown.
        QTest::newRow("typed on the cell")
            << Entry::TypedOnCell << QString::fromUtf8("\u20ac5") << "5" << 1;
    }
    void cellsTakeOnlyWhatTheAnswersCarry()
    {
        QFETCH(Entry, road);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(int, refusals);
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        // For typing on the cell the keys go to the table, whose first key opens the editor.
        // Otherwise an editor is opened with its text selected, so the input replaces "12".
        QWidget *editor =
            road == Entry::TypedOnCell ? static_cast<QWidget *>(table()) : openEditor();
        QVERIFY(editor);
        const int before = EntryRules::refusals();
        enter(editor, road, given);
        // What goes out is what the cell shows, byte for byte.
        QCOMPARE(keysOn({Qt::Key_Return}), QStringList{response(1, 1, "13", shown)});
        QCOMPARE(table()->text(1, 1), shown);
        QCOMPARE(EntryRules::refusals() - before, refusals);
    }

    void anEditedCellReportsOnceWhenLeft_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("code");
        // Each way of leaving has its own code: Down and Up send their own codes, and every other
        // road sends 997.
        QTest::newRow("Down") << Road::Down << "604";
        QTest::newRow("Up") << Road::Up << "603";
        QTest::newRow("click on another cell") << Road::Click << "997";
        QTest::newRow("server FOCUS on another cell") << Road::ServerFocus << "997";
        QTest::newRow("server FOCUS on another window") << Road::ListFocus << "997";
        QTest::newRow("Shift+Tab") << Road::ShiftTab << "997";
    }
    void anEditedCellReportsOnceWhenLeft()
    {
        QFETCH(Road, road);
        QFETCH(QString, code);
        QVERIFY(openGrid());
        // List 1001 is made, and given item 7 below, only so the ListFocus road has a window to
        // move the keyboard to.
        QCOMPARE(session->ask(QStringLiteral("<LV>|CREATE|1|0|0| |Order| | |</LV>"),
                              QStringLiteral("!<LV>|CREATED")),
                 QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        // Puts the keyboard back on (1,1) between rounds so each round leaves the same cell.
        const QString back = gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"));
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|5")),
                               QStringLiteral("<LV>|ADD|1001|0|7|7|0|</LV>"), back}));
        // Opened and left untouched, or typed back to what it was: nothing to report.
        QVERIFY(openEditor());
        QCOMPARE(leave(road), QStringList{});
        QVERIFY(run(back));
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        // openEditor selected the text, so "3" replaces it; selecting all again and typing "12"
        // gives back the original value.
        QTest::keyClicks(editor, QStringLiteral("3"));
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("12"));
        QCOMPARE(leave(road), QStringList{});
        QVERIFY(run(back));

        editor = openEditor();
        QVERIFY(editor);
        // The selection made by openEditor means "7|8" replaces "12". The report carries the
        // edited text encoded.
        QTest::keyClicks(editor, QStringLiteral("7|8"));
        QCOMPARE(leave(road), QStringList{response(1, 1, code, "7&#124;8")});
        QCOMPARE(table()->text(1, 1), QStringLiteral("7|8"));
        // Once: coming back and leaving again without an edit says nothing more.
        QVERIFY(run(back));
        QCOMPARE(leave(road), QStringList{});
    }

    // A FOCUS on the cell being edited leaves the editor open and sends nothing. The edit then
    // continues from where it was, so "7" and "8" commit as "78".
    void aServerFocusOnTheEditedCellKeepsItsEditor()
    {
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|1|12")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))}));
        QLineEdit *editor = openEditor();
        QVERIFY(editor);
        QTest::keyClicks(editor, QStringLiteral("7"));
        const int from = peer()->answerLines().size();
        QVERIFY(run(gedit(QStringLiteral("FOCUS"), QStringLiteral("1|1"))));
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(QApplication::focusWidget(), editor);
        QTest::keyClicks(editor, QStringLiteral("8"));
        QCOMPARE(keysOn({Qt::Key_Return}), QStringList{response(1, 1, "13", "78")});
    }

    // `from` and `to` are window numbers: 10001 is the grid, and 1001 and 1002 are the lists on
    // either side of it.
    void tabKeysLeaveTheGridAndTheLists_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        const int ctrl = int(Qt::ControlModifier);
        const int ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("grid, Ctrl+Tab") << 10001 << int(Qt::Key_Tab) << ctrl << 1002;
        QTest::newRow("grid, Ctrl+Shift+Tab") << 10001 << int(Qt::Key_Backtab) << ctrlShift << 1001;
        // Ctrl+Shift+Tab can also arrive as Key_Tab with Shift held; it walks back the same way.
        QTest::newRow("grid, Ctrl+Shift+Tab as Tab with Shift")
            << 10001 << int(Qt::Key_Tab) << ctrlShift << 1001;
        QTest::newRow("first list, Ctrl+Tab") << 1001 << int(Qt::Key_Tab) << ctrl << 10001;
        QTest::newRow("second list, Ctrl+Shift+Tab")
            << 1002 << int(Qt::Key_Backtab) << ctrlShift << 10001;
        // The keyboard starts on (0,1), the second cell; the test first walks back to (0,0) and
        // only then leaves the grid.
        QTest::newRow("grid, Shift+Tab from the first cell")
            << 10001 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 1001;
    }
    void tabKeysLeaveTheGridAndTheLists()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QVERIFY(openGridBetweenLists());
        // The grid's keyboard is on its table and a list's on its list view, so focus is checked
        // on those widgets.
        auto windowWidget = [this](int number) -> QWidget * {
            return number == 10001 ? static_cast<QWidget *>(table()) : listOf(number);
        };
        if (from == 10001) {
            // The walk back from the second cell stays in the table; from the first it leaves.
            QVERIFY(table()->hasFocus());
            if (key == Qt::Key_Backtab && modifiers == Qt::ShiftModifier)
                QCOMPARE(keysOn({Qt::Key_Backtab}, Qt::ShiftModifier), QStringList{});
            QVERIFY(table()->hasFocus());
        } else {
            windowWidget(from)->setFocus(Qt::OtherFocusReason);
        }
        // Focus changes can arrive after the call, so the check waits for them.
        QTRY_VERIFY(windowWidget(from)->hasFocus());
        // The grid's current cell is recorded so the test can check that leaving and entering
        // windows does not move it.
        const int row = table()->currentRow();
        const int col = table()->currentColumn();
        // Leaving by Ctrl+Tab or by Shift+Tab from the first cell answers nothing when no cell was
        // edited.
        QCOMPARE(keysOn({Qt::Key(key)}, Qt::KeyboardModifiers(modifiers)), QStringList{});
        QTRY_VERIFY(windowWidget(to)->hasFocus());
        QCOMPARE(table()->currentRow(), row);
        QCOMPARE(table()->currentColumn(), col);
    }

    void ctrlTabFromAnOpenEditorReportsTheEditOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 1002;
        QTest::newRow("Ctrl+Shift+Tab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 1001;
    }
    void ctrlTabFromAnOpenEditorReportsTheEditOnce()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        QVERIFY(openGridBetweenLists());
        QTest::keyClick(table(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("9"));
        // The edit on (0,1) is reported with 997 as the keyboard leaves the grid, and only once.
        const QString edited = QStringLiteral("!<GEDIT>|RESPONSE|10001|0|1|997|9|</GEDIT>");
        QCOMPARE(keysOn({Qt::Key(key)}, Qt::KeyboardModifiers(modifiers)), QStringList{edited});
        QTRY_VERIFY(listOf(to)->hasFocus());
        QCOMPARE(table()->text(0, 1), QStringLiteral("9"));
    }

    void popupMenuItemsSendTheirCodes_data()
    {
        // `index` is the popup item chosen, counting Help, Submit/End and Cancel first and then
        // the entries from 3. -1 stands for a menu closed with no choice.
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("Help") << 0 << QStringList{};
        QTest::newRow("Submit/End") << 1 << QStringList{response(2, 1, "999", "5")};
        QTest::newRow("Cancel") << 2 << QStringList{response(2, 1, "888", "5")};
        QTest::newRow("entry") << 3 << QStringList{response(2, 1, "601", "5")};
        QTest::newRow("last entry") << 5 << QStringList{response(2, 1, "705", "5")};
        QTest::newRow("closed") << -1 << QStringList{};
    }
    void popupMenuItemsSendTheirCodes()
    {
        QFETCH(int, index);
        QFETCH(QStringList, answers);
        QVERIFY(openGrid());
        QVERIFY(session->play({gedit(QStringLiteral("SETCELLS"), QStringLiteral("2|1|5")),
                               gedit(QStringLiteral("FOCUS"), QStringLiteral("2|1"))}));
        const int from = peer()->answerLines().size();
        // The items live while the menu is open.
        QStringList shortcuts;
        // The handler runs while the menu is open, the only time its actions exist, so their
        // shortcuts are read there. It returns the chosen index as the menu's result.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            for (QAction *item : {grid()->helpAction.data(), grid()->submitAction.data(),
                                  grid()->cancelAction.data(), grid()->entryActions[2].data()})
                shortcuts << item->shortcut().toString();
            return QVariant(index);
        });
        table()->contextMenuSlot(0, 0, QPoint(10, 10));
        // Cleared so later tests get the default dialog handling.
        JVdialogs::setHandler(nullptr);
        QCOMPARE(session->answersSince(from), answers);
        QCOMPARE(shortcuts, QStringList({"F1", "End", "Esc", "Ctrl+E"}));
        const JVdialogs::Request menu = JVdialogs::lastRequest();
        QCOMPARE(menu.kind, JVdialogs::PopupMenu);
        // "x:Done,999," has an empty third part: an item without text.
        QCOMPARE(menu.buttons, QStringList({"Help", "Submit/End", "Cancel", "Keep the changes", "",
                                            "Post the lines"}));
    }

    void laterCommandsChangeTheWindow()
    {
        QVERIFY(openGrid());
        const int from = peer()->answerLines().size();
        // Entities in the text are decoded once. "&#38;" shows as "&", and "&#60;b&#62;" shows as
        // the literal "<b>", since the title is plain text. ADDROW gives row 5, which takes column
        // 2's cell type 7. The SETCELLS after CLEARDATA still fills that new row.
        QVERIFY(session->play(
            {gedit(QStringLiteral("SETDISPLAY"), QStringLiteral("X|0|1|Top &#38; one|0")),
             gedit(QStringLiteral("SETDISPLAY"), QStringLiteral("B|0|0|Total: 12|0")),
             gedit(QStringLiteral("NEWTITLE"), QStringLiteral(" |New &#60;b&#62;title")),
             gedit(QStringLiteral("ADDROW"), QString()),
             gedit(QStringLiteral("SETDIRECTION"), QStringLiteral("DOWN")),
             gedit(QStringLiteral("CLEARDATA"), QString()),
             gedit(QStringLiteral("SETCELLS"), QStringLiteral("5|2|3.50")),
             gedit(QStringLiteral("FOCUS"), QStringLiteral("5|2"))}));
        QCOMPARE(grid()->topDisplay()->cell(0, 1)->text(), QStringLiteral("Top & one"));
        QCOMPARE(grid()->bottomDisplay()->cell(0, 0)->text(), QStringLiteral("Total: 12"));
        QCOMPARE(grid()->getTitleLabel()->text(), QStringLiteral("New <b>title"));
        QCOMPARE(grid()->getTitleLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(table()->rowCount(), 6);
        QCOMPARE(table()->cellType(5, 2), 7);
        QCOMPARE(table()->text(5, 2), QStringLiteral("3.50"));
        QCOMPARE(table()->getDirection(), QStringLiteral("DOWN"));
        QCOMPARE(table()->currentRow(), 5);
        QCOMPARE(table()->currentColumn(), 2);
        // None of these commands answers the server or opens a dialog.
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());

        // An unknown sub-command raises a critical box naming it rather than being passed over.
        QVERIFY(run(gedit(QStringLiteral("SHAKE"), QString())));
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("GEdit Critical!"));
        QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("Unknown Action: SHAKE"));
    }

    void typeTwoCellsAskOncePerList()
    {
        QVERIFY(startSession());
        QVERIFY(!session
                     ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Orders| | |</FORM>"),
                           QStringLiteral("!<FORM>|LAYOUT"))
                     .isEmpty());
        // The first SETCELLS follows CREATE at once: its requests reach the grid editor's signal.
        QVERIFY(session->play({createLine(1, 0, QStringLiteral("3~3~0"), QStringLiteral("Lines"),
                                          QStringLiteral("A~0~~2~40^B~0~~2~40^C~0~~2~41"))}));
        // The spy is attached after CREATE is played and before the first SETCELLS, so it sees
        // every list request that fill makes.
        QSignalSpy first(grid(), &GEdit::getList);
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|0|a^b^c"))));
        // Three type-2 cells name lists 40, 40 and 41 but only two requests are made, one for each
        // list. The first carries serial 1, the first record of the fresh session.
        QCOMPARE(first.size(), 2);
        QCOMPARE(first.at(0).at(2).toInt(), 40);
        QCOMPARE(first.at(1).at(2).toInt(), 41);
        QCOMPARE(first.at(0).at(0).value<ulong>(), 1ul);
        // Each list is asked of the server once, under the asking cell's record.
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<LOOKUP>|SENDCHOICE|1|40|")) >= 0);
        // The request for list 41 is made under the serial of the record that asked for it, taken
        // from the signal.
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<LOOKUP>|SENDCHOICE|%1|41|")
                                          .arg(first.at(1).at(0).value<ulong>())) >= 0);
        // A second row naming the same lists asks for neither again.
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("1|0|a^b^c"))));
        QCOMPARE(first.size(), 2);
        QCOMPARE(session->ask(createLine(1, 0, QStringLiteral("3~3~0"), QStringLiteral("More"),
                                         QStringLiteral("A~0~~2~40^B~0~~2~2600")),
                              QStringLiteral("!<GEDIT>|CREATED")),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        QSignalSpy second(grid(10002), &GEdit::getList);
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|0|a^b"), 10002)));
        // The second grid's list 40 has been asked for already, and its 2600 cell raises no
        // request either. The server still sees only the first two requests.
        QCOMPARE(second.size(), 0);
        int requests = 0;
        for (const QString &line : peer()->answerLines())
            requests += line.startsWith(QStringLiteral("!<LOOKUP>|SENDCHOICE|"));
        QCOMPARE(requests, 2);
    }

    void titleButtonsAnswer()
    {
        QVERIFY(openGrid());
        // Button 0 is Save, the first entry: its tooltip is the entry's third part and it has an
        // icon.
        Trigger *save = grid()->titleButton(0);
        QVERIFY(save);
        QCOMPARE(save->toolTip(), plainToolTip(QStringLiteral("Keep the changes")));
        QVERIFY(!save->icon().isNull());
        int from = peer()->answerLines().size();
        save->click();
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FORM>|TRIGGER|10001|601|Save|</FORM>")});
        Trigger *done = grid()->titleButton(1);
        QVERIFY(done);
        // Done's empty third part leaves the button showing its name as text.
        QCOMPARE(done->text(), QStringLiteral("Done"));
        from = peer()->answerLines().size();
        done->click();
        // Done's answer carries form 1, code 999 and an empty name, where Save's carries grid
        // 10001, 601 and its name.
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FORM>|TRIGGER|1|999||</FORM>")});
    }

    void commandsNamingNoGridEditorOfThisSessionDoNothing_data()
    {
        QTest::addColumn<QString>("line");
        // 10007 is a number no grid editor of this session holds, and 11000 is beyond the range of
        // grid numbers.
        QTest::newRow("missing") << gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|0|1"),
                                          10007);
        QTest::newRow("past the table")
            << gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|0|1"), 11000);
        // Row 5 and column 3 are each one past the 5-by-3 table.
        QTest::newRow("cell below") << gedit(QStringLiteral("SETCELLS"), QStringLiteral("5|0|1"));
        QTest::newRow("cell right") << gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|3|1"));
        // Values that run past the last column are dropped. Only the first, in (0,2), lands, which
        // the final check expects.
        QTest::newRow("cells run past")
            << gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|2|1^2^3"));
        QTest::newRow("negative") << gedit(QStringLiteral("SETCELLS"), QStringLiteral("-1|0|1"));
        QTest::newRow("focus outside") << gedit(QStringLiteral("FOCUS"), QStringLiteral("9|9"));
        QTest::newRow("display missing")
            << gedit(QStringLiteral("SETDISPLAY"), QStringLiteral("B|7|7|x|0"));
        // A SETCELLS with no fields after the number must also do nothing.
        QTest::newRow("no fields") << QStringLiteral("<GEDIT>|SETCELLS|10001|</GEDIT>");
    }
    void commandsNamingNoGridEditorOfThisSessionDoNothing()
    {
        QFETCH(QString, line);
        QVERIFY(openGrid());
        const int from = peer()->answerLines().size();
        QVERIFY(run(line));
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(!JVdialogs::fatalRaised());
        QVERIFY(JVdialogs::requests().isEmpty());
        // Only the "cells run past" row changes the table; for every other line, cell (0,2) stays
        // empty.
        QCOMPARE(table()->text(0, 2),
                 line.contains(QLatin1String("0|2|1^")) ? QStringLiteral("1") : QString());
    }

    // A second session with its own controller cannot reach this session's grid 10001: lookups are
    // per controller.
    void anotherSessionsGridEditorIsMissing()
    {
        QVERIFY(openGrid());
        JVsessionFixture other;
        QVERIFY(other.start(2));
        QVERIFY(other.run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|1|stolen"))));
        QCOMPARE(table()->text(0, 1), QString());
        QVERIFY(!GEdit::getGEdit(10001, other.controller.get()));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void limitsAreKept()
    {
        QVERIFY(openGrid(2, 0, createLine(1, 0, QStringLiteral("900~40~0"))));
        QCOMPARE(table()->rowCount(), 499);
        QCOMPARE(table()->columnCount(), 24);
        // ADDROW at the 499-row limit adds nothing.
        QVERIFY(run(gedit(QStringLiteral("ADDROW"), QString())));
        QCOMPARE(table()->rowCount(), 499);
        // The last cell the limits allow, (498,23), still takes a value.
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("498|23|last"))));
        QCOMPARE(table()->text(498, 23), QStringLiteral("last"));
        QCOMPARE(session->ask(createLine(1, 0, QStringLiteral("0~0~0")),
                              QStringLiteral("!<GEDIT>|CREATED")),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        QCOMPARE(table(10002)->rowCount(), 1);
        QCOMPARE(table(10002)->columnCount(), 1);
    }

    // Past the last number of the run, the numbers of grid editors that are gone come again, the
    // one freed first first; the editor still open keeps its number.
    void numbersOfGoneGridEditorsComeAgain()
    {
        QVERIFY(openForm(2, QStringLiteral("Orders")));
        const QString small = QStringLiteral("1~1~0^1~1^1~1");
        const QString created = QStringLiteral("!<GEDIT>|CREATED");
        QCOMPARE(session->ask(createLine(1, 0, small), created),
                 QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        // Numbers 2..999 in forms 2, 3 ... of 25 editors each, then all those forms removed.
        QPointer<GEdit> last;
        QStringList removals;
        // Each pass lays out a new form and puts up to 25 editors in it. The numbers run from 2 to
        // one below MAXGEDITS, so editor n is grid GEDITOFFSET + n.
        for (int first = 2; first < GEdit::MAXGEDITS; first += 25) {
            const int number = JVsessionFixture::numberIn(
                session->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Batch| | |</FORM>"),
                             QStringLiteral("!<FORM>|LAYOUT")));
            QVERIFY(number > 1);
            QStringList lines;
            const int end = qMin(first + 25, int(GEdit::MAXGEDITS));
            for (int n = first; n < end; ++n)
                lines << createLine(number, 0, small, QStringLiteral(" "));
            const int from = peer()->answerLines().size();
            // The 20000 passed to play lets a batch of 25 creates finish before it gives up.
            QVERIFY(session->play(lines, 20000));
            // Every CREATE in the batch is answered, one CREATED line per editor.
            QCOMPARE(session->answersSince(from).filter(created).size(), end - first);
            // The last editor of the batch is watched so the test can wait until removal has freed
            // it.
            last = grid(GEdit::GEDITOFFSET + end - 1);
            QVERIFY(last);
            removals << QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number);
        }
        QVERIFY(session->play(removals));
        // Editors are freed after their form is removed, not at once, so the test waits for the
        // pointer to clear.
        QTRY_VERIFY(!last);
        // The count keeps the run's end even though those editors are gone, so the next CREATE
        // cannot take a new number.
        QCOMPARE(GEdit::gEditCount, GEdit::MAXGEDITS - 1);
        // The 1000th and the 1001st.
        QCOMPARE(session->ask(createLine(1, 0, small), created),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        QCOMPARE(session->ask(createLine(1, 0, small), created),
                 QStringLiteral("!<GEDIT>|CREATED|10003|</GEDIT>"));
        QVERIFY(run(gedit(QStringLiteral("SETCELLS"), QStringLiteral("0|0|again"), 10003)));
        QCOMPARE(table(10003)->text(0, 0), QStringLiteral("again"));
        QCOMPARE(table(10001)->text(0, 0), QString());
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // With every number held the CREATE is refused with a box and answers nothing; a number
    // whose editor is removed but not yet freed still counts as held.
    void createRefusedWhileEveryNumberIsHeld()
    {
        QVERIFY(openForm(2, QStringLiteral("Orders")));
        // With the limit at 3 only two numbers can be held, 10001 and 10002, as the refusal text
        // says.
        GEdit::setNumberLimit(3);
        const QString created = QStringLiteral("!<GEDIT>|CREATED");
        QVERIFY(!session
                     ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Lines| | |</FORM>"),
                           QStringLiteral("!<FORM>|LAYOUT"))
                     .isEmpty());
        QCOMPARE(session->ask(createLine(2), created),
                 QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        QCOMPARE(session->ask(createLine(2), created),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        QPointer<GEdit> first = grid(10001);
        const QString refusal =
            QStringLiteral("2 grid editors are open, as many as the program can hold: no other "
                           "one can be opened.\n\nClose a screen with a grid editor and try "
                           "again.");
        int from = peer()->answerLines().size();
        // A third CREATE is refused: no CREATED line and one critical box with the refusal text.
        QVERIFY(run(createLine(1)));
        QCOMPARE(session->answersSince(from).filter(created), QStringList());
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("GEdit Critical!"));
        QCOMPARE(JVdialogs::lastRequest().text, refusal);
        QCOMPARE(JVdialogs::lastRequest().icon, int(QMessageBox::Critical));
        // Removed in the same pass: not yet freed, so not yet free.
        from = peer()->answerLines().size();
        // DELETE and the next CREATE in one play: the removed editors are not freed yet, so the
        // CREATE is refused again.
        QVERIFY(session->play({QStringLiteral("<FORM>|DELETE|2|</FORM>"), createLine(1)}));
        QCOMPARE(session->answersSince(from).filter(created), QStringList());
        QCOMPARE(JVdialogs::requests().size(), 2);
        QCOMPARE(JVdialogs::lastRequest().text, refusal);
        // The number no longer finds the editor even before it is freed, which the QPointer below
        // waits for.
        QVERIFY(!grid(10001));
        QTRY_VERIFY(!first);
        // Once freed, both numbers are given again, with no new box.
        QCOMPARE(session->ask(createLine(1), created),
                 QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        QCOMPARE(session->ask(createLine(1), created),
                 QStringLiteral("!<GEDIT>|CREATED|10002|</GEDIT>"));
        QCOMPARE(JVdialogs::requests().size(), 2);
    }

    void formZeroIsFatal_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("create") << createLine(0);
        // A grid number of 0 on a command other than CREATE is fatal too.
        QTest::newRow("other") << gedit(QStringLiteral("FOCUS"), QStringLiteral("0|0"), 0);
    }
    void formZeroIsFatal()
    {
        QFETCH(QString, line);
        QVERIFY(openGrid());
        // The line is sent straight from the server side; the test then waits up to 5000 ms for
        // the fatal error to be raised.
        peer()->sendLine(line);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        // The editor made by openGrid is still the only one counted, so no grid editor was created
        // by the fatal line.
        QCOMPARE(GEdit::gEditCount, 1);
    }
};

JV_TEST_MAIN(GridWireTest)
#include "tst_grid_wire.moc"
