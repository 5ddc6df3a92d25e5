#include "JVmenuButton.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/widgets/FocusMark.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QScreen>

JVmenuButton::JVmenuButton(QWidget *parent, const QIcon &icon, const QString &text, int widthUnits,
                           int heightUnits)
    : QPushButton(text, parent)
{
    // A button larger than all screens together can never be seen whole, and one past what a
    // drawing surface can hold would fail to paint.
    const QSize screens = desktopSize();
    if (widthUnits > 0)
        setFixedWidth(qMin(scaledPixels(widthUnits, JVglobals::widthScale()), screens.width()));
    if (heightUnits > 0)
        setFixedHeight(qMin(scaledPixels(heightUnits, JVglobals::screenScale()), screens.height()));
    if (!icon.isNull())
        setIcon(icon);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    itemMenu = new QMenu(this);
}

QSize JVmenuButton::desktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->virtualGeometry().size() : QSize();
    return size.isValid() ? size : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

int JVmenuButton::scaledPixels(int units, double scale)
{
    // A server's count times a scale above 1 need not fit an int.
    return int(qBound(0.0, units * scale, double(QWIDGETSIZE_MAX)));
}

void JVmenuButton::keepWithin(const QSize &bound)
{
    setMinimumSize(minimumSize().boundedTo(bound));
    setMaximumSize(maximumSize().boundedTo(bound));
}

bool JVmenuButton::addItem(const QString &text, int shortcutKey, const QString &itemCommand)
{
    if (itemCount >= MAXMENUITEMS || !itemMenu)
        return false;
    QAction *action = itemMenu->addAction(text);
    if (shortcutKey != 0)
        action->setShortcut(QKeySequence(shortcutKey));
    itemActions[itemCount] = action;
    itemCommands[itemCount] = itemCommand;
    ++itemCount;
    return true;
}

void JVmenuButton::sendCommand()
{
    emit Send(command);
}

void JVmenuButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    FocusMark::paintOver(this);
}

void JVmenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && itemMenu && !itemMenu->isEmpty() && !menuPending) {
        // The menu's loop runs once the press has been delivered: the button or its window may
        // be removed during that loop, and no delivery of an event to it may be under way then.
        menuPending = true;
        const QPoint where = event->globalPos();
        QMetaObject::invokeMethod(
            this, [this, where] { runItemMenu(where); }, Qt::QueuedConnection);
    }
    QPushButton::mousePressEvent(event);
}

void JVmenuButton::runItemMenu(const QPoint &globalPosition)
{
    QPointer<JVmenuButton> self(this);
    QAction *chosen = itemMenu ? JVdialogs::popup(itemMenu, globalPosition) : nullptr;
    // The server may have removed the menu meanwhile.
    if (JVdialogs::isReleased(self))
        return;
    menuPending = false;
    if (!chosen)
        return;
    QStringList commands;
    for (int i = 0; i < itemCount; ++i) {
        if (itemActions[i] == chosen)
            commands << itemCommands[i];
    }
    for (const QString &itemCommand : qAsConst(commands)) {
        emit Send(itemCommand);
        if (!self)
            return;
    }
}
