#pragma once
// A display grid: a panel of read-only text cells in rows and columns that the server builds
// from a display specification ("rows~columns[@stretches]~x~frame") and writes cell by cell.

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <array>

class jvGridLayout;

// A cell: no size of its own, so the cells share the grid's width by column stretch alone.
class JV_Label : public QLabel
{
    Q_OBJECT
public:
    explicit JV_Label(QWidget *parent, const char *name = nullptr);
    QSize sizeHint() const override { return QSize(0, 0); }
};

class GridLabel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int MAXCELLS = 25;

    // `pieces` is the whole specification split at "~"; rows and columns are read from it by
    // the caller (a columns piece with "@" is read here).
    GridLabel(int rows, int columns, const QStringList &pieces, QWidget *parent, const char *name);

    void setDisplay(int row, int column, const QString &text, int theme, const QString &format);

    int rowCount() const { return rows; }
    int columnCount() const { return columns; }
    JV_Label *cell(int row, int column) const;
    jvGridLayout *cellGrid() const { return grid; }

private:
    std::array<std::array<QPointer<JV_Label>, MAXCELLS>, MAXCELLS> cells;
    QWidget *inner = nullptr;
    jvGridLayout *grid = nullptr;
    int rows = 0;
    int columns = 0;
};
