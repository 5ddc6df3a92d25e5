// Yes/no, radio and check-box fields through a real connection against the scripted test
// server: their values, letters, Space, clicks, NOEDIT and the answers they send.

#include "JVsessionFixture.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"

#include <QApplication>

namespace {

// The text before ^ becomes the prompt, shown as "Colour " with a trailing blank, and each
// ~-separated entry gives one radio button from a label and the one-letter key that is its value,
// so this line makes three buttons keyed R, G and B.
const QString COLOURS = QStringLiteral("Colour^Red,R~Green,G~Blue,B");
// For the check-box field the value is the keys of the checked boxes, read back in box order, so a
// value of "CA" comes back as "AC".
const QString LETTERS = QStringLiteral("Pick^A box,A~B box,B~C box,C");

// A point a button takes as a hit: its label, not the stretched space beside it.
QPoint onIndicator(QWidget *button)
{
    // Five pixels from the left edge at half the height lands on the button's indicator and label,
    // wherever the layout stretches the button.
    return QPoint(5, button->height() / 2);
}

} // namespace

// Field types used below: 19 builds a radio group, 20 check boxes and 6 a yes/no pair.
class ChoiceWireTest : public JVsessionTest
{
    Q_OBJECT

    // A tab form whose field 1 is the one under test, between two text fields, with the focus.
    bool openField(int type, const QString &prompt, const QString &value,
                   const QString &options = QStringLiteral(" "))
    {
        // Field 1 gets the given type, prompt, value and options. The options default to a single
        // blank, which carries no flag such as NOEDIT.
        return JVsessionTest::openField(
            JVfieldLine(1, type).prompt(prompt).value(value).options(options).tip(
                QStringLiteral("Tip for field")),
            value);
    }

    // The count of answers is taken before any key, so answersSince returns only what these keys
    // sent. Each key goes to whatever widget has the focus when it is pressed, so a key that moves
    // the focus sends the next key to the new widget.
    QStringList keys(const QList<int> &pressed)
    {
        const int from = peer()->answerLines().size();
        for (int key : pressed)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        return session->answersSince(from);
    }

protected:
    // Style sheets are off for every test in this class.
    void initTest() override { useStyleSheets = false; }

private slots:
    void radioLettersSpaceAndClicks()
    {
        // Value "R" checks the first button, Red.
        QVERIFY(openField(19, COLOURS, QStringLiteral("R")));
        RadioQuery *radio = query(1)->getRadio();
        QVERIFY(radio && radio->hasFocus());
        QCOMPARE(radio->count(), 3);
        QCOMPARE(radio->value(), QStringLiteral("R"));
        QCOMPARE(query(1)->getPromptLabel()->text(), QStringLiteral("Colour "));
        // The focused group's background is expected in the colour (255, 255, 150).
        QCOMPARE(radio->palette().color(QPalette::Active, QPalette::Window), QColor(255, 255, 150));

        // A letter picks the button whose key is that letter (G gives Green) and sends a single
        // change answer under 605 with the new key.
        QCOMPARE(keys({Qt::Key_G}), QStringList{changed("605", "G")});
        QCOMPARE(radio->value(), QStringLiteral("G"));
        QCOMPARE(query(1)->getStoredValue(), QStringLiteral("G"));
        // Clicking the checked button again sends nothing.
        const int from = peer()->answerLines().size();
        // Button 1 is Green, which the G key has already checked.
        QTest::mouseClick(radio->button(1), Qt::LeftButton, {}, onIndicator(radio->button(1)));
        QCOMPARE(session->answersSince(from), QStringList{});
        const int clicked = peer()->answerLines().size();
        // A click on Blue reports B under 605, the same answer a letter key sends.
        QTest::mouseClick(radio->button(2), Qt::LeftButton, {}, onIndicator(radio->button(2)));
        QCOMPARE(session->answersSince(clicked), QStringList{changed("605", "B")});
        // Space clears the group: no button stays checked.
        QCOMPARE(keys({Qt::Key_Space}), QStringList{changed("605", " ")});
        QCOMPARE(radio->value(), QStringLiteral(" "));
        QVERIFY(!radio->button(2)->isChecked());
        // An empty value from the server clears it too, one matching nothing as well.
        radio->setValue(QStringLiteral("G"));
        // A blank value from the server empties the group.
        query(1)->updateValue(QStringLiteral(" "), QString());
        QCOMPARE(radio->value(), QStringLiteral(" "));
        radio->setValue(QStringLiteral("G"));
        // Z is no button's key, so the group does not keep G: its value becomes blank.
        radio->setValue(QStringLiteral("Z"));
        QCOMPARE(radio->value(), QStringLiteral(" "));
    }

    void radioEnterAndEndReportOnLeaving()
    {
        QVERIFY(openField(19, COLOURS, QStringLiteral("R")));
        // Return: the focus moves on and leaving runs Enter handling (an unchanged group).
        QCOMPARE(keys({Qt::Key_Return}), QStringList{});
        // Return sent nothing because the value is still R, and it moved the focus to field 2's
        // line editor.
        QVERIFY(query(2)->lineEditor()->hasFocus());
        // The focus goes back to field 1 for the End check that follows.
        query(1)->setFocus();
        // End sends the value; after the letter's report the server knows it already.
        QCOMPARE(keys({Qt::Key_B, Qt::Key_End}),
                 (QStringList{changed("605", "B"),
                              QStringLiteral("!<TF>|NOCHANGEDATA|5001|1|999||</TF>")}));
    }

    void radioNOEDITChangesNothing()
    {
        // With NOEDIT, only the button for the current value stays enabled.
        QVERIFY(openField(19, COLOURS, QStringLiteral("R"), QStringLiteral("NOEDIT")));
        RadioQuery *radio = query(1)->getRadio();
        QVERIFY(radio->isNOEDIT());
        QVERIFY(radio->button(0)->isEnabled());
        QVERIFY(!radio->button(1)->isEnabled());
        // Neither a letter nor Space sends an answer or changes the value.
        QCOMPARE(keys({Qt::Key_G, Qt::Key_Space}), QStringList{});
        QCOMPARE(radio->value(), QStringLiteral("R"));
        // The server's new value stays the only enabled button.
        query(1)->updateValue(QStringLiteral("B"), QString());
        // The enabled button follows the server's new value, from index 0 to index 2.
        QVERIFY(radio->button(2)->isEnabled());
        QVERIFY(!radio->button(0)->isEnabled());
    }

    void aRadioEntryWithoutValueMatchesNoKey()
    {
        // "Plain" has no ",key" part, yet it still makes a button, so there are two.
        QVERIFY(openField(19, QStringLiteral("X^Plain~Red,R"), QStringLiteral(" ")));
        RadioQuery *radio = query(1)->getRadio();
        QCOMPARE(radio->count(), 2);
        // P is Plain's first letter, but letters are matched against keys, and Plain has none.
        QCOMPARE(keys({Qt::Key_P}), QStringList{});
        QCOMPARE(radio->value(), QStringLiteral(" "));
    }

    void checkBoxesByValueLetterSpaceAndEnd()
    {
        // Type 20 builds the check boxes, and "CA" checks boxes A and C whatever order the letters
        // come in.
        QVERIFY(openField(20, LETTERS, QStringLiteral("CA")));
        CheckBoxQuery *boxes = query(1)->getCheckBoxes();
        QVERIFY(boxes && boxes->hasFocus());
        QVERIFY(boxes->box(0)->isChecked() && !boxes->box(1)->isChecked() &&
                boxes->box(2)->isChecked());
        QCOMPARE(boxes->value(), QStringLiteral("AC"));
        // A letter ticks its box but sends nothing yet. The check boxes report on End, not on each
        // letter as the radio group does.
        QCOMPARE(keys({Qt::Key_B}), QStringList{});
        QCOMPARE(boxes->value(), QStringLiteral("ABC"));
        // End sends the whole value under 999.
        QCOMPARE(keys({Qt::Key_End}), QStringList{changed("999", "ABC")});
        // A fresh Space sets every box to the program-wide flag (false first), then flips it.
        QCOMPARE(keys({Qt::Key_Space}), QStringList{});
        // The first Space cleared every box, and the value is now empty rather than a blank.
        QCOMPARE(boxes->value(), QString());
        // The second Space flips the flag to true and checks all three boxes.
        keys({Qt::Key_Space});
        QCOMPARE(boxes->value(), QStringLiteral("ABC"));
    }

    void checkBoxesNOEDITIgnoreKeysAndMouse()
    {
        // With NOEDIT and value B, only box B is enabled.
        QVERIFY(openField(20, LETTERS, QStringLiteral("B"), QStringLiteral("NOEDIT")));
        CheckBoxQuery *boxes = query(1)->getCheckBoxes();
        QVERIFY(boxes->isNOEDIT());
        QVERIFY(!boxes->box(0)->isEnabled() && boxes->box(1)->isEnabled());
        keys({Qt::Key_A, Qt::Key_Space, Qt::Key_B});
        QTest::mouseClick(boxes->box(1), Qt::LeftButton, {}, onIndicator(boxes->box(1)));
        // Neither the keys nor the click on B changed the value.
        QCOMPARE(boxes->value(), QStringLiteral("B"));
    }

    // Each row holds an optional letter, the key that leaves the field, and the answers expected.
    // Return and Tab report under 13, Down under 997, and Key_unknown stands for no letter.
    void yesNoReturnReportsOnLeaving_data()
    {
        QTest::addColumn<int>("letter");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Y then Return: Enter handling")
            << int(Qt::Key_Y) << int(Qt::Key_Return) << QStringList{changed("13", "Y")};
        QTest::newRow("n then Tab: Enter handling")
            << int(Qt::Key_N) << int(Qt::Key_Tab) << QStringList{changed("13", "N")};
        QTest::newRow("Y then Down: the focus change")
            << int(Qt::Key_Y) << int(Qt::Key_Down) << QStringList{changed("997", "Y")};
        QTest::newRow("unchanged Return")
            << int(Qt::Key_unknown) << int(Qt::Key_Return) << QStringList{};
    }
    void yesNoReturnReportsOnLeaving()
    {
        QFETCH(int, letter);
        QFETCH(int, key);
        QFETCH(QStringList, expected);
        // Type 6 builds the yes/no pair, and it starts with a blank value.
        QVERIFY(openField(6, QStringLiteral("Member"), QStringLiteral(" ")));
        YesNo *yesNo = query(1)->getYesNo();
        QVERIFY(yesNo && yesNo->hasFocus());
        QCOMPARE(yesNo->value(), QStringLiteral(" "));
        QList<int> pressed{key};
        // The letter goes first, so the field's value changes before the key that leaves it.
        if (letter != Qt::Key_unknown)
            pressed.prepend(letter);
        QCOMPARE(keys(pressed), expected);
        // In every row the focus ends in field 2's line editor.
        QVERIFY(query(2)->lineEditor()->hasFocus());
    }

    void yesNoSpaceClears()
    {
        QVERIFY(openField(6, QStringLiteral("Member"), QStringLiteral("Y")));
        YesNo *yesNo = query(1)->getYesNo();
        QVERIFY(yesNo->yesButton()->isChecked());
        // Space clears the pair back to a blank.
        keys({Qt::Key_Space});
        QCOMPARE(yesNo->value(), QStringLiteral(" "));
        // A lower-case n from the server reads back as N.
        query(1)->updateValue(QStringLiteral("n"), QString());
        QCOMPARE(yesNo->value(), QStringLiteral("N"));
    }
};

JV_TEST_MAIN(ChoiceWireTest)
#include "tst_choice_wire.moc"
