#include "GridEdit.h"

#include "GEdit.h"
#include "GridItem.h"
#include "GridQuery.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStyledItemDelegate>

namespace {

// Where a cell keeps the theme the server gave it; the theme does not change the drawing.
constexpr int THEME_ROLE = Qt::UserRole + 1;

int validRows(int rows, int cols)
{
    if (rows < 1 || rows >= GridEdit::MAXROWS || cols < 1 || cols >= GridEdit::MAXCOLS)
        qCWarning(jvLogLists, "GridEdit::GridEdit rows=%d cols=%d invalid!", rows, cols);
    return qBound(1, rows, GridEdit::MAXROWS - 1);
}

int validCols(int cols)
{
    return qBound(1, cols, GridEdit::MAXCOLS - 1);
}

// A menu text shows "&" as itself, not as a mnemonic.
QString menuText(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

Qt::KeyboardModifiers heldModifiers(const QKeyEvent *event)
{
    return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
}

} // namespace

// The table's cell editor: Return, Enter and Tab in it end the edit and are reported as the same
// keys in the table would be, instead of only closing the editor.
class GridCellDelegate : public QStyledItemDelegate
{
public:
    explicit GridCellDelegate(GridEdit *table)
        : QStyledItemDelegate(table)
        , table(table)
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        table->openEditor = editor;
        return editor;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const int k = key->key();
            if (heldModifiers(key) == Qt::NoModifier &&
                (k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter)) {
                table->editorKey(k);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    GridEdit *table;
};

GridEdit::GridEdit(int rowsAsked, int colsAsked, GEdit *gridOwner, const char *name)
    : QTableWidget(validRows(rowsAsked, colsAsked), validCols(colsAsked), gridOwner)
    , owner(gridOwner)
{
    rows = rowCount();
    cols = columnCount();
    if (name)
        setObjectName(QString::fromLatin1(name));
    setAutoFillBackground(true);
    QPalette look = palette();
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        look.setColor(QPalette::ColorGroup(group), backgroundRole(), QColor(190, 190, 250));
    setPalette(look);
    setItemDelegate(new GridCellDelegate(this));
    setTabKeyNavigation(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &GridEdit::requestContextMenu);
    // Every key reports a cell: there is one from the start.
    setCurrentCell(0, 0);
}

GridEdit::~GridEdit() = default;

bool GridEdit::isCell(int row, int col) const
{
    return row >= 0 && row < rowCount() && row < MAXROWS && col >= 0 && col < columnCount() &&
           col < MAXCOLS;
}

void GridEdit::setCellType(int row, int col, int type)
{
    if (isCell(row, col))
        cellTypes[row][col] = type;
}

int GridEdit::cellType(int row, int col) const
{
    return isCell(row, col) ? cellTypes[row][col] : 0;
}

GridQuery *GridEdit::cellQuery(int row, int col) const
{
    return isCell(row, col) ? cellQueries[row][col].data() : nullptr;
}

int GridEdit::cellTheme(int row, int col) const
{
    const QTableWidgetItem *cell = isCell(row, col) ? item(row, col) : nullptr;
    return cell ? cell->data(THEME_ROLE).toInt() : 0;
}

// ------------------------------------------------------------------------------------ cells

void GridEdit::setCells(const QStringList &fields)
{
    const int row = fieldNumber(fields, 3);
    const int col = fieldNumber(fields, 4);
    const QStringList cells = field(fields, 5).split(QLatin1Char('^'));
    for (int i = 0; i < cells.size(); ++i) {
        if (!isCell(row, col + i)) {
            qCWarning(jvLogLists,
                      "GridEdit::setCells cell row=%d col=%d is outside the %dx%d table, %d "
                      "cells refused",
                      row, col + i, rowCount(), columnCount(), int(cells.size()) - i);
            return;
        }
        setOneCell(row, col + i, cells.at(i));
    }
}

void GridEdit::setOneCell(int row, int col, const QString &cell)
{
    const QStringList parts = cell.split(QLatin1Char('~'));
    bool themed = false;
    const int theme = parts.size() > 1 ? parts.at(1).trimmed().toInt(&themed) : 0;
    const QStringList valueParts = parts.at(0).split(QLatin1Char('@'));
    const QString raw = valueParts.at(0);
    const QString value = JVglobals::unescapeText(raw);

    if (valueParts.size() < 2) {
        if (readOnlyColumns[col]) {
            auto *plain = new QTableWidgetItem(value);
            plain->setFlags(plain->flags() & ~Qt::ItemIsEditable);
            putItem(row, col, plain);
        } else {
            QString shown = value;
            QString extra;
            if (raw.contains(QLatin1Char('`'))) {
                const QStringList pieces = raw.split(QLatin1Char('`'));
                shown = JVglobals::unescapeText(pieces.value(1));
                extra = JVglobals::unescapeText(pieces.value(3));
            }
            if (GridQuery *query = cellQueries[row][col])
                query->setText(shown);
            else
                makeQuery(row, col, shown, extra);
        }
    } else {
        const QString mark = valueParts.at(1).trimmed();
        if (mark == QLatin1String("N")) {
            auto *plain = new QTableWidgetItem(value);
            plain->setFlags(plain->flags() & ~Qt::ItemIsEditable);
            putItem(row, col, plain);
        } else if (mark == QLatin1String("E")) {
            putItem(row, col, new GridItem(value, cellTypes[row][col]));
        }
    }
    if (themed)
        setCellTheme(row, col, theme);
}

void GridEdit::makeQuery(int row, int col, const QString &shown, const QString &extra)
{
    auto *query = new GridQuery(cellTypes[row][col], owner, this, row, col, shown, extra);
    cellQueries[row][col] = query;
    query->setListNumber(owner ? owner->columnList(col) : 0);
    if (query->getType() == 2 && owner) {
        connect(query, &GridQuery::getList, owner.data(), &GEdit::getList);
        query->requestList();
    }
}

void GridEdit::putItem(int row, int col, QTableWidgetItem *newItem)
{
    // The record keeps its item unguarded; the item is about to be freed.
    dropQuery(row, col);
    setItem(row, col, newItem);
}

void GridEdit::dropQuery(int row, int col)
{
    GridQuery *query = cellQueries[row][col];
    cellQueries[row][col] = nullptr;
    delete query;
}

bool GridEdit::addRow()
{
    const int row = rowCount();
    if (row >= MAXROWS - 1) {
        qCWarning(jvLogLists, "GridEdit::addRow the table has %d rows already, refused", row);
        return false;
    }
    insertRow(row);
    // The new row's editable cells take their column's type, as the first rows did.
    for (int col = 0; col < columnCount() && col < MAXCOLS; ++col) {
        if (owner && !readOnlyColumns[col])
            cellTypes[row][col] = owner->columnType(col);
    }
    return true;
}

void GridEdit::setCellValue(int row, int col, QString value, int theme)
{
    if (!isCell(row, col)) {
        qCWarning(jvLogLists, "GridEdit::setCellValue row=%d col=%d is outside the table", row,
                  col);
        return;
    }
    putItem(row, col, new QTableWidgetItem(value));
    setCellTheme(row, col, theme);
}

void GridEdit::setCellTheme(int row, int col, int theme)
{
    if (QTableWidgetItem *cell = isCell(row, col) ? item(row, col) : nullptr)
        cell->setData(THEME_ROLE, theme);
}

void GridEdit::setDirection(QString newDirection)
{
    direction = newDirection;
}

void GridEdit::setColumnReadOnly(int i, bool readOnlySetting)
{
    if (i >= 0 && i < MAXCOLS)
        readOnlyColumns[i] = readOnlySetting;
}

bool GridEdit::isColumnReadOnly(int i)
{
    return i >= 0 && i < MAXCOLS && readOnlyColumns[i];
}

QString GridEdit::text(int row, int col)
{
    const QTableWidgetItem *cell = isCell(row, col) ? item(row, col) : nullptr;
    return cell ? cell->text() : QString();
}

// ------------------------------------------------------------------------------------- keys

bool GridEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        qCDebug(jvLogLists, "GridEdit::eventFilter key=%x", static_cast<QKeyEvent *>(event)->key());
    return QTableWidget::eventFilter(watched, event);
}

void GridEdit::commitOpenEditor()
{
    if (!openEditor || state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = openEditor;
    openEditor = nullptr;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridEdit::report(const QString &code)
{
    commitOpenEditor();
    const int row = currentRow();
    const int col = currentColumn();
    if (owner)
        owner->slotGEdit(code, text(row, col), row, col);
}

void GridEdit::editorKey(int key)
{
    if (key == Qt::Key_Tab) {
        commitOpenEditor();
        const int row = currentRow();
        const int col = currentColumn();
        // The last row keeps the current cell: below it there is none.
        if (row + 1 < rowCount())
            setCurrentCell(row + 1, col);
        if (owner)
            owner->slotGEdit(QStringLiteral("998"), text(row, col), row, col);
        return;
    }
    report(QStringLiteral("13"));
}

void GridEdit::keyPressEvent(QKeyEvent *event)
{
    qCDebug(jvLogLists, "GridEdit::keyPressEvent key=%x", event->key());
    const Qt::KeyboardModifiers held = heldModifiers(event);
    const int key = event->key();
    if (held == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Escape:
            report(QStringLiteral("888"));
            return;
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editorKey(key);
            return;
        case Qt::Key_End:
            report(QStringLiteral("999"));
            return;
        default:
            break;
        }
    }
    int wanted = key;
    if (held == Qt::AltModifier)
        wanted |= Qt::ALT;
    else if (held == Qt::ControlModifier)
        wanted |= Qt::CTRL;
    const QStringList entries = owner ? owner->getActionEntries() : QStringList();
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() < 2)
            continue;
        const int entryKey = JVglobals::keyFromCode(parts.at(1));
        if (entryKey != 0 && entryKey == wanted) {
            report(parts.at(1));
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------------------- popup menu

void GridEdit::requestContextMenu(const QPoint &position)
{
    const QModelIndex index = indexAt(position);
    contextMenuSlot(index.row(), index.column(), viewport()->mapToGlobal(position));
}

void GridEdit::contextMenuSlot(int, int, QPoint point)
{
    if (!owner)
        return;
    QPointer<GridEdit> self(this);
    QPointer<GEdit> gridOwner(owner);
    auto *menu = new QMenu(this);
    QPointer<QMenu> guard(menu);
    owner->helpAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Help")));
    owner->helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    owner->submitAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Submit/End")));
    owner->submitAction->setShortcut(QKeySequence(Qt::Key_End));
    owner->cancelAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Cancel")));
    owner->cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    owner->entryActions.fill(nullptr);
    const QStringList entries = owner->getActionEntries();
    for (int i = 0; i < entries.size(); ++i) {
        const QStringList parts = entries.at(i).split(QLatin1Char(','));
        if (parts.size() < 3)
            continue;
        if (i >= GEdit::MAXENTRYACTIONS) {
            qCWarning(jvLogLists,
                      "GridEdit::contextMenuSlot action entry %d refused: at most %d menu items", i,
                      GEdit::MAXENTRYACTIONS);
            break;
        }
        QAction *action = menu->addAction(menuText(JVglobals::unescapeText(parts.at(2))));
        action->setShortcut(QKeySequence(JVglobals::keyFromCode(parts.at(1))));
        action->setData(parts.at(1));
        owner->entryActions[i] = action;
    }
    QAction *chosen = JVdialogs::popup(menu, point);
    // The server may have removed the grid meanwhile.
    if (JVdialogs::isReleased(self) || !gridOwner)
        return;
    if (chosen)
        popupActivated(chosen);
    if (guard)
        JVdialogs::releaseWhenIdle(guard);
}

void GridEdit::popupActivated(QAction *r)
{
    if (!r || !owner)
        return;
    if (r == owner->submitAction) {
        report(QStringLiteral("999"));
    } else if (r == owner->cancelAction) {
        report(QStringLiteral("888"));
    } else if (r != owner->helpAction) {
        for (const QPointer<QAction> &entry : owner->entryActions) {
            if (entry == r) {
                report(r->data().toString());
                return;
            }
        }
    }
}
