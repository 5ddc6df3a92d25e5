/*
 * Wraps QTreeWidget so that list windows get signals that carry their own JVListViewItem rows:
 * clicks, double clicks, Return and context menus are relayed, and items of other types are
 * dropped. Columns are appended and aligned through changeHeader, which edits a clone of the
 * header item so that each batch reaches the header as one change. headerLabels counts the columns
 * added that way and gives the index of the next one. scrollTo replaces the base scrolling for
 * EnsureVisible with single scroll-bar steps until the row lies in view with two rows below it.
 */
#include "JVListView.h"

#include "JVListViewItem.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

namespace {
// Branch pictures are read from the working directory (the data directory).
const char *const branchStyleSheet =
    "QTreeView::branch:has-siblings:!adjoins-item {"
    " border-image: url(stylesheet-vline.png) 0; }"
    "QTreeView::branch:has-siblings:adjoins-item {"
    " border-image: url(stylesheet-branch-more.png) 0; }"
    "QTreeView::branch:!has-children:!has-siblings:adjoins-item {"
    " border-image: url(stylesheet-branch-end.png) 0; }"
    "QTreeView::branch:has-children:!has-siblings:closed,"
    "QTreeView::branch:closed:has-children:has-siblings {"
    " border-image: none; image: url(stylesheet-branch-closed.png); }"
    "QTreeView::branch:open:has-children:!has-siblings,"
    "QTreeView::branch:open:has-children:has-siblings {"
    " border-image: none; image: url(stylesheet-branch-open.png); }";

// Single scroll-bar steps are bounded so that a view that cannot reach the row gives up.
const int maxScrollSteps = 100;
} // namespace

JVListView::JVListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QTreeWidget(parent)
{
    setWindowFlags(flags);
    setObjectName(QString::fromLatin1(name));
    setSortingEnabled(false);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    // Sorts the items once by the first column, ascending; with sorting off, rows added later are
    // not re-sorted.
    sortItems(0, Qt::AscendingOrder);
    connect(this, &QTreeWidget::itemClicked, this, &JVListView::gotClicked);
    connect(this, &QTreeWidget::itemDoubleClicked, this, &JVListView::gotDoubleClicked);
    setStyleSheet(QString::fromLatin1(branchStyleSheet));
}

JVListView::~JVListView() = default;

JVListViewItem *JVListView::listViewItem(QTreeWidgetItem *item)
{
    return dynamic_cast<JVListViewItem *>(item);
}

void JVListView::addColumn(const QString &label, int width)
{
    addColumns({label}, {width});
}

void JVListView::addColumns(const QStringList &labels, const QVector<int> &widths)
{
    // Example: after two columns, three new labels land in columns 2, 3 and 4.
    const int first = headerLabels.size();
    headerLabels << labels;
    changeHeader([&](QTreeWidgetItem *head) {
        for (int i = 0; i < labels.size(); ++i)
            head->setText(first + i, labels.at(i));
    });
    // A header that paints works out where the section now lies, through every section before
    // it; one that does not only records the size.
    QHeaderView *head = header();
    const bool painting = head->updatesEnabled();
    head->setUpdatesEnabled(false);
    // Labels without a width keep their current width; widths without a label are skipped.
    for (int i = 0; i < labels.size() && i < widths.size(); ++i)
        setColumnWidth(first + i, widths.at(i));
    // Restores the header's earlier state, so a header that was not painting stays so.
    head->setUpdatesEnabled(painting);
}

void JVListView::setColumnAlignments(const QVector<int> &alignments)
{
    // Counted once per call, however many columns change.
    ++alignmentChangeCount;
    const int columns = columnCount();
    changeHeader([&](QTreeWidgetItem *head) {
        for (int i = 0; i < alignments.size() && i < columns; ++i) {
            // A 0 entry leaves that column's alignment as it was.
            if (alignments.at(i))
                head->setTextAlignment(i, alignments.at(i));
        }
    });
}

void JVListView::changeHeader(const std::function<void(QTreeWidgetItem *)> &change)
{
    // setHeaderItem makes the view own the copy in place of the old header item.
    QTreeWidgetItem *head = headerItem()->clone();
    change(head);
    setHeaderItem(head);
}

void JVListView::setColumnAlignment(int column, int alignment)
{
    // An index outside the present columns is ignored and not counted.
    if (column < 0 || column >= columnCount())
        return;
    ++alignmentChangeCount;
    headerItem()->setTextAlignment(column, alignment);
}

void JVListView::setCurrentItemNoScroll(QTreeWidgetItem *item)
{
    const bool wasOn = hasAutoScroll();
    setAutoScroll(false);
    setCurrentItem(item);
    setAutoScroll(wasOn);
}

JVListViewItem *JVListView::firstChild() const
{
    return listViewItem(topLevelItem(0));
}

JVListViewItem *JVListView::lastItem() const
{
    // On an empty view the index is -1 and the result is null; itemBelow steps only through
    // visible rows, so collapsed children are passed over.
    QTreeWidgetItem *item = topLevelItem(topLevelItemCount() - 1);
    while (item) {
        QTreeWidgetItem *below = itemBelow(item);
        if (!below)
            break;
        item = below;
    }
    return listViewItem(item);
}

void JVListView::keyPressEvent(QKeyEvent *event)
{
    // Meta and the keypad flag are dropped, so keypad Enter matches, but Ctrl, Shift or Alt with
    // Return do not and go to the tree view.
    const int key = event->key() | int(event->modifiers() &
                                       (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier));
    JVListViewItem *item = listViewItem(currentItem());
    if (item && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        emit returnPressed(item);
        return;
    }
    QTreeView::keyPressEvent(event);
}

void JVListView::contextMenuEvent(QContextMenuEvent *event)
{
    // The item is null over empty space or a row of another type; the column is always 0.
    emit rightButtonPressed(listViewItem(itemAt(event->pos())), event->globalPos(), 0);
}

void JVListView::gotClicked(QTreeWidgetItem *item, int)
{
    if (JVListViewItem *row = listViewItem(item))
        emit clicked(row);
}

void JVListView::gotDoubleClicked(QTreeWidgetItem *item, int)
{
    if (JVListViewItem *row = listViewItem(item))
        emit doubleClicked(row);
}

int JVListView::topRow() const
{
    return indexAt(viewport()->rect().topLeft()).row();
}

int JVListView::bottomRow() const
{
    return indexAt(viewport()->rect().bottomLeft()).row();
}

void JVListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // Other hints and invalid indexes do nothing: the base scrolling never runs.
    if (hint != EnsureVisible || !index.isValid())
        return;
    const int row = index.row();
    int top = topRow();
    int bottom = bottomRow();
    // Example: with rows 10 to 30 in view, row 20 stays put, while row 29 scrolls down until the
    // bottom row is at least 31.
    if (top < row && row < bottom - 2)
        return;
    QScrollBar *bar = verticalScrollBar();
    int steps = 0;
    // A step that leaves the bar where it was means the end of the range: stop there.
    auto step = [bar](int delta) {
        const int before = bar->value();
        bar->setValue(before + delta);
        return bar->value() != before;
    };
    // Both loops share the step cap, so a move of more than 100 steps stops short.
    while (row < top && steps < maxScrollSteps) {
        ++steps;
        if (!step(-1))
            break;
        top = topRow();
    }
    while (row > bottom - 2 && steps < maxScrollSteps) {
        ++steps;
        if (!step(1))
            break;
        bottom = bottomRow();
    }
}
