/*
 * Shows a Y/N value as two radio buttons in a row. setValue and choiceKey check one of them, and
 * value reads the choice back as "Y", "N" or " " when neither is checked. Space, or any text other
 * than a single Y or N, clears both. The focus and page looks change only the palettes of the
 * group and its two buttons.
 */
#include "YesNo.h"

#include <QKeyEvent>

YesNo::YesNo(QWidget *pageWidget, TQuery *field)
    : ChoiceGroup(pageWidget, field)
{
    setObjectName(QStringLiteral("YesNo"));
    layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    yes = new QRadioButton(QStringLiteral("Yes"), this);
    no = new QRadioButton(QStringLiteral("No"), this);
    adopt(yes);
    adopt(no);
    // Each button has a stretch of 4 and each of the three gaps a stretch of 1, so the pair sits
    // centred with even space around and between them.
    layout->addStretch(1);
    layout->addWidget(yes, 4);
    layout->addStretch(1);
    layout->addWidget(no, 4);
    layout->addStretch(1);
    if (page) {
        setPalette(page->palette());
        yes->setPalette(page->palette());
        no->setPalette(page->palette());
    }
    // The buttons' preferred height plus 4 px leaves a little room around them.
    setFixedHeight(yes->sizeHint().height() + 4);
}

void YesNo::uncheckBoth()
{
    // Auto-exclusive buttons refuse to uncheck the checked one.
    for (QRadioButton *button : {yes.data(), no.data()}) {
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
}

// Only "Y", "y", "N" and "n" check a button. A value such as "Yes" or " " clears both, and value()
// then gives " ".
void YesNo::setValue(const QString &text)
{
    if (text == QLatin1String("Y") || text == QLatin1String("y"))
        yes->setChecked(true);
    else if (text == QLatin1String("N") || text == QLatin1String("n"))
        no->setChecked(true);
    else
        uncheckBoth();
}

QString YesNo::value() const
{
    if (yes->isChecked())
        return QStringLiteral("Y");
    if (no->isChecked())
        return QStringLiteral("N");
    // With neither button checked the value is a single space, not an empty string.
    return QStringLiteral(" ");
}

void YesNo::spacePressed()
{
    uncheckBoth();
}

void YesNo::choiceKey(QKeyEvent *event)
{
    // Any key other than Y, N and Space leaves the choice as it is.
    switch (event->key()) {
    case Qt::Key_Y:
        yes->setChecked(true);
        break;
    case Qt::Key_N:
        no->setChecked(true);
        break;
    case Qt::Key_Space:
        uncheckBoth();
        break;
    default:
        break;
    }
}

// The group and both buttons end up with black text on pale yellow in the Active group. After that
// the group alone gets white WindowText in every colour group, and repaint draws the new look at
// once.
void YesNo::showFocusLook()
{
    const QPalette blue(QColor(QStringLiteral("MediumBlue")));
    for (QWidget *widget : {static_cast<QWidget *>(this), static_cast<QWidget *>(yes.data()),
                            static_cast<QWidget *>(no.data())})
        widget->setPalette(blue);
    QPalette look = palette();
    look.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    look.setColor(QPalette::Active, QPalette::Window, QColor(255, 255, 150));
    setPalette(look);
    yes->setPalette(look);
    no->setPalette(look);
    look = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        look.setColor(group, QPalette::WindowText, Qt::white);
    setPalette(look);
    repaint();
}

void YesNo::showPageLook()
{
    // Without a page, the default palette is used.
    const QPalette look = page ? page->palette() : QPalette();
    setPalette(look);
    yes->setPalette(look);
    no->setPalette(look);
}
