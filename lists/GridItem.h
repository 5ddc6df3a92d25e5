#pragma once
// The item of one grid-editor cell: the cell type it was made for, an extra text the server may
// send along, and whether a cell record belongs to it. The record itself is made only when the
// cell needs one (GridEdit::cellQuery): until then the item carries the serial number it was
// given, at no more memory than a plain item's.

#include <QString>
#include <QTableWidgetItem>

class GridQuery;

class GridItem : public QTableWidgetItem
{
public:
    // What type() answers for a grid item, to tell it from the plain items of a table.
    static constexpr int ItemType = QTableWidgetItem::UserType + 1;

    GridItem(const QString &text, int cellType);

    int getType() const { return type; }
    void setType(int cellType) { type = cellType; }
    // Kept as item data, not as a member: most cells have none.
    QString getExtraText() const;
    void setExtraText(const QString &text);
    // The cell's record, made now when one belongs to the item; null when none does or the item
    // is in no grid editor's table.
    GridQuery *getQuery() const;

    // A record belongs to the item: the serial number it takes once made.
    bool hasRecord() const { return recordSerial != 0; }
    unsigned long recordNumber() const { return recordSerial - 1; }
    // False when the number is too large to be kept here: the record is made at once instead.
    bool setRecordNumber(unsigned long serial);

    // The item of a table cell as a grid item, or null for any other item.
    static GridItem *of(QTableWidgetItem *item)
    {
        return item && item->type() == ItemType ? static_cast<GridItem *>(item) : nullptr;
    }

private:
    int type = 0;
    // 0: no record; else its serial number + 1.
    quint32 recordSerial = 0;
};
