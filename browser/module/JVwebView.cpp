#include "JVwebView.h"

#include "core/JVglobals.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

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
    page = new QWebEnginePage(profile, this);
    QWebEngineSettings *settings = page->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    setPage(page);
}

JVwebView::~JVwebView()
{
    // Popups first, then the page, then the profile: a profile must outlive its pages.
    const QList<JVwebView *> popups = popupViews;
    popupViews.clear();
    qDeleteAll(popups);
    for (const QPointer<QWidget> &window : qAsConst(popupWindows))
        delete window.data();
    popupWindows.clear();
    while (cursorsPushed > 0) {
        --cursorsPushed;
        QGuiApplication::restoreOverrideCursor();
    }
    delete page.data();
    if (ownsProfile)
        delete profile.data();
}

void JVwebView::closeEvent(QCloseEvent *event)
{
    if (cursorsPushed > 0) {
        --cursorsPushed;
        QGuiApplication::restoreOverrideCursor();
    }
    QWebEngineView::closeEvent(event);
    deleteLater();
}

QWebEngineView *JVwebView::createWindow(QWebEnginePage::WebWindowType type)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursorsPushed;
    auto *layout = new QVBoxLayout;
    if (type == QWebEnginePage::WebBrowserWindow || type == QWebEnginePage::WebBrowserTab) {
        auto *window = new QWidget(hostWidget, Qt::Window);
        hostWidget = window;
        popupWindows.append(window);
        window->raise();
        const QScreen *screen = QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
        window->resize(area.width() / 2, area.height() / 2);
        window->move(area.center() - window->rect().center());
        window->show();
    }
    auto *popup = new JVwebView(hostWidget, profile);
    popupView = popup;
    popup->setAttribute(Qt::WA_DontShowOnScreen, true);
    if (hostWidget && !hostWidget->layout())
        hostWidget->setLayout(layout);
    else
        delete layout;
    if (hostWidget && hostWidget->layout())
        hostWidget->layout()->addWidget(popup);
    popup->show();
    connect(popup, &QWebEngineView::loadFinished, this, &JVwebView::loadCompleted);
    popupViews.append(popup);
    return popup;
}

void JVwebView::loadCompleted(bool loadedOk)
{
    if (cursorsPushed > 0) {
        --cursorsPushed;
        QGuiApplication::restoreOverrideCursor();
    }
    if (!loadedOk)
        return;
    if (popupView) {
        popupView->setAttribute(Qt::WA_DontShowOnScreen, false);
        popupView->hide();
        popupView->show();
    } else {
        show();
    }
}
