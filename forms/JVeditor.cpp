/*
 * A Latin1TextEdit with nothing added; only its constructor is defined here.
 */
#include "JVeditor.h"

JVeditor::JVeditor(QWidget *parent)
    : Latin1TextEdit(parent)
{
}
