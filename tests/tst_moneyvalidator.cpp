// The money validator (the "$" form with two decimals within a range, and its completion) and
// the digits-only validator.

#include "JVtestenv.h"

#include "forms/fields/MoneyValidator.h"
#include "forms/fields/NumericValidator.h"

#include <QLineEdit>

namespace {
// Checks MoneyValidator and NumericValidator on their own, with no server. validate must classify
// text without editing it or moving the cursor; fixup and complete turn input into the $-led,
// two-decimal form; readServerAmount reads the amount layouts a server sends. One QLineEdit test
// shows how the validator's states and fixup act together while a user types and presses Return.
// fieldBottom and fieldTop, −1000000 and 1000000, are the range most rows use.
constexpr double fieldBottom = -1000000.0;
constexpr double fieldTop = 1000000.0;
} // namespace

class TestMoneyValidator : public JVtestCase
{
    Q_OBJECT
private slots:
    void construction();
    void validate_data();
    void validate();
    void fixup_data();
    void fixup();
    void lineEditCompletesOnReturn();
    void amountsAreFormattedNeverReplaced_data();
    void amountsAreFormattedNeverReplaced();
    void numeric_data();
    void numeric();
};

void TestMoneyValidator::construction()
{
    QObject parent;
    // The top differs from fieldTop so the check shows top() returns the argument given.
    MoneyValidator money(fieldBottom, 10000000.0, &parent, "amount");
    QCOMPARE(money.parent(), &parent);
    QCOMPARE(money.objectName(), QStringLiteral("amount"));
    QCOMPARE(money.bottom(), fieldBottom);
    QCOMPARE(money.top(), 10000000.0);
    QCOMPARE(money.decimals(), 2);
    QVERIFY(MoneyValidator(0.0, 1.0).objectName().isEmpty());

    NumericValidator numeric(&parent, "numeric");
    QCOMPARE(numeric.objectName(), QStringLiteral("numeric"));
    QVERIFY(NumericValidator().objectName().isEmpty());
}

void TestMoneyValidator::validate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("bottom");
    QTest::addColumn<double>("top");
    QTest::addColumn<int>("state");

    // States are held as ints so the data table can carry them; validate's result is cast back to
    // int for the comparison.
    const int ok = QValidator::Acceptable;
    const int mid = QValidator::Intermediate;
    const int bad = QValidator::Invalid;
    const double b = fieldBottom;
    const double t = fieldTop;

    // Empty and all-blank text is Acceptable, so a field may be left empty.
    QTest::newRow("empty") << "" << b << t << ok;
    QTest::newRow("blanks") << "   " << b << t << ok;
    QTest::newRow("$12.50") << "$12.50" << b << t << ok;
    QTest::newRow("$.50") << "$.50" << b << t << ok;
    // Blanks after the $ and after the number are allowed; a blank before the $ makes the text
    // Invalid, as a row below shows.
    QTest::newRow("$ 12.50") << "$ 12.50" << b << t << ok;
    QTest::newRow("trailing blank") << "$12.50 " << b << t << ok;
    // A missing $ or other than two decimals is Intermediate: the text can still be completed, and
    // fixup adds the $ and brings it to two places.
    QTest::newRow("no dollar") << "12.50" << b << t << mid;
    QTest::newRow("one decimal") << "$12.5" << b << t << mid;
    QTest::newRow("no point") << "$12" << b << t << mid;
    QTest::newRow("point, no decimals") << "$12." << b << t << mid;
    QTest::newRow("three decimals") << "$12.345" << b << t << mid;
    QTest::newRow("dollar after a digit") << "1$2.50" << b << t << bad;
    QTest::newRow("dollar after a blank") << " $12.50" << b << t << bad;
    QTest::newRow("second dollar") << "$$12.50" << b << t << bad;
    QTest::newRow("negative") << "$-5.00" << b << t << ok;
    // With bottom 0 any minus, even alone or after the $, is Invalid, since no completion can
    // bring it into range; with a negative bottom the same text is Acceptable.
    QTest::newRow("negative, bottom 0") << "$-5.00" << 0.0 << t << bad;
    QTest::newRow("lone minus, bottom 0") << "-" << 0.0 << t << bad;
    QTest::newRow("dollar minus, bottom 0") << "$ -" << 0.0 << t << bad;
    QTest::newRow("zero, bottom 0") << "$0.00" << 0.0 << t << ok;
    // Bare pieces of an amount ($, -, ., $-.) are Intermediate, so typing can go on from them.
    QTest::newRow("lone dollar") << "$" << b << t << mid;
    QTest::newRow("lone minus") << "-" << b << t << mid;
    QTest::newRow("lone point") << "." << b << t << mid;
    QTest::newRow("minus point") << "$-." << b << t << mid;
    QTest::newRow("blanks around minus") << " - " << b << t << mid;
    // Well-formed but outside the range gives Intermediate, not Invalid: $2000000.00 is above
    // 1000000 here but Acceptable with a top of 10000000.
    QTest::newRow("above top") << "$2000000.00" << b << t << mid;
    QTest::newRow("within a larger top") << "$2000000.00" << b << 10000000.0 << ok;
    QTest::newRow("at top") << "$1000000.00" << b << t << ok;
    QTest::newRow("at bottom") << "$-1000000.00" << b << t << ok;
    // Both bounds are inclusive: $-1000000.00 is Acceptable and one cent lower is not.
    QTest::newRow("below bottom") << "$-1000000.01" << b << t << mid;
    QTest::newRow("two points") << "$1.2.3" << b << t << bad;
    QTest::newRow("two points together") << "$1..5" << b << t << bad;
    QTest::newRow("letters") << "$abc" << b << t << bad;
    QTest::newRow("letter after digits") << "$12a" << b << t << bad;
    QTest::newRow("letter between digits") << "$1x2.00" << b << t << bad;
    QTest::newRow("two exponents") << "$1e1e1" << b << t << bad;
    // One exponent is Intermediate and two are Invalid; a minus after the digits stays
    // Intermediate in every position the rows try.
    QTest::newRow("exponent") << "$1e2" << b << t << mid;
    QTest::newRow("minus and digits after") << "$12-3" << b << t << mid;
    QTest::newRow("lone minus after") << "$12-" << b << t << mid;
    QTest::newRow("minus after one decimal") << "$12.5-" << b << t << mid;
    QTest::newRow("minus and digit after point") << "$12.-3" << b << t << mid;
    QTest::newRow("minus after two decimals") << "$12.50-" << b << t << mid;
    QTest::newRow("minus and digits after decimals") << "$12.50-3" << b << t << mid;
    // Texts that read as infinity or NaN are Invalid, including 1e999, which overflows a double.
    QTest::newRow("inf") << "$inf" << b << t << bad;
    QTest::newRow("minus inf") << "$-inf" << b << t << bad;
    QTest::newRow("nan") << "$nan" << b << t << bad;
    QTest::newRow("overflow") << "$1e999" << b << t << bad;
}

void TestMoneyValidator::validate()
{
    QFETCH(QString, text);
    QFETCH(double, bottom);
    QFETCH(double, top);
    QFETCH(int, state);

    MoneyValidator validator(bottom, top);
    const QString before = text;
    // The cursor starts at 3; the validator must leave both the text and the cursor as they were.
    int pos = 3;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, before);
    QCOMPARE(pos, 3);
}

void TestMoneyValidator::fixup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("one decimal") << "12.5"
                                 << "$12.50";
    QTest::newRow("dollar and whole number") << "$7"
                                             << "$7.00";
    // The surrounding blanks are dropped and the value rounded to two places: 3.456 becomes $3.46.
    QTest::newRow("rounded") << " 3.456 "
                             << "$3.46";
    QTest::newRow("negative") << "-5"
                              << "$-5.00";
    QTest::newRow("dollar negative") << "$-5.5"
                                     << "$-5.50";
    // Text with no number in it becomes $0.00, as inf and nan do below.
    QTest::newRow("no number") << "abc"
                               << "$0.00";
    // A lone $ is cleared to empty; with blanks after it only the $ is removed, so "$ " leaves "
    // ".
    QTest::newRow("lone dollar") << "$"
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    // Blanks without a $ stay as they are, being Acceptable already.
    QTest::newRow("blanks stay") << "  "
                                 << "  ";
    QTest::newRow("dollar and blanks") << "$ "
                                       << " ";
    QTest::newRow("inf") << "inf"
                         << "$0.00";
    QTest::newRow("nan") << "$nan"
                         << "$0.00";
    QTest::newRow("already done") << "$12.50"
                                  << "$12.50";
}

void TestMoneyValidator::fixup()
{
    QFETCH(QString, text);
    QFETCH(QString, result);

    MoneyValidator validator(fieldBottom, fieldTop);
    validator.fixup(text);
    QCOMPARE(text, result);
}

// The line edit refuses Invalid keystrokes, keeps Intermediate ones, and completes the text
// through the fixup when editing ends on a text that is not acceptable.
void TestMoneyValidator::lineEditCompletesOnReturn()
{
    QLineEdit edit;
    // The edit is the validator's parent, but the validator lives on the stack and is destroyed
    // before the edit, so the edit never deletes it.
    MoneyValidator validator(fieldBottom, fieldTop, &edit);
    edit.setValidator(&validator);
    // The a after 12 is Invalid and refused by the edit; each other keystroke leaves Intermediate
    // text and is kept.
    QTest::keyClicks(&edit, QStringLiteral("12a.5"));
    QCOMPARE(edit.text(), QStringLiteral("12.5"));
    QVERIFY(!edit.hasAcceptableInput());
    // Return on an edit whose text is not Acceptable calls fixup, turning 12.5 into $12.50.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(edit.text(), QStringLiteral("$12.50"));
    QVERIFY(edit.hasAcceptableInput());
}

// What a field does with an amount: a typed one is formatted, never rounded or replaced; a
// server's is read in the usual layouts. What neither can read stays as it was.
void TestMoneyValidator::amountsAreFormattedNeverReplaced_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("result");

    // complete returns true and rewrites the text when it can; -0 comes out as $0.00, without a
    // sign.
    QTest::newRow("typed one decimal") << true << "99.9" << true << "$99.90";
    QTest::newRow("typed negative") << true << "-5" << true << "$-5.00";
    QTest::newRow("typed empty") << true << "$ " << true << "";
    QTest::newRow("typed minus zero") << true << "-0" << true << "$0.00";
    // Three decimals, no number, an exponent or a value above the top make complete return false
    // and leave the typed text untouched, so nothing is rounded or replaced.
    QTest::newRow("typed three decimals") << true << "12.345" << false << "12.345";
    QTest::newRow("typed no number") << true << "abc" << false << "abc";
    QTest::newRow("typed exponent") << true << "1e3" << false << "1e3";
    QTest::newRow("typed above top") << true << "2000000" << false << "2000000";
    // A server's amount may carry thousands separators, a trailing minus or parentheses for a
    // negative; each is read into the $ form.
    QTest::newRow("server separators") << false << "1,234.56" << true << "$1234.56";
    QTest::newRow("server sign after") << false << "12.50-" << true << "$-12.50";
    QTest::newRow("server parentheses") << false << "($1,000.00)" << true << "$-1000.00";
    // A separator off the three-digit grouping, two signs at once or three decimals are refused,
    // and the text stays as sent.
    QTest::newRow("server misplaced separator") << false << "12,34.56" << false << "12,34.56";
    QTest::newRow("server two signs") << false << "(-5)" << false << "(-5)";
    QTest::newRow("server three decimals") << false << "999999.999" << false << "999999.999";
}

void TestMoneyValidator::amountsAreFormattedNeverReplaced()
{
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, result);

    const MoneyValidator validator(fieldBottom, fieldTop);
    // Both calls work on the text in place and return whether they could read it.
    QCOMPARE(typed ? validator.complete(text) : validator.readServerAmount(text), read);
    QCOMPARE(text, result);
}

void TestMoneyValidator::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("state");

    const int ok = QValidator::Acceptable;
    const int bad = QValidator::Invalid;
    QTest::newRow("empty") << "" << ok;
    QTest::newRow("blanks") << "   " << ok;
    QTest::newRow("digits") << "0123456789" << ok;
    // At most 100 digits: 100 are Acceptable and 101 Invalid.
    QTest::newRow("100 digits") << QString(100, QLatin1Char('7')) << ok;
    QTest::newRow("101 digits") << QString(101, QLatin1Char('7')) << bad;
    // Blanks around the digits are allowed but not between them, and no sign or point is allowed
    // at all.
    QTest::newRow("blanks around") << "  42 " << ok;
    QTest::newRow("blank between") << "4 2" << bad;
    QTest::newRow("minus") << "-42" << bad;
    QTest::newRow("minus after") << "42-" << bad;
    QTest::newRow("point") << "4.2" << bad;
    QTest::newRow("letter") << "4a" << bad;
    // Only ASCII digits count; digits of another script are Invalid.
    QTest::newRow("other script's digits") << QStringLiteral("\u0664\u0662") << bad;
}

void TestMoneyValidator::numeric()
{
    QFETCH(QString, text);
    QFETCH(int, state);

    NumericValidator validator;
    const QString before = text;
    // As with the money validator, text and cursor must come back unchanged.
    int pos = 1;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, before);
    QCOMPARE(pos, 1);
}

JV_TEST_MAIN(TestMoneyValidator)
#include "tst_moneyvalidator.moc"
