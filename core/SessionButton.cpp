#include "SessionButton.h"

#include "platform/JVplatform.h"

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
        menuShown->deleteLater();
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
    emit switchSession(sessionIndex);
}

void SessionButton::enterEvent(QEvent *event)
{
    JVplatform::requestAlwaysActivateWindows();
    QToolButton::enterEvent(event);
    if (sessionIndex != 0)
        return;
    if (QWidget *top = window())
        top->activateWindow();
    if (menu()) {
        // The tool button's own menu runs a nested loop; the launch menu opened without one.
        showMenu();
    } else if (menuShown) {
        menuShown->popup(mapToGlobal(QPoint(0, height())));
    }
}
