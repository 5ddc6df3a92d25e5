#include "FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <utility>

namespace {

const char *const overlayName = "jvFocusMark";

// The least contrast a focus frame keeps with the ground around it.
constexpr double MINIMUM_CONTRAST = 3.0;

double luminanceOf(const QColor &colour)
{
    const auto channel = [](qreal v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrastOf(const QColor &a, const QColor &b)
{
    const double la = luminanceOf(a), lb = luminanceOf(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// Lies over the widget it marks, transparent for the mouse and drawing nothing but the mark,
// and shows only while that widget has the keyboard.
class FocusMarkOverlay : public QWidget
{
public:
    FocusMarkOverlay(QWidget *marked, const std::function<QRect()> &area)
        : QWidget(marked)
        , marked(marked)
        , area(area)
    {
        setObjectName(QLatin1String(overlayName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // No background of any look, a style sheet's included: the widget below shows through.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        marked->installEventFilter(this);
        // Qt sends the focus events and then this signal from the same change: the signal alone
        // also covers a focus proxy's change and a change of no reason, which send no events.
        connect(qApp, &QApplication::focusChanged, this, &FocusMarkOverlay::follow);
        follow();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != marked)
            return false;
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(marked->rect());
            break;
        case QEvent::ChildAdded:
            // A child made later would lie over the mark.
            if (isVisible())
                raise();
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (!marked)
            return;
        QPainter painter(this);
        // The window's colours: a widget's own highlight may serve its content (a web page's
        // selection).
        FocusMark::paint(painter, marked->window()->palette(), area ? area() : rect());
    }

private:
    void follow()
    {
        const bool shown = marked && marked->hasFocus();
        if (shown) {
            setGeometry(marked->rect());
            raise();
            update();
        }
        setVisible(shown);
    }

    QPointer<QWidget> marked;
    std::function<QRect()> area;
};

} // namespace

void FocusMark::paint(QPainter &painter, const QPalette &palette, const QRect &rect,
                      const QColor &behind)
{
    if (rect.width() < 6 || rect.height() < 6)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A dark frame with a light line inside it stands out on a light face and a coloured one;
    // on a dark ground the two change places. The pen straddles the path: a 2-pixel pen one
    // pixel in from the edge keeps both of its pixels inside.
    QColor frame = palette.color(QPalette::Active, QPalette::Highlight).darker(170);
    QColor line = Qt::white;
    if (behind.isValid() && contrastOf(frame, behind) < MINIMUM_CONTRAST)
        std::swap(frame, line);
    QPen outer(frame);
    outer.setWidth(2);
    painter.setPen(outer);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(line, 1));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

void FocusMark::paintOver(QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return;
    QPainter painter(widget);
    // The frame lies at the widget's edge, on the ground of what holds it.
    const QWidget *holder = widget->parentWidget();
    const QColor behind = holder ? holder->palette().color(holder->backgroundRole()) : QColor();
    paint(painter, widget->palette(), widget->rect(), behind);
}

void FocusMark::keepShown(QWidget *widget, const std::function<QRect()> &area)
{
    if (!widget ||
        widget->findChild<QWidget *>(QLatin1String(overlayName), Qt::FindDirectChildrenOnly))
        return;
    new FocusMarkOverlay(widget, area);
}
