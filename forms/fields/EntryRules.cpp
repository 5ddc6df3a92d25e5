#include "EntryRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace {

int refusalCount = 0;

} // namespace

bool EntryRules::carries(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

bool EntryRules::insertsText(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    const QChar c = text.at(0);
    if (c.category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

QString EntryRules::textOf(const QMimeData *data)
{
    return data && data->hasText() ? data->text() : QString();
}

void EntryRules::refuse()
{
    ++refusalCount;
    QApplication::beep();
}

int EntryRules::refusals()
{
    return refusalCount;
}
