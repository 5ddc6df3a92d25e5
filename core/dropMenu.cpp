#include "dropMenu.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"

#include <QActionEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {
QPointer<dropMenu> &instance()
{
    static QPointer<dropMenu> menu;
    return menu;
}
} // namespace

// ---- dropMenuAction ----

dropMenuAction::dropMenuAction(QObject *parent)
    : QAction(parent)
{
}

// ---- dropMenu ----

dropMenu::dropMenu(QWidget *parent)
    : QMenu(parent)
{
    if (useStyleSheets)
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("dropmenu-left1")));
    setAutoFillBackground(true);
    if (!parent) {
        instance() = this;
        registered = true;
    }
}

dropMenu::~dropMenu()
{
    if (launchProcess)
        launchProcess->deleteLater();
    if (registered && instance() == this)
        instance() = nullptr;
}

dropMenu *dropMenu::dropMenuInstance()
{
    dropMenu *menu = instance();
    return JVdialogs::isReleased(menu) ? nullptr : menu;
}

void dropMenu::release()
{
    // A CREATE that follows in the same read must build a new menu, not take this one over.
    if (registered && instance() == this)
        instance() = nullptr;
    registered = false;
    // Cut off at once: it and its submenus close, nothing launches from it any more, and its
    // launch window goes with it. Only the free waits for the loops that run now.
    disconnect(this, &dropMenu::startSession, nullptr, nullptr);
    for (QMenu *menu : findChildren<QMenu *>()) {
        if (menu->isVisible())
            menu->hide();
    }
    hide();
    LaunchRule::releaseWindow(launchBrowser);
    JVdialogs::releaseWhenIdle(this);
}

void dropMenu::addLaunchSeparator()
{
    int separators = 0;
    for (const QAction *action : actions()) {
        if (action->isSeparator())
            ++separators;
    }
    // Resent definitions add theirs again: the menu holds no more than it has entries.
    if (separators >= ACTION_COUNT) {
        qCWarning(jvLogCore,
                  "dropMenu::addLaunchSeparator: more than %d separators, separator refused",
                  ACTION_COUNT);
        return;
    }
    addSeparator();
}

void dropMenu::connectPopup(QMenu *menu)
{
    connect(menu, &QMenu::triggered, this, &dropMenu::doPopItemAction);
}

void dropMenu::setAction(const QStringList &fields)
{
    const int id = fieldNumber(fields, 2);
    if (id < 0 || id >= ACTION_COUNT) {
        qCWarning(jvLogCore, "dropMenu::setAction actionID=%d *NOT DEFINED*", id);
        return;
    }
    if (firstId < 0)
        firstId = id;
    // An id defined again replaces its old action.
    if (QPointer<dropMenuAction> old = buttons[size_t(id)]) {
        removeAction(old);
        popupItems.releasePopup(old->popup);
        JVdialogs::releaseWhenIdle(old);
    }
    auto *action = new dropMenuAction(this);
    connect(action, &QAction::triggered, action, &dropMenuAction::gotClicked);
    connect(action, &dropMenuAction::doClicked, this, &dropMenu::launch);
    buttons[size_t(id)] = action;
    action->entryId = id;

    LaunchEntry &e = entries[size_t(id)];
    e = LaunchEntry::fromFields(fields);
    const QString base = LaunchEntry::assetBase(e.label);
    const QString text =
        base.isEmpty() ? QString() : JVglobals::readTextFile(base + QStringLiteral(".txt"));
    action->setText(text.isEmpty() ? e.label : text);
    action->launchType = e.type;

    const QString popupName = field(fields, 4).trimmed();
    if (popupName.size() > 1) {
        auto *sub = new dropMenu(this);
        sub->setObjectName(popupName);
        action->setMenu(sub);
        action->popup = sub;
        connectPopup(sub);
    }
    addAction(action);
}

void dropMenu::addPopupItem(const QStringList &fields)
{
    addLaunchItem<dropMenu>(
        this, popupItems, fields, [this](dropMenu *popup) { connectPopup(popup); },
        "dropMenu::addPopupItem");
}

int dropMenu::actionIndex(const QAction *action) const
{
    if (!action)
        return -1;
    for (int id = 0; id < ACTION_COUNT; ++id) {
        if (buttons[size_t(id)] == action)
            return id;
    }
    return -1;
}

QPointer<dropMenuAction> dropMenu::actionAt(int id) const
{
    if (id < 0 || id >= ACTION_COUNT)
        return nullptr;
    return buttons[size_t(id)];
}

LaunchRule::Place dropMenu::place()
{
    if (!launchProcess)
        launchProcess = new QProcess(parentWidget());
    LaunchRule::Place p;
    p.browser = &launchBrowser;
    p.browserParent = parentWidget();
    p.browserName = QStringLiteral("dropMenuBrowser");
    p.process = launchProcess;
    p.failure = "dropMenu::launch proc->start() reports error!";
    p.startSession = [this](const QString &app, const QString &server, int index) {
        emit startSession(app, server, index);
    };
    return p;
}

void dropMenu::launch(int i)
{
    if (i < 0 || i >= ACTION_COUNT || !buttons[size_t(i)] || JVdialogs::isReleased(this))
        return;
    const LaunchEntry &e = entries[size_t(i)];
    LaunchRule::run(e.type, e.program, e.arguments, i, 1, place());
}

void dropMenu::doPopItemAction(QAction *action)
{
    if (JVdialogs::isReleased(this) || !LaunchRule::fromOwnMenu(sender(), action))
        return;
    const int index = popupItems.indexOf(action);
    if (index < 0)
        return;
    const QStringList &f = popupItems.popupItemFields[size_t(index)];
    LaunchRule::run(field(f, 3), JVglobals::unescapeText(field(f, 6)),
                    JVglobals::unescapeText(field(f, 7)), -index, 0, place());
}

void dropMenu::mousePressEvent(QMouseEvent *event)
{
    if (activationWidget && activationWidget->window())
        activationWidget->window()->activateWindow();
    pressedAction = event->button() == Qt::LeftButton ? QMenu::actionAt(event->pos()) : nullptr;
    // The launch itself runs once, on the release.
    QMenu::mousePressEvent(event);
}

void dropMenu::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointer<QAction> pressed = pressedAction;
    pressedAction = nullptr;
    auto *action = qobject_cast<dropMenuAction *>(QMenu::actionAt(event->pos()));
    // Qt's menu only opens the submenu of such an entry; a click on it launches the entry.
    if (event->button() != Qt::LeftButton || !action || action != pressed || !action->menu() ||
        !action->isEnabled()) {
        QMenu::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    launchWithSubmenu(action);
}

void dropMenu::launchWithSubmenu(dropMenuAction *action)
{
    // As any choice does, the launch closes the menus, its own submenu included.
    action->menu()->hide();
    for (QWidget *menu = this; qobject_cast<QMenu *>(menu); menu = menu->parentWidget())
        menu->hide();
    action->trigger();
}

void dropMenu::keyPressEvent(QKeyEvent *event)
{
    const bool launchKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Qt's menu opens the submenu of such an entry on Return; the entry launches, as a click
    // does, and Right opens the submenu.
    auto *action = qobject_cast<dropMenuAction *>(activeAction());
    if (launchKey && action && action->menu() && action->isEnabled() && actionIndex(action) >= 0) {
        event->accept();
        launchWithSubmenu(action);
        return;
    }
    // The pointer resting on the entry opened its submenu, which now takes the keys while the
    // entry is still the one chosen.
    auto *above = qobject_cast<dropMenu *>(parentWidget());
    auto *entry = above ? qobject_cast<dropMenuAction *>(above->activeAction()) : nullptr;
    if (launchKey && !activeAction() && entry && entry->menu() == this && entry->isEnabled() &&
        above->actionIndex(entry) >= 0) {
        event->accept();
        above->launchWithSubmenu(entry);
        return;
    }
    QMenu::keyPressEvent(event);
}

void dropMenu::leaveEvent(QEvent *event)
{
    const QPoint inside = mapFromGlobal(QCursor::pos());
    // Moving on into an open submenu of this menu is no leaving either.
    bool overSubmenu = false;
    for (const dropMenu *sub : findChildren<dropMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (sub->isVisible() && sub->geometry().contains(QCursor::pos()))
            overSubmenu = true;
    }
    if (overSubmenu) {
        QMenu::leaveEvent(event);
        return;
    }
    if (rect().contains(inside)) {
        qCDebug(jvLogCore, "the mouse is still over the menu");
    } else {
        hide();
        close();
        if (auto *parentMenu = qobject_cast<QMenu *>(parentWidget()))
            parentMenu->hide();
    }
    QMenu::leaveEvent(event);
}

void dropMenu::actionEvent(QActionEvent *event)
{
    QMenu::actionEvent(event);
}
