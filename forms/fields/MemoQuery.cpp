#include "MemoQuery.h"

#include "EntryRules.h"
#include "TQuery.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"
#include "core/widgets/FocusWayOut.h"
#include "forms/TabForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>

namespace {

const QColor FOCUS_BASE(255, 255, 150);
const QColor EDIT_BASE(230, 255, 230);

bool exactlyCtrl(const QKeyEvent *event)
{
    return (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

} // namespace

MemoQuery::MemoQuery(const QString &text, TQuery *field, QWidget *parent, const char *name)
    : Latin1TextEdit(parent)
    , owner(field)
{
    setAcceptRichText(false);
    setObjectName(QString::fromLatin1(name));
    setFont(JVglobals::getFont(SmallFont));
    setPlainText(text);
    setEditMode(false);
    moveCursor(QTextCursor::Start);
    setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    setMouseTracking(true);
    setMinimumWidth(standardButtonSize.width());
    // A theme's style sheet paints the memo over its focus colour.
    FocusMark::keepShown(this);
    // Its box waits until the memo is built and placed: a loop run inside the constructor would
    // let the server remove the window around a half-made object.
    if (text.size() > maxLength)
        startLimit = maxLength;
}

void MemoQuery::warnIfLongAtStart()
{
    const int limit = startLimit;
    startLimit = 0;
    if (limit > 0)
        showTooLongBox(limit);
}

void MemoQuery::warnIfTooLong(const QString &text)
{
    // The text is shown whole; only the value sent is cut.
    if (text.size() > maxLength)
        showTooLongBox(maxLength);
}

void MemoQuery::showTooLongBox(int limit)
{
    JVdialogs::warning(this, QStringLiteral("MemoQuery::setText setText Text Entry Error"),
                       QStringLiteral("Maximum Allowed Text Length =") + QString::number(limit) +
                           QStringLiteral(" Exceeded for this item!\nThe text will be "
                                          "truncated."));
}

void MemoQuery::setFocus()
{
    QWidget::setFocus(Qt::OtherFocusReason);
}

void MemoQuery::setText(const QString &text)
{
    setPlainText(text);
    warnIfTooLong(text);
}

void MemoQuery::setStyleSheetIfLong(const QString &sheet)
{
    if (sheet.size() > 3) {
        ownSheet = sheet;
        setStyleSheet(sheet);
    }
}

QString MemoQuery::plainValue()
{
    const QString plain = toPlainText();
    QString value;
    int encodedLength = 0;
    for (QChar c : plain) {
        const ushort code = c.unicode();
        // Tabs and the other control characters travel as blanks; line breaks are encoded.
        if (code != '\n' && code != '\r' && (code < 0x20 || code == 0x7f))
            c = QLatin1Char(' ');
        const int size = JVglobals::escapeText(QString(c)).size();
        if (encodedLength + size > maxLength) {
            truncated = true;
            break;
        }
        encodedLength += size;
        value += c;
    }
    return value;
}

QString MemoQuery::text()
{
    return JVglobals::escapeText(plainValue());
}

QString MemoQuery::fixup()
{
    return text();
}

void MemoQuery::setBase(const QColor &colour)
{
    // The page is drawn by the viewport, which a style sheet gives a palette of its own.
    for (QWidget *widget : {static_cast<QWidget *>(this), viewport()}) {
        QPalette look = widget->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            look.setColor(group, QPalette::Base, colour);
        widget->setPalette(look);
    }
    if (!JVglobals::isUsingStyleSheets())
        return;
    // A theme's rule paints every frame of its tab form, this one too, over any palette; a
    // ground of the field's own lies over it, and at rest the rule shows again. A rule of the
    // field's own sheet wins over every rule of its tab form's.
    const QString sheet =
        colour == QColor(Qt::white)
            ? ownSheet
            : ownSheet + QStringLiteral(" QTextEdit { background: %1; }").arg(colour.name());
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

void MemoQuery::setEditMode(bool on)
{
    if (on && isReadOnly())
        on = false;
    setProperty("EDITMODE", on);
    editMode = on;
    if (JVglobals::isUsingStyleSheets()) {
        style()->unpolish(this);
        style()->polish(this);
    }
    setBase(on ? EDIT_BASE : QColor(Qt::white));
}

QPair<int, int> MemoQuery::cursorPlace() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.blockNumber() + 1, cursor.position() - cursor.block().position()};
}

bool MemoQuery::event(QEvent *event)
{
    // Tab and Backtab are keys of this field, also when read-only Qt would move the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return Latin1TextEdit::event(event);
}

void MemoQuery::keyPressEvent(QKeyEvent *event)
{
    QPointer<MemoQuery> self(this);
    // Ctrl+Tab and Ctrl+Shift+Tab never come here: they leave the tab form, in edit mode too.
    const int key = FocusWayOut::isBacktab(event) ? int(Qt::Key_Backtab) : event->key();
    if (key == Qt::Key_I && exactlyCtrl(event)) {
        setEditMode(!editMode);
        QApplication::beep();
        setBase(editMode ? EDIT_BASE : FOCUS_BASE);
        return;
    }
    if (key == Qt::Key_R && exactlyCtrl(event)) {
        emit returnPressed();
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Tab:
        if (editMode)
            insertPlainText(key == Qt::Key_Return ? QStringLiteral("\n") : QStringLiteral("\t"));
        else
            emit returnPressed();
        return;
    case Qt::Key_Backtab:
        // Tab's way back, as in every field of the tab form.
        if (owner)
            owner->backtabPressed();
        return;
    case Qt::Key_End:
        if (editMode) {
            const QPair<int, int> before = cursorPlace();
            QTextEdit::keyPressEvent(event);
            const QPair<int, int> after = cursorPlace();
            // Already at (or one before) the end of the line: End leaves the memo.
            if (before.first == after.first && before.second >= after.second - 1) {
                clearFocus();
                if (self)
                    emit returnPressed();
            }
        } else if (!isReadOnly() && owner) {
            owner->report(AK_END, text());
        }
        return;
    // Cursor keys turn edit mode on like an edit: Return then breaks the line.
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
        QTextEdit::keyPressEvent(event);
        if (self)
            setEditMode(true);
        return;
    default:
        break;
    }
    // Only a key that puts text in meets the limit and counts as an edit; Shift, Ctrl, Home
    // and the like pass as they are.
    const bool inserts = !event->text().isEmpty() || event->matches(QKeySequence::Paste);
    if (!inserts) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (document()->characterCount() >= maxLength) {
        QApplication::beep();
        JVdialogs::warning(this,
                           QStringLiteral("MemoQuery::keyPressEvent maximum character count=") +
                               QString::number(maxLength) + QStringLiteral(" reached"),
                           QStringLiteral("Maximum Allowed Text Length =") +
                               QString::number(maxLength) +
                               QStringLiteral(" exceeded for this item!\nAdditional text will "
                                              "not be accepted."));
        return;
    }
    const int revision = document()->revision();
    QTextEdit::keyPressEvent(event);
    if (self && document()->revision() != revision)
        setEditMode(true);
}

void MemoQuery::textInserted()
{
    setEditMode(true);
}

bool MemoQuery::altChord(QKeyEvent *event)
{
    const int quitKey = JVglobals::keyFromCode(AK_QUIT);
    if (quitKey == 0 || EntryRules::keyWithModifiers(event) != quitKey || !owner)
        return false;
    owner->report(AK_QUIT, text());
    return true;
}

void MemoQuery::focusInEvent(QFocusEvent *event)
{
    if (inOwnPopup) {
        inOwnPopup = false;
        if (event->reason() == Qt::PopupFocusReason) {
            QTextEdit::focusInEvent(event);
            return;
        }
    }
    TabForm *form = owner ? owner->getTabForm() : nullptr;
    if (form) {
        form->currentQuery = owner->getQn();
        form->show_active();
    }
    QTextEdit::focusInEvent(event);
    savedPalette = palette();
    setBase(FOCUS_BASE);
    repaint();
    truncated = false;
}

void MemoQuery::showTruncationWarning()
{
    if (!truncated)
        return;
    truncated = false;
    JVdialogs::warning(this, QStringLiteral("MemoQuery::focusOutEvent Text Entry Error"),
                       QStringLiteral("Maximum Allowed Text Length=") + QString::number(maxLength) +
                           QStringLiteral(" exceeded for this item!\nThe text will be "
                                          "truncated."));
}

void MemoQuery::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason &&
        JVbaseQuery::isPopupOf(QApplication::activePopupWidget(), this)) {
        QTextEdit::focusOutEvent(event);
        inOwnPopup = true;
        return;
    }
    inOwnPopup = false;
    QPointer<MemoQuery> self(this);
    if (owner && owner->getTabForm())
        owner->getTabForm()->show_inactive();
    emit focusChange();
    if (!self)
        return;
    QTextEdit::focusOutEvent(event);
    setPalette(savedPalette);
    setEditMode(false);
    repaint();
    // The box opens once the focus has moved on, and also covers a value cut by the report
    // the focus change just sent.
    if (truncated)
        QTimer::singleShot(0, this, &MemoQuery::showTruncationWarning);
}

void MemoQuery::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit customContextMenuRequested(event->pos());
        return;
    }
    QTextEdit::mousePressEvent(event);
}

void MemoQuery::contextMenuEvent(QContextMenuEvent *event)
{
    QPointer<MemoQuery> self(this);
    QPointer<QMenu> menu = createStandardContextMenu();
    // The standard menu has no parent: it is this field's, and closes when the field goes.
    JVdialogs::popup(menu, event->globalPos(), this);
    if (self && menu)
        delete menu.data();
}
