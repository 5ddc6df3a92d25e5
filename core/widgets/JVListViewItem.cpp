/*
 * Both constructors insert the row under a parent item or a view's top level, right after
 * `preceding`, as a plain item type.
 */
#include "JVListViewItem.h"

JVListViewItem::JVListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *preceding)
    : QTreeWidgetItem(parent, preceding, QTreeWidgetItem::Type)
{
}

JVListViewItem::JVListViewItem(QTreeWidget *view, QTreeWidgetItem *preceding)
    : QTreeWidgetItem(view, preceding, QTreeWidgetItem::Type)
{
}

JVListViewItem::~JVListViewItem() = default;
