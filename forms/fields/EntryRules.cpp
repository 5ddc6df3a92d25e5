/*
 * Checks and rewrites entered text and key events, and holds the one refusal path. refuse() counts
 * and beeps, and its editor form adds an EntryMark with the notice refusalNotice() builds. The
 * only state is the refusal counter, which refusals() reads back. oneLine() and quoted() shape
 * text for one-line editors and for notices.
 */
#include "EntryRules.h"

#include "EntryMark.h"

#include "core/JvTranslate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>

namespace {

// Raised by every refuse(), with or without an editor, and never reset here.
int refusalCount = 0;

} // namespace

bool EntryRules::carries(const QString &text)
{
    for (const QChar c : text) {
        // Latin-1 covers exactly the code points up to 0xff; a surrogate half lies above that, so
        // any character outside the basic plane is refused too. An empty text carries.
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
    // Format characters count as text before the Ctrl test, so they count even with Ctrl held.
    if (c.category() == QChar::Other_Format)
        return true;
    // The keypad bit is dropped, so Ctrl on a keypad key is still a shortcut; Ctrl together with
    // Alt is not taken as a shortcut here.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

bool EntryRules::isAltChord(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) &&
           !event->text().isEmpty();
}

int EntryRules::keyWithModifiers(const QKeyEvent *event)
{
    // Modifier flags sit in the high bits of a key code, so OR gives one int, e.g. Qt::Key_A |
    // Qt::ControlModifier for Ctrl+A; Meta and keypad bits are left out.
    return event->key() |
           int(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

QString EntryRules::textOf(const QMimeData *data)
{
    // Null data, or data without text, gives an empty string.
    return data && data->hasText() ? data->text() : QString();
}

QString EntryRules::oneLine(const QString &text)
{
    QString line;
    line.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The CR of a CR LF pair is dropped and its LF becomes the blank, so such a break gives
        // one blank, not two.
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            continue;
        const ushort code = c.unicode();
        const bool control =
            code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
        line += control ? QLatin1Char(' ') : c;
    }
    return line;
}

void EntryRules::refuse()
{
    ++refusalCount;
    QApplication::beep();
}

QString EntryRules::refusalNotice(const QString &what, bool escapeRestores)
{
    // Only the fixed parts are translated; `what` is joined in as given and a period ends it.
    QString notice = JvTranslate::translateText(QStringLiteral("This field cannot take ")) + what +
                     QLatin1Char('.');
    if (escapeRestores)
        notice += QLatin1Char(' ') +
                  JvTranslate::translateText(QStringLiteral("Escape restores the server's value."));
    return notice;
}

void EntryRules::refuse(QWidget *editor, const QString &what, bool escapeRestores)
{
    // Counts and beeps before marking; a null editor gets only the beep.
    refuse();
    if (editor)
        EntryMark::mark(editor, refusalNotice(what, escapeRestores));
}

QString EntryRules::quoted(const QString &text)
{
    // A longer text keeps its first 19 characters and an ellipsis, so at most 20 stand between the
    // quotes; the length is taken after oneLine().
    constexpr int MOST = 20;
    const QString shown = oneLine(text);
    return QLatin1Char('"') + (shown.size() > MOST ? shown.left(MOST - 1) + QChar(0x2026) : shown) +
           QLatin1Char('"');
}

int EntryRules::refusals()
{
    return refusalCount;
}
