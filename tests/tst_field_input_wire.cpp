// What the user brings into a field through a real connection against the scripted test server:
// a masked field takes every value, typed, pasted, picked or sent by the server, through its
// mask or not at all; a validator judges a pasted text whole and never lets a value it refuses
// go out; characters the answers cannot carry are refused at entry. Every refusal beeps once and
// changes nothing.

#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "forms/JVmemo.h"
#include "forms/TabForm.h"
#include "forms/fields/EntryRules.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"
#include "forms/fields/buttonEdit.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// How a text reaches the field.
enum Road { Typed, Paste, Drop, InputMethod, Add, Sd, Refresh, Pick };

// One key press for each character of `text` (a character outside the 16-bit range is one key).
void typeEach(QWidget *widget, const QString &text)
{
    // Iterating over UCS-4 code points instead of QChar units keeps a surrogate pair together, so
    // a character above the 16-bit range arrives as one key event carrying both halves. That is
    // why the emoji rows expect one refusal and not two.
    for (const uint code : text.toUcs4()) {
        const QString one = QString::fromUcs4(&code, 1);
        // Key_unknown with the character as event text means the editor can only act on the text,
        // never on a key binding. A release follows each press so the widget sees a whole
        // keystroke.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

// The text arrives at `widget` by `road`; the typed and pasted roads replace what is selected.
void bring(QWidget *widget, Road road, const QString &text)
{
    switch (road) {
    case Typed:
        typeEach(widget, text);
        break;
    case Paste:
        // The text goes through the system clipboard and the Ctrl+V shortcut, so the editor's own
        // paste handling takes it. Whatever the clipboard held before is overwritten.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        break;
    case Drop: {
        // The two events point at this stack object. That is enough because sendEvent delivers
        // synchronously and returns before the case ends.
        QMimeData data;
        data.setText(text);
        // A text editor takes drops on its viewport.
        auto *area = qobject_cast<QAbstractScrollArea *>(widget);
        // A QTextEdit is a QAbstractScrollArea and gets its drop on the viewport. A QLineEdit is
        // not one, so qobject_cast yields null and the widget itself gets the events.
        QWidget *target = area ? area->viewport() : widget;
        // This point is near the widget's top-left corner, so in a line edit the drop lands at the
        // start. That is why the dropped row expects the text before "old" even though the field
        // was selected.
        const QPoint at(2, 2);
        // A drag-enter comes before the drop because a Qt widget takes a drop only after accepting
        // the enter; no drag-move is sent between them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        break;
    }
    case InputMethod: {
        // A commit string with no preedit models an input method that finishes its composition in
        // one step, inserting at the cursor.
        QInputMethodEvent input;
        input.setCommitString(text);
        QApplication::sendEvent(widget, &input);
        break;
    }
    // Add, Sd, Refresh and Pick are not user input. The test drives them through the server script
    // or through the query itself, so bring does nothing for them.
    default:
        break;
    }
}

// The answer End gives for field 1 of form 5001 when nothing changed. It carries the same "999"
// that the tests pass to changed() for a changed value, so either expectation can stand in the
// same comparison.
QString unchanged()
{
    return QStringLiteral("!<TF>|NOCHANGEDATA|5001|1|999||</TF>");
}

} // namespace

// Registering Road as a metatype lets QTest::addColumn<Road> and QFETCH carry it through the data
// rows.
Q_DECLARE_METATYPE(Road)

class FieldInputWireTest : public JVsessionTest
{
    Q_OBJECT

    TQueryEdit *edit() const { return query(1) ? query(1)->lineEditor() : nullptr; }

    // Tab form 5001: field 1 of `type` holding `value` between two text fields, and the focus
    // in field 1 with its text selected.
    bool focusedField(int type, const QString &value, const QString &options = QStringLiteral(" "))
    {
        // The three field lines and the FOCUS command are played as one batch. The result is false
        // if the form does not open, the play fails, field 1 has no query, or no widget holds
        // focus. Rows for Digits pass "=5" as options instead of the default single blank.
        return openTabForm() &&
               session->play({JVfieldLine(0).value(QStringLiteral("first")),
                              JVfieldLine(1, type).value(value).options(options),
                              JVfieldLine(2).value(QStringLiteral("last")),
                              QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")}) &&
               query(1) && QApplication::focusWidget();
    }

    // End in field 1, and what the server got for it.
    QStringList endAnswers()
    {
        // The count is taken before the key, so answersSince returns only what End produced and
        // not the answers the setup already caused.
        const int from = peer()->answerLines().size();
        // End goes to whatever has focus, which for a memo field is the memo widget rather than
        // the line editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        return session->answersSince(from);
    }

protected:
    // Style sheets are switched off for every test in this class.
    void initTest() override { useStyleSheets = false; }

private slots:
    // Each row names how the text arrives, what the field then shows, what End sends, and how many
    // refusals the step records.
    void maskTakesAValueWholeOrNotAtAll_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        // What End then sends: empty for the field's "no change".
        QTest::addColumn<QString>("sent");
        // Refusals are compared as a difference from a count taken just before the step, so counts
        // left by earlier tests do not matter.
        QTest::addColumn<int>("refusals");
        // Typed characters that are no place's: refused where they come, the number stays whole.
        QTest::newRow("typed emoji")
            << Typed << QString::fromUtf8("5551234567\xF0\x9F\x98\x80") << "(555) 123-4567"
            << "5551234567" << 1;
        // The ten digits before it fill all ten places of the mask, so the trailing character is
        // refused alone and End sends the bare digits.
        QTest::newRow("typed soft hyphen")
            << Typed << QString::fromUtf8("5551234567\xC2\xAD") << "(555) 123-4567"
            << "5551234567" << 1;
        QTest::newRow("typed zero-width space")
            << Typed << QString::fromUtf8("5551234567\xE2\x80\x8B") << "(555) 123-4567"
            << "5551234567" << 1;
        QTest::newRow("typed private-use character")
            << Typed << QString::fromUtf8("5551234567\xEE\x80\x80") << "(555) 123-4567"
            << "5551234567" << 1;
        // The refused character sits between digits without shifting them. The seven digits after
        // it still fill the remaining places, giving the same number as the trailing cases.
        QTest::newRow("typed emoji between digits") << Typed
                                                    << QString::fromUtf8("555\xF0\x9F\x98\x80"
                                                                         "1234567")
                                                    << "(555) 123-4567"
                                                    << "5551234567" << 1;
        // A letter where the mask wants a digit is refused like an unusual character, and typing
        // carries on with the next digit.
        QTest::newRow("typed letter at a digit place") << Typed << "555x1234567"
                                                       << "(555) 123-4567"
                                                       << "5551234567" << 1;
        // A paste fits as a whole, once the mask's punctuation and blanks are dropped.
        QTest::newRow("paste with the mask's punctuation") << Paste << "555-123-4567"
                                                           << "(555) 123-4567"
                                                           << "5551234567" << 0;
        // The whole paste is refused, so the field keeps 5550001111 shown as (555) 000-1111, and
        // End reports no change.
        QTest::newRow("paste with letters") << Paste << "555-CALL-NOW"
                                            << "(555) 000-1111"
                                            << "" << 1;
        // These are twelve digits for ten places. The paste is refused whole rather than cut down
        // to fit.
        QTest::newRow("paste with a country code") << Paste << "+1 (555) 123-45678"
                                                   << "(555) 000-1111"
                                                   << "" << 1;
        // Fourteen digits overflow the ten places, and the rule is again all or nothing.
        QTest::newRow("paste of fourteen digits") << Paste << "55512345678901"
                                                  << "(555) 000-1111"
                                                  << "" << 1;
        // A drop follows the same all-or-nothing rule as a paste.
        QTest::newRow("drop with letters") << Drop << "555-CALL-NOW"
                                           << "(555) 000-1111"
                                           << "" << 1;
        // An input-method commit is judged the same way as a paste.
        QTest::newRow("input method text with letters") << InputMethod << "555CALLNOW"
                                                        << "(555) 000-1111"
                                                        << "" << 1;
        // The server's values: shown through the mask, and an untouched field is unchanged.
        QTest::newRow("ADD with dashes") << Add << "555-123-4567"
                                         << "(555) 123-4567"
                                         << "" << 0;
        // For Add the value is the field's starting value itself, set by focusedField, so the
        // later End sees nothing the user changed.
        QTest::newRow("ADD laid out as the mask") << Add << "(555) 123-4567"
                                                  << "(555) 123-4567"
                                                  << "" << 0;
        // For SD the value arrives by an SD command after the field already has focus. It is still
        // a server value, so it is not a change.
        QTest::newRow("SD with dashes") << Sd << "555-123-4567"
                                        << "(555) 123-4567"
                                        << "" << 0;
        QTest::newRow("SD laid out as the mask") << Sd << "(555) 123-4567"
                                                 << "(555) 123-4567"
                                                 << "" << 0;
        // A value the mask cannot take is shown as it came, and is no change untouched.
        QTest::newRow("SD too long for the mask") << Sd << "15551234567"
                                                  << "15551234567"
                                                  << "" << 0;
        // Letters do not fit the digit places, so the value is shown raw. No refusal is counted
        // because the user did not bring it.
        QTest::newRow("SD with letters") << Sd << "555CALLNOW"
                                         << "555CALLNOW"
                                         << "" << 0;
        // Here a value that does not fit is shown as it came and not trimmed to the mask.
        QTest::newRow("SD with an extension the mask has no place for") << Sd << "5551234567 x12"
                                                                        << "5551234567 x12"
                                                                        << "" << 0;
        // The REFRESH road sends the value in its x~1~value form, and the mask lays it out like
        // any other server value.
        QTest::newRow("REFRESH with dashes") << Refresh << "555-123-4567"
                                             << "(555) 123-4567"
                                             << "" << 0;
        QTest::newRow("REFRESH laid out as the mask") << Refresh << "(555) 123-4567"
                                                      << "(555) 123-4567"
                                                      << "" << 0;
        // A lookup pick is the user's choice: a change when it fits, refused when not.
        QTest::newRow("pick with dashes") << Pick << "555-123-4567"
                                          << "(555) 123-4567"
                                          << "5551234567" << 0;
        // Unlike the server roads, a pick that does not fit is refused and counted, and the field
        // keeps its old value.
        QTest::newRow("pick with letters") << Pick << "555CALLNOW"
                                           << "(555) 000-1111"
                                           << "" << 1;
    }
    void maskTakesAValueWholeOrNotAtAll()
    {
        QFETCH(Road, road);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QFETCH(int, refusals);
        // Only Add puts `given` into the field line. Every other road starts from 5550001111,
        // which is the (555) 000-1111 the refusing rows expect to remain.
        QVERIFY(focusedField(TQuery::Phone, road == Add ? given : QStringLiteral("5550001111")));
        TQueryEdit *editor = edit();
        QVERIFY(editor->hasFocus());
        // The whole text is selected, so typed or pasted text replaces the value instead of being
        // added to it.
        QCOMPARE(editor->selectedText(), editor->text());
        const int before = EntryRules::refusals();
        if (road == Sd) {
            // The SD line targets field 1 of form 5001 with `given` as its value.
            QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |1|</TF>").arg(given)));
        } else if (road == Refresh) {
            // After the REFRESH the FOCUS command is played again, so the later focus check and
            // End apply to field 1.
            QVERIFY(run(QStringLiteral("<TF>|REFRESH|5001| |x~1~%1|</TF>").arg(given)));
            QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")));
        } else if (road == Pick) {
            // As the lookup popup hands over its choice.
            static_cast<JVbaseQuery *>(query(1))->setEditorText(given);
        } else {
            // Typed, Paste, Drop and InputMethod are the roads that reach the editor as user
            // input.
            bring(editor, road, given);
        }
        QCOMPARE(editor->text(), shown);
        // Server values count no refusals here, even the ones shown raw.
        QCOMPARE(EntryRules::refusals() - before, refusals);
        QVERIFY(editor->hasFocus());
        // Only rows with no change take this round trip through field 2. Rows with a change go
        // straight to End.
        if (sent.isEmpty()) {
            // Leaving a field the user did not change reports nothing.
            const int from = peer()->answerLines().size();
            QTest::keyClick(editor, Qt::Key_Tab);
            // QTRY_VERIFY polls, so a focus move that lands only after the event loop turns still
            // passes.
            QTRY_VERIFY(query(2)->lineEditor()->hasFocus());
            QCOMPARE(session->answersSince(from), QStringList{});
            // Focus is put back on field 1 so that End below is pressed there.
            QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")));
            QVERIFY(editor->hasFocus());
        }
        // An empty `sent` means no change; otherwise the bare value goes out with the "999" code.
        QCOMPARE(endAnswers(), QStringList{sent.isEmpty() ? unchanged() : changed("999", sent)});
    }

    void validatorsJudgeAPasteWhole_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("refusals");
        // The trailing blank is trimmed before the date is judged, so the paste fits and is sent
        // as a change.
        QTest::newRow("date with a trailing blank") << int(TQuery::Date) << "01/02/2020"
                                                    << " "
                                                    << "12/25/2024 "
                                                    << "12/25/2024"
                                                    << "12/25/2024" << 0;
        // A date in another layout is refused whole, and the field keeps its old date.
        QTest::newRow("date in another form") << int(TQuery::Date) << "01/02/2020"
                                              << " "
                                              << "2024-12-25"
                                              << "01/02/2020"
                                              << "" << 1;
        // Blanks on both sides are trimmed, and the dollar sign is kept as pasted.
        QTest::newRow("money with blanks around it") << int(TQuery::Money) << "12.50"
                                                     << " "
                                                     << " $7.25 "
                                                     << "$7.25"
                                                     << "$7.25" << 0;
        // The refused paste leaves the old value, which the field shows as $12.50 although it was
        // given as 12.50.
        QTest::newRow("money with a thousands comma") << int(TQuery::Money) << "12.50"
                                                      << " "
                                                      << "$1,234.56"
                                                      << "$12.50"
                                                      << "" << 1;
        // A blank inside the digits is not trimmed, so the whole paste is refused.
        QTest::newRow("digits with a blank inside") << int(TQuery::Digits) << "1"
                                                    << " "
                                                    << "12 34"
                                                    << "1"
                                                    << "" << 1;
        // With "=5" seven digits are refused while the five-digit row below fits.
        QTest::newRow("digits longer than the field") << int(TQuery::Digits) << "1"
                                                      << "=5"
                                                      << "1234567"
                                                      << "1"
                                                      << "" << 1;
        // A paste that trims to nothing is neither refused nor applied, so the old date stays and
        // End sends no change.
        QTest::newRow("date from blanks alone") << int(TQuery::Date) << "01/02/2020"
                                                << " "
                                                << "   "
                                                << "01/02/2020"
                                                << "" << 0;
        // The five digits fit once the blanks around them are trimmed.
        QTest::newRow("digits that fit") << int(TQuery::Digits) << "1"
                                         << "=5"
                                         << " 12345 "
                                         << "12345"
                                         << "12345" << 0;
    }
    void validatorsJudgeAPasteWhole()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, options);
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        QFETCH(QString, sent);
        QFETCH(int, refusals);
        QVERIFY(focusedField(type, value, options));
        TQueryEdit *editor = edit();
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->selectedText(), editor->text());
        const int before = EntryRules::refusals();
        // The paste replaces the selected value, so what the validator judges is the pasted text
        // alone.
        bring(editor, Paste, pasted);
        QCOMPARE(editor->text(), shown);
        QCOMPARE(EntryRules::refusals() - before, refusals);
        QCOMPARE(endAnswers(), QStringList{sent.isEmpty() ? unchanged() : changed("999", sent)});
    }

    void aValueTheValidatorRefusesIsNeverSent_data()
    {
        QTest::addColumn<int>("key");
        // Tab, End and Down are each a way out of the field that could otherwise send its value.
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("End") << int(Qt::Key_End);
        QTest::newRow("Down") << int(Qt::Key_Down);
    }
    void aValueTheValidatorRefusesIsNeverSent()
    {
        QFETCH(int, key);
        QVERIFY(focusedField(TQuery::Money, QStringLiteral("12.50")));
        TQueryEdit *editor = edit();
        // Past the field's top of 1,000,000.
        QTest::keyClicks(editor, QStringLiteral("$2000000.00"));
        // The value is not judged while typing; the editor holds it in full until the user tries
        // to leave.
        QCOMPARE(editor->text(), QStringLiteral("$2000000.00"));
        const int before = EntryRules::refusals();
        const int from = peer()->answerLines().size();
        // The stored int is cast back to a key, so each row presses its own way out.
        QTest::keyClick(editor, Qt::Key(key));
        // Nothing went out, exactly one refusal was counted, and focus and text are both as they
        // were.
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(EntryRules::refusals() - before, 1);
        QVERIFY(editor->hasFocus());
        QCOMPARE(editor->text(), QStringLiteral("$2000000.00"));
        // Within the range it goes out.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("$20.00"));
        // A value within range goes out with End like any other change.
        QCOMPARE(endAnswers(), QStringList{changed("999", "$20.00")});
    }

    void theUsersRemovedDateIsNoPlaceholder()
    {
        QVERIFY(focusedField(TQuery::Date, QStringLiteral("01/02/2020")));
        // A blank clears a date.
        QTest::keyClick(edit(), Qt::Key_Space);
        // The field shows its mm/dd/yyyy placeholder once the date is cleared.
        QCOMPARE(edit()->text(), QStringLiteral("mm/dd/yyyy"));
        // What goes out is an empty value and not the placeholder text the field shows.
        QCOMPARE(endAnswers(), QStringList{changed("999", "")});
    }

    void charactersTheAnswersCannotCarryAreRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("given");
        // What the field then holds and sends; empty: nothing, and End sends no change.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("refusals");
        const QString cjk = QString::fromUtf8("\xE5\x90\x8D\xE5\x89\x8D");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString accented = QString::fromUtf8("caf\xC3\xA9");
        // The same rows are built once for a text field and once for a memo field.
        for (const int type : {int(TQuery::Text), int(TQuery::Memo)}) {
            const QString kind = type == TQuery::Memo ? QStringLiteral("memo field, ")
                                                      : QStringLiteral("text field, ");
            // The lambda prefixes each row name with the kind, so names stay unique across the two
            // passes.
            const auto row = [&kind](const char *name) -> QTestData & {
                return QTest::newRow(qPrintable(kind + QLatin1String(name)));
            };
            // Each of the two characters is refused as it is typed, which counts two refusals, and
            // the letters around them are kept.
            row("typed") << type << Typed << "a" + cjk + "b"
                         << "ab" << 2;
            row("typed emoji") << type << Typed << "a" + emoji + "b"
                               << "ab" << 1;
            // A paste is refused whole, so the x before the refused character does not go in
            // either.
            row("pasted") << type << Paste << "x" + cjk << "" << 1;
            row("dropped") << type << Drop << "x" + emoji << "" << 1;
            row("input method") << type << InputMethod << cjk << "" << 1;
            // Accented letters are accepted and go out unchanged, whether pasted or dropped.
            row("accented letters pass") << type << Paste << accented << accented << 0;
            row("dropped accented letters pass") << type << Drop << accented << accented << 0;
        }
    }
    void charactersTheAnswersCannotCarryAreRefused()
    {
        QFETCH(int, type);
        QFETCH(Road, road);
        QFETCH(QString, given);
        QFETCH(QString, sent);
        QFETCH(int, refusals);
        // The field starts from a single blank. The refusing rows expect it to show empty and End
        // to send no change.
        QVERIFY(focusedField(type, QStringLiteral(" ")));
        // Whichever widget holds focus gets the input: the line editor for text and the memo
        // widget for a memo.
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor);
        const int before = EntryRules::refusals();
        bring(editor, road, given);
        QCOMPARE(EntryRules::refusals() - before, refusals);
        if (type == TQuery::Memo) {
            MemoQuery *memo = query(1)->getMemo();
            QCOMPARE(memo->toPlainText(), sent);
            // The memo is in edit mode exactly when it took some text.
            QCOMPARE(memo->isEditMode(), !sent.isEmpty());
            // Out of edit mode End submits the memo.
            if (memo->isEditMode())
                QTest::keyClick(memo, Qt::Key_I, Qt::ControlModifier);
        } else {
            // For a text field the line editor's text is what End sends.
            QCOMPARE(edit()->text(), sent);
        }
        QCOMPARE(endAnswers(), QStringList{sent.isEmpty() ? unchanged() : changed("999", sent)});
    }

    void aCompositeSubFieldRefusesWhatTheAnswerCannotCarry_data()
    {
        QTest::addColumn<Road>("road");
        QTest::newRow("typed") << Typed;
        QTest::newRow("pasted") << Paste;
        QTest::newRow("dropped") << Drop;
        QTest::newRow("input method") << InputMethod;
    }
    void aCompositeSubFieldRefusesWhatTheAnswerCannotCarry()
    {
        QFETCH(Road, road);
        // The composite value has four parts joined by "^". Sub-field 2 holds "C".
        QVERIFY(focusedField(TQuery::Composite, QStringLiteral("A^B^C^D")));
        QLineEdit *part = query(1)->getEditor()->subField(2);
        part->setFocus(Qt::TabFocusReason);
        // Putting the cursor after "C" means anything taken is appended to it.
        part->setCursorPosition(1);
        const int before = EntryRules::refusals();
        bring(part, road, QString::fromUtf8("x\xE5\x90\x8D"));
        QCOMPARE(EntryRules::refusals() - before, 1);
        // Typed, the x is taken before the refused character arrives. On the other roads the whole
        // text is refused and "C" stays.
        QCOMPARE(part->text(), road == Typed ? QStringLiteral("Cx") : QStringLiteral("C"));
        // Enter answers a change, or nothing when there is none.
        const int from = peer()->answerLines().size();
        // Return answers for the whole composite field, with "13" where End answers carry "999".
        QTest::keyClick(part, Qt::Key_Return);
        // Only the first answer line is compared, so any lines that follow do not affect the
        // check.
        QCOMPARE(session->answersSince(from).mid(0, 1),
                 road == Typed ? QStringList{changed("13", "A^B^Cx^D")} : QStringList{});
    }

    void aMemoWindowRefusesWhatTheAnswerCannotCarry_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("refusals");
        const QString cjk = QString::fromUtf8("\xE5\x90\x8D");
        // The memo starts as "a". The typed x and y are kept around the one refused character.
        QTest::newRow("typed") << Typed << "x" + cjk + "y"
                               << "axy" << 1;
        QTest::newRow("pasted") << Paste << "x" + cjk << "a" << 1;
        QTest::newRow("dropped") << Drop << cjk << "a" << 1;
        QTest::newRow("input method") << InputMethod << cjk << "a" << 1;
        QTest::newRow("accented letters pass")
            << Paste << QString::fromUtf8("\xC3\xA9") << QString::fromUtf8("a\xC3\xA9") << 0;
    }
    void aMemoWindowRefusesWhatTheAnswerCannotCarry()
    {
        QFETCH(Road, road);
        QFETCH(QString, given);
        QFETCH(QString, sent);
        QFETCH(int, refusals);
        // The memo window is opened by a MEMO EDIT command that carries "a" as its text, and
        // exactly one memo is expected.
        QVERIFY(startSession(2));
        QVERIFY(run(QStringLiteral("<MEMO>|EDIT|0| |40|30|5|10| |a|</MEMO>")));
        const QList<JVmemo *> memos = session->page->findChildren<JVmemo *>();
        QCOMPARE(memos.size(), 1);
        QTextEdit *editor = memos.first()->getEditor();
        editor->setFocus();
        // With the cursor at the end, whatever is taken follows the "a".
        editor->moveCursor(QTextCursor::End);
        const int before = EntryRules::refusals();
        bring(editor, road, given);
        QCOMPARE(EntryRules::refusals() - before, refusals);
        QCOMPARE(editor->toPlainText(), sent);
        const int from = peer()->answerLines().size();
        // Ctrl+Return submits the memo, and its answer carries the whole text.
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<MEMO>|CHANGED|%1|</MEMO>").arg(sent)});
    }

    // A one-line field never takes a line break: a pasted or dropped one is the blank it shows
    // as, and what goes out is what the field shows.
    void aOneLineFieldTakesALineBreakAsABlank_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("expected");
        // Every text row starts from "old", selected, so a paste replaces it and End then sends
        // the result.
        const int text = TQuery::Text;
        QTest::newRow("text, Ctrl+V, a line feed")
            << text << "{Ctrl+V}{End}"
            << "line1\nline2"
            << "line1 line2" << QStringList{changed("999", "line1 line2")};
        // CR LF becomes one blank, not two.
        QTest::newRow("text, Shift+Insert, CR LF")
            << text << "{Shift+Ins}{End}"
            << "line1\r\nline2"
            << "line1 line2" << QStringList{changed("999", "line1 line2")};
        // A tab is turned into a blank just as a line break is.
        QTest::newRow("text, Ctrl+V, a tab") << text << "{Ctrl+V}{End}"
                                             << "a\tb"
                                             << "a b" << QStringList{changed("999", "a b")};
        // A drop goes in where it falls, at the start.
        QTest::newRow("text, dropped")
            << text << "drop"
            << "line1\nline2"
            << "line1 line2old" << QStringList{changed("999", "line1 line2old")};
        // Tab goes into the first sub-field; its Enter answers for the whole field.
        QTest::newRow("composite sub-field, Ctrl+V")
            << int(TQuery::Composite) << "{Tab}{Ctrl+V}{Return}"
            << "x\ny"
            << "x y" << QStringList{changed("13", "A^x y^C^D")};
    }
    void aOneLineFieldTakesALineBreakAsABlank()
    {
        QFETCH(int, type);
        QFETCH(QString, keys);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QFETCH(QStringList, expected);
        const bool composite = type == TQuery::Composite;
        QVERIFY(focusedField(type, composite ? QStringLiteral("A^B^C^D") : QStringLiteral("old")));
        // The clipboard is filled here rather than through bring, because the key strings
        // themselves hold the paste shortcut.
        QApplication::clipboard()->setText(given);
        const int from = peer()->answerLines().size();
        // JVpressKeys sends its keys through the page's window, not to a single widget.
        QWindow *window = session->page->windowHandle();
        // The drop row cannot be written as keys, so it drops on the editor and then presses End.
        if (keys == QLatin1String("drop")) {
            edit()->selectAll();
            bring(edit(), Drop, given);
            QVERIFY(JVpressKeys(window, QStringLiteral("{End}")));
        } else {
            QVERIFY(JVpressKeys(window, keys));
        }
        // All answers since the count are compared, so exactly one change line may go out.
        QCOMPARE(session->answersSince(from), expected);
        QLineEdit *line =
            composite ? static_cast<QLineEdit *>(query(1)->getEditor()->subField(1)) : edit();
        QCOMPARE(line->text(), shown);
    }

    void aMemoWindowTypesNoAltChord()
    {
        QVERIFY(startSession(2));
        QVERIFY(run(QStringLiteral("<MEMO>|EDIT|0| |40|30|5|10| |a|</MEMO>")));
        const QList<JVmemo *> memos = session->page->findChildren<JVmemo *>();
        QCOMPARE(memos.size(), 1);
        QTextEdit *editor = memos.first()->getEditor();
        // The window is made active before the chords, since JVpressKeys sends them through it.
        QVERIFY(QTest::qWaitForWindowActive(session->page.get()));
        editor->setFocus();
        editor->moveCursor(QTextCursor::End);
        const int from = peer()->answerLines().size();
        // Neither Alt chord puts text in the memo. Only x is added, and Ctrl+Return then submits.
        QVERIFY(JVpressKeys(session->page->windowHandle(),
                            QStringLiteral("{Alt+Q}{Alt+B}x{Ctrl+Return}")));
        // The answer "ax" is the memo's starting "a" plus the typed x and nothing else.
        QCOMPARE(session->answersSince(from), QStringList{"!<MEMO>|CHANGED|ax|</MEMO>"});
    }
};

JV_TEST_MAIN(FieldInputWireTest)
#include "tst_field_input_wire.moc"
