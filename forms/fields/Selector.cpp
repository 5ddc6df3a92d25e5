/*
 * Shows the rows of one lookup list as a two-column popup (key and description) under its owner's
 * editor. Records of the form "KIND|...|..." are read in one pass: CREATE adds the columns and
 * title, ADDITEM adds a row, and ENDOFDATA places the popup. A first build also sizes it, while a
 * refresh only clears, refills and moves it. Activating a row writes the row's key into the
 * owner's editor, then calls the owner's focusChange, then hides the popup. The popup reaches its
 * view and its owner only through guarded pointers, so either may vanish mid-call.
 */
#include "Selector.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"

#include <QHeaderView>
#include <QShowEvent>
#include <QStandardItem>
#include <QVBoxLayout>

namespace {

// The parts of one record, split first and then decoded part by part.
QString part(const QStringList &parts, int k)
{
    // An index past the record's last part gives an empty string: "ADDITEM|a|b|c|K" has no part 5,
    // so its description is empty.
    return k < parts.size() ? JVglobals::unescapeText(parts.at(k)) : QString();
}

} // namespace

Selector::Selector(QStringList *choicelist, JVbaseQuery *owner, const char *name)
    // A child of the owner's editor, so that the popup goes with its field.
    : QFrame(owner ? owner->editorWidget() : nullptr, Qt::Popup)
    , selectorOwner(owner)
{
    Q_UNUSED(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    setObjectName(QStringLiteral("Selector"));
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setLineWidth(1);
    if (owner) {
        // The popup is never narrower than the field it belongs to; sizeAndPlace keeps this as a
        // floor.
        setMinimumWidth(owner->editorWidth());
        // An owner without an editor widget (a grid cell record) still takes its popup along.
        connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    }

    selectorView = new JVTreeView(this, "selview");
    selectorView->setFrameStyle(QFrame::Box | QFrame::Raised);
    selectorView->setRootIsDecorated(false);
    selectorView->setLineWidth(0);
    layout->addWidget(selectorView);
    selectorView->setSortingEnabled(false);
    selectorView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // A style sheet, when in use, replaces the palette colouring below.
    if (JVglobals::isUsingStyleSheets()) {
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    } else {
        QPalette palette = selectorView->palette();
        if (!JVglobals::isWindowsThemed()) {
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, QPalette::Base, Qt::gray);
        }
        palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
        palette.setColor(QPalette::Active, QPalette::Base, QColor(255, 255, 204));
        selectorView->setPalette(palette);
    }
    setFocusProxy(selectorView);
    setFocusPolicy(Qt::StrongFocus);

    // This is a build, so the ENDOFDATA record also sizes and places the popup.
    readRecords(choicelist, true);

    selectorView->setAllColumnsShowFocus(true);
    connect(selectorView, &QAbstractItemView::doubleClicked, this, &Selector::slot_Selector);
    connect(selectorView, &QAbstractItemView::activated, this, &Selector::slot_Selector);
}

Selector::~Selector() = default;

void Selector::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A popup takes the keyboard: its list must hold the focus, or Up, Down and Enter reach
    // nothing and no row can be picked without the mouse.
    if (selectorView)
        selectorView->setFocus(Qt::PopupFocusReason);
}

int Selector::rowCount() const
{
    return selectorView ? selectorView->itemModel()->rowCount() : 0;
}

void Selector::readRecords(const QStringList *records, bool build)
{
    // Every ADDITEM counts, even skipped ones, so the warning below is logged once, at the 1000th
    // item, and later items are dropped silently.
    int count = 0;
    if (!records)
        return;
    for (const QString &record : *records) {
        const QStringList parts = record.split(QLatin1Char('|'));
        // split always yields at least one part, so at(0) exists even for an empty record.
        const QString kind = parts.at(0);
        if (kind == QLatin1String("CREATE")) {
            selectorView->addColumn(QStringLiteral("Key  "));
            selectorView->addColumn(QStringLiteral("Description          "));
            setWindowTitle(part(parts, 4));
            selectorView->stretchLastColumn(2);
        } else if (kind == QLatin1String("ADDITEM")) {
            ++count;
            if (count == MAXITEMS + 1)
                qCWarning(jvLogFields,
                          build ? "Selector-ADDITEM error maximum ietms exceeded!\nPlease call "
                                  "your support representative = %d"
                                : "Selector-ADDITEM error maximum items exceeded!\nPlease call "
                                  "your support representative = %d",
                          count);
            if (count > MAXITEMS)
                continue;
            auto *key = new QStandardItem(part(parts, 4));
            auto *description = new QStandardItem(part(parts, 5));
            key->setEditable(false);
            description->setEditable(false);
            if (build) {
                key->setToolTip(QStringLiteral("this is the toolTip for key item=") +
                                QString::number(count));
                description->setToolTip(part(parts, 5).toHtmlEscaped());
            }
            selectorView->appendRow({key, description});
        } else if (kind == QLatin1String("ENDOFDATA")) {
            // Only a build resizes; a refresh keeps the size and just follows the editor.
            if (build)
                sizeAndPlace(qMin(count, MAXITEMS));
            else
                placeUnderOwner();
        }
    }
}

void Selector::placeUnderOwner()
{
    if (!selectorOwner || !selectorOwner->editorWidget())
        return;
    move(selectorOwner->editorWidget()->mapToGlobal(QPoint(0, selectorOwner->editorHeight())));
}

void Selector::sizeAndPlace(int rows)
{
    if (!selectorOwner)
        return;
    const int h = selectorOwner->editorHeight();
    placeUnderOwner();
    int H = h * 11;
    if (rows < 2)
        H = h * (rows + 2);
    else if (rows < 10)
        H = h * (rows + 1);
    // Not enough room below inside the session area: open above the editor.
    if (QWidget *p = selectorOwner->popupParent()) {
        const int room = p->mapToGlobal(QPoint(0, 0)).y() - y() + p->height() + p->y();
        // Moving up by H + h puts the popup's bottom at the editor's top, since placeUnderOwner
        // set its top at the editor's bottom.
        if (H > room)
            move(x(), y() - H - h);
    }
    QHeaderView *header = selectorView->header();
    // Twice both column widths plus 10 leaves room for the header labels; it is never narrower
    // than the editor.
    int W = 2 * (header->sectionSize(0) + header->sectionSize(1)) + 10;
    W = qMax(W, selectorOwner->editorWidth());
    const QSize viewSize(W, qMax(H, 4 * h));
    selectorView->resize(viewSize);
    // The popup around it: its frame and the layout's margin on each side.
    const int around = 2 * (frameWidth() + 1);
    resize(viewSize + QSize(around, around));
}

void Selector::slot_Refresh(QStringList *choiceList)
{
    // A refresh empties the view first, so rows never pile up across lists.
    selectorView->clear();
    if (selectorOwner)
        setMinimumWidth(selectorOwner->editorWidth());
    readRecords(choiceList, false);
}

void Selector::slot_Selector(QModelIndex index)
{
    // setEditorText and focusChange can delete the owner or this popup, so both are guarded and
    // rechecked.
    QPointer<Selector> self(this);
    QPointer<JVbaseQuery> owner = selectorOwner;
    if (owner && index.isValid()) {
        const QString key =
            selectorView->itemModel()->index(index.row(), 0).data(Qt::DisplayRole).toString();
        owner->setEditorText(key);
        if (owner)
            owner->focusChange();
    }
    // The report may have removed the field and this popup with it.
    if (self)
        hide();
}

QString Selector::findKey(const QString &text) const
{
    return selectorView ? selectorView->findText(text.toUpper(), 0, Qt::MatchFixedString)
                        : QString();
}
