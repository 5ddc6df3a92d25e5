/*
 * Wraps a QVBoxLayout made on the widget itself; added widgets go straight into that layout.
 */
#include "JVVBox.h"

JVVBox::JVVBox(QWidget *parent)
    : QWidget(parent)
    , box(new QVBoxLayout(this))
{
}

JVVBox::~JVVBox() = default;

void JVVBox::addWidget(QWidget *widget)
{
    box->addWidget(widget);
}

void JVVBox::setStretchFactor(QWidget *widget, int stretch)
{
    box->setStretchFactor(widget, stretch);
}
