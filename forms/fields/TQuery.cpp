#include "TQuery.h"

#include "DateValidator.h"
#include "EntryMark.h"
#include "EntryRules.h"
#include "JVTimeValidator.h"
#include "MoneyValidator.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/ThemeDialog.h"
#include "core/jvprotocol.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"

#include <QApplication>
#include <QSignalBlocker>

bool TQuery::isValid(int type)
{
    if (type >= Text && type <= TextAlias)
        return true;
    qCWarning(jvLogFields, "TQuery::isValid Invalid  DataType = %d\n", type);
    return false;
}

TQuery::TQuery(int number, int type, TabForm *form, Tab *page, int index, int group,
               const char *name)
    : JVbaseQuery(form, page, name)
    , tabForm(form)
    , tab(page)
    , tabIndex(index)
    , columnGroup(group)
    , qn(number)
    , DataType(type == TextAlias ? Text : type)
{
    if (page && Tab::isGroup(group))
        row = page->takeRow(qn, group);
    promptColumn = 4 * group + 1;
    editorColumn = 4 * group + 2;
    if (form)
        connect(form, &TabForm::SubmitPressed, this, &TQuery::SubmitPressed);
}

TQuery::~TQuery() = default;

// ----------------------------------------------------------------------------- the value

QString TQuery::dateValue(const QString &shown)
{
    // The placeholder of an empty date is never sent as a date.
    return shown == DateValidator::placeholder() ? QString() : shown;
}

QString TQuery::groupValue() const
{
    switch (DataType) {
    case YesNoType:
        return yesNo ? yesNo->value() : QStringLiteral(" ");
    case Radio:
        return radio ? radio->value() : QStringLiteral(" ");
    case CheckBoxes:
        return checkBoxes ? checkBoxes->value() : QString();
    case Memo:
        return memo ? memo->plainValue() : QString();
    default:
        return QString();
    }
}

QString TQuery::shownValue() const
{
    const TQueryEdit *edit = lineEditor();
    switch (DataType) {
    case Button:
    case None:
    case BlankRow:
        return QString();
    case YesNoType:
    case Radio:
    case CheckBoxes:
    case Memo:
        return groupValue();
    case Composite:
        return editor ? editor->rawText() : QString();
    case Date:
    case DateAge:
        return edit ? dateValue(edit->text()) : QString();
    case Time: {
        if (!edit)
            return QString();
        // A server text the field could not read stays itself.
        const QString time = edit->timeValue();
        const QString shown = edit->text().trimmed();
        return time == QLatin1String(" ") && !shown.isEmpty() ? shown : time;
    }
    default:
        return edit ? edit->unmaskedText() : QString();
    }
}

bool TQuery::completes(QString &text) const
{
    const TQueryEdit *edit = lineEditor();
    if (!edit)
        return true;
    switch (DataType) {
    case Date:
    case DateAge:
        if (const auto *check = qobject_cast<const DateValidator *>(edit->validator()))
            return check->complete(text);
        return true;
    case Time:
        return JVTimeValidator::complete(text);
    case Money:
        if (const auto *check = dynamic_cast<const MoneyValidator *>(edit->validator()))
            return check->complete(text);
        return true;
    default:
        return !validatorRefuses(text);
    }
}

bool TQuery::isEdited() const
{
    const TQueryEdit *edit = lineEditor();
    return edit && !edit->isReadOnly() && edit->text() != shownText;
}

bool TQuery::completeEdit()
{
    TQueryEdit *edit = lineEditor();
    if (!isEdited())
        return true;
    QString text = edit->text();
    if (!completes(text))
        return false;
    if (text != edit->text())
        edit->setText(text);
    return true;
}

bool TQuery::leaveStillRefused() const
{
    if (!isEdited())
        return false;
    QString text = lineEditor()->text();
    return !completes(text);
}

namespace {

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

// True when `completed` holds the digits of `typed` in their order, with nothing but zeros
// added (a padded hour, day or month, minutes ":00").
bool onlyPadded(const QString &typed, const QString &completed)
{
    int i = 0;
    for (const QChar c : completed) {
        if (i < typed.size() && c == typed.at(i))
            ++i;
        else if (c != QLatin1Char('0'))
            return false;
    }
    return i == typed.size();
}

} // namespace

bool TQuery::showsCompletionFirst()
{
    if (DataType != Date && DataType != DateAge && DataType != Time)
        return false;
    TQueryEdit *edit = lineEditor();
    if (!isEdited())
        return false;
    QString text = edit->text();
    if (!completes(text) || text == edit->text())
        return false;
    // A completion that only pads what was typed, with no key refused on the way, is what the
    // user typed.
    if (!edit->refusedInEdit() && onlyPadded(digitsOf(edit->text()), digitsOf(text)))
        return false;
    // Otherwise the user sees what the field made of the typing before it goes out.
    edit->forgetRefusals();
    edit->setText(text);
    edit->setCursorPosition(text.size());
    EntryMark::hint(edit, JvTranslate::translateText(
                              QStringLiteral("Completed as shown: the same key again sends it.")));
    return true;
}

QString TQuery::compareValue()
{
    completeEdit();
    return shownValue();
}

bool TQuery::changedAgainst(const QString &v) const
{
    switch (DataType) {
    case YesNoType:
    case Radio:
    case CheckBoxes:
        // An empty stored value and an unanswered group are the same.
        return v != storedValue && (!storedValue.isEmpty() || v != QLatin1String(" "));
    case Memo:
        return v != storedValue && memo && !memo->isReadOnly();
    default:
        return v != storedValue;
    }
}

bool TQuery::hasChanged()
{
    return changedAgainst(compareValue());
}

bool TQuery::validatorRefuses(QString text) const
{
    const TQueryEdit *edit = lineEditor();
    auto *check = edit ? const_cast<QValidator *>(edit->validator()) : nullptr;
    if (!check || edit->isReadOnly())
        return false;
    const QSignalBlocker quiet(check);
    int pos = text.size();
    return check->validate(text, pos) != QValidator::Acceptable;
}

bool TQuery::refusesChange(const QString &v)
{
    if (!changedAgainst(v) || completeEdit())
        return false;
    refuseLeave();
    return true;
}

void TQuery::refuseLeave()
{
    TQueryEdit *edit = lineEditor();
    QString what = EntryRules::quoted(edit ? edit->text() : QString());
    switch (DataType) {
    case Date:
    case DateAge:
        what += JvTranslate::translateText(QStringLiteral(": no date of the form mm/dd/yyyy"));
        break;
    case Time:
        what += JvTranslate::translateText(QStringLiteral(": no time of day"));
        break;
    case Money:
        if (const auto *check =
                edit ? dynamic_cast<const MoneyValidator *>(edit->validator()) : nullptr)
            what += JvTranslate::translateText(
                        QStringLiteral(": no amount from $%1 to $%2 with two decimals"))
                        .arg(check->bottom(), 0, 'f', 2)
                        .arg(check->top(), 0, 'f', 2);
        break;
    default:
        break;
    }
    EntryRules::refuse();
    const QPointer<TQuery> self(this);
    // The mark stays while the text stays one the field cannot leave with.
    EntryMark::mark(edit, EntryRules::refusalNotice(what, true),
                    [self] { return self && self->leaveStillRefused(); });
}

QString TQuery::value()
{
    switch (DataType) {
    case Button:
    case None:
    case BlankRow:
        return QString();
    case YesNoType:
    case Radio:
    case CheckBoxes:
        return groupValue();
    case Memo:
        return memo ? memo->text() : QString();
    case Composite:
        return editor ? editor->rawText() : QString();
    default:
        return edit ? JVglobals::escapeText(edit->unmaskedText()) : QString();
    }
}

QString TQuery::wire(const QString &raw) const
{
    if (DataType == Composite && editor)
        return editor->wireText();
    return JVglobals::escapeText(raw);
}

void TQuery::updateStored(ReportKind kind)
{
    switch (DataType) {
    case YesNoType:
        break;
    case Radio:
    case CheckBoxes:
        if (kind == AfterEnter)
            storedValue = groupValue();
        break;
    default:
        // What went out is what the field shows: leaving it untouched now sends nothing.
        keepShownValue();
        break;
    }
}

// ------------------------------------------------------------------------------- reports

bool TQuery::report(const QString &actionkey, const QString &wireText)
{
    // A report the tab form drops while a submit waits for its box changes nothing here.
    const bool taken = tabForm && !tabForm->isValidationPending();
    QPointer<TQuery> self(this);
    // The tab form may move the focus inside an answer it sends: leaving the field then is
    // part of this action, not a second answer. Enter of the types it does not answer only
    // moves on, and the focus-out report is the one answer.
    const bool sent = actionkey != AK_ENTER || TabForm::sendsEnterAnswer(DataType);
    const bool wasAnswering = answering;
    answering = answering || sent;
    emit TQuerySend(actionkey, wireText, qn);
    if (self) {
        answering = wasAnswering;
        // What went out is for the server to judge: a mark or hint of it stands no longer.
        // A key the tab form held back while its submit waits says so instead, on the field
        // that keeps the keyboard (a focus-out report has no one to tell).
        if (taken)
            EntryMark::unmark(lineEditor());
        else
            heldBack();
    }
    return taken && self;
}

bool TQuery::heldBack()
{
    if (!tabForm || !tabForm->isValidationPending())
        return false;
    TQueryEdit *edit = lineEditor();
    if (edit && edit->hasFocus())
        EntryMark::hint(edit, JvTranslate::translateText(QStringLiteral(
                                  "The server has not answered the submit yet: the key was not "
                                  "sent.")));
    return true;
}

Selector *TQuery::ensureSelector()
{
    if (!selector) {
        selector = new Selector(&choices, this);
        selector->setObjectName(QString::number(listNumber));
    }
    return selector;
}

bool TQuery::lookupWantsPopup(const QString &key)
{
    const QString typed = key.trimmed();
    if (typed.isEmpty() || !ensureSelector()->findKey(typed).isEmpty())
        return false;
    QStringList list = choices;
    popupChoice(queryId, qn, listNumber, &list, true);
    return true;
}

void TQuery::EnterPressed()
{
    QPointer<TQuery> self(this);
    if (DataType == Button) {
        report(AK_NOCHANGE, QString());
        return;
    }
    if (DataType == ThemeButton) {
        const int theme = edit ? numberFrom(edit->text()) : 0;
        ThemeDialog::run(tab, QStringLiteral("Theme Settings"), theme);
        return;
    }
    if (showsCompletionFirst())
        return;
    const QString v = compareValue();
    // A text the field cannot make sense of: the sign, nothing sent, the focus stays.
    if (refusesChange(v))
        return;
    if (!changedAgainst(v)) {
        report(AK_NOCHANGE, QString());
        if (self && (DataType == Radio || DataType == CheckBoxes))
            storedValue = groupValue();
        return;
    }
    if (DataType == Lookup) {
        const QString typed = lineEditor() ? lineEditor()->unmaskedText() : QString();
        // An unknown key opens the popup; the typed text is the stored value from then on, so
        // that the next Enter moves on.
        if (lookupWantsPopup(typed)) {
            if (self)
                keepShownValue();
            return;
        }
        if (report(AK_ENTER, JVglobals::escapeText(typed)) && self)
            keepShownValue();
        return;
    }
    if (report(AK_ENTER, wire(v)) && self)
        updateStored(AfterEnter);
}

void TQuery::ProcessActionKey(const QString &actionkey)
{
    QPointer<TQuery> self(this);
    if (showsCompletionFirst())
        return;
    const QString v = compareValue();
    if (refusesChange(v))
        return;
    const bool changed = DataType != Button && changedAgainst(v);
    if (!changed && actionkey == AK_END) {
        report(AK_END, QString());
        return;
    }
    if (changed) {
        if (!report(actionkey, wire(v)) || !self)
            return;
        updateStored(AfterKey);
    }
    if (!tabForm)
        return;
    if (actionkey == AK_UP)
        tabForm->setFocusOnPreviousQueryBefore(qn);
    else
        tabForm->setFocusOnNextQueryAfter(qn);
}

void TQuery::focusChange()
{
    if (DataType == Button || DataType == None || DataType == BlankRow || answering)
        return;
    QPointer<TQuery> self(this);
    // Left by the user, a completed date or time is shown first and the field keeps the
    // keyboard; the server's own moves take what the field makes of it.
    if (std::exchange(leftByUser, false) && showsCompletionFirst()) {
        leaveRefused = true;
        return;
    }
    const QString v = compareValue();
    leaveRefused = refusesChange(v);
    if (!changedAgainst(v) || leaveRefused)
        return;
    if (DataType == Lookup) {
        const QString typed = lineEditor() ? lineEditor()->unmaskedText() : QString();
        // An unknown key opens the popup where it can; the typed text is the stored value from
        // then on.
        if (lookupWantsPopup(typed)) {
            if (self)
                keepShownValue();
            return;
        }
        // A pick from the popup comes while the editor has no focus: leaving it inside the
        // report is part of it.
        if (report(AK_BACKTAB, JVglobals::escapeText(typed)) && self)
            keepShownValue();
        return;
    }
    if (report(AK_BACKTAB, wire(v)) && self)
        updateStored(AfterFocusOut);
}

void TQuery::backtabPressed()
{
    QPointer<TQuery> self(this);
    // As Tab leaves: a completion shows first, a text the field cannot make sense of keeps the
    // keyboard, an unknown key opens the list, and nothing moves while a submit waits. The
    // change goes out as the field is left (997).
    if (DataType != Button && DataType != ThemeButton) {
        if (showsCompletionFirst())
            return;
        const QString v = compareValue();
        if (refusesChange(v))
            return;
        if (DataType == Lookup && changedAgainst(v) &&
            lookupWantsPopup(lineEditor() ? lineEditor()->unmaskedText() : QString())) {
            if (self)
                keepShownValue();
            return;
        }
    }
    if (!self || heldBack() || !tabForm)
        return;
    tabForm->setFocusOnTabStopBefore(qn);
}

void TQuery::endPressed()
{
    if (DataType == Button) {
        report(AK_END, QString());
        return;
    }
    if (showsCompletionFirst())
        return;
    const QString v = compareValue();
    if (!refusesChange(v))
        report(AK_END, wire(v));
}

void TQuery::SubmitPressed()
{
    if (tabForm && tabForm->currentQuery == qn)
        ProcessActionKey(AK_END);
}

void TQuery::SpacePressed()
{
    QPointer<TQuery> self(this);
    setFocus();
    if (self)
        report(AK_SPACE, QString());
}

// ------------------------------------------------------------------------------- lookups

void TQuery::setListNumber(int list)
{
    if (list < 0 || list >= LOOKUP_LIST_COUNT) {
        qCWarning(jvLogFields, "TQuery::setListNumber query %d: list %d is outside 0..%d, refused",
                  qn, list, LOOKUP_LIST_COUNT - 1);
        return;
    }
    listNumber = list;
    // The dispatcher answers from the lists it holds or asks the server once.
    emit getList(queryId, qn, listNumber);
}

void TQuery::popupChoice(ulong id, int qNumber, int list, QStringList *choicelist, bool ShowNow)
{
    const bool mine = (id == queryId && qNumber == qn) || (id == 0 && qNumber == 0);
    if (!mine || list != listNumber)
        return;
    if (!choicelist)
        qCWarning(jvLogFields, "TQuery::popupChoice lnum=%d choiceList = 0!", list);
    // The field keeps its own copy: the dispatcher's table may replace or drop the list.
    choices = choicelist ? *choicelist : QStringList();
    TQueryEdit *edit = lineEditor();
    const bool show = ShowNow && edit && edit->hasFocus();
    if (selector)
        selector->slot_Refresh(&choices);
    else if (show)
        ensureSelector();
    if (show && selector)
        selector->show();
}

// ------------------------------------------------------------------------ server updates

QString TQuery::serverValue(const QString &wire) const
{
    return DataType == Composite ? wire : JVglobals::unescapeText(wire);
}

void TQuery::updateValue(const QString &value, const QString &extra)
{
    Q_UNUSED(extra);
    storedValue = value.trimmed();
    TQueryEdit *edit = lineEditor();
    switch (DataType) {
    case YesNoType:
        if (yesNo)
            yesNo->setValue(storedValue);
        break;
    case Radio:
        if (radio)
            radio->setValue(storedValue);
        break;
    case CheckBoxes:
        if (checkBoxes)
            checkBoxes->setValue(storedValue);
        break;
    case Memo:
        if (memo)
            memo->setText(storedValue);
        break;
    case Button:
    case None:
        break;
    case Composite: {
        if (!editor)
            break;
        editor->setCompositeText(storedValue);
        break;
    }
    default:
        if (edit) {
            showServerValue(storedValue);
            editorWidget()->updateGeometry();
        }
        break;
    }
    // The server's value as the field shows it is what a change is judged against.
    if (DataType != Button && DataType != None)
        keepShownValue();
    takeBackMarks();
}

void TQuery::takeBackMarks()
{
    EntryMark::unmark(edit);
    EntryMark::unmark(memo);
    if (editor) {
        for (int i = 1; i <= 3; ++i)
            EntryMark::unmark(editor->subField(i));
    }
}

void TQuery::restoreShownValue()
{
    TQueryEdit *edit = lineEditor();
    if (!edit)
        return;
    if (edit->text() != shownText) {
        edit->setText(shownText);
        if (DataType == Date || DataType == DateAge)
            showDateDescription();
    }
    takeBackMarks();
}

void TQuery::keepShownValue()
{
    storedValue = shownValue();
    if (TQueryEdit *edit = lineEditor()) {
        shownText = edit->text();
        edit->forgetRefusals();
    }
}

void TQuery::showServerValue(const QString &W)
{
    TQueryEdit *edit = lineEditor();
    if (!edit)
        return;
    QString shown = W;
    bool read = true;
    const char *kind = "value";
    switch (DataType) {
    case Date:
    case DateAge:
        editor->setDescription(QString());
        kind = "date";
        if (W.isEmpty())
            shown = DateValidator::placeholder();
        else
            read = DateValidator::readServerDate(shown);
        if (!read)
            editor->setDescription(QStringLiteral("INVALID DATE"));
        break;
    case Time:
        kind = "time";
        read = W.isEmpty() || JVTimeValidator::readServerTime(shown);
        break;
    case Money:
        kind = "amount";
        if (const auto *check = dynamic_cast<const MoneyValidator *>(edit->validator()))
            read = W.trimmed().isEmpty() || check->readServerAmount(shown);
        break;
    default:
        break;
    }
    if (!read)
        qCWarning(jvLogFields,
                  "TQuery::showServerValue query %d: the %s \"%s\" is none the field can read; "
                  "shown as it came",
                  qn, kind, qPrintable(W));
    edit->setText(shown);
    if (DataType == Date || DataType == DateAge)
        showDateDescription();
}

void TQuery::updateDescription(const QString &description, const QString &options)
{
    if (options.contains(QLatin1String("NOEDIT")))
        return;
    switch (DataType) {
    case Lookup:
    case RecordKey:
    case LookupSearch:
        if (editor)
            editor->setDescription(description);
        break;
    case Display:
    case None:
    case YesNoType:
        break;
    default:
        if (descriptionLabel)
            descriptionLabel->setText(description);
        else if (tab && tab->hasBlankDescription(row, 4 * columnGroup + 3) &&
                 description != tab->blankDescriptionText())
            descriptionLabel = tab->takeBlankDescription(row, 4 * columnGroup + 3, description);
        break;
    }
}

void TQuery::setPromptText(const QString &text)
{
    if (DataType == Button || DataType == ThemeButton) {
        if (button)
            button->setText(text);
    } else if (promptLabel) {
        promptLabel->setText(text);
    }
}

void TQuery::showDateDescription()
{
    // The day name or age of a date the server sent shows at once, as for a typed one.
    TQueryEdit *edit = lineEditor();
    if (!editor || !edit)
        return;
    const QDate date = JVglobals::dateFromString(edit->text());
    if (!date.isValid())
        return;
    if (DataType == DateAge)
        editor->calcAge(date.month(), date.day(), date.year());
    else
        editor->calcDOW(date.month(), date.day(), date.year());
}

bool TQuery::lineEditorRefusesFocus() const
{
    const TQueryEdit *edit = lineEditor();
    return !edit || edit->focusPolicy() == Qt::NoFocus;
}

void TQuery::setFocus()
{
    // A popup open on a field has the keyboard: it closes first, so that the keyboard goes
    // where the focus shows.
    if (tabForm && QApplication::activePopupWidget()) {
        for (int n : {tabForm->currentQuery, qn}) {
            TQuery *field = tabForm->getTQuery(n);
            if (field && field->lineEditor())
                field->lineEditor()->closeOwnPopup();
        }
    }
    QWidget *target = nullptr;
    switch (DataType) {
    case Button:
    case ThemeButton:
        // The theme number's editor is never shown: the button is the field.
        target = button;
        break;
    case YesNoType:
        target = yesNo;
        break;
    case Radio:
        target = radio;
        break;
    case CheckBoxes:
        target = checkBoxes;
        break;
    case Memo:
        target = memo;
        break;
    case None:
    case BlankRow:
        break;
    default:
        if (!lineEditorRefusesFocus())
            target = lineEditor();
        break;
    }
    if (!target) {
        // Nothing here takes the focus, so this field never becomes the current one.
        if (tabForm)
            tabForm->setFocusOnNextQueryAfter(qn);
        return;
    }
    target->setFocus(Qt::OtherFocusReason);
    if (tabForm)
        tabForm->currentQuery = qn;
}

// --------------------------------------------------------------------- the editor's face

int TQuery::editorHeight()
{
    const QWidget *face = editorWidget();
    return face ? face->height() : 0;
}

int TQuery::editorWidth()
{
    const QWidget *face = editorWidget();
    return face ? face->width() : 0;
}

void TQuery::setEditorText(const QString &text)
{
    TQueryEdit *edit = lineEditor();
    if (edit && edit->mask().size() > 1) {
        // A pick replaces the whole text, through the mask like a paste.
        edit->selectAll();
        edit->insertText(text);
        return;
    }
    if (edit)
        edit->setText(text);
}

QWidget *TQuery::editorWidget()
{
    // The frame where there is one, else the line editor standing in its place.
    if (editor)
        return editor;
    return edit;
}
