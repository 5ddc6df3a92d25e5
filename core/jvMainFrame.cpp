/*
 * Draws the picture, when it is not null, across the full width at the bottom, then lets QFrame
 * paint its border over it.
 */
#include "jvMainFrame.h"

#include <QPainter>

jvMainFrame::jvMainFrame(QWidget *parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
}

jvMainFrame::~jvMainFrame() = default;

void jvMainFrame::paintEvent(QPaintEvent *event)
{
    if (!picture.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(QRect(0, height() - picture.height(), width(), picture.height()),
                           picture);
    }
    QFrame::paintEvent(event);
}
