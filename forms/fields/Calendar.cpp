/*
 * Draws a month sheet as a frameless popup under a date line edit and lets the mouse or the keys
 * pick a day. PopUpCal reads the field's text, completed by DateValidator, into year, month and
 * day. layOutMonth derives the first weekday, the day count and the height from them, and
 * paintEvent draws from those fields. Each change of day or month writes the date straight back
 * into the line edit, and mouse picks and non-paging keys also emit newDate. markRow and
 * markColumn hold the hover or keyboard cell, which paintEvent frames while hoverFramed is set.
 */
#include "Calendar.h"

#include "DateValidator.h"
#include "core/JVclock.h"

#include <QDate>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

namespace {

const char *const monthNames[12] = {"January",   "February", "March",    "April",
                                    "May",       "June",     "July",     "August",
                                    "September", "October",  "November", "December"};
const char *const weekdayLabels[7] = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};

// Pixel layout: each day box is 18 square and rows are 18 apart. The day rows start at 38, below
// the 20-pixel title band and the weekday labels.
constexpr int cellSize = 18;
constexpr int rowHeight = 18;
constexpr int sheetTop = 38;
constexpr int bandHeight = 20;

// Hit box of a month arrow: x from left to left + 10 and y from 5 to 15. This covers the triangles
// paintEvent draws at x 10..20 and w - 20..w - 10.
bool inArrow(const QPoint &point, int left)
{
    return point.x() >= left && point.x() <= left + 10 && point.y() >= 5 && point.y() <= 15;
}

} // namespace

Calendar::Calendar(QObject *popupParent, QLineEdit *lineEdit)
    // A popup has no frame; saying so lets every platform place it exactly below the field.
    : QDialog(nullptr, Qt::Popup | Qt::FramelessWindowHint)
    , lineEdit(lineEdit)
{
    Q_UNUSED(popupParent);
    setModal(false);
    // Mouse tracking delivers moves with no button held, which the hover frame needs.
    setMouseTracking(true);
    setFixedWidth(150);
    // Today's month is laid out at once, so the popup has its height before it is first shown.
    takeToday();
    layOutMonth();
    if (lineEdit)
        connect(lineEdit, &QObject::destroyed, this, &QObject::deleteLater);
}

void Calendar::takeToday()
{
    const QDate today = JVclock::today();
    year = today.year();
    month = today.month() - 1;
    day = today.day();
}

void Calendar::layOutMonth()
{
    const QDate first(year, month + 1, 1);
    firstWeekday = first.dayOfWeek();
    daysInMonth = first.daysInMonth();
    // Example: a month whose first day is a Wednesday has firstWeekday 3, since QDate counts
    // Monday 1 to Sunday 7. With 31 days the last day sits in cell 33, row 4, so the height is 4 *
    // 18 + 58 = 130. A month starting on Sunday puts day 1 in cell 7, which leaves the first row
    // blank.
    lastRow = (firstWeekday + daysInMonth - 1) / 7;
    setFixedHeight(lastRow * rowHeight + 58);
}

// With the default width of 150 a column is 21 pixels wide; a sheet widened to match its line edit
// gets wider columns.
int Calendar::cellWidth() const
{
    return width() / 7;
}

QRect Calendar::cellRect(int row, int column) const
{
    return QRect(column * cellWidth() + 3, row * rowHeight + sheetTop, cellSize, cellSize);
}

int Calendar::dayAt(const QPoint &point, int *row, int *column) const
{
    *row = -1;
    *column = -1;
    // Points in the title band or the weekday labels pick no day and leave row and column at -1.
    if (!rect().contains(point) || point.y() < sheetTop + 1)
        return 0;
    *row = (point.y() - sheetTop) / rowHeight;
    // The last pixels of a sheet wider than seven cells belong to the last column.
    *column = qBound(0, point.x() / qMax(1, cellWidth()), 6);
    // Example: width 150 (columns of 21), firstWeekday 3 and point (50, 60) give row (60 - 38) /
    // 18 = 1 and column 50 / 21 = 2. That is day 7 + 2 - 3 + 1 = 7. Cells before day 1 or after
    // the last day give 0.
    const int d = *row * 7 + *column - firstWeekday + 1;
    return d >= 1 && d <= daysInMonth ? d : 0;
}

void Calendar::PopUpCal()
{
    // A call while the sheet is shown closes it, so the slot acts as a toggle.
    if (isVisible()) {
        hide();
        return;
    }
    if (!lineEdit)
        return;
    // The sheet is placed just below the field's bottom edge and is never narrower than the field.
    move(lineEdit->mapToGlobal(QPoint(0, lineEdit->height())));
    if (lineEdit->width() > width())
        setFixedWidth(lineEdit->width());

    // The text is completed by fixup and written back before it is split, so a partial entry such
    // as "7" becomes a full mm/dd/yyyy date. An entry fixup cannot read becomes the placeholder,
    // whose "mm" reads as month -1 and falls back to today.
    QString text = lineEdit->text().trimmed();
    if (!text.isEmpty() && text != DateValidator::placeholder()) {
        DateValidator completer;
        completer.fixup(text);
        lineEdit->setText(text);
        const QStringList parts = text.split(QLatin1Char('/'));
        month = parts.value(0).toInt() - 1;
        day = parts.value(1).toInt();
        year = parts.value(2).toInt();
        if (year < 1 || month < 0 || day < 1)
            takeToday();
    } else {
        takeToday();
    }
    layOutMonth();
    // Without this, a hover frame left from the last showing would be drawn on the new sheet.
    hoverFramed = false;
    raise();
    setEnabled(true);
    setFocusPolicy(Qt::StrongFocus);
    show();
    setFocus();
}

void Calendar::writeDate()
{
    if (lineEdit)
        lineEdit->setText(DateValidator::dateText(month + 1, day, year));
}

void Calendar::stepMonth(int step)
{
    // Example: January (0) stepped back gives December (11) of the year before.
    month += step;
    if (month < 0) {
        month = 11;
        --year;
    } else if (month > 11) {
        month = 0;
        ++year;
    }
    // Keep the day inside the new month, so that the text stays a real date.
    day = qMin(day, QDate(year, month + 1, 1).daysInMonth());
    // The new date goes into the field before the layout changes the height; paging emits no
    // newDate.
    writeDate();
    layOutMonth();
    hoverFramed = false;
    update();
}

// The mark is cleared so a reopened sheet shows no stale cell; hiding leaves the field untouched.
void Calendar::closeSheet()
{
    markRow = -1;
    markColumn = -1;
    hoverFramed = false;
    hide();
}

void Calendar::keyPressEvent(QKeyEvent *event)
{
    // The cell before the key stops Left and Right at the edges of the week row: column 0 cannot
    // go left and column 6 cannot go right.
    const int cell = cellOfDay(day);
    switch (event->key()) {
    case Qt::Key_PageUp:
        stepMonth(-1);
        return;
    case Qt::Key_PageDown:
        stepMonth(1);
        return;
    // Escape leaves the field as it is; any arrow moves before it have already written their
    // dates.
    case Qt::Key_Escape:
        if (lineEdit)
            lineEdit->setFocus();
        closeSheet();
        return;
    // Return and End write the selected date once more and hand the focus back before closing.
    case Qt::Key_Return:
    case Qt::Key_End:
        writeDate();
        if (lineEdit)
            lineEdit->setFocus();
        closeSheet();
        return;
    case Qt::Key_Left:
        if (day > 1 && cell % 7 != 0)
            --day;
        break;
    case Qt::Key_Right:
        if (day < daysInMonth && cell % 7 != 6)
            ++day;
        break;
    case Qt::Key_Up:
        if (day - 7 >= 1)
            day -= 7;
        break;
    case Qt::Key_Down:
        if (day + 7 <= daysInMonth)
            day += 7;
        break;
    default:
        break;
    }
    // The keyboard model: week number and weekday (1..7) of the selected cell.
    const int selected = cellOfDay(day);
    // Example: firstWeekday 3 and day 7 give cell 9, so markRow is 1 and markColumn is 2.
    markRow = (selected - 1) / 7;
    markColumn = selected - 7 * markRow;
    writeDate();
    hoverFramed = false;
    emit newDate(month + 1, day, year);
    update();
}

void Calendar::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->pos();
    // The arrow boxes are tested before the day cells, so a click on a triangle pages the month
    // and keeps the sheet open.
    if (inArrow(point, 10)) {
        stepMonth(-1);
        return;
    }
    if (inArrow(point, width() - 20)) {
        stepMonth(1);
        return;
    }
    int row = -1;
    int column = -1;
    const int picked = dayAt(point, &row, &column);
    if (picked > 0) {
        day = picked;
        writeDate();
        if (lineEdit) {
            lineEdit->activateWindow();
            lineEdit->setFocus();
        }
        markRow = -1;
        markColumn = -1;
        emit newDate(month + 1, day, year);
    }
    // Any other press, on a day or not, closes the sheet. Only a day also updates the field and
    // hands the focus back to it.
    hoverFramed = false;
    hide();
}

void Calendar::mouseMoveEvent(QMouseEvent *event)
{
    int row = -1;
    int column = -1;
    const bool overDay = dayAt(event->pos(), &row, &column) > 0;
    // Moving within the cell that is already marked repaints nothing.
    if (row == markRow && column == markColumn)
        return;
    if (overDay) {
        markRow = row;
        markColumn = column;
        hoverFramed = true;
    } else {
        markRow = -1;
        markColumn = -1;
        hoverFramed = false;
    }
    update();
}

void Calendar::focusOutEvent(QFocusEvent *event)
{
    // Clicking or switching elsewhere closes the popup.
    QDialog::focusOutEvent(event);
    hide();
}

void Calendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int cw = cellWidth();
    // The painting order matters. The background and title band come first, then the day numbers
    // with the selected day boxed, then the raised hover bevel (light on top and left, dark on
    // bottom and right), and last the two filled month arrows.
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, 0, w, bandHeight), Qt::yellow);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));

    QFont titleFont(QStringLiteral("Helvetica"), 10, QFont::Bold);
    painter.setFont(titleFont);
    painter.drawText(QRect(0, 0, w, bandHeight), Qt::AlignCenter,
                     QLatin1String(monthNames[month]) + QStringLiteral(", ") +
                         QString::number(year));

    painter.setFont(QFont(QStringLiteral("Helvetica"), 8));
    for (int i = 0; i < 7; ++i)
        painter.drawText(QRect(2 + i * cw, bandHeight, cw, cellSize), Qt::AlignCenter,
                         QLatin1String(weekdayLabels[i]));

    for (int d = 1; d <= daysInMonth; ++d) {
        const int cell = cellOfDay(d);
        const QRect box = cellRect(cell / 7, cell % 7);
        painter.drawText(box, Qt::AlignCenter, QString::number(d));
        if (d == day)
            painter.drawRect(box.adjusted(0, 0, -1, -1));
    }

    if (hoverFramed && markRow >= 0 && markColumn >= 0) {
        const QRect box = cellRect(markRow, markColumn);
        painter.setPen(palette().color(QPalette::Midlight));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(box.topRight(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.bottomRight());
    }

    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({QPoint(10, 10), QPoint(20, 15), QPoint(20, 5)}));
    painter.drawPolygon(QPolygon({QPoint(w - 10, 10), QPoint(w - 20, 15), QPoint(w - 20, 5)}));
}
