#pragma once
// A tree view over its own item model, with whole-text tool tips for cut-off cells. The lookup
// popup shows its rows in it.

#include <QList>
#include <QStringList>
#include <QTreeView>

class QStandardItem;
class QStandardItemModel;

class JVTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit JVTreeView(QWidget *parent = nullptr, const char *name = nullptr);
    ~JVTreeView() override;

    void addColumn(const QString &label);
    // Appends one row (one item per column) under the root; the model takes the items.
    void appendRow(const QList<QStandardItem *> &items);
    // Removes rows and columns.
    void clear();
    // The text of the first item in `column` matching `text`, or an empty text.
    QString findText(const QString &text, int column, Qt::MatchFlags flags) const;
    // Mode 2 lets the last column take the view's remaining width; other modes change nothing.
    void stretchLastColumn(int mode);

    QStandardItemModel *itemModel() const;

protected:
    // Hovering with a button held selects nothing.
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QStandardItemModel *standardModel;
    QStandardItem *rootItem;
    QStringList headerLabels;
};
