/*
 * Watches its own mouse moves to close itself and passes every triggered entry on as one signal
 * without arguments.
 */
#include "AutoPopup.h"

#include <QMouseEvent>

AutoPopup::AutoPopup(QWidget *parent)
    : QMenu(parent)
{
    installEventFilter(this);
    connect(this, &QMenu::triggered, this, &AutoPopup::triggerActivation);
}

void AutoPopup::triggerActivation(QAction *)
{
    emit activated();
}

bool AutoPopup::eventFilter(QObject *watched, QEvent *event)
{
    const QWidget *anchor = parentWidget();
    if (watched == this && anchor && event->type() == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->pos();
        // Below the popup the mouse may roam; it stays open there.
        if (pos.y() < -anchor->height() || pos.x() < 0 || pos.x() > anchor->width())
            close();
    }
    return QMenu::eventFilter(watched, event);
}
