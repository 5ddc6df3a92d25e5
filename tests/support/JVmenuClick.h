#pragma once
// Mouse events on a menu that is shown, delivered through its window as the platform delivers
// them, so that the menu's own press, release and popup handling runs.

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace JVtest {

// Shows the menu at a place of the screen and waits until its window is exposed.
inline bool showMenu(QMenu *menu, const QPoint &at = QPoint(100, 100))
{
    menu->popup(at);
    return QTest::qWaitForWindowExposed(menu);
}

// The centre of an entry, in the menu's coordinates.
inline QPoint entryCentre(QMenu *menu, QAction *action)
{
    return menu->actionGeometry(action).center();
}

// Moves the pointer to a point of the menu in a few steps, as a hand does: a menu follows the
// pointer only once it moved. The screen's pointer goes along, since menus ask it where the
// pointer is when it leaves them.
inline void movePointer(QMenu *menu, const QPoint &to)
{
    QWindow *window = menu->windowHandle();
    for (int step = 7; step >= 0; --step) {
        const QPoint at = to - QPoint(step, 0);
        QCursor::setPos(window->mapToGlobal(at));
        QTest::mouseMove(window, at);
    }
}

// Moves the pointer onto an entry, then presses and releases the left button on it. The press
// and the release may land on different entries: `releaseOn` names the second one.
inline void clickEntry(QMenu *menu, QAction *action, QAction *releaseOn = nullptr)
{
    QWindow *window = menu->windowHandle();
    const QPoint down = entryCentre(menu, action);
    const QPoint up = entryCentre(menu, releaseOn ? releaseOn : action);
    movePointer(menu, down);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, down);
    if (up != down)
        movePointer(menu, up);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, up);
}

} // namespace JVtest
