#include "FocusWayOut.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QSplitter>
#include <QVector>
#include <algorithm>
#include <climits>
#include <tuple>

namespace {

bool isTabKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

bool goesBack(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
}

Qt::KeyboardModifiers heldModifiers(const QKeyEvent *event)
{
    return event->modifiers() & ~Qt::KeypadModifier;
}

// Every live stop, by its widget.
QHash<const QWidget *, FocusStop *> &stops()
{
    static QHash<const QWidget *, FocusStop *> table;
    return table;
}

// Where a widget stands among its siblings: its place in the parent's boxes or splitter (FREE
// when it has none there), then its top and left edges, then its place among the children.
constexpr int FREE = INT_MAX;

struct Place
{
    int slot = FREE;
    int y = 0;
    int x = 0;
    int sibling = 0;
    bool operator<(const Place &o) const
    {
        return std::tie(slot, y, x, sibling) < std::tie(o.slot, o.y, o.x, o.sibling);
    }
};

// The place of `child` in the box layouts of `layout`, counted over their widgets in order;
// a grid's widgets have none: they are read by where they stand.
bool findInBoxes(const QLayout *layout, const QWidget *child, int &index)
{
    if (qobject_cast<const QGridLayout *>(layout))
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *w = item->widget()) {
            if (w == child)
                return true;
            ++index;
        } else if (const QLayout *inner = item->layout()) {
            if (findInBoxes(inner, child, index))
                return true;
        }
    }
    return false;
}

Place placeOf(const QWidget *parent, const QWidget *child)
{
    Place place;
    if (const auto *splitter = qobject_cast<const QSplitter *>(parent)) {
        const int index = splitter->indexOf(const_cast<QWidget *>(child));
        if (index >= 0)
            place.slot = index;
    } else if (const QLayout *layout = parent->layout()) {
        int index = 0;
        if (findInBoxes(layout, child, index))
            place.slot = index;
    }
    place.y = child->y();
    place.x = child->x();
    place.sibling = parent->children().indexOf(const_cast<QWidget *>(child));
    return place;
}

// The places of `widget` and its ancestors below `root`, from the top down.
QVector<Place> pathOf(const QWidget *widget, const QWidget *root)
{
    QVector<Place> path;
    for (const QWidget *w = widget; w && w != root && !w->isWindow(); w = w->parentWidget()) {
        if (const QWidget *parent = w->parentWidget())
            path.prepend(placeOf(parent, w));
    }
    return path;
}

struct Entry
{
    QPointer<QWidget> widget;
    FocusStop *stop = nullptr;
    QVector<Place> path;
};

bool pathBefore(const QVector<Place> &a, const QVector<Place> &b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

// The stops of `root`'s window that `wanted` accepts, in the walk's order.
template<class Wanted>
QVector<Entry> orderedStops(const QWidget *root, Wanted wanted)
{
    QVector<Entry> entries;
    for (auto it = stops().cbegin(); it != stops().cend(); ++it) {
        QWidget *widget = it.value()->stopWidget();
        if (widget && widget->window() == root && wanted(widget))
            entries.append({widget, it.value(), pathOf(widget, root)});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return pathBefore(a.path, b.path); });
    return entries;
}

// A stop still there lands the keyboard, and it is in the stop when it returns.
bool landOn(const Entry &entry, Qt::FocusReason reason)
{
    if (!entry.widget)
        return false;
    QPointer<QWidget> window(entry.widget->window());
    if (!entry.stop->landKeyboard(reason) || !entry.widget || !window)
        return false;
    const QWidget *focus = window->focusWidget();
    return focus && (focus == entry.widget || entry.widget->isAncestorOf(focus));
}

bool shownAndEnabled(const QWidget *widget)
{
    return widget->isVisible() && widget->isEnabled();
}

// The keys of the walk, for every window, before the widget with the keyboard sees them.
class KeyWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Once per key: where it reaches the widget with the keyboard, not on its way up.
        if (widget->window()->focusWidget() != widget)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        FocusStop *stop = FocusWayOut::stopHolding(widget);
        const FocusWayOut::Way way = FocusWayOut::of(key);
        if (way != FocusWayOut::Stay) {
            // Outside every window (a caption's button) the key stays the widget's own unless
            // it leads into a window.
            if (!FocusWayOut::leave(widget, way) && !stop)
                return false;
            key->accept();
            return true;
        }
        const QPointer<QWidget> focus(widget);
        while (stop) {
            const QPointer<QWidget> window(stop->stopWidget());
            if (stop->windowKey(key, widget)) {
                key->accept();
                return true;
            }
            if (!window || !focus || window->isWindow())
                return !focus;
            stop = FocusWayOut::stopHolding(window->parentWidget());
        }
        return false;
    }
};

void watchKeys()
{
    static QPointer<KeyWatch> watch;
    QCoreApplication *application = QCoreApplication::instance();
    if (watch || !application)
        return;
    watch = new KeyWatch(application);
    application->installEventFilter(watch);
}

} // namespace

// ------------------------------------------------------------------------------- FocusStop

FocusStop::FocusStop(QWidget *window)
    : widget(window)
{
    stops().insert(window, this);
    watchKeys();
}

FocusStop::~FocusStop()
{
    for (auto it = stops().begin(); it != stops().end();) {
        if (it.value() == this)
            it = stops().erase(it);
        else
            ++it;
    }
}

bool FocusStop::landKeyboard(Qt::FocusReason reason)
{
    return widget && landOnLastOrFirst(widget, reason);
}

bool FocusStop::windowKey(QKeyEvent *, QWidget *)
{
    return false;
}

bool FocusStop::takesKeys(const QWidget *widget)
{
    return widget && shownAndEnabled(widget) &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool FocusStop::landOnLastOrFirst(QWidget *within, Qt::FocusReason reason)
{
    if (!within)
        return false;
    QWidget *last = within->focusWidget();
    if (last && (last == within || within->isAncestorOf(last)) && takesKeys(last)) {
        last->setFocus(reason);
        return true;
    }
    // The window's own Tab order; the chain goes round the whole top-level window.
    int guard = 100000;
    for (QWidget *w = within->nextInFocusChain(); w && w != within && guard > 0;
         w = w->nextInFocusChain(), --guard) {
        if (within->isAncestorOf(w) && !w->focusProxy() && takesKeys(w)) {
            w->setFocus(reason);
            return true;
        }
    }
    if (takesKeys(within)) {
        within->setFocus(reason);
        return true;
    }
    return false;
}

// ------------------------------------------------------------------------------ FocusWayOut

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

bool FocusWayOut::isTab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab && heldModifiers(event) == Qt::NoModifier;
}

FocusWayOut::Way FocusWayOut::pageTurnOf(const QKeyEvent *event)
{
    if (heldModifiers(event) != Qt::ControlModifier)
        return Stay;
    if (event->key() == Qt::Key_PageDown)
        return Next;
    if (event->key() == Qt::Key_PageUp)
        return Previous;
    return Stay;
}

FocusStop *FocusWayOut::stopHolding(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (FocusStop *stop = stops().value(w))
            return stop;
    }
    return nullptr;
}

bool FocusWayOut::leave(QWidget *from, Way way)
{
    if (!from || way == Stay)
        return false;
    const QWidget *root = from->window();
    const QVector<Entry> entries = orderedStops(root, shownAndEnabled);
    const int n = entries.size();
    if (n == 0)
        return false;
    const int step = way == Next ? 1 : -1;
    const Qt::FocusReason reason = way == Next ? Qt::TabFocusReason : Qt::BacktabFocusReason;

    // From inside a window the walk starts at its neighbour and ends at the window itself; from
    // outside every window, at the window that stands next to where the keyboard is.
    int start = 0;
    bool inside = false;
    const FocusStop *here = stopHolding(from);
    for (int i = 0; i < n && here && !inside; ++i) {
        if (entries.at(i).stop == here) {
            start = i + step;
            inside = true;
        }
    }
    if (!inside) {
        const QVector<Place> mine = pathOf(from, root);
        int after = 0;
        while (after < n && !pathBefore(mine, entries.at(after).path))
            ++after;
        start = way == Next ? after : after - 1;
    }
    for (int k = 0; k < n; ++k) {
        const int i = ((start + step * k) % n + n) % n;
        if (landOn(entries.at(i), reason))
            return true;
    }
    return false;
}

bool FocusWayOut::landWithin(QWidget *container, Qt::FocusReason reason)
{
    if (!container)
        return false;
    const QVector<Entry> entries =
        orderedStops(container->window(), [container](const QWidget *widget) {
            return container->isAncestorOf(widget) && shownAndEnabled(widget);
        });
    for (const Entry &entry : entries) {
        if (landOn(entry, reason))
            return true;
    }
    return false;
}

bool FocusWayOut::hasStopWithin(const QWidget *container)
{
    if (!container)
        return false;
    for (auto it = stops().cbegin(); it != stops().cend(); ++it) {
        const QWidget *widget = it.value()->stopWidget();
        if (widget && container->isAncestorOf(widget) && widget->isVisibleTo(container) &&
            widget->isEnabled())
            return true;
    }
    return false;
}
