#include "FocusMark.h"

#include <QPainter>
#include <QPen>
#include <QWidget>

void FocusMark::paintOver(QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return;
    QPainter painter(widget);
    painter.setBrush(Qt::NoBrush);
    // A dark frame with a light line inside it stands out on a light face, a coloured one and
    // a caption's blue alike. The pen straddles the path: a 2-pixel pen one pixel in from the
    // edge keeps both of its pixels inside.
    QPen outer(widget->palette().color(QPalette::Active, QPalette::Highlight).darker(170));
    outer.setWidth(2);
    painter.setPen(outer);
    painter.drawRect(widget->rect().adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(widget->rect().adjusted(2, 2, -3, -3));
}
