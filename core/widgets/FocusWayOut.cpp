#include "FocusWayOut.h"

#include <QKeyEvent>

namespace {

bool isTabKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

bool goesBack(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

} // namespace

FocusWayOut::Way FocusWayOut::of(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    if (!isTabKey(event) || !(held & Qt::ControlModifier) ||
        (held & (Qt::AltModifier | Qt::MetaModifier)))
        return Stay;
    return goesBack(event) ? Previous : Next;
}

bool FocusWayOut::isBacktab(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = event->modifiers();
    return isTabKey(event) && goesBack(event) &&
           !(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
