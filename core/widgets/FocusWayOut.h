#pragma once
// The way out of a widget that keeps Tab and Shift+Tab for itself (a grid, a text editor):
// Ctrl+Tab goes on to the next widget and Ctrl+Shift+Tab back to the previous one, as Qt's own
// widgets of that kind let the keyboard out.

class QKeyEvent;

class FocusWayOut
{
public:
    enum Way { Stay, Next, Previous };

    // Which way a key leaves: Next for Ctrl+Tab, Previous for Ctrl+Shift+Tab (also when it
    // comes as Ctrl+Backtab); Stay for every other key, and when Alt or Meta is held too.
    static Way of(const QKeyEvent *event);
    // Shift+Tab as it comes (Backtab, or Tab with Shift), Ctrl, Alt and Meta not held.
    static bool isBacktab(const QKeyEvent *event);
};
