#include "JVLineEdit.h"

#include "TQuery.h"

#include "forms/TabForm.h"

#include <QApplication>
#include <QFocusEvent>

JVLineEdit::JVLineEdit(TQuery *field, QWidget *parent, const char *name)
    : QLineEdit(parent)
    , owner(field)
{
    setObjectName(QString::fromLatin1(name));
}

void JVLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (inOwnPopup) {
        inOwnPopup = false;
        if (event->reason() == Qt::PopupFocusReason)
            return;
    }
    if (owner && owner->getTabForm()) {
        owner->getTabForm()->currentQuery = owner->getQn();
        owner->getTabForm()->show_active();
    }
    selectAll();
}

void JVLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason &&
        JVbaseQuery::isPopupOf(QApplication::activePopupWidget(), this)) {
        inOwnPopup = true;
        return;
    }
    inOwnPopup = false;
    if (owner && owner->getTabForm())
        owner->getTabForm()->show_inactive();
    deselect();
    emit lostFocus();
}
