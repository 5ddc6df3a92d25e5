/*
 * Builds the title-bar push buttons that windows put in their captions, and runs their clicks.
 * makeTitleButtons parses each action entry, makes a Trigger parented to the owner's caption
 * label, styles it by the owner's rule (stock icon, picture file or plain text), gives it the
 * command tag, window number and response code, sizes it and adds it to the caption's button box.
 * On a click the button first takes the focus and lets pending events run. It then emits a submit,
 * a quit or a TRIGGER answer, chosen by its response code.
 */
#include "Trigger.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

namespace {

enum StockIcon { SaveIcon, CancelIcon, ExitIcon, NoStockIcon };

// Only these exact spellings, title case or all capitals, pick a stock icon; "save" in lower case
// falls through to a picture or to text.
StockIcon stockIconFor(const QString &label)
{
    if (label == QLatin1String("Save") || label == QLatin1String("SAVE"))
        return SaveIcon;
    if (label == QLatin1String("Cancel") || label == QLatin1String("CANCEL"))
        return CancelIcon;
    if (label == QLatin1String("EXIT") || label == QLatin1String("Exit"))
        return ExitIcon;
    return NoStockIcon;
}

// Loaded once, on first use, and shared by every button.
const QIcon &stockIcon(StockIcon which)
{
    // The array follows the enum order, and NoStockIcon has no entry; the one caller returns
    // before calling this for NoStockIcon.
    static const QIcon icons[] = {QIcon(QStringLiteral(":/images/button_save.png")),
                                  QIcon(QStringLiteral(":/images/button_cancel.png")),
                                  QIcon(QStringLiteral(":/images/button_exit.png"))};
    return icons[which];
}

QString stockToolTip(StockIcon which)
{
    switch (which) {
    case SaveIcon:
        return QStringLiteral("Save and Exit");
    case CancelIcon:
        return QStringLiteral("Cancel and Exit");
    case ExitIcon:
        return QStringLiteral("Exit");
    case NoStockIcon:
        break;
    }
    return QString();
}

// The label's own picture in the working directory; only a plain file name is looked up.
QPixmap labelPicture(const QString &label)
{
    // For a label "Print" this loads "Print_trigger.gif" from the working directory; a skipped or
    // failed load leaves a null pixmap, which the callers take as no picture.
    const QString name = label + QStringLiteral("_trigger.gif");
    QPixmap picture;
    if (JVglobals::isPlainFileName(name))
        picture.load(name);
    return picture;
}

void showPicture(Trigger *button, const QPixmap &picture)
{
    // A flat button no wider than its picture, so the button box cannot stretch it past the image.
    button->setFlat(true);
    button->setIcon(QIcon(picture));
    button->setIconSize(picture.size());
    button->setMaximumWidth(picture.width());
}

QColor captionBackground(const QLabel *caption)
{
    return caption->palette().color(QPalette::Active, QPalette::Window);
}

void applyButtonColours(Trigger *button, const QLabel *caption)
{
    // Under Windows theming the button takes the caption's active window colour instead of the
    // trigger colour, and fills its own background so that colour shows.
    if (JVglobals::isWindowsThemed()) {
        button->setBackground(captionBackground(caption));
        button->setAutoFillBackground(true);
        return;
    }
    QPalette palette = button->palette();
    // Every colour group gets the same brushes, so the button looks the same in an inactive or
    // disabled window.
    for (int group = 0; group < QPalette::NColorGroups; ++group) {
        const auto g = QPalette::ColorGroup(group);
        palette.setBrush(g, button->backgroundRole(), QBrush(COLOR_TRIGGER));
        palette.setBrush(g, button->foregroundRole(), QBrush(Qt::black));
    }
    button->setPalette(palette);
}

void repolish(QWidget *widget)
{
    // Unpolishing and then polishing makes the style read the "opaque" property again; setting the
    // property alone does not restyle a widget under style sheets.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

// The standard label rule: a stock icon, the label's picture, or the translated label.
void applyStandardLook(Trigger *button, const ActionEntry &entry, const TriggerOwner &owner)
{
    applyButtonColours(button, owner.caption);
    const StockIcon stock = stockIconFor(entry.shownLabel);
    if (stock != NoStockIcon) {
        button->setIcon(stockIcon(stock));
        button->setToolTip(stockToolTip(stock));
        // Only a Cancel button gets the property, and only when the owner asks for it.
        if (stock == CancelIcon && owner.opaqueCancel) {
            button->setProperty("opaque", true);
            repolish(button);
        }
        return;
    }
    const QPixmap picture = labelPicture(entry.shownLabel);
    if (!picture.isNull())
        showPicture(button, picture);
    else
        button->showLabel(true);
}

void applyListLook(Trigger *button, const ActionEntry &entry, const TriggerOwner &owner)
{
    // A list button is capped at its font's line height + 9. A picture button takes the caption's
    // background and skips the trigger palette.
    button->setMaximumHeight(QFontMetrics(button->font()).height() + 9);
    const QPixmap picture = labelPicture(entry.shownLabel);
    if (!picture.isNull()) {
        showPicture(button, picture);
        button->setBackground(captionBackground(owner.caption));
        return;
    }
    applyButtonColours(button, owner.caption);
    button->showLabel(true);
}

void applyHeight(Trigger *button, const TriggerOwner &owner)
{
    const int captionLine = QFontMetrics(owner.caption->font()).height();
    // The list and file-window rules ignore owner.height. For example, a 16-pixel caption line
    // fixes a list button at 23 pixels.
    switch (owner.rule) {
    case TriggerOwner::ListRule:
        button->setFixedHeight(captionLine + 7);
        return;
    case TriggerOwner::FileWindowRule:
        button->setMinimumHeight(QFontMetrics(button->font()).height() + 1);
        return;
    case TriggerOwner::StandardRule:
        break;
    }
    // Under the standard rule a 16-pixel caption line gives 21 pixels with style sheets and 23
    // without.
    if (owner.height == TriggerOwner::OwnFontMinimum)
        button->setMinimumHeight(QFontMetrics(button->font()).height());
    else
        button->setFixedHeight(captionLine + (JVglobals::isUsingStyleSheets() ? 5 : 7));
}

} // namespace

// ---------------------------------------------------------------------------------- Trigger

Trigger::Trigger(const QString &labelText, QWidget *parent, const char *name)
    : QPushButton(parent)
    , label(JvTranslate::translateText(labelText))
{
    // The object name is the server's undecoded label, which ends the TRIGGER answer.
    setObjectName(QString::fromLatin1(name));
    // A click must not take the focus before gotClicked: the window being left has to see
    // its focus go out only when the button acts, and still hold its input state then.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QPushButton::clicked, this, &Trigger::gotClicked);
}

void Trigger::setCommand(const QString &commandTag)
{
    command = commandTag;
}

void Trigger::setNumber(const QString &windowNumber)
{
    number = windowNumber;
}

void Trigger::setResponse(const QString &responseCode)
{
    response = responseCode;
}

void Trigger::setBackground(const QColor &colour)
{
    QPalette palette = this->palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        palette.setBrush(QPalette::ColorGroup(group), backgroundRole(), QBrush(colour));
    setPalette(palette);
}

void Trigger::showLabel(bool show)
{
    // showLabel(false) leaves the current text untouched.
    if (show)
        setText(label);
}

void Trigger::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    // The focus mark is drawn after the base painting so that it lies on top.
    FocusMark::paintOver(this);
}

void Trigger::gotClicked()
{
    // A guarded pointer, because processEvents below may delete this button.
    QPointer<Trigger> self(this);
    // The field being left reports its changed value on focus-out; that report must go first.
    setFocus(Qt::OtherFocusReason);
    // Lets the focus-out of the field being left run now, so its report is sent before this
    // button's answer.
    JVdialogs::processEvents();
    // The server may have removed the button's window meanwhile.
    if (JVdialogs::isReleased(self))
        return;
    // For example, number "00012", response "5" and name "Print" give "TRIGGER|00012|5|Print",
    // sent with the command tag. The end and quit codes give the submit and quit signals instead.
    if (response == AK_END)
        emit sendSubmit();
    else if (response == AK_QUIT)
        emit sendQuit(numberFrom(number));
    else
        emit sendTrigger(command, QStringLiteral("TRIGGER|") + number + QLatin1Char('|') +
                                      response + QLatin1Char('|') + objectName());
}

// ------------------------------------------------------------------------------ ActionEntry

ActionEntry ActionEntry::parse(const QString &entry)
{
    ActionEntry result;
    // For "b1:Print,5,Prints it" this gives name b1, label Print, code 5 and text "Prints it". A
    // comma inside the text ends it there, and any parts after the third are ignored.
    const QStringList parts = entry.split(QLatin1Char(','));
    if (parts.size() < 2)
        return result;
    const QStringList nameAndLabel = parts.at(0).split(QLatin1Char(':'));
    if (nameAndLabel.size() < 2)
        return result;
    result.valid = true;
    result.name = nameAndLabel.at(0);
    // With "a:b:c" the label is just "b"; anything after a second ":" is dropped.
    result.label = nameAndLabel.at(1);
    result.shownLabel = JVglobals::unescapeText(result.label);
    result.code = parts.at(1);
    // hasText is true even when the third part is empty, so callers also check that the text is
    // not empty.
    result.hasText = parts.size() > 2;
    if (result.hasText)
        result.text = JVglobals::unescapeText(parts.at(2));
    return result;
}

QStringList ActionEntry::splitEntries(const QString &field)
{
    // "a^^b" gives three entries; the empty middle one parses as invalid, so it makes no button
    // but keeps the later indexes in place.
    return field.split(QLatin1Char('^'));
}

// ---------------------------------------------------------------------------------- builder

QString plainToolTip(const QString &text)
{
    // Always rich text, so that the escaped characters show as themselves.
    QString escaped = text.toHtmlEscaped();
    // Newlines survive HTML escaping and would collapse in rich text, so they become line breaks
    // after the escaping.
    escaped.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<qt>") + escaped + QStringLiteral("</qt>");
}

QVector<Trigger *> makeTitleButtons(const QStringList &entries, const TriggerOwner &owner)
{
    // The result always has one slot per entry up to the cap; slots stay null for entries that
    // make no button.
    const int count = qMin(entries.size(), int(Trigger::MAXTRIGGERS));
    QVector<Trigger *> buttons(count, nullptr);
    if (entries.size() > Trigger::MAXTRIGGERS)
        qCWarning(jvLogForms, "makeTitleButtons: %d action entries, only the first %d make buttons",
                  int(entries.size()), Trigger::MAXTRIGGERS);
    // Without a caption or a box there is nowhere to put buttons, so every slot is returned null.
    if (!owner.caption || !owner.buttonBox)
        return buttons;
    for (int i = 0; i < count; ++i) {
        const ActionEntry entry = ActionEntry::parse(entries.at(i));
        if (!entry.valid)
            continue;
        if (owner.rule == TriggerOwner::ListRule) {
            // A spacer entry leaves a gap as wide as its label drawn in the caption's font, and
            // makes no button.
            if (entry.code == AK_SPACER) {
                owner.buttonBox->addSpacing(
                    QFontMetrics(owner.caption->font()).horizontalAdvance(entry.shownLabel));
                continue;
            }
            // Under the list rule, labels shorter than two characters make no button.
            if (entry.shownLabel.size() < 2)
                continue;
        }
        auto *button = new Trigger(entry.shownLabel, owner.caption, entry.label.toLatin1());
        switch (owner.rule) {
        case TriggerOwner::StandardRule:
            applyStandardLook(button, entry, owner);
            break;
        case TriggerOwner::ListRule:
            applyListLook(button, entry, owner);
            break;
        case TriggerOwner::FileWindowRule:
            button->showLabel(true);
            break;
        }
        button->setCommand(owner.command);
        button->setNumber(owner.number);
        button->setResponse(entry.code);
        // Without a text of its own an icon button keeps the tool tip its icon gave it.
        if (entry.hasText && !entry.text.isEmpty())
            button->setToolTip(plainToolTip(entry.text));
        applyHeight(button, owner);
        // Each button and each stretch after it get stretch 1, so the buttons and the gaps between
        // them share the free width evenly.
        owner.buttonBox->addWidget(button, 1);
        owner.buttonBox->addStretch(1);
        buttons[i] = button;
    }
    return buttons;
}
