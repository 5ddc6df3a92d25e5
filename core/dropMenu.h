#pragma once
// The launch entries as a menu on the main window's Menu button (style-sheet mode): up to 100
// launch actions, each optionally with a submenu of launch items. One menu serves the program.

#include "core/LaunchEntry.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <array>

class dropMenuAction : public QAction, public LaunchTarget<dropMenuAction, QMenu>
{
    Q_OBJECT
    Q_PROPERTY(bool activated READ isActivated WRITE setActivated)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused)
public:
    explicit dropMenuAction(QObject *parent = nullptr);

    void setActivated(bool on) { activatedState = on; }
    void setFocused(bool on) { focusedState = on; }

signals:
    void doClicked(int i);

public slots:
    void gotClicked(bool) { emit doClicked(entryId); }
    void gotActivated() { setActivated(true); }
    // Follows the stack's switches, which change neither look: only a session's begin and end do.
    void sessionChange(int) {}
    // The session that begins is the action's when the action was the one chosen.
    void sessionBegin(int index) { beginSession(index, isActivated()); }
    void sessionEnded(int index) { endSession(index); }
};

class dropMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int ACTION_COUNT = 100;

    explicit dropMenu(QWidget *parent = nullptr);
    ~dropMenu() override;

    // The program's registered drop menu, or null.
    static dropMenu *dropMenuInstance();
    // Takes the menu out of use at once and deletes it later.
    void release();

    // "<LBAR>" BUTTON and ITEM, each given the whole field list.
    void setAction(const QStringList &fields);
    void addPopupItem(const QStringList &fields);
    // "<LBAR>" SEPARATOR: bounded like the entries.
    void addLaunchSeparator();
    // The id of this menu's launch action, or -1.
    int actionIndex(const QAction *action) const;
    // The action with this id, null outside 0..99 or when none is defined.
    QPointer<dropMenuAction> actionAt(int id) const;

    int firstId = -1;
    // The session page whose window becomes active when the menu is pressed.
    QPointer<QWidget> activationWidget;
    const LaunchEntry &entry(int id) const { return entries[size_t(qBound(0, id, 99))]; }
    QProcess *process() const { return launchProcess; }
    QWidget *browser() const { return launchBrowser; }
    const LaunchItems &items() const { return popupItems; }

signals:
    void startSession(const QString &app, const QString &server, int ActionIndex);

public slots:
    void launch(int i);
    void doPopItemAction(QAction *action);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Launches an entry that has a submenu: Qt's menu would only open the submenu.
    void launchWithSubmenu(dropMenuAction *action);
    LaunchRule::Place place();
    void connectPopup(QMenu *menu);

    QPointer<QProcess> launchProcess;
    std::array<QPointer<dropMenuAction>, ACTION_COUNT> buttons;
    std::array<LaunchEntry, ACTION_COUNT> entries;
    LaunchItems popupItems;
    QPointer<QWidget> launchBrowser;
    bool registered = false;
    // The entry a left press came down on: its release over the same entry launches it.
    QPointer<QAction> pressedAction;
};
