#pragma once
// The item of one grid-editor cell: the cell type it was made for, an extra text the server may
// send along, and the cell record (if any) that keeps it up to date.

#include <QPointer>
#include <QString>
#include <QTableWidgetItem>

class GridQuery;

class GridItem : public QTableWidgetItem
{
public:
    GridItem(const QString &text, int cellType);

    int getType() const { return type; }
    void setType(int cellType) { type = cellType; }
    QString getExtraText() const { return extraText; }
    void setExtraText(const QString &text) { extraText = text; }
    GridQuery *getQuery() const { return query; }
    void setQuery(GridQuery *record) { query = record; }

private:
    QPointer<GridQuery> query;
    int type = 0;
    QString extraText;
};
