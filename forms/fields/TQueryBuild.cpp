// The widgets of an entry field by data type: prompt, editor and description in one row of the
// field's column group on its page.

#include "TQuery.h"

#include "DateValidator.h"
#include "JVTimeValidator.h"
#include "MoneyValidator.h"

#include "core/JVglobals.h"
#include "core/JvTranslate.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"

#include <QRegularExpression>

namespace {

constexpr int DEFAULT_MAX_LENGTH = 5000;

QLabel *pageLabel(const QString &text, Tab *page)
{
    auto *label = new QLabel(page);
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setText(text);
    label->setPalette(page->palette());
    label->setFont(page->font());
    return label;
}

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

void setPlainToolTip(QWidget *widget, const QString &toolTip, int longerThan, bool trimmed)
{
    if ((trimmed ? toolTip.trimmed() : toolTip).size() > longerThan)
        widget->setToolTip(toolTip.toHtmlEscaped());
}

} // namespace

int TQuery::maximumLength(const QString &options)
{
    // "=" and digits; the word "STRETCH=" is no length.
    static const QRegularExpression length(QStringLiteral("(?<!STRETCH)=(\\d{1,4})"));
    int result = DEFAULT_MAX_LENGTH;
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

void TQuery::placeEditorWidget(QWidget *widget)
{
    if (!tab || !tab->pageGrid || !widget)
        return;
    tab->pageGrid->addWidget(widget, row, editorColumn);
}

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

void TQuery::setPrompt(const QString &promptText, const QString &formatText, const QString &toolTip)
{
    prompt = promptText;
    format = formatText;
    if (!tab)
        return;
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
        if (!parts.at(0).isEmpty()) {
            promptLabel = pageLabel(label + QLatin1Char(' '), tab);
            promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tab->pageGrid->addWidget(promptLabel, row, promptColumn);
        }
        buildChoiceGroup(parts.value(1).split(QLatin1Char('~')), toolTip);
        return;
    }
    promptLabel = pageLabel(format.contains(QLatin1String("FRAME")) ? QStringLiteral(" ")
                                                                    : prompt + QLatin1Char(' '),
                            tab);
    promptLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (tab->pageGrid)
        tab->pageGrid->addWidget(promptLabel, row, promptColumn);
}

void TQuery::buildChoiceGroup(const QStringList &choices, const QString &toolTip)
{
    // The yes/no, radio and check-box groups are built by their own editors.
    Q_UNUSED(toolTip);
    qDebug("TQuery query %d: choice group of %d choices not built yet", qn, int(choices.size()));
}

void TQuery::buildMemo(const QString &W, const QString &options, const QString &toolTip)
{
    // The memo field is built by its own editor.
    Q_UNUSED(W);
    Q_UNUSED(options);
    Q_UNUSED(toolTip);
    qDebug("TQuery query %d: memo field not built yet", qn);
}

void TQuery::buildLineEditor(const QString &W, const QString &mask, const QString &options,
                             const QString &toolTip)
{
    const bool lookupType = DataType == Lookup || DataType == LookupSearch;
    editor = new buttonEdit(W, this, nullptr, lookupType ? toolTip : QString());
    editor->setPalette(tab->palette());
    TQueryEdit *edit = editor->lineEditor();
    const auto fieldToolTip = [&] { setPlainToolTip(edit, toolTip, 2, false); };
    switch (DataType) {
    case Text:
    case Digits:
        edit->setMaxLength(maximumLength(options));
        if (options.contains(QLatin1String("PW")))
            edit->setEchoMode(QLineEdit::Password);
        fieldToolTip();
        break;
    case Date:
    case DateAge: {
        QString shown = W;
        if (!W.isEmpty() && !JVglobals::dateFromString(W).isValid()) {
            editor->setDescription(QStringLiteral("INVALID DATE"));
        } else {
            shown = dateFixup(W);
            if (W.isEmpty())
                editor->setDescription(QString());
            storedValue = shown;
        }
        edit->setText(shown);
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
        if (!W.contains(QLatin1Char('$')) && !W.trimmed().isEmpty())
            edit->setText(QLatin1Char('$') + W);
        edit->setValidator(new MoneyValidator(-1000000.0, 1000000.0, edit));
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
        edit->setMask(phoneMask(mask));
        edit->setText(W);
        fieldToolTip();
        break;
    case Time:
        edit->setText(timeFixup(W));
        editor->addActionButton(QStringLiteral(":/images/button_select.png"),
                                QStringLiteral("Click for Time Choice"));
        break;
    case Masked12:
    case Masked14:
    case Masked15:
    case Masked16:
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
        edit->setReadOnly(true);
        edit->hide();
        fieldToolTip();
        break;
    case Composite: {
        const QStringList parts = W.split(QLatin1Char('^'));
        edit->setText(parts.at(0));
        if (parts.size() > 1)
            editor->setSubField1(parts.at(1));
        if (parts.size() > 2)
            editor->setSubField2(parts.at(2));
        if (parts.size() > 3)
            editor->setSubField3(parts.at(3));
        storedValue = editor->rawText();
        break;
    }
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
}

void TQuery::setText(const QString &value, const QString &mask, const QString &options,
                     const QString &toolTip)
{
    const QString W = value.isNull() ? QString() : value.trimmed();
    storedValue = W;
    if (!tab || !tab->pageGrid)
        return;
    switch (DataType) {
    case Button:
        break;
    case None:
        break;
    case YesNoType:
    case Radio:
    case CheckBoxes:
        // The group's value and NOEDIT state are set by its editor.
        break;
    case Memo:
        buildMemo(W, options, toolTip);
        break;
    case BlankRow: {
        auto *blank = pageLabel(QString(), tab);
        blank->setFixedHeight(blank->sizeHint().height());
        tab->pageGrid->addWidget(blank, row, editorColumn);
        tab->pageGrid->setColumnStretch(editorColumn, 10);
        blankRow = blank;
        connectReports();
        break;
    }
    default:
        buildLineEditor(W, mask, options, toolTip);
        break;
    }

    if (editor && options.contains(QLatin1String("NOEDIT")))
        editor->setNOEDIT(true);
    if (DataType != Button && DataType != BlankRow) {
        if (editor)
            placeEditorWidget(editor);
        tab->pageGrid->setColumnStretch(editorColumn, 10);
        if (editor && styleSheet.size() > 3)
            editor->setStyleSheet(styleSheet);
    }
    if (options.contains(QLatin1String("STRETCH=")))
        tab->pageGrid->setRowStretch(row, 1);
}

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
    descriptionLabel = pageLabel(text, tab);
    descriptionLabel->adjustSize();
    tab->pageGrid->addWidget(descriptionLabel, row, 4 * columnGroup + 3);
    tab->adjustSize();
    if (options.contains(QLatin1String("NOEDIT")))
        descriptionLabel->setEnabled(false);
}
