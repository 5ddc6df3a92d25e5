/*
 * Wraps a QTreeView around a QStandardItemModel that the view owns, so callers build columns with
 * addColumn and rows with appendRow without touching the model. headerLabels mirrors the model's
 * header and sets its column count. clear empties the model, the labels and the view together, and
 * reads the root item again.
 */
#include "JVTreeView.h"

#include "AutoToolTipDelegate.h"

#include <QHeaderView>
#include <QStandardItemModel>

JVTreeView::JVTreeView(QWidget *parent, const char *name)
    : QTreeView(parent)
    , standardModel(new QStandardItemModel(this))
    , rootItem(standardModel->invisibleRootItem())
{
    setAutoFillBackground(true);
    setModel(standardModel);
    setObjectName(QString::fromLatin1(name));
    setSortingEnabled(false);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
    setItemDelegate(new AutoToolTipDelegate(this));
}

JVTreeView::~JVTreeView() = default;

QStandardItemModel *JVTreeView::itemModel() const
{
    return standardModel;
}

// Each call resets the whole header from headerLabels: after addColumn("A") and addColumn("B") the
// labels are {A, B} and the column count is 2.
void JVTreeView::addColumn(const QString &label)
{
    headerLabels << label;
    standardModel->setHorizontalHeaderLabels(headerLabels);
    standardModel->setColumnCount(headerLabels.size());
}

void JVTreeView::appendRow(const QList<QStandardItem *> &items)
{
    rootItem->appendRow(items);
}

void JVTreeView::clear()
{
    standardModel->clear();
    rootItem = standardModel->invisibleRootItem();
    headerLabels.clear();
    reset();
}

// With several matches only the first item's text comes back. Under a flag such as
// Qt::MatchStartsWith, "ab" can return "abc".
QString JVTreeView::findText(const QString &text, int column, Qt::MatchFlags flags) const
{
    if (column < 0 || column >= standardModel->columnCount())
        return QString();
    const QList<QStandardItem *> found = standardModel->findItems(text, flags, column);
    return found.isEmpty() ? QString() : found.first()->text();
}

// With no columns added, last is -1 and nothing changes. With 3 labels and 3 header sections,
// section 2 stretches.
void JVTreeView::stretchLastColumn(int mode)
{
    const int last = headerLabels.size() - 1;
    if (mode != 2 || last < 0 || last >= header()->count())
        return;
    header()->setSectionResizeMode(last, QHeaderView::Stretch);
}

// Not passing the event on to QTreeView is what turns off drag selection.
void JVTreeView::mouseMoveEvent(QMouseEvent *) {}
