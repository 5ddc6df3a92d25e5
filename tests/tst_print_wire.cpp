// A print description file fetched with "<FILEMOVE>" GET and "[EXEC]" opens the print viewer,
// and a print run answers the server on the session connection, against the test server.

#include "JVprintFixture.h"
#include "JVsessionFixture.h"
#include "bench/ProcStatus.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "print/JVpMain.h"
#include "print/JVprint.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QSettings>

namespace {

const QByteArray FORM_PAGES = ".font:Default,12,Bold\n.text:100,100,Invoice 7, page 1\n"
                              ".newPage:\n.text:100,100,page 2\n";

QString getLine(const QString &remoteName, const QString &localName, const QString &size,
                const QString &tail)
{
    return QStringLiteral("<FILEMOVE>|GET| | | |/srv/forms|") + remoteName +
           QStringLiteral("|[TEMP]|") + localName + QLatin1Char('|') + size + tail +
           QStringLiteral("|</FILEMOVE>");
}

// The address sanitizer keeps freed memory in quarantine: there the resident size does not tell
// whether memory was given back, and only the structural checks hold.
#ifdef __SANITIZE_ADDRESS__
constexpr bool residentMemoryTells = false;
#else
constexpr bool residentMemoryTells = true;
#endif

} // namespace

class PrintWireTest : public JVsessionTest
{
    Q_OBJECT

    QString work;

    QList<JVpMain *> viewers() const { return session->page->findChildren<JVpMain *>(); }

    // Waits for the transfer's result line and returns it.
    QString transferResult(int from)
    {
        const int at = peer()->waitForAnswer(QStringLiteral("!<FILEMOVE>|"), from, 10000);
        return at < 0 ? QString() : peer()->answerLines().at(at);
    }

    static JVdialogs::Handler printTo(const QString &pdf, bool accept = true)
    {
        return [=](const JVdialogs::Request &, QDialog *dialog) -> QVariant {
            auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
            if (!printDialog || !accept)
                return QVariant();
            printDialog->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        };
    }

    void initTest() override
    {
        QSettings settings;
        settings.remove(QStringLiteral("JVpMain"));
        settings.remove(QStringLiteral("jvPrint"));
        QVERIFY(startSession());
    }

protected:
    void prepareTestCase() override
    {
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
        work = JVtest::rootDir() + QStringLiteral("/printwire");
        QVERIFY(QDir().mkpath(work));
    }
    void cleanupTest() override { JVdialogs::setHandler(nullptr); }

private slots:
    void fetchAndPrint_data()
    {
        QTest::addColumn<QString>("localName");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("key");
        const QString size = QString::number(FORM_PAGES.size());
        QTest::newRow("key in the extra text") << "invoice.jvp"
                                               << "|[EXEC]|INV7"
                                               << "INV7";
        QTest::newRow("the size as key") << "invoice.jvp"
                                         << "|[EXEC]" << size;
        QTest::newRow("another local name") << "copy.jvp"
                                            << "|[EXEC]|K2"
                                            << "K2";
    }

    // The viewer opens on the file the transfer wrote, and a print run answers with the key.
    void fetchAndPrint()
    {
        QFETCH(QString, localName);
        QFETCH(QString, tail);
        QFETCH(QString, key);
        session->server->serveFile(QStringLiteral("/srv/forms/invoice.jvp"), FORM_PAGES);
        const QString written = JVglobals::dataDirectory() + QStringLiteral("/temp/") + localName;
        QFile::remove(written);
        peer()->sendLine(getLine(QStringLiteral("invoice.jvp"), localName,
                                 QString::number(FORM_PAGES.size()), tail));
        QVERIFY(transferResult(0).startsWith(QStringLiteral("!<FILEMOVE>|COMPLETE|")));
        QVERIFY(JVtestServer::waitUntil([&] { return viewers().size() == 1; }, 5000));
        JVpMain *viewer = viewers().first();
        QCOMPARE(JVprintFixture::descriptionFile(*viewer->printView),
                 QFileInfo(written).absoluteFilePath());
        QCOMPARE(viewer->responseKey, key);
        QCOMPARE(viewer->pageLabel->text(), QStringLiteral("1 of 2"));
        QVERIFY(viewer->isVisible());

        const QString pdf = work + QStringLiteral("/%1.pdf").arg(QTest::currentDataTag());
        JVdialogs::setHandler(printTo(pdf));
        const int from = peer()->answerLines().size();
        QTest::keyClick(viewer->printView, Qt::Key_P);
        const int at = peer()->waitForAnswer(QStringLiteral("<JVPRINT>|"), from, 10000);
        QVERIFY(at >= 0);
        QCOMPARE(peer()->answerLines().at(at),
                 QStringLiteral("<JVPRINT>|PRINTED|") + key + QStringLiteral("||</JVPRINT>"));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // A cancelled print dialog answers nothing.
        JVdialogs::setHandler(printTo(pdf, false));
        const int before = peer()->answerLines().size();
        viewer->printView->print();
        QCOMPARE(session->answersSince(before), QStringList());
    }

    // One print job from the server, fetched and shown: the viewer showing it, or null.
    JVpMain *openJob(const QByteArray &pages, const QString &localName, const QString &key)
    {
        session->server->serveFile(QStringLiteral("/srv/forms/job.jvp"), pages);
        const int from = peer()->answerLines().size();
        peer()->sendLine(getLine(QStringLiteral("job.jvp"), localName,
                                 QString::number(pages.size()), QStringLiteral("|[EXEC]|") + key));
        if (!transferResult(from).startsWith(QStringLiteral("!<FILEMOVE>|COMPLETE|")))
            return nullptr;
        JVpMain *shown = nullptr;
        JVtestServer::waitUntil(
            [&] {
                for (JVpMain *viewer : viewers()) {
                    if (viewer->isVisible() && viewer->responseKey == key &&
                        JVprintFixture::descriptionFile(*viewer->printView).endsWith(localName))
                        shown = viewer;
                }
                return shown != nullptr;
            },
            5000);
        return shown;
    }

    // Prints the job a viewer shows and returns the answer line, "" when none came.
    QString printJob(JVpMain *viewer, const QString &pdf)
    {
        JVdialogs::setHandler(printTo(pdf));
        const int from = peer()->answerLines().size();
        QTest::keyClick(viewer->printView, Qt::Key_P);
        const int at = peer()->waitForAnswer(QStringLiteral("<JVPRINT>|"), from, 10000);
        JVdialogs::setHandler(nullptr);
        return at < 0 ? QString() : peer()->answerLines().at(at);
    }

    // Twenty print jobs, each shown, printed and closed in turn, leave one viewer behind, which
    // holds no page images while it is hidden: memory does not grow with the jobs.
    void printJobsDoNotPileUp()
    {
        // A form background the size of a scanned page, so that each job's images weigh.
        QImage form(1275, 1650, QImage::Format_RGB32);
        form.fill(Qt::white);
        QVERIFY(form.save(JVglobals::dataDirectory() + QStringLiteral("/scanform.png"), "PNG"));
        const QByteArray pages = ".form:0,0,scanform.png\n.text:100,100,Invoice\n";
        long settledKb = 0;
        for (int job = 1; job <= 20; ++job) {
            const QString key = QStringLiteral("J%1").arg(job);
            JVpMain *viewer = openJob(pages, QStringLiteral("job%1.jvp").arg(job), key);
            QVERIFY2(viewer, qPrintable(key));
            QVERIFY(!JVprintFixture::pageBuffer(*viewer->printView).isNull());
            QVERIFY(!JVprintFixture::formImage(*viewer->printView).isNull());
            QCOMPARE(printJob(viewer, work + QStringLiteral("/%1.pdf").arg(key)),
                     QStringLiteral("<JVPRINT>|PRINTED|") + key + QStringLiteral("||</JVPRINT>"));
            QVERIFY(viewer->close());
            QVERIFY(!viewer->isVisible());
            QVERIFY(JVprintFixture::pageBuffer(*viewer->printView).isNull());
            QVERIFY(JVprintFixture::formImage(*viewer->printView).isNull());
            QCOMPARE(viewers().size(), 1);
            if (job == 5)
                settledKb = procStatusKb(QStringLiteral("self"), "VmRSS:");
        }
        if (residentMemoryTells) {
            // Each job's images are some 13 MB: the fifteen after the first five would add
            // about 190 MB if they stayed.
            const long grownKb = procStatusKb(QStringLiteral("self"), "VmRSS:") - settledKb;
            QVERIFY2(settledKb > 0 && grownKb < 48 * 1024, qPrintable(QString::number(grownKb)));
        }
    }

    // A job that comes while the last one is still open gets a viewer of its own; a later job
    // takes a closed one, and its answer goes out once, with its own key.
    void anOpenViewerKeepsItsJob()
    {
        const QByteArray pages = ".text:100,100,Invoice\n";
        QPointer<JVpMain> first = openJob(pages, QStringLiteral("first.jvp"), QStringLiteral("A"));
        QVERIFY(first);
        QPointer<JVpMain> second =
            openJob(pages, QStringLiteral("second.jvp"), QStringLiteral("B"));
        QVERIFY(second);
        QVERIFY(first != second);
        QVERIFY(first->isVisible());
        QVERIFY(JVprintFixture::descriptionFile(*first->printView)
                    .endsWith(QLatin1String("first.jvp")));
        QCOMPARE(first->responseKey, QStringLiteral("A"));

        QVERIFY(first->close());
        QPointer<JVpMain> third = openJob(pages, QStringLiteral("third.jvp"), QStringLiteral("C"));
        QCOMPARE(third.data(), first.data());
        QCOMPARE(viewers().size(), 2);
        QCOMPARE(third->pageLabel->text(), QStringLiteral("1 of 1"));
        const int from = peer()->answerLines().size();
        QCOMPARE(printJob(third, work + QStringLiteral("/third.pdf")),
                 QStringLiteral("<JVPRINT>|PRINTED|C||</JVPRINT>"));
        QCOMPARE(
            session->answersSince(from).count(QStringLiteral("<JVPRINT>|PRINTED|C||</JVPRINT>")),
            1);
        QCOMPARE(second->responseKey, QStringLiteral("B"));
    }

    // Escape closes the viewer as any viewer window closes, the window it came from has the
    // keyboard again, and the next job takes the closed viewer.
    void escapeClosesAndTheNextJobReusesIt()
    {
        QWidget *main = session->page->window();
        main->show();
        const QByteArray pages = ".text:100,100,Invoice\n";
        QPointer<JVpMain> first = openJob(pages, QStringLiteral("first.jvp"), QStringLiteral("A"));
        QVERIFY(first);
        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first.data()));
        QTest::keyClick(first->printView, Qt::Key_Escape);
        QVERIFY(!first->isVisible());
        QTRY_VERIFY(main->isActiveWindow());
        QPointer<JVpMain> next = openJob(pages, QStringLiteral("next.jvp"), QStringLiteral("B"));
        QCOMPARE(next.data(), first.data());
        QCOMPARE(viewers().size(), 1);
        QCOMPARE(next->responseKey, QStringLiteral("B"));
    }

    // The viewer takes the first key sent to its window the moment it opens: nothing of the
    // transfer that brought the job blocks it.
    void firstKeyReachesANewViewer()
    {
        const QByteArray pages = ".text:100,100,Invoice\n";
        QPointer<JVpMain> viewer = openJob(pages, QStringLiteral("k.jvp"), QStringLiteral("K"));
        QVERIFY(viewer);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::keyClick(viewer->windowHandle(), Qt::Key_Escape);
        QVERIFY(!viewer->isVisible());
        QPointer<JVpMain> next = openJob(pages, QStringLiteral("l.jvp"), QStringLiteral("L"));
        QCOMPARE(next.data(), viewer.data());
        QCOMPARE(viewers().size(), 1);
    }

    void nothingOpened_data()
    {
        QTest::addColumn<QString>("remoteName");
        QTest::addColumn<QString>("localName");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("result");
        const QString size = QString::number(FORM_PAGES.size());
        QTest::newRow("no [EXEC]") << "invoice.jvp"
                                   << "invoice.jvp" << size << "| |K"
                                   << "COMPLETE";
        QTest::newRow("an error") << "invoice.jvp"
                                  << "invoice.jvp"
                                  << "0"
                                  << "|[EXEC]|K"
                                  << "ERROR";
        QTest::newRow("a name that leaves the folder") << "invoice.jvp"
                                                       << "../invoice.jvp" << size << "|[EXEC]|K"
                                                       << "ERROR";
        QTest::newRow("not a print file") << "invoice.jvp"
                                          << "invoice.txt" << size << "|[EXEC]|K"
                                          << "COMPLETE";
    }

    // Without "[EXEC]", after a failed transfer, or for another kind of file, no viewer opens.
    void nothingOpened()
    {
        QFETCH(QString, remoteName);
        QFETCH(QString, localName);
        QFETCH(QString, size);
        QFETCH(QString, tail);
        QFETCH(QString, result);
        session->server->serveFile(QStringLiteral("/srv/forms/") + remoteName, FORM_PAGES);
        // An earlier copy in the temp folder must not be opened either.
        QDir().mkpath(JVglobals::dataDirectory() + QStringLiteral("/temp"));
        JVtest::writeFile(JVglobals::dataDirectory() + QStringLiteral("/temp/invoice.jvp"),
                          FORM_PAGES);
        peer()->sendLine(getLine(remoteName, localName, size, tail));
        QVERIFY(transferResult(0).startsWith(QStringLiteral("!<FILEMOVE>|") + result +
                                             QLatin1Char('|')));
        QVERIFY(session->play({}));
        QCoreApplication::processEvents();
        QCOMPARE(viewers().size(), 0);
    }
};

JV_TEST_MAIN(PrintWireTest)
#include "tst_print_wire.moc"
