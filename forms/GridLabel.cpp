/*
 * Builds a rows-by-columns grid of labels for server text, then lets the server fill each cell.
 * The constructor reads a column count and per-column stretches from the second piece and a frame
 * letter from the fourth. It clamps both counts to MAXCELLS and creates one JV_Label per cell in a
 * jvGridLayout on an inner widget. setDisplay finds a cell through cell(), which checks the
 * bounds, and sets its text, alignment, frame and theme colours.
 */
#include "GridLabel.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVtheme.h"
#include "core/JvTranslate.h"
#include "core/widgets/jvGridLayout.h"

#include <QHBoxLayout>

namespace {

QPalette grayPalette(const QPalette &palette)
{
    return JVglobals::makePalette(palette, Qt::gray, Qt::gray, Qt::gray, Qt::gray, Qt::gray,
                                  Qt::gray);
}

// Only the four roles a theme defines change; the widget's other palette colours stay.
void paintTheme(QWidget *widget, const JVtheme *theme)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, theme->foreground);
    palette.setColor(QPalette::Window, theme->background);
    palette.setColor(QPalette::Text, theme->text);
    palette.setColor(QPalette::Base, theme->base);
    widget->setPalette(palette);
}

// Clamps a requested count into 0..MAXCELLS: a negative count becomes 0, and an excess is cut to
// MAXCELLS with one diagnostic line.
int cellCount(int value, const char *what)
{
    if (value > GridLabel::MAXCELLS) {
        qCWarning(jvLogForms, "GridLabel::GridLabel %d %s asked for, %d built", value, what,
                  GridLabel::MAXCELLS);
        return GridLabel::MAXCELLS;
    }
    return qMax(0, value);
}

} // namespace

JV_Label::JV_Label(QWidget *parent, const char *name)
    : QLabel(parent)
{
    setObjectName(QString::fromLatin1(name));
    // Server text: never rich text, never a link.
    setTextFormat(Qt::PlainText);
    setOpenExternalLinks(false);
}

GridLabel::GridLabel(int rowsAsked, int columnsAsked, const QStringList &pieces, QWidget *parent,
                     const char *name)
    : QFrame(parent)
{
    setObjectName(QString::fromLatin1(name));
    setPalette(grayPalette(palette()));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    inner = new QWidget(this);
    inner->setPalette(grayPalette(inner->palette()));
    outer->addWidget(inner);

    // Each column stretches by 1 unless the second piece gives it a positive value.
    std::array<int, MAXCELLS> stretches;
    stretches.fill(1);
    const QString columnPiece = pieces.value(1);
    const int at = columnPiece.indexOf(QLatin1Char('@'));
    // With "@", the number before it replaces columnsAsked: "3@2,1,0" gives 3 columns with
    // stretches 2, 1 and 1, since a value of 0 or less keeps the default. Stretches are read only
    // for more than one column, and values past MAXCELLS are dropped.
    if (at >= 0) {
        columnsAsked = numberFrom(columnPiece.left(at));
        if (columnsAsked > 1) {
            const QStringList values = columnPiece.mid(at + 1).split(QLatin1Char(','));
            if (values.size() > MAXCELLS)
                qCWarning(jvLogForms, "GridLabel::GridLabel too many coloumns specified=%d",
                          int(values.size()));
            for (int i = 0; i < values.size() && i < MAXCELLS; ++i) {
                const int value = numberFrom(values.at(i));
                if (value > 0)
                    stretches[i] = value;
            }
        }
    }
    rows = cellCount(rowsAsked, "rows");
    columns = cellCount(columnsAsked, "columns");

    // A missing fourth piece or "P" gives a plain box; any other letter keeps the frame's default
    // style.
    if (pieces.size() < 4 || pieces.at(3) == QLatin1String("P")) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
    } else if (pieces.at(3) == QLatin1String("S")) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (pieces.at(3) == QLatin1String("R")) {
        setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    }
    setMidLineWidth(1);
    setLineWidth(1);

    // The layout has at least one row and column even when none are built, and then it holds no
    // labels.
    grid = new jvGridLayout(inner, qMax(rows, 1), qMax(columns, 1), 2, 2);
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const QByteArray cellName = "dLabel" + QByteArray::number(r) + QByteArray::number(c);
            auto *label = new JV_Label(inner, cellName.constData());
            cells[r][c] = label;
            grid->addWidget(label, r, c);
        }
        grid->setColumnStretch(c, stretches[c]);
    }
}

JV_Label *GridLabel::cell(int row, int column) const
{
    // The check is against the built counts, not MAXCELLS, so a cell that was never created is
    // never read.
    if (row < 0 || row >= rows || column < 0 || column >= columns)
        return nullptr;
    return cells[row][column];
}

void GridLabel::setDisplay(int row, int column, const QString &text, int theme,
                           const QString &format)
{
    JV_Label *label = cell(row, column);
    if (!label) {
        qCWarning(jvLogForms, "GridLabel::setDisplay row=%d col=%d does not exist!", row, column);
        return;
    }
    label->setText(JvTranslate::translateText(text));
    // The format is "alignment~frame", such as "R~S" for right-aligned and sunken; a missing or
    // unknown letter leaves that setting as it was.
    const QStringList parts = format.split(QLatin1Char('~'));
    const QString align = parts.value(0);
    if (align == QLatin1String("L"))
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    else if (align == QLatin1String("R"))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (align == QLatin1String("C"))
        label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    const QString frame = parts.value(1);
    if (frame == QLatin1String("S"))
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    else if (frame == QLatin1String("R"))
        label->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    label->setLineWidth(1);
    // A theme outside 0..THEME_COUNT-1 falls back to 0; an empty table entry leaves the colours
    // unchanged.
    const JVtheme *colours = themeTable[theme >= 0 && theme < THEME_COUNT ? theme : 0];
    if (!colours)
        return;
    paintTheme(label, colours);
    // The inner widget takes the same colours, so the gaps between cells follow the theme last set
    // on any cell.
    paintTheme(inner, colours);
}
