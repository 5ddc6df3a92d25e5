#pragma once
// The date popup of a date line edit: a month sheet on which the user picks a day with the mouse
// or the keyboard; the chosen day is written into the line edit as "mm/dd/yyyy".

#include <QDialog>
#include <QPointer>
#include <QRect>

class QLineEdit;

class Calendar : public QDialog
{
    Q_OBJECT
public:
    // The popup has no parent; it goes when its line edit goes.
    Calendar(QObject *popupParent, QLineEdit *lineEdit);

    int shownYear() const { return year; }
    // 0 = January .. 11 = December.
    int shownMonth() const { return month; }
    int selectedDay() const { return day; }
    int lastRowOfMonth() const { return lastRow; }

signals:
    // The month counts from 1.
    void newDate(int month, int day, int year);

public slots:
    void PopUpCal();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeToday();
    void layOutMonth();
    void stepMonth(int step);
    void writeDate();
    void closeSheet();
    int cellWidth() const;
    int cellOfDay(int d) const { return firstWeekday + d - 1; }
    QRect cellRect(int row, int column) const;
    // The day in the cell under a point, or 0 for a point off the days.
    int dayAt(const QPoint &point, int *row, int *column) const;

    int year = 0;
    int month = 0;
    int day = 1;
    int markRow = -1;
    int markColumn = -1;
    int firstWeekday = 1;
    int lastRow = 0;
    int daysInMonth = 31;
    QPointer<QLineEdit> lineEdit;
    // The raised hover frame is drawn on the mark cell until the next plain repaint.
    bool hoverFramed = false;
};
