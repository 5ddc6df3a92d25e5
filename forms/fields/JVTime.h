#pragma once
// The time popup of a time line edit: columns of hour and minute buttons, "AM" and "PM", red
// LCD displays of the choice, and "Ok" to write it into the line edit as "hh:mm am".

#include <QDialog>
#include <QPointer>
#include <QString>

class QLCDNumber;
class QLabel;
class QLineEdit;
class tButton;

class JVTime : public QDialog
{
    Q_OBJECT
public:
    // The popup parent is the dialog's parent and gives it its font.
    JVTime(QWidget *popupParent, QLineEdit *lineEdit);

    // Hides a shown picker, or opens it on the line edit's time.
    void popUp();
    // The 24-hour form "HH:mm" of the line edit's text as it stands ("hh:mm am" or "hh:mm pm";
    // nothing is completed here). A text with no ":" after its first character, or with neither
    // "am" nor "pm", gives " ".
    QString time24() const;
    // The same for any completed time text.
    static QString time24Of(const QString &text);

    int hourChosen() const { return hour; }
    int minuteChosen() const { return minute; }
    QString amPm() const;

    static void setLcdColours(QWidget *widget);

public slots:
    void gotHr(QString sHour);
    void gotMn(QString sMinute);
    void gotTime();
    void gotNoTime();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    tButton *timeButton(const QString &text);

    QPointer<QLineEdit> lineEdit;
    tButton *hourButtons[12] = {};
    tButton *minuteButtons[12] = {};
    tButton *amButton = nullptr;
    tButton *pmButton = nullptr;
    tButton *okButton = nullptr;
    tButton *quitButton = nullptr;
    QLCDNumber *hourDisplay = nullptr;
    QLCDNumber *minuteDisplay = nullptr;
    QLabel *amPmLabel = nullptr;
    int hour = 0;
    int minute = 0;
};
