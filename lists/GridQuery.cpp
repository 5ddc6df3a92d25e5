/*
 * Keeps one grid cell's record in step with its item and table. The editor's size is the cell's
 * row height and column width, and new text goes to both the record and the item. A choice list is
 * asked for at most once per list number across all records, through the shared gridListRequested
 * flags.
 */
#include "GridQuery.h"

#include "GEdit.h"
#include "GridEdit.h"
#include "GridItem.h"
#include "core/JVlogging.h"

#include <QEvent>
#include <QFontMetrics>

// Shared by every record, so cells with the same list number ask only once.
std::array<bool, LOOKUP_LIST_COUNT> GridQuery::gridListRequested = {};

GridQuery::GridQuery(GridItem *cellItem, GEdit *gridOwner, GridEdit *gridTable, int cellRow,
                     int cellCol, unsigned long serial, const char *name)
    : JVbaseQuery(gridOwner, gridTable, serial, name)
    , gEdit(gridOwner)
    , table(gridTable)
    , item(cellItem)
    , row(cellRow)
    , col(cellCol)
    , type(cellItem->getType())
    , text(cellItem->text())
{
    qCDebug(jvLogLists, "GridQuery::GridQuery row=%d col=%d", row, col);
}

GridQuery::~GridQuery() = default;

int GridQuery::editorHeight()
{
    // Zero once the table is destroyed, since the guarded pointer is then null.
    return table ? table->rowHeight(row) : 0;
}

int GridQuery::editorWidth()
{
    return table ? table->columnWidth(col) : 0;
}

void GridQuery::setEditorText(const QString &value)
{
    setText(value);
}

QWidget *GridQuery::editorWidget()
{
    return table;
}

void GridQuery::setText(const QString &value)
{
    text = value;
    item->setText(value);
}

void GridQuery::setListNumber(int number)
{
    if (number < 0 || number >= LOOKUP_LIST_COUNT) {
        qCWarning(jvLogLists,
                  "GridQuery: list number %d of cell row=%d col=%d is outside 0..%d, refused",
                  number, row, col, LOOKUP_LIST_COUNT - 1);
        // A refused number is left as -1, which requestList then skips.
        listNumber = -1;
        return;
    }
    listNumber = number;
}

void GridQuery::requestList()
{
    if (listNumber < 0 || listNumber >= LOOKUP_LIST_COUNT || gridListRequested[listNumber])
        return;
    // Marked before the signal goes out, so a request made while it is handled is not sent twice.
    gridListRequested[listNumber] = true;
    emit getList(1, 1, listNumber);
}

bool GridQuery::event(QEvent *e)
{
    qCDebug(jvLogLists, "GridQuery::event type=%d", int(e->type()));
    return JVbaseQuery::event(e);
}
