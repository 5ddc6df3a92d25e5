/*
 * Assembles and drives the embedded browser. The constructor builds the tool bar, the copy and
 * paste actions, the saved zoom and the saved geometry, then creates the page view; the view's
 * load, title and context-menu signals feed the slots here. navigate hides the browser, loads the
 * page off screen and marks it busy under a wait cursor. Load progress schedules display 300 ms
 * later when showing was asked for, and the end of the load takes every pushed cursor down. busy
 * blocks find and print meanwhile, and cursorsPushed counts this browser's own override cursors,
 * so that each exit path pops only those.
 */
#include "wkBrowser.h"

#include "JVwebView.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/widgets/FocusMark.h"
#include "forms/Form.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMoveEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtMath>

namespace {

// Shared by every browser in the process. Each construction takes the next number as its id, and
// the view carries the same id.
int browserCounter = 0;

// Applied to the tool bar alone, so its buttons, label and find field keep this look whichever
// page is shown.
const char *const toolBarStyle =
    "QToolBar {border: 1px solid grey;border-left: 0;border-right: 0;background: #F0F0F0;}"
    "QToolBar QToolButton {margin:1px 0 1px 0; background:#F0F0F0; color: #000; padding:0; "
    "min-width:24px; min-height:24px; }QToolBar QToolButton:pressed, QToolBar "
    "QToolButton:hover,  QToolBar QToolButton:focus  {background-color:#C6C6C6; }QToolBar "
    "QLabel { background-color: #F0F0F0; margin:1px; }QToolBar QLineEdit { margin:1px; "
    "padding:2px 1px; }";

// Loaded into the view when the browser closes. newTitle recognises this page by its title and
// steps on past it, so Back and Forward never stop on this blank page.
const char *const placeholderPage =
    "<html><head><title>PLACEHOLDER</title><style type='text/css'>html,body {height:100%; "
    "}</style></head><body></body></html>";

// Falls back to a fixed 1024×768 area when there is no primary screen. A first window is sized
// from this area by restoreBrowserGeometry.
QRect availableArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

} // namespace

// The base class is built with no parent; whether the browser takes one is decided below from its
// owner's class. A nonzero skipWindowFlag keeps a browser outside a form from being made a
// top-level window.
wkBrowser::wkBrowser(const QUrl &, QWidget *parent, const QString &, const QString &objectName, int,
                     int skipWindowFlag)
    : JVbrowserWidget(nullptr)
{
    setMinimumSize(300, 200);
    // Pre-increment, so the first browser gets id 1 and no browser keeps the default of 0.
    browserId = ++browserCounter;

    const QString data = JVglobals::dataDirectory();
    // Creates the QtWebEngine/Default folder and any missing parents under the data directory
    // before any view exists; mkpath also succeeds when the folder is already there.
    QDir().mkpath(data + QStringLiteral("/QtWebEngine/Default"));

    // Only a form takes the browser in as a pane; with any other owner it stays a window of its
    // own, which the user moves, resizes and closes, and which goes when its owner goes. The
    // class name is compared, not cast to: it must be exactly Form, and its subclasses (memo
    // and menu windows) take no pane, so with one of them as owner the browser is a window too.
    const bool inForm = parent && qstrcmp(parent->metaObject()->className(), "Form") == 0;
    if (inForm)
        setParent(parent);
    else if (skipWindowFlag == 0)
        setWindowFlags(Qt::Window);
    // Only a browser outside a form follows its owner's destruction. removeSelf hides the browser
    // at once and frees it later, instead of deleting it inside the owner's destruction.
    if (parent && !inForm) {
        connect(parent, &QObject::destroyed, this, &wkBrowser::removeSelf);
    }
    setMouseTracking(true);
    raise();

    // These settings are the process-wide defaults, so every construction writes the same values
    // for every view.
    QWebEngineSettings *global = QWebEngineSettings::defaultSettings();
    global->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    global->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    global->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    QWebEngineProfile::defaultProfile()->setUseForGlobalCertificateVerification();

    if (JVglobals::isUsingStyleSheets())
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    setObjectName(objectName);
    // Hidden from the start. A pane is shown again once it has been added to its form; a window
    // waits for display.
    hide();
    // With no parent, the browser stands for its own owner, so ownerWidget is never null here.
    // closeEvent treats this case as having no other window to hand the keyboard back to.
    ownerWidget = parent ? parent : this;

    boxLayout = new QVBoxLayout(this);
    boxLayout->setSpacing(0);
    boxLayout->setContentsMargins(0, 0, 0, 0);

    toolBar = new QToolBar(this);
    toolBar->setMovable(false);
    // Disabling the toggle action keeps the tool bar from being hidden through a context menu.
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->setStyleSheet(QString::fromLatin1(toolBarStyle));
    refreshAction = toolBar->addAction(QIcon(QStringLiteral(":/images/refresh.png")),
                                       QStringLiteral("Refresh"));
    refreshAction->setToolTip(QStringLiteral("Refresh"));
    refreshAction->setObjectName(QStringLiteral("refresh"));
    connect(refreshAction.data(), &QAction::triggered, this, &wkBrowser::webRefresh);
    printAction =
        toolBar->addAction(QIcon(QStringLiteral(":/images/print.png")), QStringLiteral("Print"));
    printAction->setToolTip(QStringLiteral("Print"));
    printAction->setObjectName(QStringLiteral("print"));
    connect(printAction.data(), &QAction::triggered, this, &wkBrowser::webPrint);
    findAction =
        toolBar->addAction(QIcon(QStringLiteral(":/images/find.png")), QStringLiteral("Find"));
    findAction->setToolTip(QStringLiteral("Find"));
    findAction->setObjectName(QStringLiteral("find"));
    connect(findAction.data(), &QAction::triggered, this, &wkBrowser::findText);
    findEdit = new QLineEdit(toolBar);
    findEdit->setMaximumWidth(150);
    findEdit->setObjectName(QStringLiteral("findEdit"));
    connect(findEdit.data(), &QLineEdit::returnPressed, this, &wkBrowser::findText);
    toolBar->addWidget(findEdit);
    toolSpacer = new QWidget(toolBar);
    toolSpacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    toolBar->addWidget(toolSpacer);
    zoomOutAction = toolBar->addAction(QStringLiteral(" - "));
    zoomOutAction->setObjectName(QStringLiteral("minus"));
    zoomOutAction->setToolTip(QStringLiteral("Zoom Out"));
    zoomOutAction->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOutAction.data(), &QAction::triggered, this, &wkBrowser::slotViewZoomOut);
    // The zoom is one value in the settings store, shared by all browsers; saveBrowserGeometry
    // writes it back on close. It is 1.0 when nothing is stored.
    zoomFactor = QSettings().value(browserKey("zoom"), 1.0).toDouble();
    zoomLabel = new QLabel(QString::number(zoomPercent(zoomFactor)) + QLatin1Char('%'), toolBar);
    zoomLabel->setObjectName(QStringLiteral("zoomLabel"));
    zoomLabel->setAlignment(Qt::AlignCenter);
    // The label is as wide as "999%" plus 5 pixels, so the tool bar does not shift when the text
    // changes, for example from 90% to 100%.
    zoomLabel->setMinimumWidth(
        QFontMetrics(zoomLabel->font()).horizontalAdvance(QStringLiteral("999%")) + 5);
    toolBar->addWidget(zoomLabel);
    zoomInAction = toolBar->addAction(QStringLiteral(" + "));
    zoomInAction->setObjectName(QStringLiteral("plus"));
    zoomInAction->setToolTip(QStringLiteral("Zoom In"));
    zoomInAction->setShortcut(QKeySequence::ZoomIn);
    connect(zoomInAction.data(), &QAction::triggered, this, &wkBrowser::slotViewZoomIn);
    // A stretch of 0 keeps the tool bar at its own height. The view is added with stretch 100 and
    // takes the rest of the height.
    boxLayout->addWidget(toolBar, 0);

    // Widget actions with the standard shortcuts route Copy and Paste keys to the page's own edit
    // actions.
    auto *copy = new QAction(tr("&Copy"), this);
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &wkBrowser::slotCopy);
    addAction(copy);
    auto *paste = new QAction(tr("&Paste"), this);
    paste->setShortcut(QKeySequence::Paste);
    connect(paste, &QAction::triggered, this, &wkBrowser::slotPaste);
    addAction(paste);

    // A pane leaves the keys to its form.
    if (!inForm)
        closeWindowByKey(this);

    if (inForm) {
        // The static_cast holds because inForm matched the exact class name Form.
        hostForm = static_cast<Form *>(parent);
        hostForm->addToLayout(this, 0);
        show();
    }

    // Sizes the browser before the view exists; createView restores the geometry again once the
    // view is there.
    restoreBrowserGeometry();
    createView();
    boxLayout->addWidget(view, 100);
    showWhenLoaded = false;
    // Runs last, after setParent and addToLayout, so the filters cover the browser's final chain
    // of parents.
    watchForRemoval();
}

// Filters the browser itself and each ancestor, from its parent up to the top. A browser without a
// parent starts from its owner instead. A release notice for any of these objects then reaches
// eventFilter.
void wkBrowser::watchForRemoval()
{
    installEventFilter(this);
    // A window of its own has no parent: its owner stands for it.
    const QObject *start = parentWidget() ? parentWidget() : ownerWidget.data();
    // Without a parent or an owner, start is the browser itself, so the loop installs nothing more
    // than the filter above.
    for (QObject *around = const_cast<QObject *>(start); around && around != this;
         around = around->parent())
        around->installEventFilter(this);
}

// Never consumes an event. After a release notice it cuts the browser off and still passes the
// event on to the base class filter.
bool wkBrowser::eventFilter(QObject *watched, QEvent *event)
{
    if (JVdialogs::isReleaseNotice(event))
        cutOff();
    return JVbrowserWidget::eventFilter(watched, event);
}

void wkBrowser::cutOff()
{
    // Several watched objects may report the same removal; only the first report acts.
    if (isCutOff)
        return;
    isCutOff = true;
    // Held by a removed form, the browser counts as released with it; a window of its own
    // leaves with its owner.
    if (isWindow())
        removeSelf();
    if (view)
        view->hidePopups();
}

wkBrowser::~wkBrowser()
{
    // The view goes with the browser's children, after this destructor: its page still reports
    // (a title change, a load end) on the way out, and those must not reach a browser half gone.
    if (view)
        disconnect(view.data(), nullptr, this, nullptr);
    // printJob is set only while a page print is running. The job outlives the browser through the
    // print callback, which holds its own share.
    if (printJob) {
        // The page still paints into the printer: the view with its page stays, out of sight,
        // until the print has ended, and the printer with it.
        printJob->browser = nullptr;
        if (view) {
            view->leftBehind = true;
            view->hide();
            // Detached from the browser, so the view is not deleted with the browser's children.
            // printEnded releases it once the print has ended.
            view->setParent(nullptr);
        }
    }
    // Drops only this browser's share of the printer; a running job keeps its own share until its
    // callback ends.
    printer.reset();
    while (cursorsPushed > 0)
        popCursor();
}

// Clamps the shown percentage to 30–500: a factor of 0.25 gives 30, 1.1 gives 110 through qRound,
// and 6.0 gives 500.
int wkBrowser::zoomPercent(double factor)
{
    if (factor <= 0.3)
        return 30;
    if (factor >= 5.0)
        return 500;
    return qRound(factor * 100.0);
}

void wkBrowser::createView()
{
    view = new JVwebView(this);
    view->browserId = browserId;
    view->setZoomFactor(zoomFactor);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view.data(), &QWebEngineView::loadStarted, this, &wkBrowser::webPageLoading);
    connect(view.data(), &QWebEngineView::loadProgress, this, &wkBrowser::webLoadProgress);
    connect(view.data(), &QWidget::customContextMenuRequested, this, &wkBrowser::ShowContextMenu);
    connect(view.data(), &QWebEngineView::titleChanged, this, &wkBrowser::newTitle);
    connect(view.data(), &QWebEngineView::loadFinished, this, &wkBrowser::NavigateCompleted);
    // The signals of the view's page and profile come straight to this browser. Downloads and
    // authentication are handled in the downloads file.
    connect(view->page.data(), &QWebEnginePage::authenticationRequired, this,
            &wkBrowser::provideAuthentication);
    connect(view->page.data(), &QWebEnginePage::pdfPrintingFinished, this, &wkBrowser::printPDF);
    connect(view->profile.data(), &QWebEngineProfile::downloadRequested, this,
            &wkBrowser::downloadRequested);
    view->setObjectName(QStringLiteral("WebBrowser"));
    view->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = view->palette();
    // The same yellow highlight with black text is set in all three color groups, so the highlight
    // looks the same whether the window is active, inactive or disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight, QColor(QStringLiteral("yellow")));
        palette.setColor(group, QPalette::HighlightedText, QColor(QStringLiteral("black")));
    }
    view->setPalette(palette);
    // The page draws no focus of its own: the view that has the keyboard shows it over the page.
    FocusMark::keepShown(view);
    // Restores the geometry again now that the view is in place.
    restoreBrowserGeometry();
}

void wkBrowser::navigate(const QUrl &url, const QString &title, bool show)
{
    // Cleared so that a new page gets the full context menu, and so that display may show it
    // again.
    pdfDownload = false;
    // A cursor is pushed only when not already busy, so repeated calls to navigate before a load
    // ends leave a single cursor up.
    if (!busy)
        pushCursor();
    busy = true;
    // Only sets the flag, never clears it: an earlier request to show stays in force until
    // closeEvent clears it.
    if (show)
        showWhenLoaded = true;
    hide();
    setWindowTitle(title);
    if (view) {
        restoreBrowserGeometry();
        findEdit->clear();
    } else {
        createView();
        boxLayout->addWidget(view, 100);
    }
    findEdit->setEnabled(true);
    // The view loads off screen until display clears this attribute.
    view->setAttribute(Qt::WA_DontShowOnScreen, true);
    view->setZoomFactor(zoomFactor);
    view->load(url);
    lastUrl = url;
}

bool wkBrowser::landKeyboard(Qt::FocusReason reason)
{
    return landOn(view, reason);
}

// Reloads the shared zoom from the settings store, for example after another browser has saved a
// new value. The label and the view change only when a view exists.
void wkBrowser::applySavedZoom()
{
    zoomFactor = QSettings().value(browserKey("zoom"), 1.0).toDouble();
    if (view) {
        zoomLabel->setText(QString::number(zoomPercent(zoomFactor)) + QLatin1Char('%'));
        view->setZoomFactor(zoomFactor);
    }
}

void wkBrowser::pushCursor()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursorsPushed;
}

void wkBrowser::popCursor()
{
    // Only our own cursors come down: those of other windows stay.
    if (cursorsPushed <= 0)
        return;
    --cursorsPushed;
    QGuiApplication::restoreOverrideCursor();
}

// loadStarted also comes without navigate, for example from a link click, so the same once-only
// push applies here.
void wkBrowser::webPageLoading()
{
    if (!busy)
        pushCursor();
    busy = true;
}

void wkBrowser::webLoadProgress(int progress)
{
    // Progress 0 is ignored; only progress above 0 marks the browser busy and may schedule
    // display.
    if (progress <= 0)
        return;
    if (!busy)
        pushCursor();
    busy = true;
    // displayPending allows only one 300 ms timer at a time, however many progress signals arrive.
    // The timer is bound to this object, so it does not fire after the browser is gone.
    if (showWhenLoaded && !isVisible() && !displayPending) {
        displayPending = true;
        QTimer::singleShot(300, this, [this] {
            displayPending = false;
            display();
        });
    }
}

void wkBrowser::NavigateCompleted(bool)
{
    // Success and failure alike end busy and take down every cursor this browser pushed.
    busy = false;
    while (cursorsPushed > 0)
        popCursor();
}

// Cursors come down only when the browser is not busy, so a display during a load keeps the wait
// cursor. A PDF download or a missing view returns before anything is shown.
void wkBrowser::display(bool stopBrowserBusy)
{
    if (stopBrowserBusy)
        busy = false;
    if (!busy)
        while (cursorsPushed > 0)
            popCursor();
    if (pdfDownload || !view)
        return;
    show();
    view->setAttribute(Qt::WA_DontShowOnScreen, false);
    // Hiding and showing the view again, after the off-screen attribute is cleared, puts it onto
    // the screen.
    view->hide();
    view->show();
    view->setZoomFactor(zoomFactor);
    // Activation and focus are requested only when the window is not already active.
    if (!isActiveWindow()) {
        activateWindow();
        view->setFocus(Qt::OtherFocusReason);
    }
}

// A cursor is pushed or popped only when the state actually changes, so calling twice with the
// same value does nothing the second time. Unlike NavigateCompleted, this pops a single cursor.
void wkBrowser::setBrowserBusy(bool busyStatus)
{
    if (busy && !busyStatus)
        popCursor();
    else if (!busy && busyStatus)
        pushCursor();
    busy = busyStatus;
}

void wkBrowser::webRefresh()
{
    if (!view)
        return;
    // Stops the current load, then reloads the view's own address 300 ms later. The lambda checks
    // the view again, because it may be gone by then.
    view->stop();
    lastUrl = view->url();
    QTimer::singleShot(300, this, [this] {
        if (view)
            view->load(lastUrl);
    });
}

void wkBrowser::newTitle(const QString &title)
{
    // Only the placeholder's title acts here. navigationDirection was set by Back or Forward in
    // the context menu; stepping once more in the same direction skips the placeholder that
    // closeEvent loaded. A direction of 0, set again at close, leaves the page where it is.
    if (title != QLatin1String("PLACEHOLDER") || !view)
        return;
    if (navigationDirection == 1)
        view->forward();
    else if (navigationDirection == -1)
        view->back();
}

void wkBrowser::findText()
{
    // A find is refused while busy, including during a load or while the previous find is still
    // within its 250 ms window.
    const QString text = findEdit ? findEdit->text().trimmed() : QString();
    if (busy || !view)
        return;
    pushCursor();
    busy = true;
    view->findText(text);
    lastFindText = text;
    // After 250 ms, setBrowserBusy(false) ends busy and takes down the one cursor pushed above.
    QTimer::singleShot(250, this, [this] { setBrowserBusy(); });
}

void wkBrowser::zoomChanged()
{
    zoomLabel->setText(QString::number(zoomPercent(zoomFactor)) + QLatin1Char('%'));
    if (view)
        view->setZoomFactor(zoomFactor);
}

// Each press adds 0.1 until the factor passes 2.91. From 2.9, one more step reaches about 3.0;
// since 3.0 is not below 2.98, Zoom In is disabled, and a further call returns at once. The factor
// therefore tops out at about 3.0.
void wkBrowser::slotViewZoomIn(bool)
{
    if (zoomFactor > 2.91)
        return;
    zoomFactor += 0.1;
    zoomInAction->setEnabled(zoomFactor < 2.98);
    zoomOutAction->setEnabled(true);
    zoomChanged();
}

// Each press subtracts 0.1. From 0.4, one step reaches about 0.3; since 0.3 is not above 0.32,
// Zoom Out is disabled, and a further call returns because 0.3 is below 0.39. The floor is
// therefore about 0.3.
void wkBrowser::slotViewZoomOut(bool)
{
    if (zoomFactor < 0.39)
        return;
    zoomFactor -= 0.1;
    zoomOutAction->setEnabled(zoomFactor > 0.32);
    zoomInAction->setEnabled(true);
    zoomChanged();
}

void wkBrowser::slotViewZoomReset()
{
    zoomInAction->setEnabled(true);
    zoomOutAction->setEnabled(true);
    zoomFactor = 1.0;
    zoomChanged();
}

void wkBrowser::slotCopy(bool)
{
    if (view)
        view->triggerPageAction(QWebEnginePage::Copy);
}

void wkBrowser::slotPaste(bool)
{
    if (view)
        view->triggerPageAction(QWebEnginePage::Paste);
}

void wkBrowser::ShowContextMenu(const QPoint &pos)
{
    // contextMenuOpen blocks a second menu while the first is still up.
    if (contextMenuOpen || !view)
        return;
    contextMenuOpen = true;
    // self detects a browser removed while the popup runs its own event loop.
    QPointer<wkBrowser> self(this);
    contextMenu = new QMenu(this);
    QStringList standard;
    {
        // Null when the page has no context-menu data (a request not from a right click).
        QMenu *menu = view->page->createStandardContextMenu();
        if (menu) {
            for (const QAction *action : menu->actions())
                standard << action->text();
            delete menu;
        }
    }
    // For a PDF download the menu drops the navigation, Select All, zoom and export entries, and
    // offers Save Document in their place.
    const bool document = pdfDownload;
    // An accountLevel of 9 or more adds View Source, plus a separator after Show URL.
    const bool viewSource = accountLevel >= 9;
    QMenu *m = contextMenu;
    if (!document) {
        m->addAction(QStringLiteral("Back"));
        m->addAction(QStringLiteral("Forward"));
        m->addAction(QStringLiteral("Refresh"));
        m->addSeparator();
    }
    // Counts the edit entries added below. A separator follows only when there are at least two,
    // so Paste alone ends up without one.
    int editing = 0;
    if (standard.contains(QStringLiteral("Copy")) || document) {
        m->addAction(QStringLiteral("Copy"));
        ++editing;
    }
    if (standard.contains(QStringLiteral("Paste"))) {
        m->addAction(QStringLiteral("Paste"));
        ++editing;
    }
    if (!document) {
        m->addAction(QStringLiteral("Select All"));
        if (standard.contains(QStringLiteral("Save link")) ||
            standard.contains(QStringLiteral("Copy link address"))) {
            m->addAction(QStringLiteral("Save Target As..."));
            ++editing;
        }
    }
    if (editing >= 2)
        m->addSeparator();
    if (document) {
        m->addAction(QStringLiteral("Save Document"));
    } else {
        m->addAction(QStringLiteral("Zoom In"));
        m->addAction(QStringLiteral("Zoom Out"));
        m->addAction(QStringLiteral("Zoom Reset"));
        m->addSeparator();
        if (viewSource)
            m->addAction(QStringLiteral("View Source"));
    }
    m->addAction(QStringLiteral("Show URL"));
    if (viewSource)
        m->addSeparator();
    if (!document) {
        m->addAction(QStringLiteral("Save Page as PDF"));
        m->addAction(QStringLiteral("Open Page in Excel"));
    }
    m->addAction(QStringLiteral("Print"));

    // Blocks until the menu closes. chosen is null when the menu is dismissed without a choice.
    QAction *chosen = JVdialogs::popup(m, view->mapToGlobal(pos));
    if (!self)
        return;
    // The entry's text is copied out before the menu is released, because the menu owns the chosen
    // action.
    const QString entry = chosen ? chosen->text() : QString();
    if (contextMenu)
        JVdialogs::releaseWhenIdle(contextMenu);
    contextMenu = nullptr;
    contextMenuOpen = false;
    // Nothing happens when no entry was chosen or when the view has gone while the menu was open.
    if (entry.isEmpty() || !view)
        return;
    if (entry == QLatin1String("Copy"))
        view->triggerPageAction(QWebEnginePage::Copy);
    else if (entry == QLatin1String("Paste"))
        view->triggerPageAction(QWebEnginePage::Paste);
    else if (entry == QLatin1String("Select All"))
        view->triggerPageAction(QWebEnginePage::SelectAll);
    else if (entry == QLatin1String("Zoom In"))
        slotViewZoomIn();
    else if (entry == QLatin1String("Zoom Out"))
        slotViewZoomOut();
    else if (entry == QLatin1String("Zoom Reset"))
        slotViewZoomReset();
    else if (entry == QLatin1String("Print"))
        webPrint();
    else if (entry == QLatin1String("Save Page as PDF"))
        printPreview();
    else if (entry == QLatin1String("Refresh"))
        webRefresh();
    else if (entry == QLatin1String("Back")) {
        // The direction is remembered so that, if this step lands on the placeholder page,
        // newTitle keeps going the same way.
        navigationDirection = -1;
        view->back();
    } else if (entry == QLatin1String("Forward")) {
        navigationDirection = 1;
        view->forward();
    } else if (entry == QLatin1String("Show URL"))
        showUrl();
    else if (entry == QLatin1String("View Source"))
        view->triggerPageAction(QWebEnginePage::ViewSource);
    else if (entry == QLatin1String("Open Page in Excel"))
        view->triggerPageAction(QWebEnginePage::SavePage);
    else if (entry == QLatin1String("Save Target As..."))
        view->triggerPageAction(QWebEnginePage::DownloadLinkToDisk);
}

void wkBrowser::showUrl()
{
    QString title = view->title();
    // Credentials in an address are never shown.
    QString shown = view->url().toString(QUrl::RemoveUserInfo);
    static const QRegularExpression extension(
        QStringLiteral("^chrome-extension:.*index.html[?](https://.*)$"));
    const QRegularExpressionMatch match = extension.match(view->url().toString());
    if (match.hasMatch()) {
        title = windowTitle();
        shown = QUrl(match.captured(1)).toString(QUrl::RemoveUserInfo);
    }
    JVdialogs::BoxLook look;
    if (JVglobals::isUsingStyleSheets())
        look.styleSheet = JVglobals::loadStyleSheet(QStringLiteral("jolvane1"));
    // The address is the page's: the user may select and copy it, but it opens nothing.
    look.selectableText = true;
    JVdialogs::message(nullptr, QMessageBox::Information, title, shown, QMessageBox::Ok,
                       QMessageBox::NoButton, look);
}

// Hidden at once; the free is deferred through JVdialogs until the event loop is idle.
void wkBrowser::removeSelf()
{
    hide();
    JVdialogs::releaseWhenIdle(this);
}

// A saved maximized state wins without restoring the geometry. Nothing is saved for a maximized
// window, so the stored geometry is still the last normal one. Without a stored geometry, the
// browser is sized to a third of the screen's width and half its height, then centred: an area of
// 1920×1040 gives 640×520.
void wkBrowser::restoreBrowserGeometry()
{
    QSettings settings;
    const QByteArray geometry = settings.value(browserKey("geometry")).toByteArray();
    const QString state =
        settings.value(browserKey("windowState"), QStringLiteral("normal")).toString();
    if (!geometry.isEmpty()) {
        if (state == QLatin1String("maximized")) {
            setWindowState(Qt::WindowMaximized);
        } else {
            restoreGeometry(geometry);
            setWindowState(Qt::WindowNoState);
        }
        return;
    }
    setWindowState(Qt::WindowNoState);
    const QRect area = availableArea();
    resize(area.width() / 3, area.height() / 2);
    move(area.center() - rect().center());
}

void wkBrowser::saveBrowserGeometry()
{
    QSettings settings;
    // A maximized window stores only its state, keeping the earlier normal geometry for the next
    // restore.
    if (windowState() == Qt::WindowMaximized) {
        settings.setValue(browserKey("windowState"), QStringLiteral("maximized"));
    } else {
        settings.setValue(browserKey("windowState"), QStringLiteral("normal"));
        settings.setValue(browserKey("geometry"), saveGeometry());
    }
    settings.setValue(browserKey("zoom"), zoomFactor);
}

void wkBrowser::mouseMoveEvent(QMouseEvent *event)
{
    // Goes straight to QWidget's handler, skipping JVbrowserWidget's.
    QWidget::mouseMoveEvent(event);
}

void wkBrowser::moveEvent(QMoveEvent *event)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A window's top edge is kept at least 100 px above the bottom of the available virtual
    // desktop. With a bottom of 1039, the limit is 939: a move to y=1000 is replaced by a move to
    // y=939, and the moveEvent that move produces passes through because y equals the limit.
    const int limit = (screen ? screen->availableVirtualGeometry().bottom() : 768) - 100;
    if (isWindow() && event->pos().y() >= limit && event->pos().y() != limit) {
        move(event->pos().x(), limit);
        return;
    }
    QWidget::moveEvent(event);
}

void wkBrowser::closeEvent(QCloseEvent *event)
{
    // Loaded first, so that the page stops and the history gets a placeholder entry for newTitle
    // to step past.
    if (view)
        view->setHtml(QString::fromLatin1(placeholderPage), QUrl());
    busy = false;
    while (cursorsPushed > 0)
        popCursor();
    saveBrowserGeometry();
    navigationDirection = 0;
    // Worked out before hide(), which would make isVisible false.
    const bool ownWindow = isWindow() && isVisible();
    hide();
    if (view)
        view->hide();
    showWhenLoaded = false;
    // Without a window manager nothing else gives the keyboard back once the window has gone.
    if (ownWindow)
        JVdialogs::returnKeys(ownerWidget && ownerWidget != this ? ownerWidget->window() : nullptr,
                              this);
    if (deleteOnClose)
        JVdialogs::releaseWhenIdle(this);
    // The close is always accepted; unless deleteOnClose is set, the browser stays hidden and is
    // kept for the next page.
    event->accept();
}
