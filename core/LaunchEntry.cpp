/*
 * Builds launch entries from the fields of a definition line, keeps the table of popup item slots,
 * and runs an entry as a local program, an embedded browser page or a further session. The browser
 * opener is one function-local static: setBrowserOpener sets it, and run and hasBrowserOpener read
 * it. releasePopup frees each slot whose recorded popup lies at or below the given popup, or whose
 * popup is already gone. It also marks the popup so that livePopup skips it. run tests for a
 * browser page first, so a browser program never starts a process, whatever its type.
 */
#include "LaunchEntry.h"

#include "JVdialogs.h"
#include "JVlauncher.h"
#include "JVlogging.h"

namespace {
LaunchRule::BrowserOpener &opener()
{
    // Constructed on the first call, so it exists before any setter or run needs it; it stays
    // empty until setBrowserOpener gives it a target.
    static LaunchRule::BrowserOpener o;
    return o;
}
} // namespace

LaunchEntry LaunchEntry::fromFields(const QStringList &fields)
{
    LaunchEntry e;
    // Fields are read by position: 5 is the type, 6 the label, 7 the tool tip, 8 the program and 9
    // the arguments; only the label is translated after unescaping.
    e.label = JvTranslate::translateText(JVglobals::unescapeText(field(fields, 6)));
    e.type = field(fields, 5);
    e.program = JVglobals::unescapeText(field(fields, 8));
    e.arguments = JVglobals::unescapeText(field(fields, 9));
    e.toolTip = JVglobals::unescapeText(field(fields, 7));
    return e;
}

QString LaunchEntry::assetBase(const QString &label)
{
    // A label that is not a plain file name gives an empty base, and so does one with no asset
    // path.
    if (!JVglobals::isPlainFileName(label))
        return QString();
    const QString asset = JVglobals::assetPath(label);
    return asset.isEmpty() ? QString() : JVglobals::dataDirectory() + QLatin1Char('/') + asset;
}

namespace {
const char *const releasedProperty = "jvLaunchPopupReleased";
} // namespace

int LaunchItems::indexOf(const QAction *action) const
{
    if (!action)
        return -1;
    for (int i = 0; i < CAPACITY; ++i) {
        // Only slots in use can match, since a freed slot has an empty field list.
        if (popupItemActions[size_t(i)] == action && !popupItemFields[size_t(i)].isEmpty())
            return i;
    }
    return -1;
}

int LaunchItems::freeSlot() const
{
    for (int i = 0; i < CAPACITY; ++i) {
        // Slots are freed in any order, so the search always starts at 0: with slots 0 and 2
        // taken, it returns 1.
        if (popupItemFields[size_t(i)].isEmpty())
            return i;
    }
    return -1;
}

bool LaunchItems::isReleased(const QObject *object)
{
    // A null object counts as not released.
    return object && object->property(releasedProperty).toBool();
}

void LaunchItems::releasePopup(QMenu *popup)
{
    if (!popup)
        return;
    for (int i = 0; i < CAPACITY; ++i) {
        if (popupItemFields[size_t(i)].isEmpty())
            continue;
        const QObject *menu = popupItemMenus[size_t(i)];
        // Walks up the parent chain, so an item in a submenu created below the popup also reaches
        // it and is freed with it.
        while (menu && menu != popup)
            menu = menu->parent();
        // An item whose popup is gone already holds its slot for nothing as well.
        if (menu || !popupItemMenus[size_t(i)]) {
            popupItemFields[size_t(i)].clear();
            popupItemActions[size_t(i)] = nullptr;
            popupItemMenus[size_t(i)] = nullptr;
            // The count follows the number of non-empty field lists; each freed slot lowers it
            // once.
            --popupItemCount;
        }
    }
    // Marked before hiding, so livePopup and isReleased already skip it while the deferred release
    // is pending.
    popup->setProperty(releasedProperty, true);
    popup->hide();
    JVdialogs::releaseWhenIdle(popup);
}

void LaunchRule::setBrowserOpener(BrowserOpener o)
{
    opener() = std::move(o);
}

bool LaunchRule::hasBrowserOpener()
{
    return bool(opener());
}

bool LaunchRule::isBrowserPage(const QString &program)
{
    return program == QLatin1String("browser.bat");
}

bool LaunchRule::fromOwnMenu(QObject *sender, QAction *action)
{
    auto *menu = qobject_cast<QMenu *>(sender);
    // A sender that is not a menu, such as a button or a direct call, always counts as the
    // action's own.
    return !menu || menu->actions().contains(action);
}

void LaunchRule::run(const QString &type, const QString &program, const QString &arguments,
                     int index, int windowFlag, const Place &place)
{
    if (isBrowserPage(program)) {
        if (!opener()) {
            qCWarning(jvLogCore, "LaunchRule: no embedded browser to show %s",
                      qPrintable(arguments));
            return;
        }
        BrowserRequest request;
        // The stored window pointer is null once that window is destroyed, and the request then
        // carries no existing window.
        request.existing = place.browser ? place.browser->data() : nullptr;
        request.parent = place.browserParent;
        // The trimmed arguments are parsed tolerantly as the address, while the untrimmed text
        // becomes the title.
        request.url = QUrl(arguments.trimmed(), QUrl::TolerantMode);
        request.title = arguments;
        request.objectName = place.browserName;
        request.windowFlag = windowFlag;
        QWidget *shown = opener()(request);
        // Storing the returned window, null included, lets the next page for this place go to the
        // same window.
        if (place.browser)
            *place.browser = shown;
        return;
    }
    if (type == QLatin1String("U") || type == QLatin1String("E")) {
        QProcess *process = place.process;
        if (!process)
            return;
        // One program at a time: the process object refuses a start while it runs.
        if (process->state() != QProcess::NotRunning) {
            qCWarning(jvLogCore, "%s: the previous program still runs", place.failure);
            return;
        }
        QStringList list;
        // The arguments go to the program as one single argument, not split at spaces; blank
        // arguments give an empty list.
        if (!arguments.trimmed().isEmpty())
            list << arguments;
        if (!JVlauncher::startProcess(process, program, list))
            qCWarning(jvLogCore, "%s", place.failure);
        return;
    }
    // Any other type, or type S with no session route, does nothing.
    if (type == QLatin1String("S") && place.startSession)
        place.startSession(program, arguments, index);
}

void LaunchRule::releaseWindow(QPointer<QWidget> &window)
{
    if (!window)
        return;
    const QPointer<QWidget> shown = window;
    // Cleared before the close, so anything the close sets off sees no window for this place; the
    // local copy still reaches the widget for the release.
    window = nullptr;
    shown->close();
    JVdialogs::releaseWhenIdle(shown);
}
