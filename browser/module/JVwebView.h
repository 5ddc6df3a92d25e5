#pragma once
// The page view of a browser: its own off-the-record profile, so that nothing a page stores
// outlives the view, and popups opened as windows of their own.

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEnginePage;

// A browser's window and a page's own windows close by Ctrl+W, as by their close button (without
// a window manager there is no other way); Escape stays with the page.
void closeWindowByKey(QWidget *window);

class JVwebView : public QWebEngineView
{
    Q_OBJECT
public:
    // A popup shares the profile of the view that opened it; any other view has its own.
    explicit JVwebView(QWidget *parent, QWebEngineProfile *sharedProfile = nullptr);
    ~JVwebView() override;

    // True when `candidate` is this view's page or that of a popup opened from it (at any depth).
    bool showsPage(const QWebEnginePage *candidate) const;
    // The windows of this view's popups, and of theirs, leave the screen: the view was removed.
    void hidePopups();

    int browserId = 0;
    QPointer<QWidget> hostWidget;
    // The newest popup, and every popup still open; each lives in its own window.
    QPointer<JVwebView> popupView;
    QList<QPointer<JVwebView>> popupViews;
    QPointer<QWebEngineProfile> profile;
    QPointer<QWebEnginePage> page;
    // The windows that hold the popups: each closes on the page's window.close() or by the user
    // and is freed then; those still open go with this view.
    QList<QPointer<QWidget>> popupWindows;
    // The browser that held this view is gone; the view stays only to finish a print.
    bool leftBehind = false;

public slots:
    void loadCompleted(bool loadedOk);

protected:
    void closeEvent(QCloseEvent *event) override;
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    // A popup has loaded or is gone: the wait cursor put up for it comes down once.
    void popupSettled(const QObject *popup);

    int cursorsPushed = 0;
    bool ownsProfile = true;
    // The view whose page opened this one as a popup.
    QPointer<JVwebView> opener;
    // Popups whose first load has not ended; each holds one of this view's wait cursors.
    QSet<const QObject *> loadingPopups;
};
