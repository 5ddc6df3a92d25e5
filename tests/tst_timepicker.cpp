// The time validator, the completion of partial times, the 24-hour form sent to the server,
// and the time picker with its buttons, displays and am/pm label.

#include "JVtestenv.h"

#include "core/JVclock.h"
#include "forms/fields/JVTime.h"
#include "forms/fields/JVTimeValidator.h"
#include "forms/fields/tButton.h"

#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Returns the first tButton below the picker whose text matches exactly, or nullptr when none
// does. The hour labels 1 to 12 and the minute labels 0 to 55 share "5" and "10", so a lookup of
// either label gets whichever of the pair is found first. The click tests therefore use only
// labels that occur once, such as "3", "12", "0" and "45".
tButton *buttonNamed(JVTime &picker, const QString &text)
{
    // findChildren searches recursively by default, so buttons placed inside nested widgets or
    // layouts are found as well.
    for (tButton *button : picker.findChildren<tButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Looks a display up by its objectName and gives nullptr when no QLCDNumber has that name;
// pickerIsBuilt checks each name with QVERIFY2 before the tests use it.
QLCDNumber *display(JVTime &picker, const char *name)
{
    return picker.findChild<QLCDNumber *>(QLatin1String(name));
}

} // namespace

class TestTimePicker : public JVtestCase
{
    Q_OBJECT
protected:
    // Pins the clock at 14:05:30 before every test so the "." rows can expect exactly "14:05". The
    // seconds are dropped and the hour stays in 24-hour form.
    void initTest() override { JVclock::setNow(QDateTime(QDate(2024, 5, 15), QTime(14, 5, 30))); }

private slots:
    void validate_data();
    void validate();
    void fixup_data();
    void fixup();
    void time24_data();
    void time24();
    void completedThenTime24_data();
    void completedThenTime24();
    void entriesNameATimeOrNone_data();
    void entriesNameATimeOrNone();
    void buttonReportsItsTextInLowerCase();
    void pickerIsBuilt();
    void choosingAndOkWritesTheTime();
    void quitLeavesTheText();
    void opensOnTheLineEditsTime_data();
    void opensOnTheLineEditsTime();
    void paintsABlackBorder();
};

// Each row feeds one text and cursor position to the validator. It expects the state, the text
// after validate and the cursor position; a resultPos of -1 means the cursor must stay where it
// started.
void TestTimePicker::validate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("resultPos"); // -1: the cursor is not moved

    const int ok = QValidator::Acceptable;
    const int bad = QValidator::Invalid;
    // A "." just before the cursor replaces the whole text with the pinned time, and the cursor
    // moves to its end, 5. The digits typed before the dot are thrown away.
    QTest::newRow("dot gives now") << "." << 1 << ok << "14:05" << 5;
    QTest::newRow("dot after digits") << "12:3." << 5 << ok << "14:05" << 5;
    // Here the dot sits at index 2 while the cursor is at 4, so the character before the cursor is
    // "3", not the dot, and the text is rejected unchanged.
    QTest::newRow("dot not before the cursor") << "12.3" << 4 << bad << "12.3" << -1;
    QTest::newRow("empty") << "" << 0 << ok << "" << -1;
    QTest::newRow("hour and minute") << "12:34" << 5 << ok << "12:34" << -1;
    QTest::newRow("with blank and pm") << "07:05 pm" << 8 << ok << "07:05 pm" << -1;
    QTest::newRow("with am") << "07:05am" << 7 << ok << "07:05am" << -1;
    QTest::newRow("with a") << "07:05a" << 6 << ok << "07:05a" << -1;
    // The suffix may only be lowercase "a", "am" or "pm": a third letter, another letter or
    // capitals make the text Invalid.
    QTest::newRow("one letter too many") << "07:05 pmm" << 9 << bad << "07:05 pmm" << -1;
    QTest::newRow("letter x") << "07:05 pmx" << 9 << bad << "07:05 pmx" << -1;
    QTest::newRow("capital letter") << "07:05 PM" << 8 << bad << "07:05 PM" << -1;
    QTest::newRow("other sign") << "12;34" << 3 << bad << "12;34" << -1;
    QTest::newRow("six with colon") << "12:345" << 6 << bad << "12:345" << -1;
    // A blank is accepted only when a suffix letter follows it; a trailing blank on its own is
    // rejected.
    QTest::newRow("blank after the minute") << "12:34 " << 6 << bad << "12:34 " << -1;
    // Without a colon at most four digits are allowed, optionally followed by a suffix; a fifth
    // digit is rejected with or without "pm".
    QTest::newRow("four digits") << "1234" << 4 << ok << "1234" << -1;
    QTest::newRow("five digits") << "12345" << 5 << bad << "12345" << -1;
    QTest::newRow("four digits and pm") << "1234 pm" << 7 << ok << "1234 pm" << -1;
    QTest::newRow("five digits and pm") << "12345 pm" << 8 << bad << "12345 pm" << -1;
    QTest::newRow("suffix letter first") << "a1234" << 5 << bad << "a1234" << -1;
    // The key that makes the hour or the minute impossible.
    QTest::newRow("hour 25") << "25:" << 3 << bad << "25:" << -1;
    // The minute is checked as soon as its second digit is typed, so 75 fails at once even though
    // the hour 9 is fine.
    QTest::newRow("minute 75") << "9:75" << 4 << bad << "9:75" << -1;
    QTest::newRow("four digits, hour 25") << "2500" << 4 << bad << "2500" << -1;
    // Three digits are split as a one-digit hour and two-digit minute, 9 and 75, so this is
    // rejected, while "093" below can still grow into "0930" and is accepted.
    QTest::newRow("three digits, minute 75") << "975" << 3 << bad << "975" << -1;
    QTest::newRow("three digits on the way to four") << "093" << 3 << ok << "093" << -1;
}

void TestTimePicker::validate()
{
    QFETCH(QString, text);
    QFETCH(int, pos);
    QFETCH(int, state);
    QFETCH(QString, result);
    QFETCH(int, resultPos);

    JVTimeValidator validator;
    // validate takes the position by reference and may move it, so the starting value is kept for
    // the rows that expect it unchanged.
    const int startPos = pos;
    QCOMPARE(int(validator.validate(text, pos)), state);
    QCOMPARE(text, result);
    QCOMPARE(pos, resultPos < 0 ? startPos : resultPos);
}

// The rows show how fixup completes partial times. A hour written with a leading zero is morning,
// and one without it is afternoon: "0930" gives "09:30 am", but "930" and "9:30" give "09:30 pm".
// Numbers 13 to 24 are 24-hour hours, with 24 becoming "12:00 am". A number above 24, like 45, is
// taken as minutes after midnight.
void TestTimePicker::fixup_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("lone digit") << "5"
                                << "5";
    QTest::newRow("lone digit with blanks") << " 5 "
                                            << " 5 ";
    // A lone colon is cleared, whereas a lone digit, with or without blanks, is left exactly as
    // typed.
    QTest::newRow("lone colon") << ":"
                                << "";
    QTest::newRow("9a") << "9a"
                        << "09:00 am";
    QTest::newRow("930") << "930"
                         << "09:30 pm";
    QTest::newRow("0930") << "0930"
                          << "09:30 am";
    QTest::newRow("9:30") << "9:30"
                          << "09:30 pm";
    QTest::newRow("09:30") << "09:30"
                           << "09:30 am";
    QTest::newRow("12") << "12"
                        << "12:00 pm";
    QTest::newRow("13") << "13"
                        << "01:00 pm";
    QTest::newRow("24") << "24"
                        << "12:00 am";
    QTest::newRow("45 is minutes") << "45"
                                   << "12:45 am";
    QTest::newRow("13:45") << "13:45"
                           << "01:45 pm";
    QTest::newRow("1145") << "1145"
                          << "11:45 am";
    QTest::newRow("1345") << "1345"
                          << "01:45 pm";
    QTest::newRow("7:05 pm") << "7:05 pm"
                             << "07:05 pm";
    QTest::newRow("07:05pm") << "07:05pm"
                             << "07:05 pm";
    QTest::newRow("doubled blanks") << " 07:05   pm "
                                    << "07:05 pm";
    QTest::newRow("13p") << "13p"
                         << "01:00 pm";
    QTest::newRow("13 with a") << "13a"
                               << "01:00 am";
    QTest::newRow("12a") << "12a"
                         << "12:00 am";
    QTest::newRow("24a") << "24a"
                         << "12:00 am";
    QTest::newRow("930p") << "930p"
                          << "09:30 pm";
    // Midnight typed as "00:00" keeps the hour 00, while "00:30" is shown as "12:30 am".
    QTest::newRow("midnight") << "00:00"
                              << "00:00 am";
    QTest::newRow("midnight digits") << "0000"
                                     << "00:00 am";
    QTest::newRow("midnight am") << "00:00 am"
                                 << "00:00 am";
    QTest::newRow("00:30") << "00:30"
                           << "12:30 am";
    // An impossible hour gives "00:00" with an empty suffix, leaving two blanks at the end. Both
    // time24 and completedThenTime24 rely on this to produce no time.
    QTest::newRow("hour 30") << "30:00"
                             << "00:00  ";
    QTest::newRow("hour 30 with pm") << "30:00 pm"
                                     << "00:00  ";
    QTest::newRow("minute 59") << "12:59"
                               << "12:59 pm";
    // Minute 60 becomes 00 without carrying into the hour: "12:60" gives "12:00 pm", not "01:00
    // pm".
    QTest::newRow("minute 60") << "12:60"
                               << "12:00 pm";
    QTest::newRow("minute 60 after midnight") << "00:60"
                                              << "12:00 am";
    QTest::newRow("letters only") << "mm"
                                  << "00:00  ";
    QTest::newRow("too long") << "123456"
                              << "00:00  ";
}

void TestTimePicker::fixup()
{
    QFETCH(QString, text);
    QFETCH(QString, result);

    JVTimeValidator validator;
    validator.fixup(text);
    QCOMPARE(text, result);
}

// time24 converts only the full "hh:mm am/pm" form. For example "01:15 pm" becomes 13:15, "12:15
// pm" stays 12:15, and "12:15 am" becomes 00:15. Any text without both a colon and a suffix yields
// a single blank.
void TestTimePicker::time24_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("result");

    QTest::newRow("1:15 pm") << "01:15 pm"
                             << "13:15";
    QTest::newRow("12:15 pm") << "12:15 pm"
                              << "12:15";
    QTest::newRow("12:15 am") << "12:15 am"
                              << "00:15";
    QTest::newRow("9 am") << "09:00 am"
                          << "09:00";
    QTest::newRow("11:59 pm") << "11:59 pm"
                              << "23:59";
    QTest::newRow("midnight am") << "00:00 am"
                                 << "00:00";
    QTest::newRow("no colon") << "0915"
                              << " ";
    QTest::newRow("empty") << ""
                           << " ";
    QTest::newRow("colon first only") << ":15"
                                      << " ";
    QTest::newRow("no suffix") << "09:30"
                               << " ";
    QTest::newRow("blank suffix") << "00:00  "
                                  << " ";
}

void TestTimePicker::time24()
{
    QFETCH(QString, text);
    QFETCH(QString, result);

    // The line edit is declared first so it outlives the picker, which is built with a pointer to
    // it.
    QLineEdit edit;
    JVTime picker(nullptr, &edit);
    edit.setText(text);
    QCOMPARE(picker.time24(), result);
    // Reading the 24-hour form must not rewrite the text in the line edit.
    QCOMPARE(edit.text(), text);
}

// The field completes its text before it asks for the 24-hour form: midnight typed as "00:00"
// stays midnight, an hour that does not exist gives no time rather than noon.
void TestTimePicker::completedThenTime24_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    QTest::newRow("plain midnight") << "00:00"
                                    << "00:00";
    QTest::newRow("midnight digits") << "0000"
                                     << "00:00";
    QTest::newRow("leading zero is morning") << "09:30"
                                             << "09:30";
    // "9:30" is first completed to "09:30 pm", and that gives 21:30. With "09:30" the leading zero
    // keeps it in the morning.
    QTest::newRow("short hour is afternoon") << "9:30"
                                             << "21:30";
    QTest::newRow("three digits") << "930"
                                  << "21:30";
    QTest::newRow("hour 12") << "12:15"
                             << "12:15";
    QTest::newRow("hour 24") << "24"
                             << "00:00";
    QTest::newRow("minutes only") << "45"
                                  << "00:45";
    // Hour 30 completes to "00:00" with a blank suffix, and time24 turns that into the single
    // blank that means no time.
    QTest::newRow("hour 30") << "30:00"
                             << " ";
    QTest::newRow("hour 30 with pm") << "30:00 pm"
                                     << " ";
    QTest::newRow("letters") << "mm"
                             << " ";
}

void TestTimePicker::completedThenTime24()
{
    QFETCH(QString, typed);
    QFETCH(QString, result);

    QLineEdit edit;
    JVTime picker(nullptr, &edit);
    // fixup edits its argument in place, so it works on a copy of the fetched value.
    QString text = typed;
    JVTimeValidator().fixup(text);
    edit.setText(text);
    QCOMPARE(picker.time24(), result);
}

// What a field does with a time: a typed one is completed only into the time it names; a
// server's is read in its 24-hour form or with "am" or "pm". What names none stays as it was.
void TestTimePicker::entriesNameATimeOrNone_data()
{
    // "typed" chooses between complete for user input and readServerTime for server values. "read"
    // is the bool the call returns, and "result" is the text it leaves behind.
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("result");

    QTest::newRow("typed lone digit") << true << "9" << true << "09:00 pm";
    QTest::newRow("typed lone zero") << true << "0" << true << "00:00 am";
    // A blank-only entry counts as naming no time yet, so it is accepted and emptied.
    QTest::newRow("typed empty") << true << " " << true << "";
    QTest::newRow("typed already complete") << true << "09:30 pm" << true << "09:30 pm";
    // When the call returns false the text is left untouched, even for the lone colon that fixup
    // would have cleared.
    QTest::newRow("typed hour 30") << true << "30:00" << false << "30:00";
    QTest::newRow("typed lone colon") << true << ":" << false << ":";
    // Unlike typed text, a server's one-digit hour is read as 24-hour, so "9:30" is morning.
    QTest::newRow("server one-digit hour") << false << "9:30" << true << "09:30 am";
    QTest::newRow("server afternoon") << false << "21:30" << true << "09:30 pm";
    QTest::newRow("server midnight") << false << "00:00" << true << "00:00 am";
    QTest::newRow("server after midnight") << false << "00:30" << true << "12:30 am";
    // 24:00 is read as midnight, but 24:30 is rejected, as is hour 25.
    QTest::newRow("server 24:00") << false << "24:00" << true << "00:00 am";
    // Seconds are dropped: 17:05:09 becomes "05:05 pm".
    QTest::newRow("server seconds") << false << "17:05:09" << true << "05:05 pm";
    QTest::newRow("server with pm") << false << "9:30 pm" << true << "09:30 pm";
    QTest::newRow("server hour 25") << false << "25:00" << false << "25:00";
    QTest::newRow("server 24:30") << false << "24:30" << false << "24:30";
    QTest::newRow("server no number") << false << "noon" << false << "noon";
}

void TestTimePicker::entriesNameATimeOrNone()
{
    QFETCH(bool, typed);
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(QString, result);

    // Both functions are static and rewrite the QString passed to them; the expected return and
    // text are checked separately.
    QCOMPARE(typed ? JVTimeValidator::complete(text) : JVTimeValidator::readServerTime(text), read);
    QCOMPARE(text, result);
}

void TestTimePicker::buttonReportsItsTextInLowerCase()
{
    tButton button(QStringLiteral("PM"));
    // The test connects clicked to gotClicked itself. The one toDspTime emission then carries the
    // button text in lowercase, "PM" becoming "pm".
    connect(&button, &QPushButton::clicked, &button, &tButton::gotClicked);
    QSignalSpy spy(&button, &tButton::toDspTime);
    button.click();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("pm"));
}

void TestTimePicker::pickerIsBuilt()
{
    // A 17-point font set on the parent must reach the picker, which the check on its point size
    // confirms.
    QWidget parent;
    QFont font = parent.font();
    font.setPointSize(17);
    parent.setFont(font);
    QLineEdit edit;
    JVTime picker(&parent, &edit);

    QCOMPARE(picker.objectName(), QStringLiteral("TimePicker"));
    QCOMPARE(picker.parentWidget(), &parent);
    QCOMPARE(picker.font().pointSize(), 17);
    // The picker is a popup window, not modal, and hidden until popUp is called.
    QVERIFY(picker.windowFlags().testFlag(Qt::Popup));
    QVERIFY(!picker.isModal());
    QVERIFY(!picker.isVisible());
    // There are twelve hour buttons 1 to 12, twelve minute buttons 0 to 55 in steps of 5, and four
    // controls. The count of 28 confirms that both copies of "5" and "10" exist, which the name
    // lookups alone cannot show.
    for (int i = 1; i <= 12; ++i)
        QVERIFY2(buttonNamed(picker, QString::number(i)), qPrintable(QString::number(i)));
    for (int i = 0; i < 60; i += 5)
        QVERIFY2(buttonNamed(picker, QString::number(i)), qPrintable(QString::number(i)));
    for (const char *name : {"AM", "PM", "Ok", "Quit"})
        QVERIFY2(buttonNamed(picker, QLatin1String(name)), name);
    QCOMPARE(picker.findChildren<tButton *>().size(), 12 + 12 + 4);

    // All three displays share a flat style, a minimum height of 50 and red digits on black.
    for (const char *name : {"lcdHr", "lcdMn", "lcdColon"}) {
        QLCDNumber *lcd = display(picker, name);
        QVERIFY2(lcd, name);
        QCOMPARE(lcd->segmentStyle(), QLCDNumber::Flat);
        QCOMPARE(lcd->minimumHeight(), 50);
        QCOMPARE(lcd->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(lcd->palette().color(QPalette::Window), QColor(Qt::black));
    }
    QCOMPARE(display(picker, "lcdHr")->digitCount(), 2);
    QCOMPARE(display(picker, "lcdColon")->digitCount(), 1);
    // A new picker starts on "am".
    QCOMPARE(picker.amPm(), QStringLiteral("am"));
}

void TestTimePicker::choosingAndOkWritesTheTime()
{
    QLineEdit edit;
    edit.setText(QStringLiteral("10:10 am"));
    JVTime picker(nullptr, &edit);
    // Moving the edit away from the origin makes the placement check meaningful: popUp puts the
    // picker at the global position of the edit's bottom-left corner.
    edit.move(300, 200);
    picker.popUp();
    QVERIFY(picker.isVisible());
    QCOMPARE(picker.pos(), edit.mapToGlobal(QPoint(0, edit.height())));

    // Hour, minute and am/pm buttons only change the displays and the label; the line edit keeps
    // "10:10 am" until Ok.
    buttonNamed(picker, QStringLiteral("3"))->click();
    buttonNamed(picker, QStringLiteral("45"))->click();
    buttonNamed(picker, QStringLiteral("PM"))->click();
    QCOMPARE(display(picker, "lcdHr")->intValue(), 3);
    QCOMPARE(display(picker, "lcdMn")->intValue(), 45);
    QCOMPARE(picker.amPm(), QStringLiteral("pm"));
    QCOMPARE(edit.text(), QStringLiteral("10:10 am"));

    // Ok writes the choice as two-digit hour and minute plus the suffix, "03:45 pm", hides the
    // picker, and the written text reads back as 15:45.
    buttonNamed(picker, QStringLiteral("Ok"))->click();
    QCOMPARE(edit.text(), QStringLiteral("03:45 pm"));
    QVERIFY(!picker.isVisible());
    QCOMPARE(picker.time24(), QStringLiteral("15:45"));

    // Opened again, the picker starts from the text it wrote; "AM" and the 12 make midnight.
    picker.popUp();
    buttonNamed(picker, QStringLiteral("12"))->click();
    buttonNamed(picker, QStringLiteral("0"))->click();
    buttonNamed(picker, QStringLiteral("AM"))->click();
    buttonNamed(picker, QStringLiteral("Ok"))->click();
    // "12" with "AM" is written as "12:00 am" and read as 00:00.
    QCOMPARE(edit.text(), QStringLiteral("12:00 am"));
    QCOMPARE(picker.time24(), QStringLiteral("00:00"));
}

void TestTimePicker::quitLeavesTheText()
{
    QLineEdit edit;
    // "7:5" is not a complete time, yet Quit must leave it exactly as it was.
    edit.setText(QStringLiteral("7:5"));
    JVTime picker(nullptr, &edit);
    picker.popUp();
    buttonNamed(picker, QStringLiteral("3"))->click();
    buttonNamed(picker, QStringLiteral("PM"))->click();
    buttonNamed(picker, QStringLiteral("Quit"))->click();
    QVERIFY(!picker.isVisible());
    QCOMPARE(edit.text(), QStringLiteral("7:5"));

    // A second popUp on a shown picker hides it, also without writing.
    picker.popUp();
    QVERIFY(picker.isVisible());
    picker.popUp();
    QVERIFY(!picker.isVisible());
    QCOMPARE(edit.text(), QStringLiteral("7:5"));
}

void TestTimePicker::opensOnTheLineEditsTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("amPm");

    // "930" is completed to "09:30 pm" only for reading; the line edit still holds "930"
    // afterwards. An impossible hour or an empty text opens on 00:00 am. A lone digit opens with
    // that hour, zero minutes and "am".
    QTest::newRow("07:05 pm") << "07:05 pm" << 7 << 5 << "pm";
    QTest::newRow("completed first") << "930" << 9 << 30 << "pm";
    QTest::newRow("am") << "11:20 am" << 11 << 20 << "am";
    QTest::newRow("invalid opens on am") << "30:00 pm" << 0 << 0 << "am";
    QTest::newRow("lone digit opens on am") << "5" << 5 << 0 << "am";
    QTest::newRow("empty opens on am") << "" << 0 << 0 << "am";
}

void TestTimePicker::opensOnTheLineEditsTime()
{
    QFETCH(QString, text);
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, amPm);

    QLineEdit edit;
    JVTime picker(nullptr, &edit);
    // A label left at "pm" by an earlier choice must not carry over.
    buttonNamed(picker, QStringLiteral("PM"))->click();
    edit.setText(text);
    picker.popUp();
    QVERIFY(picker.isVisible());
    QCOMPARE(edit.text(), text);
    QCOMPARE(display(picker, "lcdHr")->intValue(), hour);
    QCOMPARE(display(picker, "lcdMn")->intValue(), minute);
    // hourChosen and minuteChosen must agree with what the displays show.
    QCOMPARE(picker.hourChosen(), hour);
    QCOMPARE(picker.minuteChosen(), minute);
    QCOMPARE(picker.amPm(), amPm);

    buttonNamed(picker, QStringLiteral("Ok"))->click();
    // Ok writes the values the picker opened with, zero-padded by %.2i. For example, the empty row
    // writes "00:00 am".
    QCOMPARE(edit.text(), QString::asprintf("%.2i:%.2i ", hour, minute) + amPm);
}

void TestTimePicker::paintsABlackBorder()
{
    QLineEdit edit;
    JVTime picker(nullptr, &edit);
    picker.popUp();
    // Conversion to RGB32 makes every pixel opaque, so it compares equal to the opaque black of
    // QColor::rgb.
    const QImage image = picker.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    const QRgb black = QColor(Qt::black).rgb();
    // All four corners and the midpoint of each edge must be black.
    for (const QPoint p : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                           QPoint(right / 2, 0), QPoint(0, bottom / 2), QPoint(right, bottom / 2),
                           QPoint(right / 2, bottom)})
        QCOMPARE(image.pixel(p), black);
    // The pixel just inside the top-left corner must not be black, so the border there is a single
    // pixel wide.
    QVERIFY(image.pixel(1, 1) != black);
}

JV_TEST_MAIN(TestTimePicker)
#include "tst_timepicker.moc"
