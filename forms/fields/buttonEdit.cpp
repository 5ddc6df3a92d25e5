#include "buttonEdit.h"

#include "TQuery.h"

#include "forms/LayoutItemSizes.h"

#include "core/JVclock.h"
#include "core/JVglobals.h"
#include "forms/Tab.h"

#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QPixmap>
#include <QStyle>
#include <QTimer>

namespace {

constexpr int POLISH_DELAY_MS = 50;

void setPlainText(QLineEdit *edit, const QString &text)
{
    if (!edit)
        return;
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

buttonEdit::buttonEdit(const QString &value, TQuery *field, const char *name,
                       const QString &toolTip)
    : QFrame(field ? static_cast<QWidget *>(field->getTab()) : nullptr)
    , owner(field)
{
    setObjectName(QString::fromLatin1(name));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    lineEdit = new TQueryEdit(value, field, this, name);
    if (toolTip.trimmed().size() > 3)
        lineEdit->setToolTip(toolTip.toHtmlEscaped());
    const int lineHeight = lineEdit->sizeHint().height();
    setFixedHeight(lineHeight);

    const int type = field ? field->dataType() : TQuery::Text;
    switch (type) {
    case TQuery::Date:
    case TQuery::Lookup:
    case TQuery::RecordKey:
    case TQuery::DateAge:
    case TQuery::LookupSearch: {
        extraBox = new QLineEdit(this);
        extraBox->setObjectName(QString::fromLatin1(name));
        extraBox->setReadOnly(true);
        extraBox->setFocusPolicy(Qt::NoFocus);
        extraBox->setProperty("element", QStringLiteral("extended"));
        extraBox->setFont(JVglobals::getFont(SmallFont));
        extraBox->setFixedHeight(JVglobals::isUsingStyleSheets() ? lineHeight : lineHeight - 2);
        if (type == TQuery::Date || type == TQuery::DateAge) {
            const bool age = type == TQuery::DateAge;
            connect(lineEdit, &TQueryEdit::bDate, this,
                    age ? &buttonEdit::calcAge : &buttonEdit::calcDOW);
            lineEdit->setExtraBox(extraBox);
            row()->addWidget(lineEdit, 12);
            layout->addWidget(extraBox, age ? 4 : 10);
        } else {
            row()->addWidget(lineEdit, 10);
            layout->addWidget(extraBox, 20);
        }
        break;
    }
    case TQuery::Display:
    case TQuery::ThemeButton:
        lineEdit->setFrame(false);
        setFrameStyle(QFrame::NoFrame);
        lineEdit->setReadOnly(true);
        lineEdit->setFocusPolicy(Qt::NoFocus);
        break;
    case TQuery::Composite: {
        row()->addWidget(lineEdit, 20);
        const int w =
            QFontMetrics(JVglobals::getFont(NormalFont)).horizontalAdvance(QLatin1Char('M'));
        const int widths[3] = {2 * w + 5, 5 * w + 5, 2 * w + 5};
        const int stretches[3] = {2, 5, 2};
        QPointer<JVLineEdit> *subs[3] = {&sub1, &sub2, &sub3};
        for (int i = 0; i < 3; ++i) {
            auto *sub = new JVLineEdit(field, this, name);
            sub->setProperty("element", QStringLiteral("extended"));
            sub->setFixedWidth(widths[i]);
            layout->addWidget(sub, stretches[i]);
            connect(sub, &QLineEdit::returnPressed, lineEdit, &QLineEdit::returnPressed);
            connect(sub, &JVLineEdit::lostFocus, lineEdit, &TQueryEdit::focusChange);
            *subs[i] = sub;
        }
        setMaximumHeight(sub1->sizeHint().height());
        break;
    }
    default:
        break;
    }
    if (!layout) {
        // Alone in the frame, the line editor widens it as a row would.
        lineAlone = true;
        QSizePolicy policy = sizePolicy();
        ownHorizontalPolicy = policy.horizontalPolicy();
        policy.setHorizontalPolicy(QSizePolicy::Expanding);
        setSizePolicy(policy);
    }
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(lineEdit);
    lineEdit->setEnabled(true);
}

QHBoxLayout *buttonEdit::row()
{
    if (layout)
        return layout;
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A line editor that stood alone heads the row, as it would have from the start.
    if (lineAlone) {
        lineAlone = false;
        QSizePolicy policy = sizePolicy();
        policy.setHorizontalPolicy(ownHorizontalPolicy);
        setSizePolicy(policy);
        layout->addWidget(lineEdit, 20);
    }
    return layout;
}

buttonEdit::LineSizes buttonEdit::lineSizes() const
{
    if (!lineEdit || LayoutItemSizes::isEmpty(lineEdit))
        return {QSize(0, 0), QSize(0, 0), QSize(0, 0)};
    return {LayoutItemSizes::sizeHint(lineEdit), LayoutItemSizes::minimumSize(lineEdit),
            LayoutItemSizes::maximumSize(lineEdit)};
}

QSize buttonEdit::withMargins(const QSize &size) const
{
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize buttonEdit::sizeHint() const
{
    if (!lineAlone)
        return QFrame::sizeHint();
    ensurePolished();
    return withMargins(lineSizes().hint);
}

QSize buttonEdit::minimumSizeHint() const
{
    if (!lineAlone)
        return QFrame::minimumSizeHint();
    ensurePolished();
    return withMargins(lineSizes().minimum);
}

void buttonEdit::placeLineEditor()
{
    if (!lineAlone || !lineEdit)
        return;
    placedSizes = lineSizes();
    if (LayoutItemSizes::isEmpty(lineEdit))
        return;
    // As a row of this one widget: the frame's inside, no narrower than the line editor's
    // minimum, no larger than it grows, centred where it is smaller.
    const QRect inside = contentsRect();
    const QRect cell(inside.topLeft(),
                     QSize(qBound(placedSizes.minimum.width(), inside.width(),
                                  qMax(placedSizes.minimum.width(), placedSizes.maximum.width())),
                           inside.height()));
    const QSize size = cell.size().boundedTo(placedSizes.maximum);
    lineEdit->setGeometry(cell.x() + (cell.width() - size.width()) / 2,
                          cell.y() + (cell.height() - size.height()) / 2, size.width(),
                          size.height());
}

bool buttonEdit::event(QEvent *event)
{
    if (lineAlone && lineEdit) {
        switch (event->type()) {
        case QEvent::LayoutRequest:
            // The line editor's sizes changed: so did the frame's.
            updateGeometry();
            placeLineEditor();
            break;
        case QEvent::Show:
            // A change while the frame was out of sight reaches its page now.
            if (lineSizes() != placedSizes)
                updateGeometry();
            placeLineEditor();
            break;
        default:
            break;
        }
    }
    return QFrame::event(event);
}

void buttonEdit::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeLineEditor();
}

QPushButton *buttonEdit::imageButton(const QString &image, const QString &toolTip, int maximumWidth)
{
    auto *button = new QPushButton(this);
    row()->addWidget(button);
    QPalette palette = button->palette();
    const QColor colour = palette.color(QPalette::Active, QPalette::Button);
    for (auto group : {QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Button, colour);
    button->setPalette(palette);
    const int lineHeight = lineEdit->sizeHint().height();
    button->setFixedHeight(JVglobals::isUsingStyleSheets() ? lineHeight : lineHeight - 1);
    const QPixmap picture(image);
    button->setMaximumWidth(maximumWidth > 0 ? maximumWidth : 2 * picture.width());
    button->setIcon(QIcon(picture));
    button->setFocusProxy(lineEdit);
    if (toolTip.size() > 2)
        button->setToolTip(toolTip.toHtmlEscaped());
    button->ensurePolished();
    return button;
}

QPushButton *buttonEdit::addActionButton(const QString &image, const QString &toolTip)
{
    action = imageButton(image, toolTip, 0);
    connect(action, &QPushButton::clicked, lineEdit, &TQueryEdit::addClick);
    connect(action, &QPushButton::clicked, this, &buttonEdit::delayedPolish);
    return action;
}

QPushButton *buttonEdit::addOpenButton(const QString &image, const QString &toolTip)
{
    open = imageButton(image, toolTip, action ? action->maximumWidth() : 0);
    connect(open, &QPushButton::clicked, lineEdit, &TQueryEdit::Click);
    connect(open, &QPushButton::clicked, this, &buttonEdit::stylePolish);
    return open;
}

void buttonEdit::delayedPolish()
{
    QTimer::singleShot(POLISH_DELAY_MS, this, &buttonEdit::stylePolish);
}

void buttonEdit::stylePolish()
{
    if (!JVglobals::isUsingStyleSheets())
        return;
    for (QPushButton *button : {action.data(), open.data()}) {
        if (!button)
            continue;
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
}

void buttonEdit::setDescription(const QString &text)
{
    setPlainText(extraBox, text);
}

void buttonEdit::setSubField1(const QString &text)
{
    setPlainText(sub1, text);
}

void buttonEdit::setSubField2(const QString &text)
{
    setPlainText(sub2, text);
}

void buttonEdit::setSubField3(const QString &text)
{
    setPlainText(sub3, text);
}

JVLineEdit *buttonEdit::subField(int index) const
{
    switch (index) {
    case 1:
        return sub1;
    case 2:
        return sub2;
    case 3:
        return sub3;
    default:
        return nullptr;
    }
}

void buttonEdit::setText(const QString &text)
{
    lineEdit->setText(text);
}

void buttonEdit::setCompositeText(const QString &value)
{
    // Split first: a "^" inside a part arrives encoded and stays a character of that part.
    QStringList parts = value.split(QLatin1Char('^'));
    for (QString &part : parts)
        part = JVglobals::unescapeText(part);
    setText(parts.at(0));
    if (parts.size() > 1)
        setSubField1(parts.at(1));
    if (parts.size() > 2)
        setSubField2(parts.at(2));
    if (parts.size() > 3)
        setSubField3(parts.at(3));
}

QString buttonEdit::rawText() const
{
    if (owner && owner->dataType() == TQuery::Composite) {
        QStringList parts{lineEdit->text().trimmed()};
        for (const QLineEdit *sub : {sub1.data(), sub2.data(), sub3.data()})
            parts << (sub ? sub->text().trimmed() : QString());
        return parts.join(QLatin1Char('^'));
    }
    return lineEdit->unmaskedText();
}

QString buttonEdit::wireText() const
{
    if (owner && owner->dataType() == TQuery::Composite) {
        QStringList parts{JVglobals::escapeText(lineEdit->text().trimmed())};
        for (const QLineEdit *sub : {sub1.data(), sub2.data(), sub3.data()})
            parts << JVglobals::escapeText(sub ? sub->text().trimmed() : QString());
        return parts.join(QLatin1Char('^'));
    }
    return JVglobals::escapeText(lineEdit->unmaskedText());
}

QString buttonEdit::text() const
{
    if (owner && owner->dataType() == TQuery::Composite)
        return rawText();
    return JVglobals::escapeText(lineEdit->unmaskedText());
}

void buttonEdit::setStyleSheet(const QString &text)
{
    sheet = text;
    if (text.size() >= 4)
        lineEdit->setStyleSheet(text);
}

void buttonEdit::setNOEDIT(bool on)
{
    noEdit = on;
    setProperty("NOEDIT", on);
    lineEdit->setNOEDIT(on);
    if (action)
        action->setEnabled(!on);
    if (open)
        open->setEnabled(!on);
}

void buttonEdit::calcDOW(int month, int day, int year)
{
    const QDate date(year, month, day);
    setDescription(date.isValid() ? QLocale::system().dayName(date.dayOfWeek(), QLocale::LongFormat)
                                  : QString());
}

void buttonEdit::calcAge(int month, int day, int year)
{
    const QDate date(year, month, day);
    if (!date.isValid()) {
        setDescription(QString());
        return;
    }
    const qint64 d = date.daysTo(JVclock::today());
    QString age;
    if (d < 30)
        age = QString::asprintf("%lld days", d);
    else if (d < 720)
        age = QString::asprintf("%lld m", d / 30);
    else
        age = QString::asprintf("%lld y", d / 365);
    setDescription(age);
}
