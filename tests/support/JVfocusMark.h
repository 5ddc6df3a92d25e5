#pragma once
// Reads the focus mark off a widget as the screen would show it (its children drawn too): the
// dark frame at the edge of the framed area with a light line just inside it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

namespace JVfocusMark {

// The mark's dark colour for a window whose highlight is (0, 0, 255).
inline QRgb dark()
{
    return qRgb(0, 0, 150);
}
inline QRgb light()
{
    return qRgb(255, 255, 255);
}

// The mark's dark colour in the colours of `palette`.
inline QRgb darkOf(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Highlight).darker(170).rgb();
}

// What is wrong with the mark framing `area` of `widget`, drawn in `markDark`; empty when it is
// there.
inline QString fault(QWidget *widget, const QRect &area, QRgb markDark = dark())
{
    const QImage face = widget->grab().toImage();
    const int middle = area.center().y();
    const QList<QPair<QPoint, QRgb>> expected{{{area.left(), middle}, markDark},
                                              {{area.left() + 1, middle}, markDark},
                                              {{area.left() + 2, middle}, light()},
                                              {{area.center().x(), area.top() + 1}, markDark}};
    for (const auto &point : expected) {
        const QRgb found = face.pixel(point.first);
        if (found != point.second)
            return QStringLiteral("at %1,%2: %3 where %4 belongs")
                .arg(point.first.x())
                .arg(point.first.y())
                .arg(QColor(found).name(), QColor(point.second).name());
    }
    return QString();
}

// A palette whose highlight gives the colours above.
inline void giveMarkColours(QWidget *window)
{
    QPalette look = window->palette();
    look.setColor(QPalette::Highlight, QColor(0, 0, 255));
    window->setPalette(look);
}

} // namespace JVfocusMark
