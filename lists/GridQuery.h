#pragma once
// The record of one editable grid cell that the server filled with a plain value: it keeps the
// cell's item up to date, remembers the cell's type, text and choice list, and asks once per list
// number for that list. The table makes it when the cell first needs it (a choice list, an edit,
// a look at it), for the item made with the cell and with the serial number given then.

#include "core/jvprotocol.h"
#include "forms/fields/JVbaseQuery.h"

#include <QPointer>
#include <QString>
#include <array>

class GEdit;
class GridEdit;
class GridItem;

class GridQuery : public JVbaseQuery
{
    Q_OBJECT
public:
    // The record of `item`, the item at (row, col) of `table`, with the serial number the cell
    // was given; it takes the item's type and text.
    GridQuery(GridItem *item, GEdit *owner, GridEdit *table, int row, int col, unsigned long serial,
              const char *name = nullptr);
    ~GridQuery() override;

    int editorHeight() override;
    int editorWidth() override;
    void setEditorText(const QString &text) override;
    QWidget *editorWidget() override;
    void focusChange() override {}

    // Shows a new plain value in the cell.
    void setText(const QString &value);
    QString getText() const { return text; }
    GridItem *getItem() const { return item; }
    int getType() const { return type; }
    int getListNumber() const { return listNumber; }
    // Asks for the cell's choice list unless this list number was asked for already; a number
    // outside 0..LOOKUP_LIST_COUNT-1 is refused with a diagnostic line.
    void setListNumber(int number);
    void requestList();

    // The list numbers asked for since the program started.
    static std::array<bool, LOOKUP_LIST_COUNT> gridListRequested;

signals:
    void getList(ulong qId, int queryId, int number);

protected:
    bool event(QEvent *event) override;

private:
    QPointer<GEdit> gEdit;
    QPointer<GridEdit> table;
    // Owned by the table; the table drops this record before it replaces the item.
    GridItem *item = nullptr;
    int row = 0;
    int col = 0;
    int type = 0;
    int listNumber = 0;
    QString text;
};
