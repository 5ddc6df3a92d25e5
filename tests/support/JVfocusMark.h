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

#include <cmath>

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

// What is wrong with the mark framing `area` of `widget`, its frame drawn in `frame` and the
// line inside it in `line`; empty when it is there.
inline QString fault(QWidget *widget, const QRect &area, QRgb frame = dark(), QRgb line = light())
{
    const QImage face = widget->grab().toImage();
    const int middle = area.center().y();
    const QList<QPair<QPoint, QRgb>> expected{{{area.left(), middle}, frame},
                                              {{area.left() + 1, middle}, frame},
                                              {{area.left() + 2, middle}, line},
                                              {{area.center().x(), area.top() + 1}, frame}};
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

// The contrast ratio of two colours, as the accessibility guidelines reckon it.
inline double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// What is wrong with the mark a button draws over its face in its own colours: on a ground
// around it that the dark frame would not stand out from (3:1), the frame is light and the line
// inside it dark.
inline QString buttonFault(QWidget *button)
{
    const QRgb markDark = darkOf(button->palette());
    const QWidget *holder = button->parentWidget();
    const bool darkGround =
        holder && contrast(QColor(markDark), holder->palette().color(holder->backgroundRole())) < 3;
    return darkGround ? fault(button, button->rect(), light(), markDark)
                      : fault(button, button->rect(), markDark);
}

// A palette whose highlight gives the colours above.
inline void giveMarkColours(QWidget *window)
{
    QPalette look = window->palette();
    look.setColor(QPalette::Highlight, QColor(0, 0, 255));
    window->setPalette(look);
}

} // namespace JVfocusMark
