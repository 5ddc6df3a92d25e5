// The date validator: shortcut characters, the characters a date may hold, the completion of
// partial entries relative to today, and what it reports as the date.

#include "JVtestenv.h"

#include "DateReport.h"
#include "core/JVclock.h"
#include "forms/fields/DateValidator.h"

#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Rows that expect no report use this value. It differs from "0/0/0", which the validate rows
// expect for text that is accepted but is not yet a whole date.
const QString none = DateReport::none();

// Sets JVclock's current time, so completions measured from today give the same result on every
// run.
void pinToday(int year, int month, int day)
{
    JVclock::setNow(QDateTime(QDate(year, month, day), QTime(14, 5)));
}

} // namespace

class TestDateValidator : public JVtestCase
{
    Q_OBJECT
protected:
    // Each test starts on 15 May 2024. So "." gives 05/15/2024, and "+" on an incomplete date
    // gives 05/16/2024.
    void initTest() override { pinToday(2024, 5, 15); }

private slots:
    void validate_data();
    void validate();
    void typingIntoALineEdit();
    void fixup_data();
    void fixup();
    void entriesNameADateOrNone_data();
    void entriesNameADateOrNone();
    void yearCompletionFollowsTheCurrentYear_data();
    void yearCompletionFollowsTheCurrentYear();
};

// The columns are the input text and cursor, then the state, the rewritten text and cursor, and
// the date reported through validDate.
void TestDateValidator::validate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultPos"); // -1: the cursor is not moved
    QTest::addColumn<QString>("date");

    const int ok = QValidator::Acceptable;
    const int bad = QValidator::Invalid;
    // A "." anywhere replaces the text with today's date and puts the cursor at 10, the end of
    // mm/dd/yyyy.
    QTest::newRow("dot gives today")
        << "03/07/2024." << 11 << ok << "05/15/2024" << 10 << "5/15/2024";
    QTest::newRow("dot in the middle")
        << "03/.07/2024" << 4 << ok << "05/15/2024" << 10 << "5/15/2024";
    // "+" and "=" step one day forward and "-" one day back from the date typed before them. For
    // example, 03/07/2024 followed by "+" becomes 03/08/2024, reported without leading zeros as
    // 3/8/2024.
    QTest::newRow("plus") << "03/07/2024+" << 11 << ok << "03/08/2024" << 10 << "3/8/2024";
    QTest::newRow("equals") << "03/07/2024=" << 11 << ok << "03/08/2024" << 10 << "3/8/2024";
    QTest::newRow("minus") << "03/07/2024-" << 11 << ok << "03/06/2024" << 10 << "3/6/2024";
    QTest::newRow("plus typed inside")
        << "03/07/+2024" << 7 << ok << "03/08/2024" << 10 << "3/8/2024";
    // Steps carry over month and year ends: 2024 is a leap year, so 02/29 plus one day is 03/01,
    // and 01/01/2024 minus one day is 12/31/2023.
    QTest::newRow("plus over month end")
        << "02/29/2024+" << 11 << ok << "03/01/2024" << 10 << "3/1/2024";
    QTest::newRow("minus over year start")
        << "01/01/2024-" << 11 << ok << "12/31/2023" << 10 << "12/31/2023";
    // When the text before the shortcut is not a whole valid date (the placeholder, a partial
    // entry or 30 February), the step starts from today: 16 May for "+", 14 May for "-".
    QTest::newRow("plus on placeholder")
        << "mm/dd/yyyy+" << 11 << ok << "05/16/2024" << 10 << "5/16/2024";
    QTest::newRow("minus on partial date")
        << "03/0-" << 5 << ok << "05/14/2024" << 10 << "5/14/2024";
    QTest::newRow("plus on impossible date")
        << "02/30/2024+" << 11 << ok << "05/16/2024" << 10 << "5/16/2024";
    // A blank puts back the placeholder, which is reported as 0/0/0.
    QTest::newRow("blank clears") << "03/07/2024 " << 11 << ok << "mm/dd/yyyy" << 11 << "0/0/0";
    QTest::newRow("full date") << "03/07/2024" << 10 << ok << "03/07/2024" << -1 << "3/7/2024";
    // A partial entry that could still become a date is accepted, and no date is reported for it.
    QTest::newRow("two digits and slash") << "03/" << 3 << ok << "03/" << -1 << "0/0/0";
    // The key that makes the date impossible is refused.
    QTest::newRow("impossible date") << "02/30/2024" << 10 << bad << "02/30/2024" << -1 << none;
    // A month above 12 or a day above 31 is refused as soon as its digits are typed.
    QTest::newRow("month 13") << "13/" << 3 << bad << "13/" << -1 << none;
    QTest::newRow("day 32") << "01/32" << 5 << bad << "01/32" << -1 << none;
    // 29 February is refused once a four-digit common year is complete. While the year has only
    // three digits, the entry is still accepted.
    QTest::newRow("29 February of a common year")
        << "02/29/2023" << 10 << bad << "02/29/2023" << -1 << none;
    QTest::newRow("29 February while the year is typed")
        << "02/29/202" << 9 << ok << "02/29/202" << -1 << "0/0/0";
    // More than eight digits are refused.
    QTest::newRow("ninth digit") << "123456789" << 9 << bad << "123456789" << -1 << none;
    // Without slashes the digits are still read month first, so 13 is refused.
    QTest::newRow("month 13 without slashes") << "1301" << 4 << bad << "1301" << -1 << none;
    QTest::newRow("placeholder") << "mm/dd/yyyy" << 10 << ok << "mm/dd/yyyy" << -1 << "0/0/0";
    QTest::newRow("empty") << "" << 0 << ok << "" << -1 << "0/0/0";
    QTest::newRow("not examined at 0") << "ab" << 0 << ok << "ab" << -1 << "0/0/0";
    // Letters, a second slash in a row, a leading slash and a digit typed in front of the
    // placeholder are all refused.
    QTest::newRow("letter after digit") << "03a" << 3 << bad << "03a" << -1 << none;
    QTest::newRow("letter before digits") << "03/0x7" << 5 << bad << "03/0x7" << -1 << none;
    QTest::newRow("slash after slash") << "03//" << 4 << bad << "03//" << -1 << none;
    QTest::newRow("slash first") << "/03" << 1 << bad << "/03" << -1 << none;
    QTest::newRow("digit into placeholder")
        << "1mm/dd/yyyy" << 1 << bad << "1mm/dd/yyyy" << -1 << none;
}

void TestDateValidator::validate()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, state);
    QFETCH(QString, result);
    QFETCH(int, resultPos);
    QFETCH(QString, date);

    // Each row gets a fresh validator, so no earlier row's state affects it.
    DateValidator validator;
    QSignalSpy spy(&validator, &DateValidator::validDate);
    const int startPos = pos;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, result);
    // A resultPos of -1 means the cursor must stay where it was.
    QCOMPARE(pos, resultPos < 0 ? startPos : resultPos);
    QCOMPARE(DateReport::last(spy), date);
    // Each call reports a date at most once.
    QVERIFY(spy.count() <= 1);
}

// The line edit applies the validator as the user types: shortcuts rewrite the text, a refused
// character leaves it as it was.
void TestDateValidator::typingIntoALineEdit()
{
    QLineEdit edit;
    DateValidator validator;
    edit.setValidator(&validator);
    edit.setText(QStringLiteral("03/07/2024"));

    // The key lands after the text, so the validator sees "03/07/2024+" and rewrites it to
    // 03/08/2024.
    QTest::keyClick(&edit, Qt::Key_Plus);
    QCOMPARE(edit.text(), QStringLiteral("03/08/2024"));
    // The refused letter leaves the text unchanged.
    QTest::keyClick(&edit, Qt::Key_A);
    QCOMPARE(edit.text(), QStringLiteral("03/08/2024"));
    QTest::keyClick(&edit, Qt::Key_Minus);
    // Two steps back from 03/08 give 03/06.
    QTest::keyClick(&edit, Qt::Key_Minus);
    QCOMPARE(edit.text(), QStringLiteral("03/06/2024"));
    QTest::keyClick(&edit, Qt::Key_Space);
    QCOMPARE(edit.text(), QStringLiteral("mm/dd/yyyy"));
    // After the blank the cursor sits at 10, the end of the placeholder.
    QCOMPARE(edit.cursorPosition(), 10);
    QTest::keyClick(&edit, Qt::Key_Period);
    QCOMPARE(edit.text(), QStringLiteral("05/15/2024"));
}

void TestDateValidator::fixup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("date");

    // Empty or blank text becomes the placeholder, and no date is reported.
    QTest::newRow("empty") << ""
                           << "mm/dd/yyyy" << none;
    QTest::newRow("blanks") << "   "
                            << "mm/dd/yyyy" << none;
    // One or two digits give a day in the current month and year, so "5" becomes 05/05/2024.
    QTest::newRow("one digit is the day") << "5"
                                          << "05/05/2024"
                                          << "5/5/2024";
    QTest::newRow("two digits are the day") << "28"
                                            << "05/28/2024"
                                            << "5/28/2024";
    QTest::newRow("day past month end") << "31"
                                        << "05/31/2024"
                                        << "5/31/2024";
    // Four digits read as MMDD in the current year, six as MMDDYY and eight as MMDDYYYY.
    QTest::newRow("four digits") << "1225"
                                 << "12/25/2024"
                                 << "12/25/2024";
    QTest::newRow("six digits") << "122524"
                                << "12/25/2024"
                                << "12/25/2024";
    QTest::newRow("six digits last century") << "122599"
                                             << "12/25/1999"
                                             << "12/25/1999";
    QTest::newRow("eight digits") << "12252023"
                                  << "12/25/2023"
                                  << "12/25/2023";
    // Three or seven digits cannot be split into a date, so fixup puts today in their place and
    // reports it.
    QTest::newRow("three digits keep today") << "123"
                                             << "05/15/2024"
                                             << "5/15/2024";
    QTest::newRow("seven digits keep today") << "1234567"
                                             << "05/15/2024"
                                             << "5/15/2024";
    // Surrounding blanks are ignored.
    QTest::newRow("surrounding blanks") << " 3/4 "
                                        << "03/04/2024"
                                        << "3/4/2024";
    QTest::newRow("month and day") << "12/25"
                                   << "12/25/2024"
                                   << "12/25/2024";
    QTest::newRow("two-digit year 99") << "12/25/99"
                                       << "12/25/1999"
                                       << "12/25/1999";
    // An empty year part means the current year, and a one-digit year such as 3 becomes 2003.
    QTest::newRow("empty year is this year") << "12/25/"
                                             << "12/25/2024"
                                             << "12/25/2024";
    QTest::newRow("one-digit parts") << "1/2/3"
                                     << "01/02/2003"
                                     << "1/2/2003";
    // A short year goes to the year ending in those digits within the 100 years that end five
    // years after today. In 2024 that span is 1929 to 2029, so 29 becomes 2029 and 30 becomes
    // 1930.
    QTest::newRow("year at the limit") << "12/25/29"
                                       << "12/25/2029"
                                       << "12/25/2029";
    QTest::newRow("year past the limit") << "12/25/30"
                                         << "12/25/1930"
                                         << "12/25/1930";
    QTest::newRow("year zero") << "1/2/0"
                               << "01/02/2000"
                               << "1/2/2000";
    QTest::newRow("leap day") << "02/29/2024"
                              << "02/29/2024"
                              << "2/29/2024";
    // Any entry that does not form a real date, including a three-digit year or a year below 1000,
    // becomes the placeholder with no report.
    QTest::newRow("no leap day") << "02/29/2023"
                                 << "mm/dd/yyyy" << none;
    QTest::newRow("month 13") << "13/01/2024"
                              << "mm/dd/yyyy" << none;
    QTest::newRow("day 40") << "01/40/2024"
                            << "mm/dd/yyyy" << none;
    QTest::newRow("empty day") << "12//2024"
                               << "mm/dd/yyyy" << none;
    QTest::newRow("four parts") << "1/2/3/4"
                                << "mm/dd/yyyy" << none;
    QTest::newRow("letters") << "ab"
                             << "mm/dd/yyyy" << none;
    QTest::newRow("placeholder") << "mm/dd/yyyy"
                                 << "mm/dd/yyyy" << none;
    QTest::newRow("three-digit year") << "12/25/150"
                                      << "mm/dd/yyyy" << none;
    QTest::newRow("year 999") << "12/25/999"
                              << "mm/dd/yyyy" << none;
    QTest::newRow("year 1000") << "12/25/1000"
                               << "12/25/1000"
                               << "12/25/1000";
    // Four-digit years are accepted up to 12/31/2123, while 01/01/2124 is refused.
    QTest::newRow("99 years ahead") << "12/31/2123"
                                    << "12/31/2123"
                                    << "12/31/2123";
    QTest::newRow("100 years ahead") << "01/01/2124"
                                     << "mm/dd/yyyy" << none;
}

void TestDateValidator::fixup()
{
    QFETCH(QString, text);
    QFETCH(QString, result);
    QFETCH(QString, date);

    DateValidator validator;
    QSignalSpy spy(&validator, &DateValidator::validDate);
    // fixup rewrites the text in place.
    validator.fixup(text);
    QCOMPARE(text, result);
    QCOMPARE(DateReport::last(spy), date);
    QVERIFY(spy.count() <= 1);
}

// What a field does with a date: a typed one is completed only into the date it names (never
// today or the placeholder in its place); a server's is read in the usual layouts.
void TestDateValidator::entriesNameADateOrNone_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("result");

    // complete rewrites the text only when it names a real date, and returns false otherwise. For
    // "122" it leaves the text as it was, whereas fixup would put today in its place.
    QTest::newRow("typed four digits") << true << "1225" << true << "12/25/2024";
    QTest::newRow("typed one-digit parts") << true << "2/3/2024" << true << "02/03/2024";
    QTest::newRow("typed emptied") << true << "" << true << "mm/dd/yyyy";
    QTest::newRow("typed three digits") << true << "122" << false << "122";
    QTest::newRow("typed nine digits") << true << "123456789" << false << "123456789";
    QTest::newRow("typed 30 February") << true << "02/30/2024" << false << "02/30/2024";
    QTest::newRow("typed month only") << true << "12/" << false << "12/";
    // readServerDate accepts slashes, dashes, dots, year-first order and eight bare digits in
    // either order, and gives mm/dd/yyyy. It refuses mixed separators, two-digit years and 29
    // February 1900, since 1900 was not a leap year.
    QTest::newRow("server dashes") << false << "03-07-2024" << true << "03/07/2024";
    QTest::newRow("server dots") << false << "3.7.2024" << true << "03/07/2024";
    QTest::newRow("server year first") << false << "2024-03-07" << true << "03/07/2024";
    QTest::newRow("server eight digits") << false << "03072024" << true << "03/07/2024";
    QTest::newRow("server eight digits year first") << false << "20240307" << true << "03/07/2024";
    QTest::newRow("server mixed separators") << false << "03/07-2024" << false << "03/07-2024";
    QTest::newRow("server 29 February 1900") << false << "02/29/1900" << false << "02/29/1900";
    QTest::newRow("server two-digit year") << false << "03/07/24" << false << "03/07/24";
}

void TestDateValidator::entriesNameADateOrNone()
{
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, result);

    // The row decides which reader is used, and both return whether the text was read as a date.
    QCOMPARE(typed ? DateValidator().complete(text) : DateValidator::readServerDate(text), read);
    QCOMPARE(text, result);
}

void TestDateValidator::yearCompletionFollowsTheCurrentYear_data()
{
    QTest::addColumn<int>("currentYear");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    // Each pair of rows sits on either side of the limit. In 2093 the span is 1998 to 2098, so 99
    // becomes 1999; in 1999 it is 1904 to 2004, so 4 becomes 2004 and 5 becomes 1905.
    QTest::newRow("2024: 29 is this century") << 2024 << "6/1/29"
                                              << "06/01/2029";
    QTest::newRow("2024: 30 is the last") << 2024 << "6/1/30"
                                          << "06/01/1930";
    QTest::newRow("2030: 35 is this century") << 2030 << "6/1/35"
                                              << "06/01/2035";
    QTest::newRow("2030: 36 is the last") << 2030 << "6/1/36"
                                          << "06/01/1936";
    QTest::newRow("2093: 99 is the last") << 2093 << "12/25/99"
                                          << "12/25/1999";
    QTest::newRow("2094: 99 is this century") << 2094 << "12/25/99"
                                              << "12/25/2099";
    QTest::newRow("1999: 4 is this century") << 1999 << "1/1/4"
                                             << "01/01/2004";
    QTest::newRow("1999: 5 is the last") << 1999 << "1/1/5"
                                         << "01/01/1905";
    // Six digits follow the same rule: in 2030 the span ends at 2035, so 010135 becomes
    // 01/01/2035.
    QTest::newRow("six digits in 2030") << 2030 << "010135"
                                        << "01/01/2035";
}

void TestDateValidator::yearCompletionFollowsTheCurrentYear()
{
    QFETCH(int, currentYear);
    QFETCH(QString, text);
    QFETCH(QString, result);

    // Only the year changes from row to row; the day stays 15 May.
    pinToday(currentYear, 5, 15);
    DateValidator validator;
    validator.fixup(text);
    QCOMPARE(text, result);
}

JV_TEST_MAIN(TestDateValidator)
#include "tst_datevalidator.moc"
