/*
 * A time-picker button that emits its own caption, lower-cased, when clicked.
 */
#include "tButton.h"

tButton::tButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
}

void tButton::gotClicked()
{
    emit toDspTime(text().toLower());
}
