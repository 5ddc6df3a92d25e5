#pragma once
// The table of a grid editor: the server fills its cells, the user edits the editable ones with
// the table's own cell editor, and every key or menu choice that ends an input is reported to the
// grid editor with the cell's row, column, an action code and the cell's text.

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <array>

class GEdit;
class GridQuery;
class QAction;

class GridEdit : public QTableWidget
{
    Q_OBJECT
public:
    // The cell arrays fix the table's limits: rows 0..MAXROWS-1 and columns 0..MAXCOLS-1; a
    // table is made with at most MAXROWS-1 rows and MAXCOLS-1 columns.
    static constexpr int MAXROWS = 500;
    static constexpr int MAXCOLS = 25;

    GridEdit(int rows, int cols, GEdit *owner, const char *name = nullptr);
    ~GridEdit() override;

    // "<GEDIT>" SETCELLS: fields 3 row, 4 column, 5 the cells.
    void setCells(const QStringList &fields);
    // One more row at the bottom; false (and a diagnostic line) past the table's limit.
    bool addRow();
    void setCellType(int row, int col, int type);
    int cellType(int row, int col) const;
    GridQuery *cellQuery(int row, int col) const;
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

private:
    friend class GridCellDelegate;
    // Return, Enter or Tab pressed in the open cell editor.
    void editorKey(int key);
    // Reports `code` for the current cell, the open editor's text committed first.
    void report(const QString &code);
    // A popup entry chosen for the cell at `row`, `col`.
    void entryChosen(QAction *r, int row, int col);
    void commitOpenEditor();
    // Puts an item into a cell; a record whose item this replaces is dropped with it.
    void putItem(int row, int col, QTableWidgetItem *newItem);
    void dropQuery(int row, int col);
    void setOneCell(int row, int col, const QString &cell);
    void makeQuery(int row, int col, const QString &shown, const QString &extra);
    void requestContextMenu(const QPoint &position);

    QString direction;
    int rows = 0;
    int cols = 0;
    QPointer<GEdit> owner;
    std::array<std::array<int, MAXCOLS>, MAXROWS> cellTypes{};
    std::array<std::array<QPointer<GridQuery>, MAXCOLS>, MAXROWS> cellQueries;
    std::array<bool, MAXCOLS> readOnlyColumns{};
    QPointer<QWidget> openEditor;
};
