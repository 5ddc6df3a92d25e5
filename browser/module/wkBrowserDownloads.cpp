// What a browser does beyond showing pages: answering authentication, taking over downloads and
// printing or exporting its page.

#include "wkBrowser.h"

#include "JVwebView.h"
#include "LoginDialog.h"
#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QWebEngineDownloadItem>

namespace {

// The key of a property on each download item holding that item's open-afterwards flag.
// downloadFinished reads the flag from the item itself, even if a later download has changed
// openCurrentDownload in the meantime.
const char *const openAfterProperty = "jvOpenAfterDownload";

QString styleSheetIfOn()
{
    // An empty string clears any style sheet on the dialog when style sheets are off.
    return JVglobals::isUsingStyleSheets() ? JVglobals::loadStyleSheet(QStringLiteral("jolvane1"))
                                           : QString();
}

// The save dialog asked about the name the user typed; when we add a suffix, the final name
// gets its own question.
bool mayReplace(const QString &typed, const QString &final)
{
    // If the name is unchanged, the save dialog has already asked; if no file exists, there is
    // nothing to replace. Otherwise, typing "report" for a pdf gives "report.pdf", and an existing
    // "report.pdf" asks again, with No as the default.
    if (typed == final || !QFileInfo::exists(final))
        return true;
    return JVdialogs::question(nullptr, QStringLiteral("Save File"),
                               QFileInfo(final).fileName() +
                                   QStringLiteral(" already exists.\nDo you want to replace it?"),
                               QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

QString wkBrowser::tempFolder()
{
    return JVglobals::dataDirectory() + QStringLiteral("/temp");
}

void wkBrowser::provideAuthentication(const QUrl &requestUrl, QAuthenticator *authenticator)
{
    // The session's credentials go only to the session's own host, over https: any other page
    // asks the user.
    const bool sessionPage = requestUrl.scheme() == QLatin1String("https") &&
                             !sessionHost.isEmpty() &&
                             requestUrl.host().compare(sessionHost, Qt::CaseInsensitive) == 0;
    // All three stored credentials must be set. Attempt 0 sends authPassword, and attempts 1 and 2
    // send the retry password; from the fourth challenge on, the dialog asks the user.
    // authAttempts also counts each dialog and is never reset here.
    if (sessionPage && !authUser.isEmpty() && !authRetryPassword.isEmpty() &&
        !authPassword.isEmpty() && authAttempts <= 2) {
        authenticator->setUser(authUser);
        authenticator->setPassword(authAttempts == 0 ? authPassword : authRetryPassword);
        ++authAttempts;
        return;
    }
    // Busy ends and the wait cursors come down, so the login dialog does not sit under a wait
    // cursor.
    busy = false;
    while (pushedCursors() > 0)
        popCursor();
    QPointer<wkBrowser> self(this);
    QPointer<LoginDialog> dialog = new LoginDialog(this);
    dialog->setWindowTitle(QStringLiteral("Authentication Required"));
    dialog->setModal(true);
    dialog->setStyleSheet(styleSheetIfOn());
    dialog->setMinimumWidth(width() / 3);
    // The index is dropped. slotAcceptUserLogin runs before exec returns, because the dialog emits
    // acceptLogin before it accepts.
    connect(
        dialog.data(), &LoginDialog::acceptLogin, this,
        [this](QString &user, QString &password, int &) { slotAcceptUserLogin(user, password); });
    ++authAttempts;
    const int result = JVdialogs::exec(dialog);
    // The QPointer turns null if the dialog was already deleted, and deleting a null pointer does
    // nothing.
    delete dialog.data();
    if (!self)
        return;
    if (result == QDialog::Accepted) {
        authenticator->setUser(loginUser);
        authenticator->setPassword(loginPassword);
    } else {
        // Abort cancels the request rather than sending the last typed credentials again.
        *authenticator = QAuthenticator();
    }
}

void wkBrowser::slotAcceptUserLogin(QString &user, QString &password)
{
    loginUser = user;
    loginPassword = password;
}

void wkBrowser::downloadRequested(QWebEngineDownloadItem *item)
{
    // Only items still in the requested state are taken; an item already accepted or cancelled is
    // ignored.
    if (!item || item->state() != QWebEngineDownloadItem::DownloadRequested)
        return;
    // A download of another browser's page is not ours.
    if (view && item->page() && !view->showsPage(item->page()))
        return;
    downloadItem = item;
    // Only a plain name is used; the folder is ours to choose.
    QString name = QFileInfo(item->downloadFileName()).fileName();
    // Any name that JVglobals rejects as not plain becomes "download".
    if (!JVglobals::isPlainFileName(name))
        name = QStringLiteral("download");
    downloadFile = QFileInfo(QDir(item->downloadDirectory()).filePath(name));
    bool prompt = true;
    // A ".pdf" suffix, compared case-sensitively, skips the prompt and sets pdfDownload, which
    // trims the context menu and keeps display from showing the browser. An mhtml save, compared
    // case-insensitively, also skips the prompt.
    if (downloadFile.suffix() == QLatin1String("pdf")) {
        prompt = false;
        pdfDownload = true;
    } else if (downloadFile.suffix().compare(QLatin1String("mhtml"), Qt::CaseInsensitive) == 0) {
        prompt = false;
    }
    // getFileName may run modal dialogs, during which either the browser or the item can be
    // removed.
    QPointer<wkBrowser> self(this);
    QPointer<QWebEngineDownloadItem> guard(item);
    const bool accepted = getFileName(prompt);
    if (!self || !guard)
        return;
    if (!accepted)
        return;
    // The flag and the final path are stored on the item itself, for downloadFinished to read.
    item->setProperty(openAfterProperty, openCurrentDownload);
    item->setProperty("jvDownloadFile", downloadFile.absoluteFilePath());
    connect(item, &QWebEngineDownloadItem::finished, this, &wkBrowser::downloadFinished);
    item->accept();
}

bool wkBrowser::getFileName(bool promptForFileName)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The folder is the saved downloadDirectory setting. Without one, it is the download's own
    // folder if that exists, or else the desktop.
    const QString suggestedFolder =
        downloadFile.dir().exists() ? downloadFile.absolutePath() : desktop;
    QString saveFolder =
        QSettings().value(browserKey("downloadDirectory"), suggestedFolder).toString();
    if (!saveFolder.isEmpty() && !saveFolder.endsWith(QLatin1Char('/')))
        saveFolder += QLatin1Char('/');
    const QString suggestedFile =
        QFileInfo(saveFolder + downloadFile.fileName()).absoluteFilePath();
    const QString temp = tempFolder();
    QDir().mkpath(temp);

    // Without a prompt, the answer stays Open.
    int answer = 0; // Open
    if (promptForFileName) {
        QPointer<wkBrowser> self(this);
        answer = JVdialogs::choice(
            nullptr, QMessageBox::Question, QStringLiteral("Select file download options"),
            QStringLiteral("File name=") + downloadFile.fileName(),
            {QStringLiteral("Open"), QStringLiteral("Save"), QStringLiteral("Cancel")}, 0, 2);
        if (!self)
            return false;
    }
    // The folder and the name are changed only while the item is still waiting in the requested
    // state.
    const bool waiting =
        downloadItem && downloadItem->state() == QWebEngineDownloadItem::DownloadRequested;
    if (answer == 0) {
        if (!QDir().mkpath(temp))
            return false;
        // Open puts the file in the temp folder under its own name; it is opened once the download
        // finishes.
        downloadFile =
            QFileInfo(QDir(temp).absolutePath() + QLatin1Char('/') + downloadFile.fileName());
        if (waiting) {
            downloadItem->setDownloadDirectory(downloadFile.absolutePath());
            downloadItem->setDownloadFileName(downloadFile.fileName());
        }
        openCurrentDownload = true;
        return true;
    }
    if (answer == 1) {
        QPointer<wkBrowser> self(this);
        QString name =
            JVdialogs::getSaveFileName(nullptr, QStringLiteral("Save File"), suggestedFile);
        if (!self)
            return false;
        if (name.isEmpty()) {
            if (downloadItem)
                downloadItem->cancel();
            return false;
        }
        const QString typed = name;
        const QString suffix = downloadFile.completeSuffix();
        // Appends the complete suffix unless the name already contains it. For "data.tar.gz",
        // typing "backup" gives "backup.tar.gz".
        if (!suffix.isEmpty() && !name.contains(suffix))
            name += QLatin1Char('.') + suffix;
        if (!mayReplace(typed, name) || !self) {
            if (self && downloadItem)
                downloadItem->cancel();
            return false;
        }
        qCDebug(jvLogBrowser, "wkBrowser::getFileName fileNme=%s", qPrintable(name));
        downloadFile = QFileInfo(name);
        if (waiting) {
            downloadItem->setDownloadDirectory(downloadFile.absolutePath());
            downloadItem->setDownloadFileName(downloadFile.fileName());
        }
        openCurrentDownload = false;
        return true;
    }
    // Cancel, the third choice, cancels the item.
    if (downloadItem)
        downloadItem->cancel();
    return false;
}

void wkBrowser::downloadFinished()
{
    // The sender is preferred, because downloadItem may already point to a later download.
    auto *item = qobject_cast<QWebEngineDownloadItem *>(sender());
    if (!item)
        item = downloadItem;
    if (!item)
        return;
    // Emitted for every finished item, whether completed, cancelled or failed; only a completed
    // item is opened.
    emit downloadEnded();
    if (item->state() == QWebEngineDownloadItem::DownloadCompleted) {
        downloadFile = QFileInfo(item->property("jvDownloadFile").toString());
        openCurrentDownload = item->property(openAfterProperty).toBool();
        open();
    }
    item->deleteLater();
}

void wkBrowser::open()
{
    const QString path = downloadFile.absoluteFilePath();
    const QUrl url = QUrl::fromLocalFile(path);
    // Any file name that contains ".pdf" is opened with the system handler, and the browser is
    // removed.
    if (url.fileName().contains(QLatin1String(".pdf"))) {
        pdfPath = path;
        JVlauncher::openUrl(url);
        removeSelf();
        return;
    }
    // A file that is neither a pdf nor mhtml is opened only when the user chose Open.
    if (downloadFile.suffix().compare(QLatin1String("mhtml"), Qt::CaseInsensitive) != 0) {
        if (openCurrentDownload)
            JVlauncher::openUrl(url);
        return;
    }
    // The mhtml file gets ".<seconds>.xls" appended: at 1234 seconds, "page.mhtml" becomes
    // "page.mhtml.1234.xls". If the file is not found under its own name, the same base with
    // ".html" and then ".htm" is tried. If no rename succeeds, nothing opens and the browser
    // stays.
    const QString stamp =
        QLatin1Char('.') + QString::number(JVclock::secsSinceEpoch()) + QStringLiteral(".xls");
    QDir folder = downloadFile.absoluteDir();
    const QString name = downloadFile.fileName();
    const QString base = downloadFile.completeBaseName();
    QString renamed;
    if (folder.rename(name, name + stamp))
        renamed = folder.absoluteFilePath(name + stamp);
    else if (folder.rename(base + QStringLiteral(".html"), base + QStringLiteral(".html") + stamp))
        renamed = folder.absoluteFilePath(base + QStringLiteral(".html") + stamp);
    else if (folder.rename(base + QStringLiteral(".htm"), base + QStringLiteral(".htm") + stamp))
        renamed = folder.absoluteFilePath(base + QStringLiteral(".htm") + stamp);
    if (renamed.isEmpty())
        return;
    JVlauncher::openUrl(QUrl::fromLocalFile(renamed));
    removeSelf();
}

void wkBrowser::webPrint()
{
    // A printer that is still set means a print is already running; busy or a missing view also
    // blocks printing.
    if (printer || busy || !view)
        return;
    printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setPageMargins(QMarginsF(0.4, 0.4, 0.4, 0.4), QPageLayout::Inch);
    QPointer<wkBrowser> self(this);
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), this);
    dialog->setWindowTitle(QStringLiteral("Print Document"));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setStyleSheet(styleSheetIfOn());
    const int result = JVdialogs::exec(dialog);
    delete dialog.data();
    // self catches a browser removed while the print dialog was open.
    if (!self)
        return;
    // A cancelled dialog, or a view lost meanwhile, drops the printer so that the next print can
    // start.
    if (result != QDialog::Accepted || !view) {
        printer.reset();
        return;
    }
    auto job = std::make_shared<PrintJob>();
    job->browser = this;
    job->printer = printer;
    job->view = view;
    printJob = job;
    // The callback captures the job by value, so the job, its printer and its view outlive the
    // browser until the print ends.
    view->page->print(printer.get(), [job](bool ok) { printEnded(job, ok); });
}

void wkBrowser::printEnded(const std::shared_ptr<PrintJob> &job, bool ok)
{
    // browser is cleared by the destructor. While it is still set, the browser drops its own
    // shares.
    if (job->browser) {
        job->browser->slotHandlePagePrinted(ok);
        return;
    }
    // The browser went while its page printed: the view it left behind goes now. The printer
    // goes with the callback, whose job holds the last share of it.
    if (job->view)
        JVdialogs::releaseWhenIdle(job->view);
}

void wkBrowser::slotHandlePagePrinted(bool)
{
    // Drops the browser's shares; the callback's job keeps the printer until the callback itself
    // is destroyed.
    printer.reset();
    printJob.reset();
}

void wkBrowser::printPreview()
{
    if (!view)
        return;
    const QString folder = tempFolder() + QLatin1Char('/');
    QDir().mkpath(folder);
    // The file is always tmp.pdf in the temp folder, replacing the last one. When the page
    // finishes, pdfPrintingFinished leads through printPDF to viewPDF.
    pdfPath = folder + QStringLiteral("tmp.pdf");
    view->page->printToPdf(pdfPath, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                                QMarginsF(0.4, 0.4, 0.4, 0.4), QPageLayout::Inch));
}

void wkBrowser::printPDF(const QString &pdf, bool success)
{
    if (success)
        viewPDF(pdf);
}

QString wkBrowser::proposedPdfName(const QString &title)
{
    // Removes every character that is not a letter, a digit, an underscore or a hyphen: "Sales
    // Report 2/3" gives "SalesReport23.pdf", and an empty title gives ".pdf".
    static const QRegularExpression other(QStringLiteral("[^a-zA-Z\\d_-]"));
    return QString(title).remove(other) + QStringLiteral(".pdf");
}

void wkBrowser::viewPDF(const QString &pdf)
{
    // Busy ends first, so the save dialog does not appear under a wait cursor.
    busy = false;
    while (pushedCursors() > 0)
        popCursor();
    if (!QFileInfo::exists(pdf))
        return;
    QString saveFolder =
        QSettings()
            .value(browserKey("downloadDirectory"),
                   QStandardPaths::writableLocation(QStandardPaths::DesktopLocation))
            .toString();
    if (!saveFolder.isEmpty() && !saveFolder.endsWith(QLatin1Char('/')))
        saveFolder += QLatin1Char('/');
    const QString proposed =
        QFileInfo(saveFolder + proposedPdfName(windowTitle())).absoluteFilePath();
    QPointer<wkBrowser> self(this);
    QString name = JVdialogs::getSaveFileName(this, QStringLiteral("Save File"), proposed);
    if (!self || name.isEmpty())
        return;
    const QString typed = name;
    // ".pdf" is added unless the name already ends with it, in any case.
    if (!name.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        name += QStringLiteral(".pdf");
    if (!mayReplace(typed, name) || !self)
        return;
    // Written beside the target first, so that a failed copy leaves any earlier file whole.
    const QString partial = name + QStringLiteral(".part");
    QFile::remove(partial);
    bool saved = QFile::copy(pdf, partial);
    if (saved) {
        // The old target is removed first, because QFile::rename does not overwrite an existing
        // file.
        QFile::remove(name);
        saved = QFile::rename(partial, name);
    }
    if (!saved)
        QFile::remove(partial);
    if (saved) {
        JVlauncher::openUrl(QUrl::fromLocalFile(name));
        return;
    }
    JVdialogs::BoxLook look;
    look.styleSheet = styleSheetIfOn();
    // The warning takes the page's title, or the window's title once the view has gone.
    JVdialogs::message(nullptr, QMessageBox::Warning, view ? view->title() : windowTitle(),
                       QStringLiteral("Error saving to selected path:\n") + name, QMessageBox::Ok,
                       QMessageBox::NoButton, look);
}
