#pragma once
// A plain-text editor that takes only characters the protocol carries: a key, a paste, a drop
// or an input method text with any other character is refused whole, with the entry's sign. An
// Alt chord is never typed.

#include <QTextEdit>

class Latin1TextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit Latin1TextEdit(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    // A move with the button down over selected text starts a drag, whose QDrag::exec runs a
    // nested loop: it is counted as the dialog module's.
    void mouseMoveEvent(QMouseEvent *event) override;
    // Paste (keys and menu), drop and the middle button all come here.
    void insertFromMimeData(const QMimeData *source) override;
    // Called after text from the clipboard, a drop or an input method went in.
    virtual void textInserted() {}
    // An Alt chord the editor acts on: true when it did; any other goes to the window around.
    virtual bool altChord(QKeyEvent *) { return false; }
    // A refused entry: the beep, the error mark and the notice of `what`.
    virtual void refuse(const QString &what);
};
