#pragma once
// The tree-widget list the list windows build on: item-level signals, Return reported as its own
// signal, and a scrolling rule that keeps two rows of context below the row it scrolls to.

#include <QPoint>
#include <QStringList>
#include <QTreeWidget>
#include <QVector>
#include <functional>

class JVListViewItem;

class JVListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit JVListView(QWidget *parent = nullptr, const char *name = nullptr,
                        Qt::WindowFlags flags = Qt::WindowFlags());
    ~JVListView() override;

    void addColumn(const QString &label, int width);
    // Appends the columns of `labels`, column i `widths[i]` wide, in one change of the header.
    void addColumns(const QStringList &labels, const QVector<int> &widths);
    void setColumnAlignment(int column, int alignment);
    // Column i takes `alignments[i]` where that is not 0; indexes past the columns are ignored.
    void setColumnAlignments(const QVector<int> &alignments);
    // Counts the calls of setColumnAlignment, for views that keep the alignments at hand.
    int alignmentChanges() const { return alignmentChangeCount; }
    // Makes the item current without the view scrolling to it.
    void setCurrentItemNoScroll(QTreeWidgetItem *item);
    JVListViewItem *firstChild() const;
    // The last visible row: the last top-level row, then down through its open descendants.
    JVListViewItem *lastItem() const;

    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

    // Our own row, or null for an item that is not a JVListViewItem.
    static JVListViewItem *listViewItem(QTreeWidgetItem *item);

signals:
    void clicked(JVListViewItem *item);
    void doubleClicked(JVListViewItem *item);
    void returnPressed(JVListViewItem *item);
    // Declared for the windows that connect to it; the view itself never emits it.
    void selectionChanged(JVListViewItem *item);
    void rightButtonPressed(JVListViewItem *item, const QPoint &point, int column);

protected:
    using QTreeWidget::selectionChanged;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private slots:
    void gotClicked(QTreeWidgetItem *item, int column);
    void gotDoubleClicked(QTreeWidgetItem *item, int column);

private:
    // Changes a copy of the header item and puts it in place, so that the header hears of one
    // change: each text or alignment set on the header item in place makes it go over all its
    // sections.
    void changeHeader(const std::function<void(QTreeWidgetItem *)> &change);
    // Rows at the top-left and bottom-left corners of the viewport (-1 where there is none).
    int topRow() const;
    int bottomRow() const;

    QStringList headerLabels;
    int alignmentChangeCount = 0;
};
