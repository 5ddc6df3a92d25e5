#pragma once
// One row of a list window: the server's key for the row and its parent's, the row theme and
// per-cell themes with their colours, and cell texts whose bracketed tokens become icons.

#include "core/widgets/JVListViewItem.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <QVariant>
#include <QVector>

class QTreeWidget;

class JVLVItem : public JVListViewItem
{
public:
    // A row holds at most this many cells.
    static constexpr int MAXCELLS = 100;

    // A child row of `parent`, right after `after` when that is one of its children, otherwise
    // its first child.
    JVLVItem(JVLVItem *parent, QTreeWidgetItem *after);
    // A root row, right after `after` when that is a top-level row, otherwise the first one.
    JVLVItem(QTreeWidget *list, QTreeWidgetItem *after);
    // A root row not yet in any list; the list inserts it with others in one step.
    explicit JVLVItem(const QColor &background, const QColor &foreground);

    void setCellText(int column, const QString &text);
    void setCellTheme(int theme, int column);
    void setRowTheme(int theme);
    void restoreTheme();
    void showTheme(int theme);
    QString plainText(int column) const;

    // Tool tips, alignments and colours are kept by the row itself (see CellLook); every other
    // role as a tree item keeps it.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
    // A cell of a row being built gets its tool tip and alignment (after its text).
    void setNewCell(int column, const QString &toolTip, int alignment);
    // Room for the tool tips of this many cells, so that a new row allocates them once.
    void reserveCells(int count);
    // Once a row's alignments and colours are set: shares them with a recent row that looks the
    // same.
    void shareLooks();

    int getRowTheme() const { return rowTheme; }
    int cellTheme(int column) const;
    QColor getRowBackground() const { return rowBackground; }
    QColor getRowForeground() const { return rowForeground; }

    QString key;
    QString parentKey;

    // Brushes shared by every row painted in the same colour.
    static QBrush sharedBrush(const QColor &colour);

private:
    void paintColumn(int column, const QColor &background, const QColor &foreground);
    void paintRow();
    static bool isTheme(int theme) { return theme >= 0 && theme < 1000; }

    QColor rowBackground;
    QColor rowForeground;
    int rowTheme = 0;
    // The cells that have a theme of their own: few rows have any, so only those are kept.
    struct CellColours
    {
        int column = 0;
        int theme = 0;
        QColor background;
        QColor foreground;
    };
    const CellColours *cellColours(int column) const;
    QVector<CellColours> cells;

    // The alignment and colours of one cell. Long lists hold rows that look alike, so a row keeps
    // one list of these that it shares with rows that look the same, instead of three values per
    // cell of its own.
    struct CellLook
    {
        enum : quint8 { HasAlignment = 1, HasBackground = 2, HasForeground = 4 };
        quint8 has = 0;
        // Brushes by their number in the program's table of shared brushes (0: none).
        quint16 background = 0;
        quint16 foreground = 0;
        int alignment = 0;
        bool operator==(const CellLook &other) const
        {
            return has == other.has && alignment == other.alignment &&
                   background == other.background && foreground == other.foreground;
        }
    };
    static quint8 lookFlag(int role);
    static quint16 brushNumber(const QColor &colour);
    void paintBrushes(int column, quint16 background, quint16 foreground);
    void storeLook(int column, const CellLook &wanted, quint8 changed);
    friend class QTypeInfo<CellLook>;
    QVector<CellLook> looks;
    QVector<QVariant> toolTips;
    // Whether the tree item ever kept one of those roles (only past the last cell, or a type the
    // look does not hold): then it must forget it when the row's own value changes.
    bool itemHoldsLooks = false;
};

Q_DECLARE_TYPEINFO(JVLVItem::CellLook, Q_PRIMITIVE_TYPE);
