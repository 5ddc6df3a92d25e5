/*
 * A grid editor window built from a server command's field list. From top to bottom it stacks a
 * caption bar with title buttons, an optional top display, the GridEdit table and an optional
 * bottom display. Each instance takes a number from a static table, which getGEdit uses to find it
 * again by window number and session. doAction carries out the server's subcommands on the table
 * and displays. Replies leave through the GEditSend signal, tagged with CMD_GEDIT.
 */
#include "GEdit.h"

#include "GridEdit.h"
#include "GridQuery.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/jvprotocol.h"
#include "forms/CaptionBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>

// The counter hands out new numbers, and freeNumbers holds numbers given back by destroyed editors
// for reuse. limit caps the counter: with limit 4 the counter gives 1, 2 and 3, and after that
// only freed numbers are handed out.
int GEdit::gEditCount = 0;
std::array<QPointer<GEdit>, GEdit::MAXGEDITS> GEdit::gEditTable;
QQueue<int> GEdit::freeNumbers;
int GEdit::limit = GEdit::MAXGEDITS;

GEdit::GEdit(QObject *session, const QStringList &fields, QObject *, QWidget *parent, int formType)
    : QFrame(parent)
    , FocusStop(this)
    , controller(session)
{
    setCursor(Qt::ArrowCursor);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    setMidLineWidth(0);
    setLineWidth(0);
    const int formHeight = parent ? parent->height() : 0;

    frameLayout = new QVBoxLayout(this);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);

    if (gEditCount + 1 < limit)
        gridNumber = ++gEditCount;
    else if (!freeNumbers.isEmpty())
        gridNumber = freeNumbers.dequeue();
    else
        qCWarning(jvLogLists, "GEdit::GEdit every grid editor number is taken: not registered");
    // Only a positive number is entered in the table. An editor left without one can still be
    // built, but getGEdit never finds it.
    if (gridNumber > 0)
        gEditTable[gridNumber] = this;
    setObjectName(QString::number(gridNumber));

    // Field 4 holds three "^"-separated specs: "rows~cols~theme" for the table, then the top
    // display spec, then the bottom display spec.
    const QStringList specs = field(fields, 4).split(QLatin1Char('^'));
    const QStringList gridSpec = specs.at(0).split(QLatin1Char('~'));
    const int rows = numberFrom(gridSpec.value(0));
    const int cols = numberFrom(gridSpec.value(1));
    theme = numberFrom(gridSpec.value(2));

    // The action entries are read before setCaption, because setCaption builds the title buttons
    // from them.
    if (field(fields, 8).trimmed().size() > 1)
        actionEntries = ActionEntry::splitEntries(field(fields, 8));
    setCaption(JVglobals::unescapeText(field(fields, 6)), Qt::white, COLOR_CAPTION);

    tDisplay = makeDisplay(specs.value(1), "tDisplay");

    gridEdit = new GridEdit(rows, cols, this);
    // For form types 3 and 30, mode 2 caps the table at 28% of the parent's height and mode 3 at
    // 35%. With a 500 px parent that is 140 or 175 px.
    if (formType == 3 || formType == 30) {
        const int mode = fieldNumber(fields, 3);
        if (mode == 2)
            gridEdit->setMaximumHeight(int(formHeight * 0.28));
        else if (mode == 3)
            gridEdit->setMaximumHeight(int(formHeight * 0.35));
    }
    // The order of these calls sets the vertical order of the caption, top display, table and
    // bottom display in frameLayout.
    frameLayout->addWidget(gridEdit, 2);

    readColumns(field(fields, 7));
    // Column types are applied only after readColumns has marked the read-only columns, and they
    // are skipped for those columns.
    for (int col = 0; col < gridEdit->columnCount(); ++col) {
        if (!gridEdit->isColumnReadOnly(col))
            gridEdit->setColumnType(col, columnTypes[col]);
    }

    bDisplay = makeDisplay(specs.value(2), "bDisplay");

    gridEdit->setFocus();
    show();
}

GEdit::~GEdit()
{
    // Only now, freed, is the old window out of every lookup and the number free again.
    if (gridNumber > 0 && gEditTable[gridNumber] == this) {
        gEditTable[gridNumber] = nullptr;
        freeNumbers.enqueue(gridNumber);
    }
}

// ------------------------------------------------------------------------------------ table

GEdit *GEdit::getGEdit(int number, const QObject *session)
{
    // Window numbers are table indexes offset by GEDITOFFSET. Only indexes from 1 to MAXGEDITS-1
    // can be found.
    const int index = number - GEDITOFFSET;
    GEdit *found = index >= 1 && index < MAXGEDITS ? gEditTable[index].data() : nullptr;
    // One in a removed form waits to be freed: nothing reaches it any more.
    if (found && JVdialogs::isReleased(found)) {
        qCWarning(jvLogLists, "GEdit::getGEdit grid editor %d is removed, refused", number);
        return nullptr;
    }
    // A null session accepts an editor from any session.
    if (found && (!session || found->owningController() == session))
        return found;
    qCWarning(jvLogLists, "GEdit::getGEdit no grid editor %d in this session", number);
    return nullptr;
}

bool GEdit::hasFreeNumber()
{
    // This repeats the constructor's test, so it tells whether the next editor will get a number.
    return gEditCount + 1 < limit || !freeNumbers.isEmpty();
}

void GEdit::resetTable()
{
    gEditTable.fill(nullptr);
    gEditCount = 0;
    freeNumbers.clear();
    limit = MAXGEDITS;
    // The grid-list request flags are cleared along with the numbers.
    GridQuery::gridListRequested.fill(false);
}

void GEdit::setNumberLimit(int numbers)
{
    // The limit is clamped to the range 2 to MAXGEDITS. At 2 the counter can hand out only number
    // 1.
    limit = qBound(2, numbers, int(MAXGEDITS));
}

int GEdit::numberLimit()
{
    return limit;
}

GridEdit *GEdit::table() const
{
    return gridEdit;
}

Trigger *GEdit::titleButton(int index) const
{
    return index >= 0 && index < Trigger::MAXTRIGGERS ? titleButtons[index].data() : nullptr;
}

int GEdit::columnList(int col) const
{
    return col >= 0 && col < MAXCOLUMNS ? columnLists[col] : 0;
}

// ----------------------------------------------------------------------------- construction

GridLabel *GEdit::makeDisplay(const QString &spec, const char *name)
{
    const QStringList pieces = spec.split(QLatin1Char('~'));
    // A spec with fewer than two "~" pieces makes no display. The first two pieces are read as
    // numbers, and the whole list also goes to the label.
    if (pieces.size() < 2)
        return nullptr;
    auto *display =
        new GridLabel(numberFrom(pieces.at(0)), numberFrom(pieces.at(1)), pieces, this, name);
    // Stretch 0 keeps a display at its preferred height, so the table takes the extra room.
    frameLayout->addWidget(display, 0);
    return display;
}

void GEdit::readColumns(const QString &specs)
{
    if (specs.trimmed().isEmpty())
        return;
    const QStringList columns = specs.split(QLatin1Char('^'));
    if (columns.size() > MAXCOLUMNS)
        qCWarning(jvLogLists, "GEdit::GEdit %d column specs, the first %d read",
                  int(columns.size()), MAXCOLUMNS);
    QStringList titles;
    for (int j = 0; j < columns.size() && j < MAXCOLUMNS; ++j) {
        // Each column spec is "title~theme~N~type~list". For example, "Qty~2~Y~5~0" is editable,
        // with theme 2 and type 5; only "N" in the third piece makes a column read-only.
        const QStringList parts = columns.at(j).split(QLatin1Char('~'));
        titles << JVglobals::unescapeText(parts.at(0));
        if (parts.size() > 1)
            columnThemes[j] = numberFrom(parts.at(1));
        gridEdit->setColumnReadOnly(j, parts.size() > 2 && parts.at(2) == QLatin1String("N"));
        if (parts.size() > 3)
            columnTypes[j] = numberFrom(parts.at(3));
        if (parts.size() > 4)
            columnLists[j] = numberFrom(parts.at(4));
    }
    // Titles are set only for the specs that were read, at most MAXCOLUMNS of them.
    gridEdit->setHorizontalHeaderLabels(titles);
}

void GEdit::setCaption(const QString &caption, const QColor &foreground, const QColor &background)
{
    // An empty caption makes no bar and no title buttons, and titleLabel stays null for
    // show_active and newTitle.
    if (caption.trimmed().isEmpty()) {
        titleLabel = nullptr;
        return;
    }
    const CaptionBar bar = makeCaptionBar(this, frameLayout, QFrame::WinPanel | QFrame::Raised);
    titleLabel = bar.label;

    titleLabel->setText(caption);
    const int line = QFontMetrics(titleLabel->font()).height();
    // The label's height stays between 8 and 12 px more than one line of its font.
    titleLabel->setMinimumHeight(line + 8);
    titleLabel->setMaximumHeight(line + 12);
    QPalette look = titleLabel->palette();
    look.setColor(QPalette::Active, QPalette::WindowText, foreground);
    look.setColor(QPalette::Active, QPalette::Window, background);
    look.setColor(QPalette::Inactive, QPalette::WindowText, QColor(QStringLiteral("white")));
    look.setColor(QPalette::Inactive, QPalette::Window, QColor(QStringLiteral("brown")));
    look.setColor(QPalette::Disabled, QPalette::WindowText, QColor(QStringLiteral("white")));
    look.setColor(QPalette::Disabled, QPalette::Window, QColor(QStringLiteral("gray")));
    titleLabel->setPalette(look);
    titleLabel->setEnabled(true);

    TriggerOwner owner =
        bar.buttonOwner(TriggerOwner::StandardRule, QString::number(windowNumber()));
    owner.height = TriggerOwner::OwnFontMinimum;
    addTitleButtons(actionEntries, owner, titleButtons, this, &GEdit::GEditSend,
                    &GEdit::QuitPressed, &GEdit::SubmitClick);
}

void GEdit::show_active()
{
    // Only the Active colour group is recoloured here; the inactive and disabled colours set in
    // setCaption stay.
    if (!titleLabel)
        return;
    QPalette look = titleLabel->palette();
    look.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    look.setColor(QPalette::Active, QPalette::Window, Qt::blue);
    titleLabel->setPalette(look);
}

void GEdit::show_inactive()
{
    if (!titleLabel)
        return;
    QPalette look = titleLabel->palette();
    look.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
    look.setColor(QPalette::Active, QPalette::Window, Qt::lightGray);
    titleLabel->setPalette(look);
}

// --------------------------------------------------------------------------------- commands

bool GEdit::landKeyboard(Qt::FocusReason reason)
{
    return landOn(gridEdit, reason);
}

void GEdit::doAction(const QStringList &fields)
{
    // Field 1 names the subcommand. An unknown name raises a critical dialog.
    const QString sub = field(fields, 1);
    if (sub == QLatin1String("SETDISPLAY")) {
        setDisplay(fields);
    } else if (sub == QLatin1String("NEWTITLE")) {
        newTitle(fields);
    } else if (sub == QLatin1String("SETCELLS")) {
        gridEdit->setCells(fields);
    } else if (sub == QLatin1String("CLEARDATA")) {
        // Nothing to clear: the server overwrites the cells.
    } else if (sub == QLatin1String("ADDROW")) {
        gridEdit->addRow();
    } else if (sub == QLatin1String("FOCUS")) {
        setFocusCell(fields);
    } else if (sub == QLatin1String("SETDIRECTION")) {
        gridEdit->setDirection(field(fields, 3));
    } else {
        JVdialogs::critical(this, QStringLiteral("GEdit Critical!"),
                            QStringLiteral("Unknown Action: ") + sub);
    }
}

void GEdit::setDisplay(const QStringList &fields)
{
    // "B" in field 3 picks the bottom display; any other value picks the top one.
    GridLabel *display = field(fields, 3) == QLatin1String("B") ? bDisplay : tDisplay;
    if (!display) {
        qCWarning(jvLogLists, "GEdit::doAction SETDISPLAY grid editor %d has no such display panel",
                  windowNumber());
        return;
    }
    display->setDisplay(fieldNumber(fields, 4), fieldNumber(fields, 5),
                        JVglobals::unescapeText(field(fields, 6)), fieldNumber(fields, 7),
                        QString());
}

void GEdit::newTitle(const QStringList &fields)
{
    if (!titleLabel) {
        qCDebug(jvLogLists, "GEdit::doAction NEWTITLE without a caption bar");
        return;
    }
    titleLabel->setText(JVglobals::unescapeText(field(fields, 4)));
}

void GEdit::setFocusCell(const QStringList &fields)
{
    const int row = fieldNumber(fields, 3);
    const int col = fieldNumber(fields, 4);
    // A cell outside the table is logged, and the current cell stays unchanged.
    if (!gridEdit->isCell(row, col)) {
        qCWarning(jvLogLists, "GEdit::doAction FOCUS row=%d col=%d is outside the table", row, col);
        return;
    }
    gridEdit->setCurrentCell(row, col);
    // An editor still open on that cell keeps the keyboard: the user has not left the cell.
    if (!gridEdit->isAncestorOf(QApplication::focusWidget()))
        gridEdit->setFocus();
}

// ---------------------------------------------------------------------------------- answers

void GEdit::settoSend()
{
    // The reply is "CREATED|" followed by the window number.
    emit GEditSend(commandTags[CMD_GEDIT],
                   QStringLiteral("CREATED|") + QString::number(windowNumber()));
}

void GEdit::slotGEdit(const QString &code, const QString &text, int row, int col)
{
    // Window 7, row 2, column 3, code "OK" and text "a" give "RESPONSE|7|2|3|OK|a". The text is
    // escaped, so a "|" typed in it cannot split the fields.
    emit GEditSend(commandTags[CMD_GEDIT], QStringLiteral("RESPONSE|%1|%2|%3|%4|%5")
                                               .arg(windowNumber())
                                               .arg(row)
                                               .arg(col)
                                               .arg(code, JVglobals::escapeText(text)));
}

void GEdit::keyPressEvent(QKeyEvent *event)
{
    qCDebug(jvLogLists, "GEdit::keyPressEvent key=%x", event->key());
    QFrame::keyPressEvent(event);
}
