#pragma once
// What an entry field takes from the user: only characters the protocol carries (answers are
// written as Latin-1), never a line break in a one-line editor, and the one sign by which every
// refused key, paste, drop or leave is told: the beep, the editor's error mark and a notice on
// the status line.

#include <QString>

class QKeyEvent;
class QMimeData;
class QWidget;

class EntryRules
{
public:
    // True when every character of `text` has a Latin-1 form.
    static bool carries(const QString &text);
    // True when a key puts its text into an editor (as the editors themselves judge it): a
    // printable character, a formatting or private-use character, a surrogate pair; not a
    // shortcut with Ctrl.
    static bool insertsText(const QKeyEvent *event);
    // True for a key held with Alt (and not Ctrl, which with Alt is AltGr on some platforms)
    // that brings a text: a command, never a character to type.
    static bool isAltChord(const QKeyEvent *event);
    // The key with its Shift, Ctrl and Alt bits, as the key-code table holds keys.
    static int keyWithModifiers(const QKeyEvent *event);
    // The text of dropped or pasted data, empty when it holds none.
    static QString textOf(const QMimeData *data);
    // The text on one line: each line break (CR LF counts as one) and every other control
    // character becomes a blank.
    static QString oneLine(const QString &text);
    // An entry is refused: the beep, and nothing else changes.
    static void refuse();
    // An entry `editor` cannot take is refused: the beep, the editor's error mark and the
    // notice "This field cannot take " + `what`; with `escapeRestores` it adds that Escape
    // brings back the server's value. The mark goes at the next change, or when the editor is
    // left.
    static void refuse(QWidget *editor, const QString &what, bool escapeRestores);
    // The notice a refusal of `what` shows.
    static QString refusalNotice(const QString &what, bool escapeRestores);
    // A typed or pasted text as a notice quotes it: at most 20 characters.
    static QString quoted(const QString &text);
    // ---- tests ----
    // The refusals so far.
    static int refusals();
};
