#pragma once
// One launch-bar button or drop-menu entry, the popup items of a bar or menu, and the launch
// rule both follow: a local program, a page in the embedded browser, or a further session.

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <array>
#include <functional>

struct LaunchEntry
{
    QString label;
    QString type;
    QString program;
    QString arguments;
    QString toolTip;

    // The entry an "<LBAR>" BUTTON line defines, its texts decoded and its label translated.
    static LaunchEntry fromFields(const QStringList &fields);
    // The picture and text base of a label: below the data location, for plain names only.
    static QString assetBase(const QString &label);
};

// What a launch-bar button and a drop-menu entry both are: the entry's launch type and id, the
// session it started (-1 for none), its popup and the session stack whose signals it follows, and
// the two looks the style sheets read. `Entry` is the button or action itself, which decides what
// a change of look does; `Popup` is the kind of popup it carries.
template<class Entry, class Popup>
class LaunchTarget
{
public:
    QString launchType;
    int entryId = -1;
    int sessionIndex = -1;
    QPointer<Popup> popup;
    QPointer<QWidget> sessionStack;

    bool isActivated() const { return activatedState; }
    bool isFocused() const { return focusedState; }

protected:
    // A session began: it is the entry's when the entry started it.
    void beginSession(int index, bool startedHere)
    {
        if (startedHere)
            sessionIndex = index;
    }
    // The entry's own session ended: the entry marks none any more and loses both looks.
    void endSession(int index)
    {
        if (index != sessionIndex)
            return;
        sessionIndex = -1;
        Entry &entry = static_cast<Entry &>(*this);
        entry.setFocused(false);
        entry.setActivated(false);
    }

    bool activatedState = false;
    bool focusedState = false;
};

// The popup items of a bar or menu: the action, the whole "<LBAR>" ITEM field list and the
// popup of each. A slot is free while its field list is empty; a popup that goes gives the
// slots of its items back, so that a resent definition finds them again.
struct LaunchItems
{
    static constexpr int CAPACITY = 100;
    std::array<QPointer<QAction>, CAPACITY> popupItemActions;
    std::array<QStringList, CAPACITY> popupItemFields;
    std::array<QPointer<QMenu>, CAPACITY> popupItemMenus;
    // Slots in use.
    int popupItemCount = 0;

    // The index of the item whose action this is, or -1.
    int indexOf(const QAction *action) const;
    // The lowest free slot, or -1 when the table is full.
    int freeSlot() const;
    // Takes a popup out of use: it is no longer found by name, the slots of the items in it
    // and in its submenus are given back, and it is deleted later.
    void releasePopup(QMenu *popup);

    // A popup taken out of use (or anything below one).
    static bool isReleased(const QObject *object);
    // The first popup of this kind and name below `parent` that is still in use, nearer
    // children first.
    template<class Popup>
    static Popup *livePopup(const QObject *parent, const QString &name);
};

template<class Popup>
Popup *LaunchItems::livePopup(const QObject *parent, const QString &name)
{
    const QObjectList &children = parent->children();
    for (QObject *child : children) {
        auto *popup = qobject_cast<Popup *>(child);
        if (popup && popup->objectName() == name && !isReleased(popup))
            return popup;
    }
    for (QObject *child : children) {
        if (isReleased(child))
            continue;
        if (Popup *popup = livePopup<Popup>(child, name))
            return popup;
    }
    return nullptr;
}

class LaunchRule
{
public:
    // What the embedded browser is asked to do: navigate `existing` when it is alive, otherwise
    // make a browser window with these values. The opener returns the window showing the page
    // (null when there is none).
    struct BrowserRequest
    {
        QWidget *existing = nullptr;
        QWidget *parent = nullptr;
        QUrl url;
        QString title;
        QString objectName;
        int windowFlag = 0;
    };
    using BrowserOpener = std::function<QWidget *(const BrowserRequest &)>;

    // The embedded browser fills this in; without it a page entry only logs.
    static void setBrowserOpener(BrowserOpener opener);
    static bool hasBrowserOpener();

    // The program name that stands for "open the arguments in the embedded browser".
    static bool isBrowserPage(const QString &program);

    // Where one launch happens: the bar's or menu's browser window and process, and the road
    // to a further session.
    struct Place
    {
        QPointer<QWidget> *browser = nullptr;
        QWidget *browserParent = nullptr;
        QString browserName;
        QProcess *process = nullptr;
        const char *failure = "";
        std::function<void(const QString &, const QString &, int)> startSession;
    };

    // Runs one entry: `index` is the button id, or minus the item index for popup items;
    // `windowFlag` is 1 from a button and 0 from a popup item.
    static void run(const QString &type, const QString &program, const QString &arguments,
                    int index, int windowFlag, const Place &place);

    // The browser window a bar or menu opened goes with it: closed at once and freed through
    // the one gate. Nothing else owns it, and a bar defined again opens a window of its own.
    static void releaseWindow(QPointer<QWidget> &window);

    // True when this trigger comes from the menu that holds the action itself: menus also
    // report the triggers of their submenus, and one choice must launch once.
    static bool fromOwnMenu(QObject *sender, QAction *action);
};

// Adds one "<LBAR>" ITEM (the whole field list) to a bar's or menu's popup items. The popup it
// names is found below `owner` or made there; `wire` connects a new popup's triggers.
template<class Popup>
void addLaunchItem(QWidget *owner, LaunchItems &items, const QStringList &fields,
                   const std::function<void(Popup *)> &wire, const char *who)
{
    const QString name = field(fields, 2).trimmed();
    // An item that names no popup would hold a slot for nothing.
    if (name.isEmpty())
        return;
    const int index = items.freeSlot();
    if (index < 0) {
        qCWarning(jvLogCore, "%s: more than %d popup items, item refused", who,
                  LaunchItems::CAPACITY);
        return;
    }
    ++items.popupItemCount;
    items.popupItemFields[size_t(index)] = fields;
    Popup *popup = LaunchItems::livePopup<Popup>(owner, name);
    if (!popup) {
        popup = new Popup(owner);
        popup->setObjectName(name);
        wire(popup);
    }
    items.popupItemMenus[size_t(index)] = popup;
    const QString kind = field(fields, 3);
    const QString itemText = JVglobals::unescapeText(field(fields, 4));
    const QString translated = JvTranslate::translateText(itemText);
    if (kind == QLatin1String("B")) {
        popup->addSeparator();
    } else if (kind == QLatin1String("P")) {
        const QString subName = field(fields, 6).trimmed();
        if (!LaunchItems::livePopup<Popup>(owner, subName)) {
            auto *sub = new Popup(popup);
            sub->setObjectName(subName);
            sub->setTitle(itemText);
            popup->addMenu(sub);
            items.popupItemActions[size_t(index)] = sub->addAction(translated);
            items.popupItemMenus[size_t(index)] = sub;
            wire(sub);
        }
    } else {
        items.popupItemActions[size_t(index)] = popup->addAction(translated);
    }
}
