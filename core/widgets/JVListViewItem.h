#pragma once
// A row of a JVListView; the list windows' rows derive from it.

#include <QTreeWidgetItem>

class QTreeWidget;

class JVListViewItem : public QTreeWidgetItem
{
public:
    JVListViewItem(QTreeWidgetItem *parent, QTreeWidgetItem *preceding);
    JVListViewItem(QTreeWidget *view, QTreeWidgetItem *preceding);
    ~JVListViewItem() override;
};
