#include "FocusMark.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <QWidget>

namespace {

const char *const overlayName = "jvFocusMark";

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

void FocusMark::paint(QPainter &painter, const QPalette &palette, const QRect &rect)
{
    if (rect.width() < 6 || rect.height() < 6)
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A dark frame with a light line inside it stands out on a light face, a coloured one and
    // a caption's blue alike. The pen straddles the path: a 2-pixel pen one pixel in from the
    // edge keeps both of its pixels inside.
    QPen outer(palette.color(QPalette::Active, QPalette::Highlight).darker(170));
    outer.setWidth(2);
    painter.setPen(outer);
    painter.drawRect(rect.adjusted(1, 1, -1, -1));
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(rect.adjusted(2, 2, -3, -3));
    painter.restore();
}

void FocusMark::paintOver(QWidget *widget)
{
    if (!widget || !widget->hasFocus())
        return;
    QPainter painter(widget);
    paint(painter, widget->palette(), widget->rect());
}

void FocusMark::keepShown(QWidget *widget, const std::function<QRect()> &area)
{
    if (!widget ||
        widget->findChild<QWidget *>(QLatin1String(overlayName), Qt::FindDirectChildrenOnly))
        return;
    new FocusMarkOverlay(widget, area);
}
