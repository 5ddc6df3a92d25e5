// The status line, the progress dialog and the session button driven by the server through a
// real connection against the scripted test server.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/LBAR.h"
#include "core/SessionButton.h"
#include "dispatcher/jvStatusBar.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
QStringList shownLabels()
{
    QStringList texts;
    for (int position = 1; position <= jvStatusBar::LABEL_COUNT; ++position) {
        const QLabel *label = jvStatusBar::label(position);
        texts << (label ? label->text() : QStringLiteral("<none>"));
    }
    return texts;
}
// A FIFO and a thread that opens it for writing and closes it again, over and over: each open
// returns once someone opened the FIFO for reading, who then reads its end at once. Going, it
// opens the FIFO for reading itself to let the thread end.
class FifoWatch
{
public:
    explicit FifoWatch(const QString &path)
        : path_(path.toLocal8Bit())
    {
        // Mode 0600; fails when the path already exists, and then no thread is started.
        made_ = ::mkfifo(path_.constData(), 0600) == 0;
        if (made_)
            writer_ = std::thread([this] {
                while (!stop_) {
                    // Blocks until some reader opens the FIFO.
                    const int fd = ::open(path_.constData(), O_WRONLY);
                    // An open that was released by the destructor's own read open does not count
                    // as the program opening the FIFO.
                    if (!stop_)
                        opened_ = true;
                    if (fd >= 0)
                        ::close(fd);
                }
            });
    }
    ~FifoWatch()
    {
        if (!made_)
            return;
        stop_ = true;
        // Non-blocking, so it returns at once. It releases a writer blocked in open, and it stays
        // open until after join, so a writer that reaches open late still finds a reader and then
        // sees stop_.
        const int fd = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (fd >= 0)
            ::close(fd);
        ::unlink(path_.constData());
    }
    bool isMade() const { return made_; }
    bool wasOpened() const { return opened_; }

private:
    QByteArray path_;
    bool made_ = false;
    // Atomic because the writer thread sets it and the test thread reads it.
    std::atomic<bool> opened_{false};
    std::atomic<bool> stop_{false};
    std::thread writer_;
};

} // namespace

class BarsWireTest : public JVsessionTest
{
    Q_OBJECT

    std::unique_ptr<QMainWindow> window;

    // Hands the session's dispatcher another part of the main window.
    void attach(const std::function<void(pl_SessionSetup &)> &change, pl_Controller *to = nullptr)
    {
        // Defaults to the fixture's own session; eachSessionShowsItsOwnTexts passes the second
        // session's controller.
        pl_Controller *c = to ? to : controller();
        // Starts from the controller's current setup, so fields the callback leaves alone keep
        // their values.
        pl_SessionSetup setup = c->sessionSetup();
        change(setup);
        c->attachSession(setup);
    }
    bool startWithWindow()
    {
        if (!startSession())
            return false;
        attach([this](pl_SessionSetup &s) { s.mainWindow = window.get(); });
        return true;
    }
    QProgressDialog *dialog() const { return JVsessionFixture::progressDialog(controller()); }

protected:
    void initTest() override
    {
        // Launch bar placement depends on this flag; launchBarPlacement sets it per row after the
        // session has started.
        useStyleSheets = false;
        window = std::make_unique<QMainWindow>();
        window->show();
    }
    // The session's setup points at this window, so the window is dropped in the session's cleanup
    // hook.
    void cleanupAfterSession() override { window.reset(); }

private slots:
    // ---- status line ----

    void statusTextsFillTheSixLabels()
    {
        QVERIFY(startWithWindow());
        // The four texts land out of order: One at 1, Four at 2, Two at 3 and Three at 6, while 4
        // shows the host and port and 5 the protocol.
        QVERIFY(run(QStringLiteral("<FORM>|STATLINE|1| |One|Two|Three|Four|</FORM>")));
        const QString host =
            QStringLiteral("localhost:") + QString::number(session->server->port());
        QStringList shown = shownLabels();
        QCOMPARE(shown.mid(0, 4), (QStringList{"One", "Four", "Two", host}));
        // Any TLS 1.x version the connection negotiated is accepted.
        QVERIFY2(shown.at(4).startsWith(QStringLiteral("SSL Secure Protocol:TLSv1.")),
                 qPrintable(shown.at(4)));
        QCOMPARE(shown.at(5), QStringLiteral("Three"));
        QLabel *first = jvStatusBar::label(1);
        QCOMPARE(first->textFormat(), Qt::PlainText);
        QCOMPARE(first->parent(), window->statusBar());

        // A second STATLINE changes the texts of the same object.
        QPointer<jvStatusBar> texts = JVsessionFixture::statusBarTexts(controller());
        // In C++ this is a backslash followed by u007c, sent as those six characters.
        QVERIFY(run(QStringLiteral("<FORM>|STATLINE|1| |<b>x</b>| | |\\u007c|</FORM>")));
        QCOMPARE(JVsessionFixture::statusBarTexts(controller()), texts);
        QCOMPARE(jvStatusBar::label(1), first);
        QCOMPARE(first->text(), QStringLiteral("<b>x</b>"));
        // A "\u" sequence is no reference: it shows as it came.
        QCOMPARE(jvStatusBar::label(2)->text(), QStringLiteral("\\u007c"));

        jvStatusBar::clearLabels();
        QCOMPARE(shownLabels(), (QStringList{"", "", "", "", "", ""}));
        // The session's texts go with its dispatcher.
        session.reset();
        // Flushing deferred deletes lets an object released through deleteLater go before the
        // QPointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(texts.isNull());
    }

    void eachSessionShowsItsOwnTexts()
    {
        QVERIFY(startWithWindow());
        JVsessionFixture second;
        QVERIFY(second.start(2));
        attach([this](pl_SessionSetup &s) { s.mainWindow = window.get(); },
               second.controller.get());
        // START carries the same four texts as STATLINE, so "first c" ends up at position 6.
        QVERIFY(run(QStringLiteral("<FORM>|START|1| |first a|first b|first c|first d| |</FORM>")));
        QVERIFY(second.run(QStringLiteral("<FORM>|STATLINE|1| |second a|b|c|d|</FORM>")));
        // The session that last sent texts shows them, and activating a session puts its own texts
        // back.
        QCOMPARE(jvStatusBar::label(1)->text(), QStringLiteral("second a"));
        controller()->activateSession();
        QCOMPARE(jvStatusBar::label(1)->text(), QStringLiteral("first a"));
        QCOMPARE(jvStatusBar::label(6)->text(), QStringLiteral("first c"));
        second.controller->activateSession();
        // "b", the second text, goes to position 3, as "Two" did above.
        QCOMPARE(jvStatusBar::label(3)->text(), QStringLiteral("b"));
    }

    // ---- progress dialog ----

    void progressDialogFollowsTheServer()
    {
        QVERIFY(startWithWindow());
        QVERIFY(run(QStringLiteral("<PBAR>|CREATE| | |Loading|Reading orders|</PBAR>")));
        QPointer<QProgressDialog> shown = dialog();
        QVERIFY(shown && shown->isVisible());
        QCOMPARE(shown->windowTitle(), QStringLiteral("Loading"));
        // The server's text is shown with trailing spaces added.
        QCOMPARE(shown->labelText(), QStringLiteral("Reading orders         "));
        QCOMPARE(shown->maximum(), 100);
        QCOMPARE(shown->minimumWidth(), 375);
        QVERIFY(!shown->isModal());
        QVERIFY(!(shown->windowFlags() & Qt::WindowContextHelpButtonHint));
        // The dialog's parent is the session's page, not the main window.
        QCOMPARE(shown->parentWidget(), session->page.get());

        QVERIFY(run(QStringLiteral("<PBAR>|METER|40|</PBAR>")));
        QCOMPARE(shown->value(), 40);
        // Cancel answers and keeps the dialog: later commands still reach it.
        const int from = peer()->answerLines().size();
        QPushButton *cancel = shown->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
        QCOMPARE(session->answersSince(from), QStringList{"!<PBAR>|CANCELED||</PBAR>"});
        QVERIFY(shown);
        QVERIFY(run(QStringLiteral("<PBAR>|METER|100|</PBAR>")));
        QCOMPARE(shown->value(), 100);
        QVERIFY(run(QStringLiteral("<PBAR>|CLOSE|</PBAR>")));
        // CLOSE leaves the value alone and does not free the dialog at once; it goes later, within
        // the wait below.
        QCOMPARE(shown->value(), 100);
        QVERIFY(shown);
        QVERIFY(JVtestServer::waitUntil([&] { return shown.isNull(); }, 3000));
        // Without a dialog METER and CLOSE do nothing.
        QVERIFY(run(QStringLiteral("<PBAR>|METER|5|</PBAR>")));
        QVERIFY(run(QStringLiteral("<PBAR>|CLOSE|</PBAR>")));
        QVERIFY(!dialog());
    }

    // The label shows the server's text as it stands: mark-up neither formats nor loads the
    // file it names (a FIFO nobody writes would hold the program for good).
    void progressDialogShowsPlainText()
    {
        QVERIFY(startWithWindow());
        // Made in the private working directory, where the mark-up's relative name points.
        FifoWatch fifo(QDir::current().absoluteFilePath(QStringLiteral("FIFO")));
        QVERIFY(fifo.isMade());
        QVERIFY(run(QStringLiteral("<PBAR>|CREATE| | |T|<img src=\"FIFO\"><b>bold</b>|</PBAR>")));
        QPointer<QProgressDialog> shown = dialog();
        QVERIFY(shown && shown->isVisible());
        // Exposing and grabbing lays out and paints the label, so any image load a rich-text label
        // would do has had its chance before wasOpened is checked.
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        shown->grab();
        const QList<QLabel *> labels = shown->findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first()->textFormat(), Qt::PlainText);
        QCOMPARE(labels.first()->text(), QStringLiteral("<img src=\"FIFO\"><b>bold</b>         "));
        QCOMPARE(shown->labelText(), labels.first()->text());
        QVERIFY(!fifo.wasOpened());
    }

    void secondCreateReplacesTheFirstDialog()
    {
        QVERIFY(startWithWindow());
        QVERIFY(run(QStringLiteral("<PBAR>|CREATE| | |One|first|</PBAR>")));
        QPointer<QProgressDialog> first = dialog();
        QVERIFY(run(QStringLiteral("<PBAR>|CREATE| | |Two|second|</PBAR>")));
        QPointer<QProgressDialog> second = dialog();
        QVERIFY(second && second != first);
        // The first dialog may already be gone, or only hidden while it waits for deferred
        // deletion.
        QVERIFY(!first || first->isHidden());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        // The close of the second dialog removes that one only.
        QVERIFY(run(QStringLiteral("<PBAR>|CLOSE|</PBAR>")));
        QVERIFY(run(QStringLiteral("<PBAR>|CREATE| | |Three|third|</PBAR>")));
        QPointer<QProgressDialog> third = dialog();
        // Only the closed second dialog goes; the third, created after that CLOSE, stays visible.
        QVERIFY(JVtestServer::waitUntil([&] { return second.isNull(); }, 3000));
        QVERIFY(third && third->isVisible());
    }

    // ---- session button ----

    void sessionButtonFollowsTheServer()
    {
        QVERIFY(startWithWindow());
        QToolBar toolbar;
        toolbar.hide();
        // The 4 comes back as the switchSession argument when the button is clicked.
        auto *button = new SessionButton(4, &toolbar, QStringLiteral("DEMO"));
        button->setText(QStringLiteral("Session 4"));
        attach([&](pl_SessionSetup &s) {
            s.sessionButton = button;
            s.sessionToolbar = &toolbar;
        });
        QVERIFY(run(QStringLiteral("<SBAR>|CREATE|ORDERS|</SBAR>")));
        QCOMPARE(button->sessionText(), QStringLiteral("ORDERS"));
        // The second line of the button shows the server's host name.
        QCOMPARE(button->secondText(), QStringLiteral("localhost"));
        QVERIFY(toolbar.isVisible());
        // The button still switches to its own session.
        QSignalSpy switched(button, &SessionButton::switchSession);
        button->click();
        QCOMPARE(switched.takeFirst().at(0).toInt(), 4);

        // The button text is kept as sent, mark-up and all, while the tool tip comes back with &
        // escaped as &amp;.
        QVERIFY(run(QStringLiteral("<SBAR>|BUTTON|Orders <b>open</b>|Tip & more|</SBAR>")));
        QCOMPARE(button->text(), QStringLiteral("Orders <b>open</b>"));
        QCOMPARE(button->toolTip(), QStringLiteral("Tip &amp; more"));
        QVERIFY(run(QStringLiteral("<SBAR>|CLEAR|</SBAR>")));
        // CLEAR brings back the text the button had before CREATE.
        QCOMPARE(button->text(), QStringLiteral("Session 4"));

        // DELETE hides the toolbar only for the session that built the launch bar.
        QVERIFY(run(QStringLiteral("<SBAR>|DELETE|</SBAR>")));
        QVERIFY(toolbar.isVisible());
        // The fixture hands out a reference, so this makes the session count as the launch bar's
        // builder.
        JVsessionFixture::lbarOwner(controller()) = true;
        QVERIFY(run(QStringLiteral("<SBAR>|DELETE|</SBAR>")));
        QVERIFY(toolbar.isHidden());
    }

    void createWithoutANameAsksAndShowsTheToolbar()
    {
        QVERIFY(startWithWindow());
        QToolBar toolbar;
        toolbar.hide();
        attach([&](pl_SessionSetup &s) { s.sessionToolbar = &toolbar; });
        QVERIFY(run(QStringLiteral("<SBAR>|CREATE| |</SBAR>")));
        const JVdialogs::Request box = JVdialogs::lastRequest();
        // The scripted dialogs recorded the box instead of showing it.
        QCOMPARE(box.title, QStringLiteral("Critical! SBAR CREATE"));
        QCOMPARE(box.text, QStringLiteral("Missing application name"));
        QCOMPARE(box.icon, int(QMessageBox::Critical));
        QCOMPARE(box.buttons.size(), 2);
        QVERIFY(toolbar.isVisible());
        // No SBAR answer of any kind went back to the server.
        QCOMPARE(session->answersSince(0).filter(QStringLiteral("SBAR")), QStringList());
    }

    // ---- launch bar ----

    // What the dispatcher asks of the main window for a new launch bar: its side, the bar's
    // orientation and colour; hidden at the left while the menu bar is off. The bar goes back
    // out of the window's hands when its owner deletes it.
    void launchBarPlacement_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<bool>("styleSheets");
        QTest::addColumn<bool>("menuBarOff");
        QTest::addColumn<bool>("left");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<bool>("shown");

        // Each row reads: alignment sent, style sheets, menu bar off, then the expected left flag,
        // the orientation passed to placeLaunchBar, and whether the bar is visible.
        QTest::newRow("left") << "LEFT" << false << false << true << "LEFT" << true;
        QTest::newRow("left, menu bar off") << "LEFT" << false << true << true << "LEFT" << false;
        QTest::newRow("top, a column") << "TOP" << false << true << false << "LEFT" << true;
        QTest::newRow("style sheets: a row on top")
            << "LEFT" << true << false << false << "TOP" << true;
    }

    void launchBarPlacement()
    {
        QFETCH(QString, alignment);
        QFETCH(bool, styleSheets);
        QFETCH(bool, menuBarOff);
        QFETCH(bool, left);
        QFETCH(QString, orientation);
        QFETCH(bool, shown);

        QVERIFY(startWithWindow());
        // Set before CREATE, the command that decides the placement.
        useStyleSheets = styleSheets;
        QWidget host;
        auto *box = new QVBoxLayout(&host);
        host.show();
        QList<QVariantList> placed;
        QList<QObject *> unplaced;
        attach([&](pl_SessionSetup &s) {
            s.menuBarOff = menuBarOff;
            // Records each request and builds the bar in host, so the test sees both what was
            // asked and what came of it.
            s.launchPlaces.placeLaunchBar = [&](bool side, const QString &o, const QColor &c) {
                placed << QVariantList{side, o, c};
                auto *bar = new LBAR(&host, o, c);
                box->insertWidget(0, bar);
                bar->show();
                return bar;
            };
            s.launchPlaces.unplaceLaunchWidget = [&](QObject *widget) { unplaced << widget; };
        });

        // The colour field 10.20.30 is expected back as QColor(10, 20, 30).
        QVERIFY(run(QStringLiteral("<LBAR>|CREATE|%1|10.20.30| |</LBAR>").arg(alignment)));
        QCOMPARE(placed, (QList<QVariantList>{{left, orientation, QColor(10, 20, 30)}}));
        QPointer<LBAR> bar = LBAR::launchBarInstance();
        QVERIFY(bar);
        QCOMPARE(bar->parentWidget(), &host);
        QCOMPARE(bar->orientation, orientation);
        QCOMPARE(bar->isVisible(), shown);
        QCOMPARE(JVsessionFixture::launchBar(controller()).data(), bar.data());
        QVERIFY(JVsessionFixture::lbarOwner(controller()));

        // A second CREATE shows the bar there is; nothing is placed again.
        QVERIFY(run(QStringLiteral("<LBAR>|CREATE|LEFT| |</LBAR>")));
        QCOMPARE(placed.size(), 1);
        QVERIFY(bar->isVisible());

        // Kept as a plain pointer because the QPointer is null once the bar has gone.
        QObject *const made = bar.data();
        QVERIFY(run(QStringLiteral("<LBAR>|DELETE| |</LBAR>")));
        QCOMPARE(unplaced, QList<QObject *>{made});
        QVERIFY(!LBAR::launchBarInstance());
        QVERIFY(!JVsessionFixture::launchBar(controller()));
    }

    // A session whose main window gives the bar no place builds none.
    void launchBarNeedsAPlace()
    {
        QVERIFY(startWithWindow());
        // The window was attached without launchPlaces, so the CREATE has nowhere to put a bar.
        QVERIFY(run(QStringLiteral("<LBAR>|CREATE|LEFT| |</LBAR>")));
        QVERIFY(!LBAR::launchBarInstance());
        QVERIFY(!JVsessionFixture::launchBar(controller()));
        QVERIFY(!JVsessionFixture::lbarOwner(controller()));
    }
};

JV_TEST_MAIN(BarsWireTest)
#include "tst_bars_wire.moc"
