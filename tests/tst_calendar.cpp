// The date popup: where and on which date it opens, its size for each month, the keys, the
// mouse, and its painting checked on the rendered sheet.

#include "JVtestenv.h"

#include "DateReport.h"
#include "core/JVclock.h"
#include "forms/fields/Calendar.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>

namespace {

// Drives the date popup tied to a line edit through its public calls, keys, mouse clicks and mouse
// moves. It checks the text written back to the edit, the newDate signals, whether the popup is
// visible, its size and the pixels it paints. Each test builds a DateField, whose openOn writes
// the edit's text and calls PopUpCal. The test then reads shownMonth, selectedDay, shownYear,
// lastRowOfMonth and the geometry. initTest fixes the clock to 15 May 2024, so every fallback to
// today is known in advance, and none marks rows that expect no newDate at all.
const QString none = DateReport::none();

// A window with one date line edit and its calendar.
struct DateField
{
    // The default width of 120 is narrower than the popup's 150, so the sheet stays 150 wide,
    // which matches the default width of cell.
    explicit DateField(int editWidth = 120)
    {
        auto *layout = new QVBoxLayout(&window);
        edit = new QLineEdit(&window);
        edit->setFixedWidth(editWidth);
        layout->addWidget(edit);
        window.move(200, 150);
        // Shown before the calendar is made, so the edit has its place on screen when the popup is
        // put below it, and the window can be activated in the focus test.
        window.show();
        // The calendar gets the window and the edit, but startsOnToday checks that it ends up with
        // no parent.
        calendar = new Calendar(&window, edit);
    }
    // With no parent, nothing else deletes the calendar. The destructor body runs before the
    // members are destroyed, so the calendar goes while its window and edit still exist.
    ~DateField() { delete calendar; }
    void openOn(const QString &text)
    {
        // The text must be set first, because opening reads the date from the edit.
        edit->setText(text);
        // PopUpCal toggles visibility (see opensBelowTheLineEditAndToggles), so openOn expects the
        // calendar to be hidden when it is called.
        calendar->PopUpCal();
    }

    QWidget window;
    QLineEdit *edit = nullptr;
    Calendar *calendar = nullptr;
};

void sendMove(QWidget *widget, const QPoint &point)
{
    // The move carries no button and is sent synchronously, so hover painting happens before the
    // next grab without the real pointer moving.
    QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// The rectangle of a day cell on a sheet of the given width.
QRect cell(int row, int column, int width = 150)
{
    // The column width is integer width / 7, which is 21 on a 150 sheet. The days begin under the
    // 20-pixel title band and the 18-pixel weekday row. Example: cell(3, 1) is x 24..41, y
    // 92..109, with its centre at (32, 100).
    return QRect(column * (width / 7) + 3, row * 18 + 38, 18, 18);
}

bool allOf(const QImage &image, const QRect &area, QColor colour)
{
    // The bounds are inclusive, as QRect's right and bottom are. An empty area skips the loops and
    // counts as true.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != colour.rgb())
                return false;
    return true;
}

// Colours compared by their red, green and blue, as the rendered image holds them.
QString rgb(const QImage &image, QPoint point)
{
    // name() gives "#rrggbb" without alpha, so a failed QCOMPARE prints readable colours.
    return QColor(image.pixel(point)).name();
}

QString rgb(const QImage &image, int x, int y)
{
    return rgb(image, QPoint(x, y));
}

const QString black = QColor(Qt::black).name();
const QString white = QColor(Qt::white).name();
const QString yellow = QColor(Qt::yellow).name();

QImage sheet(Calendar *calendar)
{
    // Converted so that every pixel read by allOf and rgb is in one opaque format, whatever format
    // grab produced.
    return calendar->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestCalendar : public JVtestCase
{
    Q_OBJECT
protected:
    // Months are counted from 0, so "today" shows as month 4, day 15, year 2024.
    void initTest() override { JVclock::setNow(QDateTime(QDate(2024, 5, 15), QTime(9, 30))); }

private slots:
    void startsOnToday();
    void opensOnTheLineEditsDate_data();
    void opensOnTheLineEditsDate();
    void opensBelowTheLineEditAndToggles();
    void takesTheWidthOfAWiderLineEdit();
    void heightFollowsTheMonthsRows_data();
    void heightFollowsTheMonthsRows();
    void keys_data();
    void keys();
    void closingGivesTheFocusBack();
    void mousePress_data();
    void mousePress();
    void hidesOnLosingTheFocus();
    void goesWithItsLineEdit();
    void paintsTheSheet();
    void paintsTitleAndWeekdays();
    void hoverFramesTheCellUnderThePointer();
};

void TestCalendar::startsOnToday()
{
    DateField field;
    QCOMPARE(field.calendar->shownYear(), 2024);
    QCOMPARE(field.calendar->shownMonth(), 4);
    QCOMPARE(field.calendar->selectedDay(), 15);
    // 150 is the width when the line edit is narrower (see takesTheWidthOfAWiderLineEdit).
    QCOMPARE(field.calendar->width(), 150);
    QVERIFY(field.calendar->windowFlags().testFlag(Qt::Popup));
    QVERIFY(!field.calendar->isModal());
    // A popup with no parent is why DateField deletes it itself.
    QVERIFY(!field.calendar->parent());
    QVERIFY(!field.calendar->isVisible());
}

void TestCalendar::opensOnTheLineEditsDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown"); // the line edit afterwards
    QTest::addColumn<int>("month");     // counted from 0
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("year");

    QTest::newRow("date text") << "01/15/2024"
                               << "01/15/2024" << 0 << 15 << 2024;
    // A short date is written back to the edit in full form before the popup shows it.
    QTest::newRow("completed first") << "1/15/24"
                                     << "01/15/2024" << 0 << 15 << 2024;
    // A lone number is taken as a day of the clock's current month and year.
    QTest::newRow("day only") << "3"
                              << "05/03/2024" << 4 << 3 << 2024;
    QTest::newRow("december") << "12/31/1999"
                              << "12/31/1999" << 11 << 31 << 1999;
    // The placeholder and the empty text stay as they are, and the popup falls back to today.
    QTest::newRow("placeholder") << "mm/dd/yyyy"
                                 << "mm/dd/yyyy" << 4 << 15 << 2024;
    QTest::newRow("empty") << ""
                           << "" << 4 << 15 << 2024;
    // An impossible date is replaced by the placeholder, and today is shown.
    QTest::newRow("not a date") << "13/45/2024"
                                << "mm/dd/yyyy" << 4 << 15 << 2024;
}

void TestCalendar::opensOnTheLineEditsDate()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, year);

    DateField field;
    // The spy is made before opening, so opening must write the edit's text without emitting
    // newDate.
    QSignalSpy dates(field.calendar, &Calendar::newDate);
    field.openOn(text);
    QVERIFY(field.calendar->isVisible());
    QCOMPARE(field.edit->text(), shown);
    QCOMPARE(field.calendar->shownMonth(), month);
    QCOMPARE(field.calendar->selectedDay(), day);
    QCOMPARE(field.calendar->shownYear(), year);
    QCOMPARE(dates.count(), 0);
}

void TestCalendar::opensBelowTheLineEditAndToggles()
{
    DateField field;
    field.openOn(QStringLiteral("01/15/2024"));
    QVERIFY(field.calendar->isVisible());
    // The popup's top-left sits at the edit's bottom-left, in global coordinates.
    QCOMPARE(field.calendar->pos(), field.edit->mapToGlobal(QPoint(0, field.edit->height())));
    field.calendar->PopUpCal();
    QVERIFY(!field.calendar->isVisible());
    field.calendar->PopUpCal();
    QVERIFY(field.calendar->isVisible());
}

void TestCalendar::takesTheWidthOfAWiderLineEdit()
{
    DateField narrow(120);
    narrow.openOn(QString());
    // The two cases show the sheet keeps 150 for a narrower edit and takes the edit's width when
    // it is wider.
    QCOMPARE(narrow.calendar->width(), 150);

    DateField wide(300);
    wide.openOn(QString());
    QCOMPARE(wide.calendar->width(), 300);
}

void TestCalendar::heightFollowsTheMonthsRows_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("lastRow");

    // lastRow x 18 + 58: the day rows, the title band and the weekday labels.
    QTest::newRow("Sep 2024 starts on Sunday") << "09/10/2024" << 5;
    // The expected rows fit a cell index of day - 1 + dayOfWeek of the 1st, with Sunday counted as
    // 7, so a month that starts on Sunday begins on row 1. Sep 2019 puts the 30th in cell 29 + 7 =
    // 36, row 5, while Feb 2021, starting Monday, ends in cell 28, row 4.
    QTest::newRow("Sep 2019 starts on Sunday") << "09/10/2019" << 5;
    QTest::newRow("Feb 2015 starts on Sunday") << "02/10/2015" << 4;
    QTest::newRow("Feb 2021 starts on Monday") << "02/10/2021" << 4;
    QTest::newRow("Aug 2024 starts on Thursday") << "08/10/2024" << 4;
    QTest::newRow("Mar 2024 starts on Friday") << "03/10/2024" << 5;
    QTest::newRow("Jun 2024 starts on Saturday") << "06/10/2024" << 5;
    QTest::newRow("Feb 2026 starts on Sunday") << "02/10/2026" << 4;
    QTest::newRow("Feb 2020 starts on Saturday") << "02/10/2020" << 4;
}

void TestCalendar::heightFollowsTheMonthsRows()
{
    QFETCH(QString, date);
    QFETCH(int, lastRow);

    DateField field;
    field.openOn(date);
    QCOMPARE(field.calendar->lastRowOfMonth(), lastRow);
    // 58 is the 38 pixels above the days, plus 18 for the last row itself, plus the white line and
    // the border below it, as paintsTheSheet shows for May: 4 × 18 + 58 = 130.
    QCOMPARE(field.calendar->height(), lastRow * 18 + 58);
}

void TestCalendar::keys_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("result");
    // newDate carries the date unpadded, as "5/14/2024", while the edit holds "05/14/2024".
    QTest::addColumn<QString>("date"); // newDate, or none
    QTest::addColumn<bool>("open");

    // May 2024 starts on a Wednesday: Sundays are the 5th, 12th, 19th and 26th, Saturdays the
    // 4th, 11th, 18th and 25th; the 31st is a Friday. June 2024 ends on Sunday the 30th.
    QTest::newRow("left") << "05/15/2024" << int(Qt::Key_Left) << "05/14/2024"
                          << "5/14/2024" << true;
    // Left and Right stay within the row: on the 1st, on a Sunday in column 0, or on a Saturday in
    // column 6, the day is kept. Even so, the unchanged date is still emitted.
    QTest::newRow("left on the 1st") << "05/01/2024" << int(Qt::Key_Left) << "05/01/2024"
                                     << "5/1/2024" << true;
    QTest::newRow("left on a Sunday") << "05/12/2024" << int(Qt::Key_Left) << "05/12/2024"
                                      << "5/12/2024" << true;
    QTest::newRow("left on a Monday") << "05/13/2024" << int(Qt::Key_Left) << "05/12/2024"
                                      << "5/12/2024" << true;
    QTest::newRow("right") << "05/15/2024" << int(Qt::Key_Right) << "05/16/2024"
                           << "5/16/2024" << true;
    QTest::newRow("right on a Saturday") << "05/11/2024" << int(Qt::Key_Right) << "05/11/2024"
                                         << "5/11/2024" << true;
    QTest::newRow("right on a Sunday") << "05/12/2024" << int(Qt::Key_Right) << "05/13/2024"
                                       << "5/13/2024" << true;
    QTest::newRow("right on the last day") << "05/31/2024" << int(Qt::Key_Right) << "05/31/2024"
                                           << "5/31/2024" << true;
    QTest::newRow("right on a Sunday last day")
        << "06/30/2024" << int(Qt::Key_Right) << "06/30/2024"
        << "6/30/2024" << true;
    // Up moves back seven days only when that cell holds a day. The 5th is in cell 7, so cell 0 is
    // empty, while the 8th goes to the 1st.
    QTest::newRow("up from the 5th") << "05/05/2024" << int(Qt::Key_Up) << "05/05/2024"
                                     << "5/5/2024" << true;
    QTest::newRow("up from the 8th") << "05/08/2024" << int(Qt::Key_Up) << "05/01/2024"
                                     << "5/1/2024" << true;
    QTest::newRow("down to the last day") << "05/24/2024" << int(Qt::Key_Down) << "05/31/2024"
                                          << "5/31/2024" << true;
    // Down from the 25th would reach day 32, so the day is kept. The 24th lands exactly on the
    // 31st.
    QTest::newRow("down past the month") << "05/25/2024" << int(Qt::Key_Down) << "05/25/2024"
                                         << "5/25/2024" << true;
    // A key with no handling still emits the current date and leaves the popup open.
    QTest::newRow("other key") << "05/15/2024" << int(Qt::Key_X) << "05/15/2024"
                               << "5/15/2024" << true;
    // Paging writes the edit but emits no newDate, and it crosses year ends in both directions.
    QTest::newRow("page down") << "01/15/2024" << int(Qt::Key_PageDown) << "02/15/2024" << none
                               << true;
    QTest::newRow("page down over the year")
        << "12/15/2023" << int(Qt::Key_PageDown) << "01/15/2024" << none << true;
    QTest::newRow("page up over the year")
        << "01/15/2024" << int(Qt::Key_PageUp) << "12/15/2023" << none << true;
    // The day is clamped to the new month's length: Jan 31 goes to Feb 29 in the leap year 2024
    // and to Feb 28 in 2023.
    QTest::newRow("page down from Jan 31")
        << "01/31/2024" << int(Qt::Key_PageDown) << "02/29/2024" << none << true;
    QTest::newRow("page down from Jan 31, 2023")
        << "01/31/2023" << int(Qt::Key_PageDown) << "02/28/2023" << none << true;
    QTest::newRow("page up from Mar 31")
        << "03/31/2024" << int(Qt::Key_PageUp) << "02/29/2024" << none << true;
    QTest::newRow("page up from May 31")
        << "05/31/2024" << int(Qt::Key_PageUp) << "04/30/2024" << none << true;
    // Return, End and Escape close the popup without emitting and without changing the edit.
    QTest::newRow("return") << "05/15/2024" << int(Qt::Key_Return) << "05/15/2024" << none << false;
    QTest::newRow("end") << "05/15/2024" << int(Qt::Key_End) << "05/15/2024" << none << false;
    QTest::newRow("escape") << "05/15/2024" << int(Qt::Key_Escape) << "05/15/2024" << none << false;
}

void TestCalendar::keys()
{
    QFETCH(QString, start);
    QFETCH(int, key);
    QFETCH(QString, result);
    QFETCH(QString, date);
    QFETCH(bool, open);

    DateField field;
    field.openOn(start);
    // The spy starts after opening, so only the key's emissions are counted.
    QSignalSpy dates(field.calendar, &Calendar::newDate);
    QTest::keyClick(field.calendar, Qt::Key(key));
    QCOMPARE(field.edit->text(), result);
    QCOMPARE(DateReport::last(dates), date);
    // No key emits more than once.
    QVERIFY(dates.count() <= 1);
    QCOMPARE(field.calendar->isVisible(), open);
    if (open) {
        // For rows that stay open, the popup's state must match the text written, and the height
        // must follow the month the popup now shows.
        const QStringList parts = result.split(QLatin1Char('/'));
        QCOMPARE(field.calendar->shownMonth(), parts.at(0).toInt() - 1);
        QCOMPARE(field.calendar->selectedDay(), parts.at(1).toInt());
        QCOMPARE(field.calendar->shownYear(), parts.at(2).toInt());
        QCOMPARE(field.calendar->height(), field.calendar->lastRowOfMonth() * 18 + 58);
    }
}

// Paging and moving write each step; Return writes the day now selected; Escape keeps the last
// text written. These and a pick hand the focus back to the line edit.
void TestCalendar::closingGivesTheFocusBack()
{
    DateField field;
    field.window.activateWindow();
    // The window must really be active, or the focus checks below would prove nothing.
    QVERIFY(QTest::qWaitForWindowActive(&field.window));

    field.openOn(QStringLiteral("05/15/2024"));
    // QTRY waits, since the focus moves to the popup through the event loop.
    QTRY_VERIFY(!field.edit->hasFocus());
    QTest::keyClick(field.calendar, Qt::Key_PageDown);
    QTest::keyClick(field.calendar, Qt::Key_Down);
    // 05/15 becomes 06/15 with PageDown, then Down moves one week to 06/22.
    QCOMPARE(field.edit->text(), QStringLiteral("06/22/2024"));
    QTest::keyClick(field.calendar, Qt::Key_Return);
    QVERIFY(!field.calendar->isVisible());
    QCOMPARE(field.edit->text(), QStringLiteral("06/22/2024"));
    QTRY_VERIFY(field.edit->hasFocus());

    field.openOn(QStringLiteral("05/15/2024"));
    QTest::keyClick(field.calendar, Qt::Key_Right);
    QTest::keyClick(field.calendar, Qt::Key_Escape);
    QVERIFY(!field.calendar->isVisible());
    // Right wrote 05/16 on its own, and Escape leaves that text in place.
    QCOMPARE(field.edit->text(), QStringLiteral("05/16/2024"));
    QTRY_VERIFY(field.edit->hasFocus());

    field.openOn(QStringLiteral("05/15/2024"));
    QTRY_VERIFY(!field.edit->hasFocus());
    // cell(3, 1) is cell 22, and May puts day d in cell d + 2, so the click picks the 20th.
    QTest::mouseClick(field.calendar, Qt::LeftButton, Qt::NoModifier, cell(3, 1).center());
    QVERIFY(!field.calendar->isVisible());
    QCOMPARE(field.edit->text(), QStringLiteral("05/20/2024"));
    QTRY_VERIFY(field.edit->hasFocus());
}

void TestCalendar::mousePress_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("editWidth");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("hides"); // a pick or a miss hides the sheet, an arrow keeps it

    // May 2024 (rows 0..4, 130 pixels high): day d sits in cell d + 2, so row 0 holds the 1st
    // to the 4th in columns 3 to 6, row 2 the 12th to the 18th.
    const QString may15 = QStringLiteral("05/15/2024");
    QTest::newRow("a day") << may15 << 120 << cell(3, 1).center() << "05/20/2024"
                           << "5/20/2024" << true;
    // The hit test uses whole columns from x 0: on a 150 sheet, x 21 is column 21 / 21 = 1, and y
    // 74 is row (74 - 38) / 18 = 2. That gives cell 15, the 13th, while x 20 and y 91 fall in
    // column 0 of row 2, the 12th.
    QTest::newRow("first pixel of a column") << may15 << 120 << QPoint(21, 74) << "05/13/2024"
                                             << "5/13/2024" << true;
    QTest::newRow("last pixel of a column") << may15 << 120 << QPoint(20, 91) << "05/12/2024"
                                            << "5/12/2024" << true;
    // y 39 already belongs to the day rows, while y 38 (see "weekday labels") is a miss.
    QTest::newRow("first pixel row of the days") << may15 << 120 << QPoint(75, 39) << "05/01/2024"
                                                 << "5/1/2024" << true;
    QTest::newRow("the 1st") << may15 << 120 << cell(0, 3).center() << "05/01/2024"
                             << "5/1/2024" << true;
    QTest::newRow("the 31st") << may15 << 120 << cell(4, 5).center() << "05/31/2024"
                              << "5/31/2024" << true;
    // 148 / 21 is 7, past the last column, yet the press still lands on Saturday. On a 300 sheet,
    // columns are 300 / 7 = 42 wide.
    QTest::newRow("right edge is Saturday") << may15 << 120 << QPoint(148, 80) << "05/18/2024"
                                            << "5/18/2024" << true;
    QTest::newRow("right edge of a wide sheet") << may15 << 300 << QPoint(299, 80) << "05/18/2024"
                                                << "5/18/2024" << true;
    QTest::newRow("a day on a wide sheet") << may15 << 300 << QPoint(42 + 21, 80) << "05/13/2024"
                                           << "5/13/2024" << true;
    // A press on an empty cell, below the rows, on the labels, on the title or outside hides the
    // popup, emits nothing and leaves the edit as it was.
    QTest::newRow("empty cell of row 0")
        << may15 << 120 << cell(0, 1).center() << may15 << none << true;
    QTest::newRow("after the last day")
        << may15 << 120 << cell(4, 6).center() << may15 << none << true;
    QTest::newRow("below the last row") << may15 << 120 << QPoint(31, 129) << may15 << none << true;
    QTest::newRow("weekday labels") << may15 << 120 << QPoint(31, 38) << may15 << none << true;
    QTest::newRow("title band") << may15 << 120 << QPoint(75, 10) << may15 << none << true;
    QTest::newRow("outside") << may15 << 120 << QPoint(75, 400) << may15 << none << true;
    // The arrow areas cover roughly x 10..20 and y 5..15 on the left, and the mirrored area on the
    // right, which follows the sheet's width. They change the month, write the edit, emit nothing
    // and keep the popup open.
    QTest::newRow("left arrow") << may15 << 120 << QPoint(15, 10) << "04/15/2024" << none << false;
    QTest::newRow("left arrow corner")
        << may15 << 120 << QPoint(10, 5) << "04/15/2024" << none << false;
    QTest::newRow("left arrow far corner")
        << may15 << 120 << QPoint(20, 15) << "04/15/2024" << none << false;
    QTest::newRow("right arrow") << may15 << 120 << QPoint(135, 10) << "06/15/2024" << none
                                 << false;
    QTest::newRow("right arrow corner")
        << may15 << 120 << QPoint(140, 15) << "06/15/2024" << none << false;
    QTest::newRow("right arrow of a wide sheet")
        << may15 << 300 << QPoint(285, 10) << "06/15/2024" << none << false;
    // Stepping the month clamps the day just as paging does: May 31 becomes June 30.
    QTest::newRow("right arrow from May 31")
        << "05/31/2024" << 120 << QPoint(135, 10) << "06/30/2024" << none << false;
}

void TestCalendar::mousePress()
{
    QFETCH(QString, start);
    QFETCH(int, editWidth);
    QFETCH(QPoint, point);
    QFETCH(QString, result);
    QFETCH(QString, date);
    QFETCH(bool, hides);

    DateField field(editWidth);
    field.openOn(start);
    // The spy is made after opening, so only the click's emission is counted.
    QSignalSpy dates(field.calendar, &Calendar::newDate);
    QTest::mouseClick(field.calendar, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(field.edit->text(), result);
    QCOMPARE(DateReport::last(dates), date);
    QVERIFY(dates.count() <= 1);
    QCOMPARE(field.calendar->isVisible(), !hides);
}

void TestCalendar::hidesOnLosingTheFocus()
{
    DateField field;
    field.openOn(QStringLiteral("05/15/2024"));
    // A FocusOut sent straight to the popup hides it and leaves the edit's text untouched.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(field.calendar, &out);
    QVERIFY(!field.calendar->isVisible());
    QCOMPARE(field.edit->text(), QStringLiteral("05/15/2024"));
}

void TestCalendar::goesWithItsLineEdit()
{
    auto *edit = new QLineEdit;
    // QPointer clears itself when the calendar is destroyed, even though it has no parent.
    QPointer<Calendar> calendar = new Calendar(nullptr, edit);
    delete edit;
    // QTRY spins the event loop, so the deletion that follows the edit may be deferred.
    QTRY_VERIFY(calendar.isNull());
}

void TestCalendar::paintsTheSheet()
{
    DateField field;
    field.openOn(QStringLiteral("05/15/2024"));
    const QImage image = sheet(field.calendar);
    // 150 wide for the default edit, and 130 high because May's last row is 4.
    QCOMPARE(image.size(), QSize(150, 130));

    // One-pixel black border, a yellow band 20 high, white below it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(149, 0), QPoint(0, 129), QPoint(149, 129),
                                QPoint(75, 129), QPoint(0, 60), QPoint(149, 60)})
        QCOMPARE(rgb(image, corner), black);
    // The band covers rows 1..19 beside the arrows, inside the one-pixel border.
    QVERIFY(allOf(image, QRect(1, 1, 8, 19), Qt::yellow));
    QVERIFY(allOf(image, QRect(141, 1, 8, 19), Qt::yellow));
    // y 20 is the first row under the band, where the weekday labels start.
    QCOMPARE(rgb(image, 1, 20), white);
    // Row 128 lies between the last day row, which ends at y 127, and the bottom border at 129.
    QVERIFY(allOf(image, QRect(1, 128, 148, 1), Qt::white));

    // Month arrows: filled triangles pointing outwards.
    QCOMPARE(rgb(image, 11, 10), black);
    QCOMPARE(rgb(image, 18, 7), black);
    QCOMPARE(rgb(image, 18, 13), black);
    QCOMPARE(rgb(image, 12, 6), yellow);
    QCOMPARE(rgb(image, 137, 10), black);
    QCOMPARE(rgb(image, 132, 7), black);
    QCOMPARE(rgb(image, 138, 6), yellow);

    // The selected day (15th: row 2, column 3) is framed in black; other days are not.
    const QRect selected = cell(2, 3);
    // The 15th is cell 17, row 2, column 3: x 66..83, y 74..91.
    for (const QPoint p :
         {selected.topLeft(), selected.topRight(), selected.bottomLeft(), selected.bottomRight()})
        QCOMPARE(rgb(image, p), black);
    const QRect other = cell(2, 4);
    for (const QPoint p :
         {other.topLeft(), other.topRight(), other.bottomLeft(), other.bottomRight()})
        QCOMPARE(rgb(image, p), white);
    // Empty cells stay white; day cells hold their number.
    QVERIFY(allOf(image, cell(0, 0).united(cell(0, 2)), Qt::white));
    // Cells 0..2 are empty, because May's 1st sits in column 3. The 31st is in cell 33, and cell
    // 34 is empty.
    QVERIFY(!allOf(image, cell(0, 3), Qt::white));
    QVERIFY(!allOf(image, cell(4, 5), Qt::white));
    QVERIFY(allOf(image, cell(4, 6), Qt::white));
}

void TestCalendar::paintsTitleAndWeekdays()
{
    DateField field;
    field.openOn(QStringLiteral("09/03/2024"));
    const QImage image = sheet(field.calendar);

    QImage expected(image.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        // The expected image is painted with the same fonts, colours and rectangles, so the two
        // regions compare pixel by pixel.
        QPainter painter(&expected);
        painter.fillRect(QRect(0, 0, 150, 20), Qt::yellow);
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Helvetica"), 10, QFont::Bold));
        painter.drawText(QRect(0, 0, 150, 20), Qt::AlignCenter, QStringLiteral("September, 2024"));
        painter.setFont(QFont(QStringLiteral("Helvetica"), 8));
        const QStringList labels = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};
        // The label boxes start at x 2 and step 21, one per column.
        for (int i = 0; i < 7; ++i)
            painter.drawText(QRect(2 + i * 21, 20, 21, 18), Qt::AlignCenter, labels.at(i));
    }
    // The title between the arrows, and the weekday row.
    const QRect title(22, 1, 106, 19);
    // Both regions leave out the border and the arrows, which the expected image does not draw.
    const QRect weekdays(1, 20, 148, 18);
    // This guard makes sure something was painted, so that the equality below cannot pass by
    // comparing two blank areas.
    QVERIFY(!allOf(image, title, Qt::yellow));
    QCOMPARE(image.copy(title), expected.copy(title));
    QVERIFY(!allOf(image, weekdays, Qt::white));
    QCOMPARE(image.copy(weekdays), expected.copy(weekdays));
}

void TestCalendar::hoverFramesTheCellUnderThePointer()
{
    DateField field;
    field.openOn(QStringLiteral("05/15/2024"));
    Calendar *calendar = field.calendar;
    const QString midlight = calendar->palette().color(QPalette::Midlight).name();
    const QString dark = calendar->palette().color(QPalette::Dark).name();
    // The frame's two shades must differ, or the checks could not tell its top and left from its
    // right and bottom.
    QVERIFY(midlight != dark);

    // Over the 20th: a raised frame, light on the top and left, dark on the right and bottom.
    const QRect box = cell(3, 1);
    // The centre of cell(3, 1) is over the 20th.
    sendMove(calendar, box.center());
    QImage image = sheet(calendar);
    QCOMPARE(rgb(image, box.left(), box.center().y()), midlight);
    QCOMPARE(rgb(image, box.center().x(), box.top()), midlight);
    QCOMPARE(rgb(image, box.right(), box.center().y()), dark);
    QCOMPARE(rgb(image, box.center().x(), box.bottom()), dark);

    // Over the selected day the frame replaces its black rectangle, which comes back after.
    const QRect selected = cell(2, 3);
    sendMove(calendar, selected.center());
    image = sheet(calendar);
    // Only one cell is framed at a time: the 20th has lost its frame.
    QCOMPARE(rgb(image, box.left(), box.center().y()), white);
    QCOMPARE(rgb(image, selected.left(), selected.center().y()), midlight);
    QCOMPARE(rgb(image, selected.right(), selected.center().y()), dark);

    // Off the days: no frame anywhere.
    sendMove(calendar, cell(0, 1).center());
    image = sheet(calendar);
    // Once the pointer is off the days, the selected day's black rectangle comes back.
    QCOMPARE(rgb(image, selected.left(), selected.center().y()), black);
    QCOMPARE(rgb(image, selected.right(), selected.center().y()), black);
    QCOMPARE(rgb(image, box.right(), box.center().y()), white);

    // A key repaints the sheet without the frame.
    sendMove(calendar, box.center());
    // Left moves the selection to the 14th. The sheet is then painted without a frame even though
    // the pointer has not moved.
    QTest::keyClick(calendar, Qt::Key_Left);
    image = sheet(calendar);
    QCOMPARE(rgb(image, box.left(), box.center().y()), white);
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
JV_TEST_MAIN(TestCalendar)
#include "tst_calendar.moc"
