#pragma once
// What an entry field takes from the user: only characters the protocol carries (answers are
// written as Latin-1), and the one beep by which every refused key, paste or drop is told.

#include <QString>

class QKeyEvent;
class QMimeData;

class EntryRules
{
public:
    // True when every character of `text` has a Latin-1 form.
    static bool carries(const QString &text);
    // True when a key puts its text into an editor (as the editors themselves judge it): a
    // printable character, a formatting or private-use character, a surrogate pair; not a
    // shortcut with Ctrl.
    static bool insertsText(const QKeyEvent *event);
    // The text of dropped or pasted data, empty when it holds none.
    static QString textOf(const QMimeData *data);
    // An entry is refused: the beep, and nothing else changes.
    static void refuse();
    // ---- tests ----
    // The refusals so far.
    static int refusals();
};
