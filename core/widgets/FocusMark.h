#pragma once
// The focus mark our buttons draw over their own face: a frame in the highlight colour, plain
// to see in every look, where a style's own focus rectangle is faint, hidden by a style sheet,
// or drawn only after the keyboard moved the focus.

#include <QColor>
#include <QRect>
#include <functional>

class QPainter;
class QPalette;
class QWidget;

class FocusMark
{
public:
    // Draws the mark on `widget` when it has the keyboard focus; call it after the widget has
    // painted itself.
    static void paintOver(QWidget *widget);
    // Keeps the mark drawn over `widget` and all it holds while it has the keyboard focus (its
    // focus proxy's included): for a widget that shows no focus of its own, or whose face its
    // children cover (a tool bar, a scroll area, a web view, a window given the focus itself).
    // `area` gives the part to frame, in the widget's coordinates; the whole widget without it.
    // The mark takes the colours of the widget's window.
    static void keepShown(QWidget *widget, const std::function<QRect()> &area = {});
    // The mark itself, framing `rect`, in the highlight colour of `palette`. Where the dark
    // frame would not stand out from `behind`, the ground around the rectangle (a caption's
    // blue), the frame is light and the line inside it dark.
    static void paint(QPainter &painter, const QPalette &palette, const QRect &rect,
                      const QColor &behind = QColor());
};
