/*
 * Turns the server's row texts into tree rows and sends the user's keys, clicks and menu choices
 * back to the owning LView as codes with row keys. Root rows are first held in pendingRows and go
 * into the tree as one batch, either when a zero-interval timer fires, when MAXPENDINGROWS are
 * waiting, or when a method that reads the tree calls flushPendingRows. Lookups by key go through
 * keyIndex, built lazily by ensureIndex and then kept up to date on each insertion and deletion;
 * lastVisible caches the bottom visible row and is worked out again when it is marked unknown.
 * When the list loses the keyboard, the row it will come back to is painted in
 * inactiveHighlightTheme and tracked by a persistent index.
 */
#include "ListView.h"

#include "LView.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <utility>

// Shared by every list: the first Ctrl+C creates it, later ones refill and reuse it, and the
// QPointer turns null once it is destroyed, so the next Ctrl+C builds a new one.
QPointer<JVListView> ListView::copyWindow;

namespace {

bool isMoney(QStringView cell)
{
    // A "$" or "-$" start with at least one more character: "$5" and "-$" count, a lone "$" does
    // not.
    return cell.size() >= 2 &&
           (cell.startsWith(QLatin1Char('$')) || cell.startsWith(QLatin1String("-$")));
}

bool isCheckBox(QStringView cell)
{
    // Only the first three characters are tested, so "[X] done" is a check box as well as "[_]".
    return cell.size() >= 3 && cell.at(0) == QLatin1Char('[') &&
           (cell.at(1) == QLatin1Char('_') || cell.at(1) == QLatin1Char('X')) &&
           cell.at(2) == QLatin1Char(']');
}

// What toInt gives, worked out directly for the short decimal numbers rows carry.
bool isNumber(QStringView text, int *value)
{
    // The sign is dropped before the digits are tested and put back on the value, so "-12" gives
    // -12 and "+7" gives 7; texts plainDigits refuses at a 9-digit limit fall back to toInt.
    const bool sign =
        !text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'));
    qlonglong digits = 0;
    if (plainDigits(sign ? text.mid(1) : text, 9, &digits)) {
        *value = int(sign && text.at(0) == QLatin1Char('-') ? -digits : digits);
        return true;
    }
    bool ok = false;
    *value = text.toString().toInt(&ok);
    return ok;
}

// What simplified() would change: white space at either end, other than single blanks, or runs.
bool needsSimplifying(QStringView text)
{
    // Starting as if a blank came before makes a leading white-space character count as a change,
    // and the final test catches a trailing one; an empty text needs nothing.
    bool previousSpace = true;
    for (const QChar c : text) {
        const bool space = c.isSpace();
        // A blank after white space, or any white space other than a blank (a tab, say), is
        // changed by simplified(): "a  b" and "a\tb" return true, "a b" returns false.
        if (space && (previousSpace || c != QLatin1Char(' ')))
            return true;
        previousSpace = space;
    }
    return previousSpace && !text.isEmpty();
}

// The cell's text decoded and simplified: most cells hold neither references nor extra white
// space and are shown as they came, with nothing made; `holder` keeps a text that was. `plain`
// tells whether the text may hold mark-up ("&", or both "[" and "]").
QStringView shownText(QStringView raw, QString *holder, bool *plain)
{
    // One pass gathers everything: the fast branch skips printable ASCII, and only the remaining
    // characters are tested for "&", brackets and white space.
    bool ampersand = false, open = false, close = false, simplify = false;
    bool previousSpace = true;
    for (const QChar c : raw) {
        const ushort u = c.unicode();
        // Most characters are none of those looked for.
        if (u > ' ' && u < 127 && u != '&' && u != '[' && u != ']') {
            previousSpace = false;
            continue;
        }
        ampersand = ampersand || u == '&';
        open = open || u == '[';
        close = close || u == ']';
        // ASCII blank, the controls 9 to 13, or non-ASCII white space; other control characters
        // count as text.
        const bool space = u == ' ' || (u >= 9 && u <= 13) || (u > 127 && c.isSpace());
        simplify = simplify || (space && (previousSpace || u != ' '));
        previousSpace = space;
    }
    simplify = simplify || (previousSpace && !raw.isEmpty());
    *plain = !ampersand && !(open && close);
    // Decoding comes before simplifying, as a reference may decode to white space; the scan's
    // white-space result is not used on this branch.
    if (ampersand) {
        *holder = JVglobals::unescapeText(raw.toString());
        if (needsSimplifying(*holder))
            *holder = holder->simplified();
        return *holder;
    }
    // The returned view points into raw or into *holder, so it is only valid while both are.
    if (!simplify)
        return raw;
    *holder = raw.toString().simplified();
    return *holder;
}

// The cells of a row text: split at "^", each cell's text before "~" and its theme after it.
template<typename Cell>
int forEachCell(const QString &item, Cell &&cell)
{
    // Each "^" ends a cell, and a text with no "^" is one cell; an empty row text gives one empty
    // cell and a trailing "^" an empty last cell.
    const QStringView text(item);
    int from = 0;
    int index = 0;
    for (;; ++index) {
        int end = int(item.indexOf(QLatin1Char('^'), from));
        if (end < 0)
            end = int(item.size());
        // Cells past MAXCELLS are not passed on, but the loop keeps counting so the warning can
        // give the full number.
        if (index < JVLVItem::MAXCELLS) {
            const QStringView whole = text.mid(from, end - from);
            // Only the text between the first "~" and the next one is the theme: "Ann~3~x" gives
            // text "Ann" and theme "3", and "Ann~" gives an empty theme with hasTheme true.
            const int tilde = int(whole.indexOf(QLatin1Char('~')));
            QStringView theme;
            if (tilde >= 0) {
                theme = whole.mid(tilde + 1);
                const int next = int(theme.indexOf(QLatin1Char('~')));
                if (next >= 0)
                    theme = theme.left(next);
            }
            cell(index, tilde < 0 ? whole : whole.left(tilde), tilde >= 0, theme);
        }
        if (end == item.size())
            break;
        from = end + 1;
    }
    if (index >= JVLVItem::MAXCELLS)
        qCWarning(jvLogLists, "ListView: a row of %d cells, only %d are shown", index + 1,
                  JVLVItem::MAXCELLS);
    // One more than the last index seen, capped at MAXCELLS.
    return qMin(index + 1, int(JVLVItem::MAXCELLS));
}

// Used for any column whose header item has no alignment set, and for cells beyond the header's
// columns.
constexpr int FIXED_ALIGN = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Sorting stays off: the server orders the rows, and header clicks only ask it to sort.
ListView::ListView(LView *owner, const char *name)
    : JVListView(owner, name, Qt::WindowFlags())
    , owner(owner)
{
    setRootIsDecorated(false);
    setFont(JVglobals::getFont(SmallFont));
    setSortingEnabled(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAutoScroll(true);
    setUniformRowHeights(true);

    selectionTimer = new QTimer(this);
    selectionTimer->setSingleShot(true);
    flushTimer.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so all rows the server sends
    // together go in as one batch.
    flushTimer.setInterval(0);
    connect(&flushTimer, &QTimer::timeout, this, &ListView::flushPendingRows);

    QHeaderView *head = header();
    head->setFirstSectionMovable(true);
    head->setSortIndicatorShown(true);
    head->setSectionsClickable(true);
    // The header passes the keyboard on to the list, so a header click leaves the keys acting on
    // the rows.
    head->setFocusProxy(this);
    head->setFont(JVglobals::getFont(NormalFont));
    head->setFixedHeight(QFontMetrics(head->font()).height() + 6);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ListView::scrollBarMoved);
    connect(selectionTimer, &QTimer::timeout, this, &ListView::timer_Selection);
    connect(this, &JVListView::clicked, this, &ListView::slotGotClicked);
    connect(this, &JVListView::doubleClicked, this, &ListView::slot_ListView);
    connect(this, &JVListView::rightButtonPressed, this, &ListView::contextMenuSlot);
    connect(head, &QHeaderView::sectionClicked, this, &ListView::HeaderGotClicked);
    connect(this, &QTreeWidget::itemExpanded, this, &ListView::rowExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &ListView::rowCollapsed);
}

// clear() on the tree only frees rows already inserted, so the batch still waiting is freed here.
ListView::~ListView()
{
    // Waiting rows were never given to the tree.
    qDeleteAll(pendingRows);
    pendingRows.clear();
}

JVListView *ListView::getCopyWindow()
{
    return copyWindow;
}

// Every report goes out through the owner with number 0; once owner is null nothing is sent.
void ListView::send(const QString &code, const QString &text)
{
    if (owner)
        owner->slotLView(code, text, 0);
}

QString ListView::currentKeyText() const
{
    // A single blank stands for the key when there is no current row.
    auto *row = dynamic_cast<JVLVItem *>(currentItem());
    return row ? row->key : QStringLiteral(" ");
}

// ------------------------------------------------------------------------------------ rows

qlonglong ListView::keyValue(const QString &key)
{
    // Key "0", a non-numeric key or one toLongLong cannot read all give 0, which addItem takes as
    // "no parent" and deleteItem refuses.
    qlonglong digits = 0;
    if (plainDigits(key, 18, &digits))
        return digits;
    bool ok = false;
    const qlonglong value = key.toLongLong(&ok, 10);
    return ok ? value : 0;
}

void ListView::flushPendingRows()
{
    // Stopping the timer means a flush forced by a read leaves no second, empty flush behind.
    flushTimer.stop();
    if (pendingRows.isEmpty())
        return;
    const int count = topLevelItemCount();
    // The batch goes just after the root row it was anchored to, or at the top when it had no
    // anchor.
    const int at = pendingAnchor ? indexOfTopLevelItem(pendingAnchor) + 1 : 0;
    QList<QTreeWidgetItem *> rows;
    rows.swap(pendingRows);
    // Swapping first empties pendingRows, so flushes called while the rows go in find nothing to
    // do.
    pendingAnchor = nullptr;
    insertTopLevelItems(at, rows);
    // Rows at the end follow every row there was; rows put in above leave the last one last.
    const bool atEnd = at == count;
    // Freshly made root rows have no children, so the batch's last row is the bottom visible row
    // when it lands at the end.
    if (atEnd && lastVisibleKnown)
        lastVisible = static_cast<JVLVItem *>(rows.last());
    if (indexComplete) {
        for (QTreeWidgetItem *row : std::as_const(rows))
            indexRow(static_cast<JVLVItem *>(row), atEnd);
    }
}

// For each key the index counts the rows and holds the first in pre-order; while firstKnown is
// true that pointer can be used as it is.
void ListView::indexRow(JVLVItem *row, bool last)
{
    KeyRows &rows = keyIndex[row->key];
    if (rows.count == 0) {
        rows.first = row;
        rows.firstKnown = true;
    } else if (!last) {
        // A row put in before the end may come ahead of the key's first row, so the first is left
        // to be searched again by getItem.
        rows.firstKnown = false;
    }
    ++rows.count;
    ++indexedRows;
}

void ListView::unindexSubtree(QTreeWidgetItem *top)
{
    // An explicit stack walks the row and all its children, since deleting a row also deletes its
    // whole subtree.
    QVector<QTreeWidgetItem *> stack{top};
    while (!stack.isEmpty()) {
        QTreeWidgetItem *item = stack.takeLast();
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.append(item->child(i));
        auto *row = dynamic_cast<JVLVItem *>(item);
        // Children of a non-JVLVItem are still pushed before this skip.
        if (!row)
            continue;
        const auto found = keyIndex.find(row->key);
        if (found == keyIndex.end())
            continue;
        --indexedRows;
        if (--found->count == 0)
            keyIndex.erase(found);
        else if (found->first == row)
            found->firstKnown = false;
    }
}

void ListView::ensureIndex()
{
    if (indexComplete)
        return;
    // Waiting rows are flushed first so the index covers them.
    flushPendingRows();
    keyIndex.clear();
    indexedRows = 0;
    keyIndex.reserve(topLevelItemCount());
    // Pre-order, so that the first row seen with a key is its first.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        if (auto *row = dynamic_cast<JVLVItem *>(*it))
            indexRow(row, true);
    }
    indexComplete = true;
}

int ListView::rowsIndexed()
{
    // The count of JVLVItem rows at every depth, including those still waiting, as ensureIndex
    // flushes first.
    ensureIndex();
    return indexedRows;
}

// Every cache is reset, not just the tree: waiting rows are freed, the index is dropped and
// rebuilt on the next lookup, and the empty list's last visible row is known to be none.
void ListView::clearRows()
{
    flushTimer.stop();
    qDeleteAll(pendingRows);
    pendingRows.clear();
    pendingAnchor = nullptr;
    keyIndex.clear();
    indexedRows = 0;
    indexComplete = false;
    lastRootItemAdded = nullptr;
    lastVisible = nullptr;
    lastVisibleKnown = true;
    clear();
}

bool ListView::isLastInPreOrder(const QTreeWidgetItem *item) const
{
    // A row with children has them after it in pre-order; otherwise each step up must be its
    // parent's last child, and the top must be the last root row.
    if (item->childCount() > 0)
        return false;
    for (; item->parent(); item = item->parent()) {
        const QTreeWidgetItem *parent = item->parent();
        if (parent->child(parent->childCount() - 1) != item)
            return false;
    }
    return topLevelItem(topLevelItemCount() - 1) == item;
}

JVLVItem *ListView::lastOpenRowFrom(QTreeWidgetItem *item)
{
    // Steps down through last children while they are expanded; null in gives null out.
    while (item && item->isExpanded() && item->childCount() > 0)
        item = item->child(item->childCount() - 1);
    return dynamic_cast<JVLVItem *>(item);
}

JVLVItem *ListView::lastVisibleRow()
{
    flushPendingRows();
    // Deleting rows marks the cache unknown; it is worked out from the last root row only when
    // asked for.
    if (!lastVisibleKnown) {
        lastVisible = lastOpenRowFrom(topLevelItem(topLevelItemCount() - 1));
        lastVisibleKnown = true;
    }
    return lastVisible;
}

void ListView::rowExpanded(QTreeWidgetItem *item)
{
    // Only the last visible row itself opens onto rows below it.
    if (lastVisibleKnown && item == lastVisible)
        lastVisible = lastOpenRowFrom(item);
}

void ListView::rowCollapsed(QTreeWidgetItem *item)
{
    if (!lastVisibleKnown)
        return;
    for (QTreeWidgetItem *up = lastVisible; up; up = up->parent()) {
        if (up == item) {
            // The collapsed row is the last visible row or one of its parents, so nothing below it
            // shows any more and it becomes the last.
            lastVisible = static_cast<JVLVItem *>(item);
            return;
        }
    }
}

// addItem calls this before it expands the parent; a parent that was closed is then handled when
// itemExpanded reaches rowExpanded.
void ListView::childAdded(JVLVItem *row)
{
    QTreeWidgetItem *parent = row->parent();
    // Only a row added as last child of an open parent can become the bottom visible row.
    if (!lastVisibleKnown || !parent || !parent->isExpanded() ||
        parent->child(parent->childCount() - 1) != row)
        return;
    // The new row is last below its open parent: it is last when its parent was.
    for (QTreeWidgetItem *up = lastVisible; up; up = up->parent()) {
        if (up == parent) {
            lastVisible = row;
            return;
        }
    }
}

JVLVItem *ListView::firstInPreOrder(const QString &key)
{
    // A linear pre-order scan, used only when the index no longer knows a key's first row.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        auto *row = dynamic_cast<JVLVItem *>(*it);
        if (row && row->key == key)
            return row;
    }
    return nullptr;
}

JVLVItem *ListView::getItem(const QString &key)
{
    // Waiting rows are flushed even when the index is already built, so a key in the batch is
    // found in the tree.
    flushPendingRows();
    ensureIndex();
    const auto found = keyIndex.find(key);
    if (found == keyIndex.end())
        return nullptr;
    // The first row is searched for again only after an insertion ahead of it or its own deletion.
    if (!found->firstKnown) {
        found->first = firstInPreOrder(key);
        found->firstKnown = true;
    }
    return found->first;
}

const QVector<int> &ListView::cellAlignments()
{
    // Rebuilt only when alignmentChanges() has moved on since the last build or the column count
    // differs; otherwise the cached vector is returned as it is.
    if (alignmentsSeen != alignmentChanges() || alignments.size() != columnCount()) {
        alignmentsSeen = alignmentChanges();
        alignments.resize(columnCount());
        QTreeWidgetItem *head = headerItem();
        for (int i = 0; i < alignments.size(); ++i) {
            const int align = head->textAlignment(i);
            // A header alignment of 0 means none was set, and FIXED_ALIGN is used instead.
            alignments[i] = align ? align : FIXED_ALIGN;
        }
    }
    return alignments;
}

// All cells are collected first and handed to the row in one setNewCells call.
void ListView::addCells(JVLVItem *row, const QString &item, bool themed, int rowTheme)
{
    JVLVItem::NewCells cells;
    const int boxAlign = Qt::AlignHCenter | Qt::AlignVCenter;
    const QVector<int> &aligns = cellAlignments();
    forEachCell(item, [&](int i, QStringView raw, bool hasTheme, QStringView theme) {
        QString holder;
        bool plain = true;
        const QStringView shown = shownText(raw, &holder, &plain);
        int cellTheme = 0;
        // A cell theme counts only when the text after "~" is a number: "Ann~x" gets no cell
        // theme.
        const bool themeGiven = hasTheme && isNumber(theme, &cellTheme);
        // The money and check-box tests look at the cell as it arrived.
        cells.add(shown, isMoney(raw), plain,
                  isCheckBox(raw)     ? boxAlign
                  : i < aligns.size() ? aligns.at(i)
                                      : FIXED_ALIGN,
                  themeGiven, cellTheme);
    });
    row->setNewCells(cells, themed, rowTheme);
}

// Only the cells the text carries are changed; further columns keep what they had.
void ListView::changeCells(JVLVItem *row, const QString &item)
{
    const int boxAlign = Qt::AlignHCenter | Qt::AlignVCenter;
    forEachCell(item, [&](int i, QStringView raw, bool hasTheme, QStringView theme) {
        QString holder;
        bool plain = true;
        const QString shown = shownText(raw, &holder, &plain).toString();
        const bool money = isMoney(raw);
        // Money cells get four trailing blanks and keep their current alignment.
        row->setCellText(i, money ? shown + QLatin1String("    ") : shown);
        const QVector<int> &aligns = cellAlignments();
        const int align = i < aligns.size() ? aligns.at(i) : FIXED_ALIGN;
        // A check box centres the whole column, not only this row's cell.
        if (isCheckBox(raw))
            setColumnAlignment(i, boxAlign);
        else if (!money)
            row->setTextAlignment(i, align);
        int cellTheme = 0;
        if (hasTheme && isNumber(theme, &cellTheme))
            row->setCellTheme(cellTheme, i);
    });
    // Called once after all cells are updated, not per cell.
    row->shareLooks();
}

void ListView::addItem(const QString &pKey, const QString &key, const QString &item,
                       const QString &theme, JVListViewItem *after)
{
    // A parent is looked for only when pKey reads as a number of at least 1; a parent key that
    // finds no row gives a root row.
    JVLVItem *parentRow = keyValue(pKey) >= 1 ? getItem(pKey) : nullptr;
    if (selectionTimer)
        selectionTimer->stop();
    int rowTheme = 0;
    const bool themed = isNumber(theme, &rowTheme);

    JVLVItem *row = nullptr;
    // Child rows go into the tree at once, unlike root rows.
    if (parentRow) {
        // Only now is the tree read: waiting root rows go in first.
        flushPendingRows();
        row = new JVLVItem(parentRow, after);
        childAdded(row);
        parentRow->setExpanded(true);
        // Once any row has children the tree shows its branch marks and the first column can no
        // longer be moved.
        setRootIsDecorated(true);
        header()->setFirstSectionMovable(false);
    } else {
        auto *anchor = dynamic_cast<JVLVItem *>(static_cast<QTreeWidgetItem *>(after));
        // A batch goes on only while each new row comes after the last waiting one: rows 1, 2, 3,
        // each after the previous, make one batch, and a row placed anywhere else flushes first.
        const bool continuesBatch = !pendingRows.isEmpty() && pendingRows.last() == anchor;
        if (!pendingRows.isEmpty() && !continuesBatch)
            flushPendingRows();
        // The anchor is fixed when a batch starts, and only a root row already in this tree can be
        // one.
        if (pendingRows.isEmpty())
            pendingAnchor =
                anchor && anchor->treeWidget() == this && !anchor->parent() ? anchor : nullptr;
        row = new JVLVItem(palette().color(QPalette::Base), palette().color(QPalette::Text));
        pendingRows.append(row);
        lastRootItemAdded = row;
        // A full batch goes in at once instead of waiting for the timer.
        if (pendingRows.size() >= MAXPENDINGROWS)
            flushPendingRows();
        else if (!flushTimer.isActive())
            flushTimer.start();
    }
    row->key = key;
    addCells(row, item, themed, rowTheme);
    // A waiting root row is indexed once it is in the tree.
    if (indexComplete && parentRow)
        indexRow(row, !keyIndex.contains(key) || isLastInPreOrder(row));
}

// The parent key is not used; a row passed in is changed in place of a lookup by key.
void ListView::changeItem(const QString &, const QString &key, const QString &item,
                          const QString &theme, JVLVItem *itemToChange)
{
    if (selectionTimer)
        selectionTimer->stop();
    JVLVItem *row = itemToChange ? itemToChange : getItem(key);
    if (!row)
        return;
    flushPendingRows();
    changeCells(row, item);
    int rowTheme = 0;
    // The row theme changes only when theme is a number; an empty theme keeps the old one.
    if (isNumber(theme, &rowTheme))
        row->setRowTheme(rowTheme);
    row->setSelected(true);
    currentKey = key;
    // The changed row becomes current and selected without scrolling the view, and its key is the
    // one the server last named.
    setCurrentItemNoScroll(row);
    // The keyboard that is away now comes back to this row: the mark goes with it.
    if (!hasFocus() && awayMark.isValid())
        markAway(row);
}

void ListView::deleteItem(const QString &key)
{
    if (selectionTimer)
        selectionTimer->stop();
    // A key that reads as 0 shows the critical box; a valid key with no row returns quietly.
    if (keyValue(key) == 0) {
        JVdialogs::critical(this, QStringLiteral("LView::deleteItem Critical!"),
                            QStringLiteral("Key=") + key + QStringLiteral(" is invalid!"));
        return;
    }
    JVLVItem *row = getItem(key);
    if (!row)
        return;
    // Counts are taken off for the whole subtree before it is freed, while its keys can still be
    // read.
    unindexSubtree(row);
    if (row == lastRootItemAdded)
        lastRootItemAdded = nullptr;
    // The bottom visible row may have been in the deleted subtree, so it is worked out again on
    // the next lastVisibleRow call.
    lastVisibleKnown = false;
    lastVisible = nullptr;
    delete row;
}

// ------------------------------------------------------------------------------ focus

void ListView::setFocus(const QString &ItemKey)
{
    if (selectionTimer)
        selectionTimer->stop();
    QWidget::setFocus(Qt::OtherFocusReason);
    if (owner)
        owner->show_active();
    if (JVLVItem *previous = getItem(currentKey))
        previous->restoreTheme();
    JVLVItem *row = getItem(ItemKey);
    if (row) {
        row->setSelected(true);
        currentKey = ItemKey;
    } else {
        // An unknown key falls back to the first root row, which is made current but neither
        // selected nor stored as currentKey; an empty list changes nothing.
        row = dynamic_cast<JVLVItem *>(topLevelItem(0));
    }
    if (row)
        setCurrentItemNoScroll(row);
    // A list that could not take the keyboard (it is not shown yet) comes back to this row.
    if (row && !hasFocus() && awayMark.isValid())
        markAway(row);
}

void ListView::focusInEvent(QFocusEvent *event)
{
    if (selectionTimer)
        selectionTimer->stop();
    if (owner)
        owner->show_active();
    // The keyboard comes back to the row it left, where the user moved it; the server's row is
    // where it lands when the list has no current row (the base would take the first one).
    QTreeWidgetItem *landing = currentItem();
    if (!landing && !currentKey.isEmpty())
        landing = getItem(currentKey);
    JVListView::focusInEvent(event);
    // The row had only been marked while the keyboard was away; it now shows its own theme.
    markAway(nullptr);
    if (landing) {
        landing->setSelected(true);
        setCurrentItemNoScroll(landing);
    }
    // The user who comes to the list by a key sees where the keys act: the current row,
    // wherever the view was left. The server's focus keeps the view, and a click the row under
    // the pointer.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
        reason == Qt::ShortcutFocusReason) {
        if (QTreeWidgetItem *current = currentItem())
            scrollToItem(current);
    }
}

void ListView::paintEvent(QPaintEvent *event)
{
    JVListView::paintEvent(event);
    if (!hasFocus())
        return;
    // The row the keys act on is framed as every window with the keyboard is, in the window's
    // colours: the selection alone is a tint a user may take for a row the server marked. An
    // empty list frames itself.
    QTreeWidgetItem *current = currentItem();
    const QRect row = current ? visualItemRect(current) : QRect();
    QPainter painter(viewport());
    // The frame spans the viewport's full width at the row's height, so all columns are framed
    // whatever the horizontal scroll.
    FocusMark::paint(painter, window()->palette(),
                     current ? QRect(0, row.top(), viewport()->width(), row.height())
                             : viewport()->rect());
}

void ListView::focusOutEvent(QFocusEvent *event)
{
    if (selectionTimer)
        selectionTimer->stop();
    // A list that is not shown neither tells its owner nor marks a row; only the base handling
    // runs.
    if (isVisible()) {
        if (owner)
            owner->show_inactive();
        // The row the keyboard comes back to stays marked while it is away.
        auto *row = dynamic_cast<JVLVItem *>(currentItem());
        markAway(row ? row : getItem(currentKey));
    }
    JVListView::focusOutEvent(event);
}

void ListView::markAway(JVLVItem *row)
{
    // A persistent index follows its row when rows are added or removed; a deleted row leaves it
    // invalid, so nothing is restored.
    if (auto *marked = dynamic_cast<JVLVItem *>(itemFromIndex(awayMark)))
        marked->restoreTheme();
    awayMark = QPersistentModelIndex();
    if (!row)
        return;
    // At most one row shows the mark: the previous one has its theme restored first.
    row->showTheme(inactiveHighlightTheme);
    awayMark = QPersistentModelIndex(indexFromItem(row));
}

void ListView::setInactiveHighlightTheme(int theme)
{
    inactiveHighlightTheme = theme;
}

// Without an argument the mark theme goes back to 20.
void ListView::setInactiveHighlightTheme()
{
    inactiveHighlightTheme = 20;
}

void ListView::setListviewTheme(int Theme)
{
    listTheme = Theme;
}

// ------------------------------------------------------------------------ keys and mouse

void ListView::keyPressEvent(QKeyEvent *event)
{
    if (selectionTimer)
        selectionTimer->stop();
    // Auto-scroll is turned back on here after scrollBarMoved turned it off while more rows are
    // asked for.
    setAutoScroll(true);
    flushPendingRows();
    // Only Shift, Ctrl and Alt are kept, so the keypad or Meta bits do not change the key code.
    const int c = event->key() | int(event->modifiers() &
                                     (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    auto *current = dynamic_cast<JVLVItem *>(currentItem());
    bool lookUp = false;
    if (c == (Qt::CTRL | Qt::Key_C)) {
        showCopyWindow();
        // Ctrl+C also goes on to the code lookup below, so it can send a code as well as open the
        // copy window.
        lookUp = true;
    } else if (c == Qt::Key_Left) {
        send(AK_LEFT, currentKeyText());
    } else if (c == Qt::Key_Right) {
        send(AK_RIGHT, currentKeyText());
    } else if (c == Qt::Key_Up || c == Qt::Key_PageUp || c == Qt::Key_Down ||
               c == Qt::Key_PageDown) {
        JVListView::keyPressEvent(event);
        // Each arrow or page key restarts the delay, so a run of key presses reports one
        // selection, after the last.
        if (selectionTimer)
            selectionTimer->start(SELECTION_DELAY_MS);
    } else if (c >= 33 && c <= 126) {
        // The typed character is the code: escaped, so that "|" or "^" add no field.
        if (!event->text().isEmpty())
            send(JVglobals::escapeText(event->text()), currentKeyText());
    } else if (c == Qt::Key_F2) {
        if (current)
            send(AK_F2, current->key + QLatin1Char('|') + current->parentKey);
    } else if (c == Qt::Key_Return || c == Qt::Key_Enter) {
        if (current)
            slot_ListView(current);
    } else {
        lookUp = true;
    }
    if (!lookUp)
        return;
    // Keys with no code keep the base handling; keys with one are only sent.
    const QString code = JVglobals::codeForKey(c);
    if (code.isEmpty())
        JVListView::keyPressEvent(event);
    else
        send(code, currentKeyText());
}

void ListView::mousePressEvent(QMouseEvent *event)
{
    if (selectionTimer)
        selectionTimer->stop();
    // The base press handling then works on a tree that holds every row.
    flushPendingRows();
    JVListView::mousePressEvent(event);
}

void ListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (selectionTimer)
        selectionTimer->stop();
    flushPendingRows();
    auto *current = dynamic_cast<JVLVItem *>(currentItem());
    // A double click on a row activates the current row; one on empty space sends F3 with no key,
    // and the base handler is not called.
    if (current && itemAt(event->pos()))
        emit doubleClicked(current);
    else
        send(AK_F3, QString());
}

void ListView::slotGotClicked(JVListViewItem *item)
{
    if (selectionTimer)
        selectionTimer->stop();
    if (JVLVItem *previous = getItem(currentKey))
        previous->restoreTheme();
    auto *row = dynamic_cast<JVLVItem *>(static_cast<QTreeWidgetItem *>(item));
    if (!row)
        return;
    row->setSelected(true);
    // The report joins the key and the parent key with "|"; currentKey stays unchanged.
    send(AK_LV_SELECT, row->key + QLatin1Char('|') + row->parentKey);
}

void ListView::slot_ListView(JVListViewItem *item)
{
    if (selectionTimer)
        selectionTimer->stop();
    auto *row = dynamic_cast<JVLVItem *>(static_cast<QTreeWidgetItem *>(item));
    if (row) {
        send(AK_LV_ACTIVATE, row->key + QLatin1Char('|') + row->parentKey);
        return;
    }
    JVdialogs::critical(this, QStringLiteral("LView::deleteItem Critical!"),
                        QStringLiteral("No Item Selected!"));
}

void ListView::timer_Selection()
{
    if (selectionTimer)
        selectionTimer->stop();
    // The delayed report after arrow keys sends only the key, without the parent key.
    if (auto *row = dynamic_cast<JVLVItem *>(currentItem()))
        send(AK_LV_SELECT, row->key);
}

void ListView::scrollBarMoved(int value)
{
    QScrollBar *bar = verticalScrollBar();
    const int before = lastScrollValue;
    lastScrollValue = value;
    // Only the bottom of a range that scrolls: when every row fits, the maximum is 0 and nothing
    // is asked for.
    if (value < bar->maximum() || value <= 0)
        return;
    // Only a move down to the end asks for more rows: a range that shrinks under a deletion or
    // a resize pulls the value up to its new end, and that is no request.
    if (value <= before)
        return;
    // The request names the current row, or the bottom visible row when none is current; for
    // example a move from 150 to a maximum of 200 sends AK_DOWN with that key.
    auto *row = dynamic_cast<JVLVItem *>(currentItem());
    if (!row)
        row = lastVisibleRow();
    if (!row)
        return;
    send(AK_DOWN, row->key);
    setAutoScroll(false);
}

void ListView::HeaderGotClicked(int section)
{
    const QString title = headerItem()->text(section);
    // Only a title with "*" is sent to the server, and it gets an ascending indicator; any other
    // title just shows descending and sends nothing.
    if (title.contains(QLatin1Char('*'))) {
        header()->setSortIndicator(section, Qt::AscendingOrder);
        send(AK_LV_HEADER, JVglobals::escapeText(title));
    } else {
        header()->setSortIndicator(section, Qt::DescendingOrder);
    }
}

// ------------------------------------------------------------------------------ popup menu

QMenu *ListView::buildPopupMenu()
{
    if (selectionTimer)
        selectionTimer->stop();
    auto *menu = new QMenu(this);
    helpAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Help")));
    helpAction->setShortcut(QKeySequence(Qt::Key_F1));
    submitAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Submit/End")));
    submitAction->setShortcut(QKeySequence(Qt::Key_End));
    cancelAction = menu->addAction(JvTranslate::translateText(QStringLiteral("Cancel")));
    cancelAction->setShortcut(QKeySequence(Qt::Key_Escape));
    // Slots are cleared on each build so actions of an earlier menu never match an entry.
    for (auto &slotAction : entryActions)
        slotAction = nullptr;
    // Shortcuts are only shown as hints beside the entries; the menu does not act on them.
    menu->setShortcutEnabled(false);
    if (actionEntries.size() > MAXENTRYACTIONS)
        qCWarning(jvLogLists, "ListView::buildPopupMenu %d action entries, only %d are shown",
                  int(actionEntries.size()), MAXENTRYACTIONS);
    const bool hasCurrent = currentItem() != nullptr;
    static const QRegularExpression notDashes(QStringLiteral("[^ -]"));
    static const QRegularExpression dashRun(QStringLiteral("--+"));
    for (int i = 0; i < actionEntries.size() && i < MAXENTRYACTIONS; ++i) {
        // An entry needs at least three comma fields: the code is the second and the escaped text
        // the third; a shorter entry is skipped and its slot stays null.
        const QStringList parts = actionEntries.at(i).split(QLatin1Char(','));
        if (parts.size() < 3)
            continue;
        const QString code = parts.at(1).trimmed();
        const QString text = JVglobals::unescapeText(parts.at(2));
        const bool dashed = text.contains(QLatin1String("---"));
        // A separator goes between the fixed entries and the first entry, unless that entry is
        // itself a dashed one, which adds its own.
        if (i == 0 && !dashed)
            menu->addSeparator();
        // Dashed text with code "32" is a separator, with a heading only when characters other
        // than blanks and dashes remain: "--- Print ---" becomes "PRINT:".
        if (dashed && code == QLatin1String("32")) {
            menu->addSeparator();
            if (text.contains(notDashes)) {
                QString heading = text;
                heading.remove(dashRun);
                heading = heading.trimmed().toUpper();
                if (!heading.endsWith(QLatin1Char(':')))
                    heading += QLatin1Char(':');
                QAction *action = menu->addAction(JvTranslate::translateText(heading));
                action->setShortcut(QKeySequence(JVglobals::keyFromCode(QStringLiteral("32"))));
                entryActions[i] = action;
            }
            continue;
        }
        QAction *action = menu->addAction(JvTranslate::translateText(text));
        if (const int key = JVglobals::keyFromCode(code))
            action->setShortcut(QKeySequence(key));
        // Delete and F2 entries are greyed out when there is no current row.
        if (!hasCurrent && (code == AK_DELETE || code == AK_F2))
            action->setEnabled(false);
        entryActions[i] = action;
    }
    return menu;
}

void ListView::contextMenuSlot(JVListViewItem *, const QPoint &point, int)
{
    if (selectionTimer)
        selectionTimer->stop();
    flushPendingRows();
    QPointer<ListView> self(this);
    // The list and the menu are both held by QPointer, as the nested menu loop may free either.
    QPointer<QMenu> menu = buildPopupMenu();
    popup = menu;
    // The menu is for the row current now, held by its key: the server may delete that row, or
    // move the current row, while the menu is open.
    const auto *row = dynamic_cast<JVLVItem *>(currentItem());
    const bool forRow = row != nullptr;
    const QString rowKey = forRow ? row->key : QString();
    QAction *chosen = JVdialogs::popup(menu, point);
    // The server may have removed the window while the menu was open.
    if (JVdialogs::isReleased(self) || !owner)
        return;
    // A menu closed with nothing chosen sends nothing; a menu opened with no current row sends its
    // entry with an empty key.
    if (chosen && menu) {
        if (forRow && !getItem(rowKey))
            qCDebug(jvLogLists,
                    "ListView::contextMenuSlot row %s went while its menu was open, nothing sent",
                    qPrintable(rowKey));
        else
            entryChosen(chosen, rowKey);
    }
    // The menu is freed only after its nested loop has ended.
    if (self && menu)
        JVdialogs::releaseWhenIdle(menu);
}

void ListView::popupActivated(QAction *action)
{
    // Uses the row current when the action fires, not one held from when the menu opened.
    const auto *row = dynamic_cast<JVLVItem *>(currentItem());
    entryChosen(action, row ? row->key : QString());
}

void ListView::entryChosen(QAction *action, const QString &rowKey)
{
    if (selectionTimer)
        selectionTimer->stop();
    if (!action)
        return;
    // The three fixed entries send their codes with no key.
    if (action == helpAction) {
        send(AK_F1, QString());
        return;
    }
    if (action == submitAction) {
        send(AK_END, QString());
        return;
    }
    if (action == cancelAction) {
        send(AK_ESCAPE, QString());
        return;
    }
    for (int i = 0; i < MAXENTRYACTIONS && i < actionEntries.size(); ++i) {
        if (entryActions[i] != action)
            continue;
        // Heading entries also reach here and send their code "32" with the row key.
        const QStringList parts = actionEntries.at(i).split(QLatin1Char(','));
        send(parts.value(1).trimmed(), rowKey);
        return;
    }
}

// ------------------------------------------------------------------------------ copy window

void ListView::showCopyWindow()
{
    if (!copyWindow) {
        copyWindow = new JVListView(this, "CopyLV", Qt::Window);
        connect(copyWindow, &JVListView::returnPressed, this, &ListView::pasteBuffer);
        connect(copyWindow, &JVListView::doubleClicked, this, &ListView::pasteBuffer);
        copyWindow->setWindowTitle(QStringLiteral("Select Item to Copy"));
        copyWindow->addColumn(QStringLiteral("ColumnName"), 150);
        copyWindow->addColumn(QStringLiteral("Value"), 250);
        copyWindow->setSortingEnabled(false);
        copyWindow->setAllColumnsShowFocus(true);
    }
    // The window is refilled for the row current now; with none it opens empty.
    copyWindow->clear();
    if (auto *row = dynamic_cast<JVLVItem *>(currentItem())) {
        QTreeWidgetItem *head = headerItem();
        QTreeWidgetItem *previous = nullptr;
        for (int i = 0; i < columnCount(); ++i) {
            // Columns come in the order the user sees them, after any header moves, and blank
            // titles are left out.
            const int column = header()->logicalIndex(i);
            const QString title = head->text(column);
            if (title.trimmed().isEmpty())
                continue;
            auto *copyRow = new JVListViewItem(copyWindow.data(), previous);
            copyRow->setText(0, title);
            copyRow->setText(1, row->plainText(column) + QLatin1String("  "));
            previous = copyRow;
        }
    }
    copyWindow->show();
}

void ListView::pasteBuffer(JVListViewItem *item)
{
    if (!item)
        return;
    // The two blanks added to the value are trimmed off before it goes to the clipboard.
    QApplication::clipboard()->setText(item->text(1).trimmed(), QClipboard::Clipboard);
    if (copyWindow)
        copyWindow->hide();
}

// The menu built by the latest right-click.
QMenu *ListView::lastPopup() const
{
    return popup;
}
