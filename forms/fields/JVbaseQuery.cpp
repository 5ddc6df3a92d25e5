/*
 * Gives each popup-served input its owner and a serial number, and answers two questions its
 * fields ask: which widget parents their popups, and whether a popup window hangs under a widget.
 */
#include "JVbaseQuery.h"

#include "forms/TabForm.h"

unsigned long JVbaseQuery::nextQueryId = 0;

JVbaseQuery::JVbaseQuery(QObject *owner, QObject *parent, const char *name)
    : JVbaseQuery(owner, parent, takeQueryId(), name)
{
}

JVbaseQuery::JVbaseQuery(QObject *owner, QObject *parent, unsigned long serial, const char *name)
    : QObject(parent)
    , owner(owner)
    , queryId(serial)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

JVbaseQuery::~JVbaseQuery() = default;

bool JVbaseQuery::isPopupOf(const QWidget *popup, const QWidget *widget)
{
    // The walk starts at the popup's parent, so the popup itself never matches; a null popup gives
    // false.
    for (const QWidget *w = popup ? popup->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (w == widget)
            return true;
    }
    return false;
}

QWidget *JVbaseQuery::popupParent() const
{
    if (auto *tabForm = qobject_cast<TabForm *>(owner))
        return tabForm->popupParent ? tabForm->popupParent : tabForm;
    return qobject_cast<QWidget *>(owner);
}
