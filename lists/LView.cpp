/*
 * Builds and runs one list window: a frame stacking an optional caption bar with title buttons, an
 * optional top display, the ListView and an optional bottom display, all decoded from the fields
 * of the creating command. Each window takes a slot in a static table that getLView reads by
 * window number minus LVIEWOFFSET. doAction turns the server's sub-commands into row changes on
 * the ListView and keeps a busy flag that is signalled on each change. The header layout is stored
 * in QSettings under a tag taken from the column specification; it is restored at construction,
 * and release or the destructor saves it once. Keys and replies go back to the server through
 * LViewSend.
 */
#include "LView.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVsettingsKeys.h"
#include "core/JVtheme.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "forms/CaptionBar.h"
#include "forms/WindowTable.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>

// Windows built and not yet destroyed; the count after each construction becomes that window's
// object name.
int LView::lviewCount = 0;
// Windows by slot; a QPointer entry turns null when its window is deleted. The code treats a slot
// of 0 or less as no slot.
std::array<QPointer<LView>, LView::MAXLVIEWS> LView::lviewTable;

namespace {

constexpr int MAXTAGLENGTH = 254;

// Where a list's header layout is kept in the settings store.
QString headerGroup(const QString &tag)
{
    // For example, tag "orders" gives "/" + the list-view key + "/orders".
    return QLatin1Char('/') + QLatin1String(JVsettingsKeys::listView) + QLatin1Char('/') + tag;
}

// True when the command line carries data field k (the closing tag is no field).
bool carries(const QStringList &args, int k)
{
    // The last element is the closing tag: with 8 elements, fields 0 to 6 are carried and field 7
    // is not.
    return k >= 0 && k < args.size() - 1;
}

// A theme number from CREATE field 4: large values carry the theme in their leading digits;
// anything outside the table means no theme.
int windowTheme(int value)
{
    // For example, 30012 gives 3 and 7 stays 7. Either is kept only when it is below THEME_COUNT;
    // a negative value gives 0.
    const int theme = value > 1000 ? value / 10000 : value;
    return theme >= 0 && theme < THEME_COUNT ? theme : 0;
}

// The shown text of a "text@caption" field: the part after "@" as it stands, or the only part
// translated.
QString captionText(const QString &field, bool *translated)
{
    // Empty parts are dropped, so "@Title" has one part and is translated, "code@Title" shows
    // "Title" untranslated, and an empty field gives an empty text.
    const QStringList parts = field.split(QLatin1Char('@'), Qt::SkipEmptyParts);
    *translated = parts.size() < 2;
    if (parts.size() >= 2)
        return JVglobals::unescapeText(parts.at(1));
    return parts.isEmpty() ? QString() : JVglobals::unescapeText(parts.at(0));
}

} // namespace

LView::LView(const QStringList &fields, QObject *mainWindow, QWidget *parent, int)
    : QFrame(parent)
    , FocusStop(this)
    , mainWindowRef(mainWindow)
{
    // Drops space, "(", "*", "^", "/" and ")" from the column specification (field 6), so the same
    // columns give the same tag in every run; "@" stays in the tag.
    static const QRegularExpression tagNoise(QStringLiteral("[ (*^/\\)]"));
    settingsTag = field(fields, 6);
    settingsTag.remove(tagNoise);
    settingsTag.truncate(MAXTAGLENGTH);
    // Stretch factors for the top display, the list and the bottom display, replaced by the
    // numbers after "@" in the first part of field 8.
    int stretches[3] = {100, 100, 100};

    frameLayout = new QVBoxLayout(this);
    frameLayout->setObjectName(QStringLiteral("VframeLayout"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->setDirection(QBoxLayout::TopToBottom);

    // A slot of 0 or less means the table is full: the window is still built, but getLView cannot
    // reach it.
    slot = firstFreeSlot();
    ++lviewCount;
    setObjectName(QString::number(lviewCount));
    if (slot > 0)
        lviewTable[slot] = this;
    else
        qCWarning(jvLogLists, "LView::LView built without a slot: the table is full");

    // The raw field goes to the ListView; windowTheme decodes it for this frame's palette.
    const int t = fieldNumber(fields, 4);
    listView = new ListView(this);
    listView->setListviewTheme(t);
    // A "*" anywhere in the column specification leaves the headers clickable for sorting.
    const bool clickable = carries(fields, 6) && field(fields, 6).contains(QLatin1Char('*'));
    if (!clickable) {
        listView->header()->setSectionsClickable(false);
        listView->header()->setSortIndicatorShown(false);
    }

    // For example, a small font 13 px high gives rows 17 px high. Prepending the loaded sheet
    // leaves the height rule last, so it wins over a height the sheet gives the same selector.
    const int rowHeight = QFontMetrics(JVglobals::getFont(SmallFont)).height() + 4;
    QString rowStyle =
        QStringLiteral(" QTreeView::item { height:") + QString::number(rowHeight) + "px; } ";
    if (JVglobals::isUsingStyleSheets())
        rowStyle.prepend(JVglobals::loadStyleSheet(QStringLiteral("listview1")));
    setStyleSheet(rowStyle);

    theme = windowTheme(t);
    // Theme 0 or an empty table entry leaves the list's palette as it is.
    if (theme > 0 && themeTable[theme]) {
        const JVtheme *look = themeTable[theme];
        QPalette palette = listView->palette();
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setColor(group, QPalette::WindowText, look->foreground);
            palette.setColor(group, QPalette::Window, look->background);
            palette.setColor(group, QPalette::Text, look->text);
            palette.setColor(group, QPalette::Base, look->base);
        }
        listView->setPalette(palette);
    }
    listView->setInactiveHighlightTheme(20);

    // Action entries are parsed only when the trimmed field is longer than one character; they
    // feed the title buttons that setCaption adds.
    if (fields.size() > 7 && field(fields, 7).trimmed().size() > 1)
        listView->actionEntries = ActionEntry::splitEntries(field(fields, 7));

    bool translated = true;
    const QString caption = captionText(field(fields, 5), &translated);
    setCaption(caption, Qt::white, COLOR_CAPTION);
    if (titleLabel)
        titleLabel->setFocusProxy(listView);

    // Columns must exist before the header settings below and the snapshot of the initial state.
    if (fields.size() > 6)
        buildColumns(field(fields, 6));

    QHeaderView *head = listView->header();
    for (int i = 0; i < listView->columnCount(); ++i)
        listView->setColumnWidth(i, listView->columnWidth(i));
    head->setSectionResizeMode(QHeaderView::Interactive);
    head->setStretchLastSection(true);
    listView->setAllColumnsShowFocus(true);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Taken before the stored layout is applied, so restoreColumnOrder and a stored layout of the
    // wrong shape fall back to the columns just built.
    listView->initialHeaderState = head->saveState();
    restoreSettings(settingsTag);
    setFocusProxy(listView);

    const QString layout = field(fields, 8);
    // Field 8 looks like "x@50,200,50^top^bottom": here the stretches become 50, 200 and 50, and
    // fewer numbers leave the rest at 100.
    const bool hasLayout = carries(fields, 8) && layout.size() > 2;
    const QStringList parts = hasLayout ? layout.split(QLatin1Char('^')) : QStringList();
    if (!parts.isEmpty()) {
        const QStringList placement = parts.at(0).split(QLatin1Char('@'));
        if (placement.size() >= 2) {
            const QStringList numbers = placement.at(1).split(QLatin1Char(','));
            for (int i = 0; i < numbers.size() && i < 3; ++i)
                stretches[i] = numberFrom(numbers.at(i));
        }
    }
    // The caption bar was already added by setCaption, so the order is caption, top display, list,
    // bottom display. A display whose part has no "~" is not created.
    if (parts.size() > 1 && (tDisplay = makeDisplay(parts.at(1), "tDisplay")))
        frameLayout->addWidget(tDisplay, stretches[0]);
    frameLayout->addWidget(listView, stretches[1]);
    if (parts.size() > 2 && (bDisplay = makeDisplay(parts.at(2), "bDisplay")))
        frameLayout->addWidget(bDisplay, stretches[2]);
    // Starts with the inactive caption look and no selection.
    show_inactive();
}

LView::~LView()
{
    // Does nothing when release already saved the layout.
    saveHeaderLayout();
    hide();
    // No wait cursor stays on for a window that is gone.
    setBusy(false);
    --lviewCount;
    // Release may have cleared the slot already, and another window may hold it by now, so the
    // slot is cleared only while it still points here.
    if (slot > 0 && lviewTable[slot] == this)
        lviewTable[slot] = nullptr;
}

// ------------------------------------------------------------------------------------ table

int LView::firstFreeSlot()
{
    return firstFreeEntry(lviewTable);
}

bool LView::hasFreeSlot()
{
    // Uses the same rule as the constructor: a slot of 0 or less means none is free.
    return firstFreeSlot() > 0;
}

void LView::reportTableFull()
{
    reportWindowTableFull(QStringLiteral("LView::Lview lview number exceeds MAXFORMS.   "));
}

void LView::resetTable()
{
    // Only forgets the windows; none is deleted here.
    lviewTable.fill(nullptr);
    lviewCount = 0;
}

LView *LView::getLView(int number)
{
    // A window number maps to a table index by subtracting LVIEWOFFSET.
    const int index = number - LVIEWOFFSET;
    // One in a removed form waits to be freed: nothing reaches it any more.
    if (index >= 0 && index < MAXLVIEWS && lviewTable[index] &&
        JVdialogs::isReleased(lviewTable[index])) {
        qCWarning(jvLogLists, "LView::getLView list window %d is removed, refused", number);
        return nullptr;
    }
    if (index >= 0 && index < MAXLVIEWS && lviewTable[index])
        return lviewTable[index];
    JVglobals::fatalError(QStringLiteral("LVIEW::getLView Error.\n") +
                          QStringLiteral("Invalid LView window number=") + QString::number(number));
    return nullptr;
}

LView *LView::getLView(int number, const QObject *session)
{
    const int index = number - LVIEWOFFSET;
    // Refuses only a window that exists and belongs to another controller; every other case goes
    // through getLView's own checks.
    if (index >= 0 && index < MAXLVIEWS && lviewTable[index] &&
        lviewTable[index]->controller != session) {
        qCWarning(jvLogLists, "LView::getLView window %d belongs to another session, refused",
                  number);
        return nullptr;
    }
    return getLView(number);
}

Trigger *LView::titleButton(int index) const
{
    // Null for an index outside the button table or for a button that is gone.
    return index >= 0 && index < Trigger::MAXTRIGGERS ? titleButtons[index].data() : nullptr;
}

void LView::release()
{
    // The header layout is saved now: a list made with the same tag before this one is freed
    // restores what the user left here.
    saveHeaderLayout();
    // Frees the slot at once, so a new window can take the number while this one waits for its
    // deferred deletion.
    if (slot > 0 && lviewTable[slot] == this)
        lviewTable[slot] = nullptr;
    setBusy(false);
    // Cuts every signal from this window, LViewSend included, so nothing more reaches the server
    // from it.
    disconnect(this, nullptr, nullptr, nullptr);
    for (const QPointer<Trigger> &button : titleButtons) {
        if (button)
            disconnect(button, nullptr, nullptr, nullptr);
    }
    // Its own box or popup menu may be open: the one deferred deletion waits for it. Released
    // before it hides: what hiding runs in it answers nobody, and its menus close.
    JVdialogs::releaseWhenIdle(this);
    hide();
}

// ------------------------------------------------------------------------------ building

void LView::buildColumns(const QString &spec)
{
    // For example, "Name^Qty@R" gives two columns, the second right-aligned. Only an empty spec or
    // one made only of "^" yields no parts; it then becomes a single column with the default
    // width.
    const QStringList parts = spec.split(QLatin1Char('^'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        listView->addColumn(JvTranslate::translateText(JVglobals::unescapeText(spec)),
                            listView->header()->defaultSectionSize());
        return;
    }
    const QFontMetrics metrics(JVglobals::getFont(NormalFont));
    QVector<int> alignments;
    // All in one change of the header: one at a time costs time with the square of the count.
    QStringList titles;
    QVector<int> widths;
    for (const QString &part : parts) {
        const QStringList pieces = part.split(QLatin1Char('@'));
        int alignment = 0;
        if (pieces.size() > 1) {
            if (pieces.at(1) == QLatin1String("R"))
                alignment = Qt::AlignRight | Qt::AlignVCenter;
            else if (pieces.at(1) == QLatin1String("C"))
                alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        }
        alignments.append(alignment);
        const QString title = JVglobals::unescapeText(pieces.at(0));
        if (title.trimmed().isEmpty())
            continue;
        titles << JvTranslate::translateText(title);
        // The width is measured on the untranslated title in the normal font, plus 10 px.
        widths << metrics.horizontalAdvance(title) + 10;
    }
    listView->addColumns(titles, widths);
    listView->setColumnAlignments(alignments);
}

GridLabel *LView::makeDisplay(const QString &spec, const char *name)
{
    // Needs at least two "~" pieces; the first two are read as numbers for GridLabel, which also
    // gets every piece.
    const QStringList pieces = spec.split(QLatin1Char('~'));
    if (pieces.size() < 2)
        return nullptr;
    auto *display =
        new GridLabel(numberFrom(pieces.at(0)), numberFrom(pieces.at(1)), pieces, this, name);
    display->show();
    return display;
}

void LView::setCaption(const QString &caption, const QColor &foreground, const QColor &background)
{
    // Without a caption there is no bar, and titleLabel stays null; show_active, show_inactive and
    // NEWTITLE check for that.
    if (caption.trimmed().isEmpty()) {
        titleLabel = nullptr;
        return;
    }
    const CaptionBar bar = makeCaptionBar(this, frameLayout);
    titleLabel = bar.label;
    if (JVglobals::isUsingStyleSheets()) {
        const QString sheet = JVglobals::loadStyleSheet(QStringLiteral("listviewtitle1"));
        if (!sheet.isEmpty())
            titleLabel->setStyleSheet(sheet);
    }

    titleLabel->setText(JvTranslate::translateText(caption));
    titleLabel->setFont(JVglobals::getFont(NormalFont));
    // The bar's height is the label font's height plus 8 px.
    titleLabel->setFixedHeight(QFontMetrics(titleLabel->font()).height() + 8);
    titleLabel->setPalette(JVglobals::makePalette(titleLabel->palette(), Qt::black, Qt::gray,
                                                  Qt::white, Qt::gray, foreground, background));
    titleLabel->setEnabled(true);

    // Title buttons are made only when field 7 gave action entries; their clicks go out through
    // LViewSend.
    if (listView->actionEntries.isEmpty())
        return;
    addTitleButtons(listView->actionEntries,
                    bar.buttonOwner(TriggerOwner::ListRule, QString::number(windowNumber())),
                    titleButtons, this, &LView::LViewSend);
}

// ---------------------------------------------------------------------------- sub-commands

void LView::setBusy(bool on)
{
    // Signals only a real change, so repeated calls with the same value emit nothing.
    if (busy == on)
        return;
    busy = on;
    emit busyStatus(on);
}

void LView::doAction(const QStringList &fields)
{
    if (!listView)
        return;
    const QString sub = field(fields, 1);
    if (sub == QLatin1String("ADD")) {
        // Busy stays on through a run of ADDs until CHG, CLEARDATA, NORECORDS, ENDOFSET, ENDOFDATA
        // or an unknown sub-command turns it off.
        setBusy(true);
        const QString parentKey = field(fields, 3);
        // A parent key whose value is 0 marks a root row, placed after the last root row added;
        // any other row goes after the last visible row.
        JVListViewItem *after = ListView::keyValue(parentKey) == 0
                                    ? listView->getLastRootItemAdded()
                                    : listView->lastVisibleRow();
        listView->addItem(parentKey, field(fields, 4), field(fields, 5), field(fields, 6), after);
    } else if (sub == QLatin1String("SETDISPLAY")) {
        setDisplay(fields);
    } else if (sub == QLatin1String("NEWTITLE")) {
        bool translated = true;
        const QString text = captionText(field(fields, 4), &translated);
        if (titleLabel)
            titleLabel->setText(translated ? JvTranslate::translateText(text) : text);
        else
            qCDebug(jvLogLists, "LVIEW::doAction NEWTITLE invalid No CAPTION BAR PRESENT!");
    } else if (sub == QLatin1String("CHG")) {
        // A key with no row is ignored without a message.
        if (JVLVItem *row = listView->getItem(field(fields, 4))) {
            setBusy(false);
            listView->changeItem(field(fields, 3), field(fields, 4), field(fields, 5),
                                 field(fields, 6), row);
        }
    } else if (sub == QLatin1String("CHGTHEME")) {
        if (JVLVItem *row = listView->getItem(field(fields, 4))) {
            const int rowTheme = fieldNumber(fields, 5);
            // A negative theme drops the row theme back to what restoreTheme gives; 0 and above
            // set it.
            if (rowTheme < 0)
                row->restoreTheme();
            else
                row->setRowTheme(rowTheme);
            listView->viewport()->update();
        }
    } else if (sub == QLatin1String("DELITEM")) {
        listView->deleteItem(field(fields, 4));
    } else if (sub == QLatin1String("CLEARDATA")) {
        if (listView->getSelectionTimer())
            listView->getSelectionTimer()->stop();
        listView->clearRows();
        setBusy(false);
    } else if (sub == QLatin1String("NORECORDS") || sub == QLatin1String("ENDOFSET")) {
        // Rows gathered while adding are put into the list only here, at the end of a batch.
        listView->flushPendingRows();
        setBusy(false);
    } else if (sub == QLatin1String("ENDOFDATA")) {
        listView->flushPendingRows();
        setBusy(false);
        // ENDOFDATA also returns the caption to its inactive look and clears the selection.
        show_inactive();
    } else {
        setBusy(false);
        JVdialogs::critical(this, QStringLiteral("LView Critical!"),
                            QStringLiteral("Unknown Action: ") + sub);
    }
}

void LView::setDisplay(const QStringList &fields)
{
    const QString which = field(fields, 3);
    // "B" picks the bottom display and "T" the top one; any other value, or a display that was
    // never built, ignores the command.
    GridLabel *display = which == QLatin1String("B")   ? bDisplay.data()
                         : which == QLatin1String("T") ? tDisplay.data()
                                                       : nullptr;
    if (display)
        display->setDisplay(fieldNumber(fields, 4), fieldNumber(fields, 5),
                            JVglobals::unescapeText(field(fields, 6)), fieldNumber(fields, 7),
                            field(fields, 8));
}

bool LView::landKeyboard(Qt::FocusReason reason)
{
    return landOn(listView, reason);
}

void LView::focusItem(const QString &key)
{
    setBusy(false);
    if (listView)
        listView->setFocus(key);
}

void LView::settoSend()
{
    emit LViewSend(commandTags[CMD_LV],
                   QStringLiteral("CREATED|") + QString::number(windowNumber()));
}

void LView::slotLView(const QString &code, const QString &text, int)
{
    const QString n = QString::number(windowNumber());
    // AK_DOWN asks for more records and every other code is a response. For example, code AK_END
    // with an empty text sends "RESPONSE|n|" + code + "|".
    const QString kind =
        code == AK_DOWN ? QStringLiteral("MORERECS|") : QStringLiteral("RESPONSE|");
    emit LViewSend(commandTags[CMD_LV],
                   kind + n + QLatin1Char('|') + code + QLatin1Char('|') + text);
}

// ------------------------------------------------------------------------------ caption look

void LView::show_active()
{
    if (titleLabel) {
        titleLabel->setEnabled(true);
        if (JVglobals::isUsingStyleSheets()) {
            titleLabel->setProperty("active", true);
            titleLabel->style()->unpolish(titleLabel);
            titleLabel->style()->polish(titleLabel);
        } else {
            QPalette palette = titleLabel->palette();
            palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
            palette.setColor(QPalette::Active, QPalette::Window, Qt::blue);
            titleLabel->setPalette(palette);
        }
    }
}

void LView::show_inactive()
{
    if (titleLabel) {
        titleLabel->setEnabled(true);
        if (JVglobals::isUsingStyleSheets()) {
            titleLabel->setProperty("active", false);
            titleLabel->style()->unpolish(titleLabel);
            titleLabel->style()->polish(titleLabel);
        } else {
            QPalette palette = titleLabel->palette();
            palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
            palette.setColor(QPalette::Active, QPalette::Window, Qt::lightGray);
            titleLabel->setPalette(palette);
        }
    }
    if (listView)
        listView->clearSelection();
}

// ------------------------------------------------------------------------------ events

void LView::keyPressEvent(QKeyEvent *event)
{
    // Shift, Control and Alt stay in the compared value, so only the plain keys match below; other
    // modifiers, such as the keypad's, are masked out.
    const int c = event->key() | int(event->modifiers() &
                                     (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (c == Qt::Key_Escape)
        slotLView(AK_ESCAPE, QString(), 0);
    else if (c == Qt::Key_End)
        slotLView(AK_END, QString(), 0);
    else if (c == Qt::Key_F3)
        slotLView(AK_F3, QString(), 0);
    else
        QFrame::keyPressEvent(event);
}

void LView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The modal question runs its own event loop, and the window may be released during it; in
        // that case it returns without touching the window or the base handler.
        QPointer<LView> self(this);
        const auto answer =
            JVdialogs::question(nullptr, QStringLiteral("Restore Column Order?"),
                                QStringLiteral("Restore Original Column Order?"),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (JVdialogs::isReleased(self))
            return;
        if (answer == QMessageBox::Yes)
            restoreColumnOrder();
    }
    QFrame::mouseReleaseEvent(event);
}

void LView::restoreColumnOrder()
{
    if (!listView)
        return;
    QHeaderView *head = listView->header();
    // After the header state is reset, the same header settings the constructor applies after
    // building the columns are set again.
    head->restoreState(listView->initialHeaderState);
    head->setSectionResizeMode(QHeaderView::Interactive);
    head->setStretchLastSection(true);
    listView->setAllColumnsShowFocus(true);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    head->updateGeometry();
    listView->updateGeometry();
}

// ------------------------------------------------------------------------- header settings

void LView::saveHeaderLayout()
{
    // Runs once per window: release and the destructor both call it, and saveSettings sets the
    // flag.
    if (!settingsSaved)
        saveSettings(settingsTag, settingsTag);
}

// Sets the flag even though the settings are written only after it.
void LView::saveSettings(const QString &tag, const QString &)
{
    if (!listView)
        return;
    settingsSaved = true;
    QSettings settings;
    settings.beginGroup(headerGroup(tag));
    settings.setValue(QStringLiteral("geometry"), listView->header()->saveGeometry());
    settings.setValue(QStringLiteral("state"), listView->header()->saveState());
    settings.endGroup();
}

QString LView::restoreSettings(const QString &tag)
{
    QSettings settings;
    settings.beginGroup(headerGroup(tag));
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    const QByteArray state = settings.value(QStringLiteral("state")).toByteArray();
    settings.endGroup();
    QHeaderView *head = listView->header();
    // Counted before restoring: with 4 columns built, a stored state for 3 leaves the count at 3,
    // and the initial state is put back.
    const int columns = head->count();
    if (!geometry.isEmpty())
        head->restoreGeometry(geometry);
    if (!state.isEmpty() && (!head->restoreState(state) || head->count() != columns)) {
        // Two column specifications can share a tag: a layout of another shape is not ours.
        head->restoreState(listView->initialHeaderState);
    }
    return tag;
}
