/*
 * A line edit that remembers its last Latin-1-only text and cursor, so an edit bringing other
 * characters can be rolled back and refused with a mark naming them. An allowed edit that holds
 * line breaks or control characters is rewritten as one line. Focus in makes the owning field the
 * tab form's current query and shows it active; focus out shows it inactive and emits lostFocus.
 * Focus going to the editor's own popup is neither: it is remembered so the return from it is not
 * taken as a new focus-in.
 */
#include "JVLineEdit.h"

#include "EntryRules.h"
#include "TQuery.h"

#include "forms/TabForm.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

JVLineEdit::JVLineEdit(TQuery *field, QWidget *parent, const char *name)
    : QLineEdit(parent)
    , owner(field)
{
    setObjectName(QString::fromLatin1(name));
    // textEdited fires only for user edits, so the setText() of a rollback does not run the check
    // again.
    connect(this, &QLineEdit::textEdited, this, &JVLineEdit::refuseUncarried);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Every change, setText() included, updates the remembered text, but only when all of it
        // is Latin-1.
        if (EntryRules::carries(text)) {
            carried = text;
            carriedCursor = cursorPosition();
        }
    });
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        // Cursor moves are tracked only while the shown text is the remembered one, so a rollback
        // puts the cursor back where it stood before the refused edit.
        if (text() == carried)
            carriedCursor = now;
    });
}

void JVLineEdit::refuseUncarried(const QString &edited)
{
    if (!EntryRules::carries(edited)) {
        // Read before setText(), whose textChanged handler would set it to the cursor after the
        // restore.
        const int cursor = carriedCursor;
        setText(carried);
        setCursorPosition(cursor);
        QString uncarried;
        // Collects just the refused characters for the notice; both halves of a surrogate pair are
        // above Latin-1, so a pair is kept whole.
        for (const QChar c : edited) {
            if (!EntryRules::carries(QString(c)))
                uncarried += c;
        }
        EntryRules::refuse(this, EntryRules::quoted(uncarried), false);
        return;
    }
    // One line: a pasted or dropped line break shows as a blank, and is one.
    const QString line = EntryRules::oneLine(edited);
    if (line != edited) {
        // oneLine() shortens a text only by dropping the CR of a CR LF, so the cursor can only
        // fall past the end there, and is clamped.
        const int cursor = qMin(cursorPosition(), int(line.size()));
        setText(line);
        setCursorPosition(cursor);
    }
}

void JVLineEdit::keyPressEvent(QKeyEvent *event)
{
    // An Alt chord is a command for the window around, never a character of the field.
    if (EntryRules::isAltChord(event)) {
        // Ignored so the key goes on to the parent widgets.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void JVLineEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The first focus-in after the own popup clears the flag; only a return with the popup reason
    // is skipped, leaving the field current and the selection as it was.
    if (inOwnPopup) {
        inOwnPopup = false;
        if (event->reason() == Qt::PopupFocusReason)
            return;
    }
    if (owner && owner->getTabForm()) {
        owner->getTabForm()->currentQuery = owner->getQn();
        owner->getTabForm()->show_active();
    }
    // The whole text is selected on entry, so typing replaces it.
    selectAll();
}

void JVLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Only a popup of this editor counts; focus taken by any other popup is a real leave.
    if (event->reason() == Qt::PopupFocusReason &&
        JVbaseQuery::isPopupOf(QApplication::activePopupWidget(), this)) {
        inOwnPopup = true;
        return;
    }
    inOwnPopup = false;
    if (owner && owner->getTabForm())
        owner->getTabForm()->show_inactive();
    deselect();
    emit lostFocus();
}
