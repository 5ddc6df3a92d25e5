#include "Tab.h"

#include "LayoutItemSizes.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/ThemeDialog.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayoutItem>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QTimer>

// The grid cell of a blank description: laid out with the sizes its label would have, drawn by
// the page.
class BlankDescriptionCell : public QLayoutItem
{
public:
    explicit BlankDescriptionCell(Tab *page)
        : page(page)
    {
    }

    QSize sizeHint() const override { return page->blankSizeHint; }
    QSize minimumSize() const override { return page->blankMinimumSize; }
    QSize maximumSize() const override { return page->blankMaximumSize; }
    Qt::Orientations expandingDirections() const override { return page->blankExpanding; }
    // A shown label is no empty item: the grid keeps its column and the spacing beside it.
    bool isEmpty() const override { return false; }
    QSizePolicy::ControlTypes controlTypes() const override { return QSizePolicy::Label; }
    QRect geometry() const override { return cell; }
    void setGeometry(const QRect &rect) override
    {
        // Where the label would stand: the cell's corner, no larger than the label may grow.
        const QRect placed(rect.topLeft(), rect.size().boundedTo(page->blankMaximumSize));
        if (placed == cell)
            return;
        if (page->blankProbeDraws)
            page->update(cell.united(placed));
        cell = placed;
    }

private:
    Tab *page;
    QRect cell;
};

Tab::Tab(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(QString::fromLatin1(name));
    setFont(JVglobals::getFont(NormalFont));
}

int Tab::takeRow(int qn, int group)
{
    if (firstQuery < 0)
        firstQuery = qn;
    // Always one row on: a field that puts nothing into its row must not give the next field
    // a row that is already taken.
    return rowCounters[group]++;
}

void Tab::reserveRows(int group, int rows)
{
    if (isGroup(group) && rows > 0)
        rowCounters[group] += rows;
}

void Tab::addSpanningWidget(QWidget *widget, const QString &spec)
{
    if (!pageGrid || !widget)
        return;
    const int r = pageGrid->rowCount();
    const int c = pageGrid->columnCount();
    int start = r;
    int end = r + int(r / 3.0 + 0.5);
    if (spec == QLatin1String("*")) {
        start = 0;
        end = 9;
    } else if (!spec.isNull() && !spec.contains(QLatin1Char(','))) {
        const int d = numberFrom(spec);
        if (d >= 1 && d <= 99)
            end = r + (r * d) / (100 - d);
    }
    for (int row = start; row < end; ++row)
        pageGrid->setRowStretch(row, 1);
    pageGrid->addWidget(widget, start, 0, end - start + 1, c);
    pageGrid->setRowStretch(0, 0);
}

QLabel *Tab::newLabel(const QString &text)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setOpenExternalLinks(false);
    label->setText(text);
    // A widget under a style sheet takes nothing from its parent's palette and font but the
    // application's: the label is given the page's own where they differ from those (setting
    // them is a good part of a label's cost). Elsewhere it inherits them.
    if (JVglobals::isUsingStyleSheets()) {
        if (palette() != QApplication::palette(label))
            label->setPalette(palette());
        if (font() != QApplication::font(label))
            label->setFont(font());
    }
    return label;
}

namespace {

// Whether a polished label of blank text may put a pixel on the screen: a style sheet's
// background or box, a frame, a filled background, lines of its font, or a picture a style sheet
// set in place of the text (one that replaced the text keeps its label before it comes here).
bool mayDraw(const QLabel *label)
{
    const QFont font = label->font();
    return label->testAttribute(Qt::WA_StyledBackground) || label->autoFillBackground() ||
           label->frameShape() != QFrame::NoFrame || font.underline() || font.overline() ||
           font.strikeOut() || !label->pixmap(Qt::ReturnByValue).isNull() ||
           !label->picture(Qt::ReturnByValue).isNull()
#if QT_CONFIG(movie)
           || label->movie()
#endif
        ;
}

} // namespace

bool Tab::makeBlankProbe(const QString &text)
{
    blankText = text;
    blankProbe = newLabel(text);
    blankProbe->setObjectName(QStringLiteral("blankDescription"));
    blankProbe->hide();
    blankProbe->ensurePolished();
    // A look that follows the mouse, a height that follows the width or a text a style sheet
    // put in place of the blank one is the label's own.
    if (blankProbe->testAttribute(Qt::WA_Hover) || blankProbe->hasHeightForWidth() ||
        blankProbe->text() != text) {
        qCDebug(jvLogForms, "Tab: blank descriptions keep their labels");
        delete blankProbe.data();
        return false;
    }
    blankSizeHint = LayoutItemSizes::sizeHint(blankProbe);
    blankMinimumSize = LayoutItemSizes::minimumSize(blankProbe);
    blankMaximumSize = LayoutItemSizes::maximumSize(blankProbe);
    blankExpanding = blankProbe->sizePolicy().expandingDirections();
    // Whether such a label draws anything at all (a background or a border of a style sheet).
    // One that nothing gives a look to draw draws nothing: no picture needed (a hidden widget
    // drawn into one first lays out and polishes every shown widget of its window).
    if (!mayDraw(blankProbe)) {
        blankProbeDraws = false;
        return true;
    }
    const QSize size = blankSizeHint.expandedTo(QSize(24, 24));
    blankProbe->resize(size);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    blankProbe->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    blankProbeDraws = false;
    for (int y = 0; y < picture.height() && !blankProbeDraws; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                blankProbeDraws = true;
                break;
            }
        }
    }
    return true;
}

bool Tab::addBlankDescription(const QString &text, int row, int column)
{
    if (!pageGrid || !text.trimmed().isEmpty() || blankCells == Refused)
        return false;
    if (blankCells == NotTried)
        blankCells = makeBlankProbe(text) ? Drawn : Refused;
    if (blankCells != Drawn || !blankProbe || text != blankText)
        return false;
    pageGrid->addItem(new BlankDescriptionCell(this), row, column);
    return true;
}

bool Tab::hasBlankDescription(int row, int column) const
{
    if (!pageGrid)
        return false;
    for (int i = 0; i < pageGrid->count(); ++i) {
        if (!dynamic_cast<BlankDescriptionCell *>(pageGrid->itemAt(i)))
            continue;
        int r = 0, c = 0, rows = 0, columns = 0;
        pageGrid->getItemPosition(i, &r, &c, &rows, &columns);
        if (r == row && c == column)
            return true;
    }
    return false;
}

QLabel *Tab::takeBlankDescription(int row, int column, const QString &text)
{
    if (!pageGrid)
        return nullptr;
    for (int i = 0; i < pageGrid->count(); ++i) {
        auto *cell = dynamic_cast<BlankDescriptionCell *>(pageGrid->itemAt(i));
        if (!cell)
            continue;
        int r = 0, c = 0, rows = 0, columns = 0;
        pageGrid->getItemPosition(i, &r, &c, &rows, &columns);
        if (r != row || c != column)
            continue;
        if (blankProbeDraws)
            update(cell->geometry());
        delete pageGrid->takeAt(i);
        QLabel *label = newLabel(text);
        label->adjustSize();
        pageGrid->addWidget(label, row, column);
        label->show();
        return label;
    }
    return nullptr;
}

void Tab::adjustSizeLater()
{
    if (adjustPending)
        return;
    adjustPending = true;
    QTimer::singleShot(0, this, [this] {
        adjustPending = false;
        adjustSize();
        // The page stands in its tab widget: that one lays it out again.
        updateGeometry();
    });
}

QFrame *Tab::editorFace(int kind) const
{
    return kind >= 0 && kind < EDITOR_FACES ? editorFaces[kind].data() : nullptr;
}

void Tab::setEditorFace(int kind, QFrame *face)
{
    if (kind >= 0 && kind < EDITOR_FACES)
        editorFaces[kind] = face;
}

void Tab::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (!blankProbeDraws || !blankProbe || !pageGrid)
        return;
    QPainter painter(this);
    for (int i = 0; i < pageGrid->count(); ++i) {
        auto *cell = dynamic_cast<BlankDescriptionCell *>(pageGrid->itemAt(i));
        if (!cell || !event->rect().intersects(cell->geometry()))
            continue;
        const QRect rect = cell->geometry();
        drawBlankCell(&painter, rect);
    }
}

void Tab::drawBlankCell(QPainter *painter, const QRect &rect)
{
    // The cells of one row height look alike: one picture serves them all.
    if (blankPicture.size() != rect.size()) {
        blankProbe->resize(rect.size());
        blankPicture = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        blankPicture.fill(Qt::transparent);
        blankProbe->render(&blankPicture, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter->drawImage(rect.topLeft(), blankPicture);
}

void Tab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        QPointer<Tab> self(this);
        const int theme = pageTheme;
        QPointer<QMenu> menu = new QMenu(this);
        QAction *edit = menu->addAction(tr("Theme Edit"));
        QAction *chosen = JVdialogs::popup(menu, event->globalPos());
        const bool editChosen = chosen && chosen == edit;
        delete menu.data();
        // The page may have gone, or been removed, while its menu was open.
        if (JVdialogs::isReleased(self))
            return;
        if (editChosen) {
            ThemeDialog::run(this, QStringLiteral("Theme Settings"), theme);
            if (!self)
                return;
        }
    }
    QWidget::mousePressEvent(event);
}

void Tab::focusInEvent(QFocusEvent *event)
{
    qCDebug(jvLogForms, "Tab::focusInEvent");
    QWidget::focusInEvent(event);
}
