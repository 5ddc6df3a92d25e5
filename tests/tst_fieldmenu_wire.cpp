// The menus of a tab form through a real connection against the scripted test server: the line
// editor's context menu (its entries, when each is offered, what each does and answers), the
// page's theme menu, and the keys a field takes for itself so that the scroll area holding a
// full-page tab form never moves under them.

#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/ThemeDialog.h"
#include "core/jvprotocol.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"
#include "forms/fields/Selector.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

namespace {

// "<TF>" ADD of a field of group 0 on page 1; lookup fields read list 7.
QString addLine(int qn, int type, const QString &value = QStringLiteral(" "),
                const QString &mask = QStringLiteral(" "),
                const QString &options = QStringLiteral(" "))
{
    // Mask, value and options each default to a single space, the way the protocol lines in this
    // file fill places they leave unset, so addLine(qn, type) alone gives a plain field with
    // nothing set.
    return JVfieldLine::named(qn, type).mask(mask).value(value).options(options);
}

// Wraps text as a reply to a TF command, so answer("CREATED|5001") gives
// "!<TF>|CREATED|5001|</TF>", the exact line openTabForm compares against.
QString answer(const QString &text)
{
    return QStringLiteral("!<TF>|") + text + QStringLiteral("|</TF>");
}

// The menu's entries in order: Help, Add, Edit, Search/Select, separator, Cut, Copy, Paste,
// Clear, Select All, separator, Submit/End, Cancel, Quit.
enum Entry {
    // Each value is the index of its action in QMenu::actions(), separators counted, so Cut = 5
    // steps over the separator at 4 and Submit = 11 steps over the one at 10; keys.at(Cut), a
    // character of offered() and a choice returned to the dialog handler all use the same index.
    Help,
    Add,
    Edit,
    Search,
    Cut = 5,
    Copy,
    Paste,
    Clear,
    SelectAll,
    Submit = 11,
    Cancel,
    Quit
};

// One letter per entry: "1" offered, "0" greyed, "-" a separator.
QString offered(const QMenu *menu)
{
    // Builds one character per action in menu order, so a full menu reads like "1000-11110-111":
    // four field entries, a separator, five edit entries, a separator and the three ending
    // entries.
    QString out;
    for (const QAction *action : menu->actions())
        out += action->isSeparator() ? QLatin1Char('-')
                                     : (action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
    return out;
}

} // namespace

// Every test opens its own session through openTabForm, adds fields to tab form 5001, and checks
// both the widgets and the answer lines the scripted peer received after a recorded count.
class FieldMenuWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *tabForm() const { return TabForm::getTabForm(5001); }
    // Yields null when query qn does not exist, so a check such as edit(1) && edit(1)->hasFocus()
    // fails as a test failure rather than a crash.
    TQueryEdit *edit(int qn) const { return query(qn) ? query(qn)->lineEditor() : nullptr; }
    QScrollArea *scrollArea() const
    {
        // A QScrollArea puts its widget inside its viewport, so the area is the tab form's
        // grandparent; qobject_cast gives null if that widget is no scroll area, which
        // fieldKeysNeverScrollThePage checks.
        return tabForm() ? qobject_cast<QScrollArea *>(tabForm()->parentWidget()->parentWidget())
                         : nullptr;
    }

    // A session with a full-page form (its tab form inside a scroll area) holding tab form 5001,
    // whose first page has theme 7; lookup list 7 is loaded.
    bool openTabForm()
    {
        // Each step must succeed before the next, and any failure returns false, so a test's
        // single QVERIFY(openTabForm()) covers the whole setup.
        if (!startSession())
            return false;
        // ask returns an empty string when no line starting with "!<FORM>|LAYOUT" comes back, so
        // an empty reply means the form was never laid out.
        if (session
                ->ask(QStringLiteral("<FORM>|LAYOUT|0| |1|100|100|0|0|0|Customers| | |</FORM>"),
                      QStringLiteral("!<FORM>|LAYOUT"))
                .isEmpty())
            return false;
        if (!run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")))
            return false;
        // The reply must be exactly CREATED|5001, because tabForm() finds the form by that number;
        // any other number leaves every helper returning null.
        if (session->ask(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main~7^Notes|0| | "
                                        "| | |</TF>"),
                         QStringLiteral("!<TF>|CREATED")) != answer(QStringLiteral("CREATED|5001")))
            return false;
        // List 7 holds two items, K1 then K2, so a lookup popup shows two rows and Down from K1
        // lands on K2, as searchSelectOpensTheFieldsPopup and lookupPopupIsUsedFromTheKeyboard
        // expect.
        if (!session->play({QStringLiteral("<LOOKUP>|CREATE| | |7|Colours| |</LOOKUP>"),
                            QStringLiteral("<LOOKUP>|ADDITEM| | |7|K1|Red|</LOOKUP>"),
                            QStringLiteral("<LOOKUP>|ADDITEM| | |7|K2|Blue|</LOOKUP>"),
                            QStringLiteral("<LOOKUP>|ENDOFDATA| | |7| | |</LOOKUP>")}))
            return false;
        // Key and focus checks need the page to be the active window; otherwise hasFocus() stays
        // false.
        return QTest::qWaitForWindowActive(session->page.get());
    }

    // q0 text, q1 the field under test holding the focus, q2 text.
    bool focusedField(int type, const QString &value, const QString &mask, const QString &options)
    {
        // The SD line puts field 1 in focus with the same value it was added with; the result is
        // true only when field 1's line editor exists and really has the focus.
        return session->play({addLine(0, 0, QStringLiteral("first")),
                              addLine(1, type, value, mask, options),
                              addLine(2, 0, QStringLiteral("last")),
                              QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |1|</TF>").arg(value)}) &&
               edit(1) && edit(1)->hasFocus();
    }

    // Opens the line editor's context menu as a right click (or the menu key) does, lets
    // `choose` pick an entry from the menu as it stands, and returns the answers that followed.
    QStringList useMenu(QWidget *editor, const std::function<int(QMenu *)> &choose,
                        QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse)
    {
        // The handler answers the popup-menu request while the menu is open, which is why
        // findChild finds it as a child of the editor; choose returns an action index, or -1 to
        // close it unpicked, and any other request gets an invalid QVariant.
        JVdialogs::setHandler([editor, choose](const JVdialogs::Request &r, QDialog *) {
            QMenu *menu = editor->findChild<QMenu *>();
            return r.kind == JVdialogs::PopupMenu && menu ? QVariant(choose(menu)) : QVariant();
        });
        // Only answers after this count are returned, so lines from setting up the session never
        // show up in a test's expected list.
        const int from = peer()->answerLines().size();
        const QPoint at(5, 5);
        // The same local point gives the global position, so a menu opened as if with the mouse or
        // the menu key appears over the editor.
        QContextMenuEvent event(reason, at, editor->mapToGlobal(at));
        // sendEvent is synchronous: the menu opens, the handler picks, and the chosen action has
        // run by the time the call returns.
        QApplication::sendEvent(editor, &event);
        // Removing the handler at once keeps a later popup in the same test from being answered by
        // this choice.
        JVdialogs::setHandler({});
        return session->answersSince(from);
    }

protected:
    void initTest() override { useStyleSheets = false; }
    // Clearing the handler here also covers a test that failed before resetting it, so no handler
    // that holds a finished test's locals by reference reaches the next test.
    void cleanupTest() override { JVdialogs::setHandler({}); }

private slots:
    void contextMenuListsItsEntries()
    {
        QVERIFY(openTabForm());
        QVERIFY(focusedField(0, QStringLiteral("hello"), QStringLiteral(" "), QStringLiteral(" ")));
        QStringList texts;
        QList<QKeySequence> keys;
        bool shortcutsShown = true;
        // Returning -1 closes the menu unpicked, after the lambda has read every action while the
        // menu was still open.
        useMenu(edit(1), [&](QMenu *menu) {
            for (const QAction *action : menu->actions()) {
                texts << action->text();
                keys << action->shortcut();
                // Separators carry no shortcut and are skipped; every other entry must show its
                // key in the menu.
                shortcutsShown = shortcutsShown && (action->isSeparator() ||
                                                    action->isShortcutVisibleInContextMenu());
            }
            return -1;
        });
        QCOMPARE(texts,
                 (QStringList{"Help", "Add", "Edit", "Search/Select", "", "Cut", "Copy", "Paste",
                              "Clear", "Select All", "", "Submit/End", "Cancel", "Quit"}));
        // Add is bound to F3 and Edit to F2, so the keys do not follow the menu order of the
        // entries.
        QCOMPARE(keys.mid(0, 4),
                 (QList<QKeySequence>{QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F3),
                                      QKeySequence(Qt::Key_F2), QKeySequence(Qt::Key_F4)}));
        QCOMPARE(keys.at(Cut), QKeySequence(QKeySequence::Cut));
        QCOMPARE(keys.at(Clear), QKeySequence(Qt::CTRL + Qt::Key_Delete));
        QCOMPARE(keys.at(Submit), QKeySequence(Qt::Key_End));
        QCOMPARE(keys.at(Cancel), QKeySequence(Qt::Key_Escape));
        // Quit's key is whatever the global key map gives for AK_QUIT, not a fixed key.
        QCOMPARE(keys.at(Quit), QKeySequence(JVglobals::keyFromCode(AK_QUIT)));
        QVERIFY(shortcutsShown);
        // The menu is gone once it closed, and the field keeps the focus.
        QVERIFY(!edit(1)->findChild<QMenu *>());
        QVERIFY(edit(1)->hasFocus());
    }

    // Each row gives the field type, value, options and clipboard text, and says whether focus
    // left the text selected; expected is the offered() pattern, read by the Entry indexes.
    void contextMenuOffersWhatTheFieldAllows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("allSelected");
        QTest::addColumn<QString>("expected");
        // The field gains the focus with all its text selected.
        QTest::newRow("text") << 0 << "hello"
                              << " "
                              << "clip" << true << "1000-11110-111";
        // With the cursor moved, nothing is selected, so Cut and Copy grey out and Select All is
        // offered: the middle group reads 00111.
        QTest::newRow("text, nothing selected") << 0 << "hello"
                                                << " "
                                                << "clip" << false << "1000-00111-111";
        // An empty value and an empty clipboard leave nothing to cut, copy, paste, clear or
        // select, so every edit entry greys out.
        QTest::newRow("empty text, empty clipboard") << 0 << " "
                                                     << " "
                                                     << "" << true << "1000-00000-111";
        // Type 8 offers Add, Edit and Search/Select, giving 1111 where a plain text gives 1000.
        QTest::newRow("record key") << 8 << "K1"
                                    << " "
                                    << "clip" << true << "1111-11110-111";
        // A date offers only Search/Select among the field entries;
        // searchSelectOpensTheFieldsPopup shows it opens the calendar.
        QTest::newRow("date") << 1 << "01/02/2020"
                              << " "
                              << "clip" << true << "1001-11110-111";
        QTest::newRow("date and age") << 11 << "01/02/2020"
                                      << " "
                                      << "clip" << true << "1001-11110-111";
        QTest::newRow("lookup") << 2 << "K1"
                                << " "
                                << "clip" << true << "1001-11110-111";
        // A time field has no popup, so even Search/Select stays greyed.
        QTest::newRow("time: no search") << 10 << "09:00"
                                         << " "
                                         << "clip" << true << "1000-11110-111";
        // A field that cannot be changed opens neither its calendar nor its popup.
        QTest::newRow("NOEDIT date") << 1 << "01/02/2020"
                                     << "NOEDIT"
                                     << "clip" << true << "1000-01000-111";
        // With NOEDIT, only Copy is left of the edit group, whatever the field type.
        QTest::newRow("NOEDIT lookup") << 2 << "K1"
                                       << "NOEDIT"
                                       << "clip" << true << "1000-01000-111";
        QTest::newRow("NOEDIT record key") << 8 << "K1"
                                           << "NOEDIT"
                                           << "clip" << true << "1000-01000-111";
        // A password is neither cut nor copied.
        QTest::newRow("password") << 0 << "secret"
                                  << "PW"
                                  << "clip" << true << "1000-00110-111";
    }
    // The clipboard is set after focus but before the menu opens, so Paste is judged on this row's
    // clipboard text.
    void contextMenuOffersWhatTheFieldAllows()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, options);
        QFETCH(QString, clipboard);
        QFETCH(bool, allSelected);
        QFETCH(QString, expected);
        QVERIFY(openTabForm());
        QVERIFY(focusedField(type, value, QStringLiteral(" "), options));
        QApplication::clipboard()->setText(clipboard);
        // Moving the cursor drops the selection that gaining the focus made.
        if (!allSelected)
            edit(1)->setCursorPosition(1);
        QString got;
        const QStringList answers = useMenu(edit(1), [&got](QMenu *menu) {
            got = offered(menu);
            return -1;
        });
        QCOMPARE(got, expected);
        // Opening the menu and closing it unpicked sends the server nothing.
        QCOMPARE(answers, QStringList{});
    }

    // Each row says which entry is picked, the answers it must produce, and the field's text and
    // the clipboard afterwards; the codes are Help 501, Edit 502, Add 503, Search/Select 504,
    // Submit/End 999, Cancel 888 and Quit 417.
    void contextMenuEntriesDoWhatTheySay_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");
        // "<same>" is a marker for the text as it stood just before the menu opened, typed keys
        // included.
        const QString same = QStringLiteral("<same>");
        // The menu sends the text without the mask's literals, where F1 and Escape send it
        // with them.
        QTest::newRow("Help") << 9 << "5551234567"
                              << "" << int(Help) << QStringList{changed("501", "5551234567")}
                              << same << "clip";
        QTest::newRow("Add") << 8 << "K1"
                             << "" << int(Add) << QStringList{changed("503", "K1")} << same
                             << "clip";
        QTest::newRow("Edit") << 8 << "K1"
                              << "" << int(Edit) << QStringList{changed("502", "K1")} << same
                              << "clip";
        QTest::newRow("Search/Select on a record key")
            << 8 << "K1"
            << "" << int(Search) << QStringList{changed("504", "K1")} << same << "clip";
        // Focus selects all of "hello", so Cut empties the field and leaves "hello" on the
        // clipboard, with no answer.
        QTest::newRow("Cut") << 0 << "hello"
                             << "" << int(Cut) << QStringList{} << ""
                             << "hello";
        QTest::newRow("Copy") << 0 << "hello"
                              << "" << int(Copy) << QStringList{} << same << "hello";
        // Paste replaces the selected text with the clipboard's "clip".
        QTest::newRow("Paste") << 0 << "hello"
                               << "" << int(Paste) << QStringList{} << "clip"
                               << "clip";
        // Clear empties the field without touching the clipboard.
        QTest::newRow("Clear") << 0 << "hello"
                               << "" << int(Clear) << QStringList{} << ""
                               << "clip";
        // Cleared, a masked field shows its empty places, as for an empty value.
        QTest::newRow("Clear of a masked field")
            << 9 << "5551234567"
            << "" << int(Clear) << QStringList{} << "(___) ___-____"
            << "clip";
        // With no change since focus, Submit/End answers NOCHANGEDATA for field 1 with code 999
        // and no text.
        QTest::newRow("Submit/End unchanged")
            << 0 << "hello"
            << "" << int(Submit) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << same
            << "clip";
        // Typing replaces the selection with "a|b"; the answer writes the bar as &#124;, since a
        // bare bar would split the line's fields.
        QTest::newRow("Submit/End of a typed text")
            << 0 << "hello"
            << "a|b" << int(Submit) << QStringList{changed("999", "a&#124;b")} << "a|b"
            << "clip";
        // "230p" is shown as "02:30 pm" but sent as "14:30".
        QTest::newRow("Submit/End of a time")
            << 10 << "09:00"
            << "230p" << int(Submit) << QStringList{changed("999", "14:30")} << "02:30 pm"
            << "clip";
        // Cancel on a masked field sends the bare digits under code 888.
        QTest::newRow("Cancel") << 9 << "5551234567"
                                << "" << int(Cancel) << QStringList{changed("888", "5551234567")}
                                << same << "clip";
        QTest::newRow("Quit") << 0 << "hello"
                              << "" << int(Quit) << QStringList{changed("417", "hello")} << same
                              << "clip";
    }
    // Each row starts from a fresh session with "clip" on the clipboard; any typed keys go in
    // before the text is recorded, so "<same>" compares against the typed state.
    void contextMenuEntriesDoWhatTheySay()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(int, entry);
        QFETCH(QStringList, expected);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        QVERIFY(openTabForm());
        QVERIFY(focusedField(type, value, QStringLiteral(" "), QStringLiteral(" ")));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        if (!typed.isEmpty())
            QTest::keyClicks(edit(1), typed);
        const QString before = edit(1)->text();
        // The lambda ignores the menu and returns the row's index, which the handler passes back
        // as the picked action.
        QCOMPARE(useMenu(edit(1), [entry](QMenu *) { return entry; }), expected);
        QCOMPARE(edit(1)->text(), textAfter == QLatin1String("<same>") ? before : textAfter);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // Add and Edit leave the tab form to the server until it answers, as F3 and F2 do.
        const bool waits = entry == Add || entry == Edit;
        // The tab form stays disabled after Add and Edit, because no server reply comes in this
        // test, and is enabled after every other entry.
        QCOMPARE(tabForm()->isEnabled(), !waits);
        if (!waits)
            QVERIFY(edit(1)->hasFocus());
    }

    // The keys the menu shows, pressed as a user presses them.
    void menuKeysDoWhatTheEntriesSay_data()
    {
        // Keys use JVpressKeys' braced notation; each row lists every answer those presses cause
        // and the field's text afterwards.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("textAfter");
        const QString no = QStringLiteral(" ");
        // A final {End} submits the field, so this answer proves the earlier chords typed nothing.
        const QString unchanged = answer(QStringLiteral("NOCHANGEDATA|5001|1|999|"));
        QTest::newRow("Alt+Q is Quit, and types nothing")
            << 0 << "hello" << no << "{Alt+Q}{End}"
            << QStringList{changed("417", "hello"), unchanged} << "hello";
        // Neither Alt+Q nor Alt+5 enters a character in a date: only Quit answers, then End finds
        // the value unchanged.
        QTest::newRow("a date takes no Alt chord")
            << 1 << "01/02/2020" << no << "{Alt+Q}{Alt+5}{End}"
            << QStringList{changed("417", "01/02/2020"), unchanged} << "01/02/2020";
        // The text keeps its mask, "(555) 123-4567", while Quit sends "5551234567".
        QTest::newRow("a masked field takes no Alt chord, Quit sends the unmasked text")
            << 9 << "5551234567" << no << "{Alt+5}{Alt+Q}"
            << QStringList{changed("417", "5551234567")} << "(555) 123-4567";
        // Ctrl+Alt is how AltGr arrives on some keyboards: its characters are typed.
        QTest::newRow("Ctrl+Alt types its character, as AltGr")
            << 0 << "hello" << no << "{Ctrl+Alt+@}{Ctrl+Alt+\\}{End}"
            << QStringList{changed("999", "@&#092;")} << "@\\";
        // Tab and Alt+5 in the composite field produce no answer, and the first part's editor
        // still shows "A".
        QTest::newRow("a composite field's parts take no Alt chord")
            << 22 << "A^B^C^D" << no << "{Tab}{Alt+5}{Return}" << QStringList{} << "A";
        // NOEDIT stops changes but not Quit, which still answers 417 with the value.
        QTest::newRow("Quit in a field that cannot be changed")
            << 0 << "hello"
            << "NOEDIT"
            << "{Alt+Q}" << QStringList{changed("417", "hello")} << "hello";
        // Help is the menu's there, not its key's.
        QTest::newRow("F1 in a field that cannot be changed")
            << 0 << "hello"
            << "NOEDIT"
            << "{F1}{End}" << QStringList{unchanged} << "hello";
        // From the start of "hello world", Ctrl+Del leaves nothing, and End sends the empty text
        // under 999.
        QTest::newRow("Ctrl+Del clears, not only the next word")
            << 0 << "hello world" << no << "{Home}{Ctrl+Del}{End}"
            << QStringList{changed("999", "")} << "";
        // The mask keeps its literals and blanks when cleared, but the answer carries an empty
        // value.
        QTest::newRow("Ctrl+Del clears every place of a mask")
            << 9 << "5551234567" << no << "{Home}{Ctrl+Del}{End}" << QStringList{changed("999", "")}
            << "(___) ___-____";
        // Ctrl+X and Shift+Del both leave the password in place and put nothing on the clipboard,
        // so End finds no change.
        QTest::newRow("a password is not cut")
            << 0 << "secret"
            << "PW"
            << "{Ctrl+X}{Shift+Del}{End}" << QStringList{unchanged} << "secret";
    }
    // Keys are sent to the page's window as the window system would send them, so they reach
    // whichever widget has the focus, not one chosen by the test.
    void menuKeysDoWhatTheEntriesSay()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, options);
        QFETCH(QString, keys);
        QFETCH(QStringList, expected);
        QFETCH(QString, textAfter);
        JVglobals::fillKeyMap();
        QVERIFY(openTabForm());
        QVERIFY(focusedField(type, value, QStringLiteral(" "), options));
        QApplication::clipboard()->setText(QStringLiteral("clip"));
        const int from = peer()->answerLines().size();
        QVERIFY(JVpressKeys(session->page->windowHandle(), keys));
        QCOMPARE(session->answersSince(from), expected);
        QCOMPARE(edit(1)->text(), textAfter);
        // Every row expects "clip" still on the clipboard, so none of these keys may cut or copy
        // into it.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    }

    // Type Memo is made by TQuery::Memo, and the FORM FOCUS line targets tab form 5001 and field
    // 1, giving the memo the focus.
    void aMemoFieldAnswersQuitAndTypesNoAltChord()
    {
        JVglobals::fillKeyMap();
        QVERIFY(openTabForm());
        QVERIFY(session->play({addLine(0, 0, QStringLiteral("first")),
                               addLine(1, TQuery::Memo, QStringLiteral("old")),
                               addLine(2, 0, QStringLiteral("last")),
                               QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")}));
        MemoQuery *memo = query(1)->getMemo();
        QVERIFY(memo && memo->hasFocus());
        const int from = peer()->answerLines().size();
        // Alt+B must type nothing into the memo; Alt+Q answers Quit with the unchanged "old".
        QVERIFY(JVpressKeys(session->page->windowHandle(), QStringLiteral("{Alt+B}{Alt+Q}")));
        QCOMPARE(session->answersSince(from), QStringList{changed("417", "old")});
        QCOMPARE(memo->toPlainText(), QStringLiteral("old"));
        // After Quit the memo is no longer in edit mode.
        QVERIFY(!memo->isEditMode());
    }

    // Moving the cursor first clears the selection focus made, so Select All has something to do
    // and is offered.
    void selectAllSelectsTheWholeText()
    {
        QVERIFY(openTabForm());
        QVERIFY(focusedField(0, QStringLiteral("hello"), QStringLiteral(" "), QStringLiteral(" ")));
        edit(1)->setCursorPosition(2);
        QVERIFY(!edit(1)->hasSelectedText());
        QCOMPARE(useMenu(edit(1), [](QMenu *) { return int(SelectAll); }), QStringList{});
        QCOMPARE(edit(1)->selectedText(), QStringLiteral("hello"));
    }

    // A date at q0 and a lookup at q1, with no plain fields around them; SD gives q0 the focus.
    void searchSelectOpensTheFieldsPopup()
    {
        QVERIFY(openTabForm());
        QVERIFY(session->play({addLine(0, 1, QStringLiteral("01/02/2020")),
                               addLine(1, 2, QStringLiteral("K1")),
                               QStringLiteral("<TF>|SD|5001| |1|0|01/02/2020| | | |1|</TF>")}));
        QVERIFY(edit(0)->hasFocus());
        QVERIFY(!edit(0)->calendar()->isVisible());
        // This one opens the menu as the menu key does, the second as a mouse click, so
        // Search/Select is tested from both.
        QCOMPARE(useMenu(
                     edit(0), [](QMenu *) { return int(Search); }, QContextMenuEvent::Keyboard),
                 QStringList{});
        QVERIFY(edit(0)->calendar()->isVisible());
        // The calendar is hidden by hand so that it does not stay open over the next field.
        edit(0)->calendar()->hide();

        // The second SD moves focus to the lookup at q1.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|K1| | | |1|</TF>")));
        QVERIFY(edit(1)->hasFocus());
        QCOMPARE(useMenu(edit(1), [](QMenu *) { return int(Search); }), QStringList{});
        QVERIFY(query(1)->getSelector() && query(1)->getSelector()->isVisible());
        // Both rows of lookup list 7 are in the popup.
        QCOMPARE(query(1)->getSelector()->rowCount(), 2);
    }

    void lookupPopupIsUsedFromTheKeyboard()
    {
        QVERIFY(openTabForm());
        QVERIFY(focusedField(2, QStringLiteral("K1"), QStringLiteral(" "), QStringLiteral(" ")));
        const int from = peer()->answerLines().size();
        QTest::keyClick(edit(1), Qt::Key_F4);
        // QPointer turns null if the popup is deleted, so the check after Return demands that it
        // still exists but is hidden.
        QPointer<Selector> popup = query(1)->getSelector();
        QVERIFY(popup && popup->isVisible());
        // Keys go where the window system sends them while a popup is open: to the popup.
        QVERIFY(popup->windowHandle());
        // Down moves from K1 to K2, the second row, and Return takes it.
        QTest::keyClick(popup->windowHandle(), Qt::Key_Down);
        QTest::keyClick(popup->windowHandle(), Qt::Key_Return);
        QVERIFY(popup && !popup->isVisible());
        QCOMPARE(edit(1)->text(), QStringLiteral("K2"));
        // Picking from the popup answers at once under 997, with no Submit.
        QCOMPARE(session->answersSince(from), QStringList{changed("997", "K2")});
    }

    // button is the mouse button clicked on the page; choice is what the menu handler returns (0
    // the first entry, -1 closed); menus is how many menus must open; dialogTheme is the theme
    // number the dialog must show, empty when none opens.
    void pageMenuEditsThePagesTheme_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("menus");
        QTest::addColumn<QString>("dialogTheme");
        QTest::newRow("Theme Edit opens the page's theme") << int(Qt::RightButton) << 0 << 1 << "7";
        QTest::newRow("a closed menu opens nothing") << int(Qt::RightButton) << -1 << 1 << "";
        QTest::newRow("a left click opens no menu") << int(Qt::LeftButton) << 0 << 0 << "";
    }
    void pageMenuEditsThePagesTheme()
    {
        QFETCH(int, button);
        QFETCH(int, choice);
        QFETCH(int, menus);
        QFETCH(QString, dialogTheme);
        QVERIFY(openTabForm());
        // The page needs a field before it exists as a Tab that gettab can return.
        QVERIFY(run(addLine(0, 0, QStringLiteral("first"))));
        Tab *page = tabForm()->gettab(1);
        QVERIFY(page);
        QCOMPARE(page->pageTheme, 7);
        QStringList menuTexts;
        QString shownTheme;
        bool modalOnPage = false;
        // The popup request records its entries and returns the row's choice; a dialog has its
        // theme field read and its modality and parent checked, then is rejected so it changes
        // nothing.
        JVdialogs::setHandler([&](const JVdialogs::Request &r, QDialog *dialog) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu) {
                menuTexts = r.buttons;
                return choice;
            }
            if (dialog) {
                if (auto *number = dialog->findChild<QLineEdit *>(QStringLiteral("themeNumber")))
                    shownTheme = number->text();
                modalOnPage = dialog->isModal() && dialog->parentWidget() == page;
            }
            return int(QDialog::Rejected);
        });
        const int from = peer()->answerLines().size();
        // The click at (3,3) lands on the page itself, not on a field.
        QTest::mouseClick(page, Qt::MouseButton(button), {}, QPoint(3, 3));
        JVdialogs::setHandler({});
        int menuCount = 0;
        QStringList dialogs;
        // requests() keeps every request seen during the click, so the count includes menus and
        // dialogs the handler never answered directly.
        for (const JVdialogs::Request &r : JVdialogs::requests()) {
            if (r.kind == JVdialogs::PopupMenu)
                ++menuCount;
            else if (r.kind == JVdialogs::Dialog)
                dialogs << r.className + QLatin1Char(':') + r.title;
        }
        QCOMPARE(menuCount, menus);
        if (menus)
            QCOMPARE(menuTexts, QStringList{QStringLiteral("Theme Edit")});
        QCOMPARE(shownTheme, dialogTheme);
        // A modal dialog on the page is required exactly when a theme dialog is expected.
        QCOMPARE(modalOnPage, !dialogTheme.isEmpty());
        QCOMPARE(dialogs, dialogTheme.isEmpty()
                              ? QStringList{}
                              : QStringList{QStringLiteral("ThemeDialog:Theme Settings")});
        // The menu and the dialog are gone, and the server hears nothing of either.
        QVERIFY(!page->findChild<QMenu *>());
        QVERIFY(!page->findChild<ThemeDialog *>());
        QCOMPARE(session->answersSince(from), QStringList{});
    }

    // Field 20 of 60 is tested; focusAfter is the field current after the key. The lambda builds a
    // CHANGEDATA answer for field qn with a code and text.
    void fieldKeysNeverScrollThePage_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("options");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focusAfter");
        const auto a = [](int qn, const QString &code, const QString &text) {
            return answer(QStringLiteral("CHANGEDATA|5001|%1|%2|%3").arg(qn).arg(code, text));
        };
        // Down moves to field 21 and Up to 19 without answering, since only the focus moves.
        QTest::newRow("Down") << 0 << " " << int(Qt::Key_Down) << QStringList{} << 21;
        QTest::newRow("Up") << 0 << " " << int(Qt::Key_Up) << QStringList{} << 19;
        // F1, F4 and F12 answer 501, 504 and 512 with "v20", and focus stays on field 20.
        QTest::newRow("F1") << 0 << " " << int(Qt::Key_F1) << QStringList{a(20, "501", "v20")}
                            << 20;
        QTest::newRow("F4") << 0 << " " << int(Qt::Key_F4) << QStringList{a(20, "504", "v20")}
                            << 20;
        QTest::newRow("F12") << 0 << " " << int(Qt::Key_F12) << QStringList{a(20, "512", "v20")}
                             << 20;
        QTest::newRow("NOEDIT Down") << 0 << "NOEDIT" << int(Qt::Key_Down) << QStringList{} << 21;
        QTest::newRow("NOEDIT Up") << 0 << "NOEDIT" << int(Qt::Key_Up) << QStringList{} << 19;
        // A field that cannot be changed drops the function keys, Help's too (its menu still
        // offers Help), and they still stay put.
        QTest::newRow("NOEDIT F1") << 0 << "NOEDIT" << int(Qt::Key_F1) << QStringList{} << 20;
        QTest::newRow("NOEDIT F2") << 0 << "NOEDIT" << int(Qt::Key_F2) << QStringList{} << 20;
        QTest::newRow("NOEDIT date F4") << 1 << "NOEDIT" << int(Qt::Key_F4) << QStringList{} << 20;
        QTest::newRow("NOEDIT lookup F4")
            << 2 << "NOEDIT" << int(Qt::Key_F4) << QStringList{} << 20;
    }
    // Sixty fields make the page far taller than the area; only field 20 takes the row's type and
    // options, and a date or lookup gets a value its type accepts.
    void fieldKeysNeverScrollThePage()
    {
        QFETCH(int, type);
        QFETCH(QString, options);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        QFETCH(int, focusAfter);
        QVERIFY(openTabForm());
        QStringList lines;
        for (int qn = 0; qn < 60; ++qn) {
            const bool tested = qn == 20;
            const QString value = tested && type == 1   ? QStringLiteral("01/02/2020")
                                  : tested && type == 2 ? QStringLiteral("K1")
                                                        : QStringLiteral("v%1").arg(qn);
            lines << addLine(qn, tested ? type : 0, value, QStringLiteral(" "),
                             tested ? options : QStringLiteral(" "));
        }
        // SD puts field 20 in focus with the same value.
        lines << QStringLiteral("<TF>|SD|5001| |1|20|%1| | | |1|</TF>")
                     .arg(type == 1   ? QStringLiteral("01/02/2020")
                          : type == 2 ? QStringLiteral("K1")
                                      : QStringLiteral("v20"));
        QVERIFY(session->play(lines));
        QScrollArea *area = scrollArea();
        QVERIFY(area);
        // Lay the page out, level by level, so that the area knows how far it can scroll.
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar *bar = area->verticalScrollBar();
        // More than four steps of range means that a scroll caused by the key would show in the
        // bar's value.
        QVERIFY(bar->maximum() > 4 * bar->singleStep());
        // Starting halfway leaves room to move either way, so a scroll up or down would both be
        // caught.
        bar->setValue(bar->maximum() / 2);
        const int position = bar->value();
        QVERIFY(edit(20)->hasFocus());
        const int from = peer()->answerLines().size();
        QTest::keyClick(edit(20), Qt::Key(key));
        QCOMPARE(session->answersSince(from), expected);
        QCOMPARE(tabForm()->currentQuery, focusAfter);
        // The bar's value must not move, whether the key moved the focus, answered, or was
        // dropped.
        QCOMPARE(bar->value(), position);
        if (type == 1)
            QVERIFY(!edit(20)->calendar()->isVisible());
        if (type == 2)
            QVERIFY(!query(20)->getSelector() || !query(20)->getSelector()->isVisible());
    }
};

JV_TEST_MAIN(FieldMenuWireTest)
#include "tst_fieldmenu_wire.moc"
