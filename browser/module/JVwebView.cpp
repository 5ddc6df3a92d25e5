#include "JVwebView.h"

#include "JVwebPage.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

// The window of a popup: closing it, by the user or by its page, removes it.
class PopupWindow : public QWidget
{
public:
    explicit PopupWindow(QWidget *parent)
        : QWidget(parent, Qt::Window)
    {
        setObjectName(QStringLiteral("popupWindow"));
        closeWindowByKey(this);
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        QWidget::closeEvent(event);
        hide();
        // The keyboard goes back to the window of the page that opened this one.
        JVdialogs::returnKeys(parentWidget() ? parentWidget()->window() : nullptr, this);
        JVdialogs::releaseWhenIdle(this);
    }
};

} // namespace

void closeWindowByKey(QWidget *window)
{
    auto *closeWindow = new QAction(window);
    closeWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QObject::connect(closeWindow, &QAction::triggered, window, &QWidget::close);
    window->addAction(closeWindow);
}

JVwebView::JVwebView(QWidget *parent, QWebEngineProfile *sharedProfile)
    : QWebEngineView(parent)
    , hostWidget(parent)
    , ownsProfile(sharedProfile == nullptr)
{
    if (JVglobals::isUsingStyleSheets())
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    // Without a storage name the profile is off the record: nothing reaches the disk.
    profile = sharedProfile ? sharedProfile : new QWebEngineProfile(this);
    // A new off-the-record profile starts with an empty memory cache; clearing it as well
    // would start a task that a profile deleted soon after waits for forever.
    if (ownsProfile)
        profile->clearAllVisitedLinks();
    page = new JVwebPage(profile, this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    setPage(page);
}

JVwebView::~JVwebView()
{
    // The page still reports on its way out (a title, a load end): no one may hear of a view
    // half gone. The opener learns of it here instead.
    disconnect(this, nullptr, nullptr, nullptr);
    if (opener)
        opener->popupSettled(this);
    // Popup windows first, then the page, then the profile: a profile must outlive its pages.
    loadingPopups.clear();
    const QList<QPointer<QWidget>> windows = popupWindows;
    popupWindows.clear();
    for (const QPointer<QWidget> &window : windows)
        delete window.data();
    while (cursorsPushed > 0) {
        --cursorsPushed;
        QGuiApplication::restoreOverrideCursor();
    }
    delete page.data();
    if (ownsProfile)
        delete profile.data();
}

bool JVwebView::showsPage(const QWebEnginePage *candidate) const
{
    if (candidate && candidate == page.data())
        return true;
    for (const QPointer<JVwebView> &popup : popupViews) {
        if (popup && popup->showsPage(candidate))
            return true;
    }
    return false;
}

void JVwebView::hidePopups()
{
    for (const QPointer<JVwebView> &popup : qAsConst(popupViews)) {
        if (popup)
            popup->hidePopups();
    }
    for (const QPointer<QWidget> &window : qAsConst(popupWindows)) {
        if (window)
            window->hide();
    }
}

void JVwebView::closeEvent(QCloseEvent *event)
{
    if (cursorsPushed > 0) {
        --cursorsPushed;
        QGuiApplication::restoreOverrideCursor();
    }
    QWebEngineView::closeEvent(event);
    hide();
    JVdialogs::releaseWhenIdle(this);
}

QWebEngineView *JVwebView::createWindow(QWebEnginePage::WebWindowType)
{
    // A removed view's page opens nothing more.
    if (JVdialogs::isReleased(this) || leftBehind)
        return nullptr;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursorsPushed;
    // Every kind of popup, a dialog's too, gets a window of its own, owned by this view so that
    // it goes with it, and freed as soon as it is closed.
    auto *window = new PopupWindow(this);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    window->resize(area.width() / 2, area.height() / 2);
    window->move(area.center() - window->rect().center());

    auto *popup = new JVwebView(window, profile);
    popup->browserId = browserId;
    popup->setAttribute(Qt::WA_DontShowOnScreen, true);
    layout->addWidget(popup);
    connect(popup->page.data(), &QWebEnginePage::windowCloseRequested, window, &QWidget::close);
    connect(popup, &QWebEngineView::titleChanged, window, &QWidget::setWindowTitle);
    connect(popup, &QWebEngineView::loadFinished, this, &JVwebView::loadCompleted);
    popup->opener = this;
    loadingPopups.insert(popup);
    popupView = popup;
    popupViews.removeAll(nullptr);
    popupViews.append(popup);
    popupWindows.removeAll(nullptr);
    popupWindows.append(window);
    window->show();
    window->raise();
    popup->show();
    return popup;
}

void JVwebView::popupSettled(const QObject *popup)
{
    if (!loadingPopups.remove(popup) || cursorsPushed <= 0)
        return;
    --cursorsPushed;
    QGuiApplication::restoreOverrideCursor();
}

void JVwebView::loadCompleted(bool loadedOk)
{
    auto *popup = qobject_cast<JVwebView *>(sender());
    popupSettled(popup);
    if (!loadedOk)
        return;
    if (popup) {
        popup->setAttribute(Qt::WA_DontShowOnScreen, false);
        popup->hide();
        popup->show();
    } else {
        show();
    }
}
