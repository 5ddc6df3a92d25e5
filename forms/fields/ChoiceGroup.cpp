/*
 * Holds the behaviour shared by the choice-button groups. The group box takes the keyboard focus,
 * its buttons pass the focus to it, and key presses go through event and keyPressEvent before the
 * subclass hooks spacePressed and choiceKey. Navigation keys move the focus through the owner's
 * TabForm. enterPressed, set by Return, Enter or End, tells the next focusOutEvent to call the
 * owner's EnterPressed instead of emitting focusChange. Focus changes also switch between a yellow
 * focus palette and the page's inactive palette.
 */
#include "ChoiceGroup.h"

#include "TQuery.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"
#include "forms/TabForm.h"

#include <QAbstractButton>
#include <QKeyEvent>

ChoiceGroup::ChoiceGroup(QWidget *pageWidget, TQuery *field)
    : QGroupBox(pageWidget)
    , page(pageWidget)
    , owner(field)
{
    setFocusPolicy(Qt::StrongFocus);
    // A theme's style sheet paints the group over its focus colour.
    FocusMark::keepShown(this);
}

QList<ChoiceGroup::Choice> ChoiceGroup::readChoices(const QStringList &entries, const char *who)
{
    QList<Choice> choices;
    for (const QString &entry : entries) {
        // The check comes before appending, so the first MAXCHOICES entries are kept and the
        // warning gives the full count.
        if (choices.size() == MAXCHOICES) {
            qCWarning(jvLogFields, "%s::%s %d choices, only the first %d are shown", who, who,
                      int(entries.size()), MAXCHOICES);
            break;
        }
        if (!entry.contains(QLatin1Char(',')))
            qCWarning(jvLogFields, "%s::%s %s is malformed!", who, who, qPrintable(entry));
        // A malformed entry still becomes a choice, with an empty value; any text after a second
        // comma is dropped.
        const QStringList parts = entry.split(QLatin1Char(','));
        choices.append(
            {JVglobals::unescapeText(parts.at(0)), JVglobals::unescapeText(parts.value(1))});
    }
    return choices;
}

void ChoiceGroup::setFocus()
{
    QWidget::setFocus(Qt::OtherFocusReason);
}

void ChoiceGroup::setFocus(bool)
{
    QWidget::setFocus(Qt::OtherFocusReason);
}

void ChoiceGroup::adopt(QAbstractButton *button)
{
    button->setFont(JVglobals::getFont(SmallFont));
    // As focus proxy, the group receives the focus that a click on the button would give.
    button->setFocusProxy(this);
    buttons.append(button);
}

int ChoiceGroup::qn() const
{
    return owner ? owner->getQn() : 0;
}

void ChoiceGroup::send(const QString &actionkey, const QString &text)
{
    if (owner)
        owner->report(actionkey, JVglobals::escapeText(text));
}

bool ChoiceGroup::keyMatches(const QString &value, const QKeyEvent *event)
{
    // An entry without a value has no first character to compare.
    return !value.isEmpty() && event->key() < 0x10000 &&
           value.at(0) == QChar(static_cast<char16_t>(event->key()));
}

bool ChoiceGroup::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is replayed as Enter and consumed, so it sets enterPressed and moves to the next
        // query instead of following the default focus chain.
        if (key->key() == Qt::Key_Tab) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, key->modifiers());
            keyPressEvent(&enter);
            return true;
        }
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
            enterPressed = false;
            spacePressed();
            return true;
        }
    }
    return QGroupBox::event(event);
}

void ChoiceGroup::keyPressEvent(QKeyEvent *event)
{
    enterPressed = false;
    // Moving the focus can run focusOutEvent and the owner's EnterPressed. The guard skips the
    // base handler if the group was destroyed meanwhile.
    QPointer<ChoiceGroup> self(this);
    TabForm *form = owner ? owner->getTabForm() : nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // This is set before the focus moves, so the focusOutEvent triggered by the move reports
        // Enter rather than a focus change.
        enterPressed = true;
        if (form)
            form->setFocusOnNextQueryAfter(qn());
        break;
    case Qt::Key_Down:
        if (form)
            form->setFocusOnNextQueryAfter(qn());
        break;
    case Qt::Key_Up:
        if (form)
            form->setFocusOnPreviousQueryBefore(qn());
        break;
    case Qt::Key_End:
        enterPressed = true;
        send(AK_END, value());
        break;
    default:
        choiceKey(event);
        break;
    }
    if (self)
        QWidget::keyPressEvent(event);
}

void ChoiceGroup::showFocusLook()
{
    // Without auto-fill the group box would not paint its Window colour.
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    look.setColor(QPalette::Active, QPalette::Window, QColor(255, 255, 150));
    setPalette(look);
    for (QAbstractButton *button : qAsConst(buttons))
        if (button)
            button->setPalette(look);
}

void ChoiceGroup::showPageLook()
{
    QPalette look = page ? page->palette() : QPalette();
    look.setCurrentColorGroup(QPalette::Inactive);
    setPalette(look);
    for (QAbstractButton *button : qAsConst(buttons))
        if (button)
            button->setPalette(look);
}

void ChoiceGroup::focusInEvent(QFocusEvent *event)
{
    QGroupBox::focusInEvent(event);
    if (TabForm *form = owner ? owner->getTabForm() : nullptr) {
        // The form learns which query holds the focus before it draws itself active.
        form->currentQuery = qn();
        form->show_active();
    }
    showFocusLook();
    enterPressed = false;
}

void ChoiceGroup::focusOutEvent(QFocusEvent *event)
{
    QGroupBox::focusOutEvent(event);
    if (TabForm *form = owner ? owner->getTabForm() : nullptr)
        form->show_inactive();
    showPageLook();
    if (enterPressed) {
        // The flag is cleared before the call, so a later focus loss is not also taken for Enter.
        enterPressed = false;
        if (owner)
            owner->EnterPressed();
    } else {
        emit focusChange();
    }
}
