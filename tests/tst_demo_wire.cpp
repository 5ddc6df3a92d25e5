// The demo application's script played against a session, with the user's part done by the
// test: every screen it builds appears and every step it waits for is answered.

#include "JVprintFixture.h"
#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "browser/JVbrowserFactory.h"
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
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

class DemoWireTest : public JVtestCase
{
    Q_OBJECT

    // The demo's own script, played in the data folder, where the program works (the demo's
    // upload names a file below it). No web engine on the offscreen platform: the demo's web
    // page gets no browser, and no box says so (the browser tests show the page).
    void loadDemo(JVtestScript *script)
    {
        QString error;
        QVERIFY2(
            script->load(JVtest::sourceDir() + QStringLiteral("/tools/demo/demo.script"), &error),
            qPrintable(error));
        JVbrowserFactory::setMaker(
            [](QWidget *, const QString &, int) -> JVbrowserWidget * { return nullptr; });
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
        QDir::setCurrent(JVglobals::dataDirectory());
    }

    // The demo played on `session` until `reached` holds.
    void startDemoUntil(JVtestScript *script, JVsessionFixture *session,
                        const std::function<bool()> &reached)
    {
        loadDemo(script);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session->start(1, script));
        QVERIFY(JVtestServer::waitUntil(reached, 20000));
    }

    // The demo played on `session` up to its first step.
    void startDemo(JVtestScript *script, JVsessionFixture *session)
    {
        startDemoUntil(script, session, [&] {
            return JVsessionFixture::statusTexts(session->controller.get())
                .value(0)
                .startsWith(QLatin1String("Step 1 of 11"));
        });
    }

    // The demo played on `session` until its screens are all there: the web page's form is the
    // last window it places and shows, before it waits for the page to load.
    void startDemoScreens(JVtestScript *script, JVsessionFixture *session)
    {
        startDemoUntil(script, session, [&] {
            for (const Form *form : session->page->findChildren<Form *>()) {
                if (form->isVisible() && form->getTitleLabel() &&
                    form->getTitleLabel()->text() == QLatin1String("Web page"))
                    return true;
            }
            return false;
        });
    }

    // The smallest size the demo's page takes, found once.
    QSize smallestPage()
    {
        if (!smallestPageSize.isValid()) {
            JVtestScript script;
            JVsessionFixture session;
            startDemoScreens(&script, &session);
            if (!QTest::currentTestFailed())
                smallestPageSize = session.page->minimumSizeHint();
        }
        return smallestPageSize;
    }
    QSize smallestPageSize;

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    // The launch entries offer only what works here: every program they start is installed, or
    // is the embedded browser.
    void launchEntriesNameProgramsThatAreThere()
    {
        QFile file(JVtest::sourceDir() + QStringLiteral("/tools/demo/demo.script"));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        int programs = 0;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (!line.startsWith(QLatin1String("<LBAR>|")))
                continue;
            const QStringList fields = line.split(QLatin1Char('|'));
            QString type, program;
            if (fields.value(1) == QLatin1String("BUTTON")) {
                type = fields.value(5);
                program = fields.value(8);
            } else if (fields.value(1) == QLatin1String("ITEM")) {
                type = fields.value(3);
                program = fields.value(6);
            }
            if ((type != QLatin1String("U") && type != QLatin1String("E")) ||
                program == QLatin1String("browser.bat"))
                continue;
            ++programs;
            QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), qPrintable(program));
        }
        QVERIFY(programs > 0);
    }

    // Cancel in the main caption ends the session, as the tour's last box and status line say,
    // at any step: here at the first.
    void cancelInTheCaptionEndsTheSession()
    {
        JVtestScript script;
        JVsessionFixture session;
        startDemo(&script, &session);
        if (QTest::currentTestFailed())
            return;
        Form *main = Form::getForm(JVsessionFixture::firstFormNumber(session.controller.get()));
        QVERIFY(main);
        auto *cancel = main->findChild<Trigger *>(QStringLiteral("Cancel"));
        QVERIFY(cancel);
        QSignalSpy stopped(session.controller.get(), &pl_Controller::sessionStopped);
        cancel->click();
        QVERIFY(session.peer->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER|1|417|EXIT|")) >= 0);
        QVERIFY(JVtestServer::waitUntil([&] { return stopped.count() == 1; }, 5000));
        QCOMPARE(stopped.at(0).at(1).toString(), QStringLiteral("Session not Active"));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // At the smallest size the page takes, the windows still lie side by side and below the main
    // form's caption, whose title and buttons stay in sight.
    void smallestPageCoversNoCaption()
    {
        JVtestScript script;
        JVsessionFixture session;
        startDemo(&script, &session);
        if (QTest::currentTestFailed())
            return;
        Form *main = Form::getForm(JVsessionFixture::firstFormNumber(session.controller.get()));
        QVERIFY(main && main->getTitleLabel());
        session.page->resize(session.page->minimumSizeHint());
        QVERIFY(JVtestServer::waitUntil(
            [&] { return session.page->size() == session.page->minimumSizeHint(); }, 5000));
        session.page->layout()->activate();
        const QLabel *caption = main->getTitleLabel();
        const int captionBottom =
            caption->mapTo(session.page.get(), QPoint(0, caption->height())).y();
        QVERIFY(captionBottom > 0);
        QList<QWidget *> windows;
        for (Form *form : session.page->findChildren<Form *>()) {
            if (form != main && form->isVisible() && !qobject_cast<JVmemo *>(form) &&
                form->parentWidget() == session.page.get())
                windows << form;
        }
        QVERIFY(windows.size() >= 6);
        for (int i = 0; i < windows.size(); ++i) {
            QVERIFY2(windows.at(i)->geometry().top() >= captionBottom,
                     qPrintable(QStringLiteral("%1 at %2, the caption ends at %3")
                                    .arg(windows.at(i)->objectName())
                                    .arg(windows.at(i)->geometry().top())
                                    .arg(captionBottom)));
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows.at(i)->geometry().intersects(windows.at(j)->geometry()));
        }
    }

    // The notes come where their cells lie on the page as it is, and keep to their cells as the
    // page's size changes (a window manager resizes the main window, down to its smallest size
    // and up again); the grid's rows and columns follow other rules. On a page of the smallest
    // size the demo's windows leave it, of the size the demo opens with at 1280 x 1024, and
    // resized from either to the other or to a size between, they lie clear of every window and
    // below the main caption. A zero size stands for the smallest.
    void notesClearTheOtherWindows_data()
    {
        QTest::addColumn<QSize>("pageSize");
        QTest::addColumn<QSize>("resizedTo");
        const QSize smallest(0, 0), opening(1216, 850);
        QTest::newRow("smallest") << smallest << QSize();
        QTest::newRow("opening size") << opening << QSize();
        QTest::newRow("opening size, then the smallest") << opening << smallest;
        QTest::newRow("smallest, then the opening size") << smallest << opening;
        QTest::newRow("opening size, then between") << opening << QSize(1000, 700);
    }

    void notesClearTheOtherWindows()
    {
        QFETCH(QSize, pageSize);
        QFETCH(QSize, resizedTo);
        if (pageSize.isNull())
            pageSize = smallestPage();
        if (resizedTo.isNull())
            resizedTo = smallestPage();
        QVERIFY(pageSize.isValid());
        JVtestScript script;
        JVsessionFixture session;
        session.pageSize = pageSize;
        startDemoScreens(&script, &session);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(session.page->size(), pageSize);
        if (resizedTo.isValid()) {
            session.page->resize(resizedTo);
            QCOMPARE(session.page->size(), resizedTo);
            pageSize = resizedTo;
        }
        session.page->layout()->activate();
        Form *main = Form::getForm(JVsessionFixture::firstFormNumber(session.controller.get()));
        QVERIFY(main && main->getTitleLabel());
        const QLabel *caption = main->getTitleLabel();
        const int captionBottom =
            caption->mapTo(session.page.get(), QPoint(0, caption->height())).y();
        const QList<JVmemo *> memos = session.page->findChildren<JVmemo *>();
        QCOMPARE(memos.size(), 1);
        const QRect notes = memos.first()->geometry();
        QVERIFY(session.page->rect().contains(notes));
        const auto text = [](const QRect &r) {
            return QStringLiteral("%1,%2 %3 x %4")
                .arg(r.x())
                .arg(r.y())
                .arg(r.width())
                .arg(r.height());
        };
        int windows = 0;
        QStringList covered;
        for (Form *form : session.page->findChildren<Form *>()) {
            if (form == main || form == memos.first() || !form->isVisible() ||
                form->parentWidget() != session.page.get())
                continue;
            ++windows;
            if (notes.intersects(form->geometry()))
                covered << QLatin1String(form->metaObject()->className()) + QLatin1Char(' ') +
                               text(form->geometry());
        }
        QVERIFY2(covered.isEmpty(),
                 qPrintable(QStringLiteral("the notes at %1 on a page of %2 x %3 cover %4")
                                .arg(text(notes))
                                .arg(pageSize.width())
                                .arg(pageSize.height())
                                .arg(covered.join(QLatin1String(", ")))));
        QVERIFY2(notes.top() >= captionBottom,
                 qPrintable(QStringLiteral("notes at %1, the caption ends at %2")
                                .arg(notes.top())
                                .arg(captionBottom)));
        QVERIFY(windows >= 6);
    }

    // End is the card's save key in every field: the demo answers it with a box at every step,
    // before the card's own step and after it, so that the card never holds its keys back for
    // good and Tab goes on once the box is closed.
    void endOnTheCardIsAnsweredAtEveryStep_data()
    {
        QTest::addColumn<bool>("afterTheCardsStep");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("box");
        const QString saved = QStringLiteral("The customer was saved.");
        const QString unchanged =
            QStringLiteral("Nothing on the card changed: there was nothing to save.");
        QTest::newRow("before the card's step, the name unchanged")
            << false << 0 << "" << unchanged;
        QTest::newRow("before the card's step, the name changed")
            << false << 0 << "Ada King" << saved;
        // The name saved at the card's step still differs from the server's.
        QTest::newRow("after the card's step, the name again") << true << 0 << "" << saved;
        QTest::newRow("after the card's step, the credit limit unchanged")
            << true << 3 << "" << unchanged;
    }
    void endOnTheCardIsAnsweredAtEveryStep()
    {
        QFETCH(bool, afterTheCardsStep);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, box);
        JVtestScript script;
        JVsessionFixture session;
        startDemo(&script, &session);
        if (QTest::currentTestFailed())
            return;
        TabForm *card = TabForm::getTabForm(5001);
        QVERIFY(card && card->getTQuery(12));
        session.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.page.get()));
        QWindow *window = session.page->windowHandle();
        const auto showing = [&](const QString &step) {
            return JVtestServer::waitUntil(
                [&] {
                    return JVsessionFixture::statusTexts(session.controller.get())
                        .value(0)
                        .startsWith(step);
                },
                5000);
        };
        const auto inField = [card](int qn) {
            const QWidget *focus = QApplication::focusWidget();
            const TQuery *query = card->getTQuery(qn);
            for (const QWidget *editor : {static_cast<const QWidget *>(query->getEditor()),
                                          static_cast<const QWidget *>(query->lineEditor())}) {
                if (focus && editor && (focus == editor || editor->isAncestorOf(focus)))
                    return true;
            }
            return false;
        };
        if (afterTheCardsStep) {
            // The order book's steps as their answers; the card's step by its keys.
            session.connection->ClientResponse(QStringLiteral("<MENU>"),
                                               QStringLiteral("ACTION|ORDERS"));
            QVERIFY(showing(QStringLiteral("Step 2 of 11")));
            session.connection->ClientResponse(QStringLiteral("<LV>"),
                                               QStringLiteral("MORERECS|1001|604|2001"));
            QVERIFY(showing(QStringLiteral("Step 3 of 11")));
            QVERIFY(JVtestServer::waitUntil([&] { return inField(0); }, 5000));
            QVERIFY(JVpressKeys(window, QStringLiteral("Ada King{End}")));
            QVERIFY(
                JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 1; }, 5000));
            QVERIFY(showing(QStringLiteral("Step 4 of 11")));
        }
        const int boxes = JVdialogs::requests().size();
        card->getTQuery(field)->setFocus();
        QVERIFY(JVtestServer::waitUntil([&] { return inField(field); }, 5000));
        QVERIFY(JVpressKeys(window, typed + QStringLiteral("{End}")));
        QVERIFY2(JVtestServer::waitUntil([&] { return JVdialogs::requests().size() == boxes + 1; },
                                         5000),
                 "End on the card got no answer");
        QCOMPARE(JVdialogs::lastRequest().text, box);
        QVERIFY(!card->isValidationPending());
        QVERIFY(JVpressKeys(window, QStringLiteral("{Tab}")));
        QVERIFY(JVtestServer::waitUntil([&] { return !inField(field); }, 5000));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void demoScriptRunsToItsEnd()
    {
        JVtestScript script;
        loadDemo(&script);
        if (QTest::currentTestFailed())
            return;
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
        JVsessionFixture session;
        QVERIFY(session.start(1, &script));
        // The page the demo's main window gives at 1280 x 1024, for the layout check.
        session.page->resize(1216, 850);
        JVtestConnection *peer = session.peer;
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<FORM>|STARTED")) >= 0);

        // The main form with its title-bar buttons, the menu and the memo.
        QVERIFY(JVtestServer::waitUntil(
            [&] { return !session.page->findChildren<JVmemo *>().isEmpty(); }, 5000));
        // Without a main window there is no launch bar to build.
        QVERIFY(!JVsessionFixture::launchBar(session.controller.get()));
        Form *main = Form::getForm(JVsessionFixture::firstFormNumber(session.controller.get()));
        QVERIFY(main && main->isVisible());
        QVERIFY(main->getTitleLabel());
        QList<JVmenu *> menus = session.page->findChildren<JVmenu *>();
        QCOMPARE(menus.size(), 1);
        JVmenu *menu = menus.first();
        QVERIFY(menu->isVisible());
        QCOMPARE(menu->buttonCount(), 6);
        const QStringList buttonNames{"Orders",   "Customers", "Stock",
                                      "Invoices", "Reports",   "Help"};
        for (int i = 0; i < buttonNames.size(); ++i)
            QCOMPARE(menu->button(i)->text(), buttonNames.at(i));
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
        QVERIFY(card->isVisible());
        QCOMPARE(card->getTQuery(5)->lineEditor()->text(), QStringLiteral("12-0042"));
        // The server's dates show their day name and age at once, before any edit.
        QCOMPARE(card->getTQuery(1)->getEditor()->extra()->text(),
                 QLocale::system().dayName(QDate(1815, 12, 10).dayOfWeek(), QLocale::LongFormat));
        QVERIFY(card->getTQuery(2)->getEditor()->extra()->text().endsWith(QLatin1String(" y")));
        // The region's list came before the card; the radio group and the memo are built.
        QCOMPARE(card->getTQuery(6)->getChoices().size(), 6);
        QCOMPARE(card->getTQuery(6)->getEditor()->extra()->text(), QStringLiteral("North East"));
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
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<GEDIT>|CREATED|10001|")) >= 0);
        // The first step's hint comes once the screen is built and the web page has loaded.
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return JVsessionFixture::statusTexts(session.controller.get())
                    .value(0)
                    .startsWith(QLatin1String("Step 1 of 11"));
            },
            20000));
        // Its Space lands on the menu: the menu has the focus, after the page took it.
        QCOMPARE(session.page->focusWidget(), menu->button(0));
        GEdit *lines = GEdit::getGEdit(10001);
        QVERIFY(lines && lines->isVisible());
        QCOMPARE(lines->table()->text(1, 0), QStringLiteral("Staplers"));
        QCOMPARE(lines->table()->text(2, 3), QStringLiteral("120.00"));
        QCOMPARE(lines->bottomDisplay()->cell(0, 1)->text(),
                 QStringLiteral("Order total: $173.70"));

        // The windows in the page's grid lie side by side: no two of them overlap. (The notes
        // keep the place the page's size gave them when they came.)
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return JVsessionFixture::statusTexts(session.controller.get())
                    .value(0)
                    .startsWith(QLatin1String("Step 1 of 11"));
            },
            5000));
        QCOMPARE(JVsessionFixture::statusTexts(session.controller.get()).mid(1, 2),
                 (QStringList{"Main branch", "demo"}));
        const auto overlapsNone = [&] {
            QList<QWidget *> windows;
            for (Form *form : session.page->findChildren<Form *>()) {
                if (form != main && form->isVisible() && !qobject_cast<JVmemo *>(form) &&
                    form->parentWidget() == session.page.get())
                    windows << form;
            }
            for (int i = 0; i < windows.size(); ++i) {
                for (int j = i + 1; j < windows.size(); ++j) {
                    if (windows.at(i)->geometry().intersects(windows.at(j)->geometry())) {
                        const QRect a = windows.at(i)->geometry(), b = windows.at(j)->geometry();
                        qWarning("overlap: %d,%d %dx%d / %d,%d %dx%d", a.x(), a.y(), a.width(),
                                 a.height(), b.x(), b.y(), b.width(), b.height());
                        return false;
                    }
                }
            }
            return windows.size() >= 6;
        };
        QVERIFY(JVtestServer::waitUntil(overlapsNone, 5000));
        // Nothing modal came yet: the user's own actions bring the boxes and the viewer.
        QVERIFY(JVdialogs::requests().isEmpty());
        QVERIFY(session.page->findChildren<JVpMain *>().isEmpty());

        session.page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(session.page.get()));
        // Step 1, Orders: the order book, with its first block, takes the focus.
        menu->button(0)->click();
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
        QVERIFY(JVtestServer::waitUntil(
            [book] { return book->currentKey == QLatin1String("2001"); }, 5000));
        // Step 2: the next block once the user scrolls to its end. The offscreen platform's rows
        // are only a few pixels high: a lower page gives the first block something to scroll.
        session.page->resize(1216, 400);
        QVERIFY(JVtestServer::waitUntil([book] { return book->verticalScrollBar()->maximum() > 0; },
                                        5000));
        book->verticalScrollBar()->setValue(book->verticalScrollBar()->maximum());
        QVERIFY(JVtestServer::waitUntil([book] { return book->topLevelItemCount() == 80; }, 5000));
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<LV>|MORERECS|1001|604|2001|")) >= 0);

        // Step 3: the server puts the focus on the customer's name; the user changes it and
        // saves the card with End.
        TQueryEdit *name = card->getTQuery(0)->lineEditor();
        QVERIFY(JVtestServer::waitUntil([name] { return name->hasFocus(); }, 5000));
        QTest::keyClicks(name, QStringLiteral("Ada King"));
        QTest::keyClick(name, Qt::Key_End);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 1; }, 5000));
        QCOMPARE(JVdialogs::requests().at(0).text, QStringLiteral("The customer was saved."));
        QVERIFY(peer->waitForAnswer(QStringLiteral("!<TF>|CHANGEDATA|5001|0|999|Ada King|")) >= 0);

        // Step 4: the user changes the staplers' quantity in the order lines and ends it with
        // Return.
        GridEdit *cells = lines->table();
        QVERIFY(JVtestServer::waitUntil(
            [cells] { return cells->currentRow() == 1 && cells->currentColumn() == 1; }, 5000));
        cells->setFocus();
        QTest::keyClick(cells, Qt::Key_F2);
        auto *quantity = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(quantity);
        quantity->selectAll();
        QTest::keyClicks(quantity, QStringLiteral("4"));
        QTest::keyClick(quantity, Qt::Key_Return);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 2; }, 5000));
        QCOMPARE(JVdialogs::requests().at(1).text,
                 QStringLiteral("The order lines answered: RESPONSE 10001 1 1 13 4"));

        // The order list went down into the temp folder and back up as a copy at the start.
        const QByteArray orders("Order 1001: 12 blue folders\nOrder 1002: 3 staplers\n");
        QVERIFY(peer->waitForAnswer(QStringLiteral(
                    "!<FILEMOVE>|COMPLETE|/srv/demo/uploads/orders-copy.txt|51|")) >= 0);
        QCOMPARE(JVtest::readFile(JVglobals::dataDirectory() + QStringLiteral("/temp/orders.txt")),
                 orders);

        // Steps 5 and 6, Invoices: the invoice comes down into the temp folder and shows in the
        // print viewer; printing it is reported to the demo.
        menu->button(3)->click();
        QVERIFY(JVtestServer::waitUntil(
            [&] { return !session.page->findChildren<JVpMain *>().isEmpty(); }, 5000));
        QList<JVtestTransfer *> transfers = session.server->transfers();
        QCOMPARE(transfers.size(), 3);
        QCOMPARE(transfers.at(1)->uploaded(), orders);
        QCOMPARE(transfers.at(2)->requestLine(),
                 QStringLiteral("<FCOPY>|FROMSERVER|/srv/demo/invoice-1001.jvp|993</FCOPY>"));
        QList<JVpMain *> viewers = session.page->findChildren<JVpMain *>();
        QCOMPARE(viewers.size(), 1);
        JVpMain *viewer = viewers.first();
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->responseKey, QStringLiteral("INV1001"));
        QCOMPARE(viewer->pageLabel->text(), QStringLiteral("1 of 2"));
        QCOMPARE(JVprintFixture::descriptionFile(*viewer->printView),
                 JVglobals::dataDirectory() + QStringLiteral("/temp/invoice-1001.jvp"));
        QTest::keyClick(viewer->printView, Qt::Key_P);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 4; }, 5000));
        QCOMPARE(JVdialogs::requests().at(2).className, QStringLiteral("QPrintDialog"));
        QCOMPARE(JVdialogs::requests().at(3).text, QStringLiteral("Invoice 1001 was printed."));
        QVERIFY(QFileInfo(pdf).size() > 0);

        // Step 7, Reports: the file question, and the demo's report of what it got.
        menu->button(4)->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 6; }, 5000));
        QCOMPARE(JVdialogs::requests().at(4).className, QStringLiteral("JVFileDialog"));
        QCOMPARE(JVdialogs::requests().at(4).title, QStringLiteral("Attach a file to the order"));
        QCOMPARE(JVdialogs::requests().at(5).text,
                 QStringLiteral("The file question was answered: SELECTED ") + folder.path() +
                     QStringLiteral(" order notes.txt"));

        // Steps 8 to 10: the caption's Print button, the notes, the picker's View button. Each
        // says its keys: the main form has the keyboard, Print is its caption's third button.
        const auto hint = [&](const QString &step, const QString &keys) {
            return JVtestServer::waitUntil(
                [&] {
                    const QString text =
                        JVsessionFixture::statusTexts(session.controller.get()).value(0);
                    return text.startsWith(step) && text.contains(keys);
                },
                5000);
        };
        QVERIFY(hint(QStringLiteral("Step 8 of 11"), QStringLiteral("Tab 3 times to Print")));
        QCOMPARE(session.page->focusWidget(), main);
        auto *print = main->findChild<Trigger *>(QStringLiteral("Print"));
        QVERIFY(print);
        print->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 7; }, 5000));
        QVERIFY(hint(QStringLiteral("Step 9 of 11"),
                     QStringLiteral("2 Shift+Tab, Ctrl+End, a line, Ctrl+Return")));
        memo->getSubmitButton()->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 8; }, 5000));
        QCOMPARE(JVdialogs::requests().at(7).text, QStringLiteral("Your notes were saved."));
        QVERIFY(hint(QStringLiteral("Step 10 of 11"), QStringLiteral("Tab to View")));
        view->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 9; }, 5000));
        QVERIFY(JVdialogs::requests().at(8).text.startsWith(QLatin1String("Open a picture")));

        // Step 11, Help: what else there is; the status line says the tour is done.
        menu->button(5)->click();
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 10; }, 5000));
        QVERIFY(JVdialogs::requests().at(9).text.startsWith(QLatin1String("That was the tour")));
        QVERIFY(JVtestServer::waitUntil(
            [&] {
                return JVsessionFixture::statusTexts(session.controller.get())
                    .value(0)
                    .startsWith(QLatin1String("The tour is done"));
            },
            5000));
        QVERIFY(!JVdialogs::fatalRaised());
        JVdialogs::setHandler(nullptr);
    }
};

JV_TEST_MAIN(DemoWireTest)
#include "tst_demo_wire.moc"
