#pragma once
// The focus mark our buttons draw over their own face: a frame in the highlight colour, plain
// to see in every look, where a style's own focus rectangle is faint, hidden by a style sheet,
// or drawn only after the keyboard moved the focus.

class QWidget;

class FocusMark
{
public:
    // Draws the mark on `widget` when it has the keyboard focus; call it after the widget has
    // painted itself.
    static void paintOver(QWidget *widget);
};
