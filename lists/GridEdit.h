#pragma once
// The table of a grid editor: the server fills its cells, the user edits the editable ones with
// the table's own cell editor, and every key or menu choice that ends an input is reported to the
// grid editor with the cell's row, column, an action code and the cell's text.

#include <QAbstractItemDelegate>
#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTableWidget>
#include <array>
#include <vector>

class GEdit;
class GridItem;
class GridQuery;
class QAction;

class GridEdit : public QTableWidget
{
    Q_OBJECT
public:
    // The table's limits: rows 0..MAXROWS-1 and columns 0..MAXCOLS-1; a table is made with at
    // most MAXROWS-1 rows and MAXCOLS-1 columns.
    static constexpr int MAXROWS = 500;
    static constexpr int MAXCOLS = 25;

    GridEdit(int rows, int cols, GEdit *owner, const char *name = nullptr);
    ~GridEdit() override;

    // "<GEDIT>" SETCELLS: fields 3 row, 4 column, 5 the cells.
    void setCells(const QStringList &fields);
    // One more row at the bottom; false (and a diagnostic line) past the table's limit.
    bool addRow();
    // The type of every cell of an editable column, the rows added later included.
    void setColumnType(int col, int type);
    int cellType(int row, int col) const;
    // The cell's record, made now when the cell has one that is not made yet; null when it has
    // none.
    GridQuery *cellQuery(int row, int col);
    int cellTheme(int row, int col) const;
    QString getDirection() const { return direction; }
    bool isCell(int row, int col) const;

public slots:
    void clear() {}
    void contextMenuSlot(int row, int col, QPoint point);
    void popupActivated(QAction *r);
    void setCellValue(int row, int col, QString value, int theme);
    void setCellTheme(int row, int col, int theme);
    void setDirection(QString newDirection);
    void setColumnReadOnly(int i, bool readOnlySetting);
    bool isColumnReadOnly(int i);
    QString text(int row, int col);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GridCellDelegate;
    void editorOpened(QWidget *editor, const QModelIndex &index);
    // Return, Enter or Tab, in the table or in its open cell editor.
    void editorKey(int key);
    // Tab and Shift+Tab, in the table or in its editor; false for any other key.
    bool tabKey(const QKeyEvent *event);
    // Shift+Tab: the cell before, or out of the table from its first cell.
    void backtab();
    // The keyboard goes to the window after (or before) the grid editor.
    void leaveTable(bool next);
    // Reports `code` for the current cell, the open editor's text committed first.
    void report(const QString &code);
    // A key that an action entry's code stands for: that code is reported; false for any other.
    bool entryKey(const QKeyEvent *event);
    // The keys that answer the same in the table and in its open cell editor: Tab, Shift+Tab,
    // Return, Enter, End, Escape and the action entries' keys; false for any other. In the
    // editor the editing keys come first.
    bool commandKey(const QKeyEvent *event);
    // The keys an open cell editor keeps: Home, End, Left and Right (with Shift or without) move
    // in the text, Escape drops the edit.
    static bool editingKey(const QKeyEvent *event);
    // A popup entry chosen for the cell at `row`, `col`.
    void entryChosen(QAction *r, int row, int col);
    // Commits and closes the open editor. An edit it holds is reported as the cell is left,
    // with `leaveCode`, unless the answer that follows carries it.
    void commitOpenEditor();
    void commitForOwnAnswer();
    // Puts an item into a cell; a record whose item this replaces is dropped with it.
    void putItem(int row, int col, QTableWidgetItem *newItem);
    void dropQuery(int row, int col);
    void setOneCell(int row, int col, QStringView cell);
    // A new item with a record for an editable cell; the record itself is made when first needed,
    // at once for a cell that asks for a choice list.
    void putRecordItem(int row, int col, const QString &shown, const QString &extra);
    GridQuery *makeRecord(int row, int col, GridItem *item, unsigned long serial);
    static int cellKey(int row, int col) { return row * MAXCOLS + col; }
    void requestContextMenu(const QPoint &position);

    QString direction;
    int rows = 0;
    int cols = 0;
    QPointer<GEdit> owner;
    // Sized to the table: the cell types by column.
    std::vector<int> columnTypes;
    // The records made so far, by cell; most cells never need theirs.
    QHash<int, QPointer<GridQuery>> cellQueries;
    std::array<bool, MAXCOLS> readOnlyColumns{};
    QPointer<QWidget> openEditor;
    // The cell the open editor edits and its text when the editor opened.
    int editRow = -1;
    int editCol = -1;
    QString editStartText;
    // The editor's text, committed, differs from the text it opened with.
    bool editChanged = false;
    // The answer being sent carries the edit itself.
    bool ownAnswer = false;
    // The code an edit is reported with when its cell is left: that of the key that leaves
    // it; empty for the code of a changed value left behind, "997".
    QString leaveCode;
};
