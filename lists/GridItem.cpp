#include "GridItem.h"

#include "GridQuery.h"

GridItem::GridItem(const QString &text, int cellType)
    : QTableWidgetItem(text)
    , type(cellType)
{
}
