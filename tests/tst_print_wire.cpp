// A print description file fetched with "<FILEMOVE>" GET and "[EXEC]" opens the print viewer,
// and a print run answers the server on the session connection, against the test server.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "print/JVpMain.h"
#include "print/JVprint.h"

#include <QDir>
#include <QFileInfo>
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

private slots:
    void initTestCase()
    {
        JVtest::trustTestServer();
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
        work = JVtest::rootDir() + QStringLiteral("/printwire");
        QVERIFY(QDir().mkpath(work));
    }

    void cleanup()
    {
        JVdialogs::setHandler(nullptr);
        session.reset();
    }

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
        QCOMPARE(viewer->printView->descriptionFile, QFileInfo(written).absoluteFilePath());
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
