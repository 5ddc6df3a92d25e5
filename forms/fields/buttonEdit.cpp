/*
 * Builds the row that frames an entry field's TQueryEdit. Depending on the owner's data type,
 * build adds a read-only extra box, the frame of a display, or three composite sub-fields. Image
 * buttons are added later through imageButton. Composite values are split on "^" into the editor
 * and the sub-fields, and joined again by rawText and wireText. faceOn keeps at most one hidden,
 * unfilled frame per page and state. paintFace draws that frame's background and border around
 * editors that have no frame of their own.
 */
#include "buttonEdit.h"

#include "TQuery.h"

#include "core/JVclock.h"
#include "core/JVglobals.h"
#include "forms/Tab.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

constexpr int POLISH_DELAY_MS = 50;

// The cursor goes back to 0 so a text longer than the box shows from its start.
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
    // The frame is the editor's parent, so the layout built next owns it.
    lineEdit = new TQueryEdit(value, field, this, name);
    // A tooltip of three visible characters or fewer is dropped. HTML escaping keeps markup
    // characters in it literal.
    if (toolTip.trimmed().size() > 3)
        lineEdit->setToolTip(toolTip.toHtmlEscaped());
    build(name);
}

buttonEdit::buttonEdit(Tab *page)
    : QFrame(page)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
}

void buttonEdit::build(const char *name)
{
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int lineHeight = lineEdit->sizeHint().height();
    // The frame is fixed at the editor's preferred height, so extra boxes and sub-fields cannot
    // make the row taller.
    setFixedHeight(lineHeight);

    const int type = owner ? owner->dataType() : TQuery::Text;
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
        // Without style sheets the extra box is 2 px shorter than the editor.
        extraBox->setFixedHeight(JVglobals::isUsingStyleSheets() ? lineHeight : lineHeight - 2);
        if (type == TQuery::Date || type == TQuery::DateAge) {
            const bool age = type == TQuery::DateAge;
            // The date typed in the editor drives the extra box: calcAge for DateAge, calcDOW for
            // Date.
            connect(lineEdit, &TQueryEdit::bDate, this,
                    age ? &buttonEdit::calcAge : &buttonEdit::calcDOW);
            lineEdit->setExtraBox(extraBox);
            layout->addWidget(lineEdit, 12);
            // The stretches are editor 12 to box 10 for a day name, and 12 to 4 for the shorter
            // age.
            layout->addWidget(extraBox, age ? 4 : 10);
        } else {
            layout->addWidget(lineEdit, 10);
            layout->addWidget(extraBox, 20);
        }
        break;
    }
    case TQuery::Display:
    case TQuery::ThemeButton:
        // A display type shows no frame on either widget, cannot be edited and takes no focus.
        lineEdit->setFrame(false);
        setFrameStyle(QFrame::NoFrame);
        lineEdit->setReadOnly(true);
        lineEdit->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(lineEdit, 20);
        break;
    case TQuery::Composite: {
        layout->addWidget(lineEdit, 20);
        const int w =
            QFontMetrics(JVglobals::getFont(NormalFont)).horizontalAdvance(QLatin1Char('M'));
        // Widths are counted in advances of "M" in the normal font. For an "M" 10 px wide the
        // sub-fields are 25, 55 and 25 px.
        const int widths[3] = {2 * w + 5, 5 * w + 5, 2 * w + 5};
        const int stretches[3] = {2, 5, 2};
        QPointer<JVLineEdit> *subs[3] = {&sub1, &sub2, &sub3};
        for (int i = 0; i < 3; ++i) {
            auto *sub = new JVLineEdit(owner, this, name);
            sub->setProperty("element", QStringLiteral("extended"));
            sub->setFixedWidth(widths[i]);
            layout->addWidget(sub, stretches[i]);
            // Return in a sub-field re-emits the editor's returnPressed, and leaving a sub-field
            // emits the editor's focusChange. The field therefore reacts as if the editor itself
            // had been used.
            connect(sub, &QLineEdit::returnPressed, lineEdit, &QLineEdit::returnPressed);
            connect(sub, &JVLineEdit::lostFocus, lineEdit, &TQueryEdit::focusChange);
            *subs[i] = sub;
        }
        setMaximumHeight(sub1->sizeHint().height());
        break;
    }
    default:
        layout->addWidget(lineEdit, 20);
        break;
    }
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the frame goes to the line editor.
    setFocusProxy(lineEdit);
    lineEdit->setEnabled(true);
}

buttonEdit *buttonEdit::faceOn(Tab *page, bool framed, bool noEdit)
{
    if (!page)
        return nullptr;
    // Bit 0 is set when unframed and bit 1 in the NOEDIT state, so there are four kinds. An
    // unframed NOEDIT face is kind 3.
    const int kind = (framed ? 0 : 1) | (noEdit ? 2 : 0);
    // The face is cached on the page, so each kind is made once per page.
    if (auto *made = static_cast<buttonEdit *>(page->editorFace(kind)))
        return made;
    // Set up as the frame of such a line editor would be, so that the same rules of a style
    // sheet select it.
    auto *face = new buttonEdit(page);
    if (!framed)
        face->setFrameStyle(QFrame::NoFrame);
    if (noEdit) {
        face->noEdit = true;
        face->setProperty("NOEDIT", true);
    }
    if (JVglobals::isUsingStyleSheets())
        face->setPalette(page->palette());
    face->hide();
    // Polishing without showing gives the face its style-sheet margins and rules while it stays
    // hidden.
    face->ensurePolished();
    page->setEditorFace(kind, face);
    return face;
}

QMargins buttonEdit::faceMargins()
{
    // Polishing first makes a style sheet's margins count even if the face has never been
    // polished.
    ensurePolished();
    return contentsMargins();
}

void buttonEdit::paintFace(QPainter *painter, const QRect &rect, const QWidget *shownAs)
{
    ensurePolished();
    QStyleOption state;
    state.initFrom(shownAs);
    QPalette colours = palette();
    // Colours come from this frame's palette, but in the colour group of the widget being drawn. A
    // disabled or inactive editor therefore gets the face's matching colours.
    colours.setCurrentColorGroup(shownAs->palette().currentColorGroup());
    // As a frame draws itself: a style sheet's background first, then the frame.
    if (testAttribute(Qt::WA_StyledBackground)) {
        QStyleOption background = state;
        background.rect = rect;
        background.palette = colours;
        background.styleObject = this;
        painter->save();
        style()->drawPrimitive(QStyle::PE_Widget, &background, painter, this);
        painter->restore();
    }
    QStyleOptionFrame frame;
    initStyleOption(&frame);
    // The state (enabled, focus, hover) comes from shownAs, while this frame's own Sunken or
    // Raised flag is kept.
    frame.state = state.state | (frame.state & (QStyle::State_Sunken | QStyle::State_Raised));
    frame.direction = state.direction;
    frame.rect = rect;
    frame.palette = colours;
    painter->save();
    style()->drawControl(QStyle::CE_ShapedFrame, &frame, painter, this);
    painter->restore();
}

QPushButton *buttonEdit::imageButton(const QString &image, const QString &toolTip, int maximumWidth)
{
    auto *button = new QPushButton(this);
    layout->addWidget(button);
    QPalette palette = button->palette();
    const QColor colour = palette.color(QPalette::Active, QPalette::Button);
    // Copying the active Button colour into Inactive and Disabled keeps the button's colour the
    // same when the window loses activation or the button is disabled.
    for (auto group : {QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Button, colour);
    button->setPalette(palette);
    const int lineHeight = lineEdit->sizeHint().height();
    button->setFixedHeight(JVglobals::isUsingStyleSheets() ? lineHeight : lineHeight - 1);
    const QPixmap picture(image);
    // With no width given, the cap is twice the picture width: a 16 px image gives a 32 px button.
    button->setMaximumWidth(maximumWidth > 0 ? maximumWidth : 2 * picture.width());
    button->setIcon(QIcon(picture));
    // A click's focus goes to the line editor, not the button.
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
    // The open button takes the action button's maximum width when one exists, so adding the
    // action button first makes the two equally wide.
    open = imageButton(image, toolTip, action ? action->maximumWidth() : 0);
    connect(open, &QPushButton::clicked, lineEdit, &TQueryEdit::Click);
    connect(open, &QPushButton::clicked, this, &buttonEdit::stylePolish);
    return open;
}

void buttonEdit::delayedPolish()
{
    // Re-polishing is deferred 50 ms after the action button's click, while the open button
    // re-polishes at once.
    QTimer::singleShot(POLISH_DELAY_MS, this, &buttonEdit::stylePolish);
}

void buttonEdit::stylePolish()
{
    if (!JVglobals::isUsingStyleSheets())
        return;
    for (QPushButton *button : {action.data(), open.data()}) {
        if (!button)
            continue;
        // Unpolish followed by polish applies the style sheet again to each existing button, for
        // instance after a property it selects on has changed.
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

// Only indexes 1 to 3 name a sub-field; any other index gives null, as does a field that is not
// composite.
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
        // A missing sub-field counts as empty, so the result always has four parts: an editor
        // holding "A" and nothing else gives "A^^^".
        for (const QLineEdit *sub : {sub1.data(), sub2.data(), sub3.data()})
            parts << (sub ? sub->text().trimmed() : QString());
        return parts.join(QLatin1Char('^'));
    }
    return lineEdit->unmaskedText();
}

QString buttonEdit::wireText() const
{
    if (owner && owner->dataType() == TQuery::Composite) {
        // Each part is encoded before the join, so only the joining "^" characters separate parts
        // on the wire.
        QStringList parts{JVglobals::escapeText(lineEdit->text().trimmed())};
        for (const QLineEdit *sub : {sub1.data(), sub2.data(), sub3.data()})
            parts << JVglobals::escapeText(sub ? sub->text().trimmed() : QString());
        return parts.join(QLatin1Char('^'));
    }
    return JVglobals::escapeText(lineEdit->unmaskedText());
}

void buttonEdit::setStyleSheet(const QString &text)
{
    // The text is always kept in sheet, but it is applied to the editor only when it has at least
    // 4 characters. A shorter text leaves the editor's current sheet in place.
    sheet = text;
    if (text.size() >= 4)
        lineEdit->setStyleSheet(text);
}

void buttonEdit::setNOEDIT(bool on)
{
    noEdit = on;
    // The NOEDIT property lets style-sheet rules select the frame, and both buttons are disabled
    // while it is on.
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
    // An impossible date, such as month 13, clears the day name.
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
    // For example, 10 days gives "10 days", 45 gives "1 m" and 800 gives "2 y". A month counts as
    // 30 days and a year as 365. A date after today gives a negative count under "days".
    if (d < 30)
        age = QString::asprintf("%lld days", d);
    else if (d < 720)
        age = QString::asprintf("%lld m", d / 30);
    else
        age = QString::asprintf("%lld y", d / 365);
    setDescription(age);
}
