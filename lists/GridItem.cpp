/*
 * Implements the grid cell item: its extra text is kept in an item data role, its record is
 * fetched through the table that holds it, and a record's serial is stored plus one so that zero
 * means none.
 */
#include "GridItem.h"

#include "GridEdit.h"
#include "GridQuery.h"

#include <limits>

namespace {
// Where a cell keeps the extra text the server sent with its value.
constexpr int EXTRA_ROLE = Qt::UserRole + 2;
} // namespace

GridItem::GridItem(const QString &text, int cellType)
    : QTableWidgetItem(text, ItemType)
    , type(cellType)
{
}

QString GridItem::getExtraText() const
{
    return data(EXTRA_ROLE).toString();
}

void GridItem::setExtraText(const QString &text)
{
    setData(EXTRA_ROLE, text);
}

GridQuery *GridItem::getQuery() const
{
    auto *table = qobject_cast<GridEdit *>(tableWidget());
    return table ? table->cellQuery(row(), column()) : nullptr;
}

bool GridItem::setRecordNumber(unsigned long serial)
{
    // Serial + 1 must fit in 32 bits; the largest quint32 is refused, since adding one would wrap
    // to 0, the no-record value.
    if (serial >= std::numeric_limits<quint32>::max())
        return false;
    recordSerial = quint32(serial + 1);
    return true;
}
