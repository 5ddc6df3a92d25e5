#include "SessionButton.h"

#include "JVdialogs.h"
#include "platform/JVplatform.h"
#include "widgets/FocusMark.h"

#include <QCursor>
#include <QVariant>

SessionButton::SessionButton(int index, QWidget *parent, const QString &text, const char *name)
    : QToolButton(parent)
    , sessionIndex(index)
    , startApplication(text)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setProperty("active", false);
    QFont plain = font();
    plain.setWeight(QFont::Normal);
    setFont(plain);
    connect(this, &QToolButton::clicked, this, &SessionButton::Clicked);
}

SessionButton::~SessionButton()
{
    if (menuShown)
        JVdialogs::releaseWhenIdle(menuShown);
}

QString SessionButton::sessionText() const
{
    return startApplication;
}

void SessionButton::setPopupMenu(QMenu *menu)
{
    menuShown = menu;
}

void SessionButton::setSessionInfo(int index, const QString &application, const QString &second)
{
    sessionIndex = index;
    startApplication = application;
    infoText = second;
}

void SessionButton::Clicked()
{
    // The Menu button opens its menu by click and by key as well.
    if (sessionIndex == 0)
        showPopupMenu();
    emit switchSession(sessionIndex);
}

void SessionButton::showPopupMenu()
{
    // The menu is shown as a popup of its own, not through the tool button's menu loop: no loop
    // runs while it is open, so the session's commands go on and a removal takes effect at once.
    if (!menuShown || JVdialogs::isReleased(menuShown) || menuShown->isVisible())
        return;
    connect(menuShown, &QMenu::aboutToHide, this, &SessionButton::menuClosing,
            Qt::UniqueConnection);
    menuShown->popup(mapToGlobal(QPoint(0, height())));
}

void SessionButton::menuClosing()
{
    // A closing popup hands the pointer back with an entry into the widget below it: that is no
    // arrival on the button, and opening the menu again would keep it open for good.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        pointerStayed = true;
}

void SessionButton::enterEvent(QEvent *event)
{
    JVplatform::requestAlwaysActivateWindows();
    QToolButton::enterEvent(event);
    if (sessionIndex != 0)
        return;
    if (QWidget *top = window())
        top->activateWindow();
    if (pointerStayed)
        return;
    showPopupMenu();
}

void SessionButton::leaveEvent(QEvent *event)
{
    // The popup's grab of the pointer makes the window system report a leave too, and on a busy
    // machine it may come only after the popup has closed: only a pointer that is really
    // elsewhere has left.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        pointerStayed = false;
    QToolButton::leaveEvent(event);
}

void SessionButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    FocusMark::paintOver(this);
}
