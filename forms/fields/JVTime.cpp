/*
 * A frameless popup for picking a 12-hour time: hour buttons 1 to 12, minute buttons 0 to 55 in
 * fives, AM and PM buttons, red-on-black LCD displays of the choice, and Ok and Quit. Each time
 * button's toDspTime signal feeds its display and, for hours and minutes, gotHr or gotMn, which
 * keep the numbers Ok writes. popUp() seeds the displays and numbers from the line edit's text
 * once JVTimeValidator::fixup() has completed it, and Ok writes "hh:mm" and the shown suffix back.
 * time24Of() turns such a text into 24-hour form for sending.
 */
#include "JVTime.h"

#include "JVTimeValidator.h"
#include "core/JvTranslate.h"
#include "tButton.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// One flat, frameless LCD in the picker's colours, showing `shown` at once.
QLCDNumber *makeDisplay(QWidget *parent, int digits, const QString &shown, const char *name)
{
    auto *display = new QLCDNumber(digits, parent);
    display->setObjectName(QLatin1String(name));
    display->setSegmentStyle(QLCDNumber::Flat);
    display->setFrameShape(QFrame::NoFrame);
    display->setMinimumHeight(50);
    JVTime::setLcdColours(display);
    display->display(shown);
    return display;
}

QString suffixOf(const QString &time)
{
    // Only a text ending in "pm" keeps it; anything else, fixup's blank suffix included, opens on
    // "am".
    const QString last = time.right(2);
    return last == QLatin1String("pm") ? last : QStringLiteral("am");
}

} // namespace

// Qt::Popup makes the dialog close when the user clicks outside it, as a menu does.
JVTime::JVTime(QWidget *popupParent, QLineEdit *lineEdit)
    : QDialog(popupParent, Qt::Popup | Qt::FramelessWindowHint)
    , lineEdit(lineEdit)
{
    setModal(false);
    setObjectName(QStringLiteral("TimePicker"));
    if (popupParent)
        setFont(popupParent->font());

    auto *mainLayout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *hourColumn = new QVBoxLayout;
    auto *minuteColumn = new QVBoxLayout;
    columns->addLayout(hourColumn);
    columns->addLayout(minuteColumn);
    mainLayout->addLayout(columns);

    hourColumn->addStretch(10);
    hourColumn->addWidget(new QLabel(JvTranslate::translateText(QStringLiteral("HOUR")), this), 0,
                          Qt::AlignHCenter);
    for (int i = 0; i < 12; ++i) {
        hourButtons[i] = timeButton(QString::number(i + 1));
        hourColumn->addWidget(hourButtons[i]);
    }
    amButton = timeButton(QStringLiteral("AM"));
    hourColumn->addWidget(amButton);
    hourColumn->addStretch(10);

    minuteColumn->addStretch(10);
    minuteColumn->addWidget(new QLabel(JvTranslate::translateText(QStringLiteral("MINUTE")), this),
                            0, Qt::AlignHCenter);
    for (int i = 0; i < 12; ++i) {
        minuteButtons[i] = timeButton(QString::number(i * 5));
        minuteColumn->addWidget(minuteButtons[i]);
    }
    pmButton = timeButton(QStringLiteral("PM"));
    minuteColumn->addWidget(pmButton);
    minuteColumn->addStretch(10);

    auto *displayFrame = new QFrame(this);
    setLcdColours(displayFrame);
    auto *displayRow = new QHBoxLayout(displayFrame);
    // A spacing as wide as "am" on the left balances the am/pm label on the right, keeping the
    // digits centred.
    displayRow->addSpacing(fontMetrics().horizontalAdvance(QStringLiteral("am")));
    hourDisplay = makeDisplay(displayFrame, 2, QStringLiteral("00"), "lcdHr");
    // Capped at its width before layout, so the two digits do not stretch.
    hourDisplay->setMaximumWidth(hourDisplay->width());
    QLCDNumber *colon = makeDisplay(displayFrame, 1, QStringLiteral(":"), "lcdColon");
    // The colon's LCD holds one character and is narrowed to a quarter of its width.
    colon->setMaximumWidth(colon->width() / 4);
    minuteDisplay = makeDisplay(displayFrame, 2, QStringLiteral("00"), "lcdMn");
    amPmLabel = new QLabel(QStringLiteral("am"), displayFrame);
    amPmLabel->setMinimumHeight(50);
    amPmLabel->setFrameShape(QFrame::NoFrame);
    setLcdColours(amPmLabel);
    amPmLabel->setMaximumWidth(amPmLabel->width());
    displayRow->addWidget(hourDisplay);
    displayRow->addWidget(colon);
    displayRow->addWidget(minuteDisplay);
    displayRow->addWidget(amPmLabel);
    mainLayout->addWidget(displayFrame);

    auto *buttonRow = new QHBoxLayout;
    okButton = new tButton(JvTranslate::translateText(QStringLiteral("Ok")), this);
    quitButton = new tButton(JvTranslate::translateText(QStringLiteral("Quit")), this);
    buttonRow->addWidget(okButton);
    buttonRow->addWidget(quitButton);
    mainLayout->addLayout(buttonRow, 10);

    for (tButton *button : hourButtons) {
        connect(button, &tButton::toDspTime, hourDisplay,
                qOverload<const QString &>(&QLCDNumber::display));
        connect(button, &tButton::toDspTime, this, &JVTime::gotHr);
    }
    for (tButton *button : minuteButtons) {
        connect(button, &tButton::toDspTime, minuteDisplay,
                qOverload<const QString &>(&QLCDNumber::display));
        connect(button, &tButton::toDspTime, this, &JVTime::gotMn);
    }
    connect(amButton, &tButton::toDspTime, amPmLabel, &QLabel::setText);
    connect(pmButton, &tButton::toDspTime, amPmLabel, &QLabel::setText);
    connect(okButton, &QPushButton::clicked, this, &JVTime::gotTime);
    connect(quitButton, &QPushButton::clicked, this, &JVTime::gotNoTime);
}

tButton *JVTime::timeButton(const QString &text)
{
    auto *button = new tButton(text, this);
    // The click goes to the button's own gotClicked; the picker listens only to toDspTime.
    connect(button, &QPushButton::clicked, button, &tButton::gotClicked);
    return button;
}

void JVTime::setLcdColours(QWidget *widget)
{
    QPalette colours = widget->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::WindowText, Qt::red);
        colours.setColor(group, QPalette::Text, Qt::red);
        colours.setColor(group, QPalette::Window, Qt::black);
        colours.setColor(group, QPalette::Base, Qt::black);
    }
    widget->setPalette(colours);
    widget->setAutoFillBackground(true);
}

QString JVTime::amPm() const
{
    return amPmLabel->text();
}

void JVTime::popUp()
{
    // A second popUp() while shown closes the picker, so one trigger toggles it.
    if (isVisible()) {
        hide();
        return;
    }
    // A destroyed line edit, whose QPointer is null, leaves the picker closed.
    if (!lineEdit)
        return;
    QString text = lineEdit->text();
    // fixup() gives "hh:mm am", "hh:mm pm" or a blank suffix, so hour and minute stand at places
    // 0-1 and 3-4; e.g. "930" becomes "09:30 pm". A text of one character is left as is, so "7"
    // opens on hour 7 with an empty minute display read as 0.
    JVTimeValidator().fixup(text);
    hour = text.left(2).toInt();
    minute = text.mid(3, 2).toInt();
    hourDisplay->display(text.left(2));
    minuteDisplay->display(text.mid(3, 2));
    // A text without a suffix (an invalid entry) opens on "am".
    amPmLabel->setText(suffixOf(text));
    // Opened just below the field, as the calendar is.
    move(lineEdit->mapToGlobal(QPoint(0, lineEdit->height())));
    // Enabled, focusable and activated, so keys and clicks reach the picker at once.
    setEnabled(true);
    setFocusPolicy(Qt::StrongFocus);
    show();
    activateWindow();
    setFocus();
}

void JVTime::gotHr(QString sHour)
{
    // toInt() gives 0 for a text that is no number.
    hour = sHour.toInt();
}

void JVTime::gotMn(QString sMinute)
{
    minute = sMinute.toInt();
}

void JVTime::gotTime()
{
    // %.2i pads to two digits: hour 9 and minute 5 give "09:05" and then the label's suffix; with
    // nothing chosen and an empty text it is "00:00".
    if (lineEdit)
        lineEdit->setText(QString::asprintf("%.2i:%.2i", hour, minute) + QLatin1Char(' ') +
                          amPmLabel->text());
    hide();
}

void JVTime::gotNoTime()
{
    hide();
}

QString JVTime::time24() const
{
    // With no line edit the answer is the same " " that an unreadable time gives.
    return lineEdit ? time24Of(lineEdit->text()) : QStringLiteral(" ");
}

QString JVTime::time24Of(const QString &t)
{
    const QString blank = QStringLiteral(" ");
    // The colon must stand after the first character.
    if (t.indexOf(QLatin1Char(':'), 1) < 0)
        return blank;
    // Fixed positions assume the completed form "hh:mm" then the suffix.
    const QString hh = t.left(2);
    const QString mm = t.mid(3, 2);
    const int h = hh.toInt();
    // 12 am is midnight, "00"; other am hours keep their digits: "12:15 am" gives "00:15", "09:05
    // am" gives "09:05".
    if (t.indexOf(QLatin1String("am"), 1) >= 0)
        return (h == 12 ? QStringLiteral("00") : hh) + QLatin1Char(':') + mm;
    // The field completes its text before asking; a completed text without "am" or "pm" was
    // an entry that is no time, and is never sent as noon.
    if (t.indexOf(QLatin1String("pm"), 1) < 0)
        return blank;
    // pm hours up to 11 gain 12 and 12 pm stays noon: "03:20 pm" gives "15:20", "12:00 pm" gives
    // "12:00".
    return QString::asprintf("%.2d", h <= 11 ? h + 12 : h) + QLatin1Char(':') + mm;
}

void JVTime::paintEvent(QPaintEvent *event)
{
    // A one-pixel black border over the frameless popup; the -1 keeps its right and bottom edges
    // inside the rect.
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
