/*
 * A two-state check box that swallows mouse presses while NOEDIT, so a click cannot toggle it.
 */
#include "JVcheckBox.h"

#include <QMouseEvent>

JVcheckBox::JVcheckBox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    setTristate(false);
}

void JVcheckBox::mousePressEvent(QMouseEvent *event)
{
    if (noEdit) {
        event->accept();
        return;
    }
    QCheckBox::mousePressEvent(event);
}
