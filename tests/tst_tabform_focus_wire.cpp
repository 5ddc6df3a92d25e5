// Which window a tab form's focus and Save belong to, through a real connection against the
// scripted test server: a Save pressed in another window of the form, FOCUS naming a page or
// field that is not there, the keys between the windows of a form and between the pages of a
// tab form, the theme of a page and the width of a button field.

#include "JVfocusMark.h"
#include "JVsessionFixture.h"
#include "core/JVglobals.h"
#include "core/widgets/JVTabWidget.h"
#include "files/DirectoryView.h"
#include "files/FilePik.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"
#include "forms/fields/TQButton.h"
#include "forms/fields/TQuery.h"

#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTabBar>
#include <QTreeView>

namespace {

// Builds an ADD line for tab form 5001: qn fills both %1 places, the field number and its prompt,
// then page, type and format follow; e.g. addLine(1, 0, 2) gives "<TF>|ADD|5001|0|1|2|0|Field 1| |
// |v|...", a field of type 0 on page 2 with a blank format.
QString addLine(int qn, int type, int page = 1, const QString &format = QStringLiteral(" "))
{
    return QStringLiteral("<TF>|ADD|5001|0|%1|%2|%3|Field %1|%4| |v| | | | |7-x| | |</TF>")
        .arg(qn)
        .arg(page)
        .arg(type)
        .arg(format);
}

} // namespace

// Each test opens its own session and windows; tab form 5001, grid 10001 and list 1001 are looked
// up by number each time they are needed.
class TabFormFocusWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *tabForm() const { return TabForm::getTabForm(5001); }

    // Form 1 with a Save button in its caption, holding tab form 5001 of two pages and a field
    // on each page.
    bool openCard(const QString &pages = QStringLiteral("Main^Notes"), int theme = 0)
    {
        // Returns false at the first step that fails: the session, a LAYOUT with no answer, the
        // FOCUS on form 1, or an empty CREATED answer; the two fields are played last, field 0 on
        // page 1 and field 1 on page 2.
        if (!startSession())
            return false;
        if (session
                ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Customers|s:Save,999,Save "
                                     "it|</FORM>"),
                      QStringLiteral("!<FORM>|LAYOUT"))
                .isEmpty() ||
            !run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")))
            return false;
        return !createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|%1|%2| | | | "
                                            "|</TF>")
                                 .arg(pages)
                                 .arg(theme),
                             QStringLiteral("!<TF>|CREATED"))
                    .isEmpty() &&
               session->play({addLine(0, 0), addLine(1, 0, 2)});
    }

    // Form 1 holding `windows` from the top down ("grid", "list", "tf", "tf2" a second tab form
    // in the same place, "tf+" and "tf2+" tab forms that report the focus, and "list@page" for
    // a list on that page of the tab form). The form is of type 2 and fills the page; a first
    // word "main" makes it of type 1 (its tab form in a scroll area), "float" one of type 2 that
    // floats. The tab forms have `pages` and the fields `fields` ("qn@page", or "qn@page:type",
    // blank-separated; a lookup takes list 12, keys NE and NW). The server then focuses
    // field `shown` of tab form 5001 when it is 0 or more, and last the window `start` names:
    // "grid" (its cell 0,1), "list" (its row 7) or "tf:qn" (that field).
    bool openLayout(QString windows, const QString &pages, const QString &fields, int shown,
                    const QString &start)
    {
        // The default form is of type 2 with no caption button; `windows` is a copy, so stripping
        // its first word changes only this call's value.
        QString form = QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Orders| | |</FORM>");
        if (windows.startsWith(QLatin1String("main "))) {
            // "main " is five characters and "float " six: removing them leaves the window list,
            // e.g. "main tf" becomes "tf".
            form = QStringLiteral("<FORM>|LAYOUT|0|0|1|100|100|0|0|0|Main| |</FORM>");
            windows.remove(0, 5);
        } else if (windows.startsWith(QLatin1String("float "))) {
            form = QStringLiteral("<FORM>|LAYOUT|0| |2|60|60|10|10|0|Float| | |</FORM>");
            windows.remove(0, 6);
        }
        // The form made here is form 1, which the FOCUS line and every CREATE line below name.
        if (!startSession() || session->ask(form, QStringLiteral("!<FORM>|LAYOUT")).isEmpty() ||
            !run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")))
            return false;
        // Server lines are gathered here and played together after the windows exist, apart from
        // an early flush before a list on a page.
        QStringList lines;
        // A type on any field, even one that is no lookup, brings in list 12 first, so a lookup
        // field never names a list the client lacks.
        if (fields.contains(QLatin1Char(':')))
            lines << QStringLiteral("<LOOKUP>|CREATE| | |12|Regions|</LOOKUP>")
                  << QStringLiteral("<LOOKUP>|ADDITEM| | |12|NE|North East|</LOOKUP>")
                  << QStringLiteral("<LOOKUP>|ADDITEM| | |12|NW|North West|</LOOKUP>")
                  << QStringLiteral("<LOOKUP>|ENDOFDATA| | |12|</LOOKUP>");
        for (const QString &window : windows.split(QLatin1Char(' '))) {
            if (window == QLatin1String("grid")) {
                // The grid must come back as 10001, the number placeWidget and the start lines
                // use; its cells are set and focused later, with the other queued lines.
                if (createInForm(QStringLiteral("<GEDIT>|CREATE|1|0|3~3~0^1~2^1~2| |Order lines|"
                                                "Item~0~N^Qty~0~~0~0^Price~0~~7~0| |</GEDIT>"),
                                 QStringLiteral("!<GEDIT>|CREATED")) !=
                    QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"))
                    return false;
                lines << QStringLiteral("<GEDIT>|SETCELLS|10001|0|1|12^5|</GEDIT>")
                      << QStringLiteral("<GEDIT>|FOCUS|10001|0|1|</GEDIT>");
            } else if (window.startsWith(QLatin1String("list@"))) {
                // A list on a page of the tab form made before it.
                if (!session->play(lines))
                    return false;
                lines.clear();
                // The list's parent is written as the tab form number and a page, e.g. "5001@2"
                // for its second page; the list must come back as 1001.
                if (createInForm(QStringLiteral("<LV>|CREATE|5001@%1|0|0| |Order^Customer| | |"
                                                "</LV>")
                                     .arg(window.mid(5)),
                                 QStringLiteral("!<LV>|CREATED")) !=
                    QStringLiteral("!<LV>|CREATED|1001|</LV>"))
                    return false;
                lines << QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>");
            } else if (window == QLatin1String("list")) {
                if (createInForm(QStringLiteral("<LV>|CREATE|1|0|0| |Order^Customer| | |</LV>"),
                                 QStringLiteral("!<LV>|CREATED")) !=
                    QStringLiteral("!<LV>|CREATED|1001|</LV>"))
                    return false;
                lines << QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>");
            } else {
                // A "tf2" word makes tab form 5002; since the number answered is checked, a "tf2"
                // must come after a plain "tf".
                const int number = window.startsWith(QLatin1String("tf2")) ? 5002 : 5001;
                // A trailing "+" puts "T" in the CREATE line, the form that reports the focus;
                // without it the field holds a blank.
                const QString reports =
                    window.endsWith(QLatin1Char('+')) ? QStringLiteral("T") : QStringLiteral(" ");
                if (createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|%1|0| | | "
                                                "|%2|</TF>")
                                     .arg(pages, reports),
                                 QStringLiteral("!<TF>|CREATED")) !=
                    QStringLiteral("!<TF>|CREATED|%1|</TF>").arg(number))
                    return false;
                // Every tab form gets the same fields. For "1@2:4" the qn is 1, the page 2 and the
                // type 4; with no ":type" the type reads as 0. The lines are written for 5001 and
                // rewritten to the form's own number.
                for (const QString &place : fields.split(QLatin1Char(' '))) {
                    const int qn = place.section(QLatin1Char('@'), 0, 0).toInt();
                    const QString where = place.section(QLatin1Char('@'), 1, 1);
                    const int type = where.section(QLatin1Char(':'), 1, 1).toInt();
                    lines << QString(JVfieldLine(qn, type)
                                         .prompt(QStringLiteral("Field %1").arg(qn))
                                         .list(type == TQuery::Lookup ? QStringLiteral("12-x")
                                                                      : QStringLiteral(" "))
                                         .page(where.section(QLatin1Char(':'), 0, 0).toInt()))
                                 .replace(QLatin1String("|5001|"),
                                          QStringLiteral("|%1|").arg(number));
                }
            }
        }
        // The server's SD putting the keyboard on field `qn`, on the field's own page.
        const auto sdFocus = [&fields](int qn) {
            QString page = QStringLiteral("1");
            for (const QString &place : fields.split(QLatin1Char(' '))) {
                if (place.section(QLatin1Char('@'), 0, 0).toInt() == qn)
                    page = place.section(QLatin1Char('@'), 1, 1).section(QLatin1Char(':'), 0, 0);
            }
            return QStringLiteral("<TF>|SD|5001| |%1|%2| | | | |1|</TF>").arg(page).arg(qn);
        };
        // The server's earlier focus on a field, so the tab form already has a current field when
        // the start window takes the keyboard.
        if (shown >= 0)
            lines << sdFocus(shown);
        // A start that is neither "grid" nor "list" is read as "tf:qn" and cut at its colon:
        // "tf:1" gives qn 1.
        if (start == QLatin1String("grid"))
            lines << QStringLiteral("<GEDIT>|FOCUS|10001|0|1|</GEDIT>");
        else if (start == QLatin1String("list"))
            lines << QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>");
        else
            lines << sdFocus(start.section(QLatin1Char(':'), 1).toInt());
        // One play for all the queued lines; its result is openLayout's success.
        return session->play(lines);
    }

    // The widget a place names: "grid", "list", "tab bar" (tab form 5001's) or "field qn".
    QWidget *placeWidget(const QString &place) const
    {
        // Each place yields null when its window is missing, so a caller's QVERIFY catches it.
        if (place == QLatin1String("tab bar"))
            return tabForm() ? tabForm()->getTabWidget()->tabBar() : nullptr;
        if (place == QLatin1String("grid")) {
            GEdit *grid = GEdit::getGEdit(10001);
            return grid ? grid->table() : nullptr;
        }
        if (place == QLatin1String("list")) {
            LView *list = LView::getLView(1001);
            return list ? list->getListView() : nullptr;
        }
        // "field 2" becomes qn 2; the line editor is the widget that holds the keyboard for a text
        // field.
        const TQuery *field = query(place.section(QLatin1Char(' '), 1).toInt());
        return field ? field->lineEditor() : nullptr;
    }

    // Keys as the window system delivers them to the session's window: "^Tab" Ctrl+Tab, "^+Tab"
    // Ctrl+Shift+Tab, "^PgDn" and "^PgUp", "Tab", "+Tab", "End", "Ret", "[title]" a click on
    // that page's tab; any other word is typed. Between them the server's lines: "<...>" a line
    // as it stands, "add:qn@page" a text field of tab form 5001.
    void keysAtTheWindow(const QString &script)
    {
        // Keys go to the window handle, not to a widget, so they take the same path through the
        // application as real input, shortcuts included.
        QWindow *window = session->page->windowHandle();
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        // Words are split on blanks, runs of them allowed; a server line must therefore hold no
        // blank, as none of the "<...>" words in the data do. An empty script sends nothing.
        for (const QString &word : script.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (word.startsWith(QLatin1Char('<'))) {
                QVERIFY(run(word));
            } else if (word.startsWith(QLatin1String("add:"))) {
                // "add:1@2" gives qn 1 from "1@2" and page 2 from the part after the "@".
                const int qn = word.mid(4).section(QLatin1Char('@'), 0, 0).toInt();
                QVERIFY(run(JVfieldLine(qn)
                                .prompt(QStringLiteral("Field %1").arg(qn))
                                .page(word.section(QLatin1Char('@'), 1, 1).toInt())));
            } else if (word == QLatin1String("^Tab"))
                QTest::keyClick(window, Qt::Key_Tab, ctrl);
            else if (word == QLatin1String("^+Tab"))
                QTest::keyClick(window, Qt::Key_Backtab, ctrl | Qt::ShiftModifier);
            else if (word == QLatin1String("^PgDn"))
                QTest::keyClick(window, Qt::Key_PageDown, ctrl);
            else if (word == QLatin1String("^PgUp"))
                QTest::keyClick(window, Qt::Key_PageUp, ctrl);
            // With more modifiers held, the chords are the field's or the window manager's.
            else if (word == QLatin1String("^!Tab"))
                QTest::keyClick(window, Qt::Key_Tab, ctrl | Qt::AltModifier);
            // The chord alone: Meta pressed by itself moves on to the next field.
            else if (word == QLatin1String("^#Tab"))
                for (const bool press : {true, false})
                    QTest::simulateEvent(window, press, Qt::Key_Tab, ctrl | Qt::MetaModifier,
                                         QString(), false, -1);
            else if (word == QLatin1String("^+PgDn"))
                QTest::keyClick(window, Qt::Key_PageDown, ctrl | Qt::ShiftModifier);
            else if (word == QLatin1String("^!PgUp"))
                QTest::keyClick(window, Qt::Key_PageUp, ctrl | Qt::AltModifier);
            else if (word == QLatin1String("Tab"))
                QTest::keyClick(window, Qt::Key_Tab);
            else if (word == QLatin1String("+Tab"))
                QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            else if (word == QLatin1String("End"))
                QTest::keyClick(window, Qt::Key_End);
            else if (word == QLatin1String("Ret"))
                QTest::keyClick(window, Qt::Key_Return);
            else if (word.startsWith(QLatin1Char('[')))
                clickTab(word.mid(1, word.size() - 2));
            else
                for (const QChar c : word)
                    QTest::keyClick(window, c.toLatin1());
        }
    }

    // A click on the tab of the page titled `title`, through the window.
    void clickTab(const QString &title)
    {
        // Every tab with that title is clicked; the tab's centre is mapped into the page's
        // coordinates because the click goes to the page's window.
        QTabBar *bar = tabForm()->getTabWidget()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title) {
                const QPoint at = bar->mapTo(session->page.get(), bar->tabRect(i).center());
                QTest::mouseClick(session->page->windowHandle(), Qt::LeftButton, {}, at);
            }
        }
    }

    // The window the keyboard is in, by kind: "grid", "list", "picker", "menu", "memo",
    // "tab bar", "field qn", or "none".
    QString whereTheKeyboardIs() const
    {
        // Null when nothing on the page has the keyboard.
        const QWidget *focus = session->page->focusWidget();
        if (!focus)
            return QStringLiteral("none");
        // Looked for among the page's windows: a number that names none would be logged.
        const QWidget *holder = focus->parentWidget();
        // Climbs from the focus widget's parent to the nearest grid, list or tab form, or to null
        // when none encloses it.
        for (; holder && !qobject_cast<const GEdit *>(holder) &&
               !qobject_cast<const LView *>(holder) && !qobject_cast<const TabForm *>(holder);
             holder = holder->parentWidget()) {
        }
        // Only the grid's table itself counts; a cell editor open inside it does not.
        if (const auto *grid = qobject_cast<const GEdit *>(holder); grid && focus == grid->table())
            return QStringLiteral("grid");
        // Lists 1002 to 1009 are reported with their numbers; list 1001 falls through to the plain
        // "list" below.
        for (int number = 1002; number < 1010; ++number) {
            if (const LView *list = LView::getLView(number); list && focus == list->getListView())
                return QStringLiteral("list %1").arg(number);
        }
        if (const auto *list = qobject_cast<const LView *>(holder);
            list && focus == list->getListView())
            return QStringLiteral("list");
        // Picker, menu and memo are each matched by one widget only: the directory tree, the first
        // button, the editor.
        for (const FilePik *picker : session->page->findChildren<FilePik *>()) {
            if (focus == picker->getDirectoryView()->treeView())
                return QStringLiteral("picker");
        }
        for (const JVmenu *menu : session->page->findChildren<JVmenu *>()) {
            if (focus == menu->button(0))
                return QStringLiteral("menu");
        }
        for (const JVmemo *memo : session->page->findChildren<JVmemo *>()) {
            if (focus == memo->getEditor())
                return QStringLiteral("memo");
        }
        // Only tab form 5001 names its fields; focus in tab form 5002, or anywhere not matched
        // above, reads "other".
        const auto *form = qobject_cast<const TabForm *>(holder);
        if (!form || form->windowNumber() != 5001)
            return QStringLiteral("other");
        if (focus == form->getTabWidget()->tabBar())
            return QStringLiteral("tab bar");
        for (const TQuery *field : form->findChildren<TQuery *>()) {
            if (focus == field->lineEditor())
                return QStringLiteral("field %1").arg(field->getQn());
        }
        return QStringLiteral("other");
    }

    // The windows the keyboard goes through when `key` is pressed `count` times.
    QStringList walk(const QString &key, int count)
    {
        // One press, then one reading, per step; e.g. walk("^Tab", 3) yields three places.
        QStringList stops;
        for (int i = 0; i < count; ++i) {
            keysAtTheWindow(key);
            stops << whereTheKeyboardIs();
        }
        return stops;
    }

    Trigger *formSave() const
    {
        // The first Trigger found under form 1, the caption's Save in these tests; null when there
        // is no form 1.
        Form *form = Form::getForm(1);
        return form ? form->findChild<Trigger *>() : nullptr;
    }

protected:
    // Style sheets stay off unless a test turns them on; no session is started here, each test
    // opens the windows it needs.
    void initTest() override { useStyleSheets = false; }

private slots:
    void aSaveBelongsToTheWindowThatHeldTheFocus()
    {
        QVERIFY(openCard());
        // A list in form 1 beside the tab form, so the keyboard has somewhere other than the tab
        // form to go.
        QVERIFY(createInForm(QStringLiteral("<LV>|CREATE|1|2|0|x@Orders|Order*^Amount| | |</LV>"),
                             QStringLiteral("!<LV>|CREATED")) ==
                QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        QVERIFY(formSave());
        // From a field of the tab form, the form's Save takes the focus and submits the tab form.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|v| | | |1|</TF>")));
        // The SD line has put the keyboard into field 0 on page 1.
        QVERIFY(query(0)->lineEditor()->hasFocus());
        int from = peer()->answerLines().size();
        // Save pressed while a tab form field holds the keyboard answers for the tab form and
        // field 0, with no change.
        QTest::mouseClick(formSave(), Qt::LeftButton);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|NOCHANGEDATA|5001|0|999||</TF>")});
        // The server's message box is answered Y before the test goes on.
        QVERIFY(session->ask(QStringLiteral("<FORM>|MSGBOX|1| |1|Saved|</FORM>"),
                             QStringLiteral("!<FORM>|MSGBOX")) ==
                QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        // The user moves on to the list: the form's Save is the form's own.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|v| | | |1|</TF>")));
        QAbstractItemView *list = LView::getLView(1001)->findChild<QAbstractItemView *>();
        QVERIFY(list);
        // A click at (5,5) in the list's viewport moves the keyboard to the list; the tab form's
        // submit state clears only after further events, hence the retry.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(list->hasFocus());
        QTRY_VERIFY(!tabForm()->submitActive());
        from = peer()->answerLines().size();
        QTest::mouseClick(formSave(), Qt::LeftButton);
        // Now the answer is the form's own TRIGGER, naming form 1.
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FORM>|TRIGGER|1|999||</FORM>")});
        // The earlier tab form submit leaves nothing pending.
        QVERIFY(!tabForm()->isValidationPending());
    }

    void focusShowsTheTabFormWhateverItNames_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("currentPage"); // 0: the placeholder stays
        QTest::addColumn<int>("focused");     // -1: none named
        // Rows: a page and field that exist; a missing field on an existing page, which still
        // turns to that page; a missing page too, which leaves the placeholder current.
        QTest::newRow("page and field") << 2 << 1 << 2 << 1;
        QTest::newRow("field missing") << 2 << 9 << 2 << -1;
        QTest::newRow("page missing") << 9 << 9 << 0 << -1;
    }
    void focusShowsTheTabFormWhateverItNames()
    {
        QFETCH(int, page);
        QFETCH(int, field);
        QFETCH(int, currentPage);
        QFETCH(int, focused);
        QVERIFY(openCard());
        // Both the tab form and its parent are hidden first, so the visibility checks pass only if
        // FOCUS shows them again.
        tabForm()->hide();
        tabForm()->parentWidget()->hide();
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|%1|%2|</FORM>").arg(page).arg(field)));
        QVERIFY(tabForm()->parentWidget()->isVisible());
        QVERIFY(tabForm()->isVisible());
        // The current page is page `currentPage`, or the placeholder at index 0 when the row
        // expects none.
        QCOMPARE(tabForm()->getTabWidget()->currentWidget(),
                 currentPage ? static_cast<QWidget *>(tabForm()->gettab(currentPage))
                             : static_cast<QWidget *>(tabForm()->page(0)));
        // A missing field leaves no focus to check.
        if (focused >= 0)
            QTRY_VERIFY(query(focused)->lineEditor()->hasFocus());
    }

    void focusShowsTheFormThatHoldsTheTabForm_data()
    {
        // Form type 1 holds its tab form in a scroll area; type 2 in its own layout.
        QTest::addColumn<int>("formType");
        QTest::newRow("in a scroll area") << 1;
        QTest::newRow("in the form's layout") << 2;
    }
    void focusShowsTheFormThatHoldsTheTabForm()
    {
        QFETCH(int, formType);
        // openForm makes form 1 of the given type; the tab form and one field go into it.
        QVERIFY(openForm(formType));
        QVERIFY(!createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | "
                                             "|</TF>"),
                              QStringLiteral("!<TF>|CREATED"))
                     .isEmpty());
        QVERIFY(run(addLine(0, 0)));
        Form *form = Form::getForm(1);
        // The form is hidden, so only the FOCUS line can make it visible again.
        form->hide();
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|0|</FORM>")));
        QVERIFY(form->isVisible());
        QTRY_VERIFY(query(0)->lineEditor()->hasFocus());
        // What the field answers, the user sees.
        QVERIFY(query(0)->lineEditor()->isVisible());
        const int from = peer()->answerLines().size();
        // Typing "z" and then End answers with one CHANGEDATA for field 0 holding "z".
        QTest::keyClicks(query(0)->lineEditor(), QStringLiteral("z"));
        QTest::keyClick(query(0)->lineEditor(), Qt::Key_End);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|0|999|z|</TF>")});
    }

    void keysBetweenWindowsLandOnAFieldThatAnswers_data()
    {
        // Columns: the windows made, the tab form's pages and fields, the field the server showed
        // first, the starting window, the keys, where the keyboard lands, what is typed there and
        // the answers expected from the moves on.
        QTest::addColumn<QString>("windows");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("shown"); // -1: the server never showed the tab form
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("lands");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers");
        // Field sets: `one` puts both fields on page 1, `two` field 1 on page 2, and `gap` field 1
        // on page 3 so page 2 has none.
        const QString one = QStringLiteral("0@1 1@1");
        const QString two = QStringLiteral("0@1 1@2");
        const QString gap = QStringLiteral("0@1 1@3");
        const QString two2 = QStringLiteral("Main^Notes");
        // The single answer a field gives when `text` is typed into it and End pressed.
        const auto field = [](int qn, const QString &text) {
            return QStringList{
                QStringLiteral("!<TF>|CHANGEDATA|5001|%1|999|%2|</TF>").arg(qn).arg(text)};
        };
        // The grid's answer to "7 Ret" in cell 0,1, compared as it stands.
        const QStringList cell{QStringLiteral("!<GEDIT>|RESPONSE|10001|0|1|13|7|</GEDIT>")};
        // A typed character answers with the current row, End without one.
        const QStringList row{QStringLiteral("!<LV>|RESPONSE|1001|x|7|</LV>"),
                              QStringLiteral("!<LV>|RESPONSE|1001|999||</LV>")};

        // Not shown yet: Ctrl+Tab lands on the first field, field 0; in the next row, where the
        // server showed field 1, it lands on field 1.
        QTest::newRow("grid, then tab form not shown yet: Ctrl+Tab")
            << "grid tf"
            << "Main" << one << -1 << "grid"
            << "^Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("grid, then tab form the server showed: Ctrl+Tab")
            << "grid tf"
            << "Main" << one << 1 << "grid"
            << "^Tab"
            << "field 1"
            << "ab End" << field(1, "ab");
        // With two windows, Ctrl+Shift+Tab from the grid goes round to the tab form and lands on
        // its first field as Ctrl+Tab does.
        QTest::newRow("grid, then tab form not shown yet: Ctrl+Shift+Tab round")
            << "grid tf"
            << "Main" << one << -1 << "grid"
            << "^+Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("grid, then tab form of two pages not shown yet")
            << "grid tf"
            << "Main^Notes" << two << -1 << "grid"
            << "^Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("grid, then tab form of two pages the server showed")
            << "grid tf"
            << "Main^Notes" << two << 1 << "grid"
            << "^Tab"
            << "field 1"
            << "ab End" << field(1, "ab");
        QTest::newRow("tab form, then grid: Ctrl+Tab") << "tf grid"
                                                       << "Main" << one << -1 << "tf:1"
                                                       << "^Tab"
                                                       << "grid"
                                                       << "7 Ret" << cell;
        QTest::newRow("tab form, then grid: Ctrl+Shift+Tab round") << "tf grid"
                                                                   << "Main" << one << -1 << "tf:0"
                                                                   << "^+Tab"
                                                                   << "grid"
                                                                   << "7 Ret" << cell;
        // Two Ctrl+Tab presses: the first stops in the tab form, the second goes on to the list.
        QTest::newRow("grid, tab form, list: through the tab form") << "grid tf list"
                                                                    << "Main" << one << -1 << "grid"
                                                                    << "^Tab ^Tab"
                                                                    << "list"
                                                                    << "x End" << row;
        // Starting in the list, with field 1 on page 2 shown by the server, two Ctrl+Shift+Tab
        // presses go back through the tab form to the grid.
        QTest::newRow("grid, tab form, list: back through the tab form")
            << "grid tf list"
            << "Main^Notes" << two << 1 << "list"
            << "^+Tab ^+Tab"
            << "grid"
            << "7 Ret" << cell;
        QTest::newRow("list, then tab form not shown yet") << "list tf"
                                                           << "Main" << one << -1 << "list"
                                                           << "^Tab"
                                                           << "field 0"
                                                           << "ab End" << field(0, "ab");
        QTest::newRow("list, then tab form the server showed") << "list tf"
                                                               << "Main" << one << 1 << "list"
                                                               << "^Tab"
                                                               << "field 1"
                                                               << "ab End" << field(1, "ab");
        QTest::newRow("list, then tab form of two pages not shown yet")
            << "list tf"
            << "Main^Notes" << two << -1 << "list"
            << "^Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("tab form, then list") << "tf list"
                                             << "Main" << one << -1 << "tf:0"
                                             << "^Tab"
                                             << "list"
                                             << "x End" << row;
        QTest::newRow("tab form of two pages, then list") << "tf list"
                                                          << "Main^Notes" << two << -1 << "tf:1"
                                                          << "^Tab"
                                                          << "list"
                                                          << "x End" << row;
        QTest::newRow("tab form between a list and a grid: Ctrl+Tab on")
            << "list tf grid"
            << "Main" << one << -1 << "tf:0"
            << "^Tab"
            << "grid"
            << "7 Ret" << cell;
        QTest::newRow("tab form between a list and a grid: Ctrl+Shift+Tab back")
            << "list tf grid"
            << "Main" << one << -1 << "tf:0"
            << "^+Tab"
            << "list"
            << "x End" << row;
        // Ctrl+PageDown from field 0 turns to page 2 and its field 1; Ctrl+PageUp in the next row
        // goes back to field 0.
        QTest::newRow("two pages: Ctrl+PageDown") << "grid tf"
                                                  << "Main^Notes" << two << -1 << "tf:0"
                                                  << "^PgDn"
                                                  << "field 1"
                                                  << "ab End" << field(1, "ab");
        QTest::newRow("two pages: Ctrl+PageUp") << "grid tf"
                                                << "Main^Notes" << two << -1 << "tf:1"
                                                << "^PgUp"
                                                << "field 0"
                                                << "ab End" << field(0, "ab");
        // With Alt or Meta also held, Ctrl+Tab moves between no windows: the keyboard stays in
        // field 0 and typing there still answers.
        QTest::newRow("tab form, then grid: Ctrl+Alt+Tab stays in the field")
            << "tf grid"
            << "Main" << one << -1 << "tf:0"
            << "^!Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("tab form, then grid: Ctrl+Meta+Tab stays in the field")
            << "tf grid"
            << "Main" << one << -1 << "tf:0"
            << "^#Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        // Shift or Alt added to the page keys leaves the page as it is.
        QTest::newRow("two pages: Ctrl+Shift+PageDown turns no page")
            << "grid tf"
            << "Main^Notes" << two << -1 << "tf:0"
            << "^+PgDn"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("two pages: Ctrl+Alt+PageUp turns no page")
            << "grid tf"
            << "Main^Notes" << two << -1 << "tf:1"
            << "^!PgUp"
            << "field 1"
            << "ab End" << field(1, "ab");
        // With `gap`, Notes has no fields: Ctrl+PageDown from field 0 turns past it to Extra and
        // field 1; Ctrl+PageUp in the next row returns past it to field 0.
        QTest::newRow("page without fields: Ctrl+PageDown passes over it")
            << "grid tf"
            << "Main^Notes^Extra" << gap << -1 << "tf:0"
            << "^PgDn"
            << "field 1"
            << "ab End" << field(1, "ab");
        QTest::newRow("page without fields: Ctrl+PageUp passes over it")
            << "grid tf"
            << "Main^Notes^Extra" << gap << -1 << "tf:1"
            << "^PgUp"
            << "field 0"
            << "ab End" << field(0, "ab");
        QTest::newRow("page without fields: Ctrl+Tab leaves for the grid")
            << "tf grid"
            << "Main^Notes^Extra" << gap << -1 << "tf:0"
            << "^Tab"
            << "grid"
            << "7 Ret" << cell;
        QTest::newRow("page without fields: grid, then the tab form not shown yet")
            << "grid tf"
            << "Main^Notes^Extra" << gap << -1 << "grid"
            << "^Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        // A page whose only window is a list: the page key lands in the list itself.
        QTest::newRow("page holding only a list: Ctrl+PageDown lands in the list")
            << "tf list@2"
            << "Main^Orders"
            << "0@1" << -1 << "tf:0"
            << "^PgDn"
            << "list"
            << "x End" << row;
        // From field 1 on Extra, the first Ctrl+PageUp lands in the list on Orders and the second
        // in field 0 on Main.
        QTest::newRow("page holding only a list: Ctrl+PageUp from the list")
            << "tf list@2"
            << "Main^Orders^Extra"
            << "0@1 1@3" << -1 << "tf:1"
            << "^PgUp ^PgUp"
            << "field 0"
            << "ab End" << field(0, "ab");
        // With the list on the tab form's own page, Ctrl+Tab from a field goes into the list; in
        // the next row Ctrl+Shift+Tab comes back to field 0, the field the server showed.
        QTest::newRow("list on the tab form's page: Ctrl+Tab goes on into it")
            << "tf list@1"
            << "Main"
            << "0@1" << -1 << "tf:0"
            << "^Tab"
            << "list"
            << "x End" << row;
        QTest::newRow("list on the tab form's page: Ctrl+Shift+Tab back to the current field")
            << "tf list@1"
            << "Main" << one << 0 << "list"
            << "^+Tab"
            << "field 0"
            << "ab End" << field(0, "ab");
        // A click turns to the empty Notes page; Tab from there reaches field 1 on Extra, while
        // Ctrl+Tab in the next row leaves for the grid.
        QTest::newRow("page without fields shown by the mouse: Tab")
            << "grid tf"
            << "Main^Notes^Extra" << gap << -1 << "tf:0"
            << "[Notes] Tab"
            << "field 1"
            << "ab End" << field(1, "ab");
        QTest::newRow("page without fields shown by the mouse: Ctrl+Tab")
            << "tf grid"
            << "Main^Notes^Extra" << gap << -1 << "tf:0"
            << "[Notes] ^Tab"
            << "grid"
            << "7 Ret" << cell;
        // After the click on Notes a field is added there; leaving for the grid and coming back
        // lands on it, the first field of the shown page, not on field 0 where the keyboard had
        // been.
        QTest::newRow("landing: the shown page's first field, not the current field's page")
            << "tf grid"
            << "Main^Notes"
            << "0@1" << -1 << "tf:0"
            << "[Notes] add:1@2 ^Tab ^+Tab"
            << "field 1"
            << "ab End" << field(1, "ab");

        // Shift+Tab is Tab's way back, over the pages and round.
        const QString four = QStringLiteral("0@1 1@1 2@2 3@2");
        const QString back = QStringLiteral("+Tab +Tab +Tab +Tab");
        const QString round = QStringLiteral("field 3, field 2, field 1, field 0");
        QTest::newRow("main form: Shift+Tab from each field")
            << "main tf"
            << "One^Two" << four << -1 << "tf:0" << back << round << "ab End" << field(0, "ab");
        QTest::newRow("floating form: Shift+Tab from each field")
            << "float tf"
            << "One^Two" << four << -1 << "tf:0" << back << round << "ab End" << field(0, "ab");
        // From field 1: Tab to field 2 on page Two, Shift+Tab back to 1 and then 0, Tab to 1
        // again.
        QTest::newRow("main form: Tab and Shift+Tab retrace each other")
            << "main tf"
            << "One^Two" << four << -1 << "tf:1"
            << "Tab +Tab +Tab Tab"
            << "field 2, field 1, field 0, field 1"
            << "ab End" << field(1, "ab");
        // Field 1 is of type 4; from field 2, Shift+Tab goes past it to 0, and Tab from 0 goes
        // past it to 2.
        QTest::newRow("Shift+Tab passes over a display field as Tab does")
            << "float tf"
            << "One^Two"
            << "0@1 1@2:4 2@2" << -1 << "tf:2"
            << "+Tab Tab"
            << "field 0, field 2"
            << "ab End" << field(2, "ab");
        // The "xy" typed in field 2 is answered when Shift+Tab leaves it, before field 1's own
        // answer.
        QTest::newRow("Shift+Tab reports a change as Tab does")
            << "main tf"
            << "One^Two" << four << -1 << "tf:2"
            << "xy +Tab"
            << "field 1"
            << "ab End"
            << (QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|997|xy|</TF>")} +
                field(1, "ab"));
        // Field 1 is a lookup on list 12; "NW", one of its keys, is answered on leaving by
        // Shift+Tab.
        QTest::newRow("lookup with a new key of its list: Shift+Tab goes back")
            << "float tf"
            << "One"
            << "0@1 1@1:2 2@1" << -1 << "tf:1"
            << "NW +Tab"
            << "field 0"
            << "ab End"
            << (QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|1|997|NW|</TF>")} +
                field(0, "ab"));
        // Field 1 is of type 17; the "x" typed in it is answered as the keyboard goes back to
        // field 0.
        QTest::newRow("memo field: Shift+Tab goes back with the change as Tab's leave")
            << "tf"
            << "One"
            << "0@1 1@1:17" << -1 << "tf:1"
            << "x +Tab"
            << "field 0"
            << "ab End"
            << (QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|1|997|x|</TF>")} +
                field(0, "ab"));

        // The server's FOCUS shows where the keys go.
        const QString empty = QStringLiteral("One^Empty^Three");
        // FOCUS on page 2 with field 0 puts the keyboard on the tab bar, since that page has no
        // field; typing there answers nothing.
        QTest::newRow("FOCUS naming a page without fields: the tab bar")
            << "tf" << empty << "0@1 1@3" << -1 << "tf:0"
            << "<FORM>|FOCUS|5001|2|0|</FORM>"
            << "tab bar"
            << "ab" << QStringList();
        // FOCUS naming only page 3 lands on field 1, that page's first field.
        QTest::newRow("FOCUS naming a page: its first field")
            << "tf" << empty << "0@1 1@3" << -1 << "tf:0"
            << "<FORM>|FOCUS|5001|3|</FORM>"
            << "field 1"
            << "ab End" << field(1, "ab");
        // FOCUS naming page 2 with field 1 turns to page 3, where field 1 stands.
        QTest::newRow("FOCUS naming another page's field: that field's page")
            << "tf" << empty << "0@1 1@3" << -1 << "tf:0"
            << "<FORM>|FOCUS|5001|2|1|</FORM>"
            << "field 1"
            << "ab End" << field(1, "ab");
        // The SD names page 2 for field 0, which is on page 1; the keyboard lands on field 0 with
        // page 1 shown.
        QTest::newRow("SD focusing a field of another page than it names: the field's page")
            << "tf" << empty << "0@1 1@3" << -1 << "tf:1"
            << "<TF>|SD|5001||2|0|v||||1|</TF>"
            << "field 0"
            << "ab End" << field(0, "ab");

        // Page keys report only the field they land on.
        const auto focused = [](int number, int qn) {
            // The answer a reporting tab form gives when the keyboard enters field qn of tab form
            // `number`.
            return QStringLiteral("!<TF>|FOCUS|%1|%2||</TF>").arg(number).arg(qn);
        };
        // The answer End gives in field 0 when nothing was typed.
        const auto unchanged = [](int number) {
            return QStringLiteral("!<TF>|NOCHANGEDATA|%1|0|999||</TF>").arg(number);
        };
        // Two reporting tab forms with the same pages and fields. End answers for 5001, Ctrl+Tab
        // enters 5002's field 0, End answers for 5002, Ctrl+Shift+Tab comes back to 5001's field
        // 0, and Ctrl+PageDown reports only field 1. Nothing is typed: an empty string sends no
        // keys.
        QTest::newRow("two tab forms in one place: Ctrl+PageDown after submits")
            << "tf+ tf2+" << two2 << two << -1 << "tf:0"
            << "End ^Tab End ^+Tab ^PgDn"
            << "field 1" << QString()
            << QStringList{unchanged(5001), focused(5002, 0), unchanged(5002), focused(5001, 0),
                           focused(5001, 1)};
        QTest::newRow("two tab forms in one place: Ctrl+PageDown")
            << "tf+ tf2+" << two2 << two << -1 << "tf:0"
            << "^Tab ^+Tab ^PgDn"
            << "field 1" << QString()
            << QStringList{focused(5002, 0), focused(5001, 0), focused(5001, 1)};
        // A click on the Notes tab reports as Ctrl+PageDown does: field 1 only.
        QTest::newRow("two tab forms in one place: a click on a page's tab")
            << "tf+ tf2+" << two2 << two << -1 << "tf:0"
            << "^Tab ^+Tab [Notes]"
            << "field 1" << QString()
            << QStringList{focused(5002, 0), focused(5001, 0), focused(5001, 1)};
    }
    void keysBetweenWindowsLandOnAFieldThatAnswers()
    {
        QFETCH(QString, windows);
        QFETCH(QString, pages);
        QFETCH(QString, fields);
        QFETCH(int, shown);
        QFETCH(QString, start);
        QFETCH(QString, moves);
        QFETCH(QString, lands);
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QVERIFY(openLayout(windows, pages, fields, shown, start));
        // Every answer of the set-up has arrived (a tab form that reports the focus has sent
        // one): what follows is the keys'.
        session->answersSince(0);
        // Answers from this index on are the keys'.
        const int from = peer()->answerLines().size();
        // Several places: where the keyboard is after each move.
        const QStringList stops = lands.split(QLatin1String(", "));
        if (stops.size() > 1) {
            // One word per stop: moves and stops must pair up, and each landing is checked before
            // the next key is pressed.
            const QStringList words = moves.split(QLatin1Char(' '));
            QCOMPARE(words.size(), stops.size());
            for (int i = 0; i < words.size(); ++i) {
                keysAtTheWindow(words.at(i));
                QTRY_COMPARE(whereTheKeyboardIs(), stops.at(i));
            }
        } else {
            // A single landing: all the moves are pressed, then only the end is checked.
            keysAtTheWindow(moves);
        }
        // The last stop's widget must come to hold the keyboard and be visible.
        QWidget *expected = placeWidget(stops.last());
        QVERIFY(expected);
        QTRY_COMPARE(session->page->focusWidget(), expected);
        QVERIFY(expected->isVisible());
        if (stops.last().startsWith(QLatin1String("field"))) {
            // The field shows that it has the keyboard, and the tab form shows no placeholder.
            QCOMPARE(expected->palette().color(QPalette::Active, QPalette::Base),
                     QColor(255, 255, 150));
            QVERIFY(!tabForm()->page(0));
        } else if (auto *bar = qobject_cast<QTabBar *>(expected)) {
            // The tab bar marks its current tab.
            const QRect tab = bar->tabRect(bar->currentIndex());
            // The dark shade is taken from the tab bar's palette; fault gives an empty string when
            // the current tab shows it and a description otherwise, printed on failure.
            const QRgb dark = JVfocusMark::darkOf(bar->palette());
            QTRY_VERIFY2(JVfocusMark::fault(bar, tab, dark).isEmpty(),
                         qPrintable(JVfocusMark::fault(bar, tab, dark)));
        }
        // What is typed goes wherever the keyboard is; the answers since `from` hold the moves'
        // answers and then the typing's, in order.
        keysAtTheWindow(typed);
        QCOMPARE(session->answersSince(from), answers);
    }

    void ctrlTabGoesRoundTheWindowsOfThePage_data()
    {
        // From the list, Ctrl+Tab visits memo, menu, picker and grid and comes back to the list;
        // Ctrl+Shift+Tab visits them in reverse.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("Ctrl+Tab") << "^Tab"
                                  << QStringList{"memo", "menu", "picker", "grid", "list"};
        QTest::newRow("Ctrl+Shift+Tab")
            << "^+Tab" << QStringList{"grid", "picker", "menu", "memo", "list"};
    }
    void ctrlTabGoesRoundTheWindowsOfThePage()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, stops);
        // Three columns, made in another order than they stand: a list above a memo window on
        // the left, a server menu down the middle, a file picker above a grid on the right. The
        // page is read column by column, each from the top.
        QVERIFY(startSession());
        // Makes a form of type 1 spanning rowSpan by columnSpan from row, column of the page's
        // grid and returns its number as read from the LAYOUT answer.
        const auto layout = [this](int rowSpan, int columnSpan, int row, int column) {
            return JVsessionFixture::numberIn(
                session->ask(QStringLiteral("<FORM>|LAYOUT|0| |1|%1|%2|%3|%4|0| | | |</FORM>")
                                 .arg(rowSpan)
                                 .arg(columnSpan)
                                 .arg(row)
                                 .arg(column),
                             QStringLiteral("!<FORM>|LAYOUT")));
        };
        // The grid's form goes bottom right: made first, though it is read last.
        const int gridForm = layout(50, 38, 50, 62);
        QVERIFY(gridForm > 0);
        QVERIFY(createInForm(QStringLiteral("<GEDIT>|CREATE|%1|0|3~3~0^1~2^1~2| |Order lines|"
                                            "Item~0~N^Qty~0~~0~0| |</GEDIT>")
                                 .arg(gridForm),
                             QStringLiteral("!<GEDIT>|CREATED")) ==
                QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        const int listForm = layout(50, 38, 0, 0);
        QVERIFY(createInForm(
                    QStringLiteral("<LV>|CREATE|%1|0|0| |Order^Customer| | |</LV>").arg(listForm),
                    QStringLiteral("!<LV>|CREATED")) == QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        const int pickerForm = layout(50, 38, 0, 62);
        QVERIFY(
            !createInForm(
                 QStringLiteral("<FILEPIK>|CREATE|%1| | |Pictures| |</FILEPIK>").arg(pickerForm),
                 QStringLiteral("!<FILEPIK>|CREATED"))
                 .isEmpty());
        // The menu gets two buttons; only the first one counts as "menu" when the keyboard is
        // read.
        const int menu = JVsessionFixture::numberIn(
            session->ask(QStringLiteral("<MENU>|CREATE|0| |2|2|1|0|0|99|20|Menu|0|</MENU>"),
                         QStringLiteral("!<MENU>|CREATED")));
        QVERIFY(menu > 0);
        QVERIFY(session->play(
            {QStringLiteral("<MENU>|BUTTON|%1|0| |Orders|Orders|ORDERS|</MENU>").arg(menu),
             QStringLiteral("<MENU>|BUTTON|%1|1| |Stock|Stock|STOCK|</MENU>").arg(menu),
             QStringLiteral("<MEMO>|EDIT|0| |35|50|0|50| |Notes|</MEMO>"),
             QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>"),
             QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")}));
        // The keyboard starts in the list, the first window in reading order.
        QTRY_COMPARE(whereTheKeyboardIs(), QStringLiteral("list"));
        const int from = peer()->answerLines().size();
        QCOMPARE(walk(key, stops.size()), stops);
        // Moving between windows sends nothing to the server.
        QCOMPARE(session->answersSince(from), QStringList{});
    }

    // Lists in forms placed on the page's grid ("rowSpan,columnSpan,row,column", made in this
    // order; "page" a form over the whole page behind them, with no window of its own), walked by
    // Ctrl+Tab from the first one made.
    void ctrlTabReadsThePageAsItStands_data()
    {
        // Each place is "rowSpan,columnSpan,row,column"; the lists are numbered 1001, 1002 and on
        // in the order made, and list 1001 reads as "list".
        QTest::addColumn<QString>("forms");
        QTest::addColumn<QStringList>("stops");
        // The right form spans both left ones from row 10, so the page is read column by column:
        // 1001 and 1002 on the left, then 1003.
        QTest::newRow("two columns that touch")
            << "30,50,0,0 40,50,60,0 80,50,10,50" << QStringList{"list 1002", "list 1003", "list"};
        // Four equal forms in two rows: the top row first, 1001 then 1003 at column 60, then the
        // bottom row, 1002 then 1004.
        QTest::newRow("four forms in two rows: band by band")
            << "40,40,0,0 40,40,60,0 40,40,0,60 40,40,60,60"
            << QStringList{"list 1003", "list 1002", "list 1004", "list"};
        // The page-wide form holds no list and is passed over; the others read 1001 and 1002 on
        // the left, then 1003.
        QTest::newRow("a form over the whole page behind the others")
            << "page 40,40,0,0 50,40,50,0 60,40,20,60"
            << QStringList{"list 1002", "list 1003", "list"};
    }
    void ctrlTabReadsThePageAsItStands()
    {
        QFETCH(QString, forms);
        QFETCH(QStringList, stops);
        QVERIFY(startSession());
        // Counts lists as made: the first form that is not "page" gets 1001.
        int list = 1000;
        for (const QString &place : forms.split(QLatin1Char(' '))) {
            // "page" takes the whole page: 100 by 100 from row 0, column 0.
            const QStringList spans = place == QLatin1String("page")
                                          ? QStringList{"100", "100", "0", "0"}
                                          : place.split(QLatin1Char(','));
            // The spans are joined by "|" into the LAYOUT line, e.g. "30,50,0,0" gives
            // "<FORM>|LAYOUT|0| |1|30|50|0|0|0| | | |</FORM>".
            const int form = JVsessionFixture::numberIn(session->ask(
                QStringLiteral("<FORM>|LAYOUT|0| |1|%1|0| | | |</FORM>").arg(spans.join('|')),
                QStringLiteral("!<FORM>|LAYOUT")));
            QVERIFY(form > 0);
            // Each new form gets the focus before its list is made in it.
            QVERIFY(session->play({QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form)}));
            if (place == QLatin1String("page"))
                continue;
            // The page form has no list, so the count only moves on for the others.
            ++list;
            QCOMPARE(createInForm(
                         QStringLiteral("<LV>|CREATE|%1|0|0| |Order^Customer| | |</LV>").arg(form),
                         QStringLiteral("!<LV>|CREATED")),
                     QStringLiteral("!<LV>|CREATED|%1|</LV>").arg(list));
            QVERIFY(session->play({QStringLiteral("<LV>|ADD|%1|0|7|7^Ada|0|</LV>").arg(list)}));
        }
        // The walk starts in list 1001, the first one made.
        QVERIFY(session->play({QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")}));
        QTRY_COMPARE(whereTheKeyboardIs(), QStringLiteral("list"));
        if (QByteArray(QTest::currentDataTag()).contains("touch")) {
            // The page's grid leaves a pixel between its cells; a form the user drags against
            // another leaves none.
            QWidget *left = Form::getForm(1);
            QWidget *right = Form::getForm(3);
            QVERIFY(left && right);
            // QRect::right() is x + width - 1, so moving to right() + 1 puts the right form's left
            // edge at left.x + left.width: touching, with no pixel between.
            right->move(left->geometry().right() + 1, right->y());
            QCOMPARE(right->x(), left->x() + left->width());
        }
        // One Ctrl+Tab per expected stop, the last landing back in list 1001.
        QCOMPARE(walk(QStringLiteral("^Tab"), stops.size()), stops);
    }

    void windowsSideBySideGoInTheirSplittersOrder()
    {
        // A form of type 6: the list and the tab form stand side by side in its splitter, the
        // grid below it, whatever order the server made them in.
        QVERIFY(openForm(6, QStringLiteral("Orders")));
        // Made in the order grid, tab form, list, which is not the order they stand in.
        QVERIFY(createInForm(QStringLiteral("<GEDIT>|CREATE|1|0|3~3~0^1~2^1~2| |Order lines|"
                                            "Item~0~N^Qty~0~~0~0| |</GEDIT>"),
                             QStringLiteral("!<GEDIT>|CREATED")) ==
                QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        QVERIFY(createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | "
                                            "|</TF>"),
                             QStringLiteral("!<TF>|CREATED")) ==
                QStringLiteral("!<TF>|CREATED|5001|</TF>"));
        QVERIFY(createInForm(QStringLiteral("<LV>|CREATE|1|0|0| |Order^Customer| | |</LV>"),
                             QStringLiteral("!<LV>|CREATED")) ==
                QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        // The tab form's one field, prompted "Name", then a row for the list, then the keyboard on
        // the grid's cell.
        QVERIFY(session->play({JVfieldLine(0).prompt(QStringLiteral("Name")),
                               QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>"),
                               QStringLiteral("<GEDIT>|FOCUS|10001|0|1|</GEDIT>")}));
        QTRY_COMPARE(whereTheKeyboardIs(), QStringLiteral("grid"));
        // Field 0 stands left of the list on the page, the order the walks below follow.
        QVERIFY(query(0)->lineEditor()->mapTo(session->page.get(), QPoint()).x() <
                LView::getLView(1001)->mapTo(session->page.get(), QPoint()).x());
        const int from = peer()->answerLines().size();
        // Ctrl+Tab from the grid visits the field, the list and the grid again; Ctrl+Shift+Tab
        // visits the list, the field and the grid.
        QCOMPARE(walk(QStringLiteral("^Tab"), 3), (QStringList{"field 0", "list", "grid"}));
        QCOMPARE(walk(QStringLiteral("^+Tab"), 3), (QStringList{"list", "field 0", "grid"}));
        // Moving between windows sends nothing to the server.
        QCOMPARE(session->answersSince(from), QStringList{});
    }

    void aPageThemeThatIsNoNumberIsTheTabFormsOwn_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("pageTheme");
        QTest::addColumn<int>("sheetTheme");
        // Pages are written "title~theme" and the tab form is made with theme 5: "Main~7" gives
        // its page theme 7, while a part that is no number, such as "x", gives 5.
        QTest::newRow("number") << "Main~7^Notes" << 7 << 7;
        QTest::newRow("no number") << "Main~x^Notes" << 5 << 5;
        // The sheet's theme follows the last page given a theme part: "Notes~x" makes it 5
        // although Main has 7.
        QTest::newRow("last page with a theme counts") << "Main~7^Notes~x" << 7 << 5;
        QTest::newRow("no theme part") << "Main^Notes" << 5 << 5;
    }
    void aPageThemeThatIsNoNumberIsTheTabFormsOwn()
    {
        QFETCH(QString, pages);
        QFETCH(int, pageTheme);
        QFETCH(int, sheetTheme);
        // Style sheets on for this test only; initTest turns them off for the rest.
        useStyleSheets = true;
        QVERIFY(openCard(pages, 5));
        // gettab(1) is the first page, Main; the sheet's theme is read from the tab form's
        // "tabFormTheme" property.
        QCOMPARE(tabForm()->gettab(1)->pageTheme, pageTheme);
        QCOMPARE(tabForm()->property("tabFormTheme").toInt(), sheetTheme);
    }

    void buttonFieldsAreDrawnAndAnswerKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("returnOpens"); // the dialog Return opens, "" for none
        QTest::newRow("button") << int(TQuery::Button) << QString();
        QTest::newRow("theme button") << int(TQuery::ThemeButton) << QStringLiteral("ThemeDialog");
    }
    // A button field is a push button in its editor column, drawn where it stands: the keys and
    // the server's focus that reach it act on what the user sees.
    void buttonFieldsAreDrawnAndAnswerKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, returnOpens);
        QVERIFY(openCard());
        // Field 2 of the row's type and field 3 of type 0, both on page 1.
        QVERIFY(session->play({addLine(2, type), addLine(3, 0)}));
        TQButton *button = query(2)->getButton();
        QVERIFY(button);
        Tab *page = tabForm()->gettab(1);
        // FOCUS on field 3 first, so that Shift+Tab from it reaches field 2's button.
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|3|</FORM>")));
        QTRY_VERIFY(query(3)->lineEditor()->hasFocus());
        QVERIFY(button->isVisible());
        // The button is what lies at its own centre on the page: no other child is drawn over it.
        QCOMPARE(page->childAt(button->geometry().center()), button);

        // Keys go to the window holding the page, as the user's would.
        QWindow *window = page->window()->windowHandle();
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(button->hasFocus());
        int from = peer()->answerLines().size();
        // Space presses the button: field 2 answers with an empty value, and the button keeps the
        // keyboard.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|901||</TF>")});
        QVERIFY(button->hasFocus());
        // Earlier requests are cleared, so only what Return opens is seen; for a plain button
        // nothing opens and the empty string is compared.
        JVdialogs::clear();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(JVdialogs::requests().isEmpty() ? QString() : JVdialogs::lastRequest().className,
                 returnOpens);

        // The server's focus lands on the button, as the keys do.
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|3|</FORM>")));
        QTRY_VERIFY(query(3)->lineEditor()->hasFocus());
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
        QTRY_VERIFY(button->hasFocus());
    }

    void buttonWidthsAreBounded_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("minimum"); // in button widths; -1 for the widest widget
        QTest::addColumn<qint64>("maximum");
        // With 80-pixel buttons, "2,4" expects a minimum width of 160 and a maximum of 320.
        QTest::newRow("two to four") << "2,4" << qint64(2) << qint64(4);
        // Counts whose width does not fit in an int.
        QTest::newRow("huge maximum") << "1,99999999" << qint64(1) << qint64(-1);
        // 53687092 × 80 is 4294967360, which is 64 more than 2^32, so cut to 32 bits it would be
        // 64 pixels; likewise 99999999 × 80 is 7999999920, beyond an int. Both rows expect the
        // widest widget width.
        QTest::newRow("maximum that wraps to a small width")
            << "1,53687092" << qint64(1) << qint64(-1);
    }
    void buttonWidthsAreBounded()
    {
        QFETCH(QString, format);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        // The guard puts back the global button size when the test returns, also when a failed
        // check returns early.
        struct WidthGuard
        {
            QSize saved = standardButtonSize;
            ~WidthGuard() { standardButtonSize = saved; }
        } guard;
        // A fixed 80 by 25 makes the expected widths known numbers.
        standardButtonSize = QSize(80, 25);
        QVERIFY(openCard());
        QVERIFY(run(addLine(2, TQuery::Button, 1, format)));
        const TQButton *button = query(2)->getButton();
        QVERIFY(button);
        // Compared as 64-bit values, so the expected product cannot itself overflow: 80 × 4 is
        // 320, and the QWIDGETSIZE_MAX rows are never multiplied.
        const qint64 s = standardButtonSize.width();
        QCOMPARE(qint64(button->minimumWidth()), minimum < 0 ? QWIDGETSIZE_MAX : s * minimum);
        QCOMPARE(qint64(button->maximumWidth()), maximum < 0 ? QWIDGETSIZE_MAX : s * maximum);
    }
};

JV_TEST_MAIN(TabFormFocusWireTest)
#include "tst_tabform_focus_wire.moc"
