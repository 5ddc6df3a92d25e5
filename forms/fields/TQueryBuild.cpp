// The widgets of an entry field by data type: prompt, editor and description in one row of the
// field's column group on its page.

#include "TQuery.h"

#include "MoneyValidator.h"

#include "core/JVglobals.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRegularExpression>

namespace {

QLabel *pageLabel(const QString &text, Tab *page)
{
    return page->newLabel(text);
}

// A mask holding "#" is used as given; otherwise the mask's length picks first, then "PIN:", so a
// mask longer than 14 characters gets the extension layout even when it also holds "PIN:". For
// example, "PIN:" (4 characters) gets the pin layout and an empty mask gets the plain ten-digit
// one.
QString phoneMask(const QString &mask)
{
    if (mask.contains(QLatin1Char('#')))
        return mask;
    if (mask.size() > 14)
        return QStringLiteral("(###) ###-#### Ext:####");
    if (mask.contains(QLatin1String("PIN:")))
        return QStringLiteral("(###) ###-#### Pin:##########");
    return QStringLiteral("(###) ###-####");
}

// The tip is set only when it is longer than `longerThan` characters, measured after trimming when
// `trimmed` is true. It is HTML-escaped so that markup-like text shows literally. With longerThan
// 2 and trimming, " ab " counts as 2 and sets nothing.
void setPlainToolTip(QWidget *widget, const QString &toolTip, int longerThan, bool trimmed)
{
    if ((trimmed ? toolTip.trimmed() : toolTip).size() > longerThan)
        widget->setToolTip(toolTip.toHtmlEscaped());
}

} // namespace

// Each comma-separated item is tried, and the last one that matches wins. For example,
// "STRETCH=5,=30,=40" gives 40. With no match, for instance empty options, the result stays
// TEXT_FIELD_MAX_LENGTH. Only the first four digits count, so "=12345" gives 1234.
int TQuery::maximumLength(const QString &options)
{
    // "=" and digits; the word "STRETCH=" is no length.
    static const QRegularExpression length(QStringLiteral("(?<!STRETCH)=(\\d{1,4})"));
    int result = TEXT_FIELD_MAX_LENGTH;
    for (const QString &item : options.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = length.match(item);
        if (m.hasMatch())
            result = m.captured(1).toInt();
    }
    return result;
}

void TQuery::setStyleSheet(const QString &text)
{
    styleSheet = text;
}

// Does nothing without a page, its grid or a widget. Otherwise the widget goes into the field's
// row at the editor column.
void TQuery::placeEditorWidget(QWidget *widget)
{
    if (!tab || !tab->pageGrid || !widget)
        return;
    tab->pageGrid->addWidget(widget, row, editorColumn);
}

// Several builders call this for one field; the unique connection keeps each report from reaching
// the tab form more than once.
void TQuery::connectReports()
{
    if (tabForm)
        connect(this, &TQuery::TQuerySend, tabForm, &TabForm::TQueryReceive, Qt::UniqueConnection);
}

void TQuery::connectLineEditor()
{
    TQueryEdit *edit = lineEditor();
    connect(edit, &TQueryEdit::focusChange, this, &TQuery::focusChange);
    connect(edit, &QLineEdit::returnPressed, this, &TQuery::EnterPressed);
    connectReports();
}

// The prompt and format are kept even when there is no page, so buildMemo can still read them
// later.
void TQuery::setPrompt(const QString &promptText, const QString &formatText, const QString &toolTip)
{
    prompt = promptText;
    format = formatText;
    if (!tab)
        return;
    // A button is the field itself: it takes the editor column, gets no prompt label, and its
    // click and Return report as Space and Enter.
    if (DataType == Button || DataType == ThemeButton) {
        button = new TQButton(prompt, this, tab);
        button->setWidths(format);
        setPlainToolTip(button, toolTip, 2, false);
        placeEditorWidget(button);
        button->show();
        if (tabForm)
            connect(button, &TQButton::gotFocus, tabForm, &TabForm::sendQueryFocus);
        connect(button, &QPushButton::clicked, this, &TQuery::SpacePressed);
        connect(button, &TQButton::returnPressed, this, &TQuery::EnterPressed);
        connectReports();
        return;
    }
    if (DataType == Radio || DataType == CheckBoxes) {
        // Split first, then each part decoded: an encoded "^" or "~" stays a character.
        const QStringList parts = prompt.split(QLatin1Char('^'));
        const QString label = JvTranslate::translateText(JVglobals::unescapeText(parts.at(0)));
        // An empty label part leaves the prompt column without a label.
        if (!parts.at(0).isEmpty()) {
            promptLabel = pageLabel(label + QLatin1Char(' '), tab);
            promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tab->pageGrid->addWidget(promptLabel, row, promptColumn);
        }
        buildChoiceGroup(parts.value(1).split(QLatin1Char('~')), toolTip);
        return;
    }
    // A FRAME format shows a blank label here, because the memo's group box carries the prompt as
    // its title instead.
    promptLabel = pageLabel(format.contains(QLatin1String("FRAME")) ? QStringLiteral(" ")
                                                                    : prompt + QLatin1Char(' '),
                            tab);
    promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (tab->pageGrid)
        tab->pageGrid->addWidget(promptLabel, row, promptColumn);
}

// The group is kept in `radio` or `checkBoxes`; setChoiceValue later finds it there to set its
// value.
void TQuery::buildChoiceGroup(const QStringList &choices, const QString &toolTip)
{
    ChoiceGroup *group = nullptr;
    if (DataType == Radio)
        group = radio = new RadioQuery(choices, tab, this);
    else
        group = checkBoxes = new CheckBoxQuery(choices, tab, this);
    setPlainToolTip(group, toolTip, 2, true);
    placeEditorWidget(group);
}

// A yes/no group is built here rather than in setPrompt. Radio and check-box groups must already
// exist from setPrompt; without one, nothing is set or connected.
void TQuery::setChoiceValue(const QString &W, const QString &options, const QString &toolTip)
{
    ChoiceGroup *group = nullptr;
    if (DataType == YesNoType) {
        yesNo = new YesNo(tab, this);
        yesNo->setValue(W);
        setPlainToolTip(yesNo, toolTip, 2, true);
        placeEditorWidget(yesNo);
        group = yesNo;
    } else {
        group = DataType == Radio ? static_cast<ChoiceGroup *>(radio)
                                  : static_cast<ChoiceGroup *>(checkBoxes);
        if (!group)
            return;
        group->setValue(W);
        group->setPalette(tab->palette());
        if (options.contains(QLatin1String("NOEDIT"))) {
            if (radio)
                radio->setNOEDIT(true);
            if (checkBoxes)
                checkBoxes->setNOEDIT(true);
        }
    }
    connect(group, &ChoiceGroup::focusChange, this, &TQuery::focusChange);
    connectReports();
}

// For example, "=250" gives the number read from "250", and "L=1234567" reads only "12345".
int TQuery::memoMaximumLength(const QString &item)
{
    // The up to five characters after the first "="; "STRETCH=" is no length.
    if (item.contains(QLatin1String("STRETCH=")))
        return -1;
    const int at = item.indexOf(QLatin1Char('='));
    return at < 0 ? -1 : numberFrom(item.mid(at + 1, 5));
}

// With FRAME, the memo sits in a titled group box followed by a stretch, and the box is what goes
// into the grid. Without FRAME, the memo goes into the grid itself.
void TQuery::buildMemo(const QString &W, const QString &options, const QString &toolTip)
{
    QWidget *placed = nullptr;
    if (format.contains(QLatin1String("FRAME"))) {
        auto *box = new QGroupBox(JVglobals::unescapeText(prompt), tab);
        if (JVglobals::isUsingStyleSheets())
            box->setStyleSheet(QStringLiteral(
                "QGroupBox{border:2px solid gray;border-radius:5px;margin-top: 1ex;} "
                "QGroupBox::title{subcontrol-origin: margin;subcontrol-position:top "
                "center;padding:0 3px;}"));
        memo = new MemoQuery(W, this, box);
        auto *layout = new QHBoxLayout(box);
        layout->addWidget(memo);
        layout->addStretch(1);
        placed = box;
    } else {
        memo = new MemoQuery(W, this, tab);
        placed = memo;
    }
    setPlainToolTip(memo, toolTip, 3, true);
    if (options.contains(QLatin1String("NOEDIT")))
        memo->setReadOnly(true);
    if (options.contains(QLatin1String("^NLMODEON^")))
        memo->setEditMode(true);

    // An item that is exactly "S" plus digits sets the span and skips the other tests. "M" plus
    // digits anywhere in an item sets the line count to that number minus one, and an "=" length
    // sets the maximum length. The defaults are one line and 100 characters.
    static const QRegularExpression spanItem(QStringLiteral("^S(\\d{1,2})$"));
    static const QRegularExpression linesItem(QStringLiteral("M(\\d{1,2})"));
    int lines = 1;
    int maximum = 100;
    int span = -1;
    for (const QString &item : options.split(QLatin1Char(','))) {
        const QRegularExpressionMatch s = spanItem.match(item);
        if (s.hasMatch()) {
            span = s.captured(1).toInt();
            continue;
        }
        const QRegularExpressionMatch m = linesItem.match(item);
        if (m.hasMatch())
            lines = m.captured(1).toInt() - 1;
        const int length = memoMaximumLength(item);
        if (length >= 0)
            maximum = length;
    }
    // "M1" gives zero lines and "M0" gives minus one; both become one line.
    if (lines <= 0)
        lines = 1;
    memo->setMaxLength(maximum);
    // The memo's height is capped at the prompt label's height times (lines + 1). For example,
    // "M4" with a 20-pixel label caps it at 80 pixels. With no prompt label there is no cap.
    const int promptHeight = promptLabel ? promptLabel->sizeHint().height() : 0;
    if (promptHeight > 0)
        memo->setMaximumHeight(promptHeight * (lines + 1));

    // An explicit span covers that many rows and reserves them. In the grid's last row, or in
    // column group 0, the memo covers one row. Elsewhere it spans lines + 1 rows and reserves
    // `lines`, so "M4" in group 1 spans 4 rows and reserves 3. When only one row is used, that row
    // stretches instead.
    int rows = 1;
    if (span >= 1) {
        rows = span;
    } else if (row == tab->pageGrid->rowCount() - 1 || columnGroup == 0) {
        span = 1;
    } else {
        span = lines + 1;
        rows = lines;
    }
    connect(memo, &MemoQuery::focusChange, this, &TQuery::focusChange);
    connect(memo, &MemoQuery::returnPressed, this, &TQuery::EnterPressed);
    if (tabForm)
        connect(memo, &MemoQuery::gotFocus, tabForm, &TabForm::sendQueryFocus);
    connectReports();
    tab->pageGrid->addWidget(placed, row, editorColumn, span, 1);
    tab->pageGrid->setColumnStretch(editorColumn, 10);
    if (rows > 1)
        tab->reserveRows(columnGroup, rows);
    else
        tab->pageGrid->setRowStretch(row, 2);
}

// These types get a buttonEdit frame that owns the line editor and holds action buttons or
// sub-fields.
bool TQuery::framedType() const
{
    switch (DataType) {
    case Date:
    case DateAge:
    case Lookup:
    case LookupSearch:
    case RecordKey:
    case Time:
    case Browse:
    case Composite:
        return true;
    default:
        return false;
    }
}

// A framed editor returns -1. A plain one is fixed to its size hint's height, and that height is
// returned. Display and theme-button editors also return -1 and become read-only, frameless and
// unfocusable.
int TQuery::buildLineEditor(const QString &W, const QString &mask, const QString &options,
                            const QString &toolTip)
{
    int builtHeight = -1;
    if (framedType()) {
        const bool lookupType = DataType == Lookup || DataType == LookupSearch;
        // Only lookup types hand the tool tip to the frame. Time, Browse and Composite set no tool
        // tip at all, and the other types set it on the line editor below.
        editor = new buttonEdit(W, this, nullptr, lookupType ? toolTip : QString());
        // Under a style sheet the frame takes nothing from the page; elsewhere it inherits.
        if (JVglobals::isUsingStyleSheets())
            editor->setPalette(tab->palette());
        edit = editor->lineEditor();
    } else {
        // A money field shows its value once, in its own form (below).
        edit = new TQueryEdit(DataType == Money ? QString() : W, this, tab);
        // As tall as a frame of its own would stand: the height the editor asks for now.
        builtHeight = edit->sizeHint().height();
        edit->setFixedHeight(builtHeight);
        if (DataType == Display || DataType == ThemeButton) {
            builtHeight = -1;
            edit->setFrame(false);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
        }
    }
    const auto fieldToolTip = [&] { setPlainToolTip(edit, toolTip, 2, false); };
    switch (DataType) {
    case Text:
    case Digits:
        edit->setMaxLength(maximumLength(options));
        // "PW" anywhere in the options, not only as a whole item, turns on password echo.
        if (options.contains(QLatin1String("PW")))
            edit->setEchoMode(QLineEdit::Password);
        fieldToolTip();
        break;
    case Date:
    case DateAge: {
        // Dates, times and money show the server's value through showServerValue, which puts it in
        // the type's form or logs a line and shows it as it came.
        showServerValue(W);
        editor->addActionButton(QStringLiteral(":/images/button_select.png"),
                                QStringLiteral("Click to Open Calendar"));
        setPlainToolTip(edit, toolTip, 2, true);
        break;
    }
    case Lookup:
    case LookupSearch:
        editor->addActionButton(QStringLiteral(":/images/button_select.png"),
                                QStringLiteral("Click to Open Selection"));
        break;
    case Money:
        edit->setValidator(new MoneyValidator(-1000000.0, 1000000.0, edit));
        showServerValue(W);
        fieldToolTip();
        break;
    case RecordKey:
        editor->addActionButton(QStringLiteral(":/images/button_add.png"),
                                QStringLiteral("Click for a New Record"));
        editor->addOpenButton(QStringLiteral(":/images/button_edit.png"),
                              QStringLiteral("Click to Open Record"));
        fieldToolTip();
        break;
    case Phone:
        // The mask is set before the text because TQueryEdit::setText lays a value into the
        // current mask. A value that fits neither the mask nor its digits is shown unmasked.
        edit->setMask(phoneMask(mask));
        edit->setText(W);
        fieldToolTip();
        break;
    case Time:
        showServerValue(W);
        editor->addActionButton(QStringLiteral(":/images/button_select.png"),
                                QStringLiteral("Click for Time Choice"));
        break;
    case Masked12:
    case Masked14:
    case Masked15:
    case Masked16:
        // A mask of one character or none leaves the editor unmasked, and the value given to the
        // TQueryEdit constructor stays as it is.
        if (mask.size() > 1) {
            edit->setMask(mask);
            edit->setText(W);
        }
        fieldToolTip();
        break;
    case Browse:
        editor->addActionButton(QStringLiteral(":/images/button_browse.png"),
                                QStringLiteral("Click to Browse"));
        break;
    case ThemeButton:
        // The field's face is its button: the editor holding the theme number is never drawn,
        // nor placed over the button.
        edit->hide();
        fieldToolTip();
        break;
    case Composite:
        editor->setCompositeText(W);
        break;
    default: // Display
        fieldToolTip();
        break;
    }
    if (DataType == ThemeButton) {
        // The button's own reports are connected already.
        connect(edit, &TQueryEdit::focusChange, this, &TQuery::focusChange);
        connect(edit, &QLineEdit::returnPressed, this, &TQuery::EnterPressed);
    } else {
        connectLineEditor();
    }
    return builtHeight;
}

// The trimmed value becomes the stored value before any widget exists, so a field without a page
// still has a value for the change test. Button and None build nothing here. A blank row places an
// empty label of one text line's height, and every other type builds a line editor.
void TQuery::setText(const QString &value, const QString &mask, const QString &options,
                     const QString &toolTip)
{
    const QString W = value.isNull() ? QString() : value.trimmed();
    storedValue = W;
    if (!tab || !tab->pageGrid)
        return;
    int builtHeight = -1;
    switch (DataType) {
    case Button:
        break;
    case None:
        break;
    case YesNoType:
    case Radio:
    case CheckBoxes:
        setChoiceValue(W, options, toolTip);
        break;
    case Memo:
        buildMemo(W, options, toolTip);
        break;
    case BlankRow: {
        auto *blank = pageLabel(QString(), tab);
        blank->setFixedHeight(blank->sizeHint().height());
        tab->pageGrid->addWidget(blank, row, editorColumn);
        tab->pageGrid->setColumnStretch(editorColumn, 10);
        connectReports();
        break;
    }
    default:
        builtHeight = buildLineEditor(W, mask, options, toolTip);
        break;
    }

    // NOEDIT goes to the frame when there is one, otherwise to the plain line editor.
    const bool noEdit = options.contains(QLatin1String("NOEDIT"));
    if (noEdit) {
        if (editor)
            editor->setNOEDIT(true);
        else if (edit)
            edit->setNOEDIT(true);
    }
    // A frame is placed directly. A plain editor is placed through standInFramesPlace so it looks
    // and spaces like a frame. A style sheet of three characters or fewer is ignored.
    if (DataType != Button && DataType != ThemeButton && DataType != BlankRow) {
        if (editor)
            placeEditorWidget(editor);
        else if (edit)
            standInFramesPlace(noEdit, builtHeight);
        tab->pageGrid->setColumnStretch(editorColumn, 10);
        if (styleSheet.size() > 3) {
            if (editor)
                editor->setStyleSheet(styleSheet);
            else if (edit)
                edit->setStyleSheet(styleSheet);
        }
    }
    if (memo && styleSheet.size() > 3)
        memo->setStyleSheetIfLong(styleSheet);
    if (options.contains(QLatin1String("STRETCH=")))
        tab->pageGrid->setRowStretch(row, 1);
    // The server's value as the field shows it (cut to a length limit, read in the type's
    // form) is what a change is judged against.
    if (DataType != Button && DataType != None)
        keepShownValue();
}

// With `ownHeight` -1, TQueryEdit::placeInFace measures the editor's current size hint less its
// margins instead of the height taken at build time.
void TQuery::standInFramesPlace(bool noEdit, int ownHeight)
{
    buttonEdit *face = buttonEdit::faceOn(tab, DataType != Display, noEdit);
    // A NOEDIT editor was polished again (a style sheet may size read-only editors otherwise).
    edit->setFace(face, noEdit ? -1 : ownHeight);
    // The grid spaces it as it spaced the frame.
    if (face) {
        // Only the control type is copied from the face; the editor keeps its own size policy
        // otherwise.
        QSizePolicy policy = edit->sizePolicy();
        policy.setControlType(face->sizePolicy().controlType());
        edit->setSizePolicy(policy);
    }
    placeEditorWidget(edit);
}

// Lookup, lookup-search and record-key fields show their description inside their frame and never
// take a grid cell.
void TQuery::setDescription(const QString &description, const QString &options)
{
    const QString text = description.isNull() ? QString() : description;
    if (DataType == Lookup || DataType == RecordKey || DataType == LookupSearch) {
        if (editor)
            editor->setDescription(text);
        return;
    }
    if (!tab || !tab->pageGrid)
        return;
    // Descriptions sit in the fourth column of each four-column group: column 3 for group 0 and
    // column 7 for group 1.
    const int column = 4 * columnGroup + 3;
    // A NOEDIT field always gets a label, even for a blank text, so the description can be shown
    // disabled.
    const bool noEdit = options.contains(QLatin1String("NOEDIT"));
    // A blank description keeps its cell; its label is made when a text arrives.
    if (!noEdit && tab->addBlankDescription(text, row, column)) {
        tab->adjustSizeLater();
        return;
    }
    descriptionLabel = pageLabel(text, tab);
    descriptionLabel->adjustSize();
    tab->pageGrid->addWidget(descriptionLabel, row, column);
    tab->adjustSizeLater();
    if (noEdit)
        descriptionLabel->setEnabled(false);
}
