#include "JVeditor.h"

JVeditor::JVeditor(QWidget *parent)
    : QTextEdit(parent)
{
}
