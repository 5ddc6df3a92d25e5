// Draws the embedded icons into resources/images/. Run by hand after changing a drawing:
//   g++ -std=c++17 -fPIC drawicons.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/drawicons
//   QT_QPA_PLATFORM=offscreen /tmp/drawicons ../images
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>

namespace {
using Draw = std::function<void(QPainter &)>;

// Every drawing works on a 32 x 32 canvas and is scaled to the icon's size.
void save(const QString &dir, const QString &name, int size, const Draw &draw)
{
    // ARGB32 keeps an alpha channel, and the transparent fill leaves every pixel a drawing does
    // not touch clear in the saved PNG.
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are in 32-unit canvas space. For a 16-pixel icon the factor is 0.5, so
    // the disc's 26-unit circle becomes 13 pixels. For a 24-pixel button the factor is 0.75 and
    // the same circle becomes 19.5 pixels.
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    // The painter is ended before saving so that all drawing has been applied to the image when it
    // is written.
    p.end();
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Every stroked line in these drawings uses round caps and joins, so line ends and corners stay
// soft when scaled down.
QPen pen(const QColor &c, double w)
{
    return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The circle spans 3 to 29 on each axis, a 3-unit margin inside the canvas. darker(140) divides
// the fill's brightness by 1.4 to give the outline colour.
void disc(QPainter &p, const QColor &fill)
{
    p.setPen(pen(fill.darker(140), 1.5));
    p.setBrush(fill);
    p.drawEllipse(QRectF(3, 3, 26, 26));
}

// The pixel size is in canvas units, so it is scaled too: 18 on a 16-pixel icon gives 9 real
// pixels. The text is centred on the whole 32 by 32 canvas.
void letter(QPainter &p, const QString &text, const QColor &colour, int pixel = 18)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixel);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, text);
}

// The face is a yellow disc with two dark eyes. The mouth is an arc whose angles are in sixteenths
// of a degree, counted anticlockwise from three o'clock.
void face(QPainter &p, bool happy)
{
    disc(p, QColor(255, 210, 60));
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10, 10, 4, 5));
    p.drawEllipse(QRectF(18, 10, 4, 5));
    p.setPen(pen(QColor(60, 40, 0), 2));
    p.setBrush(Qt::NoBrush);
    // Happy runs from 200 to 340 degrees, the lower half of its ellipse, which curves up as a
    // smile. Sad runs from 20 to 160 degrees, the upper half of an ellipse set lower at y 19,
    // which curves down.
    if (happy)
        p.drawArc(QRectF(9, 11, 14, 12), 200 * 16, 140 * 16);
    else
        p.drawArc(QRectF(9, 19, 14, 10), 20 * 16, 140 * 16);
}

// The pole is drawn first, from y 4 to 29. The cloth's left edge sits at x 9, just right of the
// pole, and its top and bottom edges are matching cubic waves.
void flag(QPainter &p, const QColor &c)
{
    p.setPen(pen(QColor(80, 60, 40), 2.5));
    p.drawLine(QPointF(8, 4), QPointF(8, 29));
    p.setPen(pen(c.darker(140), 1));
    p.setBrush(c);
    QPainterPath path;
    path.moveTo(9, 5);
    path.cubicTo(15, 2, 19, 9, 27, 6);
    path.lineTo(27, 17);
    path.cubicTo(19, 20, 15, 13, 9, 16);
    path.closeSubpath();
    p.drawPath(path);
}

// The sheet has a folded corner between (20,3) and (26,9), outlined by the polyline. The band is
// drawn last with no pen and starts at x 4, left of the sheet's edge at 7, so text placed on it by
// letter() sits over both.
void page(QPainter &p, const QColor &band)
{
    p.setPen(pen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    QPolygonF sheet({QPointF(7, 3), QPointF(20, 3), QPointF(26, 9), QPointF(26, 29),
                     QPointF(7, 29)});
    p.drawPolygon(sheet);
    // The fold is stroked over the already drawn sheet so its crease lines show on top of the
    // white fill.
    p.drawPolyline(QPolygonF({QPointF(20, 3), QPointF(20, 9), QPointF(26, 9)}));
    p.setPen(Qt::NoPen);
    p.setBrush(band);
    p.drawRect(QRectF(4, 15, 19, 10));
}

// The arrow points right, with its tip at x 28.
void arrow(QPainter &p, bool right, const QColor &c)
{
    p.setPen(pen(c.darker(130), 1.5));
    p.setBrush(c);
    QPolygonF a({QPointF(5, 12), QPointF(17, 12), QPointF(17, 5), QPointF(28, 16),
                 QPointF(17, 27), QPointF(17, 20), QPointF(5, 20)});
    // For a left arrow each point is mirrored about the canvas centre line, x becoming 32 - x. The
    // tip at 28 moves to 4 and the tail at 5 moves to 27.
    if (!right) {
        for (QPointF &pt : a)
            pt.setX(32 - pt.x());
    }
    p.drawPolygon(a);
}

// The printer is drawn back to front: paper entering at the top, then the body over it, then the
// output sheet over the body's lower part with two lines of print.
void printerBody(QPainter &p)
{
    p.setPen(pen(QColor(60, 60, 70), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 4, 14, 10));
    p.setBrush(QColor(150, 155, 170));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 19, 14, 10));
    p.setPen(pen(QColor(60, 60, 70), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
}

// The handle is drawn before the lens, so the lens fill hides the handle's inner end. The lens
// centre is at 12.5, which is 3 plus half of 19.
void magnifier(QPainter &p, const QString &sign)
{
    p.setPen(pen(QColor(70, 70, 80), 3));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(pen(QColor(70, 70, 80), 2));
    p.setBrush(QColor(210, 230, 255));
    p.drawEllipse(QRectF(3, 3, 19, 19));
    // An empty sign gives the plain search glass.
    if (sign.isEmpty())
        return;
    p.setPen(pen(QColor(20, 60, 160), 2.5));
    // "-" and "+" share this horizontal bar. Only "+" adds the vertical one; any other non-empty
    // sign gets the bar alone.
    p.drawLine(QPointF(8, 12.5), QPointF(17, 12.5));
    if (sign == QLatin1String("+"))
        p.drawLine(QPointF(12.5, 8), QPointF(12.5, 17));
}

// The box is a rounded white square. When checked, a thick green tick is drawn inside it, reaching
// past its centre.
void checkBox(QPainter &p, bool checked)
{
    p.setPen(pen(QColor(70, 70, 80), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(5, 5, 22, 22), 3, 3);
    if (checked) {
        p.setPen(pen(QColor(20, 130, 40), 3.5));
        p.drawPolyline(QPolygonF({QPointF(9, 16), QPointF(14, 22), QPointF(23, 9)}));
    }
}

void tick(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 4));
    p.drawPolyline(QPolygonF({QPointF(7, 17), QPointF(13, 24), QPointF(25, 8)}));
}

void cross(QPainter &p, const QColor &c)
{
    p.setPen(pen(c, 4));
    p.drawLine(QPointF(9, 9), QPointF(23, 23));
    p.drawLine(QPointF(23, 9), QPointF(9, 23));
}
} // namespace

// A QGuiApplication must exist before fonts can be used to render text into images.
// QT_QPA_PLATFORM=offscreen lets it run without a display.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // The output directory is the first argument, or the current directory when none is given.
    // mkpath creates it along with any missing parents.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    // Each save() call below picks one of these two sizes, and the same 32-unit drawing is scaled
    // to it.
    const int tag = 16;    // list mark-up icons
    const int button = 24; // buttons and tool bars

    save(dir, "paperclip", tag, [](QPainter &p) {
        p.setPen(pen(QColor(90, 100, 120), 2.5));
        QPainterPath path;
        path.moveTo(20, 10);
        path.lineTo(20, 24);
        // QPainterPath::arcTo takes whole degrees, not sixteenths, and a negative sweep turns
        // clockwise. The two half turns form the clip's bottom and top bends.
        path.arcTo(QRectF(12, 20, 8, 8), 0, -180);
        path.lineTo(12, 7);
        path.arcTo(QRectF(12, 3, 12, 8), 180, -180);
        path.lineTo(24, 24);
        p.drawPath(path);
    });
    save(dir, "checkbox_unchecked", tag, [](QPainter &p) { checkBox(p, false); });
    save(dir, "checkbox_checked", tag, [](QPainter &p) { checkBox(p, true); });
    save(dir, "warn", tag, [](QPainter &p) {
        p.setPen(pen(QColor(170, 110, 0), 1.5));
        p.setBrush(QColor(255, 200, 40));
        p.drawPolygon(QPolygonF({QPointF(16, 3), QPointF(30, 28), QPointF(2, 28)}));
        letter(p, QStringLiteral("!"), Qt::black, 17);
    });
    save(dir, "ok", tag, [](QPainter &p) {
        disc(p, QColor(60, 170, 70));
        tick(p, Qt::white);
    });
    save(dir, "nogo", tag, [](QPainter &p) {
        disc(p, QColor(210, 40, 40));
        p.setPen(pen(Qt::white, 4));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
    });
    save(dir, "smile", tag, [](QPainter &p) { face(p, true); });
    save(dir, "sad", tag, [](QPainter &p) { face(p, false); });
    save(dir, "tips", tag, [](QPainter &p) {
        p.setPen(pen(QColor(170, 130, 0), 1.5));
        p.setBrush(QColor(255, 235, 110));
        p.drawEllipse(QRectF(7, 2, 18, 18));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(12, 20, 8, 7));
        p.drawLine(QPointF(13, 29), QPointF(19, 29));
    });
    save(dir, "redflag", tag, [](QPainter &p) { flag(p, QColor(220, 40, 40)); });
    save(dir, "greenflag", tag, [](QPainter &p) { flag(p, QColor(40, 170, 60)); });
    save(dir, "abort", tag, [](QPainter &p) {
        p.setPen(pen(QColor(140, 0, 0), 1.5));
        p.setBrush(QColor(220, 30, 30));
        QPolygonF octagon;
        // Starting at 22.5 degrees and stepping by 45 puts a flat edge at the top, bottom, left
        // and right. The eight points lie on a radius of 13.5 around the canvas centre (16,16).
        for (int i = 0; i < 8; ++i) {
            const double a = (22.5 + 45 * i) * 3.14159265 / 180;
            octagon << QPointF(16 + 13.5 * std::cos(a), 16 + 13.5 * std::sin(a));
        }
        p.drawPolygon(octagon);
        cross(p, Qt::white);
    });
    save(dir, "info", tag, [](QPainter &p) {
        disc(p, QColor(40, 110, 210));
        letter(p, QStringLiteral("i"), Qt::white, 20);
    });
    save(dir, "pdf", tag, [](QPainter &p) {
        page(p, QColor(200, 30, 30));
        letter(p, QStringLiteral("PDF"), Qt::white, 8);
    });
    save(dir, "bell", tag, [](QPainter &p) {
        p.setPen(pen(QColor(150, 110, 0), 1.5));
        p.setBrush(QColor(250, 200, 50));
        QPainterPath path;
        path.moveTo(6, 24);
        path.cubicTo(9, 20, 8, 6, 16, 5);
        path.cubicTo(24, 6, 23, 20, 26, 24);
        path.closeSubpath();
        p.drawPath(path);
        p.drawEllipse(QRectF(13, 24, 6, 5));
    });
    save(dir, "redo", tag, [](QPainter &p) {
        p.setPen(pen(QColor(30, 120, 60), 3));
        // The arc covers 30 to 310 degrees, leaving a gap on the right. The filled triangle at the
        // top right serves as the arrowhead at the arc's open end.
        p.drawArc(QRectF(5, 7, 20, 20), 30 * 16, 280 * 16);
        p.setBrush(QColor(30, 120, 60));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(19, 3), QPointF(29, 10), QPointF(18, 14)}));
    });
    save(dir, "word", tag, [](QPainter &p) {
        page(p, QColor(40, 80, 180));
        letter(p, QStringLiteral("W"), Qt::white, 10);
    });
    save(dir, "buddy", tag, [](QPainter &p) {
        p.setPen(pen(QColor(30, 70, 140), 1.5));
        p.setBrush(QColor(90, 150, 230));
        p.drawEllipse(QRectF(10, 3, 12, 12));
        p.drawRoundedRect(QRectF(5, 17, 22, 13), 6, 6);
    });
    save(dir, "phone", tag, [](QPainter &p) {
        p.setPen(pen(QColor(30, 30, 30), 1.5));
        p.setBrush(QColor(60, 60, 70));
        p.drawRoundedRect(QRectF(9, 2, 14, 28), 3, 3);
        p.setBrush(QColor(170, 210, 250));
        p.drawRect(QRectF(11, 5, 10, 17));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(14.5, 24, 3, 3));
    });
    save(dir, "googly", tag, [](QPainter &p) {
        // The same eye is drawn at two x offsets. The pupil is shifted 5 units right and 7 down
        // inside each white, so both eyes look the same way.
        for (double x : {3.0, 17.0}) {
            p.setPen(pen(QColor(40, 40, 40), 1.5));
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(x, 7, 12, 16));
            p.setBrush(Qt::black);
            p.drawEllipse(QRectF(x + 5, 14, 6, 7));
        }
    });

    save(dir, "button_add", button, [](QPainter &p) {
        disc(p, QColor(60, 170, 70));
        p.setPen(pen(Qt::white, 4));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
    });
    save(dir, "button_browse", button, [](QPainter &p) {
        p.setPen(pen(QColor(160, 120, 20), 1.5));
        p.setBrush(QColor(250, 205, 90));
        // The polygon's raised step from x 12 to 15 forms the folder's tab.
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(15, 11),
                                 QPointF(29, 11), QPointF(29, 27), QPointF(3, 27)}));
    });
    save(dir, "button_cancel", button, [](QPainter &p) {
        disc(p, QColor(210, 50, 50));
        cross(p, Qt::white);
    });
    save(dir, "button_edit", button, [](QPainter &p) {
        p.setPen(pen(QColor(60, 60, 60), 1.5));
        p.setBrush(QColor(250, 200, 60));
        p.drawPolygon(QPolygonF({QPointF(22, 3), QPointF(29, 10), QPointF(11, 28),
                                 QPointF(3, 29), QPointF(4, 21)}));
        p.setBrush(QColor(230, 120, 120));
        // This second polygon reuses the pencil's two top corners, so the pink end exactly caps
        // the yellow body.
        p.drawPolygon(QPolygonF({QPointF(22, 3), QPointF(29, 10), QPointF(26, 13),
                                 QPointF(19, 6)}));
    });
    save(dir, "button_exit", button, [](QPainter &p) {
        p.setPen(pen(QColor(90, 60, 30), 1.5));
        p.setBrush(QColor(170, 120, 70));
        // The door is drawn first, so the exit arrow from arrow() lies over it.
        p.drawRect(QRectF(5, 3, 14, 26));
        arrow(p, true, QColor(210, 60, 50));
    });
    save(dir, "button_save", button, [](QPainter &p) {
        p.setPen(pen(QColor(30, 50, 110), 1.5));
        p.setBrush(QColor(60, 100, 200));
        p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(24, 4), QPointF(28, 8),
                                 QPointF(28, 28), QPointF(4, 28)}));
        p.setBrush(Qt::white);
        // The white label at the top and the light panel at the bottom are drawn over the blue
        // body.
        p.drawRect(QRectF(9, 4, 13, 8));
        p.setBrush(QColor(220, 225, 235));
        p.drawRect(QRectF(8, 17, 16, 11));
    });
    save(dir, "button_select", button, [](QPainter &p) {
        disc(p, QColor(40, 110, 210));
        tick(p, Qt::white);
    });
    save(dir, "find", button, [](QPainter &p) { magnifier(p, QString()); });
    save(dir, "zoomin", button, [](QPainter &p) { magnifier(p, QStringLiteral("+")); });
    save(dir, "zoomout", button, [](QPainter &p) { magnifier(p, QStringLiteral("-")); });
    save(dir, "next", button, [](QPainter &p) { arrow(p, true, QColor(50, 120, 220)); });
    save(dir, "previous", button, [](QPainter &p) { arrow(p, false, QColor(50, 120, 220)); });
    save(dir, "refresh", button, [](QPainter &p) {
        p.setPen(pen(QColor(40, 130, 70), 3));
        // The arc spans 60 to 330 degrees, leaving a gap at the upper right. The triangle drawn
        // after it at x 17 to 26 sits in that gap at the top.
        p.drawArc(QRectF(5, 5, 22, 22), 60 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 130, 70));
        p.drawPolygon(QPolygonF({QPointF(17, 1), QPointF(26, 6), QPointF(17, 11)}));
    });
    save(dir, "print", button, [](QPainter &p) { printerBody(p); });
    save(dir, "printer", button, [](QPainter &p) {
        printerBody(p);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 200, 80));
        // The printer icon is the print icon plus one small green dot on the body's right side.
        p.drawEllipse(QRectF(24, 15, 3, 3));
    });
    // The form icon is a page with a blue band and two white lines of text across the band.
    save(dir, "printform", button, [](QPainter &p) {
        page(p, QColor(80, 120, 200));
        p.setPen(pen(Qt::white, 1.5));
        p.drawLine(QPointF(7, 18), QPointF(20, 18));
        p.drawLine(QPointF(7, 22), QPointF(17, 22));
    });
    // The exit code is 0 whether or not each image was written.
    return 0;
}
