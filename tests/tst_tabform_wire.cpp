// Tab forms through a real connection against the scripted test server: creation, fields of
// each data type, the keys a user presses and the exact answer sequences they send, the submit
// handshake, the busy state and the later "<TF>" sub-commands.

#include "JVnetworkFixture.h"
#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/widgets/JVTabWidget.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/EntryMark.h"
#include "forms/fields/TQuery.h"

#include <QApplication>
#include <QScrollArea>

namespace {

// Drives tab forms through the scripted server and compares the exact answer lines each server
// command or user key produces. Each test opens form 1 with tab form 5001 through openTabForm,
// adds fields with "<TF>" ADD lines built by addLine, then gives focus and a value with an SD line
// before keys are pressed. pressOn and the other tests read only the answers that arrive after a
// recorded count of answer lines, so earlier traffic such as the CREATE reply is never compared. N
// is the tab form number as the text that title buttons report.
const QString N = QStringLiteral("5001");

// "<TF>" ADD of one field: group 0 on page 1 unless said otherwise.
QString addLine(int qn, int type, const QString &value = QStringLiteral(" "),
                const QString &mask = QStringLiteral(" "),
                const QString &options = QStringLiteral(" "), int page = 1, int group = 0)
{
    // Builds the ADD line with the fluent field-line builder, so every field gets the same tip and
    // only the arguments a test names differ from the blank defaults.
    return JVfieldLine::named(qn, type)
        .mask(mask)
        .value(value)
        .options(options)
        .tip(QStringLiteral("Tip for field"))
        .page(page)
        .group(group);
}

// Wraps a reply body in the client answer frame: answer("CREATED|5001") gives
// "!<TF>|CREATED|5001|</TF>", the string the tests compare against.
QString answer(const QString &text)
{
    return QStringLiteral("!<TF>|") + text + QStringLiteral("|</TF>");
}

// Pairs a key with text; pressOn sends only the key of each entry.
struct Key
{
    Qt::Key key;
    QString typed;
};

} // namespace

class TabFormWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *tabForm() const { return TabForm::getTabForm(5001); }
    // Null when field qn was never built, so a test can ask about refused fields without crashing.
    TQueryEdit *edit(int qn) const { return query(qn) ? query(qn)->lineEditor() : nullptr; }

    // A session with form 1 (type 2, shown) holding tab form 5001 with two pages.
    bool openTabForm(const QString &focusFlag = QStringLiteral(" "), int formType = 2)
    {
        // Succeeds only when the CREATE reply names window 5001; focusFlag fills the slot after
        // the display spec, and "T" there is what makes the later focus test receive FOCUS
        // answers.
        return openForm(formType) &&
               createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main^Notes@2~3|0|"
                                           "s:Save,999,Save it|0@30,50,20^2~3^1~4~x~S| |%1|</TF>")
                                .arg(focusFlag),
                            QStringLiteral("!<TF>|CREATED")) ==
                   answer(QStringLiteral("CREATED|5001"));
    }

    // Three fields: q0 text, q1 the field under test, q2 text.
    bool threeFields(int type, const QString &value, const QString &mask, const QString &options)
    {
        // Plays the three ADD lines in one batch and then checks that the middle field exists,
        // since a refused type would leave query(1) null.
        return session->play({addLine(0, 0, QStringLiteral("first")),
                              addLine(1, type, value, mask, options),
                              addLine(2, 0, QStringLiteral("last"))}) &&
               query(1);
    }

    QStringList pressOn(QWidget *widget, const QString &typed, const QList<Key> &keys)
    {
        // Counting before typing means the returned list holds only what this key sequence caused.
        const int from = peer()->answerLines().size();
        if (!typed.isEmpty())
            QTest::keyClicks(widget, typed);
        for (const Key &k : keys) {
            // Each key goes to whichever widget holds the focus at that moment, because an earlier
            // key in the list may have moved the focus to another field.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
            QTest::keyClick(target, k.key);
        }
        return session->answersSince(from);
    }

protected:
    // Style sheets stay off for every test in this class.
    void initTest() override { useStyleSheets = false; }

private slots:
    void createBuildsPagesDisplaysAndButtons()
    {
        QVERIFY(openTabForm());
        TabForm *form = tabForm();
        QVERIFY(form);
        QCOMPARE(form->windowNumber(), 5001);
        QVERIFY(form->getTitleLabel());
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("Customer"));
        QCOMPARE(form->getTitleLabel()->textFormat(), Qt::PlainText);
        // The single title button comes from the "s:Save,999,Save it" part of the CREATE line: it
        // answers 999 and reports the tab form number N.
        QVERIFY(form->titleButton(0));
        QCOMPARE(form->titleButton(0)->getResponse(), QStringLiteral("999"));
        QCOMPARE(form->titleButton(0)->getNumber(), N);
        // The page list "Main^Notes@2~3" must give exactly two pages, so page 3 must not exist.
        QVERIFY(form->gettab(1) && form->gettab(2) && !form->gettab(3));
        QCOMPARE(form->gettab(2)->pageGrid->columnCount(), 9);
        QVERIFY(form->topDisplay() && form->bottomDisplay());
        // The expected sizes are those the display spec in openTabForm must produce: a top grid of
        // two rows by three columns and a sunken bottom grid of four columns.
        QCOMPARE(form->topDisplay()->rowCount(), 2);
        QCOMPARE(form->topDisplay()->columnCount(), 3);
        QCOMPARE(form->bottomDisplay()->columnCount(), 4);
        QCOMPARE(form->bottomDisplay()->frameShadow(), QFrame::Sunken);
        QCOMPARE(form->parentForm, Form::getForm(1));
        QVERIFY(form->isVisible());
    }

    void createInAFullPageFormUsesAScrollArea()
    {
        // Form type 1 instead of 2; the tab form must then sit two parents below a scroll area.
        QVERIFY(openTabForm(QStringLiteral(" "), 1));
        QVERIFY(qobject_cast<QScrollArea *>(tabForm()->parentWidget()->parentWidget()));
    }

    void addMakesFieldsOfEveryKnownType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("made");
        QTest::addColumn<int>("storedType");
        // Types 0 through 24 keep their number, while type 25 is built but stored as type 0; 26
        // and -1 build no field at all.
        for (int type = 0; type <= 25; ++type)
            QTest::newRow(qPrintable(QString::number(type)))
                << type << true << (type == 25 ? 0 : type);
        QTest::newRow("26") << 26 << false << -1;
        QTest::newRow("-1") << -1 << false << -1;
    }
    void addMakesFieldsOfEveryKnownType()
    {
        QFETCH(int, type);
        QFETCH(bool, made);
        QFETCH(int, storedType);
        QVERIFY(openTabForm());
        QVERIFY(run(addLine(3, type, QStringLiteral("v"))));
        QCOMPARE(query(3) != nullptr, made);
        if (made)
            QCOMPARE(query(3)->dataType(), storedType);
        // Neither accepted nor refused types may raise a fatal error.
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void keysSendTheirAnswerSequences_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("focusAfter");
        // Builds the expected CHANGEDATA answer for field 1 with a key code and the text sent,
        // e.g. a("997", "abc") gives "!<TF>|CHANGEDATA|5001|1|997|abc|</TF>".
        const auto a = [](const QString &code, const QString &text) {
            return answer(QStringLiteral("CHANGEDATA|5001|1|") + code + QLatin1Char('|') + text);
        };
        // Columns are field type, starting value, mask, typed text, key, expected answers and the
        // field number holding the focus afterwards (0 above, 1 the same field, 2 below).
        QTest::newRow("text Enter: only the focus-out")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_Return) << QStringList{a("997", "abc")} << 2;
        QTest::newRow("text Tab acts as Enter")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_Tab) << QStringList{a("997", "abc")} << 2;
        // With no typing the value is unchanged, so leaving the field reports nothing.
        QTest::newRow("text unchanged Enter sends nothing")
            << 0 << "old"
            << " "
            << "" << int(Qt::Key_Return) << QStringList{} << 2;
        // One answer: the focus-out the move makes is the same action.
        QTest::newRow("text Down answers once")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_Down) << QStringList{a("604", "abc")} << 2;
        QTest::newRow("text Up answers once")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_Up) << QStringList{a("603", "abc")} << 0;
        QTest::newRow("text unchanged Down moves silently")
            << 0 << "old"
            << " "
            << "" << int(Qt::Key_Down) << QStringList{} << 2;
        QTest::newRow("text End submits")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_End) << QStringList{a("999", "abc")} << 1;
        // An unchanged End still submits, but as NOCHANGEDATA with an empty text.
        QTest::newRow("text unchanged End")
            << 0 << "old"
            << " "
            << "" << int(Qt::Key_End) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << 1;
        QTest::newRow("text Escape")
            << 0 << "old"
            << " "
            << "abc" << int(Qt::Key_Escape) << QStringList{a("888", "abc")} << 1;
        QTest::newRow("text F1") << 0 << "old"
                                 << " "
                                 << "abc" << int(Qt::Key_F1) << QStringList{a("501", "abc")} << 1;
        // F7 and F4 send the stored value "old" even without a change.
        QTest::newRow("text F7") << 0 << "old"
                                 << " "
                                 << "" << int(Qt::Key_F7) << QStringList{a("507", "old")} << 1;
        QTest::newRow("text F4 asks the server")
            << 0 << "old"
            << " "
            << "" << int(Qt::Key_F4) << QStringList{a("504", "old")} << 1;
        // Typed "|" and "<" become "&#124;" and "&#060;" so the text cannot break the
        // "|"-separated answer.
        QTest::newRow("typed | and < are escaped")
            << 0 << "old"
            << " "
            << "a|<b" << int(Qt::Key_Return) << QStringList{a("997", "a&#124;&#060;b")} << 2;
        // The stored value arrives escaped and is shown as "a|b"; untouched, it still counts as
        // unchanged.
        QTest::newRow("untouched field holding |")
            << 0 << "a&#124;b"
            << " "
            << "" << int(Qt::Key_End) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << 1;
        // The date "3/4/2021" is completed to "03/04/2021" before it is sent.
        QTest::newRow("date Enter: the focus-out with the completed date")
            << 1 << "01/02/2020"
            << " "
            << "3/4/2021" << int(Qt::Key_Return) << QStringList{a("997", "03/04/2021")} << 2;
        // "1/2/2020" completed to the stored form counts as unchanged, so no CHANGEDATA is sent.
        QTest::newRow("date unchanged End")
            << 1 << "1/2/2020"
            << " "
            << "" << int(Qt::Key_End) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << 1;
        QTest::newRow("date End sends the completed date")
            << 1 << "01/02/2020"
            << " "
            << "3/4/2021" << int(Qt::Key_End) << QStringList{a("999", "03/04/2021")} << 1;
        // One answer: the focus-out inside the Enter answer is the same action.
        QTest::newRow("time Enter answers once")
            << 10 << "09:00"
            << " "
            << "230p" << int(Qt::Key_Return) << QStringList{a("13", "14:30")} << 2;
        // "230p" is sent as "14:30", the 24-hour form.
        QTest::newRow("time End sends the 24-hour form")
            << 10 << "09:00"
            << " "
            << "230p" << int(Qt::Key_End) << QStringList{a("999", "14:30")} << 1;
        QTest::newRow("time unchanged End")
            << 10 << "14:30"
            << " "
            << "" << int(Qt::Key_End) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << 1;
        QTest::newRow("money unchanged End")
            << 7 << "12.50"
            << " "
            << "" << int(Qt::Key_End) << QStringList{answer("NOCHANGEDATA|5001|1|999|")} << 1;
        QTest::newRow("money Enter")
            << 7 << "12.50"
            << " "
            << "$7.25" << int(Qt::Key_Return) << QStringList{a("997", "$7.25")} << 2;
        // In the digits field the "x" is never accepted, so "4x2" arrives as "42".
        QTest::newRow("digits Enter")
            << 23 << "1"
            << " "
            << "4x2" << int(Qt::Key_Return) << QStringList{a("997", "42")} << 2;
        QTest::newRow("phone fills its mask")
            << 9 << " "
            << " "
            << "5551234567" << int(Qt::Key_Return) << QStringList{a("997", "5551234567")} << 2;
        // Escape sends the text as shown with its phone formatting, while Enter after typing sends
        // the bare digits.
        QTest::newRow("phone Escape sends the shown text")
            << 9 << "5551234567"
            << " "
            << "" << int(Qt::Key_Escape) << QStringList{a("888", "(555) 123-4567")} << 1;
        // The mask "##-##" takes only digits, so "12x34" is sent as "1234" without the dash.
        QTest::newRow("mask drops what does not fit")
            << 12 << " "
            << "##-##"
            << "12x34" << int(Qt::Key_Return) << QStringList{a("997", "1234")} << 2;
        // The composite value "A^B" has its first part replaced by "Z" and is sent with its
        // trailing empty parts, "Z^B^^".
        QTest::newRow("composite Enter answers once")
            << 22 << "A^B"
            << " "
            << "Z" << int(Qt::Key_Return) << QStringList{a("13", "Z^B^^")} << 2;
        // A "^" typed inside one part is escaped as "&#094;" so the part separators stay
        // unambiguous.
        QTest::newRow("composite escapes each part")
            << 22 << "A^B"
            << " "
            << "x^y" << int(Qt::Key_End) << QStringList{a("999", "x&#094;y^B^^")} << 1;
        // A record key field answers 13 on Enter but, unlike text, leaves the focus on field 1.
        QTest::newRow("record key Enter answers and keeps the focus")
            << 8 << "K1"
            << " "
            << "K2" << int(Qt::Key_Return) << QStringList{a("13", "K2")} << 1;
    }
    void keysSendTheirAnswerSequences()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        QFETCH(int, focusAfter);
        QVERIFY(openTabForm());
        QVERIFY(threeFields(type, value, mask, QStringLiteral(" ")));
        // The SD line sets field 1 on page 1 to the starting value, and its last flag "1" gives
        // that field the focus.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |1|</TF>").arg(value)));
        QVERIFY(edit(1)->hasFocus());
        const QStringList got = pressOn(edit(1), typed, {{Qt::Key(key), QString()}});
        QCOMPARE(got, expected);
        QVERIFY(query(focusAfter)->lineEditor()->hasFocus());
        // The tab form's own record of the current field must agree with the widget focus.
        QCOMPARE(tabForm()->currentQuery, focusAfter);
    }

    void aLoneFieldZeroAnswersInPlace_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("expected");
        // "%1" is filled with the key code, so each row lists the answers for field 0 typed "abc".
        const QString c = answer("CHANGEDATA|5001|0|%1|abc");
        QTest::newRow("Enter once") << int(Qt::Key_Return) << 0 << QStringList{c.arg("13")};
        // With no other field to move to, one Down key is expected to answer 604 twice.
        QTest::newRow("Down twice")
            << int(Qt::Key_Down) << 0 << QStringList{c.arg("604"), c.arg("604")};
        QTest::newRow("lookup submit once") << int(Qt::Key_End) << 2 << QStringList{c.arg("999")};
    }
    void aLoneFieldZeroAnswersInPlace()
    {
        QFETCH(int, key);
        QFETCH(int, type);
        QFETCH(QStringList, expected);
        QVERIFY(openTabForm());
        // Field 0 is the only field, so no key can move the focus elsewhere.
        QVERIFY(run(addLine(0, type, QStringLiteral("old"))));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|old| | | |1|</TF>")));
        QCOMPARE(pressOn(edit(0), QStringLiteral("abc"), {{Qt::Key(key), QString()}}), expected);
        QVERIFY(edit(0)->hasFocus());
    }

    void focusReportsFollowTheFocus()
    {
        QVERIFY(openTabForm(QStringLiteral("T")));
        // Must succeed before the fields are added; the test then expects the FOCUS answers below.
        QVERIFY(JVnetworkFixture::flushAfterWrite(
            JVsessionFixture::dispatcherConnection(controller())));
        QVERIFY(threeFields(0, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")));
        const int from = peer()->answerLines().size();
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|x| | | |1|</TF>")));
        QTest::keyClick(edit(1), Qt::Key_Return);
        // The SD focus reports field 1, and Enter on the unchanged value reports only the move to
        // field 2.
        QCOMPARE(session->answersSince(from),
                 (QStringList{answer("FOCUS|5001|1|"), answer("FOCUS|5001|2|")}));
    }

    void submitWaitsForTheServersBox()
    {
        QVERIFY(openTabForm());
        QVERIFY(threeFields(0, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|x| | | |1|</TF>")));
        QCOMPARE(pressOn(edit(1), QStringLiteral("abc"), {{Qt::Key_End, QString()}}),
                 QStringList{answer("CHANGEDATA|5001|1|999|abc")});
        // After End the tab form waits for the server's reply to the submit.
        QVERIFY(tabForm()->isValidationPending());
        // Until the box, nothing is answered and the focus stays.
        QCOMPARE(pressOn(edit(1), QStringLiteral("def"),
                         {{Qt::Key_Down, QString()}, {Qt::Key_Return, QString()}}),
                 QStringList{});
        QVERIFY(edit(1)->hasFocus());
        // The held keys say why nothing happened.
        QCOMPARE(EntryMark::noticeOf(edit(1)),
                 QStringLiteral("The server has not answered the submit yet: the key was not "
                                "sent."));
        // The server answers the submit with a message box; the client must reply "Y" to it.
        const QString box =
            session->ask(QStringLiteral("<FORM>|MSGBOX|1| |1|Please check the date|</FORM>"),
                         QStringLiteral("!<FORM>|MSGBOX"));
        QCOMPARE(box, QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        // Answering the box ends the wait, so keys are answered again.
        QVERIFY(!tabForm()->isValidationPending());
        // The dropped reports left the stored value alone: the edit is still a change.
        QCOMPARE(pressOn(edit(1), QString(), {{Qt::Key_End, QString()}}),
                 QStringList{answer("CHANGEDATA|5001|1|999|abcdef")});
    }

    void titleBarSaveSubmitsTheFocusedTabForm()
    {
        QVERIFY(openTabForm());
        QVERIFY(threeFields(0, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|x| | | |1|</TF>")));
        QTest::keyClicks(edit(1), QStringLiteral("new"));
        QVERIFY(tabForm()->isTitleActive());
        const int from = peer()->answerLines().size();
        // Clicking the Save title button takes the focus out of field 1, which still holds the
        // typed "new".
        QTest::mouseClick(tabForm()->titleButton(0), Qt::LeftButton);
        // The field being left reports first, then the submit of the tab form it belongs to.
        QCOMPARE(session->answersSince(from), (QStringList{answer("CHANGEDATA|5001|1|997|new"),
                                                           answer("NOCHANGEDATA|5001|1|999|")}));
    }

    void functionKeyTwoKeepsTheFormBusyUntilSD()
    {
        QVERIFY(openTabForm());
        QVERIFY(threeFields(0, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|x| | | |1|</TF>")));
        // F2 answers 502 with the stored value and leaves the tab form disabled under an override
        // cursor.
        QCOMPARE(pressOn(edit(1), QString(), {{Qt::Key_F2, QString()}}),
                 QStringList{answer("CHANGEDATA|5001|1|502|x")});
        QVERIFY(!tabForm()->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        // The dispatcher's own wait cursor is not the tab form's to take.
        QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
        // An SD without the focus flag ends the busy state and sets the value to "y".
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|y| | | | |</TF>")));
        QVERIFY(tabForm()->isEnabled());
        // Only the tab form's cursor was popped: the stack goes from two to one, and the test's
        // own restore empties it.
        QVERIFY(QApplication::overrideCursor());
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(edit(1)->text(), QStringLiteral("y"));
    }

    void sdWithFocusShowsTheFieldsPage()
    {
        QVERIFY(openTabForm());
        // Field 0 goes on page 1 and field 3 on page 2, so focusing field 3 needs a page change.
        QVERIFY(session->play({addLine(0, 0), addLine(3, 0, QStringLiteral("p2"), " ", " ", 2)}));
        // page(0) is expected before the focusing SD and gone after it.
        QVERIFY(tabForm()->page(0));
        // The SD names page 2, field 3, an escaped value and the description "desc", with the
        // focus flag set.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |2|3|new &#124; value| |desc| |1|</TF>")));
        QVERIFY(!tabForm()->page(0));
        QCOMPARE(tabForm()->getTabWidget()->currentWidget(), tabForm()->gettab(2));
        QVERIFY(edit(3)->hasFocus());
        // The entity "&#124;" is shown as a plain "|".
        QCOMPARE(edit(3)->text(), QStringLiteral("new | value"));
        QCOMPARE(query(3)->getDescriptionLabel()->text(), QStringLiteral("desc"));
        // Without the focus a visible tab form keeps its page.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|other| | | | |</TF>")));
        QCOMPARE(tabForm()->getTabWidget()->currentWidget(), tabForm()->gettab(2));
    }

    void refreshDisplayTitleAndCache()
    {
        QVERIFY(openTabForm());
        QVERIFY(threeFields(0, QStringLiteral("x"), QStringLiteral(" "), QStringLiteral(" ")));
        // REFRESH takes "^"-separated entries of "~"-separated parts: field 1 gets "one~1" once
        // "&#126;" is decoded, plus description "d1"; the "x~2" entry carries no value, so field 2
        // keeps "last"; "bad" is ignored.
        QVERIFY(run(QStringLiteral("<TF>|REFRESH|5001| |x~1~one&#126;1~d1^x~2^bad|</TF>")));
        QCOMPARE(edit(1)->text(), QStringLiteral("one~1"));
        QCOMPARE(query(1)->getDescriptionLabel()->text(), QStringLiteral("d1"));
        QCOMPARE(edit(2)->text(), QStringLiteral("last"));
        // SETDISPLAY writes row 1, column 2 of the top display; "R~S" gives right alignment.
        QVERIFY(run(QStringLiteral("<TF>|SETDISPLAY|5001|T|1|2|Total &#60;b&#62;| |R~S|</TF>")));
        JV_Label *cell = tabForm()->topDisplay()->cell(1, 2);
        QCOMPARE(cell->text(), QStringLiteral("Total <b>"));
        // Plain text keeps the decoded "<b>" as characters and not markup.
        QCOMPARE(cell->textFormat(), Qt::PlainText);
        QCOMPARE(cell->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(run(QStringLiteral("<TF>|NEWTITLE|5001| |Customer 42|</TF>")));
        QCOMPARE(tabForm()->getTitleLabel()->text(), QStringLiteral("Customer 42"));
        // CACHE is a query that must be answered, here with 0.
        QCOMPARE(
            session->ask(QStringLiteral("<TF>|CACHE|5001|</TF>"), QStringLiteral("!<TF>|CACHE")),
            answer(QStringLiteral("CACHE|0")));
    }

    void commandsNamingNothingAreDropped_data()
    {
        QTest::addColumn<QString>("line");
        // Each line names a tab form number, page, field, group or display cell that is absent or
        // out of range, or is too short to parse.
        QTest::newRow("SD to a missing tab form") << "<TF>|SD|5099| |1|1|v| | | |1|</TF>";
        QTest::newRow("number below the range") << "<TF>|NEWTITLE|4000| |x|</TF>";
        QTest::newRow("number above the range") << "<TF>|REFRESH|5150| |x~1~v|</TF>";
        QTest::newRow("SD to a missing query") << "<TF>|SD|5001| |1|150|v| | | |1|</TF>";
        // Query 250 lies past the field table, while 150 is inside it but unbuilt.
        QTest::newRow("SD to a query past the table") << "<TF>|SD|5001| |1|250|v| | | |1|</TF>";
        QTest::newRow("ADD to a missing page") << addLine(5, 0, "v", " ", " ", 9);
        QTest::newRow("ADD to page 60") << addLine(5, 0, "v", " ", " ", 60);
        QTest::newRow("ADD of query 200") << addLine(200, 0);
        QTest::newRow("ADD to the placeholder page 0") << addLine(5, 0, "v", " ", " ", 0);
        QTest::newRow("ADD of query -1") << addLine(-1, 0);
        QTest::newRow("ADD in group 25") << addLine(5, 0, "v", " ", " ", 1, 25);
        QTest::newRow("ADD to a missing tab form") << "<TF>|ADD|5002|0|1|1|0|P|||v||||||</TF>";
        QTest::newRow("SETDISPLAY outside the grid") << "<TF>|SETDISPLAY|5001|T|30|30|x| | |</TF>";
        QTest::newRow("SETDISPLAY of no display") << "<TF>|SETDISPLAY|5001|Q|0|0|x| | |</TF>";
        QTest::newRow("REFRESH of missing queries") << "<TF>|REFRESH|5001| |x~300~v^x~-4~v|</TF>";
        QTest::newRow("short ADD") << "<TF>|ADD|5001|</TF>";
    }
    void commandsNamingNothingAreDropped()
    {
        QFETCH(QString, line);
        QVERIFY(openTabForm());
        // Field 1 holding "keep" shows that a refused command did not touch a field that does
        // exist.
        QVERIFY(run(addLine(1, 0, QStringLiteral("keep"))));
        const int from = peer()->answerLines().size();
        QVERIFY(run(line));
        QCOMPARE(session->answersSince(from), QStringList{});
        QCOMPARE(edit(1)->text(), QStringLiteral("keep"));
        QVERIFY(!query(5));
        // A refused field is never built: a shown field the server cannot reach takes typing
        // nobody hears.
        QCOMPARE(tabForm()->findChildren<TQuery *>().size(), 1);
        QVERIFY(!JVdialogs::fatalRaised());
        // Refusal is silent: no fatal error and no dialog request.
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // The last numbers of the field table are fields like any other.
    void theLastQueryNumberIsReachable()
    {
        QVERIFY(openTabForm());
        // Query 199 is accepted on page 2, while the refusal test shows that query 200 is not.
        QVERIFY(run(addLine(199, 0, QStringLiteral("old"), " ", " ", 2)));
        QVERIFY(query(199));
        QCOMPARE(query(199)->getTab(), tabForm()->gettab(2));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |2|199|new| | | | |</TF>")));
        QCOMPARE(edit(199)->text(), QStringLiteral("new"));
    }

    void anotherSessionCannotReachTheTabForm()
    {
        QVERIFY(openTabForm());
        // A second session with its own connection tries to retitle, add to and focus tab form
        // 5001.
        JVsessionFixture other;
        QVERIFY(other.start(2));
        const int from = other.peer->answerLines().size();
        QVERIFY(other.play({QStringLiteral("<TF>|NEWTITLE|5001| |Taken|</TF>"),
                            addLine(1, 0, QStringLiteral("theirs")),
                            QStringLiteral("<TF>|SD|5001| |1|1|v| | | |1|</TF>")}));
        // The other session gets no answers, and the first session's title and fields stay
        // unchanged.
        QCOMPARE(other.answersSince(from), QStringList{});
        QCOMPARE(tabForm()->getTitleLabel()->text(), QStringLiteral("Customer"));
        QVERIFY(!query(1));
    }

    void aFullTableStopsTheCreate()
    {
        QVERIFY(openTabForm());
        // The unique_ptrs own the filler tab forms, so they are destroyed when the test returns.
        std::vector<std::unique_ptr<TabForm>> filler;
        // Fills every free slot of the tab form table with minimal forms that have no parent.
        while (TabForm::hasFreeSlot())
            filler.push_back(
                std::make_unique<TabForm>(nullptr, QStringList{"<TF>", "</TF>"}, nullptr));
        const int count = TabForm::tabFormCount;
        const int from = peer()->answerLines().size();
        // Sent raw instead of through run, and the test then waits up to 5000 ms for the fatal
        // error the full table must raise.
        peer()->sendLine(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Second|Main|0| | | | |</TF>"));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        // The refused CREATE adds nothing to the count and sends no CREATED answer.
        QCOMPARE(TabForm::tabFormCount, count);
        QCOMPARE(session->answersSince(from), QStringList{});
    }
};

JV_TEST_MAIN(TabFormWireTest)
#include "tst_tabform_wire.moc"
