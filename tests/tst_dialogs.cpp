// The box module's real boxes: every kind shows its text as plain characters and opens no link,
// whatever mark-up the text holds; in real-box mode the program's own box, menu or dialog is shown
// and answered, a box that dies with its parent reads as closed, and a real menu closes with
// what it was opened for once that is released. The one deferred deletion frees an object only
// once no nested loop runs, whenever the loops began, and the close-all at the program's end
// closes every open box and menu.

#include "JVseenBox.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"

#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {

const QString markup =
    QStringLiteral("<img src=\"file:///etc/passwd\"><a href=\"//host/share\">x</a>");

} // namespace

class TestDialogs : public JVtestCase
{
    Q_OBJECT

private slots:
    // A box may let the mouse select its text, whatever the style's default; it is still plain
    // text that opens nothing.
    void selectableTextStaysPlain()
    {
        JVdialogs::BoxLook look;
        look.selectableText = true;
        JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup,
                           QMessageBox::Ok, QMessageBox::NoButton, look);
        QVERIFY(JVdialogs::lastRequest().selectableText);

        JVdialogs::setScripted(false);
        SeenBox seen;
        answerNextBox(&seen, QStringLiteral("Return"));
        JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup,
                           QMessageBox::Ok, QMessageBox::NoButton, look);
        QVERIFY(seen.shown);
        QVERIFY(seen.textInteraction & Qt::TextSelectableByMouse);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY(!seen.opensLinks);
    }

    void realBoxMode_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QVariant>("answer");
        // The parent of the box is deleted before the answer comes.
        QTest::addColumn<bool>("parentGoes");
        QTest::addColumn<QString>("expected");
        const QVariant none;
        const QVariant yes = int(QMessageBox::Yes);
        QTest::newRow("question answered") << "question" << yes << false << "Yes";
        QTest::newRow("question closed") << "question" << none << false << "No";
        QTest::newRow("question, parent gone") << "question" << yes << true << "No";
        QTest::newRow("choice answered") << "choice" << QVariant(1) << false << "1";
        QTest::newRow("choice closed") << "choice" << none << false << "2";
        QTest::newRow("choice, parent gone") << "choice" << QVariant(0) << true << "2";
        QTest::newRow("menu answered") << "menu" << QVariant(1) << false << "Two";
        QTest::newRow("menu closed") << "menu" << none << false << "";
        QTest::newRow("menu, parent gone") << "menu" << QVariant(1) << true << "";
        QTest::newRow("text answered") << "text" << QVariant("typed") << false << "typed";
        QTest::newRow("text, parent gone") << "text" << QVariant("typed") << true << "";
        QTest::newRow("file answered")
            << "file" << QVariant("/tmp/out.txt") << false << "/tmp/out.txt";
        QTest::newRow("file closed") << "file" << none << false << "";
        QTest::newRow("file, parent gone") << "file" << QVariant("/tmp/out.txt") << true << "";
    }
    // The real box is up when its answer comes; one whose parent went meanwhile gives the
    // escape answer and takes nobody down with it.
    void realBoxMode()
    {
        QFETCH(QString, opener);
        QFETCH(QVariant, answer);
        QFETCH(bool, parentGoes);
        QFETCH(QString, expected);
        JVdialogs::setScripted(true);
        JVdialogs::setRealBoxes(20);
        QPointer<QWidget> parent = new QWidget;
        parent->show();
        bool sawRealBox = false;
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *dialog) {
            QWidget *shown =
                dialog ? static_cast<QWidget *>(dialog) : QApplication::activePopupWidget();
            sawRealBox = shown && shown->isVisible();
            if (parentGoes)
                delete parent.data();
            return answer;
        });
        QString result;
        if (opener == QLatin1String("question")) {
            const auto button =
                JVdialogs::question(parent, QStringLiteral("T"), QStringLiteral("Q"));
            result = button == QMessageBox::Yes ? "Yes" : button == QMessageBox::No ? "No" : "?";
        } else if (opener == QLatin1String("choice")) {
            result = QString::number(JVdialogs::choice(parent, QMessageBox::Question,
                                                       QStringLiteral("T"), QStringLiteral("C"),
                                                       {"A", "B", "C"}, 0, 2));
        } else if (opener == QLatin1String("menu")) {
            auto *menu = new QMenu(parent);
            menu->addAction(QStringLiteral("One"));
            menu->addAction(QStringLiteral("Two"));
            QAction *chosen = JVdialogs::popup(menu, QPoint(10, 10));
            result = chosen ? chosen->text() : QString();
        } else if (opener == QLatin1String("text")) {
            bool ok = false;
            result = JVdialogs::getText(parent, QStringLiteral("T"), QStringLiteral("L"), QString(),
                                        &ok);
            QCOMPARE(ok, !parentGoes);
        } else {
            result = JVdialogs::getSaveFileName(parent, QStringLiteral("Export"),
                                                QStringLiteral("/tmp"));
        }
        QVERIFY(sawRealBox);
        QCOMPARE(result, expected);
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::loopDepth(), 0);
        delete parent.data();
    }

    void keysGoBackOnceTheBoxHasGone_data()
    {
        QTest::addColumn<bool>("openerGoes");
        QTest::newRow("to the window that had them") << false;
        QTest::newRow("to a window of the program's own when that has gone") << true;
    }

    // Nothing else gives the keyboard back when no window manager runs: once a box has gone, the
    // window that had the keys has them again, or, when that went meanwhile, the program's own
    // window that is still shown.
    void keysGoBackOnceTheBoxHasGone()
    {
        QFETCH(bool, openerGoes);
        JVdialogs::setScripted(true);
        JVdialogs::setRealBoxes(20);
        QWidget main;
        main.show();
        QPointer<QWidget> opener = new QWidget(&main, Qt::Window);
        opener->show();
        opener->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), opener.data());
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            if (openerGoes)
                delete opener.data();
            return QVariant(int(QMessageBox::Ok));
        });
        JVdialogs::information(opener, QStringLiteral("T"), QStringLiteral("Saved."));
        QWidget *expected = openerGoes ? &main : opener.data();
        QTRY_COMPARE(QApplication::activeWindow(), expected);
        delete opener.data();
    }

    void releaseWhenIdle_data()
    {
        QTest::addColumn<int>("delay");
        // Where the release is asked for and where its delay runs out: "outside" every loop,
        // "inside" a loop that is still running then, or "after" that loop ended.
        QTest::addColumn<QString>("released");
        QTest::addColumn<QString>("dueIn");
        QTest::addColumn<bool>("freedInLoop");
        QTest::newRow("no loop, at once") << 0 << "outside"
                                          << "outside" << true;
        QTest::newRow("inside a loop, at once") << 0 << "inside"
                                                << "inside" << false;
        QTest::newRow("inside a loop, delay runs out in it") << 50 << "inside"
                                                             << "inside" << false;
        QTest::newRow("inside a loop, delay runs out after it") << 200 << "inside"
                                                                << "after" << false;
        // A loop that began after the release holds it too.
        QTest::newRow("before a loop, delay runs out in it") << 50 << "outside"
                                                             << "inside" << false;
    }
    void releaseWhenIdle()
    {
        QFETCH(int, delay);
        QFETCH(QString, released);
        QFETCH(QString, dueIn);
        QFETCH(bool, freedInLoop);
        QPointer<QObject> object = new QObject;
        QPointer<QObject> child = new QObject(object);
        // Started just after the release with the same delay, so it fires after the release's
        // own timer: once it has, the delay has run out.
        QTimer due;
        due.setSingleShot(true);
        bool delayRanOut = false;
        connect(&due, &QTimer::timeout, [&delayRanOut] { delayRanOut = true; });
        if (released == QLatin1String("outside")) {
            JVdialogs::releaseWhenIdle(object, delay);
            due.start(delay);
        }
        QVERIFY(JVdialogs::isReleased(child) == (released == QLatin1String("outside")));
        {
            const JVdialogs::LoopScope loop;
            QCOMPARE(JVdialogs::loopDepth(), 1);
            if (released == QLatin1String("inside")) {
                JVdialogs::releaseWhenIdle(object, delay);
                due.start(delay);
            }
            QVERIFY(JVdialogs::isReleased(child));
            QVERIFY(object);
            if (dueIn != QLatin1String("after"))
                QTRY_VERIFY(delayRanOut);
            QVERIFY(JVtest::postedEventsDelivered());
            QCOMPARE(!object, freedInLoop);
        }
        QCOMPARE(JVdialogs::loopDepth(), 0);
        QTRY_VERIFY(!object);
        QVERIFY(!child);
        QVERIFY(JVdialogs::isReleased(object));
    }

    void nestedLoopsHoldTheFree_data()
    {
        // Where the release is asked for: at depth 0, in the outer loop, or in the inner one.
        QTest::addColumn<QString>("releasedIn");
        QTest::addColumn<int>("delay");
        // How long the outer loop runs before the inner one begins.
        QTest::addColumn<int>("innerAfter");
        QTest::newRow("in the inner loop") << "inner" << 0 << 0;
        QTest::newRow("in the inner loop, delay runs out in the outer") << "inner" << 40 << 0;
        QTest::newRow("in the outer loop, before the inner") << "outer" << 0 << 0;
        QTest::newRow("at depth 0, delay runs out in the inner loop") << "depth 0" << 40 << 0;
        QTest::newRow("at depth 0, delay runs out in the outer loop") << "depth 0" << 1 << 30;
    }
    // An outer loop and an inner one, as a box opened inside a box: the removed object is still
    // there when the inner loop ends and while the outer one goes on, and freed once the outer
    // loop has ended.
    void nestedLoopsHoldTheFree()
    {
        QFETCH(QString, releasedIn);
        QFETCH(int, delay);
        QFETCH(int, innerAfter);
        QPointer<QObject> object = new QObject;
        bool aliveInInner = false;
        bool aliveAfterInner = false;
        bool aliveAtOuterEnd = false;
        if (releasedIn == QLatin1String("depth 0"))
            JVdialogs::releaseWhenIdle(object, delay);
        QEventLoop outer;
        const auto innerLoop = [&] {
            if (releasedIn == QLatin1String("outer"))
                JVdialogs::releaseWhenIdle(object, delay);
            {
                const JVdialogs::LoopScope scope;
                QEventLoop inner;
                if (releasedIn == QLatin1String("inner"))
                    JVdialogs::releaseWhenIdle(object, delay);
                // After the delay's timer, then one more pass: a free issued in here would
                // have run by the time the loop quits.
                QTimer::singleShot(delay + 20, &inner, [&] {
                    QTimer::singleShot(0, &inner, [&] {
                        aliveInInner = !object.isNull();
                        inner.quit();
                    });
                });
                inner.exec();
            }
            QCOMPARE(JVdialogs::loopDepth(), 1);
            aliveAfterInner = !object.isNull();
            QTimer::singleShot(delay + 20, &outer, [&] {
                QTimer::singleShot(0, &outer, [&] {
                    aliveAtOuterEnd = !object.isNull();
                    outer.quit();
                });
            });
        };
        {
            const JVdialogs::LoopScope scope;
            QTimer::singleShot(innerAfter, &outer, innerLoop);
            outer.exec();
        }
        QVERIFY(aliveInInner);
        QVERIFY(aliveAfterInner);
        QVERIFY(aliveAtOuterEnd);
        QCOMPARE(JVdialogs::loopDepth(), 0);
        QTRY_VERIFY(!object);
    }

    void aMenuClosesWithWhatItWasOpenedFor_data()
    {
        QTest::addColumn<QString>("openedFor");
        QTest::newRow("its parent") << "parent";
        QTest::newRow("an owner named apart from its parent") << "owner";
        QTest::newRow("a window around its owner") << "window";
    }
    // A real menu, left open: released meanwhile, what it was opened for takes the menu with
    // it, and no choice comes of it.
    void aMenuClosesWithWhatItWasOpenedFor()
    {
        QFETCH(QString, openedFor);
        JVdialogs::setScripted(false);
        struct BackToScripted
        {
            ~BackToScripted() { JVdialogs::setScripted(true); }
        } backToScripted;
        QPointer<QWidget> window = new QWidget;
        auto *field = new QWidget(window);
        window->show();
        QPointer<QMenu> menu = new QMenu(openedFor == QLatin1String("owner") ? nullptr : field);
        menu->addAction(QStringLiteral("Copy"));
        const QPointer<QObject> released(
            openedFor == QLatin1String("window") ? static_cast<QObject *>(window) : field);
        bool closed = false;
        QTimer::singleShot(0, [&] {
            if (!menu || !menu->isVisible())
                return;
            menu->setActiveAction(menu->actions().value(0));
            JVdialogs::releaseWhenIdle(released);
            closed = !menu->isVisible();
            // A menu left open is closed by the user, as the test's end.
            if (menu && menu->isVisible())
                menu->close();
        });
        QAction *chosen = JVdialogs::popup(menu, QPoint(10, 10),
                                           openedFor == QLatin1String("owner") ? field : nullptr);
        QVERIFY(closed);
        QVERIFY(!chosen);
        QCOMPARE(JVdialogs::loopDepth(), 0);
        delete menu.data();
        // Freed once no loop runs any more.
        QTRY_VERIFY(!released);
        delete window.data();
    }

    // The program's end closes the open box and the menu over it, innermost first; each reads
    // as closed with its escape answer.
    void closeAllClosesBoxAndMenu()
    {
        JVdialogs::setScripted(false);
        QPointer<QWidget> parent = new QWidget;
        parent->show();
        QString menuResult = QStringLiteral("not run");
        QTimer::singleShot(0, parent, [&] {
            auto *menu = new QMenu(parent);
            menu->addAction(QStringLiteral("One"));
            QTimer::singleShot(0, parent, [] { JVdialogs::closeAll(); });
            QAction *chosen = JVdialogs::popup(menu, QPoint(10, 10));
            menuResult = chosen ? chosen->text() : QString();
        });
        const auto button = JVdialogs::question(parent, QStringLiteral("T"), QStringLiteral("Q"));
        QCOMPARE(button, QMessageBox::No);
        QCOMPARE(menuResult, QString());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(JVdialogs::loopDepth(), 0);
        delete parent.data();
    }

    void recordedBoxesNamePlainText()
    {
        JVglobals::fatalError(markup);
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::FatalError);
        QCOMPARE(JVdialogs::lastRequest().text, markup);
        QCOMPARE(JVdialogs::lastRequest().textFormat, Qt::PlainText);
        JVdialogs::critical(nullptr, QStringLiteral("T"), markup);
        QCOMPARE(JVdialogs::lastRequest().textFormat, Qt::PlainText);
    }

    // Last: the real fatal box quits, and no event loop runs after it.
    void realBoxesShowPlainText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("choice") << 1;
        QTest::newRow("fatal") << 2;
    }
    void realBoxesShowPlainText()
    {
        QFETCH(int, kind);
        const std::function<void()> open[] = {
            [] {
                JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup);
            },
            [] {
                JVdialogs::choice(nullptr, QMessageBox::Warning, QStringLiteral("T"), markup,
                                  {QStringLiteral("One"), QStringLiteral("Two")});
            },
            [] { JVdialogs::fatal(QStringLiteral("T"), markup, QStringLiteral("Quit")); },
        };
        JVdialogs::setScripted(false);
        SeenBox seen;
        answerNextBox(&seen, QStringLiteral("Return"));
        open[kind]();
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, markup);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY(!seen.opensLinks);
    }
};

JV_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
