/*
 * Wraps a QHBoxLayout made on the widget itself; added widgets go straight into that layout.
 */
#include "JVHBox.h"

JVHBox::JVHBox(QWidget *parent)
    : QWidget(parent)
    , box(new QHBoxLayout(this))
{
}

JVHBox::~JVHBox() = default;

void JVHBox::addWidget(QWidget *widget)
{
    box->addWidget(widget);
}

void JVHBox::setStretchFactor(QWidget *widget, int stretch)
{
    box->setStretchFactor(widget, stretch);
}
