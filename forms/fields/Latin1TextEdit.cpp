/*
 * Checks text from key presses, input method commits, pastes and drops with EntryRules::carries
 * before the editor takes any of it, and refuses the whole entry through the overridable refuse.
 * An Alt chord without Ctrl goes first to altChord; one that EntryRules names an Alt chord is
 * otherwise ignored, so it reaches the window around. After an accepted paste, drop or commit that
 * changed the text, textInserted tells the subclass.
 */
#include "Latin1TextEdit.h"

#include "EntryRules.h"
#include "core/JVdialogs.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

Latin1TextEdit::Latin1TextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

bool Latin1TextEdit::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // An Alt chord is a command, never a character of the text.
        const Qt::KeyboardModifiers held = key->modifiers();
        if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier) && altChord(key)) {
            key->accept();
            return true;
        }
        // Returning false with the event ignored lets it travel up to the parent widget.
        if (EntryRules::isAltChord(key)) {
            key->ignore();
            return false;
        }
        // A read-only editor lets every key through, and the check falls only on keys that insert
        // text.
        if (!isReadOnly() && EntryRules::insertsText(key) && !EntryRules::carries(key->text())) {
            refuse(EntryRules::quoted(key->text()));
            key->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void Latin1TextEdit::refuse(const QString &what)
{
    EntryRules::refuse(this, what, false);
}

void Latin1TextEdit::mouseMoveEvent(QMouseEvent *event)
{
    const JVdialogs::LoopScope loop;
    QTextEdit::mouseMoveEvent(event);
}

void Latin1TextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !EntryRules::carries(event->commitString())) {
        refuse(EntryRules::quoted(event->commitString()));
        // The text being composed goes too: nothing of it was taken.
        QInputMethodEvent none;
        QTextEdit::inputMethodEvent(&none);
        event->accept();
        return;
    }
    // Inside an edit block the document tells nothing yet: its text tells.
    const QString before = toPlainText();
    QTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty() && toPlainText() != before)
        textInserted();
}

void Latin1TextEdit::insertFromMimeData(const QMimeData *source)
{
    // The text is checked before the base class inserts anything, so a refused paste or drop
    // leaves the document as it was.
    if (!EntryRules::carries(EntryRules::textOf(source))) {
        refuse(EntryRules::quoted(EntryRules::textOf(source)));
        return;
    }
    const QString before = toPlainText();
    QTextEdit::insertFromMimeData(source);
    if (toPlainText() != before)
        textInserted();
}
