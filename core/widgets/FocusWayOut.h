#pragma once
// The one way into and out of every window of a page by keys. Ctrl+Tab goes on to the next
// window and Ctrl+Shift+Tab back to the previous one, also from widgets that keep Tab for
// themselves (a grid, a text editor, the fields of a tab form). The windows follow one another
// in the order they stand: in a box or a splitter in its order (top down, left to right); where
// they are placed freely or in a grid (the forms of a session's page), as a page of columns is
// read: band by band from the top where a gap runs across them all, column by column from the
// left where a gap runs down through them all, else by their top edges. A window that holds
// others comes before them. Past the last window of the page the walk goes round to the first,
// over every form of the page; a window that is hidden, disabled or has nothing that takes keys
// is passed over. Each window puts the keyboard on its own landing field.

#include <QPointer>
#include <QWidget>

class QKeyEvent;

// A window the keyboard walk stops at. The window class derives from it besides its widget class
// and passes itself; it is a stop for as long as it lives.
class FocusStop
{
public:
    explicit FocusStop(QWidget *window);
    virtual ~FocusStop();
    FocusStop(const FocusStop &) = delete;
    FocusStop &operator=(const FocusStop &) = delete;

    QWidget *stopWidget() const { return widget; }

    // Puts the keyboard on this window's landing field; false when nothing in the window can
    // take keys now. By default the field of the window that had the keyboard last, else the
    // first in the window's Tab order.
    virtual bool landKeyboard(Qt::FocusReason reason);
    // A key pressed while the keyboard is in this window (or in a window inside it that did not
    // take the key), before the widget with the keyboard sees it; true when the window took it.
    virtual bool windowKey(QKeyEvent *event, QWidget *focus);

protected:
    // The keyboard onto the widget of `within` that had it last, else onto the first widget of
    // `within` that Tab reaches; false when there is none.
    static bool landOnLastOrFirst(QWidget *within, Qt::FocusReason reason);
    // The keyboard onto `widget` itself when it is shown and enabled; false otherwise.
    static bool landOn(QWidget *widget, Qt::FocusReason reason);
    // Shown, enabled, and reached by Tab.
    static bool takesKeys(const QWidget *widget);

private:
    QPointer<QWidget> widget;
};

class FocusWayOut
{
public:
    enum Way { Stay, Next, Previous };

    // Which way a key leaves: Next for Ctrl+Tab, Previous for Ctrl+Shift+Tab (also when it
    // comes as Ctrl+Backtab); Stay for every other key, and when Alt or Meta is held too.
    static Way of(const QKeyEvent *event);
    // Shift+Tab as it comes (Backtab, or Tab with Shift), Ctrl, Alt and Meta not held.
    static bool isBacktab(const QKeyEvent *event);
    // Tab alone.
    static bool isTab(const QKeyEvent *event);
    // Which way a page turns: Next for Ctrl+PageDown, Previous for Ctrl+PageUp, Stay otherwise.
    static Way pageTurnOf(const QKeyEvent *event);

    // Moves the keyboard from `from` to the next or previous window of its page that takes it
    // (round to `from`'s own window when no other does); false when none took it.
    static bool leave(QWidget *from, Way way);
    // When the keyboard is in `going` (a window the server removes, about to be hidden): the
    // keyboard onto the window Ctrl+Tab reaches from there, passing over the windows inside
    // `going`; false when it was not there or no other window took it.
    static bool keyboardOutOf(QWidget *going);
    // Tab (`next`) or Shift+Tab from `from` as the walk reads the windows of its top-level
    // window: window by window in the walk's order, each window's own widgets in its own Tab
    // order, and widgets of no window (a caption's buttons, a tool bar's) before the windows
    // beside them. The keyboard goes round at the ends; false when nothing takes it.
    static bool tabOn(QWidget *from, bool next);
    // The keyboard onto the first window inside `container` that takes it, in the walk's order.
    static bool landWithin(QWidget *container, Qt::FocusReason reason);
    // True when a window inside `container` would take the keyboard once `container` is shown.
    static bool hasStopWithin(const QWidget *container);
    // The innermost window that holds `widget` (or is it), in `widget`'s own top-level window;
    // null when there is none.
    static FocusStop *stopHolding(const QWidget *widget);
};
