#include "FocusWayOut.h"

#include "core/JVdialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QVector>
#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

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
// when it has none there), else its place in the reading order of the parent's free children,
// then its place among the children.
constexpr int FREE = INT_MAX;

struct Place
{
    int slot = FREE;
    int read = 0;
    int sibling = 0;
    bool operator<(const Place &o) const
    {
        return std::tie(slot, read, sibling) < std::tie(o.slot, o.read, o.sibling);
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

int boxSlot(const QWidget *parent, const QWidget *child)
{
    if (const auto *splitter = qobject_cast<const QSplitter *>(parent)) {
        const int index = splitter->indexOf(const_cast<QWidget *>(child));
        return index >= 0 ? index : FREE;
    }
    // A main window's layout has no count to ask (it writes a warning for each question): its
    // parts are read by where they stand.
    if (qobject_cast<const QMainWindow *>(parent))
        return FREE;
    int index = 0;
    if (const QLayout *layout = parent->layout(); layout && findInBoxes(layout, child, index))
        return index;
    return FREE;
}

// Reading order of widgets placed freely or in a grid, as a page of columns is read: where a
// gap runs across all of them they are read band by band from the top, else where a gap runs
// down through all of them column by column from the left, each band or column read the same
// way; widgets that no gap divides are read by their top edges, then their left edges.
void readInOrder(QVector<const QWidget *> widgets, QVector<const QWidget *> &out)
{
    if (widgets.size() < 2) {
        out += widgets;
        return;
    }
    for (const bool across : {true, false}) {
        const auto from = [across](const QWidget *w) { return across ? w->y() : w->x(); };
        const auto to = [across](const QWidget *w) {
            return across ? w->y() + w->height() : w->x() + w->width();
        };
        std::stable_sort(widgets.begin(), widgets.end(),
                         [&from](const QWidget *a, const QWidget *b) { return from(a) < from(b); });
        QVector<const QWidget *> part;
        QVector<QVector<const QWidget *>> parts;
        int reach = INT_MIN;
        for (const QWidget *w : qAsConst(widgets)) {
            if (!part.isEmpty() && from(w) >= reach) {
                parts << part;
                part.clear();
            }
            part << w;
            reach = qMax(reach, to(w));
        }
        parts << part;
        if (parts.size() > 1) {
            for (const QVector<const QWidget *> &each : qAsConst(parts))
                readInOrder(each, out);
            return;
        }
    }
    std::stable_sort(widgets.begin(), widgets.end(), [](const QWidget *a, const QWidget *b) {
        return std::make_pair(a->y(), a->x()) < std::make_pair(b->y(), b->x());
    });
    out += widgets;
}

// The reading order of each parent's free children that hold a window of the walk, made once
// per walk: widgets that hold none (a form spanning the page behind the others) do not count.
class Reading
{
public:
    explicit Reading(const QVector<QWidget *> &windows)
    {
        for (const QWidget *window : windows) {
            for (const QWidget *w = window; w && !w->isWindow(); w = w->parentWidget())
                holders.insert(w);
        }
    }

    Place placeOf(const QWidget *parent, const QWidget *child)
    {
        Place place;
        place.slot = boxSlot(parent, child);
        if (place.slot == FREE)
            place.read = readOrder(parent).value(child, INT_MAX);
        place.sibling = parent->children().indexOf(const_cast<QWidget *>(child));
        return place;
    }

    // True when `widget` is a window of the walk or holds one.
    bool holds(const QWidget *widget) const { return holders.contains(widget); }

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

private:
    const QHash<const QWidget *, int> &readOrder(const QWidget *parent)
    {
        auto known = orders.find(parent);
        if (known != orders.end())
            return *known;
        QVector<const QWidget *> free;
        for (const QObject *object : parent->children()) {
            const auto *w = qobject_cast<const QWidget *>(object);
            if (w && holders.contains(w) && boxSlot(parent, w) == FREE)
                free << w;
        }
        QVector<const QWidget *> read;
        readInOrder(free, read);
        QHash<const QWidget *, int> &order = orders[parent];
        for (int i = 0; i < read.size(); ++i)
            order.insert(read.at(i), i);
        return order;
    }

    QSet<const QWidget *> holders;
    QHash<const QWidget *, QHash<const QWidget *, int>> orders;
};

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

// The stops of `root`'s window that `wanted` accepts, in the walk's order; with `place`, that
// widget too where it stands among them, as an entry without a stop.
template<class Wanted>
QVector<Entry> orderedStops(const QWidget *root, Wanted wanted, QWidget *place = nullptr)
{
    QVector<Entry> entries;
    QVector<QWidget *> windows;
    for (auto it = stops().cbegin(); it != stops().cend(); ++it) {
        QWidget *widget = it.value()->stopWidget();
        if (widget && widget != place && widget->window() == root && wanted(widget)) {
            entries.append({widget, it.value(), {}});
            windows << widget;
        }
    }
    if (place) {
        entries.append({place, stops().value(place), {}});
        windows << place;
    }
    Reading reading(windows);
    for (Entry &entry : entries)
        entry.path = reading.pathOf(entry.widget, root);
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return pathBefore(a.path, b.path); });
    return entries;
}

// A stop still there lands the keyboard, and it is in the stop when it returns.
bool landOn(const Entry &entry, Qt::FocusReason reason)
{
    if (!entry.widget || !entry.stop)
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

// The widget an open popup's keys go to: its own focus widget, else the popup itself.
QWidget *popupKeyTarget(QWidget *popup)
{
    QWidget *focus = popup->focusWidget();
    return focus ? focus : popup;
}

// Ctrl+Tab or Ctrl+Shift+Tab with a menu or another popup open: the popups close without a
// choice, and the walk goes on from where the keyboard is once they have gone and what their
// closing runs is over (a menu's loop returns to the widget that opened it). A popup that will
// not close keeps the keyboard, and the walk does nothing.
void closePopupsAndWalk(FocusWayOut::Way way)
{
    for (QWidget *popup = QApplication::activePopupWidget(); popup;
         popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            return;
    }
    const auto walk = [way] {
        if (QApplication::activePopupWidget())
            return;
        if (QWidget *focus = QApplication::focusWidget())
            FocusWayOut::leave(focus, way);
    };
    if (JVdialogs::loopDepth() > 0)
        JVdialogs::whenLoopEnds(qApp, walk);
    else
        QTimer::singleShot(0, qApp, walk);
}

// The keys of the walk, for every window, before the widget with the keyboard sees them.
class KeyWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    static bool keepFromOtherMenuBars(QWidget *focus, QKeyEvent *key);

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType())
            return keepFromOtherMenuBars(static_cast<QWidget *>(watched),
                                         static_cast<QKeyEvent *>(event));
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // An open popup takes every key; the walk's keys never move its highlight.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            if (widget != popupKeyTarget(popup) || FocusWayOut::of(key) == FocusWayOut::Stay)
                return false;
            closePopupsAndWalk(FocusWayOut::of(key));
            key->accept();
            return true;
        }
        // Once per key: where it reaches the widget with the keyboard, not on its way up.
        if (widget->window()->focusWidget() != widget)
            return false;
        FocusStop *stop = FocusWayOut::stopHolding(widget);
        // Leaving a field can run a box's loop in which the widget goes: the key then goes no
        // further.
        const QPointer<QWidget> focus(widget);
        const FocusWayOut::Way way = FocusWayOut::of(key);
        if (way != FocusWayOut::Stay) {
            // Outside every window (a caption's button) the key stays the widget's own unless
            // it leads into a window.
            if (!FocusWayOut::leave(widget, way) && !stop && focus)
                return false;
            key->accept();
            return true;
        }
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

// Where Tab reaches a widget of `root`: the places of the windows that hold it, from the top
// down; a widget of no window stands before the windows beside it, in its box's order. Inside a
// window the places end: its own widgets follow its own Tab order.
QVector<Place> tabPath(const QWidget *widget, const QWidget *root, Reading &reading)
{
    QVector<const QWidget *> line;
    for (const QWidget *w = widget; w && w != root && !w->isWindow(); w = w->parentWidget())
        line.prepend(w);
    QVector<Place> path;
    for (const QWidget *child : qAsConst(line)) {
        const QWidget *parent = child->parentWidget();
        if (reading.holds(child)) {
            path << reading.placeOf(parent, child);
            continue;
        }
        if (!FocusWayOut::stopHolding(parent)) {
            Place place;
            place.slot = boxSlot(parent, child);
            place.read = -1;
            path << place;
        }
        break;
    }
    return path;
}

struct TabPlace
{
    QWidget *widget = nullptr;
    QVector<Place> path;
    int chain = 0;
    bool operator<(const TabPlace &o) const
    {
        if (pathBefore(path, o.path))
            return true;
        if (pathBefore(o.path, path))
            return false;
        return chain < o.chain;
    }
};

// As the toolkit's own Tab chain takes a widget.
bool tabReaches(const QWidget *widget, const QWidget *root)
{
    return widget != root && !widget->isWindow() && widget->window() == root &&
           (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy() &&
           widget->isVisibleTo(root) && widget->isEnabled();
}

// A menu bar inside a bigger window (a picture preview's) answers its Alt keys only while the
// keyboard is in the window it belongs to: elsewhere the key stays the focused widget's, and Alt
// alone does not take the keyboard to that bar.
bool KeyWatch::keepFromOtherMenuBars(QWidget *focus, QKeyEvent *key)
{
    if (focus->window()->focusWidget() != focus)
        return false;
    const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
    if (!(held & Qt::AltModifier) || (held & Qt::ControlModifier))
        return false;
    const bool altAlone = key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta;
    const QKeySequence pressed(key->key() | int(held));
    for (const QMenuBar *bar : focus->window()->findChildren<QMenuBar *>()) {
        const QWidget *owner = bar->parentWidget();
        if (!owner || owner->isWindow() || !bar->isVisible() || owner->isAncestorOf(focus))
            continue;
        bool answers = altAlone;
        for (const QAction *action : bar->actions()) {
            if (!answers && QKeySequence::mnemonic(action->text()) == pressed)
                answers = true;
        }
        if (answers) {
            key->accept();
            return true;
        }
    }
    return false;
}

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

bool FocusStop::landOn(QWidget *widget, Qt::FocusReason reason)
{
    if (!widget || !shownAndEnabled(widget))
        return false;
    widget->setFocus(reason);
    return true;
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
    // outside every window (a caption's button) at the first window, or back at the last.
    int start = way == Next ? 0 : n - 1;
    const FocusStop *here = stopHolding(from);
    for (int i = 0; i < n && here; ++i) {
        if (entries.at(i).stop == here) {
            start = i + step;
            break;
        }
    }
    for (int k = 0; k < n; ++k) {
        const int i = ((start + step * k) % n + n) % n;
        if (landOn(entries.at(i), reason))
            return true;
    }
    return false;
}

bool FocusWayOut::keyboardOutOf(QWidget *going)
{
    if (!going || going->isWindow() || !going->isVisible())
        return false;
    QWidget *root = going->window();
    const auto inGoing = [going](const QWidget *w) { return w == going || going->isAncestorOf(w); };
    const QWidget *focus = root->focusWidget();
    if (!focus || !inGoing(focus))
        return false;
    // From the window with the keyboard, or from where the one going stands when no window in
    // it has the keyboard (a caption's button).
    const FocusStop *here = stopHolding(focus);
    QWidget *from =
        here && here->stopWidget() && inGoing(here->stopWidget()) ? here->stopWidget() : going;
    const QVector<Entry> entries = orderedStops(root, shownAndEnabled, from);
    const int n = entries.size();
    int start = 0;
    while (start < n && entries.at(start).widget != from)
        ++start;
    for (int k = 1; k < n; ++k) {
        const Entry &entry = entries.at((start + k) % n);
        if (entry.widget && !inGoing(entry.widget) && landOn(entry, Qt::TabFocusReason))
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

bool FocusWayOut::tabOn(QWidget *from, bool next)
{
    if (!from)
        return false;
    QWidget *root = from->window();
    QVector<QWidget *> windows;
    for (auto it = stops().cbegin(); it != stops().cend(); ++it) {
        QWidget *widget = it.value()->stopWidget();
        if (widget && widget->window() == root && shownAndEnabled(widget))
            windows << widget;
    }
    Reading reading(windows);
    QVector<TabPlace> places;
    TabPlace here;
    here.widget = from;
    here.chain = -1;
    int chain = 0;
    int guard = 100000;
    QWidget *w = root;
    do {
        if (w == from) {
            here.chain = chain;
        } else if (tabReaches(w, root)) {
            places.append({w, tabPath(w, root, reading), chain});
        }
        ++chain;
        w = w->nextInFocusChain();
    } while (w && w != root && --guard > 0);
    if (places.isEmpty() || here.chain < 0)
        return false;
    here.path = tabPath(from, root, reading);
    std::stable_sort(places.begin(), places.end());
    // The widget after or before the one the keyboard is on, round at the ends.
    const auto after = std::upper_bound(places.begin(), places.end(), here);
    const auto before = std::lower_bound(places.begin(), places.end(), here);
    QWidget *to = next ? (after == places.end() ? places.first().widget : after->widget)
                       : (before == places.begin() ? places.last().widget : (before - 1)->widget);
    to->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
