/*
 * Shows a field's choices as a row of auto-exclusive radio buttons, with each button's value kept
 * at its index in values. Clicks, Space and choice keys change the checked button and report the
 * new value to the owning TQuery, which stores it only if the report succeeds; setValue checks a
 * button without reporting. While NOEDIT, user input is ignored and only the checked button stays
 * enabled.
 */
#include "RadioQuery.h"

#include "TQuery.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/jvprotocol.h"

#include <QKeyEvent>
#include <QStyle>

namespace {

// The code a radio group reports a change of choice with.
const QString &AK_RADIO = AK_RIGHT;

} // namespace

RadioQuery::RadioQuery(const QStringList &choices, QWidget *pageWidget, TQuery *field)
    : ChoiceGroup(pageWidget, field)
{
    setObjectName(QStringLiteral("Radio"));
    layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(1);
    const QList<Choice> entries = readChoices(choices, "RadioQuery");
    // Too few choices is only logged; the group is still built.
    if (entries.size() < 2)
        qCWarning(jvLogFields,
                  "RadioQuery::RadioQuery button prompts=%d, but need 2 or more Radio Buttons!",
                  int(entries.size()));
    if (page)
        setPalette(page->palette());
    for (const Choice &entry : entries) {
        auto *radio = new QRadioButton(entry.text, this);
        radio->setCheckable(true);
        radio->setAutoExclusive(true);
        adopt(radio);
        if (page)
            radio->setPalette(page->palette());
        layout->addSpacing(1);
        layout->addWidget(radio, 1);
        connect(radio, &QAbstractButton::clicked, this, &RadioQuery::somethingClicked);
        radios.append(radio);
        values.append(entry.value);
        // Set on every pass, so the last button's size hint decides the height.
        setFixedHeight(radio->sizeHint().height() + 4);
    }
}

QRadioButton *RadioQuery::button(int index) const
{
    return index >= 0 && index < radios.size() ? radios.at(index).data() : nullptr;
}

void RadioQuery::uncheck(QRadioButton *radio)
{
    // An auto-exclusive button ignores being unchecked while it is the checked one.
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
}

void RadioQuery::setValue(const QString &text)
{
    int match = -1;
    // A blank value, or one no button carries, leaves all buttons unchecked.
    if (!text.trimmed().isEmpty())
        match = int(values.indexOf(text));
    for (int i = 0; i < radios.size(); ++i) {
        if (i == match)
            radios.at(i)->setChecked(true);
        else
            uncheck(radios.at(i));
    }
    // The checked button may have changed, and only it stays enabled.
    if (noEdit)
        applyNOEDIT();
}

QString RadioQuery::value() const
{
    for (int i = 0; i < radios.size(); ++i) {
        if (radios.at(i)->isChecked())
            return values.at(i);
    }
    // Nothing checked reads as a single blank, the value spacePressed reports.
    return QStringLiteral(" ");
}

void RadioQuery::applyNOEDIT()
{
    for (QRadioButton *radio : qAsConst(radios))
        radio->setEnabled(radio->isChecked());
}

void RadioQuery::setNOEDIT(bool ne)
{
    noEdit = ne;
    setProperty("NOEDIT", ne);
    style()->unpolish(this);
    style()->polish(this);
    if (ne)
        applyNOEDIT();
}

void RadioQuery::reportChoice(const QString &choice)
{
    if (!owner)
        return;
    QPointer<TQuery> field = owner;
    // The report may delete the field, hence the second check; a blank choice is stored empty.
    if (field->report(AK_RADIO, JVglobals::escapeText(choice)) && field)
        field->setStoredValue(choice.trimmed().isEmpty() ? QString() : choice);
}

void RadioQuery::somethingClicked()
{
    // Clicking the stored choice again sends nothing.
    if (noEdit || !owner || value() == owner->getStoredValue())
        return;
    reportChoice(value());
}

void RadioQuery::spacePressed()
{
    if (noEdit)
        return;
    for (QRadioButton *radio : qAsConst(radios))
        uncheck(radio);
    reportChoice(QStringLiteral(" "));
}

void RadioQuery::choiceKey(QKeyEvent *event)
{
    if (noEdit)
        return;
    QPointer<RadioQuery> self(this);
    // A report may delete this group, so self is checked on each pass; Space unchecks every button
    // whose value does not match it.
    for (int i = 0; i < radios.size(); ++i) {
        if (!self)
            return;
        if (keyMatches(values.at(i), event)) {
            radios.at(i)->setChecked(true);
            reportChoice(values.at(i));
        } else if (event->key() == Qt::Key_Space) {
            uncheck(radios.at(i));
        }
    }
}
