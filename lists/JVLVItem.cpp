#include "JVLVItem.h"

#include "core/JVglobals.h"
#include "core/JVtheme.h"

#include <QHash>
#include <QPalette>
#include <QTreeWidget>
#include <utility>

namespace {

struct Token
{
    const char *token;
    const char *icon;
};

// Searched in this order; only the first token found in a cell becomes its icon.
const Token markupTokens[] = {
    {"[PCLIP]", "[PCLIP]"}, {"[&]", "[PCLIP]"},     {"[ ]", "[_]"},         {"[x]", "[X]"},
    {"[WARN]", "[WARN]"},   {"[!]", "[WARN]"},      {"[RFLAG]", "[RFLAG]"}, {"[GFLAG]", "[GFLAG]"},
    {"[SMILE]", "[SMILE]"}, {"[SAD]", "[SAD]"},     {"[BELL]", "[BELL]"},   {"[TIP]", "[TIP]"},
    {"[OK]", "[OK]"},       {"[NOGO]", "[NOGO]"},   {"[WORD]", "[WORD]"},   {"[PDF]", "[PDF]"},
    {"[INFO]", "[INFO]"},   {"[ABORT]", "[ABORT]"}, {"[REDO]", "[REDO]"},   {"[BUDDY]", "[BUDDY]"},
    {"[PHONE]", "[PHONE]"}, {"[00]", "[GOOGLY]"},   {"[IMAGE]", "[IMAGE]"}};

// One icon per tag for the whole program: thousands of rows share it.
QIcon sharedIcon(const QString &tag)
{
    static QHash<QString, QIcon> icons;
    auto found = icons.constFind(tag);
    if (found != icons.constEnd())
        return found.value();
    const QPixmap picture = JVglobals::iconFor(tag);
    const QIcon icon = picture.isNull() ? QIcon() : QIcon(picture);
    icons.insert(tag, icon);
    return icon;
}

const JVtheme *themeAt(int theme)
{
    return theme >= 0 && theme < THEME_COUNT ? themeTable[theme] : nullptr;
}

} // namespace

// Every colour a row was painted in, once for the whole program; rows refer to it by number.
namespace {

QVector<QBrush> &brushTable()
{
    static QVector<QBrush> table;
    return table;
}

} // namespace

quint16 JVLVItem::brushNumber(const QColor &colour)
{
    static QHash<QRgb, quint16> numbers;
    // A row is painted in two colours, and the next row mostly in the same two.
    static QRgb recentKeys[2] = {};
    static quint16 recent[2] = {};
    static int next = 0;
    const QRgb key = colour.rgba();
    for (int i = 0; i < 2; ++i) {
        if (recent[i] && recentKeys[i] == key)
            return recent[i];
    }
    auto found = numbers.constFind(key);
    if (found == numbers.constEnd()) {
        // Number 0 stands for no brush; past the table's size colours are no longer told apart.
        if (brushTable().isEmpty())
            brushTable().append(QBrush());
        if (brushTable().size() > 0xffff)
            return 0;
        found = numbers.insert(key, quint16(brushTable().size()));
        brushTable().append(QBrush(colour));
    }
    recentKeys[next] = key;
    recent[next] = found.value();
    next = 1 - next;
    return found.value();
}

QBrush JVLVItem::sharedBrush(const QColor &colour)
{
    return brushTable().at(brushNumber(colour));
}

JVLVItem::JVLVItem(JVLVItem *parent, QTreeWidgetItem *after)
    : JVListViewItem(static_cast<QTreeWidgetItem *>(parent), after)
{
    setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    parentKey = parent && !parent->key.isEmpty() ? parent->key : QStringLiteral("0");
}

JVLVItem::JVLVItem(QTreeWidget *list, QTreeWidgetItem *after)
    : JVListViewItem(list, after)
{
    setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    parentKey = QStringLiteral("0");
    if (list) {
        rowBackground = list->palette().color(QPalette::Base);
        rowForeground = list->palette().color(QPalette::Text);
    }
}

JVLVItem::JVLVItem(const QColor &background, const QColor &foreground)
    : JVListViewItem(static_cast<QTreeWidgetItem *>(nullptr), nullptr)
    , parentKey(QStringLiteral("0"))
    , rowBackground(background)
    , rowForeground(foreground)
{
    setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void JVLVItem::setCellText(int column, const QString &text)
{
    if (column < 0 || column >= MAXCELLS)
        return;
    QString shown = text;
    if (shown.contains(QLatin1Char('&'))) {
        shown.replace(QLatin1String("&#xD;"), QLatin1String(" "));
        shown.replace(QLatin1String("&#xA;"), QLatin1String(" "));
    }
    if (shown.contains(QLatin1Char('[')) && shown.contains(QLatin1Char(']'))) {
        for (const Token &t : markupTokens) {
            const QLatin1String token(t.token);
            if (!shown.contains(token))
                continue;
            setIcon(column, sharedIcon(QLatin1String(t.icon)));
            shown.remove(token);
            break;
        }
    }
    setText(column, shown);
}

const JVLVItem::CellColours *JVLVItem::cellColours(int column) const
{
    for (const CellColours &c : cells) {
        if (c.column == column)
            return &c;
    }
    return nullptr;
}

int JVLVItem::cellTheme(int column) const
{
    const CellColours *c = cellColours(column);
    return c ? c->theme : 0;
}

void JVLVItem::paintColumn(int column, const QColor &background, const QColor &foreground)
{
    // A colour the row never had leaves the list's own colours showing.
    if (column < 0 || column >= columnCount()) {
        setData(column, Qt::BackgroundRole,
                background.isValid() ? QVariant(sharedBrush(background)) : QVariant());
        setData(column, Qt::ForegroundRole,
                foreground.isValid() ? QVariant(sharedBrush(foreground)) : QVariant());
        return;
    }
    paintBrushes(column, background.isValid() ? brushNumber(background) : 0,
                 foreground.isValid() ? brushNumber(foreground) : 0);
}

// Brushes by number, 0 for none; the column is one of the row's cells.
void JVLVItem::paintBrushes(int column, quint16 background, quint16 foreground)
{
    CellLook wanted = column < looks.size() ? looks.at(column) : CellLook();
    const quint8 colours = CellLook::HasBackground | CellLook::HasForeground;
    wanted.has &= quint8(~colours);
    wanted.background = background;
    wanted.foreground = foreground;
    if (background)
        wanted.has |= CellLook::HasBackground;
    if (foreground)
        wanted.has |= CellLook::HasForeground;
    storeLook(column, wanted, colours);
}

void JVLVItem::paintRow()
{
    for (int i = 0; i < columnCount(); ++i)
        paintColumn(i, rowBackground, rowForeground);
    shareLooks();
}

void JVLVItem::setCellTheme(int theme, int column)
{
    paintRow();
    if (theme < 1 || theme >= THEME_COUNT || column < 0 || column >= MAXCELLS)
        return;
    const JVtheme *t = themeAt(theme);
    if (!t)
        return;
    CellColours *target = nullptr;
    for (CellColours &c : cells) {
        if (c.column == column)
            target = &c;
    }
    if (!target) {
        cells.append(CellColours());
        target = &cells.last();
        target->column = column;
    }
    target->theme = theme;
    target->background = t->base;
    target->foreground = t->text;
    paintColumn(column, target->background, target->foreground);
    shareLooks();
}

void JVLVItem::setRowTheme(int theme)
{
    if (!isTheme(theme))
        return;
    const JVtheme *t = themeAt(theme);
    if (!t)
        return;
    rowTheme = theme;
    rowBackground = t->base;
    rowForeground = t->text;
    const quint16 background = rowBackground.isValid() ? brushNumber(rowBackground) : 0;
    const quint16 foreground = rowForeground.isValid() ? brushNumber(rowForeground) : 0;
    for (int i = 0; i < columnCount(); ++i) {
        if (const CellColours *c = cellColours(i); c && c->theme > 0)
            paintColumn(i, c->background, c->foreground);
        else
            paintBrushes(i, background, foreground);
    }
    shareLooks();
}

void JVLVItem::restoreTheme()
{
    setRowTheme(rowTheme);
    for (const CellColours &c : std::as_const(cells)) {
        if (c.theme > 0 && c.column < columnCount())
            paintColumn(c.column, c.background, c.foreground);
    }
    shareLooks();
}

void JVLVItem::showTheme(int theme)
{
    const JVtheme *t = themeAt(theme);
    if (!t)
        return;
    for (int i = 0; i < columnCount(); ++i)
        paintColumn(i, t->base, t->text);
    shareLooks();
}

quint8 JVLVItem::lookFlag(int role)
{
    switch (role) {
    case Qt::TextAlignmentRole:
        return CellLook::HasAlignment;
    case Qt::BackgroundRole:
        return CellLook::HasBackground;
    case Qt::ForegroundRole:
        return CellLook::HasForeground;
    default:
        return 0;
    }
}

QVariant JVLVItem::data(int column, int role) const
{
    if (role == Qt::ToolTipRole) {
        if (column >= 0 && column < toolTips.size() && toolTips.at(column).isValid())
            return toolTips.at(column);
    } else if (const quint8 flag = lookFlag(role)) {
        if (column >= 0 && column < looks.size() && (looks.at(column).has & flag)) {
            const CellLook &look = looks.at(column);
            if (flag == CellLook::HasAlignment)
                return look.alignment;
            return brushTable().at(flag == CellLook::HasBackground ? look.background
                                                                   : look.foreground);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

// Keeps the cell's look; a value the tree item held for one of the changed roles goes.
void JVLVItem::storeLook(int column, const CellLook &wanted, quint8 changed)
{
    if (column < looks.size() ? looks.at(column) == wanted : wanted.has == 0)
        return;
    if (looks.size() <= column) {
        looks.reserve(qMax(column + 1, columnCount()));
        looks.resize(column + 1);
    }
    looks[column] = wanted;
    if (itemHoldsLooks) {
        for (const int role :
             {int(Qt::TextAlignmentRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole)}) {
            if ((changed & lookFlag(role)) && QTreeWidgetItem::data(column, role).isValid())
                QTreeWidgetItem::setData(column, role, QVariant());
        }
    }
    // Rows not yet in a tree tell nobody.
    if (treeWidget())
        emitDataChanged();
}

void JVLVItem::setData(int column, int role, const QVariant &value)
{
    const quint8 flag = lookFlag(role);
    // Past the last cell the tree item keeps the value: it counts the row's columns.
    if (column < 0 || column >= columnCount() || (role != Qt::ToolTipRole && !flag)) {
        itemHoldsLooks = itemHoldsLooks || role == Qt::ToolTipRole || flag;
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    if (role == Qt::ToolTipRole) {
        const QVariant before = data(column, role);
        if (toolTips.size() <= column) {
            toolTips.reserve(qMax(column + 1, columnCount()));
            toolTips.resize(column + 1);
        }
        toolTips[column] = value;
        if (itemHoldsLooks && QTreeWidgetItem::data(column, role).isValid())
            QTreeWidgetItem::setData(column, role, QVariant());
        if (treeWidget() && before != value)
            emitDataChanged();
        return;
    }
    // The look holds alignments as numbers and brushes of one plain colour; the tree item keeps
    // any other value.
    quint16 brush = 0;
    bool held = !value.isValid();
    if (!held && flag == CellLook::HasAlignment) {
        held = value.userType() == QMetaType::Int;
    } else if (!held && value.userType() == QMetaType::QBrush) {
        const QBrush given = value.value<QBrush>();
        if (given.style() == Qt::SolidPattern && given.transform().isIdentity()) {
            brush = brushNumber(given.color());
            held = brush != 0 && brushTable().at(brush) == given;
        }
    }
    CellLook wanted = column < looks.size() ? looks.at(column) : CellLook();
    if (!held) {
        wanted.has &= quint8(~flag);
        storeLook(column, wanted, 0);
        itemHoldsLooks = true;
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    if (flag == CellLook::HasAlignment)
        wanted.alignment = value.isValid() ? value.toInt() : 0;
    else
        (flag == CellLook::HasBackground ? wanted.background : wanted.foreground) = brush;
    wanted.has = value.isValid() ? wanted.has | flag : wanted.has & quint8(~flag);
    storeLook(column, wanted, flag);
}

void JVLVItem::setNewCell(int column, const QString &toolTip, int alignment)
{
    // A row in a tree, or one whose tree item keeps such values, takes the checked way.
    if (treeWidget() || itemHoldsLooks || column < 0 || column >= columnCount()) {
        setTextAlignment(column, alignment);
        setToolTip(column, toolTip);
        return;
    }
    if (toolTips.size() <= column) {
        toolTips.reserve(qMax(column + 1, columnCount()));
        toolTips.resize(column + 1);
    }
    toolTips[column] = toolTip;
    CellLook wanted = column < looks.size() ? looks.at(column) : CellLook();
    wanted.has |= CellLook::HasAlignment;
    wanted.alignment = alignment;
    storeLook(column, wanted, CellLook::HasAlignment);
}

void JVLVItem::reserveCells(int count)
{
    toolTips.reserve(count);
}

void JVLVItem::shareLooks()
{
    // A few looks seen last: a list whose rows alternate between some looks still shares them.
    static QVector<CellLook> recent[4];
    static int next = 0;
    for (const QVector<CellLook> &seen : recent) {
        if (seen.constData() == looks.constData())
            return;
        if (seen == looks) {
            looks = seen;
            return;
        }
    }
    recent[next] = looks;
    next = (next + 1) % 4;
}

QString JVLVItem::plainText(int column) const
{
    // Cell texts were decoded once when the row arrived; decoding again would turn a text
    // that shows a character reference into the character.
    return text(column);
}
