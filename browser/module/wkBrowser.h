#pragma once
// The embedded browser: a tool bar over one page view, either a window of its own or a pane
// inside a form. It is made once and reused; closing it only hides it.

#include "browser/JVbrowserWidget.h"
#include "core/JVsettingsKeys.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

class Form;
class JVwebView;
class QAction;
#include <QAuthenticator>
#include <QWebEngineDownloadItem>
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QToolBar;
class QVBoxLayout;

class wkBrowser : public JVbrowserWidget
{
    Q_OBJECT
public:
    wkBrowser(const QUrl &url, QWidget *parent, const QString &title, const QString &objectName,
              int notFile, int skipWindowFlag);
    ~wkBrowser() override;

    int id() const override { return browserId; }
    void navigate(const QUrl &url, const QString &title, bool showWhenLoaded) override;
    void applySavedZoom() override;
    void setAuthUser(const QString &user) override { authUser = user; }
    void setAuthRetryPassword(const QString &password) override { authRetryPassword = password; }
    void setAuthPassword(const QString &password) override { authPassword = password; }
    void setSessionHost(const QString &host) override { sessionHost = host; }
    // The keyboard coming from another window lands on the page.
    bool landKeyboard(Qt::FocusReason reason) override;

    static int zoomPercent(double factor);
    // A key of the browser's group in the settings store.
    static QString browserKey(const char *name)
    {
        return QLatin1String(JVsettingsKeys::browser) + QLatin1Char('/') + QLatin1String(name);
    }
    void createView();
    void restoreBrowserGeometry();
    void saveBrowserGeometry();
    // The file name "Save Page as PDF" proposes for a window title.
    static QString proposedPdfName(const QString &title);
    // Wait cursors this browser has put up and not yet taken down.
    int pushedCursors() const { return cursorsPushed; }

public slots:
    void webRefresh();
    void findText();
    void slotViewZoomIn(bool checked = false);
    void slotViewZoomOut(bool checked = false);
    void slotViewZoomReset();
    void slotCopy(bool checked = false);
    void slotPaste(bool checked = false);
    void webPageLoading();
    void webLoadProgress(int progress);
    void NavigateCompleted(bool ok);
    void newTitle(const QString &title);
    void ShowContextMenu(const QPoint &pos);
    void display(bool stopBrowserBusy);
    void display() { display(false); }
    void setBrowserBusy(bool busyStatus);
    void setBrowserBusy() { setBrowserBusy(false); }

    // Authentication, downloads and printing.
    void provideAuthentication(const QUrl &requestUrl, QAuthenticator *authenticator);
    void slotAcceptUserLogin(QString &user, QString &password);
    void downloadRequested(QWebEngineDownloadItem *item);
    bool getFileName(bool promptForFileName);
    void downloadFinished();
    void open();
    void webPrint();
    void slotHandlePagePrinted(bool result);
    void printPreview();
    void printPDF(const QString &pdf, bool success);
    void viewPDF(const QString &pdf);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class JVbrowserFixture;

    int browserId = 0;
    bool contextMenuOpen = false;
    QPointer<QMenu> contextMenu;
    QString lastFindText;
    bool showWhenLoaded = false;
    QPointer<QVBoxLayout> boxLayout;
    QPointer<JVwebView> view;
    QPointer<QWidget> ownerWidget;
    QPointer<Form> hostForm;
    // The printer of a page print in progress. The print shares it: the page paints into it
    // until the print's callback has run, even when the browser is removed meanwhile.
    std::shared_ptr<QPrinter> printer;
    bool pdfDownload = false;
    QPointer<QToolBar> toolBar;
    QPointer<QAction> refreshAction, zoomInAction, zoomOutAction, findAction, printAction;
    QPointer<QLabel> zoomLabel;
    QPointer<QLineEdit> findEdit;
    QPointer<QWidget> toolSpacer;
    bool busy = false;
    QFileInfo downloadFile;
    QUrl lastUrl;
    QPointer<QWebEngineDownloadItem> downloadItem;
    QString pdfPath;
    double zoomFactor = 1.0;
    int navigationDirection = 0;
    // Nothing sets it: a closed browser is hidden and kept for the next page.
    bool deleteOnClose = false;
    QString authUser, authPassword, authRetryPassword;
    QString loginUser, loginPassword;
    int authAttempts = 0;
    // The host whose https pages get the session's credentials without asking.
    QString sessionHost;

    // A page print in progress, as its callback finds it.
    struct PrintJob
    {
        wkBrowser *browser = nullptr; // cleared when the browser goes first
        std::shared_ptr<QPrinter> printer;
        QPointer<JVwebView> view;
    };
    static void printEnded(const std::shared_ptr<PrintJob> &job, bool ok);
    // Out of sight at once, freed through the one gate.
    void removeSelf();
    // The browser learns at once when it, the window that holds it or its owner (or any window
    // around them) is removed.
    void watchForRemoval();
    // Removed: the browser, when it is a window of its own, and its page's own windows leave the
    // screen, and its pages open no box or window from now on; the free waits.
    void cutOff();
    bool isCutOff = false;

    std::shared_ptr<PrintJob> printJob;
    void pushCursor();
    void popCursor();
    void zoomChanged();
    void showUrl();
    // Where downloads wait to be opened: the data folder's "temp", made when missing.
    static QString tempFolder();

    int cursorsPushed = 0;
    bool displayPending = false;
    // The "open afterwards" flag of the download in progress.
    bool openCurrentDownload = true;
};
