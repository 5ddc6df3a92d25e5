// The demo application's script played against a session, with the user's part done by the
// test: every screen it builds appears and every step it waits for is answered.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/LBAR.h"
#include "core/widgets/JVFileDialog.h"
#include "files/DirectoryView.h"
#include "files/FilePik.h"
#include "files/ImageViewer.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"

#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/LView.h"
#include "print/JVpMain.h"
#include "print/JVprint.h"
#include <QDate>
#include <QLocale>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>

class DemoWireTest : public JVtestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void demoScriptRunsToItsEnd()
    {
        JVtestScript script;
        QString error;
        QVERIFY2(
            script.load(JVtest::sourceDir() + QStringLiteral("/tools/demo/demo.script"), &error),
            qPrintable(error));
        // The user answers the file question with a file of their own.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString picked = folder.path() + QStringLiteral("/order notes.txt");
        QVERIFY(JVtest::writeFile(picked, "notes"));
        // The invoice is printed to a PDF file.
        const QString pdf = folder.path() + QStringLiteral("/invoice.pdf");
        JVdialogs::setHandler([&picked, &pdf](const JVdialogs::Request &, QDialog *shown) {
            if (auto *print = qobject_cast<QPrintDialog *>(shown)) {
                print->printer()->setOutputFileName(pdf);
                return QVariant(int(QDialog::Accepted));
            }
            auto *dialog = qobject_cast<JVFileDialog *>(shown);
            if (!dialog)
                return QVariant();
            dialog->selectFile(picked);
            return QVariant(int(QDialog::Accepted));
        });
        // The program works in its data folder; the demo's upload names a file below it.
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
        QDir::setCurrent(JVglobals::dataDirectory());
        JVsessionFixture session;
        QVERIFY(session.start(1, &script));
        JVtestConnection *peer = session.peer;
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<FORM>|STARTED")) >= 0);

        // The main form with its title-bar buttons, the menu and the memo.
        QVERIFY(JVtestServer::waitUntil(
            [&] { return !session.page->findChildren<JVmemo *>().isEmpty(); }, 5000));
        // The status line's texts; without a main window there is no launch bar to build.
        QCOMPARE(session.controller->statusTexts,
                 (QStringList{"Orders", "Main branch", "demo", "Ready"}));
        QVERIFY(!session.controller->launchBar);
        Form *main = Form::getForm(session.controller->firstFormNumber);
        QVERIFY(main && main->isVisible());
        QVERIFY(main->getTitleLabel());
        QList<JVmenu *> menus = session.page->findChildren<JVmenu *>();
        QCOMPARE(menus.size(), 1);
        JVmenu *menu = menus.first();
        QVERIFY(menu->isVisible());
        QVERIFY(menu->buttonCount() >= 4);
        QCOMPARE(menu->button(0)->text(), QStringLiteral("Orders"));
        JVmemo *memo = session.page->findChildren<JVmemo *>().first();
        QVERIFY(memo->isVisible());

        // The customer card, built and showing its first field. The transfers' progress windows
        // came and went before it; the offscreen platform gives the activation back to no one.
        QVERIFY(JVtestServer::waitUntil(
            [] {
                const TabForm *card = TabForm::getTabForm(5001);
                return card && card->getTQuery(12);
            },
            5000));
        TabForm *card = TabForm::getTabForm(5001);
        session.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.page.get()));
        QVERIFY(JVtestServer::waitUntil(
            [card] { return card->getTQuery(0)->lineEditor()->hasFocus(); }, 5000));
        QVERIFY(card->isVisible());
        QCOMPARE(card->getTQuery(5)->lineEditor()->text(), QStringLiteral("12-0042"));
        // The server's dates show their day name and age at once, before any edit.
        QCOMPARE(card->getTQuery(1)->getEditor()->extra()->text(),
                 QLocale::system().dayName(QDate(1815, 12, 10).dayOfWeek(), QLocale::LongFormat));
        QVERIFY(card->getTQuery(2)->getEditor()->extra()->text().endsWith(QLatin1String(" y")));
        // The region's list came before the card; the radio group and the memo are built.
        QCOMPARE(card->getTQuery(10)->getChoices().size(), 6);
        QCOMPARE(card->getTQuery(10)->getEditor()->extra()->text(), QStringLiteral("North East"));
        QCOMPARE(card->getTQuery(11)->getRadio()->value(), QStringLiteral("M"));
        QCOMPARE(card->getTQuery(12)->getMemo()->toPlainText(),
                 QStringLiteral("Prefers mornings.\nAsk for Mr Babbage."));
        QCOMPARE(card->bottomDisplay()->cell(0, 1)->text(), QStringLiteral("Balance: $120.00"));

        // The file picker with its tree, its preview and its View button.
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<FILEPIK>|CREATED|11001|")) >= 0);
        FilePik *picker = FilePik::getFilePik(11001, session.controller.get());
        QVERIFY(picker && picker->isVisible());
        QVERIFY(picker->getDirectoryView()->isVisible());
        QVERIFY(picker->getImagePreview()->isVisible());
        Trigger *view = picker->titleButton(0);
        QVERIFY(view);

        // The order lines, filled, with their total below.
        GEdit *lines = GEdit::getGEdit(10001);
        QVERIFY(lines && lines->isVisible());
        QCOMPARE(lines->table()->text(1, 0), QStringLiteral("Staplers"));
        QCOMPARE(lines->table()->text(2, 3), QStringLiteral("120.00"));
        QCOMPARE(lines->bottomDisplay()->cell(0, 1)->text(),
                 QStringLiteral("Order total: $173.70"));
        // The order book: its first block, then the next one once the user scrolls to its end.
        // Found on the page: asking the table for a window not made yet is a fatal error.
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                const QList<LView *> lists = session.page->findChildren<LView *>();
                return lists.size() == 1 &&
                       lists.first()->getListView()->topLevelItemCount() == 50 &&
                       !lists.first()->isBusy();
            },
            5000));
        ListView *book = session.page->findChild<LView *>()->getListView();
        QCOMPARE(book->parentWidget()->findChild<QLabel *>()->text(),
                 QStringLiteral("Open orders"));
        QCOMPARE(book->currentKey, QStringLiteral("2001"));
        QVERIFY(JVtestServer::waitUntil([book] { return book->verticalScrollBar()->maximum() > 0; },
                                        5000));
        book->verticalScrollBar()->setValue(book->verticalScrollBar()->maximum());
        QVERIFY(JVtestServer::waitUntil([book] { return book->topLevelItemCount() == 80; }, 5000));
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<LV>|MORERECS|1001|604|2001|")) >= 0);

        // The file question, and the demo's report of what it got.
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 2; }, 5000));
        QCOMPARE(JVdialogs::requests().at(0).className, QStringLiteral("JVFileDialog"));
        QCOMPARE(JVdialogs::requests().at(0).title, QStringLiteral("Attach a file to the order"));
        QCOMPARE(JVdialogs::requests().at(1).text,
                 QStringLiteral("The file question was answered: SELECTED ") + folder.path() +
                     QStringLiteral(" order notes.txt"));

        // The order list goes down into the temp folder and back up as a copy.
        const QByteArray orders("Order 1001: 12 blue folders\nOrder 1002: 3 staplers\n");
        QVERIFY(peer->waitForAnswer(QStringLiteral(
                    "!<FILEMOVE>|COMPLETE|/srv/demo/uploads/orders-copy.txt|51|")) >= 0);
        QCOMPARE(JVtest::readFile(JVglobals::dataDirectory() + QStringLiteral("/temp/orders.txt")),
                 orders);
        QList<JVtestTransfer *> transfers = session.server->transfers();
        QCOMPARE(transfers.size(), 3);
        QCOMPARE(transfers.at(1)->uploaded(), orders);
        QCOMPARE(transfers.at(2)->requestLine(),
                 QStringLiteral("<FCOPY>|FROMSERVER|/srv/demo/invoice-1001.jvp|993</FCOPY>"));

        // The user: a menu button, the Print button, then the notes.
        menu->button(0)->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 3; }, 5000));
        auto *print = main->findChild<Trigger *>(QStringLiteral("Print"));
        QVERIFY(print);
        print->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 4; }, 5000));
        memo->getSubmitButton()->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 5; }, 5000));
        QCOMPARE(JVdialogs::requests().at(4).text, QStringLiteral("Your notes were saved."));

        // The user changes the customer's name and saves the card with End.
        TQueryEdit *name = card->getTQuery(0)->lineEditor();
        name->setFocus();
        QVERIFY(name->hasFocus() || QTest::qWaitForWindowActive(name->window()));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ada King"));
        QTest::keyClick(name, Qt::Key_End);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 6; }, 5000));
        QCOMPARE(JVdialogs::requests().at(5).text, QStringLiteral("The customer was saved."));
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<TF>|CHANGEDATA|5001|0|999|Ada King|")) >= 0);

        // Last, the picker's View button.
        view->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 7; }, 5000));
        QVERIFY(JVdialogs::requests().at(6).text.startsWith(QLatin1String("Open a picture")));

        // The invoice came down into the temp folder and shows in the print viewer; printing
        // it is reported to the demo.
        QList<JVpMain *> viewers = session.page->findChildren<JVpMain *>();
        QCOMPARE(viewers.size(), 1);
        JVpMain *viewer = viewers.first();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->responseKey, QStringLiteral("INV1001"));
        QCOMPARE(viewer->pageLabel->text(), QStringLiteral("1 of 2"));
        QCOMPARE(viewer->printView->descriptionFile,
                 JVglobals::dataDirectory() + QStringLiteral("/temp/invoice-1001.jvp"));
        QTest::keyClick(viewer->printView, Qt::Key_P);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 9; }, 5000));
        QCOMPARE(JVdialogs::requests().at(7).className, QStringLiteral("QPrintDialog"));
        QCOMPARE(JVdialogs::requests().at(8).text, QStringLiteral("Invoice 1001 was printed."));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // The user changes the staplers' quantity in the order lines and ends it with Return.
        GridEdit *cells = lines->table();
        cells->setFocus();
        cells->setCurrentCell(1, 1);
        QTest::keyClick(cells, Qt::Key_F2);
        auto *quantity = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(quantity);
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("4"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 10; }, 5000));
        QCOMPARE(JVdialogs::requests().at(9).text,
                 QStringLiteral("The order lines answered: RESPONSE 10001 1 1 13 4"));
        QVERIFY(!JVdialogs::fatalRaised());
        JVdialogs::setHandler(nullptr);
    }
};

JV_TEST_MAIN(DemoWireTest)
#include "tst_demo_wire.moc"
