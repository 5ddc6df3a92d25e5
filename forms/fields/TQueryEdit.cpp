#include "TQueryEdit.h"

#include "Calendar.h"
#include "DateValidator.h"
#include "EntryMark.h"
#include "EntryRules.h"
#include "JVTime.h"
#include "JVTimeValidator.h"
#include "NumericValidator.h"
#include "TQuery.h"
#include "buttonEdit.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "forms/TabForm.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>

namespace {

const QColor FOCUS_BASE(255, 255, 150);

bool isPlaceChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('_');
}

QPalette withBase(QPalette palette, const QColor &base)
{
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, base);
    return palette;
}

} // namespace

TQueryEdit::TQueryEdit(const QString &value, TQuery *field, QWidget *parent, const char *name)
    : QLineEdit(parent)
    , owner(field)
{
    setObjectName(QString::fromLatin1(name));
    setMaxLength(TEXT_FIELD_MAX_LENGTH);
    // The value arrives decoded; it is never decoded twice. The field shows it in its type's
    // form once it is built. A new editor is empty already.
    if (!value.isEmpty())
        setText(value);
    savedPalette = palette();
    const int type = owner ? owner->dataType() : TQuery::Text;
    if (type == TQuery::Lookup || type == TQuery::RecordKey || type == TQuery::Browse ||
        type == TQuery::LookupSearch)
        setMouseTracking(true);
    if (type == TQuery::Date || type == TQuery::DateAge) {
        auto *validator = new DateValidator(this);
        connect(validator, &DateValidator::validDate, this, &TQueryEdit::bDate);
        setValidator(validator);
        calendarPopup = new Calendar(owner->popupParent(), this);
        connect(calendarPopup, &Calendar::newDate, this, &TQueryEdit::bDate);
        setMouseTracking(true);
    } else if (type == TQuery::Time) {
        setValidator(new JVTimeValidator(this));
        timePopup = new JVTime(owner->popupParent(), this);
        timePopup->gotNoTime();
        setMouseTracking(true);
    } else if (type == TQuery::Digits) {
        setValidator(new NumericValidator(this, "numeric"));
    }
    if (type == TQuery::Date || type == TQuery::Lookup || type == TQuery::RecordKey ||
        type == TQuery::DateAge)
        setCursor(Qt::PointingHandCursor);
    if (owner && owner->getTabForm())
        connect(this, &TQueryEdit::gotFocus, owner->getTabForm(), &TabForm::sendQueryFocus);
    // Emptied, the field starts a new edit: what was refused before is gone with it.
    connect(this, &QLineEdit::textChanged, this, [this](const QString &now) {
        if (now.isEmpty() || (hasMask() && now == emptyMask(editMask)))
            refusedSinceTaken = false;
    });
}

TQueryEdit::~TQueryEdit()
{
    // The time picker lives on the session page, not on this editor.
    if (timePopup)
        JVdialogs::releaseWhenIdle(timePopup);
}

// ----------------------------------------------------------------------------------- mask

void TQueryEdit::setMask(const QString &mask)
{
    editMask = mask;
}

bool TQueryEdit::isPlace(int position) const
{
    return position >= 0 && position < editMask.size() && isPlaceChar(editMask.at(position));
}

QString TQueryEdit::emptyMask(const QString &mask)
{
    QString shown = mask;
    shown.replace(QLatin1Char('#'), QLatin1Char('_'));
    return shown;
}

bool TQueryEdit::fitsPlace(QChar c, QChar place)
{
    // Only what the protocol carries, and a digit where the mask wants one.
    if (!c.isPrint() || c.unicode() > 0xff)
        return false;
    return place != QLatin1Char('#') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

bool TQueryEdit::fillPlaces(const QString &mask, QString *shown, int from, const QString &given,
                            int *end)
{
    // A text laid out as the mask is brings its places as they stand; any other text loses its
    // blanks and the mask's own punctuation first (a letter or digit is always data).
    QString incoming;
    bool laidOut = given.size() == mask.size();
    for (int j = 0; laidOut && j < mask.size(); ++j)
        laidOut = isPlaceChar(mask.at(j)) || given.at(j) == mask.at(j);
    for (int j = 0; j < given.size(); ++j) {
        const QChar c = given.at(j);
        if (laidOut ? isPlaceChar(mask.at(j))
                    : c != QLatin1Char(' ') &&
                          (c.isLetterOrNumber() || isPlaceChar(c) || !mask.contains(c)))
            incoming += c;
    }
    QString filled = *shown;
    int pos = from;
    for (const QChar c : incoming) {
        while (pos < mask.size() && !isPlaceChar(mask.at(pos)))
            ++pos;
        if (pos >= mask.size())
            return false;
        // "_" is an empty place.
        if (c != QLatin1Char('_') && !fitsPlace(c, mask.at(pos)))
            return false;
        filled[pos] = c;
        ++pos;
    }
    *shown = filled;
    if (end)
        *end = pos;
    return true;
}

QString TQueryEdit::maskedText(const QString &mask, const QString &text)
{
    QString shown = emptyMask(mask);
    if (!fillPlaces(mask, &shown, 0, text, nullptr))
        return emptyMask(mask);
    return shown;
}

bool TQueryEdit::laidOut(const QString &mask, const QString &text)
{
    if (text.size() != mask.size())
        return false;
    for (int j = 0; j < mask.size(); ++j) {
        if (!isPlaceChar(mask.at(j)) && text.at(j) != mask.at(j))
            return false;
    }
    return true;
}

QString TQueryEdit::unmasked(const QString &mask, const QString &text)
{
    if (mask.size() <= 1 || !laidOut(mask, text))
        return text.trimmed();
    QString out;
    for (int j = 0; j < mask.size() && j < text.size(); ++j) {
        if (isPlaceChar(mask.at(j)) && text.at(j) != QLatin1Char('_'))
            out += text.at(j);
    }
    return out.trimmed();
}

void TQueryEdit::setText(const QString &text)
{
    QString shown = text;
    maskUndoStack.clear();
    maskRedoStack.clear();
    if (hasMask() && !text.trimmed().isEmpty()) {
        shown = emptyMask(editMask);
        // A number written with other separators, or an extension after "x" or "ext", is read
        // by its digits.
        static const QRegularExpression extension(QStringLiteral("ext\\.?|x"),
                                                  QRegularExpression::CaseInsensitiveOption);
        QString digits = text;
        digits.remove(extension);
        static const QRegularExpression noDigit(QStringLiteral("[^0-9]"));
        static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
        const bool onlyNumbers = !digits.contains(letter);
        digits.remove(noDigit);
        if (!fillPlaces(editMask, &shown, 0, text, nullptr) &&
            !(onlyNumbers && !digits.isEmpty() && !editMask.contains(QLatin1Char('_')) &&
              fillPlaces(editMask, &shown, 0, digits, nullptr))) {
            qCWarning(jvLogFields,
                      "TQueryEdit::setText a value of %d characters does not fit the mask "
                      "\"%s\": the field shows it as it came",
                      int(text.size()), qPrintable(editMask));
            shown = text;
        }
    } else if (hasMask()) {
        shown = emptyMask(editMask);
    }
    QLineEdit::setText(shown);
    if (owner && owner->dataType() == TQuery::RecordKey && hasFocus())
        selectAll();
    else
        setCursorPosition(0);
}

QString TQueryEdit::unmaskedText() const
{
    return unmasked(editMask, text());
}

QString TQueryEdit::timeValue() const
{
    return JVTime::time24Of(text());
}

void TQueryEdit::setNOEDIT(bool on)
{
    noEdit = on;
    setProperty("NOEDIT", on);
    if (JVglobals::isUsingStyleSheets()) {
        style()->unpolish(this);
        style()->polish(this);
    }
    setReadOnly(on);
}

QString TQueryEdit::laidText() const
{
    return laidOut(editMask, text()) ? text() : emptyMask(editMask);
}

void TQueryEdit::setMaskedText(const QString &shown, int cursor)
{
    if (shown != text()) {
        maskUndoStack.append({text(), cursorPosition()});
        maskRedoStack.clear();
        QLineEdit::setText(shown);
    }
    setCursorPosition(qMin(cursor, int(shown.size())));
}

void TQueryEdit::maskUndo(bool redo)
{
    QList<MaskState> &from = redo ? maskRedoStack : maskUndoStack;
    QList<MaskState> &to = redo ? maskUndoStack : maskRedoStack;
    if (from.isEmpty() || isReadOnly())
        return;
    const MaskState state = from.takeLast();
    to.append({text(), cursorPosition()});
    QLineEdit::setText(state.text);
    setCursorPosition(state.cursor);
}

void TQueryEdit::clearPlaces(QString *shown, int from, int to) const
{
    for (int j = qMax(0, from); j < to && j < shown->size(); ++j) {
        if (isPlace(j))
            (*shown)[j] = QLatin1Char('_');
    }
}

int TQueryEdit::firstPlaceFrom(int position) const
{
    while (position < editMask.size() && !isPlace(position))
        ++position;
    return position;
}

void TQueryEdit::showEmptyPlaces()
{
    // Empty, a masked field shows its empty places, as for an empty value.
    setMaskedText(emptyMask(editMask), firstPlaceFrom(0));
}

bool TQueryEdit::maskKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return false;
    if (key == Qt::Key_Space) {
        showEmptyPlaces();
        return true;
    }
    QString shown = laidText();
    const bool selection = hasSelectedText() && shown == text();
    const int start = selection ? selectionStart() : cursorPosition();
    const int end = selection ? start + int(selectedText().size()) : start;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        // Over a selection every selected place is cleared, as typing and pasting replace it.
        if (selection) {
            clearPlaces(&shown, start, end);
            setMaskedText(shown, start);
            return true;
        }
        int j = key == Qt::Key_Backspace ? start - 1 : start;
        if (key == Qt::Key_Backspace) {
            while (j >= 0 && !isPlace(j))
                --j;
        }
        if (j >= 0 && j < shown.size() && isPlace(j)) {
            shown[j] = QLatin1Char('_');
            setMaskedText(shown, j);
        } else if (shown != text()) {
            setMaskedText(shown, cursorPosition());
        }
        return true;
    }
    if (!EntryRules::insertsText(event))
        return false;
    const QString typed = event->text();
    if (typed.size() > 1) {
        insertThroughMask(typed);
        return true;
    }
    const QChar c = typed.at(0);
    // A character no place takes changes nothing, not even a selection.
    if (!fitsPlace(c, QLatin1Char('_'))) {
        refuse(EntryRules::quoted(typed));
        return true;
    }
    // Typed over a selection: the character in its first place, the other places blank.
    const int pos = firstPlaceFrom(shown == text() ? start : 0);
    if (pos >= editMask.size()) {
        refuse(EntryRules::quoted(typed) +
               JvTranslate::translateText(QStringLiteral(": every place is filled")));
        return true;
    }
    if (!fitsPlace(c, editMask.at(pos))) {
        refuse(EntryRules::quoted(typed) +
               JvTranslate::translateText(QStringLiteral(" where a digit belongs")));
        return true;
    }
    if (selection)
        clearPlaces(&shown, start, end);
    shown[pos] = c;
    setMaskedText(shown, pos + 1);
    return true;
}

bool TQueryEdit::insertThroughMask(const QString &given)
{
    if (given.isEmpty())
        return false;
    QString shown = laidText();
    const bool laid = shown == text();
    int from = laid ? cursorPosition() : 0;
    if (laid && hasSelectedText()) {
        from = selectionStart();
        clearPlaces(&shown, from, from + int(selectedText().size()));
    }
    int end = from;
    // All of it or nothing: a text that does not fit leaves the field as it was.
    if (!fillPlaces(editMask, &shown, from, given, &end)) {
        refuse(EntryRules::quoted(given));
        return false;
    }
    setMaskedText(shown, end);
    return true;
}

bool TQueryEdit::takesInsert(const QString &incoming)
{
    return insertRefusal(incoming).isEmpty();
}

QString TQueryEdit::insertRefusal(const QString &incoming)
{
    if (!EntryRules::carries(incoming))
        return EntryRules::quoted(incoming);
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    QString candidate = text();
    candidate.replace(start, hasSelectedText() ? selectedText().size() : 0, incoming);
    if (candidate.size() > maxLength())
        return JvTranslate::translateText(QStringLiteral("more than %1 characters"))
            .arg(maxLength());
    auto *check = const_cast<QValidator *>(validator());
    if (!check)
        return QString();
    int pos = start + incoming.size();
    // Only asked: the validator's own reports follow when the text really changes.
    const QSignalBlocker quiet(check);
    if (check->validate(candidate, pos) != QValidator::Invalid)
        return QString();
    return EntryRules::quoted(incoming) + JvTranslate::translateText(QStringLiteral(" here"));
}

void TQueryEdit::refuse(const QString &what)
{
    refusedSinceTaken = true;
    EntryRules::refuse(this, what, true);
}

bool TQueryEdit::insertText(const QString &given)
{
    if (isReadOnly())
        return false;
    if (hasMask())
        return insertThroughMask(EntryRules::oneLine(given));
    // A validator judges the text without the blanks a copy brings along. Nothing to bring
    // changes nothing: an empty clipboard does not delete the selection. A line break shows
    // as a blank in one line: it goes in as one, so that what is sent is what is shown.
    const QString flat = EntryRules::oneLine(given);
    const QString incoming = validator() ? flat.trimmed() : flat;
    if (incoming.isEmpty())
        return false;
    const QString refusal = insertRefusal(incoming);
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return false;
    }
    insert(incoming);
    return true;
}

void TQueryEdit::cutThroughMask()
{
    if (!hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    if (QClipboard *clipboard = QApplication::clipboard())
        clipboard->setText(selectedText());
    QString shown = laidText();
    const int start = selectionStart();
    clearPlaces(&shown, start, start + int(selectedText().size()));
    setMaskedText(shown, start);
}

void TQueryEdit::pasteText()
{
    if (const QClipboard *clipboard = QApplication::clipboard())
        insertText(clipboard->text());
}

void TQueryEdit::cutText()
{
    if (isReadOnly())
        return;
    if (hasMask())
        cutThroughMask();
    else
        cut();
}

void TQueryEdit::clearField()
{
    if (isReadOnly())
        return;
    if (hasMask()) {
        showEmptyPlaces();
        return;
    }
    // Emptying is never refused, as deleting is not.
    withoutValidator([this] {
        selectAll();
        del();
    });
}

void TQueryEdit::refusePasswordCopy()
{
    EntryRules::refuse();
    EntryMark::mark(
        this, JvTranslate::translateText(QStringLiteral("A password is neither cut nor copied.")));
}

bool TQueryEdit::closeOwnPopup()
{
    QWidget *popup = QApplication::activePopupWidget();
    if (!isOwnPopup(popup))
        return false;
    popup->close();
    return true;
}

bool TQueryEdit::maskClipboardKey(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteText();
        return true;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutText();
        return true;
    }
    // The mask keeps its own history: the editor's would hold texts the mask never checked.
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        maskUndo(event->matches(QKeySequence::Redo));
        return true;
    }
    return false;
}

// ----------------------------------------------------------------------------------- keys

void TQueryEdit::send(const QString &code, const QString &text)
{
    if (owner)
        owner->report(code, JVglobals::escapeText(text));
}

void TQueryEdit::escape(const QString &given)
{
    // The refusal's notice promises the server's value back: the server hears the text the user
    // gave up, and the screen shows again what the server holds.
    const bool refused = EntryMark::isMarked(this);
    send(AK_ESCAPE, given);
    if (refused && owner)
        owner->restoreShownValue();
}

void TQueryEdit::popUpSearch()
{
    if (!owner)
        return;
    switch (owner->dataType()) {
    case TQuery::Date:
    case TQuery::DateAge:
        if (calendarPopup)
            calendarPopup->PopUpCal();
        break;
    case TQuery::Lookup:
        emit owner->getList(owner->queryId, owner->getQn(), owner->getListNumber());
        break;
    case TQuery::Time:
        if (timePopup)
            timePopup->popUp();
        break;
    default:
        send(AK_F4, text());
        break;
    }
}

bool TQueryEdit::event(QEvent *event)
{
    // The frame's face shows no tool tip of the editor's.
    if (event->type() == QEvent::ToolTip && onFace(static_cast<QHelpEvent *>(event)->pos())) {
        event->ignore();
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier &&
            !(owner && owner->dataType() == TQuery::Composite)) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            keyPressEvent(&enter);
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool TQueryEdit::actionKey(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        if (key == Qt::Key_F4)
            popUpSearch();
        else
            send(QString::number(501 + key - Qt::Key_F1), text());
        return true;
    }
    switch (key) {
    case Qt::Key_End:
        // Shift+End selects to the end and Ctrl+End goes there, as in any editor; only End
        // submits.
        if (event->modifiers() & ~Qt::KeypadModifier) {
            if (event->modifiers() & Qt::ControlModifier) {
                end(event->modifiers() & Qt::ShiftModifier);
                event->accept();
                return true;
            }
            return false;
        }
        if (owner)
            owner->endPressed();
        return true;
    case Qt::Key_Down:
        if (owner)
            owner->ProcessActionKey(AK_DOWN);
        return true;
    case Qt::Key_Up:
        if (owner)
            owner->ProcessActionKey(AK_UP);
        return true;
    case Qt::Key_Escape:
        escape(text());
        return true;
    default:
        return false;
    }
}

void TQueryEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The menu's Quit answers by its key as by the entry, in a field that cannot be changed too.
    const int quitKey = JVglobals::keyFromCode(AK_QUIT);
    if (quitKey != 0 && EntryRules::keyWithModifiers(event) == quitKey) {
        send(AK_QUIT, unmaskedText());
        event->accept();
        return;
    }
    // Any other Alt chord is a command for the window around, never a character of the field.
    if (EntryRules::isAltChord(event)) {
        event->ignore();
        return;
    }
    if (noEdit) {
        // Only the keys that move on, submit or give up; the menu's Help stays offered.
        static const QList<int> allowed = {Qt::Key_End,    Qt::Key_Down,   Qt::Key_Tab,  Qt::Key_Up,
                                           Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter};
        if (!allowed.contains(key)) {
            event->accept();
            return;
        }
    }
    QPointer<TQueryEdit> self(this);
    if (actionKey(event)) {
        if (!self)
            return;
        QLineEdit::keyPressEvent(event);
        // Handled here: the keys never scroll the page that holds the field.
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        clearField();
        event->accept();
        return;
    }
    if (echoMode() != QLineEdit::Normal &&
        (event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Copy))) {
        // The platform's own cut would delete a password it may not copy.
        refusePasswordCopy();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) || (hasMask() && maskClipboardKey(event))) {
        if (event->matches(QKeySequence::Paste))
            pasteText();
        event->accept();
        return;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && hasMask() && maskKey(event)) {
        event->accept();
        return;
    }
    if (!enter && !isReadOnly() && EntryRules::insertsText(event)) {
        const QString refusal = insertRefusal(event->text());
        if (!refusal.isEmpty()) {
            refuse(refusal);
            event->accept();
            return;
        }
    }
    if (enter) {
        // The field judges and completes the input itself: Qt's own completion would run on
        // an untouched text too.
        event->accept();
        emit returnPressed();
        return;
    }
    if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) && validator()) {
        // Deleting is never refused, so a server's text the field could not read can be mended
        // key by key; the field judges the result when it is left.
        withoutValidator([this, event] { QLineEdit::keyPressEvent(event); });
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// -------------------------------------------------------------------------- focus, mouse

bool TQueryEdit::isOwnPopup(const QWidget *popup) const
{
    if (!popup)
        return false;
    if (popup == calendarPopup || popup == timePopup || JVbaseQuery::isPopupOf(popup, this))
        return true;
    return owner && owner->getSelector() && popup == owner->getSelector();
}

void TQueryEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Back from a popup of its own: the field never lost its input, nor its selection.
    if (inOwnPopup) {
        // A popup may hand the focus back before it closes (the calendar does).
        const bool stillOpen = isOwnPopup(QApplication::activePopupWidget());
        if (!stillOpen)
            inOwnPopup = false;
        if (stillOpen || event->reason() == Qt::PopupFocusReason)
            return;
    }
    if (!owner)
        return;
    TabForm *form = owner->getTabForm();
    if (form)
        form->currentQuery = owner->getQn();
    QPointer<TQueryEdit> self(this);
    emit gotFocus(owner->getQn());
    if (!self || !owner)
        return;
    if (form)
        form->show_active();
    savedPalette = palette();
    focusGround = true;
    setPalette(withBase(palette(), FOCUS_BASE));
    selectAll();
    repaint();
}

void TQueryEdit::focusOutEvent(QFocusEvent *event)
{
    // The calendar and the time picker take the focus again once open, with another reason.
    // The lookup popup takes it as it shows, before it counts as the open popup.
    const QWidget *taking = QApplication::focusWidget();
    if (isOwnPopup(QApplication::activePopupWidget()) ||
        (taking && taking != this && isOwnPopup(taking->window()))) {
        // The base handler removes the selection unless the reason is the popup's.
        const int start = selectionStart();
        const int length = selectedText().size();
        const bool cursorAtStart = cursorPosition() == start;
        focusOutWithoutFixup(event);
        if (length > 0 && !hasSelectedText())
            setSelection(cursorAtStart ? start + length : start, cursorAtStart ? -length : length);
        inOwnPopup = true;
        return;
    }
    inOwnPopup = false;
    focusOutWithoutFixup(event);
    QPointer<TQueryEdit> self(this);
    if (owner && owner->getTabForm())
        owner->getTabForm()->show_inactive();
    const Qt::FocusReason reason = event->reason();
    const bool userMove = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                          reason == Qt::BacktabFocusReason;
    if (owner)
        owner->setLeftByUser(userMove);
    emit focusChange();
    if (!self)
        return;
    focusGround = false;
    setPalette(withBase(savedPalette, Qt::white));
    deselect();
    repaint();
    const bool refused = owner && owner->takeLeaveRefused();
    // The server moved the keyboard away from a text the field cannot make sense of: the server
    // wins, and the field shows again the value the server holds.
    if (refused && reason == Qt::OtherFocusReason) {
        owner->restoreShownValue();
        return;
    }
    // A text the field cannot make sense of keeps the focus the user moved away (other windows
    // win).
    if (refused && userMove) {
        QTimer::singleShot(0, this, [self] {
            if (self && self->isVisible() && self->window()->isActiveWindow() &&
                !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
                self->setFocus(Qt::OtherFocusReason);
        });
    }
}

void TQueryEdit::withoutValidator(const std::function<void()> &run)
{
    const QPointer<const QValidator> check = validator();
    setValidator(nullptr);
    run();
    setValidator(check);
}

void TQueryEdit::focusOutWithoutFixup(QFocusEvent *event)
{
    withoutValidator([this, event] { QLineEdit::focusOutEvent(event); });
}

void TQueryEdit::setFace(buttonEdit *face, int ownHeight)
{
    frameFace = face;
    placeInFace(ownHeight);
    update();
}

void TQueryEdit::placeInFace(int ownHeight)
{
    if (!frameFace) {
        setContentsMargins(QMargins());
        return;
    }
    // Inside the frame's margins, as tall as the editor asks to be, no taller than the room:
    // centred where it is lower, as a frame's row would place it.
    QMargins margins = frameFace->faceMargins();
    const QMargins before = contentsMargins();
    const int own =
        ownHeight >= 0 ? ownHeight : sizeHint().height() - before.top() - before.bottom();
    const int room = maximumHeight() - margins.top() - margins.bottom();
    if (maximumHeight() < QWIDGETSIZE_MAX && own < room) {
        margins.setTop(margins.top() + (room - own) / 2);
        margins.setBottom(margins.bottom() + (room - own) - (room - own) / 2);
    }
    if (margins != before)
        setContentsMargins(margins);
}

void TQueryEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // A style sheet polished again (a mark's property, the NOEDIT state) puts back the palette
    // it found before the focus came: the field with the keyboard keeps its ground.
    if (event->type() == QEvent::PaletteChange && focusGround &&
        palette().color(QPalette::Active, QPalette::Base) != FOCUS_BASE)
        setPalette(withBase(palette(), FOCUS_BASE));
    // What the editor asks for may have changed: so has its place in the face.
    if (frameFace && (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange))
        placeInFace();
}

buttonEdit *TQueryEdit::face() const
{
    return frameFace;
}

bool TQueryEdit::onFace(const QPoint &pos) const
{
    return frameFace && !contentsRect().contains(pos);
}

void TQueryEdit::paintEvent(QPaintEvent *event)
{
    if (frameFace) {
        QPainter painter(this);
        frameFace->paintFace(&painter, rect(), this);
    }
    QLineEdit::paintEvent(event);
}

void TQueryEdit::mousePressEvent(QMouseEvent *event)
{
    if (onFace(event->pos()) || pressOnFace) {
        pressOnFace = true;
        event->ignore();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TQueryEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (pressOnFace) {
        event->ignore();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TQueryEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (onFace(event->pos())) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void TQueryEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (pressOnFace || onFace(event->pos())) {
        pressOnFace = true;
        event->ignore();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
    selectAll();
}

void TQueryEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (pressOnFace) {
        if (event->buttons() == Qt::NoButton)
            pressOnFace = false;
        event->ignore();
        return;
    }
    // The middle button pastes the selection where the platform has one.
    const QClipboard *clipboard = QApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection()) {
        if (!isReadOnly() && rect().contains(event->pos())) {
            deselect();
            setCursorPosition(cursorPositionAt(event->pos()));
            insertText(clipboard->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TQueryEdit::dropEvent(QDropEvent *event)
{
    if (onFace(event->pos())) {
        event->ignore();
        return;
    }
    const QString dropped = EntryRules::textOf(event->mimeData());
    // A plain field moves the text it takes as the platform does it.
    if (!hasMask() && !validator() && EntryRules::carries(dropped) &&
        dropped == EntryRules::oneLine(dropped)) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (isReadOnly() || dropped.isEmpty()) {
        event->ignore();
        return;
    }
    deselect();
    setCursorPosition(cursorPositionAt(event->pos()));
    if (!insertText(dropped)) {
        event->ignore();
        return;
    }
    // The source keeps its text: a move would cut it from a field that changed it.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setFocus(Qt::MouseFocusReason);
}

void TQueryEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString committed = event->commitString();
    const bool oneLine = committed == EntryRules::oneLine(committed);
    if (!hasMask() && (committed.isEmpty() || (oneLine && takesInsert(committed)))) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    if (!isReadOnly() && !committed.isEmpty())
        insertText(committed);
    // Nothing of a refused text stays, not even its composing part.
    QInputMethodEvent none;
    QLineEdit::inputMethodEvent(&none);
    event->accept();
}

// ------------------------------------------------------------------------ action buttons

bool TQueryEdit::isBrowsable(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto"))
        return true;
    if (scheme != QLatin1String("file"))
        return false;
    static const QStringList documents = {
        QStringLiteral("pdf"),  QStringLiteral("txt"),  QStringLiteral("csv"),
        QStringLiteral("rtf"),  QStringLiteral("odt"),  QStringLiteral("ods"),
        QStringLiteral("odp"),  QStringLiteral("doc"),  QStringLiteral("docx"),
        QStringLiteral("xls"),  QStringLiteral("xlsx"), QStringLiteral("ppt"),
        QStringLiteral("pptx"), QStringLiteral("png"),  QStringLiteral("jpg"),
        QStringLiteral("jpeg"), QStringLiteral("gif"),  QStringLiteral("bmp"),
        QStringLiteral("tif"),  QStringLiteral("tiff")};
    const QFileInfo file(url.toLocalFile());
    return documents.contains(file.suffix().toLower());
}

void TQueryEdit::addClick()
{
    if (!owner)
        return;
    switch (owner->dataType()) {
    case TQuery::Date:
    case TQuery::DateAge:
    case TQuery::Lookup:
    case TQuery::Time:
        popUpSearch();
        break;
    case TQuery::RecordKey:
        send(AK_F3, unmaskedText());
        break;
    case TQuery::LookupSearch:
        send(AK_F4, unmaskedText());
        break;
    case TQuery::Browse: {
        const QUrl url = QUrl::fromUserInput(text().trimmed());
        if (isBrowsable(url))
            JVlauncher::openUrl(url);
        else
            qCWarning(jvLogFields,
                      "TQueryEdit::addClick refused to open %s: not a web, mail or document "
                      "address",
                      qPrintable(url.toDisplayString()));
        break;
    }
    default:
        break;
    }
}

void TQueryEdit::Click()
{
    QPointer<TQueryEdit> self(this);
    send(AK_F2, unmaskedText());
    if (self && JVglobals::isUsingStyleSheets()) {
        style()->unpolish(this);
        style()->polish(this);
    }
}

// --------------------------------------------------------------------------- context menu

QMenu *TQueryEdit::buildContextMenu()
{
    auto *menu = new QMenu(this);
    const int type = owner ? owner->dataType() : TQuery::Text;
    const bool writable = !isReadOnly();
    const auto add = [menu](const char *text, const QKeySequence &keys, bool enabled) {
        QAction *action = menu->addAction(JvTranslate::translateText(QString::fromLatin1(text)));
        action->setShortcut(keys);
        action->setShortcutVisibleInContextMenu(true);
        action->setEnabled(enabled);
        return action;
    };
    helpAction = add("Help", QKeySequence(Qt::Key_F1), true);
    addAction = add("Add", QKeySequence(Qt::Key_F3), writable && type == TQuery::RecordKey);
    editAction = add("Edit", QKeySequence(Qt::Key_F2), writable && type == TQuery::RecordKey);
    // A field that cannot be changed opens no calendar or popup either.
    searchAction =
        add("Search/Select", QKeySequence(Qt::Key_F4),
            !noEdit && ((writable && type == TQuery::RecordKey) || type == TQuery::Date ||
                        type == TQuery::Lookup || type == TQuery::DateAge));
    menu->addSeparator();
    // A password is never cut or copied.
    const bool plain = echoMode() == QLineEdit::Normal;
    cutAction = add("Cut", QKeySequence::Cut, plain && writable && hasSelectedText());
    copyAction = add("Copy", QKeySequence::Copy, plain && hasSelectedText());
    const QClipboard *clipboard = QApplication::clipboard();
    pasteAction =
        add("Paste", QKeySequence::Paste, writable && clipboard && !clipboard->text().isEmpty());
    clearAction =
        add("Clear", QKeySequence(Qt::CTRL + Qt::Key_Delete), writable && !text().isEmpty());
    selectAllAction =
        add("Select All", QKeySequence::SelectAll, !text().isEmpty() && selectedText() != text());
    menu->addSeparator();
    submitAction = add("Submit/End", QKeySequence(Qt::Key_End), true);
    cancelAction = add("Cancel", QKeySequence(Qt::Key_Escape), true);
    quitAction = add("Quit", QKeySequence(JVglobals::keyFromCode(AK_QUIT)), true);
    return menu;
}

void TQueryEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse && onFace(event->pos())) {
        event->ignore();
        return;
    }
    QPointer<TQueryEdit> self(this);
    QPointer<QMenu> menu = buildContextMenu();
    // The editor point: halfway along and down the editor, the face around it left out.
    const QRect face = contentsRect();
    const QPoint at =
        event->reason() == QContextMenuEvent::Mouse
            ? event->globalPos()
            : mapToGlobal(QPoint(event->x() + face.width() / 2, face.y() + face.height() / 2));
    QAction *chosen = JVdialogs::popup(menu, at);
    // The field may have gone, or been removed, while its menu was open.
    if (JVdialogs::isReleased(self))
        return;
    // The chosen entry is one of the menu's own actions: it is acted on before the menu goes.
    if (chosen && menu)
        popupActivated(chosen);
    delete menu.data();
    event->accept();
}

void TQueryEdit::popupActivated(QAction *action)
{
    if (!action || !owner)
        return;
    if (action == helpAction) {
        send(AK_F1, unmaskedText());
    } else if (action == addAction) {
        send(AK_F3, unmaskedText());
    } else if (action == editAction) {
        send(AK_F2, unmaskedText());
    } else if (action == searchAction) {
        if (owner->dataType() == TQuery::RecordKey)
            send(AK_F4, unmaskedText());
        else
            popUpSearch();
    } else if (action == cutAction) {
        if (echoMode() == QLineEdit::Normal)
            cutText();
    } else if (action == copyAction) {
        if (echoMode() == QLineEdit::Normal)
            copy();
    } else if (action == pasteAction) {
        pasteText();
    } else if (action == clearAction) {
        clearField();
    } else if (action == selectAllAction) {
        selectAll();
    } else if (action == submitAction) {
        owner->endPressed();
    } else if (action == cancelAction) {
        escape(unmaskedText());
    } else if (action == quitAction) {
        send(AK_QUIT, unmaskedText());
    }
}
