#pragma once
// The tree inside a list window: it holds the server's rows, turns keys, clicks, popup choices,
// header clicks and scrolling to the end into action codes for its window, and reports the row
// keyboard navigation came to rest on after a short pause.

#include "JVLVItem.h"

#include "core/widgets/JVListView.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <array>

class LView;
class QAction;
class QMenu;

class ListView : public JVListView
{
    Q_OBJECT
public:
    // Popup entries made from action entries; later entries are refused.
    static constexpr int MAXENTRYACTIONS = 33;
    static constexpr int SELECTION_DELAY_MS = 500;
    // Root rows waiting to be inserted in one step are flushed at this many.
    static constexpr int MAXPENDINGROWS = 20000;

    ListView(LView *owner, const char *name = nullptr);
    ~ListView() override;

    QSize sizeHint() const override { return QSize(0, 0); }

    QStringList actionEntries;
    QString currentKey;
    QByteArray initialHeaderState;

    // The one conversion of row keys: a 64-bit decimal number, 0 for a text that is none.
    static qlonglong keyValue(const QString &key);

    JVLVItem *getLastRootItemAdded() const { return lastRootItemAdded; }
    // The last visible row: the last top-level row, then down the open rows to the last child.
    // Kept as rows come, open and close; walked to again only after a deletion.
    JVLVItem *lastVisibleRow();
    // Inserts the root rows still waiting; everything that reads or changes the tree calls it.
    void flushPendingRows();
    // Every row gone, the key index too.
    void clearRows();
    // The popup menu last built (tests read it; null once it is gone).
    QMenu *lastPopup() const;
    QTimer *getSelectionTimer() const { return selectionTimer; }
    // Rows the key index holds (it is made first when it waits).
    int rowsIndexed();
    // The copy window shared by every list (null until the first Ctrl+C).
    static JVListView *getCopyWindow();

public slots:
    void HeaderGotClicked(int section);
    void contextMenuSlot(JVListViewItem *item, const QPoint &point, int column);
    void popupActivated(QAction *action);
    void timer_Selection();
    void slot_ListView(JVListViewItem *item);
    void slotGotClicked(JVListViewItem *item);
    void scrollBarMoved(int value);
    void pasteBuffer(JVListViewItem *item);
    void addItem(const QString &pKey, const QString &key, const QString &item, const QString &theme,
                 JVListViewItem *after);
    void changeItem(const QString &pKey, const QString &key, const QString &item,
                    const QString &theme, JVLVItem *itemToChange);
    void deleteItem(const QString &key);
    JVLVItem *getItem(const QString &key);
    void setFocus(const QString &ItemKey);
    void setInactiveHighlightTheme(int theme);
    void setInactiveHighlightTheme();
    void setListviewTheme(int Theme);
    int getListViewTheme() const { return listTheme; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *buildPopupMenu();
    // A popup entry chosen for the row with `rowKey` ("" for none).
    void entryChosen(QAction *action, const QString &rowKey);
    void send(const QString &code, const QString &text);
    QString currentKeyText() const;
    // Paints `row` in the inactive-highlight theme while the keyboard is away, and gives the row
    // marked before its own colours back; null only takes the mark away.
    void markAway(JVLVItem *row);
    void showCopyWindow();
    // The cells of a row text given to a new row, and its row theme when `themed`.
    void addCells(JVLVItem *row, const QString &item, bool themed, int rowTheme);
    // The cells of a row text written over an existing row's.
    void changeCells(JVLVItem *row, const QString &item);
    // A row that came into the tree; `last` when it is the last row in pre-order.
    void indexRow(JVLVItem *row, bool last);
    void unindexSubtree(QTreeWidgetItem *item);
    // The key index is made only when a row is first looked up, then kept up to date.
    void ensureIndex();
    // The first row with the key in pre-order, found by one walk from the top.
    JVLVItem *firstInPreOrder(const QString &key);
    bool isLastInPreOrder(const QTreeWidgetItem *item) const;
    // The last visible row below (or at) `item`, walking down its open rows.
    static JVLVItem *lastOpenRowFrom(QTreeWidgetItem *item);
    void rowExpanded(QTreeWidgetItem *item);
    void rowCollapsed(QTreeWidgetItem *item);
    void childAdded(JVLVItem *row);
    // The header's alignment of each column, or left and centred where it has none.
    const QVector<int> &cellAlignments();

    QPointer<LView> owner;
    JVLVItem *lastRootItemAdded = nullptr;
    QPointer<QTimer> selectionTimer;
    QAction *helpAction = nullptr;
    QAction *submitAction = nullptr;
    QAction *cancelAction = nullptr;
    std::array<QAction *, MAXENTRYACTIONS> entryActions{};
    int listTheme = 0;
    int inactiveHighlightTheme = 20;
    QPointer<QMenu> popup;
    int lastScrollValue = 0;
    // The row painted in the inactive-highlight theme while the keyboard is away.
    QPersistentModelIndex awayMark;

    // Rows by key: how many hold it and the first of them in pre-order. When rows come in
    // before that first one, or it goes, the first is found again by one walk at the next
    // lookup; rows that come last in pre-order (as most do) leave it as it is.
    struct KeyRows
    {
        JVLVItem *first = nullptr;
        int count = 0;
        bool firstKnown = true;
    };
    QHash<QString, KeyRows> keyIndex;
    int indexedRows = 0;
    bool indexComplete = false;
    JVLVItem *lastVisible = nullptr;
    bool lastVisibleKnown = true;
    QVector<int> alignments;
    int alignmentsSeen = -1;
    // Root rows made but not yet in the tree, and the top-level row they go after.
    QList<QTreeWidgetItem *> pendingRows;
    JVLVItem *pendingAnchor = nullptr;
    QTimer flushTimer;

    static QPointer<JVListView> copyWindow;
};
