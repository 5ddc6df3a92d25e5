#include "JVqtLoops.h"

#include "core/JVdialogs.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>

void JVqtLoops::install()
{
    static QPointer<JVqtLoops> filter;
    if (filter || !qApp)
        return;
    filter = new JVqtLoops(qApp);
    qApp->installEventFilter(filter);
}

bool JVqtLoops::runsQtLoop(const QObject *watched, const QEvent *event)
{
    switch (event->type()) {
    case QEvent::ContextMenu:
        return qobject_cast<const QAbstractSpinBox *>(watched);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Timer: {
        // A press (or the delay of a delayed popup) opens the button's menu with exec.
        const auto *button = qobject_cast<const QToolButton *>(watched);
        return button && button->menu();
    }
    default:
        return false;
    }
}

void JVqtLoops::closeMenusOf(const QObject *removed)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *menu = qobject_cast<QMenu *>(top);
        if (!menu || !menu->isVisible())
            continue;
        for (const QObject *o = menu->parent(); o; o = o->parent()) {
            if (o == removed) {
                menu->close();
                break;
            }
        }
    }
}

void JVqtLoops::countDragsOf(QObject *source)
{
    static const char *const counted = "jvDragCounted";
    for (QDrag *drag : source->findChildren<QDrag *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (drag->property(counted).toBool())
            continue;
        drag->setProperty(counted, true);
        // Qt frees the drag once its loop has ended: the count ends with it.
        auto *loop = new JVdialogs::LoopScope;
        connect(drag, &QObject::destroyed, [loop] { delete loop; });
    }
}

bool JVqtLoops::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // A scroll bar's menu only scrolls, which the bar itself does: it is not needed.
        if (auto *bar = qobject_cast<QScrollBar *>(watched))
            bar->setContextMenuPolicy(Qt::PreventContextMenu);
        return false;
    case QEvent::DynamicPropertyChange:
        if (JVdialogs::isReleaseNotice(event))
            closeMenusOf(watched);
        return false;
    case QEvent::DragEnter:
        // A drag of ours (a web page's too) is under way inside its QDrag::exec.
        if (QObject *source = static_cast<QDropEvent *>(event)->source())
            countDragsOf(source);
        return false;
    default:
        break;
    }
    if (!runsQtLoop(watched, event))
        return false;
    // The receiver handles the event here, inside a counted loop; the event is not delivered a
    // second time, and whether it was accepted is left as the receiver left it.
    const JVdialogs::LoopScope loop;
    watched->event(event);
    return true;
}
