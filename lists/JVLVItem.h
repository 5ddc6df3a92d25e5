#pragma once
// One row of a list window: the server's key for the row and its parent's, the row theme and
// per-cell themes with their colours, and cell texts whose bracketed tokens become icons.

#include "core/widgets/JVListViewItem.h"

#include <QBrush>
#include <QColor>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

class QTreeWidget;

class JVLVItem : public JVListViewItem
{
    struct CellLook;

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

    // The cells of a new row, gathered first and given to the row in one step.
    class NewCells
    {
    public:
        // The next cell: the text it shows as setCellText takes it (four blanks follow an
        // amount), which is also the text of its tool tip; `plain` when the text holds no "&" and
        // not both "[" and "]", so that there is no mark-up to look for. Its cell theme when
        // `themeGiven` (a theme part that was a number).
        void add(QStringView text, bool amount, bool plain, int alignment, bool themeGiven,
                 int theme);
        int count() const { return int(cells.size()); }

    private:
        friend class JVLVItem;
        struct Cell
        {
            quint8 icon = 0;
            quint8 tip = 0;
            bool themeGiven = false;
            int alignment = 0;
            int theme = 0;
        };
        // The texts and the tool tips of their own as the row stores them.
        QVarLengthArray<QChar, 512> texts;
        QVarLengthArray<QChar, 64> tips;
        QVarLengthArray<Cell, 16> cells;
    };
    // Gives a row that has no cells yet its cells, then its row theme when `themed` (what
    // setCellText, the alignments, setCellTheme and setRowTheme would do one by one).
    void setNewCells(const NewCells &cells, bool themed, int rowTheme);

    // Tool tips, alignments, icons, colours and texts of the row's cells are kept by the row
    // itself (see CellLook); every other role as a tree item keeps it.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
    // The row's cells, or more when the tree item keeps a value further right. Hides the tree
    // item's count, which no longer sees the cells (the tree takes its columns from the header).
    int columnCount() const;
    // Once a row's looks are set: shares them with a recent row that looks the same.
    void shareLooks();

    int getRowTheme() const { return rowTheme; }
    int cellTheme(int column) const;
    QColor getRowBackground() const { return rowBackground; }

    QString key;
    QString parentKey;

    // Brushes shared by every row painted in the same colour.
    static QBrush sharedBrush(const QColor &colour);
    // The tool tip that shows `text` as a cell shows it.
    static QString cellToolTip(const QString &text);

private:
    void paintColumn(int column, const QColor &background, const QColor &foreground);
    void paintRow();
    static bool isTheme(int theme);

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
    CellColours *storeCellColours(int theme, int column);
    QVector<CellColours> cells;

    // The alignment, icon, tool tip and colours of one cell. Long lists hold rows that look
    // alike, so a row keeps one list of these that it shares with rows that look the same,
    // instead of values per cell of its own.
    struct CellLook
    {
        enum : quint8 { HasAlignment = 1, HasBackground = 2, HasForeground = 4, HasIcon = 8 };
        // Where the tool tip's text comes from: none kept here, the cell's text, the cell's text
        // without the four blanks after an amount, or a text of its own kept with the cells.
        enum : quint8 { NoTip = 0, TipIsText, TipIsAmount, TipOfItsOwn };
        quint8 has = 0;
        quint8 icon = 0;
        quint8 tip = NoTip;
        // Brushes by their number in the program's table of shared brushes (0: none).
        quint16 background = 0;
        quint16 foreground = 0;
        int alignment = 0;
        // Brushes by number, 0 for none.
        void setBrushes(quint16 back, quint16 fore)
        {
            has &= quint8(~(HasBackground | HasForeground));
            background = back;
            foreground = fore;
            if (back)
                has |= HasBackground;
            if (fore)
                has |= HasForeground;
        }
        bool operator==(const CellLook &other) const
        {
            return has == other.has && icon == other.icon && tip == other.tip &&
                   alignment == other.alignment && background == other.background &&
                   foreground == other.foreground;
        }
    };
    static quint8 lookFlag(int role);
    static quint16 brushNumber(const QColor &colour);
    void paintBrushes(int column, quint16 background, quint16 foreground);
    void storeLook(int column, const CellLook &wanted, quint8 changed);
    void takeLooks(const CellLook *wanted, int count);
    friend class QTypeInfo<CellLook>;
    QVector<CellLook> looks;

    // The cell texts, then the tool tips of their own in column order, each after its length
    // (one character, or 0xffff and two more for a long one).
    QString store;
    int cellCount = 0;
    QStringView storedPart(int index) const;
    QString cellText(int column) const;
    QString ownTip(int column) const;
    void replaceParts(int column, const QString *text, const QString *tip);
    // Whether the tree item ever kept one of those roles (only past the last cell, or a type the
    // look does not hold): then it must forget it when the row's own value changes.
    bool itemHoldsLooks = false;
};

Q_DECLARE_TYPEINFO(JVLVItem::CellLook, Q_PRIMITIVE_TYPE);
