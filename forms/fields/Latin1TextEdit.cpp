#include "Latin1TextEdit.h"

#include "EntryRules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

Latin1TextEdit::Latin1TextEdit(QWidget *parent)
    : QTextEdit(parent)
{
}

bool Latin1TextEdit::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !isReadOnly()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (EntryRules::insertsText(key) && !EntryRules::carries(key->text())) {
            EntryRules::refuse();
            key->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void Latin1TextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!isReadOnly() && !EntryRules::carries(event->commitString())) {
        EntryRules::refuse();
        // The text being composed goes too: nothing of it was taken.
        QInputMethodEvent none;
        QTextEdit::inputMethodEvent(&none);
        event->accept();
        return;
    }
    const int revision = document()->revision();
    QTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty() && document()->revision() != revision)
        textInserted();
}

void Latin1TextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!EntryRules::carries(EntryRules::textOf(source))) {
        EntryRules::refuse();
        return;
    }
    const int revision = document()->revision();
    QTextEdit::insertFromMimeData(source);
    if (document()->revision() != revision)
        textInserted();
}
