#include "JVLVItem.h"

#include "core/JVglobals.h"
#include "core/JVtheme.h"

#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QTreeWidget>
#include <algorithm>
#include <array>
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

// The icons of the mark-up tokens by number (0: none), once for the whole program: thousands of
// rows refer to them.
struct MarkupIcon
{
    const char *tag;
    QIcon icon;
    bool loaded = false;
};

QVector<MarkupIcon> &iconTable()
{
    static QVector<MarkupIcon> table = [] {
        QVector<MarkupIcon> icons(1);
        for (const Token &t : markupTokens) {
            const bool known = std::any_of(icons.cbegin() + 1, icons.cend(), [&t](const auto &i) {
                return qstrcmp(i.tag, t.icon) == 0;
            });
            if (!known)
                icons.append({t.icon, QIcon()});
        }
        return icons;
    }();
    return table;
}

quint8 iconNumber(const char *tag)
{
    const QVector<MarkupIcon> &table = iconTable();
    for (int i = 1; i < table.size(); ++i) {
        if (qstrcmp(table.at(i).tag, tag) == 0)
            return quint8(i);
    }
    return 0;
}

constexpr int TOKEN_COUNT = int(sizeof(markupTokens) / sizeof(markupTokens[0]));

// The icon number of each token, in the tokens' order.
quint8 tokenIcon(int token)
{
    static const std::array<quint8, TOKEN_COUNT> icons = [] {
        std::array<quint8, TOKEN_COUNT> numbers{};
        for (int t = 0; t < TOKEN_COUNT; ++t)
            numbers[size_t(t)] = iconNumber(markupTokens[t].icon);
        return numbers;
    }();
    return icons[size_t(token)];
}

const QIcon &iconAt(quint8 number)
{
    MarkupIcon &entry = iconTable()[number];
    if (!entry.loaded) {
        entry.loaded = true;
        const QPixmap picture = JVglobals::iconFor(QLatin1String(entry.tag));
        entry.icon = picture.isNull() ? QIcon() : QIcon(picture);
    }
    return entry.icon;
}

// The number of a mark-up icon that `value` holds, 0 when it holds another picture.
quint8 iconNumberOf(const QVariant &value)
{
    if (value.userType() != QMetaType::QIcon)
        return 0;
    const qint64 key = value.value<QIcon>().cacheKey();
    for (int i = 1; i < iconTable().size(); ++i) {
        if (iconAt(quint8(i)).cacheKey() == key)
            return quint8(i);
    }
    return 0;
}

// What setCellText shows of a text: "&#xD;" and "&#xA;" as blanks, and the first mark-up token
// found (in table order) removed wherever it stands and given as its icon's number.
quint8 applyMarkup(QString &shown)
{
    if (shown.contains(QLatin1Char('&'))) {
        shown.replace(QLatin1String("&#xD;"), QLatin1String(" "));
        shown.replace(QLatin1String("&#xA;"), QLatin1String(" "));
    }
    const int firstOpen = int(shown.indexOf(QLatin1Char('[')));
    if (firstOpen < 0 || !shown.contains(QLatin1Char(']')))
        return 0;
    // Every token begins with "[": only the places of one are tried.
    int best = TOKEN_COUNT;
    for (int at = firstOpen; at >= 0 && best > 0;
         at = int(shown.indexOf(QLatin1Char('['), at + 1))) {
        const QStringView rest = QStringView(shown).mid(at);
        for (int t = 0; t < best; ++t) {
            if (rest.startsWith(QLatin1String(markupTokens[t].token))) {
                best = t;
                break;
            }
        }
    }
    if (best == TOKEN_COUNT)
        return 0;
    shown.remove(QLatin1String(markupTokens[best].token));
    return tokenIcon(best);
}

template<int Prealloc>
void appendPart(QVarLengthArray<QChar, Prealloc> &chars, QStringView part)
{
    const int n = int(part.size());
    if (n < 0xffff) {
        chars.append(QChar(ushort(n)));
    } else {
        chars.append(QChar(ushort(0xffff)));
        chars.append(QChar(ushort(uint(n) >> 16)));
        chars.append(QChar(ushort(uint(n) & 0xffff)));
    }
    chars.append(part.data(), n);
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

int JVLVItem::columnCount() const
{
    return qMax(cellCount, QTreeWidgetItem::columnCount());
}

// ------------------------------------------------------------------------------ cell texts

QString JVLVItem::cellToolTip(const QString &text)
{
    // A text that mark-up could take ("<" or "&") is escaped and marked as rich text, so that its
    // escaping shows as the characters again; any other text is shown as it is.
    const bool special = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('<') || c == QLatin1Char('&');
    });
    if (text.size() > 80)
        return QLatin1String("<div>") + (special ? text.toHtmlEscaped() : text) +
               QLatin1String("</div>");
    if (!special)
        return text;
    return QLatin1String("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QLatin1String("</p>");
}

QStringView JVLVItem::storedPart(int index) const
{
    const QChar *at = store.constData();
    const QChar *end = at + store.size();
    for (int i = 0; at < end; ++i) {
        qsizetype n = at->unicode();
        ++at;
        if (n == 0xffff) {
            n = qsizetype(at[0].unicode()) << 16 | at[1].unicode();
            at += 2;
        }
        if (i == index)
            return QStringView(at, n);
        at += n;
    }
    return QStringView();
}

QString JVLVItem::cellText(int column) const
{
    return storedPart(column).toString();
}

QString JVLVItem::ownTip(int column) const
{
    int index = cellCount;
    for (int i = 0; i < column && i < looks.size(); ++i) {
        if (looks.at(i).tip == CellLook::TipOfItsOwn)
            ++index;
    }
    return storedPart(index).toString();
}

// Rebuilds the store with the cell's text (null: as it is, or empty past the last cell) and its
// tool tip of its own (null: none), other cells unchanged.
void JVLVItem::replaceParts(int column, const QString *text, const QString *tip)
{
    const int count = qMax(cellCount, column + 1);
    QVarLengthArray<QChar, 512> chars;
    for (int i = 0; i < count; ++i) {
        if (i == column && text)
            appendPart(chars, *text);
        else
            appendPart(chars, i < cellCount ? storedPart(i) : QStringView());
    }
    int own = cellCount;
    for (int i = 0; i < looks.size(); ++i) {
        const bool had = looks.at(i).tip == CellLook::TipOfItsOwn;
        if (i == column) {
            if (tip)
                appendPart(chars, *tip);
        } else if (had) {
            appendPart(chars, storedPart(own));
        }
        if (had)
            ++own;
    }
    if (tip && column >= looks.size())
        appendPart(chars, *tip);
    store = QString(chars.constData(), int(chars.size()));
    cellCount = count;
}

void JVLVItem::setCellText(int column, const QString &text)
{
    if (column < 0 || column >= MAXCELLS)
        return;
    QString shown = text;
    if (const quint8 icon = applyMarkup(shown))
        setIcon(column, iconAt(icon));
    setText(column, shown);
}

void JVLVItem::NewCells::add(QStringView text, bool amount, bool plain, int alignment,
                             bool themeGiven, int theme)
{
    Cell cell;
    cell.alignment = alignment;
    cell.themeGiven = themeGiven;
    cell.theme = theme;
    const QLatin1String suffix = amount ? QLatin1String("    ") : QLatin1String("");
    if (!plain || text.size() + suffix.size() >= 0xffff) {
        QString shown = text.toString();
        shown += suffix;
        cell.icon = applyMarkup(shown);
        appendPart(texts, shown);
        if (shown.size() == text.size() + suffix.size() && shown.startsWith(text))
            cell.tip = amount ? CellLook::TipIsAmount : CellLook::TipIsText;
    } else {
        texts.append(QChar(ushort(text.size() + suffix.size())));
        texts.append(text.data(), int(text.size()));
        for (const char c : suffix)
            texts.append(QLatin1Char(c));
        cell.tip = amount ? CellLook::TipIsAmount : CellLook::TipIsText;
    }
    if (!cell.tip) {
        cell.tip = CellLook::TipOfItsOwn;
        appendPart(tips, text);
    }
    cells.append(cell);
}

void JVLVItem::setNewCells(const NewCells &newCells, bool themed, int theme)
{
    const int count = newCells.count();
    const int textChars = int(newCells.texts.size());
    // Made to its exact size: a row keeps it as long as it lives.
    store = QString(textChars + int(newCells.tips.size()), Qt::Uninitialized);
    std::copy(newCells.texts.cbegin(), newCells.texts.cend(), store.data());
    std::copy(newCells.tips.cbegin(), newCells.tips.cend(), store.data() + textChars);
    cellCount = count;

    // The looks, as the cells' own steps would leave them: a cell theme first paints the cells
    // made so far in the row colours, then its own cell; the row theme paints every cell last.
    QVarLengthArray<CellLook, 16> wanted(count);
    auto paint = [&wanted](int column, quint16 background, quint16 foreground) {
        wanted[column].setBrushes(background, foreground);
    };
    auto number = [](const QColor &c) { return c.isValid() ? brushNumber(c) : quint16(0); };
    for (int i = 0; i < count; ++i) {
        const NewCells::Cell &c = newCells.cells.at(i);
        CellLook &look = wanted[i];
        look.has = CellLook::HasAlignment | (c.icon ? CellLook::HasIcon : 0);
        look.alignment = c.alignment;
        look.icon = c.icon;
        look.tip = c.tip;
        if (!c.themeGiven)
            continue;
        const quint16 background = number(rowBackground), foreground = number(rowForeground);
        for (int j = 0; j <= i; ++j)
            paint(j, background, foreground);
        if (const CellColours *own = storeCellColours(c.theme, i))
            paint(i, number(own->background), number(own->foreground));
    }
    const JVtheme *rowLook = themed && isTheme(theme) ? themeAt(theme) : nullptr;
    if (rowLook) {
        rowTheme = theme;
        rowBackground = rowLook->base;
        rowForeground = rowLook->text;
        const quint16 background = number(rowBackground), foreground = number(rowForeground);
        for (int i = 0; i < count; ++i) {
            if (const CellColours *own = cellColours(i); own && own->theme > 0)
                paint(i, number(own->background), number(own->foreground));
            else
                paint(i, background, foreground);
        }
    }
    takeLooks(wanted.constData(), count);
    if (treeWidget())
        emitDataChanged();
}

// ------------------------------------------------------------------------------ colours

const JVLVItem::CellColours *JVLVItem::cellColours(int column) const
{
    for (const CellColours &c : cells) {
        if (c.column == column)
            return &c;
    }
    return nullptr;
}

// Stores a cell theme 1..999 of the column; null (nothing stored) for any other.
JVLVItem::CellColours *JVLVItem::storeCellColours(int theme, int column)
{
    if (theme < 1 || theme >= THEME_COUNT || column < 0 || column >= MAXCELLS)
        return nullptr;
    const JVtheme *t = themeAt(theme);
    if (!t)
        return nullptr;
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
    return target;
}

bool JVLVItem::isTheme(int theme)
{
    return theme >= 0 && theme < THEME_COUNT;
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
    wanted.setBrushes(background, foreground);
    storeLook(column, wanted, CellLook::HasBackground | CellLook::HasForeground);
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
    if (const CellColours *own = storeCellColours(theme, column)) {
        paintColumn(column, own->background, own->foreground);
        shareLooks();
    }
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

// ------------------------------------------------------------------------------ roles

quint8 JVLVItem::lookFlag(int role)
{
    switch (role) {
    case Qt::TextAlignmentRole:
        return CellLook::HasAlignment;
    case Qt::BackgroundRole:
        return CellLook::HasBackground;
    case Qt::ForegroundRole:
        return CellLook::HasForeground;
    case Qt::DecorationRole:
        return CellLook::HasIcon;
    default:
        return 0;
    }
}

QVariant JVLVItem::data(int column, int role) const
{
    const bool cell = column >= 0 && column < cellCount;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (cell)
            return cellText(column);
    } else if (role == Qt::ToolTipRole) {
        switch (column >= 0 && column < looks.size() ? looks.at(column).tip
                                                     : quint8(CellLook::NoTip)) {
        case CellLook::TipIsText:
            return cellToolTip(cellText(column));
        case CellLook::TipIsAmount:
            return cellToolTip(cellText(column).chopped(4));
        case CellLook::TipOfItsOwn:
            return cellToolTip(ownTip(column));
        default:
            break;
        }
    } else if (const quint8 flag = lookFlag(role)) {
        if (column >= 0 && column < looks.size() && (looks.at(column).has & flag)) {
            const CellLook &look = looks.at(column);
            if (flag == CellLook::HasAlignment)
                return look.alignment;
            if (flag == CellLook::HasIcon)
                return iconAt(look.icon);
            return brushTable().at(flag == CellLook::HasBackground ? look.background
                                                                   : look.foreground);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

// Keeps the cell's look; a value the tree item held for one of the changed roles goes.
void JVLVItem::storeLook(int column, const CellLook &wanted, quint8 changed)
{
    if (column < looks.size() ? looks.at(column) == wanted : wanted == CellLook())
        return;
    if (looks.size() <= column) {
        looks.reserve(qMax(column + 1, columnCount()));
        looks.resize(column + 1);
    }
    looks[column] = wanted;
    if (itemHoldsLooks) {
        for (const int role : {int(Qt::TextAlignmentRole), int(Qt::BackgroundRole),
                               int(Qt::ForegroundRole), int(Qt::DecorationRole)}) {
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
    if (column >= 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const QString text = value.toString();
        if (column < cellCount && storedPart(column) == text)
            return;
        // A tool tip that follows the cell's text keeps the text it had: it is the cell's own now.
        CellLook look = column < looks.size() ? looks.at(column) : CellLook();
        const QString tip = look.tip == CellLook::TipIsText     ? cellText(column)
                            : look.tip == CellLook::TipIsAmount ? cellText(column).chopped(4)
                            : look.tip == CellLook::TipOfItsOwn ? ownTip(column)
                                                                : QString();
        replaceParts(column, &text, look.tip == CellLook::NoTip ? nullptr : &tip);
        if (look.tip != CellLook::NoTip && look.tip != CellLook::TipOfItsOwn) {
            look.tip = CellLook::TipOfItsOwn;
            storeLook(column, look, 0);
        }
        if (treeWidget())
            emitDataChanged();
        return;
    }
    const quint8 flag = lookFlag(role);
    // Past the last cell the tree item keeps the value; so it does a tool tip set from outside.
    if (column < 0 || column >= columnCount() || !flag) {
        if (role == Qt::ToolTipRole && column >= 0 && column < looks.size() &&
            looks.at(column).tip != CellLook::NoTip) {
            CellLook look = looks.at(column);
            if (look.tip == CellLook::TipOfItsOwn)
                replaceParts(column, nullptr, nullptr);
            look.tip = CellLook::NoTip;
            storeLook(column, look, 0);
        }
        itemHoldsLooks = itemHoldsLooks || role == Qt::ToolTipRole || flag;
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // The look holds alignments as numbers, brushes of one plain colour and the mark-up icons;
    // the tree item keeps any other value.
    quint16 brush = 0;
    quint8 icon = 0;
    bool held = !value.isValid();
    if (!held && flag == CellLook::HasAlignment) {
        held = value.userType() == QMetaType::Int;
    } else if (!held && flag == CellLook::HasIcon) {
        icon = iconNumberOf(value);
        held = icon != 0;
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
    else if (flag == CellLook::HasIcon)
        wanted.icon = icon;
    else
        (flag == CellLook::HasBackground ? wanted.background : wanted.foreground) = brush;
    wanted.has = value.isValid() ? wanted.has | flag : wanted.has & quint8(~flag);
    storeLook(column, wanted, flag);
}

namespace {

// A few looks seen last: a list whose rows alternate between some looks still shares them.
template<typename Look>
struct RecentLooks
{
    QVector<Look> seen[4];
    int next = 0;
    void keep(const QVector<Look> &looks)
    {
        seen[next] = looks;
        next = (next + 1) % 4;
    }
};

template<typename Look>
RecentLooks<Look> &recentLooks()
{
    static RecentLooks<Look> recent;
    return recent;
}

} // namespace

void JVLVItem::shareLooks()
{
    RecentLooks<CellLook> &recent = recentLooks<CellLook>();
    for (const QVector<CellLook> &seen : recent.seen) {
        if (seen.constData() == looks.constData())
            return;
        if (seen == looks) {
            looks = seen;
            return;
        }
    }
    recent.keep(looks);
}

// The looks of a new row: those of a recent row when they are the same, else a list of its own.
void JVLVItem::takeLooks(const CellLook *wanted, int count)
{
    RecentLooks<CellLook> &recent = recentLooks<CellLook>();
    for (const QVector<CellLook> &seen : recent.seen) {
        if (seen.size() == count && std::equal(wanted, wanted + count, seen.constData())) {
            looks = seen;
            return;
        }
    }
    looks.clear();
    looks.reserve(count);
    for (int i = 0; i < count; ++i)
        looks.append(wanted[i]);
    recent.keep(looks);
}

QString JVLVItem::plainText(int column) const
{
    // Cell texts were decoded once when the row arrived; decoding again would turn a text
    // that shows a character reference into the character.
    return text(column);
}
