// The embedded browser on its own, against a small HTTP server: zoom, geometry, the move limit,
// find, the context menu, the placeholder page, authentication answers, downloads, printing and
// PDF export, and the wait cursors it leaves behind.

#include "JVbrowserFixture.h"
#include "JVbrowserTestMain.h"
#include "JVfocusMark.h"
#include "JVhttpServer.h"
#include "JVwarningLog.h"
#include "browser/JVbrowserFactory.h"
#include "browser/module/JVwebView.h"
#include "browser/module/wkBrowser.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QSplitter>
#include <QWebEngineSettings>
#include <memory>

namespace {

bool waitFor(const std::function<bool()> &condition, int ms = 20000)
{
    return QTest::qWaitFor(condition, ms);
}

// A page print ends through the web engine's own processes and a thread of its own: on a busy
// machine that takes long.
constexpr int printMs = 60000;

const QByteArray pageHtml =
    "<html><head><title>First page</title></head><body><p>apples and pears</p>"
    "<a href='/second.html'>next</a></body></html>";

int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    return bytes.count("/Type /Page\n") + bytes.count("/Type /Page ") +
           bytes.count("/Type /Page/") + bytes.count("/Type/Page/") + bytes.count("/Type/Page\n") +
           bytes.count("/Type /Page>");
}

} // namespace

class BrowserTest : public QObject
{
    Q_OBJECT

    JVhttpServer http;
    std::unique_ptr<QWidget> owner;

    // A window browser that has shown `path`.
    QPointer<wkBrowser> shownBrowser(const QString &path = QStringLiteral("/page.html"),
                                     const QString &title = QStringLiteral("Title"))
    {
        QPointer<wkBrowser> b =
            new wkBrowser(QUrl(), owner.get(), QString(), QStringLiteral("WKBROWSER"), 0, 0);
        b->navigate(QUrl(http.url(path)), title, true);
        if (!waitFor([&] { return b && b->isVisible() && !JVbrowserFixture::busy(b); }))
            return nullptr;
        return b;
    }

private slots:
    void initTestCase()
    {
        useStyleSheets = false;
        http.page("/page.html", pageHtml);
        http.page("/second.html",
                  "<html><head><title>Second page</title></head><body>two</body></html>");
        JVhttpServer::Answer secret;
        secret.body = "<html><head><title>Inside</title></head><body>ok</body></html>";
        secret.realm = "files";
        secret.expectedAuthorization = JVhttpServer::basic("bob", "typed");
        http.set("/secret.html", secret);
        http.set("/report.pdf",
                 JVhttpServer::attachment("application/pdf", "%PDF-1.4\n%%EOF\n", "report.pdf"));
        http.set("/data.csv", JVhttpServer::attachment("text/csv", "a,b\n1,2\n", "data.csv"));
        http.set("/marker.csv", JVhttpServer::attachment("text/csv", "a,b\n1,2\n", "marker.csv"));
    }

    void init()
    {
        QSettings().clear();
        JVtest::resetSeams();
        JVdialogs::setHandler(nullptr);
        owner = std::make_unique<QWidget>();
        JVbrowserWidget::accountLevel = 0;
    }

    void cleanup()
    {
        JVdialogs::setHandler(nullptr);
        owner.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Every path leaves the wait cursors balanced.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void zoomPercent_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("percent");
        QTest::newRow("below") << 0.1 << 30;
        QTest::newRow("limit low") << 0.3 << 30;
        QTest::newRow("normal") << 1.0 << 100;
        QTest::newRow("rounded") << 1.234 << 123;
        QTest::newRow("high") << 4.99 << 499;
        QTest::newRow("limit high") << 5.0 << 500;
        QTest::newRow("above") << 7.0 << 500;
    }
    void zoomPercent()
    {
        QFETCH(double, factor);
        QFETCH(int, percent);
        QCOMPARE(wkBrowser::zoomPercent(factor), percent);
    }

    void zoomStepsAndLimitsAndSavedOnClose()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        int steps = 0;
        while (JVbrowserFixture::zoomInAction(b)->isEnabled() && steps < 100) {
            JVbrowserFixture::zoomInAction(b)->trigger();
            ++steps;
        }
        QCOMPARE(steps, 20);
        QCOMPARE(JVbrowserFixture::zoomLabel(b)->text(), QStringLiteral("300%"));
        b->slotViewZoomIn();
        QCOMPARE(JVbrowserFixture::zoomLabel(b)->text(), QStringLiteral("300%"));
        QVERIFY(qFuzzyCompare(JVbrowserFixture::view(b)->zoomFactor(), 3.0));
        b->slotViewZoomReset();
        steps = 0;
        while (JVbrowserFixture::zoomOutAction(b)->isEnabled() && steps < 100) {
            JVbrowserFixture::zoomOutAction(b)->trigger();
            ++steps;
        }
        QCOMPARE(steps, 7);
        QCOMPARE(JVbrowserFixture::zoomLabel(b)->text(), QStringLiteral("30%"));
        // The zoom is written only when the browser closes.
        QVERIFY(!QSettings().contains(QStringLiteral("wkBrowser/zoom")));
        b->close();
        QVERIFY(qAbs(QSettings().value(QStringLiteral("wkBrowser/zoom")).toDouble() - 0.3) < 0.01);
        QVERIFY(b); // closing only hides
        QVERIFY(!b->isVisible());
        b->applySavedZoom();
        QCOMPARE(JVbrowserFixture::zoomLabel(b)->text(), QStringLiteral("30%"));
    }

    void anyOwnerButAFormGetsAWindow_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<int>("skipWindowFlag");
        QTest::newRow("none") << "none" << 0;
        QTest::newRow("a widget") << "widget" << 0;
        QTest::newRow("a widget, no window flag") << "widget" << 1;
        QTest::newRow("a form's splitter") << "splitter" << 0;
    }

    // Only a form takes a browser in as a pane: any other owner leaves it a window of its own,
    // which goes when its owner goes.
    void anyOwnerButAFormGetsAWindow()
    {
        QFETCH(QString, owner);
        QFETCH(int, skipWindowFlag);
        std::unique_ptr<QWidget> holder;
        if (owner == QLatin1String("splitter"))
            holder = std::make_unique<QSplitter>();
        else if (owner == QLatin1String("widget"))
            holder = std::make_unique<QWidget>();
        QPointer<wkBrowser> b =
            new wkBrowser(QUrl(), holder.get(), QString(), QStringLiteral("x"), 0, skipWindowFlag);
        QVERIFY(!b->parentWidget());
        QVERIFY(b->isWindow());
        QCOMPARE(JVbrowserFixture::ownerWidget(b), holder ? holder.get() : b.data());
        if (!holder) {
            delete b.data();
            return;
        }
        holder.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!b);
    }

    void geometryFromTheStore()
    {
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        {
            wkBrowser b(QUrl(), nullptr, QString(), QStringLiteral("x"), 0, 0);
            QCOMPARE(b.size(), QSize(area.width() / 3, area.height() / 2));
            QCOMPARE(b.geometry().center(), area.center());
        }
        QSettings().setValue(QStringLiteral("wkBrowser/geometry"), QByteArray("junk"));
        QSettings().setValue(QStringLiteral("wkBrowser/windowState"), QStringLiteral("maximized"));
        wkBrowser b(QUrl(), nullptr, QString(), QStringLiteral("x"), 0, 0);
        QVERIFY(b.windowState() & Qt::WindowMaximized);
    }

    void moveStopsAboveTheScreenBottom()
    {
        wkBrowser b(QUrl(), nullptr, QString(), QStringLiteral("x"), 0, 0);
        const int limit =
            QGuiApplication::primaryScreen()->availableVirtualGeometry().bottom() - 100;
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        b.move(40, limit + 300);
        QVERIFY(waitFor([&] { return b.pos().y() == limit; }, 5000));
        QCOMPARE(b.pos().x(), 40);
        b.hide();
    }

    void findSearchesAndEndsItsBusyState()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        JVbrowserFixture::findEdit(b)->setText(QStringLiteral("  pears "));
        JVbrowserFixture::findAction(b)->trigger();
        QVERIFY(JVbrowserFixture::busy(b));
        QCOMPARE(JVbrowserFixture::lastFindText(b), QStringLiteral("pears"));
        // A second search while busy does nothing.
        JVbrowserFixture::findEdit(b)->setText(QStringLiteral("apples"));
        b->findText();
        QCOMPARE(JVbrowserFixture::lastFindText(b), QStringLiteral("pears"));
        QVERIFY(waitFor([&] { return !JVbrowserFixture::busy(b); }, 5000));
        QCOMPARE(b->pushedCursors(), 0);
    }

    void contextMenu_data()
    {
        QTest::addColumn<int>("uac");
        QTest::addColumn<bool>("document");
        QTest::addColumn<QStringList>("entries");
        const QStringList tail{QStringLiteral("Save Page as PDF"),
                               QStringLiteral("Open Page in Excel"), QStringLiteral("Print")};
        const QStringList head{QStringLiteral("Back"),
                               QStringLiteral("Forward"),
                               QStringLiteral("Refresh"),
                               QString(),
                               QStringLiteral("Select All"),
                               QStringLiteral("Zoom In"),
                               QStringLiteral("Zoom Out"),
                               QStringLiteral("Zoom Reset"),
                               QString()};
        QTest::newRow("uac 8") << 8 << false
                               << head + QStringList{QStringLiteral("Show URL")} + tail;
        QTest::newRow("uac 9") << 9 << false
                               << head +
                                      QStringList{QStringLiteral("View Source"),
                                                  QStringLiteral("Show URL"), QString()} +
                                      tail;
        QTest::newRow("document") << 8 << true
                                  << QStringList{
                                         QStringLiteral("Copy"), QStringLiteral("Save Document"),
                                         QStringLiteral("Show URL"), QStringLiteral("Print")};
    }
    void contextMenu()
    {
        QFETCH(int, uac);
        QFETCH(bool, document);
        QFETCH(QStringList, entries);
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        JVbrowserWidget::accountLevel = uac;
        JVbrowserFixture::setPdfDownload(b, document);
        b->ShowContextMenu(QPoint(5, 5));
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::PopupMenu);
        QCOMPARE(JVdialogs::lastRequest().buttons, entries);
        QVERIFY(!JVbrowserFixture::contextMenuOpen(b));
    }

    void showUrlHidesCredentials()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        b->navigate(
            QUrl(QStringLiteral("http://bob:secret@127.0.0.1:%1/second.html").arg(http.port())),
            QStringLiteral("T"), true);
        QVERIFY(waitFor([&] {
            return !JVbrowserFixture::busy(b) &&
                   JVbrowserFixture::view(b)->title() == QLatin1String("Second page");
        }));
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu)
                return int(r.buttons.indexOf(QStringLiteral("Show URL")));
            return QVariant();
        });
        b->ShowContextMenu(QPoint(5, 5));
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.kind, JVdialogs::MessageBox);
        QCOMPARE(box.title, QStringLiteral("Second page"));
        QVERIFY(!box.text.contains(QLatin1String("secret")));
        QVERIFY(box.text.endsWith(QLatin1String("/second.html")));
        QCOMPARE(box.textFormat, Qt::PlainText);
        QVERIFY(box.selectableText);
    }

    void backSkipsThePlaceholder()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        b->navigate(QUrl(http.url(QStringLiteral("/second.html"))), QStringLiteral("T"), true);
        QVERIFY(waitFor([&] {
            return !JVbrowserFixture::busy(b) &&
                   JVbrowserFixture::view(b)->title() == QLatin1String("Second page");
        }));
        b->close();
        QVERIFY(waitFor(
            [&] { return JVbrowserFixture::view(b)->title() == QLatin1String("PLACEHOLDER"); }));
        b->show();
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu)
                return int(r.buttons.indexOf(QStringLiteral("Back")));
            return QVariant();
        });
        b->ShowContextMenu(QPoint(5, 5));
        // Back lands on the placeholder, which is passed over to the page before it.
        QVERIFY(waitFor(
            [&] { return JVbrowserFixture::view(b)->title() == QLatin1String("First page"); }));
        b->hide();
    }

    void automaticAnswersThenTheDialog()
    {
        wkBrowser b(QUrl(), nullptr, QString(), QStringLiteral("x"), 0, 0);
        b.setSessionHost(QStringLiteral("localhost"));
        b.setAuthUser(QStringLiteral("alice"));
        b.setAuthPassword(QStringLiteral("_AK_key"));
        b.setAuthRetryPassword(QStringLiteral("pw"));
        const QUrl url(QStringLiteral("https://localhost/app"));
        QStringList passwords;
        for (int i = 0; i < 3; ++i) {
            QAuthenticator a;
            b.provideAuthentication(url, &a);
            QCOMPARE(a.user(), QStringLiteral("alice"));
            passwords << a.password();
        }
        QCOMPARE(passwords, (QStringList{"_AK_key", "pw", "pw"}));
        QVERIFY(JVdialogs::requests().isEmpty());
        // The fourth goes to the dialog: Login hands over what was typed.
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *dialog) -> QVariant {
            if (r.kind != JVdialogs::Dialog)
                return QVariant();
            dialog->findChild<QComboBox *>()->setEditText(QStringLiteral("bob"));
            dialog->findChild<QLineEdit *>(QStringLiteral("loginPassword"))
                ->setText(QStringLiteral("typed"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return int(QDialog::Accepted);
        });
        QAuthenticator fourth;
        b.provideAuthentication(url, &fourth);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Authentication Required"));
        QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("LoginDialog"));
        QCOMPARE(fourth.user(), QStringLiteral("bob"));
        QCOMPARE(fourth.password(), QStringLiteral("typed"));
        QCOMPARE(JVbrowserFixture::authAttempts(&b), 4);
        // Abort cancels: the authenticator is left empty, not given the last typed values.
        JVdialogs::setHandler(nullptr);
        QAuthenticator fifth;
        fifth.setUser(QStringLiteral("was"));
        b.provideAuthentication(url, &fifth);
        QVERIFY(fifth.isNull());
    }

    void noAutomaticAnswerForAnotherHostOrPlainHttp_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("other host") << "https://elsewhere.example/app";
        QTest::newRow("plain http") << "http://localhost/app";
        QTest::newRow("credentials missing") << "";
    }
    void noAutomaticAnswerForAnotherHostOrPlainHttp()
    {
        QFETCH(QString, url);
        wkBrowser b(QUrl(), nullptr, QString(), QStringLiteral("x"), 0, 0);
        b.setSessionHost(QStringLiteral("localhost"));
        b.setAuthUser(QStringLiteral("alice"));
        b.setAuthRetryPassword(QStringLiteral("pw"));
        if (!url.isEmpty())
            b.setAuthPassword(QStringLiteral("_AK_key"));
        QAuthenticator a;
        b.provideAuthentication(QUrl(url.isEmpty() ? QStringLiteral("https://localhost/") : url),
                                &a);
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::Dialog);
        QVERIFY(a.password().isEmpty());
    }

    void challengedPageLoadsAfterLogin()
    {
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *dialog) -> QVariant {
            if (r.kind != JVdialogs::Dialog)
                return QVariant();
            dialog->findChild<QComboBox *>()->setEditText(QStringLiteral("bob"));
            dialog->findChild<QLineEdit *>(QStringLiteral("loginPassword"))
                ->setText(QStringLiteral("typed"));
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            return int(QDialog::Accepted);
        });
        QPointer<wkBrowser> b = shownBrowser(QStringLiteral("/secret.html"));
        QVERIFY(b);
        QVERIFY(
            waitFor([&] { return JVbrowserFixture::view(b)->title() == QLatin1String("Inside"); }));
        b->hide();
    }

    void pdfDownloadOpensAndRemovesTheBrowser()
    {
        QPointer<wkBrowser> b =
            new wkBrowser(QUrl(), owner.get(), QString(), QStringLiteral("x"), 0, 0);
        b->navigate(QUrl(http.url(QStringLiteral("/report.pdf"))), QStringLiteral("R"), true);
        QVERIFY(waitFor([&] { return !JVlauncher::openedUrls().isEmpty(); }));
        const QString opened = JVlauncher::openedUrls().first().toLocalFile();
        QCOMPARE(opened, JVglobals::dataDirectory() + QStringLiteral("/temp/report.pdf"));
        QVERIFY(JVdialogs::requests().isEmpty());
        QVERIFY(waitFor([&] { return !b; }, 5000));
    }

    void attachmentOpenSaveCancel()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        QSignalSpy ended(b.data(), &JVbrowserWidget::downloadEnded);
        const QString saveTo = JVtest::rootDir() + QStringLiteral("/copy");
        // Save: the suffix is added, and the final name gets its own overwrite question.
        QFile(saveTo + QStringLiteral(".csv")).open(QIODevice::WriteOnly);
        JVdialogs::queueAnswer(1);
        JVdialogs::queueAnswer(saveTo);
        JVdialogs::queueAnswer(int(QMessageBox::Yes));
        JVbrowserFixture::view(b)->load(QUrl(http.url(QStringLiteral("/data.csv"))));
        QVERIFY(waitFor(
            [&] { return JVtest::readFile(saveTo + QStringLiteral(".csv")) == "a,b\n1,2\n"; }));
        const QList<JVdialogs::Request> asked = JVdialogs::requests();
        QCOMPARE(asked.value(0).title, QStringLiteral("Select file download options"));
        QCOMPARE(asked.value(0).text, QStringLiteral("File name=data.csv"));
        QCOMPARE(asked.value(0).buttons, (QStringList{"Open", "Save", "Cancel"}));
        QCOMPARE(asked.value(2).kind, JVdialogs::MessageBox);
        QVERIFY(asked.value(2).text.startsWith(QLatin1String("copy.csv")));
        // The download has ended, and what follows its end has run: nothing was opened.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 20000);
        QVERIFY(JVlauncher::openedUrls().isEmpty());

        // Open: into the temp folder, opened with the default application.
        JVtest::resetSeams();
        JVdialogs::queueAnswer(0);
        JVbrowserFixture::view(b)->load(QUrl(http.url(QStringLiteral("/data.csv"))));
        QVERIFY(waitFor([&] { return !JVlauncher::openedUrls().isEmpty(); }));
        QCOMPARE(JVlauncher::openedUrls().first().toLocalFile(),
                 JVglobals::dataDirectory() + QStringLiteral("/temp/data.csv"));

        // Cancel: nothing is stored or opened.
        JVtest::resetSeams();
        QFile::remove(JVglobals::dataDirectory() + QStringLiteral("/temp/data.csv"));
        JVdialogs::queueAnswer(2);
        JVbrowserFixture::view(b)->load(QUrl(http.url(QStringLiteral("/data.csv"))));
        QVERIFY(waitFor([&] { return !JVdialogs::requests().isEmpty(); }));
        // A download opened after it, its end seen, is the marker: the cancelled one left
        // nothing behind.
        JVdialogs::queueAnswer(0);
        JVbrowserFixture::view(b)->load(QUrl(http.url(QStringLiteral("/marker.csv"))));
        QVERIFY(waitFor([&] { return !JVlauncher::openedUrls().isEmpty(); }));
        QCOMPARE(JVlauncher::openedUrls(),
                 QList<QUrl>{QUrl::fromLocalFile(JVglobals::dataDirectory() +
                                                 QStringLiteral("/temp/marker.csv"))});
        QVERIFY(!QFile::exists(JVglobals::dataDirectory() + QStringLiteral("/temp/data.csv")));
        QVERIFY(b);
        b->hide();
    }

    void savedPageBecomesASpreadsheet()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu)
                return int(r.buttons.indexOf(QStringLiteral("Open Page in Excel")));
            return QVariant();
        });
        b->ShowContextMenu(QPoint(5, 5));
        QVERIFY(waitFor([&] { return !JVlauncher::openedUrls().isEmpty(); }));
        const QString opened = JVlauncher::openedUrls().first().toLocalFile();
        QVERIFY2(QRegularExpression(QStringLiteral("/temp/[^/]+\\.mhtml\\.\\d+\\.xls$"))
                     .match(opened)
                     .hasMatch(),
                 qPrintable(opened));
        QVERIFY(QFile::exists(opened));
        QCOMPARE(JVdialogs::requests().size(), 1); // the menu, no download box
        QVERIFY(waitFor([&] { return !b; }, 5000));
    }

    void proposedPdfName()
    {
        QCOMPARE(wkBrowser::proposedPdfName(QStringLiteral("Invoice #12 (draft) a_b-c")),
                 QStringLiteral("Invoice12drafta_b-c.pdf"));
    }

    void savePageAsPdf_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("saved and opened") << true;
        QTest::newRow("folder missing") << false;
    }
    void savePageAsPdf()
    {
        QFETCH(bool, folderExists);
        QPointer<wkBrowser> b =
            shownBrowser(QStringLiteral("/page.html"), QStringLiteral("Order #7 [copy]"));
        QVERIFY(b);
        const QString target =
            JVtest::rootDir() +
            (folderExists ? QStringLiteral("/order") : QStringLiteral("/no-such-folder/order"));
        JVdialogs::setHandler([&](const JVdialogs::Request &r, QDialog *) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu)
                return int(r.buttons.indexOf(QStringLiteral("Save Page as PDF")));
            if (r.kind == JVdialogs::SaveFile)
                return target;
            return QVariant();
        });
        b->ShowContextMenu(QPoint(5, 5));
        if (!folderExists) {
            // The box names the path on a line of its own, in plain text.
            QVERIFY(waitFor([] { return JVdialogs::lastRequest().kind == JVdialogs::MessageBox; }));
            const JVdialogs::Request box = JVdialogs::lastRequest();
            QCOMPARE(box.icon, int(QMessageBox::Warning));
            QCOMPARE(box.text, QStringLiteral("Error saving to selected path:\n") + target +
                                   QStringLiteral(".pdf"));
            QCOMPARE(box.textFormat, Qt::PlainText);
            QVERIFY(JVlauncher::openedUrls().isEmpty());
            b->hide();
            return;
        }
        QVERIFY(waitFor([&] { return !JVlauncher::openedUrls().isEmpty(); }));
        const JVdialogs::Request save = JVdialogs::lastRequest();
        QCOMPARE(save.kind, JVdialogs::SaveFile);
        QVERIFY(save.text.endsWith(QLatin1String("/Order7copy.pdf")));
        QCOMPARE(JVlauncher::openedUrls().first().toLocalFile(), target + QStringLiteral(".pdf"));
        QVERIFY(JVtest::readFile(target + QStringLiteral(".pdf")).startsWith("%PDF"));
        b->hide();
    }

    void printPageToPdfFile()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        const QString out = JVtest::rootDir() + QStringLiteral("/printed.pdf");
        JVdialogs::setHandler([&](const JVdialogs::Request &r, QDialog *dialog) -> QVariant {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            if (r.kind != JVdialogs::Dialog || !print)
                return QVariant();
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        JVbrowserFixture::printAction(b)->trigger();
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Print Document"));
        QVERIFY(JVbrowserFixture::printer(b));
        // The printer goes once the print's callback has run.
        QTRY_VERIFY_WITH_TIMEOUT(!JVbrowserFixture::printer(b), printMs);
        QCOMPARE(pdfPageCount(out), 1);
        // A rejected dialog leaves no printer behind.
        JVdialogs::setHandler(nullptr);
        b->webPrint();
        QVERIFY(!JVbrowserFixture::printer(b));
        b->hide();
    }

    void removedWhilePrinting_data()
    {
        QTest::addColumn<bool>("throughTheGate");
        QTest::newRow("released") << true;
        QTest::newRow("deleted with its owner") << false;
    }
    // A browser removed while its page prints keeps the page and the printer until the print
    // has ended: the print comes out whole, and then they go too.
    void removedWhilePrinting()
    {
        QFETCH(bool, throughTheGate);
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        const QString out = JVtest::rootDir() + QStringLiteral("/removed.pdf");
        QFile::remove(out);
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *dialog) -> QVariant {
            auto *print = qobject_cast<QPrintDialog *>(dialog);
            if (!print)
                return QVariant();
            print->printer()->setOutputFormat(QPrinter::PdfFormat);
            print->printer()->setOutputFileName(out);
            return int(QDialog::Accepted);
        });
        JVwarningLog warnings;
        b->webPrint();
        QVERIFY(JVbrowserFixture::printer(b));
        QPointer<JVwebView> view = JVbrowserFixture::view(b);
        if (throughTheGate) {
            JVdialogs::releaseWhenIdle(b);
            QTRY_VERIFY(!b);
        } else {
            delete b.data();
        }
        QTRY_COMPARE_WITH_TIMEOUT(pdfPageCount(out), 1, printMs);
        QTRY_VERIFY_WITH_TIMEOUT(!view, printMs);
        QVERIFY2(warnings.lines.filter(QStringLiteral("paint device")).isEmpty(),
                 qPrintable(warnings.lines.join(QLatin1Char('\n'))));
    }

    void pageBoxes_data()
    {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("result");
        QTest::newRow("alert") << QByteArray("alert('Mind <b>this</b> & that')")
                               << QVariant(int(QMessageBox::Ok)) << int(JVdialogs::MessageBox)
                               << "Javascript Alert - "
                               << "undefined";
        QTest::newRow("confirm, Ok")
            << QByteArray("confirm('Mind <b>this</b> & that')") << QVariant(int(QMessageBox::Ok))
            << int(JVdialogs::MessageBox) << "Javascript Confirm - "
            << "true";
        QTest::newRow("confirm, Cancel")
            << QByteArray("confirm('Mind <b>this</b> & that')") << QVariant()
            << int(JVdialogs::MessageBox) << "Javascript Confirm - "
            << "false";
        QTest::newRow("prompt, typed")
            << QByteArray("prompt('Mind <b>this</b> & that', 'first')") << QVariant("typed <i>")
            << int(JVdialogs::InputText) << "Javascript Prompt - "
            << "typed <i>";
        QTest::newRow("prompt, cancelled")
            << QByteArray("prompt('Mind <b>this</b> & that', 'first')") << QVariant()
            << int(JVdialogs::InputText) << "Javascript Prompt - "
            << "null";
    }
    // A page's own boxes are real boxes of the dialog module, its text shown as it stands, and
    // their answers reach the page's script.
    void pageBoxes()
    {
        QFETCH(QByteArray, call);
        QFETCH(QVariant, answer);
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, result);
        http.page("/boxes.html", "<html><head><title>Boxes</title></head><body><script>"
                                 "document.title = 'answered ' + " +
                                     call + ";</script></body></html>");
        QStringList richLabels;
        JVdialogs::setRealBoxes(10);
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *dialog) -> QVariant {
            for (const QLabel *label : dialog->findChildren<QLabel *>()) {
                if (label->text().contains(QLatin1String("Mind")) &&
                    label->textFormat() != Qt::PlainText)
                    richLabels << label->text();
            }
            return answer;
        });
        QPointer<wkBrowser> b =
            new wkBrowser(QUrl(), owner.get(), QString(), QStringLiteral("x"), 0, 0);
        b->navigate(QUrl(http.url(QStringLiteral("/boxes.html"))), QStringLiteral("T"), true);
        QVERIFY(waitFor([&] {
            return JVbrowserFixture::view(b)->title().startsWith(QLatin1String("answered "));
        }));
        QCOMPARE(JVbrowserFixture::view(b)->title(), QStringLiteral("answered ") + result);
        const QList<JVdialogs::Request> asked = JVdialogs::requests();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(int(asked.first().kind), kind);
        QCOMPARE(asked.first().title,
                 title + QStringLiteral("http://127.0.0.1:%1/").arg(http.port()));
        QCOMPARE(asked.first().text, QStringLiteral("Mind <b>this</b> & that"));
        QCOMPARE(asked.first().textFormat, Qt::PlainText);
        QCOMPARE(richLabels, QStringList());
        b->hide();
    }

    void fileChooser_data()
    {
        QTest::addColumn<bool>("multiple");
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QString>("result");
        const QString one = JVtest::rootDir() + QStringLiteral("/one.txt");
        const QString two = JVtest::rootDir() + QStringLiteral("/two.txt");
        QTest::newRow("one file") << false << QVariant(one) << "chosen 1 one.txt";
        QTest::newRow("several files")
            << true << QVariant(QStringList{one, two}) << "chosen 2 one.txt";
    }
    // The page's file chooser is the dialog module's file dialog.
    void fileChooser()
    {
        QFETCH(bool, multiple);
        QFETCH(QVariant, answer);
        QFETCH(QString, result);
        for (const char *name : {"/one.txt", "/two.txt"})
            QVERIFY(JVtest::writeFile(JVtest::rootDir() + QLatin1String(name), "x"));
        http.page("/choose.html",
                  QByteArray("<html><head><title>Choose</title><style>html,body,input {margin:0; "
                             "width:100%; height:100%;}</style></head><body><input type='file' ") +
                      (multiple ? "multiple " : "") +
                      "onchange=\"document.title = 'chosen ' + this.files.length + ' ' + "
                      "this.files[0].name\"></body></html>");
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) { return answer; });
        QPointer<wkBrowser> b = shownBrowser(QStringLiteral("/choose.html"));
        QVERIFY(b);
        QVERIFY(QTest::qWaitForWindowExposed(b));
        QWidget *input = JVbrowserFixture::view(b)->focusProxy();
        QVERIFY(input);
        QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, input->rect().center());
        QVERIFY(waitFor([&] { return !JVdialogs::requests().isEmpty(); }));
        QCOMPARE(JVdialogs::lastRequest().kind,
                 multiple ? JVdialogs::OpenFiles : JVdialogs::OpenFile);
        QVERIFY(waitFor([&] {
            return JVbrowserFixture::view(b)->title().startsWith(QLatin1String("chosen"));
        }));
        QCOMPARE(JVbrowserFixture::view(b)->title(), result);
        b->hide();
    }

    void selfRemovalWaitsForTheLoops_data()
    {
        QTest::addColumn<QString>("download");
        QTest::newRow("document") << "pdf";
        QTest::newRow("page for a spreadsheet") << "mhtml";
    }
    // A browser that removes itself once its download is opened is out of sight at once, and
    // freed only once no nested loop runs any more.
    void selfRemovalWaitsForTheLoops()
    {
        QFETCH(QString, download);
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        JVdialogs::setHandler([](const JVdialogs::Request &r, QDialog *) -> QVariant {
            if (r.kind == JVdialogs::PopupMenu)
                return int(r.buttons.indexOf(QStringLiteral("Open Page in Excel")));
            return QVariant();
        });
        {
            const JVdialogs::LoopScope loop;
            if (download == QLatin1String("pdf"))
                JVbrowserFixture::view(b)->load(QUrl(http.url(QStringLiteral("/report.pdf"))));
            else
                b->ShowContextMenu(QPoint(5, 5));
            QTRY_VERIFY_WITH_TIMEOUT(!JVlauncher::openedUrls().isEmpty(), 20000);
            QVERIFY(b);
            QVERIFY(JVdialogs::isReleased(b));
            QVERIFY(!b->isVisible());
        }
        QTRY_VERIFY(!b);
    }

    // Run as root, the web engine starts without its sandbox, which it otherwise refuses: one
    // diagnostic line says so.
    void engineAsRootRunsWithoutItsSandbox()
    {
        const QByteArray before = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        QString asUser, asRoot, again;
        QStringList lines;
        {
            JVwarningLog warnings;
            asUser = JVbrowserFactory::prepareEngine(false);
            const bool setAsUser = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
            asRoot = JVbrowserFactory::prepareEngine(true);
            again = JVbrowserFactory::prepareEngine(true);
            lines = warnings.lines;
            QVERIFY(!setAsUser);
        }
        const QByteArray set = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        if (before.isNull())
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        else
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", before);
        QCOMPARE(set, QByteArray("1"));
        QCOMPARE(lines, QStringList{QStringLiteral("JVbrowserFactory::prepareEngine running as "
                                                   "root: the web engine starts without its "
                                                   "sandbox")});
        QCOMPARE(asUser, QString());
        QCOMPARE(asRoot, QString());
        QCOMPARE(again, QString());
    }

    // Without its helper program the engine would end the program at its start: it is not
    // started, and the reason names where the helper was looked for.
    void engineWithoutItsHelperCannotStart()
    {
        const QByteArray before = qgetenv("QTWEBENGINEPROCESS_PATH");
        qputenv("QTWEBENGINEPROCESS_PATH", "/no/such/QtWebEngineProcess");
        const QString problem = JVbrowserFactory::prepareEngine(false);
        if (before.isNull())
            qunsetenv("QTWEBENGINEPROCESS_PATH");
        else
            qputenv("QTWEBENGINEPROCESS_PATH", before);
        QCOMPARE(problem, QStringLiteral("The web engine's helper program is missing: "
                                         "/no/such/QtWebEngineProcess"));
        QCOMPARE(JVbrowserFactory::prepareEngine(false), QString());
    }

    void keysOnAWindowBrowser_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ctrl+W closes the window")
            << int(Qt::Key_W) << int(Qt::ControlModifier) << true;
        QTest::newRow("Escape stays with the page")
            << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    }

    // A window browser closes by Ctrl+W as by its close button: hidden, kept, geometry saved.
    // Escape belongs to the page, which sees it and keeps its window.
    void keysOnAWindowBrowser()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        http.page("/keys.html",
                  "<html><head><title>Keys</title></head><body><input id='f' autofocus>"
                  "<script>document.addEventListener('keydown', function(e) {"
                  " document.title = 'Key ' + e.key; });</script></body></html>");
        QPointer<wkBrowser> b = shownBrowser(QStringLiteral("/keys.html"));
        QVERIFY(b);
        b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b));
        JVbrowserFixture::view(b)->setFocus();
        QVERIFY(waitFor([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && JVbrowserFixture::view(b)->isAncestorOf(focus);
        }));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        Qt::KeyboardModifiers(modifiers));
        if (closes) {
            QVERIFY(waitFor([&] { return !b->isVisible(); }, 10000));
            QVERIFY(b);
            QVERIFY(
                !QSettings().value(QStringLiteral("wkBrowser/geometry")).toByteArray().isEmpty());
            return;
        }
        QVERIFY(waitFor(
            [&] { return JVbrowserFixture::view(b)->title() == QLatin1String("Key Escape"); },
            10000));
        QVERIFY(b->isVisible());
        QVERIFY(!QSettings().contains(QStringLiteral("wkBrowser/geometry")));
        b->hide();
    }

    // The page draws no focus of its own: the view that has the keyboard shows the mark over
    // the page, in the window's colours (the view's own highlight is the page's selection).
    void viewMarksItsFocus()
    {
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        JVfocusMark::giveMarkColours(b);
        b->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(b));
        QWidget *view = JVbrowserFixture::view(b);
        view->clearFocus();
        QVERIFY(!JVfocusMark::fault(view, view->rect()).isEmpty());
        view->setFocus(Qt::TabFocusReason);
        QVERIFY(waitFor([&] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == view || view->isAncestorOf(focus));
        }));
        QVERIFY(waitFor([&] { return JVfocusMark::fault(view, view->rect()).isEmpty(); }, 5000));
        b->hide();
    }

    void closedWindowGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("Ctrl+W") << true;
        QTest::newRow("the close button") << false;
    }

    // Without a window manager nothing but the program gives the keyboard back: once the
    // browser's window has gone, its owner's window has it again.
    void closedWindowGivesTheKeyboardBack()
    {
        QFETCH(bool, byKey);
        owner->resize(300, 200);
        owner->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
        QPointer<wkBrowser> b = shownBrowser();
        QVERIFY(b);
        if (byKey) {
            closeByKey(b);
        } else {
            b->activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), b.data());
            // What the window manager's close button sends.
            QCloseEvent close;
            QApplication::sendEvent(b.data(), &close);
        }
        QVERIFY(waitFor([&] { return !b->isVisible(); }, 10000));
        QTRY_COMPARE(QApplication::activeWindow(), owner.get());
    }

    // Ctrl+W to a window once it has the keyboard, as a user gives it. Qt's own wait for an
    // active window can return while another window of the page has the keyboard.
    static void closeByKey(QWidget *window)
    {
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_W, Qt::ControlModifier);
    }

    void popupOpensAWindowOfItsOwn_data()
    {
        QTest::addColumn<QString>("features");
        QTest::addColumn<QString>("closedBy");
        QTest::newRow("dialog, closed by its page") << "width=300"
                                                    << "page";
        QTest::newRow("dialog, closed by the user") << "width=300"
                                                    << "user";
        QTest::newRow("dialog, closed by Ctrl+W") << "width=300"
                                                  << "key";
        QTest::newRow("tab, closed by its page") << ""
                                                 << "page";
        QTest::newRow("tab, goes with the browser") << ""
                                                    << "browser";
        QTest::newRow("tab, goes with the browser while loading") << ""
                                                                  << "loading";
    }

    // Every popup, one with window features (a dialog) too, is a window of its own that shows
    // the page; it closes on the page's window.close() or by the user, and is freed then.
    void popupOpensAWindowOfItsOwn()
    {
        QFETCH(QString, features);
        QFETCH(QString, closedBy);
        http.page("/opener.html",
                  "<html><head><title>Opener</title></head><body><script>window.open("
                  "'/second.html', '_blank', '" +
                      features.toLatin1() + "');</script></body></html>");
        QPointer<wkBrowser> b = shownBrowser(QStringLiteral("/opener.html"));
        QVERIFY(b);
        JVbrowserFixture::view(b)->page->settings()->setAttribute(
            QWebEngineSettings::JavascriptCanOpenWindows, true);
        QSignalSpy openerLoaded(JVbrowserFixture::view(b), &QWebEngineView::loadFinished);
        JVbrowserFixture::view(b)->reload();
        QVERIFY(waitFor([&] { return JVbrowserFixture::view(b)->popupView; }));
        QPointer<JVwebView> popup = JVbrowserFixture::view(b)->popupView;
        QPointer<QWidget> window = popup->window();
        QVERIFY(window != b.data());
        QVERIFY(window->isWindow());
        QCOMPARE(JVbrowserFixture::view(b)->popupWindows.size(), 1);
        QCOMPARE(JVbrowserFixture::view(b)->popupWindows.first().data(), window.data());
        if (closedBy == QLatin1String("loading")) {
            delete b.data();
            QVERIFY(!window && !popup);
            return;
        }
        QVERIFY(waitFor([&] {
            return window->windowTitle() == QLatin1String("Second page") && window->isVisible() &&
                   popup->isVisible();
        }));

        if (closedBy == QLatin1String("page"))
            popup->page->runJavaScript(QStringLiteral("window.close();"));
        else if (closedBy == QLatin1String("user"))
            QVERIFY(window->close());
        else if (closedBy == QLatin1String("key")) {
            // The opener takes the keyboard back when its page has loaded, and each popup when
            // the engine shows it (the first load opened one too): all that is over first.
            QVERIFY(waitFor([&] {
                if (openerLoaded.count() == 0)
                    return false;
                for (const QPointer<QWidget> &other : JVbrowserFixture::view(b)->popupWindows) {
                    if (other && (!other->isVisible() ||
                                  other->windowTitle() != QLatin1String("Second page")))
                        return false;
                }
                return true;
            }));
            closeByKey(window);
        } else {
            delete b.data();
        }
        QVERIFY(waitFor([&] { return !window && !popup; }, 10000));
        // The page's window gives the keyboard back to the browser's.
        if (closedBy == QLatin1String("key"))
            QTRY_COMPARE(QApplication::activeWindow(), b.data());
        if (b)
            b->hide();
    }
};

JV_BROWSER_TEST_MAIN(BrowserTest)
#include "tst_x11_browser.moc"
