// Entry fields through a real connection against the scripted test server: every road by which
// text enters a field (keys, clipboard, menus, drag and drop, the server's values) ends in what
// the field shows, and what the field shows is what the server gets. Popups a field opens for
// itself leave its input and its selection alone.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "dispatcher/pl_Controller.h"
#include "forms/TabForm.h"
#include "forms/fields/JVLineEdit.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

namespace {

// "<TF>" ADD of a field of group 0 on page 1; lookup fields read list 7.
QString addLine(int qn, int type, const QString &value = QStringLiteral(" "),
                const QString &mask = QStringLiteral(" "),
                const QString &options = QStringLiteral(" "))
{
    return JVfieldLine::named(qn, type).mask(mask).value(value).options(options);
}

// How a text reaches a masked editor.
enum Road { PasteKey, MenuPaste, CutKey, MenuCut, CutUndoRedo, Drop, InputMethod };

QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

Q_DECLARE_METATYPE(Road)

class FieldEntryWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *tabForm() const { return TabForm::getTabForm(5001); }
    TQueryEdit *edit(int qn) const { return query(qn) ? query(qn)->lineEditor() : nullptr; }

    // Tab form 5001 with lookup list 7 loaded; q0 text, q1 the field under test holding the
    // focus, q2 text.
    bool focusedField(int type, const QString &value, const QString &mask = QStringLiteral(" "),
                      const QString &options = QStringLiteral(" "))
    {
        // Each step runs only if the one before it succeeded. The three LOOKUP lines fill list 7,
        // three ADD lines make q0, q1 and q2, and the SD line sends `value` to q1 a second time.
        // The result is true only if q1 exists and some widget holds the focus afterwards.
        return openTabForm() &&
               session->play({QStringLiteral("<LOOKUP>|CREATE| | |7|Colours| |</LOOKUP>"),
                              QStringLiteral("<LOOKUP>|ADDITEM| | |7|K1|Red|</LOOKUP>"),
                              QStringLiteral("<LOOKUP>|ENDOFDATA| | |7| | |</LOOKUP>"),
                              addLine(0, 0, QStringLiteral("first")),
                              addLine(1, type, value, mask, options),
                              addLine(2, 0, QStringLiteral("last")),
                              QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |1|</TF>").arg(value)}) &&
               query(1) && QApplication::focusWidget();
    }

    // Picks the context-menu entry named `text` through the scripted menu.
    void useMenuEntry(QWidget *editor, const QString &text)
    {
        // The handler copies `editor` and `text`, so it stays valid for the whole synchronous send
        // below. For a popup-menu request it answers with the index of the named entry. When the
        // entry is missing, `indexOf(nullptr)` yields -1. Any other request, or an editor without
        // a child menu, gets an empty QVariant.
        JVdialogs::setHandler([editor, text](const JVdialogs::Request &r, QDialog *) {
            // The menu is looked up at request time because the editor only creates it while it
            // handles the context-menu event.
            QMenu *menu = editor->findChild<QMenu *>();
            if (r.kind != JVdialogs::PopupMenu || !menu)
                return QVariant();
            return QVariant(int(menu->actions().indexOf(actionNamed(menu, text))));
        });
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                editor->mapToGlobal(QPoint(5, 5)));
        // The event is handled synchronously, so the scripted handler answers the menu before this
        // call returns.
        QApplication::sendEvent(editor, &event);
        // The handler is cleared so that later dialogs in the same test are not answered with this
        // menu index.
        JVdialogs::setHandler({});
    }

protected:
    // Style sheets are off for every test in this class.
    void initTest() override { useStyleSheets = false; }
    // Several tests switch dialogs to real popups with setScripted(false). This restores scripted
    // dialogs after each session so the next test starts scripted.
    void cleanupAfterSession() override { JVdialogs::setScripted(true); }

private slots:
    // Each row names a mask, the field's first value, the clipboard text, the road, and a
    // selection. It then gives what the editor must show, what the clipboard must hold, and the
    // single answer the End key must produce.
    void maskedEditorsTakeTextOnlyThroughTheMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<Road>("road");
        // The selection before the road, as start and length; -1 keeps the whole text selected.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::addColumn<QString>("answer");
        // A mask of " " makes the test use TQuery::Phone. Any other mask uses TQuery::Masked12
        // with that mask.
        const QString phone = QStringLiteral(" ");
        // Digits pasted into an empty phone field are laid out by the mask. The answer carries the
        // ten digits without the literals.
        QTest::newRow("paste key into an empty phone field")
            << phone << " "
            << "5551234567" << PasteKey << -1 << 0 << "(555) 123-4567"
            << "5551234567"
            << "5551234567";
        QTest::newRow("menu paste into an empty phone field")
            << phone << " "
            << "5551234567" << MenuPaste << -1 << 0 << "(555) 123-4567"
            << "5551234567"
            << "5551234567";
        // Pasted text that already carries the literals is taken place by place, so only its
        // digits reach the answer.
        QTest::newRow("paste of a text that shows the mask")
            << phone << "5551234567"
            << "(555) 987-6543" << PasteKey << -1 << 0 << "(555) 987-6543"
            << "(555) 987-6543"
            << "5559876543";
        // In "(555) 123-4567", start 6 and length 3 select "123". "98" fills two of those places
        // and the third shows "_". The answer drops the blank place, so it has nine digits.
        QTest::newRow("paste replaces the selected places only")
            << phone << "5551234567"
            << "98" << PasteKey << 6 << 3 << "(555) 98_-4567"
            << "98"
            << "555984567";
        // A paste goes in whole or not at all (an empty answer: End finds no change).
        QTest::newRow("paste past the mask's end is refused whole")
            << "##-##"
            << " "
            << "123456" << PasteKey << -1 << 0 << "__-__"
            << "123456"
            << "";
        // A single letter at a digit place refuses the whole paste. The field keeps its old text,
        // and End then reports no change.
        QTest::newRow("paste with letters at digit places is refused whole")
            << phone << "5551234567"
            << "555abc1234" << PasteKey << -1 << 0 << "(555) 123-4567"
            << "555abc1234"
            << "";
        QTest::newRow("paste too long and with letters is refused whole")
            << phone << "5551234567"
            << "555abc1234567" << PasteKey << -1 << 0 << "(555) 123-4567"
            << "555abc1234567"
            << "";
        // Cut puts the selected "123" on the clipboard and blanks those three places. The answer
        // "5554567" keeps the remaining seven digits.
        QTest::newRow("cut key empties the places") << phone << "5551234567"
                                                    << "" << CutKey << 6 << 3 << "(555) ___-4567"
                                                    << "123"
                                                    << "5554567";
        // Selecting 0..8 puts "(555) 12" on the clipboard, literals included. The shown text keeps
        // "(", ")" and " " and blanks only the five digit places, which leaves "34567".
        QTest::newRow("cut across the literals keeps them")
            << phone << "5551234567"
            << "" << CutKey << 0 << 8 << "(___) __3-4567"
            << "(555) 12"
            << "34567";
        // Start 4 and length 6 cover ") 123-". The clipboard gets all six characters, but only the
        // three digit places are blanked.
        QTest::newRow("menu cut across the literals keeps them")
            << phone << "5551234567"
            << "" << MenuCut << 4 << 6 << "(555) ___-4567"
            << ") 123-"
            << "5554567";
        QTest::newRow("menu cut empties the places") << phone << "5551234567"
                                                     << "" << MenuCut << 6 << 3 << "(555) ___-4567"
                                                     << "123"
                                                     << "5554567";
        // After cut, undo and redo, the editor must end exactly as after the cut alone.
        QTest::newRow("undo and redo bring back no text the mask did not make")
            << phone << "5551234567"
            << "" << CutUndoRedo << 6 << 3 << "(555) ___-4567"
            << "123"
            << "5554567";
        // The clipboard stays empty here because the text comes from the event, not from the
        // clipboard.
        QTest::newRow("input method text fills the mask")
            << phone << " "
            << "" << InputMethod << -1 << 0 << "(555) 123-4567"
            << ""
            << "5551234567";
        QTest::newRow("dropped text fills the mask") << phone << " "
                                                     << "" << Drop << -1 << 0 << "(555) 123-4567"
                                                     << ""
                                                     << "5551234567";
    }
    void maskedEditorsTakeTextOnlyThroughTheMask()
    {
        QFETCH(QString, mask);
        QFETCH(QString, value);
        QFETCH(QString, clipboard);
        QFETCH(Road, road);
        QFETCH(int, from);
        QFETCH(int, length);
        QFETCH(QString, shown);
        QFETCH(QString, clipboardAfter);
        QFETCH(QString, answer);
        // The mask " " chooses the Phone type; every other mask gives Masked12 with that mask.
        QVERIFY(focusedField(mask == QLatin1String(" ") ? TQuery::Phone : TQuery::Masked12, value,
                             mask));
        TQueryEdit *editor = edit(1);
        QVERIFY(editor->hasFocus());
        // The clipboard is set before the road so that paste rows read it and cut rows overwrite
        // it.
        QApplication::clipboard()->setText(clipboard);
        // A negative start leaves whatever selection the focus gave the editor.
        if (from >= 0)
            editor->setSelection(from, length);
        switch (road) {
        case PasteKey:
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
            break;
        case MenuPaste:
            useMenuEntry(editor, QStringLiteral("Paste"));
            break;
        case CutKey:
            QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
            break;
        case MenuCut:
            useMenuEntry(editor, QStringLiteral("Cut"));
            break;
        case CutUndoRedo:
            QTest::keyClick(editor, Qt::Key_X, Qt::ControlModifier);
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
            // Ctrl+Shift+Z is the redo that follows the undo.
            QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case InputMethod: {
            // Only a commit string is set, with no preedit, so the text arrives as one finished
            // input.
            QInputMethodEvent input;
            input.setCommitString(QStringLiteral("5551234567"));
            QApplication::sendEvent(editor, &input);
            break;
        }
        case Drop: {
            QMimeData data;
            data.setText(QStringLiteral("5551234567"));
            const QPoint at(2, 2);
            // The drag-enter is sent before the drop, as a real drag would deliver them. The mime
            // data on the stack outlives both events.
            QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QApplication::sendEvent(editor, &enter);
            QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(editor, &drop);
            break;
        }
        }
        QCOMPARE(editor->text(), shown);
        QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // Answers are counted before End so that only what End causes is compared.
        const int before = peer()->answerLines().size();
        QTest::keyClick(editor, Qt::Key_End);
        // Exactly one answer must follow. When `answer` is empty it is the NOCHANGEDATA line;
        // otherwise it is the change line that `changed` builds for "999" with the expected value.
        QCOMPARE(session->answersSince(before),
                 QStringList{answer.isEmpty()
                                 ? QStringLiteral("!<TF>|NOCHANGEDATA|5001|1|999||</TF>")
                                 : changed("999", answer)});
    }

    // In the ADD row the encoded value comes with the field itself. The SD and REFRESH rows start
    // the field at "x" and let the command set the value.
    void compositePartsKeepAnEncodedSeparator_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("ADD") << QString();
        QTest::newRow("SD") << QStringLiteral(
            "<TF>|SD|5001| |1|1|A&#094;B^C^^D&#126;| | | | |</TF>");
        // Inside REFRESH's own "^" and "~" the value comes encoded once more.
        QTest::newRow("REFRESH") << QStringLiteral(
            "<TF>|REFRESH|5001| |x~1~A&#038;#094;B&#094;C&#094;&#094;D&#038;#126;|</TF>");
    }
    void compositePartsKeepAnEncodedSeparator()
    {
        QFETCH(QString, command);
        const QString value = QStringLiteral("A&#094;B^C^^D&#126;");
        // With no command, `value` goes into the ADD and SD lines of focusedField; otherwise the
        // placeholder "x" is used.
        QVERIFY(focusedField(TQuery::Composite, command.isEmpty() ? value : QStringLiteral("x")));
        if (!command.isEmpty())
            QVERIFY(run(command));
        // The first part is shown in the field's own line editor, and the other three parts in
        // sub-fields 1 to 3.
        buttonEdit *frame = query(1)->getEditor();
        // The encoded "&#094;" shows as "^" inside the first part instead of splitting it. "^^"
        // leaves sub-field 2 empty, and "&#126;" shows as "~".
        QCOMPARE(edit(1)->text(), QStringLiteral("A^B"));
        QCOMPARE(frame->subField(1)->text(), QStringLiteral("C"));
        QCOMPARE(frame->subField(2)->text(), QStringLiteral(""));
        QCOMPARE(frame->subField(3)->text(), QStringLiteral("D~"));
        // Edited, it goes out part by part, encoded as it came.
        frame->subField(2)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(frame->subField(2), QStringLiteral("Z"));
        const int typed = peer()->answerLines().size();
        QTest::keyClick(frame->subField(2), Qt::Key_Return);
        QCOMPARE(session->answersSince(typed).value(0),
                 changed("13", QStringLiteral("A&#094;B^C^Z^D&#126;")));
    }

    // `openKey` 0 opens the context menu through an event, and a non-zero key opens the field's
    // own popup. `entry` and both "after" columns may be empty.
    void ownPopupsAreNoFocusChange_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("openKey");
        // The real context menu's entry; empty: the popup is closed with Escape.
        QTest::addColumn<QString>("entry");
        // The text afterwards, and what the clipboard then holds; empty: not looked at.
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");
        // The rows expect `typed` to replace the value. Here "hello world" loses the selected
        // "world" to the clipboard.
        QTest::newRow("menu Cut takes the selected part") << int(TQuery::Text) << "hello"
                                                          << "hello world" << 0 << "Cut"
                                                          << "hello "
                                                          << "world";
        QTest::newRow("menu Copy in a lookup field") << int(TQuery::Lookup) << "K1"
                                                     << "K1 world" << 0 << "Copy"
                                                     << "K1 world"
                                                     << "world";
        QTest::newRow("menu closed in a lookup field") << int(TQuery::Lookup) << "K1"
                                                       << "K1 world" << 0 << ""
                                                       << "K1 world"
                                                       << "";
        QTest::newRow("calendar") << int(TQuery::Date) << "01/02/2020"
                                  << "3/4/2021" << int(Qt::Key_F4) << ""
                                  << ""
                                  << "";
        QTest::newRow("time picker") << int(TQuery::Time) << "09:30"
                                     << "230p" << int(Qt::Key_F4) << ""
                                     << ""
                                     << "";
    }
    void ownPopupsAreNoFocusChange()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, typed);
        QFETCH(int, openKey);
        QFETCH(QString, entry);
        QFETCH(QString, textAfter);
        QFETCH(QString, clipboardAfter);
        QVERIFY(focusedField(type, value));
        TQueryEdit *editor = edit(1);
        // QTRY_VERIFY waits, since the focus may arrive only after queued events run.
        QTRY_VERIFY(editor->hasFocus());
        // A change the field has not reported yet, and part of its text selected.
        QTest::keyClicks(editor, typed);
        const QString selected = QStringLiteral("world");
        // Only rows whose typed text ends in "world" get a selection. Five Shift+Left presses
        // select its last five characters.
        if (typed.endsWith(selected)) {
            for (int i = 0; i < selected.size(); ++i)
                QTest::keyClick(editor, Qt::Key_Left, Qt::ShiftModifier);
            QCOMPARE(editor->selectedText(), selected);
        }
        // "before" on the clipboard makes any Cut or Copy by the menu visible as a change.
        QApplication::clipboard()->setText(QStringLiteral("before"));

        // Popups are real from here on; cleanupAfterSession turns scripting back on.
        JVdialogs::setScripted(false);
        bool closed = false;
        // The real popup, closed from a timer once it is open (and any popup after it).
        QTimer closer;
        closer.setInterval(50);
        // The lambda has the editor as context, so it cannot run after the editor is gone. It
        // captures `closed` by reference so the loops below see it change.
        connect(&closer, &QTimer::timeout, editor, [&closed, entry] {
            QWidget *popup = QApplication::activePopupWidget();
            // The offscreen platform activates every window it shows, later, from its event
            // queue; a popup closed before that would be activated hidden and keep the focus.
            if (!popup || QGuiApplication::focusWindow() != popup->windowHandle())
                return;
            auto *menu = qobject_cast<QMenu *>(popup);
            // The named entry is chosen only on the first open menu. Every later popup, and every
            // popup when no entry is given, is closed with Escape.
            if (menu && !entry.isEmpty() && !closed) {
                menu->setActiveAction(actionNamed(menu, entry));
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(popup, Qt::Key_Escape);
            }
            closed = true;
        });
        closer.start();
        const int before = peer()->answerLines().size();
        // The popup opened by the key must already be up when the key returns. The test then waits
        // for the timer to close it.
        if (openKey) {
            QTest::keyClick(editor, Qt::Key(openKey));
            QVERIFY(QApplication::activePopupWidget());
            QTRY_VERIFY(closed);
        } else {
            // The context menu runs while sendEvent is still in progress, and the timer closes it
            // from inside that call. So `closed` must already be true once sendEvent returns.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    editor->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(editor, &event);
            QVERIFY(closed);
        }
        // The timer keeps running until no popup is left, in case closing one opens another.
        QTRY_VERIFY(!QApplication::activePopupWidget());
        closer.stop();
        // The focus comes back to the window after the popup has gone.
        QTRY_VERIFY(editor->hasFocus());
        // A popup a field opens for itself must not make it report its pending change.
        QCOMPARE(session->answersSince(before), QStringList{});
        if (!textAfter.isEmpty())
            QCOMPARE(editor->text(), textAfter);
        if (!clipboardAfter.isEmpty())
            QCOMPARE(QApplication::clipboard()->text(), clipboardAfter);
        // The selection must survive every popup, except Cut, which removes the selected text.
        if (typed.endsWith(selected) && entry != QLatin1String("Cut"))
            QCOMPARE(editor->selectedText(), selected);
    }

    void memoCursorKeysTurnOnEditMode_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Home") << int(Qt::Key_Home);
        QTest::newRow("Page Up") << int(Qt::Key_PageUp);
        QTest::newRow("Page Down") << int(Qt::Key_PageDown);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Right") << int(Qt::Key_Right);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void memoCursorKeysTurnOnEditMode()
    {
        QFETCH(int, key);
        // The memo gets the options "M3,=200" and starts with "one two", not in edit mode.
        QVERIFY(focusedField(TQuery::Memo, QStringLiteral("one two"), QStringLiteral(" "),
                             QStringLiteral("M3,=200")));
        MemoQuery *memo = query(1)->getMemo();
        QVERIFY(memo->hasFocus());
        QVERIFY(!memo->isEditMode());
        const int before = peer()->answerLines().size();
        // Each key in the data turns on edit mode without sending anything to the server.
        QTest::keyClick(memo, Qt::Key(key));
        QVERIFY(memo->isEditMode());
        // Return now breaks the line where the cursor stands instead of leaving the field.
        QTest::keyClick(memo, Qt::Key_Return);
        QVERIFY(memo->hasFocus());
        // In edit mode Return adds one line break, and the focus stays in the memo.
        QCOMPARE(memo->toPlainText().count(QLatin1Char('\n')), 1);
        QCOMPARE(session->answersSince(before), QStringList{});
    }

    void lookupListsKeepABoundedSharedList()
    {
        QVERIFY(openTabForm());
        // Both fields are lookups, so both should end up holding list 7.
        QVERIFY(session->play({addLine(0, TQuery::Lookup), addLine(1, TQuery::Lookup)}));
        QStringList lines{QStringLiteral("<LOOKUP>|CREATE| | |7|Many| |</LOOKUP>")};
        // Three items more than the list keeps, so the overflow is surely reached.
        const int items = pl_Controller::LOOKUP_LIST_ITEMS + 3;
        for (int i = 0; i < items; ++i)
            lines << QStringLiteral("<LOOKUP>|ADDITEM| | |7|K%1|Item|</LOOKUP>").arg(i);
        lines << QStringLiteral("<LOOKUP>|ENDOFDATA| | |7| | |</LOOKUP>");
        // The handler is a captureless lambda passed as a function pointer, so the counter must be
        // static. It is reset for each run.
        static int refusals = 0;
        refusals = 0;
        // The handler counts only the messages about list 7 and drops all others while the lines
        // play.
        const QtMessageHandler previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
                if (m.startsWith(QLatin1String("pl_Controller::doLOOKUP list 7 ")))
                    ++refusals;
            });
        // A hundred thousand lines: about a second on a plain build.
        const bool played = session->play(lines, 20000);
        // The old handler is restored before any check, so a failing QVERIFY cannot leave this one
        // installed.
        qInstallMessageHandler(previous);
        QVERIFY(played);
        // Exactly one message is logged, however many items go beyond the bound.
        QCOMPARE(refusals, 1);
        const QStringList *list = pl_Controller::lookupList(7);
        QVERIFY(list);
        // CREATE, the items kept, ENDOFDATA.
        QCOMPARE(list->size(), pl_Controller::LOOKUP_LIST_ITEMS + 2);
        QCOMPARE(list->last().left(10), QStringLiteral("ENDOFDATA|"));
        // Every field holds the one list, not a copy of its own.
        QCOMPARE(query(0)->getChoices().size(), list->size());
        // isSharedWith proves that both fields' choices share the controller's list data instead
        // of holding separate copies.
        QVERIFY(query(0)->getChoices().isSharedWith(*list));
        QVERIFY(query(1)->getChoices().isSharedWith(*list));
    }

    void memoContextMenuIsNoFocusChange()
    {
        QVERIFY(focusedField(TQuery::Memo, QStringLiteral("one"), QStringLiteral(" "),
                             QStringLiteral("M3,=200")));
        MemoQuery *memo = query(1)->getMemo();
        QTRY_VERIFY(memo->hasFocus());
        // Typing " two" at the memo's start turns on edit mode and leaves the cursor before "one".
        QTest::keyClicks(memo, QStringLiteral(" two"));
        QVERIFY(memo->isEditMode());
        JVdialogs::setScripted(false);
        bool closed = false;
        // The real menu, closed from a timer once it is open.
        QTimer closer;
        closer.setInterval(50);
        // This timer closes any popup that is open with Escape.
        connect(&closer, &QTimer::timeout, memo, [&closed] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                QTest::keyClick(popup, Qt::Key_Escape);
                closed = true;
            }
        });
        closer.start();
        const int before = peer()->answerLines().size();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                memo->mapToGlobal(QPoint(5, 5)));
        // The real menu blocks inside this call until the timer closes it.
        QApplication::sendEvent(memo, &event);
        closer.stop();
        QVERIFY(closed);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The focus comes back to the window after the menu has gone.
        QTRY_VERIFY(memo->hasFocus());
        // Still editing: the menu neither reported the text nor ended edit mode.
        QVERIFY(memo->isEditMode());
        QCOMPARE(session->answersSince(before), QStringList{});
        // Tab must insert a tab where the cursor stood, not leave the field. So " two\tone" shows
        // that the menu moved neither the cursor nor the focus.
        QTest::keyClick(memo, Qt::Key_Tab);
        QVERIFY(memo->hasFocus());
        QCOMPARE(memo->toPlainText(), QStringLiteral(" two\tone"));
    }

    void compositeSubFieldMenuIsNoFocusChange()
    {
        // The composite starts as four parts, "A", "B", "C" and "D". Sub-field 2 receives an
        // unreported "Z".
        QVERIFY(focusedField(TQuery::Composite, QStringLiteral("A^B^C^D")));
        JVLineEdit *part = query(1)->getEditor()->subField(2);
        part->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(part, QStringLiteral("Z"));
        const int before = peer()->answerLines().size();
        // The sub-field's standard menu pops up without a loop of its own.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                part->mapToGlobal(QPoint(5, 5)));
        // The menu is already open when sendEvent returns, so the test closes it itself instead of
        // using a timer.
        QApplication::sendEvent(part, &event);
        QWidget *menu = QApplication::activePopupWidget();
        QVERIFY(qobject_cast<QMenu *>(menu));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The focus must stay on the sub-field, and the typed "Z" must stay unreported.
        QVERIFY(part->hasFocus());
        QCOMPARE(session->answersSince(before), QStringList{});
    }
};

JV_TEST_MAIN(FieldEntryWireTest)
#include "tst_field_entry_wire.moc"
