/*
 * A push button for fields. Tab without modifiers acts as Return, and Return or Enter emits
 * returnPressed. End calls the owning TQuery's endPressed. With a TQuery as owner, gaining focus
 * marks the tab form active, emits gotFocus with the field's number and swaps in a highlight
 * palette; losing focus marks the form inactive and restores the palette.
 */
#include "TQButton.h"

#include "TQuery.h"

#include "core/JVglobals.h"
#include "core/jvprotocol.h"
#include "forms/TabForm.h"

#include <QKeyEvent>

TQButton::TQButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    // With no owner, focus requests go to the parent widget.
    setFocusProxy(parent);
}

TQButton::TQButton(const QString &text, QObject *field, QWidget *parent)
    : QPushButton(text, parent)
    , owner(field)
{
    setAutoFillBackground(true);
}

void TQButton::setWidths(const QString &text)
{
    widthsText = text;
    const QStringList parts = text.split(QLatin1Char(','));
    const int s = standardButtonSize.width();
    // A missing part reads as empty. With s = 80, "2,4" gives a width from 160 to 320; with no
    // maximum, the width is capped at 3 * s when the minimum is smaller.
    minimumCount = numberFrom(parts.value(0));
    maximumCount = numberFrom(parts.value(1));
    // The server's count times the button width, no wider than a widget can be.
    const auto widthOf = [s](int count) {
        // The product is widened to 64 bits and clamped, so a huge count cannot overflow.
        return int(qBound(qint64(0), qint64(s) * count, qint64(QWIDGETSIZE_MAX)));
    };
    if (minimumCount >= 1)
        setMinimumWidth(widthOf(minimumCount));
    if (maximumCount > 0)
        setMaximumWidth(widthOf(maximumCount));
    else if (minimumWidth() < 3 * s)
        setMaximumWidth(3 * s);
}

bool TQButton::event(QEvent *event)
{
    // Tab is caught here because QWidget::event uses it for focus moves before keyPressEvent sees
    // it.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Tab &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        keyPressEvent(&enter);
        return true;
    }
    return QPushButton::event(event);
}

void TQButton::keyPressEvent(QKeyEvent *event)
{
    // A slot on returnPressed or endPressed may delete this button.
    QPointer<TQButton> self(this);
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit returnPressed();
    } else if (key == Qt::Key_End) {
        if (auto *field = qobject_cast<TQuery *>(owner.data()))
            field->endPressed();
    }
    if (!self)
        return;
    QPushButton::keyPressEvent(event);
    // These keys are accepted so they do not travel on to the parent.
    if (key == Qt::Key_End || key == Qt::Key_Up || key == Qt::Key_Down ||
        (key >= Qt::Key_F1 && key <= Qt::Key_F12))
        event->accept();
}

void TQButton::focusInEvent(QFocusEvent *event)
{
    QPushButton::focusInEvent(event);
    auto *field = qobject_cast<TQuery *>(owner.data());
    if (!field)
        return;
    QPointer<TQButton> self(this);
    if (TabForm *form = field->getTabForm())
        form->show_active();
    emit gotFocus(field->getQn());
    if (!self)
        return;
    // Saved for focusOutEvent to put back.
    savedPalette = palette();
    QPalette look = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        look.setColor(group, backgroundRole(), Qt::blue);
        if (JVglobals::isWindowsThemed())
            look.setColor(group, foregroundRole(), Qt::red);
        else
            look.setColor(group, backgroundRole(), Qt::red);
    }
    setPalette(look);
}

void TQButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    auto *field = qobject_cast<TQuery *>(owner.data());
    if (!field)
        return;
    if (TabForm *form = field->getTabForm())
        form->show_inactive();
    setPalette(savedPalette);
}
