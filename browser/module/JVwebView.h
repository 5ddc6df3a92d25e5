#pragma once
// The page view of a browser: its own off-the-record profile, so that nothing a page stores
// outlives the view, and popups opened as windows of their own.

#include <QList>
#include <QPointer>
#include <QWebEngineView>

class QWebEngineProfile;
class QWebEnginePage;

class JVwebView : public QWebEngineView
{
    Q_OBJECT
public:
    // A popup shares the profile of the view that opened it; any other view has its own.
    explicit JVwebView(QWidget *parent, QWebEngineProfile *sharedProfile = nullptr);
    ~JVwebView() override;

    int browserId = 0;
    QPointer<QWidget> hostWidget;
    QPointer<JVwebView> popupView;
    QList<JVwebView *> popupViews;
    QPointer<QWebEngineProfile> profile;
    QPointer<QWebEnginePage> page;
    // The windows made to hold popups.
    QList<QPointer<QWidget>> popupWindows;

public slots:
    void loadCompleted(bool loadedOk);

protected:
    void closeEvent(QCloseEvent *event) override;
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    int cursorsPushed = 0;
    bool ownsProfile = true;
};
