/*
 * Builds one check box per choice in a stretched row and maps between the checked boxes and a
 * string of their values. setValue checks each box whose value appears as one character of the
 * text, and value() joins the checked values in list order. setNOEDIT locks the boxes but keeps
 * the checked ones enabled.
 */
#include "CheckBoxQuery.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"

#include <QKeyEvent>
#include <QStyle>

// These flags are shared by every check-box group, so the set-or-clear alternation of Space
// carries on across groups.
bool CheckBoxQuery::repeatFlag = false;
bool CheckBoxQuery::pressFlag = false;

CheckBoxQuery::CheckBoxQuery(const QStringList &choices, QWidget *pageWidget, TQuery *field)
    : ChoiceGroup(pageWidget, field)
{
    setObjectName(QStringLiteral("YesNo"));
    setMinimumWidth(standardButtonSize.width());
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addStretch(1);
    const QList<Choice> entries = readChoices(choices, "CheckQuery");
    if (entries.isEmpty())
        qCWarning(jvLogFields,
                  "CheckQuery::CheckQuery button prompts=%d, but need 1 or more CheckQuery "
                  "Buttons!",
                  int(entries.size()));
    for (const Choice &entry : entries) {
        auto *box = new JVcheckBox(entry.text, this);
        adopt(box);
        layout->addWidget(box, 4);
        layout->addStretch(1);
        boxes.append(box);
        values.append(entry.value);
        // Each box resets the fixed height, so the group is as tall as a box plus 4.
        setFixedHeight(box->sizeHint().height() + 4);
    }
    setNOEDIT(false);
}

JVcheckBox *CheckBoxQuery::box(int index) const
{
    return index >= 0 && index < boxes.size() ? boxes.at(index).data() : nullptr;
}

void CheckBoxQuery::setValue(const QString &text)
{
    for (int i = 0; i < boxes.size(); ++i) {
        bool on = false;
        for (const QChar c : text) {
            // Example: the text "AC" checks the boxes valued "A" and "C". A value longer than one
            // character never matches.
            if (c != QLatin1Char(' ') && QString(c) == values.at(i))
                on = true;
        }
        boxes.at(i)->setChecked(on);
    }
    if (noEdit)
        applyNOEDIT();
}

QString CheckBoxQuery::value() const
{
    QString checked;
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes.at(i)->isChecked())
            checked += values.at(i);
    }
    return checked;
}

void CheckBoxQuery::applyNOEDIT()
{
    for (JVcheckBox *box : qAsConst(boxes)) {
        box->setNOEDIT(noEdit);
        box->setEnabled(!noEdit || box->isChecked());
    }
}

void CheckBoxQuery::setNOEDIT(bool ne)
{
    noEdit = ne;
    setProperty("NOEDIT", ne);
    // Re-polishing makes style-sheet rules on the NOEDIT property take effect at once.
    style()->unpolish(this);
    style()->polish(this);
    applyNOEDIT();
}

void CheckBoxQuery::setAll(bool &flag)
{
    for (JVcheckBox *box : qAsConst(boxes))
        box->setChecked(flag);
    // The flag is flipped after use, so successive calls check all boxes and then clear them all.
    flag = !flag;
}

void CheckBoxQuery::spacePressed()
{
    if (!noEdit)
        setAll(pressFlag);
}

void CheckBoxQuery::choiceKey(QKeyEvent *event)
{
    if (noEdit)
        return;
    // Only an auto-repeated Space arrives here; a fresh press goes to spacePressed, and each kind
    // has its own flag.
    if (event->key() == Qt::Key_Space) {
        setAll(repeatFlag);
        return;
    }
    for (int i = 0; i < boxes.size(); ++i) {
        if (keyMatches(values.at(i), event))
            boxes.at(i)->toggle();
    }
}
