#include "TabForm.h"

#include "CaptionBar.h"
#include "Form.h"
#include "WindowTable.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVtheme.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/JVTabWidget.h"
#include "forms/fields/TQuery.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

int TabForm::tabFormCount = 0;
std::array<QPointer<TabForm>, TabForm::MAXTABFORMS> TabForm::tabFormTable;
QPointer<TabForm> TabForm::lastActive;

namespace {

constexpr int LOOK_DELAY_MS = 50;

int validTheme(int theme)
{
    return theme >= 0 && theme < THEME_COUNT ? theme : 0;
}

// True when the command line carries data field k (the closing tag is no field).
bool carries(const QStringList &args, int k)
{
    return k >= 0 && k < args.size() - 1;
}

void setThemeRoles(QPalette &palette, QPalette::ColorGroup group, const JVtheme *theme)
{
    palette.setColor(group, QPalette::WindowText, theme->foreground);
    palette.setColor(group, QPalette::Window, theme->background);
    palette.setColor(group, QPalette::Text, theme->text);
    palette.setColor(group, QPalette::Base, theme->base);
}

} // namespace

TabForm::TabForm(QObject *session, const QStringList &args, QWidget *parent)
    : QFrame(parent)
    , FocusStop(this)
    , controller(session)
{
    parentForm = qobject_cast<Form *>(parent);
    focusReport = field(args, 16) == QLatin1String("T");
    themeNumber = validTheme(fieldNumber(args, 12));
    if (JVglobals::isUsingStyleSheets()) {
        setProperty("tabFormTheme", themeNumber);
        const QString own =
            JVglobals::loadNumberedStyleSheet(QStringLiteral("tabform."), themeNumber);
        if (own.size() >= 2)
            setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("tabform1")) + own);
        else
            setStyleSheet(JVglobals::getStyleString(themeNumber) +
                          JVglobals::loadStyleSheet(QStringLiteral("tabform1")));
    }

    slot = firstFreeSlot();
    ++tabFormCount;
    if (slot > 0)
        tabFormTable[slot] = this;
    else
        qCWarning(jvLogForms, "TabForm::TabForm built without a slot: the table is full");

    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(backgroundRole(), QColor(QStringLiteral("LightSteelBlue")));
    setPalette(background);

    frameLayout = new QVBoxLayout(this);
    frameLayout->setObjectName(QStringLiteral("frameLayout"));
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    frameLayout->setDirection(QBoxLayout::TopToBottom);

    if (field(args, 13).trimmed().size() > 1)
        actionEntries = ActionEntry::splitEntries(field(args, 13));
    setCaption(JVglobals::unescapeText(field(args, 10)), Qt::white, COLOR_CAPTION);
    setFrameStyle(QFrame::Box | QFrame::Raised);

    tabWidget = new JVTabWidget(this);
    connect(tabWidget, &QTabWidget::currentChanged, this, &TabForm::onClickTab);
    tabWidget->blockTabSignals(true);
    if (const JVtheme *theme = themeTable[themeNumber])
        tabWidget->setPalette(QPalette(theme->background));
    tabWidget->setFont(JVglobals::getFont(NormalFont));

    const QString displays = field(args, 14);
    makeDisplays(displays.size() > 2 ? displays : QString());

    setObjectName(QString::number(tabFormCount));
    setFocusPolicy(Qt::StrongFocus);
    tabWidget->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(tabWidget);
    titleActive = false;
    QTimer::singleShot(LOOK_DELAY_MS, this, &TabForm::setTitleBarInactive);
    connect(qApp, &QApplication::focusChanged, this, &TabForm::focusMoved);
}

void TabForm::focusMoved(QWidget *, QWidget *now)
{
    // A Save pressed in another window (a list, a grid, another form) is that window's. The
    // title-bar button a Save is pressed on takes the focus before it submits, and a popup
    // opened from a field is that field's: neither leaves this tab form.
    if (lastActive != this || !now || isAncestorOf(now) || qobject_cast<Trigger *>(now) ||
        now->window()->windowType() == Qt::Popup)
        return;
    lastActive = nullptr;
}

TabForm::~TabForm()
{
    // The children still move the focus as they go, once this is no tab form any more.
    disconnect(qApp, &QApplication::focusChanged, this, &TabForm::focusMoved);
    // The pointer is cleared only when the QObject part goes, after the children: another tab
    // form's focusMoved would meet a half-destroyed form while they move the focus.
    if (lastActive == this)
        lastActive = nullptr;
    --tabFormCount;
    if (slot > 0 && tabFormTable[slot] == this)
        tabFormTable[slot] = nullptr;
    if (ownsWaitCursor && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ------------------------------------------------------------------------------------ table

int TabForm::firstFreeSlot()
{
    return firstFreeEntry(tabFormTable);
}

bool TabForm::hasFreeSlot()
{
    return firstFreeSlot() > 0;
}

void TabForm::reportTableFull()
{
    reportWindowTableFull(
        QStringLiteral("TabForm::TabForm Tabform number exceeds MAXTABFORMS.\n  "));
}

void TabForm::resetTable()
{
    tabFormTable.fill(nullptr);
    tabFormCount = 0;
    lastActive = nullptr;
}

void TabForm::takeOutOfTable()
{
    if (slot > 0 && tabFormTable[slot] == this)
        tabFormTable[slot] = nullptr;
}

TabForm *TabForm::getTabForm(int number, const QObject *session)
{
    const int index = number - TABFORMOFFSET;
    TabForm *found = index >= 0 && index < MAXTABFORMS ? tabFormTable[index].data() : nullptr;
    // One in a removed form (or section) waits to be freed: nothing reaches it any more.
    if (found && JVdialogs::isReleased(found)) {
        qCWarning(jvLogForms, "TabForm::getTabForm tab form %d is removed, refused", number);
        return nullptr;
    }
    if (found && (!session || found->owningController() == session))
        return found;
    qCWarning(jvLogForms,
              "TabForm getTabForm:\n Invalid TabForm Number =%d TABFORMOFFSET = %d TabIndex=%d "
              "count=%d",
              number, TABFORMOFFSET, index, tabFormCount);
    return nullptr;
}

Tab *TabForm::page(int index) const
{
    return index >= 0 && index < MAXPAGES ? pages[index].data() : nullptr;
}

Tab *TabForm::gettab(int index) const
{
    if (index >= 1 && index < MAXPAGES && pages[index])
        return pages[index];
    qCWarning(jvLogForms, "TabForm::gettab() Error:  tabIndex = %d  is invalid.\n", index);
    return nullptr;
}

TQuery *TabForm::getTQuery(int qn) const
{
    if (qn >= 0 && qn < MAXQUERIES && queries[qn])
        return queries[qn];
    qCWarning(jvLogForms, "TabForm::getTQuery invalid query number = %d\n", qn);
    return nullptr;
}

void TabForm::AddTabQuery(TQuery *query)
{
    if (!query)
        return;
    const int qn = query->getQn();
    if (qn < 0 || qn >= MAXQUERIES)
        return;
    // The field it replaces stands for the server's value no longer: a refusal shown on it goes.
    if (queries[qn] && queries[qn] != query)
        queries[qn]->takeBackMarks();
    queries[qn] = query;
}

Trigger *TabForm::titleButton(int index) const
{
    return index >= 0 && index < Trigger::MAXTRIGGERS ? titleButtons[index].data() : nullptr;
}

// ------------------------------------------------------------------------------ caption bar

void TabForm::setCaption(const QString &caption, const QColor &foreground, const QColor &background)
{
    if (caption.trimmed().isEmpty()) {
        titleLabel = nullptr;
        return;
    }
    const CaptionBar bar = makeCaptionBar(this, frameLayout);
    titleLabel = bar.label;

    titleLabel->setAlignment(actionEntries.isEmpty() ? Qt::AlignCenter
                                                     : (Qt::AlignLeft | Qt::AlignVCenter));
    titleLabel->setText(JvTranslate::translateText(caption));
    titleLabel->setFont(JVglobals::getFont(NormalFont));
    const bool sheets = JVglobals::isUsingStyleSheets();
    titleLabel->setFixedHeight(QFontMetrics(titleLabel->font()).height() + (sheets ? 7 : 8));
    if (!sheets)
        titleLabel->setPalette(JVglobals::makePalette(titleLabel->palette(), Qt::white, Qt::gray,
                                                      Qt::white, Qt::darkRed, foreground,
                                                      background));
    titleLabel->setEnabled(true);

    addTitleButtons(actionEntries, bar.buttonOwner(TriggerOwner::StandardRule, number()),
                    titleButtons, this, &TabForm::TabFormSend, &TabForm::QuitPressed,
                    &TabForm::SubmitClick);
    if (sheets) {
        const QString sheet = JVglobals::loadStyleSheet(QStringLiteral("tabformtitle1"));
        if (sheet.size() > 3)
            titleLabel->setStyleSheet(sheet);
    }
}

void TabForm::showTitleLook(bool active)
{
    if (!titleLabel)
        return;
    if (JVglobals::isUsingStyleSheets()) {
        titleLabel->setProperty("active", active);
        titleLabel->style()->unpolish(titleLabel);
        titleLabel->style()->polish(titleLabel);
        return;
    }
    QPalette palette = titleLabel->palette();
    if (active) {
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Active, QPalette::Window, Qt::blue);
    } else {
        palette.setCurrentColorGroup(QPalette::Inactive);
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Active, QPalette::Window, Qt::lightGray);
    }
    titleLabel->setPalette(palette);
}

void TabForm::show_active()
{
    lastActive = this;
    if (titleActive)
        return;
    titleActive = true;
    showTitleLook(true);
}

void TabForm::show_inactive()
{
    titleActive = false;
    QTimer::singleShot(LOOK_DELAY_MS, this, &TabForm::setTitleBarInactive);
}

void TabForm::setTitleBarInactive()
{
    // A field of this tab form took the focus meanwhile.
    if (titleActive)
        return;
    showTitleLook(false);
}

// ------------------------------------------------------------------------ displays and pages

void TabForm::makeDisplays(const QString &spec)
{
    int stretches[3] = {100, 100, 100};
    const QStringList parts = spec.isNull() ? QStringList() : spec.split(QLatin1Char('^'));
    if (!parts.isEmpty()) {
        const QStringList placement = parts.at(0).split(QLatin1Char('@'));
        if (placement.size() >= 2) {
            const QStringList numbers = placement.at(1).split(QLatin1Char(','));
            for (int i = 0; i < numbers.size() && i < 3; ++i)
                stretches[i] = numberFrom(numbers.at(i));
        }
    }
    const bool sheets = JVglobals::isUsingStyleSheets();
    if (parts.size() > 1) {
        const QStringList pieces = parts.at(1).split(QLatin1Char('~'));
        if (pieces.size() >= 2) {
            tDisplay = new GridLabel(numberFrom(pieces.at(0)), numberFrom(pieces.at(1)), pieces,
                                     this, "tDisplay");
            if (sheets) {
                QString sheet = JVglobals::loadStyleSheet(QStringLiteral("tdisplay"));
                const QString own =
                    JVglobals::loadNumberedStyleSheet(QStringLiteral("tdisplay."), themeNumber);
                if (own.size() >= 2)
                    sheet += own;
                tDisplay->setStyleSheet(sheet);
            }
            tDisplay->show();
            frameLayout->addWidget(tDisplay, stretches[0]);
        }
    }
    frameLayout->addWidget(tabWidget, stretches[1]);
    if (parts.size() > 2) {
        const QStringList pieces = parts.at(2).split(QLatin1Char('~'));
        if (pieces.size() >= 3) {
            bDisplay = new GridLabel(numberFrom(pieces.at(0)), numberFrom(pieces.at(1)), pieces,
                                     this, "bDisplay");
            if (sheets)
                bDisplay->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("bdisplay")));
            bDisplay->show();
            frameLayout->addWidget(bDisplay, stretches[2]);
        }
    }
}

void TabForm::createTabs(const QStringList &args)
{
    const QStringList specs = field(args, 11).split(QLatin1Char('^'));
    tabWidget->blockTabSignals(true);
    auto *placeholder = new Tab(tabWidget, "");
    pages[0] = placeholder;
    tabWidget->addTab(placeholder, QString());
    placeholder->setEnabled(false);

    int sheetTheme = themeNumber;
    for (int i = 1; i <= specs.size() && i < MAXPAGES; ++i) {
        const QString &spec = specs.at(i - 1);
        makePage(i, spec);
        // The page's own theme: a text after "~" that is no number gave it the tab form's.
        if (spec.contains(QLatin1Char('~')) && pages[i])
            sheetTheme = pages[i]->pageTheme;
    }
    if (specs.size() >= MAXPAGES)
        qCWarning(jvLogForms, "TabForm::createTabs %d pages asked for, %d built", int(specs.size()),
                  MAXPAGES - 1);
    if (JVglobals::isUsingStyleSheets()) {
        setProperty("tabFormTheme", sheetTheme);
        if (useThemes)
            setStyleSheet(JVglobals::getStyleString(sheetTheme) +
                          JVglobals::loadStyleSheet(QStringLiteral("tabform1")));
        else
            setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("tabform.NoThemes")) +
                          JVglobals::loadStyleSheet(QStringLiteral("tabform1")));
    }
    tabWidget->blockTabSignals(false);
}

void TabForm::makePage(int index, const QString &spec)
{
    auto *page = new Tab(tabWidget);
    page->setAutoFillBackground(true);
    QString head = spec;
    QPalette palette = page->palette();
    const int tilde = spec.indexOf(QLatin1Char('~'));
    if (tilde >= 0) {
        const QString themePart = spec.section(QLatin1Char('~'), 1, 1);
        bool isNumber = false;
        const int asked = themePart.trimmed().toInt(&isNumber);
        page->pageTheme = isNumber ? validTheme(asked) : themeNumber;
        head = spec.left(tilde);
        if (const JVtheme *theme = themeTable[page->pageTheme]) {
            for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                setThemeRoles(palette, group, theme);
        }
    } else {
        page->pageTheme = themeNumber;
        if (const JVtheme *theme = themeTable[page->pageTheme])
            setThemeRoles(palette, QPalette::Active, theme);
    }
    page->setPalette(palette);
    page->setFont(JVglobals::getFont(NormalFont));

    const QStringList headParts = head.split(QLatin1Char('@'));
    const QString title = JvTranslate::translateText(JVglobals::unescapeText(headParts.at(0)));
    int groups = 1;
    int s0 = 0, smid = 0, slast = 0;
    if (headParts.size() > 1) {
        const QStringList numbers = headParts.at(1).split(QLatin1Char(','));
        groups = numberFrom(numbers.at(0));
        if (numbers.size() == 4) {
            s0 = numberFrom(numbers.at(1));
            smid = numberFrom(numbers.at(2));
            slast = numberFrom(numbers.at(3));
        }
    }
    // The grid never grows past the groups a page can count rows for.
    if (groups > Tab::MAXGROUPS) {
        qCWarning(jvLogForms, "TabForm::createTabs page %d asks for %d column groups, %d built",
                  index, groups, Tab::MAXGROUPS);
        groups = Tab::MAXGROUPS;
    }
    groups = qMax(groups, 0);
    const int tabIndex = tabWidget->addTab(page, title);
    tabWidget->setTabTextColor(tabIndex, Qt::black);

    auto *grid = new jvGridLayout(page, 1, 4 * groups + 1, 0, -1, title.toLatin1().constData());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0);
    grid->addItem(new QSpacerItem(1, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 0);
    grid->setColumnStretch(0, s0);
    grid->setRowStretch(0, 0);
    for (int k = 1; k < groups; ++k) {
        grid->addItem(new QSpacerItem(1, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 4 * k);
        grid->setColumnStretch(4 * k, smid);
    }
    grid->addItem(new QSpacerItem(1, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), 0, 4 * groups);
    grid->setColumnStretch(4 * groups, slast);
    page->pageGrid = grid;
    pages[index] = page;
}

void TabForm::setCurrentTab(int index)
{
    if (index < 1 || index >= MAXPAGES || !pages[index])
        return;
    tabWidget->blockTabSignals(true);
    if (pages[0]) {
        tabWidget->removeTab(tabWidget->indexOf(pages[0]));
        delete pages[0].data();
        pages[0] = nullptr;
    }
    tabWidget->blockTabSignals(false);
    // The keyboard leaves a page going out of view for the tab bar first: hidden with the page,
    // it would go on along Qt's own chain into whatever stands next (another tab form's field,
    // which then tells the server it took the keys).
    QWidget *shown = tabWidget->currentWidget();
    QWidget *focus = window()->focusWidget();
    if (shown && shown != pages[index] && focus && shown->isAncestorOf(focus)) {
        if (tabWidget->tabBar()->isVisible())
            tabWidget->tabBar()->setFocus(Qt::OtherFocusReason);
        else
            focus->clearFocus();
    }
    tabWidget->setCurrentWidget(pages[index]);
}

// -------------------------------------------------------------------------------- answers

void TabForm::settoSend()
{
    emit TabFormSend(commandTags[CMD_TF], QStringLiteral("CREATED|") + number());
}

void TabForm::sendQueryFocus(int qNumber)
{
    if (focusReport)
        emit TabFormSend(commandTags[CMD_TF], QStringLiteral("FOCUS|") + number() +
                                                  QLatin1Char('|') + QString::number(qNumber) +
                                                  QLatin1Char('|'));
}

bool TabForm::sendsEnterAnswer(int type)
{
    static const QList<int> enterAnswers = {6, 8, 10, 17, 19, 20, 22};
    return enterAnswers.contains(type);
}

void TabForm::TQueryReceive(const QString &actionkey, const QString &text, int qn)
{
    if (validationPending)
        return;
    TQuery *query = qn >= 0 && qn < MAXQUERIES ? queries[qn].data() : nullptr;
    if (!query) {
        qCWarning(jvLogForms,
                  "TabForm::TQueryReceive report from query %d, which is not in the tab form", qn);
        return;
    }
    const int type = query->dataType();
    if (actionkey == AK_NOCHANGE) {
        setFocusOnNextQueryAfter(qn);
        return;
    }
    QString tag = commandTags[CMD_TF];
    QString answer;
    const QString head = number() + QLatin1Char('|') + QString::number(qn) + QLatin1Char('|') +
                         actionkey + QLatin1Char('|');
    if (actionkey == AK_F4 && type == TQuery::Lookup) {
        tag = commandTags[CMD_LOOKUP];
        answer = QStringLiteral("SENDCHOICE|0|") + text;
    } else if (actionkey == AK_END && !query->hasChanged()) {
        answer = QStringLiteral("NOCHANGEDATA|") + head;
    } else {
        answer = QStringLiteral("CHANGEDATA|") + head + text;
    }

    const bool emitted = !(actionkey == AK_ENTER && !sendsEnterAnswer(type));
    QPointer<TabForm> self(this);
    QPointer<TQuery> field(query);
    if (emitted) {
        emit TabFormSend(tag, answer);
        if (!self)
            return;
        if (actionkey == AK_F2 || actionkey == AK_F3) {
            setBusy(true);
        } else if (actionkey == AK_END) {
            validationPending = true;
        }
    }

    if (actionkey == AK_ENTER && type == TQuery::RecordKey)
        return;
    // Left with a change: the keyboard is already on its way where the user sent it.
    if (actionkey == AK_BACKTAB)
        return;
    if (actionkey == AK_ENTER || actionkey == AK_DOWN || type == TQuery::Lookup) {
        if (qn == 0 && !queries[1]) {
            // A lone field: the server hears the answer (again), the focus stays. A submit
            // goes out once.
            if (!(emitted && actionkey == AK_END))
                emit TabFormSend(tag, answer);
            return;
        }
        setFocusOnNextQueryAfter(qn);
    } else if (actionkey == AK_UP) {
        setFocusOnPreviousQueryBefore(qn);
    }
}

void TabForm::onValidationMessageBox()
{
    validationPending = false;
}

void TabForm::doSubmit()
{
    emit SubmitPressed();
}

void TabForm::setBusy(bool busy)
{
    if (busy) {
        if (!ownsWaitCursor) {
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            ownsWaitCursor = true;
        }
        setEnabled(false);
        return;
    }
    // Only the cursor this tab form pushed: the dispatcher's own wait cursor stays.
    if (ownsWaitCursor && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    ownsWaitCursor = false;
    setEnabled(true);
}

// ------------------------------------------------------------------------------- commands

void TabForm::setQueryData(const QStringList &args)
{
    TQuery *query = getTQuery(fieldNumber(args, 5));
    if (!query)
        return;
    QPointer<TabForm> self(this);
    const bool wantsFocus = carries(args, 10) && fieldNumber(args, 10) == 1;
    if (query->dataType() == TQuery::Button) {
        if (wantsFocus)
            query->setFocus();
        if (carries(args, 11)) {
            const QString text = field(args, 11);
            if (text.size() > 2 && !text.startsWith(QLatin1Char('<')))
                query->setPromptText(JVglobals::unescapeText(text));
        }
        return;
    }
    if (carries(args, 8))
        query->updateDescription(JVglobals::unescapeText(field(args, 8)), field(args, 9));
    if (!carries(args, 6))
        return;
    const QPointer<TQuery> updated(query);
    query->updateValue(query->serverValue(field(args, 6)), field(args, 7));
    // A value's warning box may have run while the server removed this tab form.
    if (JVdialogs::isReleased(self) || !updated)
        return;
    if (wantsFocus) {
        if (parentForm)
            parentForm->show();
        show();
        // On the field's own page, whatever page the command names: keys go only where they
        // are seen.
        if (self && query)
            focusField(query);
    } else if (!isVisible()) {
        setCurrentTab(fieldNumber(args, 4));
    }
}

void TabForm::refreshQueries(const QStringList &args)
{
    const QPointer<TabForm> self(this);
    setUpdatesEnabled(false);
    const QStringList entries = field(args, 4).split(QLatin1Char('^'));
    for (const QString &entry : entries) {
        const QStringList pieces = entry.split(QLatin1Char('~'));
        if (pieces.size() < 2)
            continue;
        TQuery *query = getTQuery(numberFrom(pieces.at(1)));
        if (!query)
            continue;
        const QPointer<TQuery> updated(query);
        // The entry was split at "^" and "~" already: decoded once, a composite value shows its
        // own "^" between parts, each part still encoded.
        if (pieces.size() > 2)
            query->updateValue(JVglobals::unescapeText(pieces.at(2)), QString());
        // A value's warning box may have run while the server removed this tab form.
        if (JVdialogs::isReleased(self))
            return;
        if (pieces.size() > 3 && updated)
            query->updateDescription(JVglobals::unescapeText(pieces.at(3)), QString());
    }
    setFocusOnQuery(currentQuery);
    setUpdatesEnabled(true);
}

void TabForm::setDispaly(const QStringList &args)
{
    const QString which = field(args, 3);
    GridLabel *display = nullptr;
    if (which == QLatin1String("T")) {
        display = tDisplay;
        if (!display)
            qCDebug(jvLogForms, "TabForm::setDispaly Top Display is NULL!");
    } else if (which == QLatin1String("B")) {
        display = bDisplay;
        if (!display)
            qCDebug(jvLogForms, "TabForm::setDispaly Bottom Display is NULL!");
    }
    if (display)
        display->setDisplay(fieldNumber(args, 4), fieldNumber(args, 5),
                            JVglobals::unescapeText(field(args, 6)), fieldNumber(args, 7),
                            field(args, 8));
}

void TabForm::doAction(const QStringList &args)
{
    if (field(args, 1) != QLatin1String("NEWTITLE"))
        return;
    if (!titleLabel) {
        qCDebug(jvLogForms, "TabForm::doAction NEWTITLE invalid No CAPTION BAR PRESENT!");
        return;
    }
    titleLabel->setText(JvTranslate::translateText(JVglobals::unescapeText(field(args, 4))));
}

// ----------------------------------------------------------------------------- focus walks

bool TabForm::qualifies(const TQuery *query)
{
    return query && query->dataType() != TQuery::Display && query->dataType() != TQuery::BlankRow;
}

void TabForm::focusField(TQuery *query)
{
    // A field that passes the focus on walks again; a table of such fields ends the chain.
    static int depth = 0;
    if (depth > MAXQUERIES)
        return;
    ++depth;
    QPointer<TQuery> field(query);
    {
        // The page's own landing would put the keyboard on its first field on the way.
        const QScopedValueRollback<bool> placing(placingField, true);
        setCurrentTab(query->getTabIndex());
    }
    if (field)
        field->setFocus();
    --depth;
}

void TabForm::focusFieldFromBehind(TQuery *query)
{
    QPointer<TQuery> field(query);
    focusField(query);
    // Shift+Tab comes into a field of parts at its last, as Tab leaves it there.
    buttonEdit *parts =
        field && field->dataType() == TQuery::Composite ? field->getEditor() : nullptr;
    if (parts && parts->subField(3) && field->lineEditor() && field->lineEditor()->hasFocus())
        parts->subField(3)->setFocus(Qt::BacktabFocusReason);
}

TQuery *TabForm::firstFrom(int i, int steps, bool (*accepts)(const TQuery *)) const
{
    for (int step = 0; step < steps; ++step) {
        if (i < 0 || i >= MAXQUERIES)
            i = 0;
        TQuery *query = queries[i];
        if (!query) {
            i = 0;
            continue;
        }
        if (accepts(query))
            return query;
        ++i;
    }
    return nullptr;
}

// Walks forward from slot `i` (wrapping to 0 at a gap or the end) for at most `steps` slots and
// focuses the first field that can take the focus.
void TabForm::focusFirstFrom(int i, int steps)
{
    if (TQuery *query = firstFrom(i, steps, qualifies))
        focusField(query);
}

void TabForm::setFocusOnNextQueryAfter(int qn)
{
    focusFirstFrom(qn + 1, MAXQUERIES + 1);
}

void TabForm::setFocusOnPreviousQueryBefore(int qn)
{
    if (qn <= 0)
        return;
    int i = qMin(qn - 1, MAXQUERIES - 1);
    for (int step = 0; step < MAXQUERIES; ++step) {
        TQuery *query = queries[i];
        if (!query) {
            i = 0;
            continue;
        }
        if (qualifies(query)) {
            focusField(query);
            return;
        }
        // Slot 0 is reached only directly.
        if (i <= 1)
            return;
        --i;
    }
}

void TabForm::setFocusOnQuery(int start)
{
    focusFirstFrom(start, MAXQUERIES);
}

TQuery *TabForm::tabStopAfter(int qn) const
{
    return firstFrom(qn + 1, 2 * MAXQUERIES + 1, takesKeyboard);
}

TQuery *TabForm::tabStopBefore(int qn) const
{
    // Round Tab's ring from `qn` back to it: the stop before it is the one Tab leaves for it.
    std::array<bool, MAXQUERIES> seen{};
    int at = qn;
    for (int step = 0; step <= MAXQUERIES; ++step) {
        const TQuery *next = tabStopAfter(at);
        if (!next)
            break;
        if (next->getQn() == qn)
            return queries[at];
        if (seen[next->getQn()])
            break;
        seen[next->getQn()] = true;
        at = next->getQn();
    }
    // Off the ring (behind a gap in the numbers, which Tab leaves for slot 0): the nearest stop
    // below, round from the top.
    for (int k = 1; k < MAXQUERIES; ++k) {
        TQuery *query = queries[((qn - k) % MAXQUERIES + MAXQUERIES) % MAXQUERIES];
        if (query && takesKeyboard(query))
            return query;
    }
    return nullptr;
}

void TabForm::setFocusOnTabStopBefore(int qn)
{
    TQuery *before = tabStopBefore(qn);
    if (before && before->getQn() != qn)
        focusFieldFromBehind(before);
}

TQuery *TabForm::fieldHolding(const QWidget *focus) const
{
    for (const QPointer<TQuery> &query : queries) {
        if (!query)
            continue;
        const QWidget *target = keyTarget(query);
        const QWidget *face = query->getEditor();
        if ((target && (target == focus || target->isAncestorOf(focus))) ||
            (face && face->isAncestorOf(focus)))
            return query;
    }
    return nullptr;
}

void TabForm::focusFromServer(int pageIndex, int qn)
{
    Tab *named = gettab(pageIndex);
    TQuery *field = getTQuery(qn);
    // A FOCUS naming no field reads as field 0: with a page that does not hold field 0 it names
    // the page alone.
    const bool pageAlone = named && (!field || (qn == 0 && field->getTabIndex() != pageIndex));
    if (!pageAlone) {
        // A field shows on its own page, whatever page the command names.
        if (field)
            focusField(field);
        return;
    }
    QPointer<TabForm> self(this);
    if (landOnPage(pageIndex) || !self)
        return;
    setCurrentTab(pageIndex);
    // Nothing on the page takes keys: the keyboard waits on the tab bar, marked there, as after
    // a click on such a page.
    if (self && tabWidget->tabBar()->isVisible())
        tabWidget->tabBar()->setFocus(Qt::OtherFocusReason);
}

void TabForm::onClickTab(int tabIndex)
{
    Q_UNUSED(tabIndex);
    if (placingField)
        return;
    auto *current = qobject_cast<Tab *>(tabWidget->currentWidget());
    if (!current || current->firstQuery < 0) {
        show_active();
        // The page taken away held the keyboard, and this one has no field for it: it goes to
        // the tab bar, where it shows and the keys go on.
        QWidget *focus = window()->focusWidget();
        if (focus && isAdrift(focus) && tabWidget->tabBar()->isVisible())
            tabWidget->tabBar()->setFocus(Qt::OtherFocusReason);
        return;
    }
    setFocusOnQuery(current->firstQuery);
}

// --------------------------------------------------------------------- keys from outside

QWidget *TabForm::keyTarget(const TQuery *query)
{
    switch (query->dataType()) {
    case TQuery::Button:
    case TQuery::ThemeButton:
        return query->getButton();
    case TQuery::YesNoType:
        return query->getYesNo();
    case TQuery::Radio:
        return query->getRadio();
    case TQuery::CheckBoxes:
        return query->getCheckBoxes();
    case TQuery::Memo:
        return query->getMemo();
    case TQuery::None:
    case TQuery::BlankRow:
        return nullptr;
    default:
        return query->lineEditor();
    }
}

bool TabForm::takesKeyboard(const TQuery *query)
{
    if (!qualifies(query))
        return false;
    const QWidget *target = keyTarget(query);
    // Its page may be hidden: the field takes keys once its page is shown.
    return target && !target->isHidden() && target->isEnabled() &&
           target->focusPolicy() != Qt::NoFocus;
}

TQuery *TabForm::firstFieldOn(int index) const
{
    for (const QPointer<TQuery> &query : queries) {
        if (query && query->getTabIndex() == index && takesKeyboard(query))
            return query;
    }
    return nullptr;
}

int TabForm::pageIndexOf(const QWidget *widget) const
{
    for (int i = 1; i < MAXPAGES; ++i) {
        if (pages[i] && pages[i] == widget)
            return i;
    }
    return 0;
}

int TabForm::shownPage() const
{
    return pageIndexOf(tabWidget->currentWidget());
}

TQuery *TabForm::landingField() const
{
    const int shown = shownPage();
    TQuery *current =
        currentQuery >= 0 && currentQuery < MAXQUERIES ? queries[currentQuery].data() : nullptr;
    if (current && !takesKeyboard(current))
        current = nullptr;
    if (shown > 0) {
        if (current && current->getTabIndex() == shown)
            return current;
        if (TQuery *first = firstFieldOn(shown))
            return first;
    }
    if (current)
        return current;
    for (const QPointer<TQuery> &query : queries) {
        if (query && query->getTabIndex() >= 1 && page(query->getTabIndex()) &&
            takesKeyboard(query))
            return query;
    }
    return nullptr;
}

bool TabForm::landKeyboard(Qt::FocusReason reason)
{
    Q_UNUSED(reason);
    TQuery *field = landingField();
    if (!field)
        return false;
    // As the server's focus and Tab move it: the field's own way of taking the keyboard.
    focusField(field);
    return true;
}

bool TabForm::landOnPage(int index)
{
    if (TQuery *field = firstFieldOn(index)) {
        focusField(field);
        return true;
    }
    Tab *page = pages[index];
    if (!page || !FocusWayOut::hasStopWithin(page))
        return false;
    QPointer<TabForm> self(this);
    setCurrentTab(index);
    return self && FocusWayOut::landWithin(page, Qt::TabFocusReason);
}

bool TabForm::turnPage(bool forward)
{
    const int count = tabWidget->count();
    const int at = tabWidget->currentIndex();
    for (int k = 1; k < count; ++k) {
        const int i =
            pageIndexOf(tabWidget->widget(((at + (forward ? k : -k)) % count + count) % count));
        if (i > 0 && landOnPage(i))
            return true;
    }
    return false;
}

bool TabForm::isAdrift(const QWidget *focus) const
{
    if (focus == this || focus == tabWidget)
        return true;
    if (!tabWidget->isAncestorOf(focus))
        return false;
    // On a page itself, but not on anything the page holds.
    for (const QPointer<Tab> &page : pages) {
        if (page && page->isAncestorOf(focus))
            return false;
    }
    return true;
}

bool TabForm::windowKey(QKeyEvent *event, QWidget *focus)
{
    const FocusWayOut::Way turn = FocusWayOut::pageTurnOf(event);
    if (turn != FocusWayOut::Stay)
        return turnPage(turn == FocusWayOut::Next);
    if (FocusWayOut::isBacktab(event)) {
        // Shift+Tab is Tab's way back, by this tab form's own walk: Qt's chain knows no pages.
        // Between the parts of a field of parts it is Qt's.
        TQuery *field = fieldHolding(focus);
        if (field && !(field->dataType() == TQuery::Composite && focus != field->lineEditor())) {
            field->backtabPressed();
            return true;
        }
    }
    if (!isAdrift(focus))
        return false;
    if (FocusWayOut::isTab(event))
        return turnPage(true);
    if (FocusWayOut::isBacktab(event))
        return turnPage(false);
    return false;
}
