#include "GridEdit.h"

#include "GEdit.h"
#include "GridItem.h"
#include "GridQuery.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusWayOut.h"
#include "forms/fields/EntryRules.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QValidator>
#include <algorithm>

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

// Where `c` first stands in `text` at or after `from`, or -1. A cell's pieces are short: a plain
// walk over them is quicker than the general search.
int indexIn(QStringView text, char c, int from = 0)
{
    const QChar *begin = text.data();
    const QChar *end = begin + text.size();
    const QChar *found = std::find(begin + from, end, QLatin1Char(c));
    return found == end ? -1 : int(found - begin);
}

// Piece k of `text` split at `separator`, empty parts kept; empty past the last one.
QStringView piece(QStringView text, int k, char separator)
{
    int from = 0;
    for (; k > 0; --k) {
        const int next = indexIn(text, separator, from);
        if (next < 0)
            return QStringView();
        from = next + 1;
    }
    const int end = indexIn(text, separator, from);
    return text.mid(from, (end < 0 ? int(text.size()) : end) - from);
}

// Server text as a cell shows it.
QString decoded(QStringView text)
{
    return JVglobals::unescapeText(text.toString());
}

// A cell's theme part, trimmed, as a decimal number; `ok` false when it is none.
int themeNumber(QStringView text, bool *ok)
{
    const QStringView digits = text.trimmed();
    qlonglong value = 0;
    if (plainDigits(digits, 9, &value)) {
        *ok = true;
        return int(value);
    }
    return digits.toString().toInt(ok);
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

// A cell takes only text the answers can carry (they are written as Latin-1): a key, paste,
// drop or input method text with any other character is refused whole. A cell is one line: a
// line break that comes along becomes the blank it shows as.
class CarriedTextValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (!EntryRules::carries(input))
            return Invalid;
        input = EntryRules::oneLine(input);
        return Acceptable;
    }
};

} // namespace

// The table's cell editor: Return, Enter and the Tab keys in it end the edit and are reported as
// the same keys in the table would be, instead of only closing the editor.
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
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->setValidator(new CarriedTextValidator(line));
            connect(line, &QLineEdit::inputRejected, line, [line] {
                EntryRules::refuse(
                    line, JvTranslate::translateText(QStringLiteral("characters outside Latin-1")),
                    true);
            });
        }
        table->editorOpened(editor, index);
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cell's text goes in as the server sent it; the validator judges what the user
        // brings.
        auto *line = qobject_cast<QLineEdit *>(editor);
        const QPointer<const QValidator> check = line ? line->validator() : nullptr;
        if (line)
            line->setValidator(nullptr);
        QStyledItemDelegate::setEditorData(editor, index);
        if (line)
            line->setValidator(check);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // The keys that move in the text, and Escape, which drops the edit and shows the
            // cell's text again, are the editor's, whatever an entry gives them.
            if (GridEdit::editingKey(key))
                return QStyledItemDelegate::eventFilter(watched, event);
            // The keys of the action entries, Return, Enter and the Tab keys answer as on the
            // table, the edit committed.
            if (table->commandKey(key))
                return true;
            // Any other Alt chord is a command, never a character of the cell.
            if (EntryRules::isAltChord(key)) {
                key->ignore();
                return true;
            }
            auto *line = qobject_cast<QLineEdit *>(watched);
            if (line && !line->isReadOnly() && EntryRules::insertsText(key) &&
                !EntryRules::carries(key->text())) {
                EntryRules::refuse(line, EntryRules::quoted(key->text()), true);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

protected:
    // Without the focus the current cell stays marked, but not lit as the cell keys go to.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (table->hasFocus() || !(option->state & QStyle::State_Selected))
            return;
        option->palette.setColor(QPalette::Highlight, option->palette.color(QPalette::Midlight));
        option->palette.setColor(QPalette::HighlightedText, option->palette.color(QPalette::Text));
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
    columnTypes.assign(size_t(cols), 0);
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

void GridEdit::setColumnType(int col, int type)
{
    if (col >= 0 && col < int(columnTypes.size()))
        columnTypes[size_t(col)] = type;
}

int GridEdit::cellType(int row, int col) const
{
    return isCell(row, col) ? columnTypes[size_t(col)] : 0;
}

GridQuery *GridEdit::cellQuery(int row, int col)
{
    if (!isCell(row, col))
        return nullptr;
    if (GridQuery *made = cellQueries.value(cellKey(row, col)))
        return made;
    GridItem *cell = GridItem::of(item(row, col));
    return cell && cell->hasRecord() ? makeRecord(row, col, cell, cell->recordNumber()) : nullptr;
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
    const QString cells = field(fields, 5);
    const QStringView all(cells);
    // The cells are found in the field as it stands, each one's text made once, where it goes.
    for (int i = 0, from = 0;; ++i) {
        const int caret = int(cells.indexOf(QLatin1Char('^'), from));
        if (!isCell(row, col + i)) {
            const ushort *text = cells.utf16();
            const int left = int(std::count(text + from, text + cells.size(), ushort('^'))) + 1;
            qCWarning(jvLogLists,
                      "GridEdit::setCells cell row=%d col=%d is outside the %dx%d table, %d "
                      "cells refused",
                      row, col + i, rowCount(), columnCount(), left);
            return;
        }
        setOneCell(row, col + i, all.mid(from, (caret < 0 ? int(all.size()) : caret) - from));
        if (caret < 0)
            return;
        from = caret + 1;
    }
}

void GridEdit::setOneCell(int row, int col, QStringView cell)
{
    // The cell is value "~" theme "~" ...; the value is its text "@" a mark.
    const int tilde = indexIn(cell, '~');
    const QStringView value = tilde < 0 ? cell : cell.left(tilde);
    bool themed = false;
    const int theme = tilde < 0 ? 0 : themeNumber(piece(cell.mid(tilde + 1), 0, '~'), &themed);
    const int at = indexIn(value, '@');
    const QStringView raw = at < 0 ? value : value.left(at);

    if (at < 0) {
        if (readOnlyColumns[size_t(col)]) {
            auto *plain = new QTableWidgetItem(decoded(raw));
            plain->setFlags(plain->flags() & ~Qt::ItemIsEditable);
            putItem(row, col, plain);
        } else {
            QString shown;
            QString extra;
            if (indexIn(raw, '`') >= 0) {
                shown = decoded(piece(raw, 1, '`'));
                extra = decoded(piece(raw, 3, '`'));
            } else {
                shown = decoded(raw);
            }
            GridItem *current = GridItem::of(item(row, col));
            if (GridQuery *query = cellQueries.value(cellKey(row, col)))
                query->setText(shown);
            else if (current && current->hasRecord())
                current->setText(shown);
            else
                putRecordItem(row, col, shown, extra);
        }
    } else {
        const QStringView mark = piece(value.mid(at + 1), 0, '@').trimmed();
        if (mark == QLatin1String("N")) {
            auto *plain = new QTableWidgetItem(decoded(raw));
            plain->setFlags(plain->flags() & ~Qt::ItemIsEditable);
            putItem(row, col, plain);
        } else if (mark == QLatin1String("E")) {
            putItem(row, col, new GridItem(decoded(raw), cellType(row, col)));
        }
    }
    if (themed)
        setCellTheme(row, col, theme);
}

void GridEdit::putRecordItem(int row, int col, const QString &shown, const QString &extra)
{
    auto *cell = new GridItem(shown, cellType(row, col));
    if (!extra.isEmpty())
        cell->setExtraText(extra);
    // The serial number is taken now, as the cell comes to be, whenever its record is made.
    const unsigned long serial = JVbaseQuery::takeQueryId();
    const bool kept = cell->setRecordNumber(serial);
    putItem(row, col, cell);
    // A choice list is asked for at once; a list number out of range is reported at once.
    const int list = owner ? owner->columnList(col) : 0;
    if (!kept || cell->getType() == 2 || list < 0 || list >= LOOKUP_LIST_COUNT)
        makeRecord(row, col, cell, serial);
}

GridQuery *GridEdit::makeRecord(int row, int col, GridItem *cell, unsigned long serial)
{
    auto *query = new GridQuery(cell, owner, this, row, col, serial);
    cellQueries.insert(cellKey(row, col), query);
    query->setListNumber(owner ? owner->columnList(col) : 0);
    if (query->getType() == 2 && owner) {
        connect(query, &GridQuery::getList, owner.data(), &GEdit::getList);
        query->requestList();
    }
    return query;
}

void GridEdit::putItem(int row, int col, QTableWidgetItem *newItem)
{
    // The record keeps its item unguarded; the item is about to be freed.
    dropQuery(row, col);
    setItem(row, col, newItem);
}

void GridEdit::dropQuery(int row, int col)
{
    if (cellQueries.isEmpty())
        return;
    delete cellQueries.take(cellKey(row, col)).data();
}

bool GridEdit::addRow()
{
    const int row = rowCount();
    if (row >= MAXROWS - 1) {
        qCWarning(jvLogLists, "GridEdit::addRow the table has %d rows already, refused", row);
        return false;
    }
    // The new row's editable cells take their column's type, as the first rows did.
    insertRow(row);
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

void GridEdit::editorOpened(QWidget *editor, const QModelIndex &index)
{
    openEditor = editor;
    editRow = index.row();
    editCol = index.column();
    editStartText = text(editRow, editCol);
    editChanged = false;
    // A cell's record is made as the cell is first edited.
    cellQuery(editRow, editCol);
}

void GridEdit::commitData(QWidget *editor)
{
    QTableWidget::commitData(editor);
    if (editor && editor == openEditor && text(editRow, editCol) != editStartText)
        editChanged = true;
}

void GridEdit::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool mine = editor && editor == openEditor;
    // Whichever road closes the editor (a key, a click, the focus going elsewhere, a server
    // FOCUS), an edit nothing else answers for is reported once, as the cell is left.
    const bool leftEdited = mine && editChanged && !ownAnswer;
    if (mine) {
        openEditor = nullptr;
        editChanged = false;
    }
    const int row = editRow;
    const int col = editCol;
    QPointer<GridEdit> self(this);
    QTableWidget::closeEditor(editor, hint);
    if (self && leftEdited && owner)
        owner->slotGEdit(leaveCode.isEmpty() ? AK_BACKTAB : leaveCode, text(row, col), row, col);
}

void GridEdit::commitOpenEditor()
{
    if (!openEditor || state() != QAbstractItemView::EditingState)
        return;
    QWidget *editor = openEditor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridEdit::commitForOwnAnswer()
{
    const bool was = ownAnswer;
    ownAnswer = true;
    commitOpenEditor();
    ownAnswer = was;
}

void GridEdit::report(const QString &code)
{
    commitForOwnAnswer();
    const int row = currentRow();
    const int col = currentColumn();
    if (owner)
        owner->slotGEdit(code, text(row, col), row, col);
}

void GridEdit::editorKey(int key)
{
    if (key == Qt::Key_Tab) {
        commitForOwnAnswer();
        const int row = currentRow();
        const int col = currentColumn();
        // The last row keeps the current cell: below it there is none.
        if (row + 1 < rowCount())
            setCurrentCell(row + 1, col);
        if (owner)
            owner->slotGEdit(AK_TAB, text(row, col), row, col);
        return;
    }
    report(AK_ENTER);
}

bool GridEdit::tabKey(const QKeyEvent *event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab never come here: the windows' walk takes them first.
    if (FocusWayOut::isBacktab(event)) {
        backtab();
        return true;
    }
    if (event->key() == Qt::Key_Tab && heldModifiers(event) == Qt::NoModifier) {
        editorKey(Qt::Key_Tab);
        return true;
    }
    return false;
}

void GridEdit::backtab()
{
    const QModelIndex here = currentIndex();
    const QModelIndex before = moveCursor(QAbstractItemView::MovePrevious, Qt::NoModifier);
    // Before the first cell the table's own walk wraps round to the last one.
    const bool wraps = !here.isValid() || !before.isValid() || before.row() > here.row() ||
                       (before.row() == here.row() && before.column() >= here.column());
    QPointer<GridEdit> self(this);
    commitOpenEditor();
    if (!self)
        return;
    if (wraps)
        leaveTable(false);
    else
        setCurrentIndex(before);
}

void GridEdit::leaveTable(bool next)
{
    QPointer<GridEdit> self(this);
    commitOpenEditor();
    // On to the stop before or after, the way Tab came in.
    if (self)
        FocusWayOut::tabOn(this, next);
}

bool GridEdit::entryKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = heldModifiers(event);
    int wanted = event->key();
    if (held == Qt::AltModifier)
        wanted |= Qt::ALT;
    else if (held == Qt::ControlModifier)
        wanted |= Qt::CTRL;
    const QStringList entries = owner ? owner->getActionEntries() : QStringList();
    for (const QString &entry : entries) {
        const QStringList parts = entry.split(QLatin1Char(','));
        if (parts.size() < 2)
            continue;
        const int key = JVglobals::keyFromCode(parts.at(1));
        if (key != 0 && key == wanted) {
            report(parts.at(1));
            return true;
        }
    }
    return false;
}

bool GridEdit::editingKey(const QKeyEvent *event)
{
    const Qt::KeyboardModifiers held = heldModifiers(event);
    switch (event->key()) {
    case Qt::Key_Escape:
        return held == Qt::NoModifier;
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Shift selects as it moves.
        return held == Qt::NoModifier || held == Qt::ShiftModifier;
    default:
        return false;
    }
}

bool GridEdit::commandKey(const QKeyEvent *event)
{
    if (tabKey(event))
        return true;
    if (heldModifiers(event) == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Escape:
            report(AK_ESCAPE);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editorKey(event->key());
            return true;
        case Qt::Key_End:
            report(AK_END);
            return true;
        default:
            break;
        }
    }
    return entryKey(event);
}

void GridEdit::keyPressEvent(QKeyEvent *event)
{
    qCDebug(jvLogLists, "GridEdit::keyPressEvent key=%x", event->key());
    if (commandKey(event))
        return;
    const Qt::KeyboardModifiers held = heldModifiers(event);
    const int key = event->key();
    // A key that moves on from an edited cell reports the edit with its own code.
    QPointer<GridEdit> self(this);
    const QString was = leaveCode;
    const QString code = JVglobals::codeForKey(key | int(held));
    leaveCode = code.isEmpty() ? AK_BACKTAB : code;
    QTableWidget::keyPressEvent(event);
    if (self)
        leaveCode = was;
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
    // The menu is for the cell current now, held by an index that knows when its row goes: the
    // server may clear the rows while the menu is open.
    const QPersistentModelIndex cell = currentIndex();
    const bool forCell = cell.isValid();
    QAction *chosen = JVdialogs::popup(menu, point);
    // The server may have removed the grid meanwhile.
    if (JVdialogs::isReleased(self) || !gridOwner)
        return;
    if (chosen && forCell && !cell.isValid())
        qCDebug(jvLogLists,
                "GridEdit::contextMenuSlot its cell went while the menu was open, nothing sent");
    else if (chosen)
        entryChosen(chosen, forCell ? cell.row() : currentRow(),
                    forCell ? cell.column() : currentColumn());
    if (guard)
        JVdialogs::releaseWhenIdle(guard);
}

void GridEdit::popupActivated(QAction *r)
{
    entryChosen(r, currentRow(), currentColumn());
}

void GridEdit::entryChosen(QAction *r, int row, int col)
{
    if (!r || !owner)
        return;
    QString code;
    bool found = false;
    if (r == owner->submitAction) {
        code = AK_END;
        found = true;
    } else if (r == owner->cancelAction) {
        code = AK_ESCAPE;
        found = true;
    } else if (r != owner->helpAction) {
        for (const QPointer<QAction> &entry : owner->entryActions) {
            if (entry == r && !found) {
                code = r->data().toString();
                found = true;
            }
        }
    }
    if (!found)
        return;
    // The cell the entry was chosen for, which the server may have moved the current one from;
    // this answer carries an open editor's edit.
    commitForOwnAnswer();
    owner->slotGEdit(code, text(row, col), row, col);
}
