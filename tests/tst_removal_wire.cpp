// Windows the server removes, through a real connection against the scripted test server: a
// removed window (a form, a tab form, a section, the first form with TIMEOUT) answers nothing
// for what was typed into it, the popup menus opened for a window close with it (scripted, and
// opened by a right click with nothing scripted), a list's row menu acts on the row it was
// opened for, and boxes of every kind nest only so deep.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "forms/Form.h"
#include "forms/JVmenu.h"
#include "forms/JVmenuButton.h"
#include "forms/TabForm.h"
#include "forms/fields/MemoQuery.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/LView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace {

QString layoutLine(int kind)
{
    return QStringLiteral("<FORM>|LAYOUT|0| |%1|50|50|0|0|0|Second| | |</FORM>").arg(kind);
}

QString tabFormLine(int form, int place)
{
    return QStringLiteral("<TF>|CREATE|%1|%2| | | | | | |Customer|Main|0| | | | |</TF>")
        .arg(form)
        .arg(place);
}

const QString listLine =
    QStringLiteral("<LV>|CREATE|%1|0|0|x@Orders|Order*^Customer^Amount@R|x:Del,666,Delete| |</LV>");

const QString gridLine = QStringLiteral(
    "<GEDIT>|CREATE|2|0|5~3~0^1~2^1~2| |Lines|Item~0~N^Qty~0~~0~0|x:Save,601,Keep|</GEDIT>");

// Opens the context menu of `target` as the Menu key does, once the event loop runs: the menu's
// own loop then runs under the test's wait, not under the test itself.
// The grid's own menu, opened from the event loop as a right click would.
void openGridMenuLater(const QPointer<GridEdit> &table)
{
    QMetaObject::invokeMethod(
        qApp,
        [table] {
            if (table)
                table->contextMenuSlot(0, 0, table->mapToGlobal(QPoint(10, 10)));
        },
        Qt::QueuedConnection);
}

void openMenuLater(QWidget *target)
{
    const QPointer<QWidget> guard(target);
    QMetaObject::invokeMethod(
        qApp,
        [guard] {
            if (!guard)
                return;
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                    guard->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(guard, &event);
        },
        Qt::QueuedConnection);
}

} // namespace

class RemovalWireTest : public JVsessionTest
{
    Q_OBJECT

    // Form 1 (the session's first) and form 2 of `kind`, both shown.
    bool openTwoForms(int kind = 2)
    {
        return openForm() &&
               session->ask(layoutLine(kind), QStringLiteral("!<FORM>|LAYOUT")) ==
                   QStringLiteral("!<FORM>|LAYOUT|2|</FORM>") &&
               run(QStringLiteral("<FORM>|FOCUS|2|</FORM>"));
    }

    // Tab form 5001 in form `holder` (in section 1 of a type-7 form 2), with field 0 of `type`
    // and a text field 1, and the keyboard in field 0. List 1001 in the other form is where the
    // keyboard goes when the tab form's window hides.
    bool openFieldIn(int holder, int kind, int type)
    {
        if (kind == 7 && !run(QStringLiteral("<FORM>|ADDSECTION|2|1|</FORM>")))
            return false;
        if (createInForm(tabFormLine(holder, kind == 7 ? 1 : 0), QStringLiteral("!<TF>|CREATED")) !=
            QStringLiteral("!<TF>|CREATED|5001|</TF>"))
            return false;
        if (session->ask(listLine.arg(holder == 1 ? 2 : 1), QStringLiteral("!<LV>|CREATED")) !=
            QStringLiteral("!<LV>|CREATED|1001|</LV>"))
            return false;
        if (!session->play({JVfieldLine(0, type).prompt(QStringLiteral("First")),
                            JVfieldLine(1).prompt(QStringLiteral("Second")),
                            QStringLiteral("<TF>|SD|5001| |1|0| | | | |1|</TF>")}))
            return false;
        return keysOf(0) && JVtestServer::waitUntil([] { return keysOf(0)->hasFocus(); }, 5000);
    }

    // The widget of field `qn` that has the keyboard: its memo or its line editor.
    static QWidget *keysOf(int qn)
    {
        TQuery *field = query(qn);
        if (!field)
            return nullptr;
        if (MemoQuery *memo = field->getMemo())
            return memo;
        return field->lineEditor();
    }

    // Sends a line that may end the session and returns every answer after `from`.
    QStringList answersAfter(const QString &line, int from)
    {
        peer()->sendLine(line);
        if (!session->markDelivered())
            return {QStringLiteral("(the line never arrived)")};
        return session->answersSince(from);
    }

protected:
    void initTest() override { useStyleSheets = false; }
    void prepareTestCase() override { JVglobals::initThemes(); }
    void cleanupTest() override { JVdialogs::setHandler(nullptr); }

private slots:
    // Hiding a removed window moves the keyboard out of the field the user typed in; that
    // field's report must not reach the server.
    void typedTextIsNotSentAfterTheRemoval_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("holder");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("removal");
        QTest::newRow("form") << 2 << 2 << 0 << "ab"
                              << "<FORM>|DELETE|2|</FORM>";
        QTest::newRow("tab form") << 2 << 2 << 0 << "ab"
                                  << "<FORM>|DELETE|5001|</FORM>";
        QTest::newRow("section") << 7 << 2 << 0 << "ab"
                                 << "<FORM>|DELSECTION|2|1|</FORM>";
        QTest::newRow("first form with TIMEOUT") << 2 << 1 << 0 << "ab"
                                                 << "<FORM>|DELETE|1|TIMEOUT|3|</FORM>";
        QTest::newRow("time field, form") << 2 << 2 << 10 << "99"
                                          << "<FORM>|DELETE|2|</FORM>";
    }
    void typedTextIsNotSentAfterTheRemoval()
    {
        QFETCH(int, kind);
        QFETCH(int, holder);
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, removal);
        QVERIFY(openTwoForms(kind));
        QVERIFY(openFieldIn(holder, kind, type));
        QTest::keyClicks(keysOf(0), typed);
        const int from = peer()->answerLines().size();
        QCOMPARE(answersAfter(removal, from), QStringList());
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // The answer road itself: whatever a released window, or one inside it, still emits is
    // dropped with one diagnostic line, whether or not its links were cut.
    void answersOfAReleasedWindowAreDropped_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("the form") << "form"
                                  << "<FORM>|TRIGGER|2";
        QTest::newRow("a tab form in it") << "tab form"
                                          << "<TF>|CHANGEDATA|5001";
        QTest::newRow("a list in it") << "list"
                                      << "<LV>|RESPONSE|1001";
    }
    void answersOfAReleasedWindowAreDropped()
    {
        QFETCH(QString, window);
        QFETCH(QString, dropped);
        QVERIFY(openTwoForms());
        QCOMPARE(createInForm(tabFormLine(2, 0), QStringLiteral("!<TF>|CREATED")),
                 QStringLiteral("!<TF>|CREATED|5001|</TF>"));
        QCOMPARE(session->ask(listLine.arg(2), QStringLiteral("!<LV>|CREATED")),
                 QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        QPointer<Form> second = Form::getForm(2);
        QPointer<TabForm> tabForm = TabForm::getTabForm(5001);
        QPointer<LView> list = LView::getLView(1001);
        const int from = peer()->answerLines().size();
        JVdialogs::releaseWhenIdle(second);
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(QStringLiteral("pl_Controller::windowAnswer %1 dropped: its "
                                                    "window was removed")
                                         .arg(dropped)));
        if (window == QLatin1String("form"))
            emit second->FormSend(QStringLiteral("<FORM>"), QStringLiteral("TRIGGER|2|999|"));
        else if (window == QLatin1String("tab form"))
            emit tabForm->TabFormSend(QStringLiteral("<TF>"),
                                      QStringLiteral("CHANGEDATA|5001|0|997|ab"));
        else
            emit list->LViewSend(QStringLiteral("<LV>"), QStringLiteral("RESPONSE|1001|560|7"));
        QCOMPARE(session->answersSince(from), QStringList());
    }

    // The tab form the user last worked in is freed while its memo field still has the keyboard:
    // the field lets go of it as it goes, and every other tab form hears of that move while the
    // freed one is half destroyed. Nothing may read it then (the sanitizers' run sees a read).
    void freeingTheLastActiveTabFormWithTheKeyboardInIt()
    {
        QVERIFY(openTwoForms());
        QVERIFY(openFieldIn(2, 2, 17));
        QCOMPARE(createInForm(tabFormLine(1, 0), QStringLiteral("!<TF>|CREATED")),
                 QStringLiteral("!<TF>|CREATED|5002|</TF>"));
        QPointer<TabForm> other = TabForm::getTabForm(5002);
        QPointer<Form> second = Form::getForm(2);
        QVERIFY(other && second);
        QVERIFY(keysOf(0)->hasFocus());
        QVERIFY(query(0)->getTabForm()->submitActive());
        JVdialogs::releaseWhenIdle(second);
        QTRY_VERIFY(!second);
        QVERIFY(other);
        QVERIFY(!other->submitActive());
    }

    // The row menu of a list with rows 7, 8 and 9, opened on row 7: while it is open the server
    // deletes row 7, or moves the current row to 9; the user then picks "Delete".
    void rowMenuActsOnTheRowItWasOpenedFor_data()
    {
        QTest::addColumn<QString>("whileOpen");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("row deleted") << "<LV>|DELITEM|1001|x|7|</LV>" << QStringList();
        QTest::newRow("current row moved")
            << "<FORM>|FOCUS|1001| |9|</FORM>"
            << QStringList{QStringLiteral("!<LV>|RESPONSE|1001|666|7|</LV>")};
    }
    void rowMenuActsOnTheRowItWasOpenedFor()
    {
        QFETCH(QString, whileOpen);
        QFETCH(QStringList, expected);
        QVERIFY(openForm());
        QCOMPARE(createInForm(listLine.arg(1), QStringLiteral("!<LV>|CREATED")),
                 QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        QVERIFY(session->play({QStringLiteral("<LV>|ADD|1001|0|7|Seven|0|</LV>"),
                               QStringLiteral("<LV>|ADD|1001|0|8|Eight|0|</LV>"),
                               QStringLiteral("<LV>|ADD|1001|0|9|Nine|0|</LV>"),
                               QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")}));
        ListView *rows = LView::getLView(1001)->getListView();
        QVERIFY(rows->hasFocus() ||
                JVtestServer::waitUntil([rows] { return rows->hasFocus(); }, 5000));
        const int from = peer()->answerLines().size();
        bool answered = false;
        JVdialogs::setRealBoxes(0);
        JVdialogs::setHandler([&](const JVdialogs::Request &menu, QDialog *) {
            // The server's line runs inside the menu's own loop.
            peer()->sendLine(whileOpen);
            session->markDelivered();
            answered = true;
            return QVariant(int(menu.buttons.indexOf(QStringLiteral("Delete"))));
        });
        openMenuLater(rows);
        QVERIFY(JVtestServer::waitUntil(
            [&] { return answered && !QApplication::activePopupWidget(); }, 5000));
        QVERIFY(session->markDelivered());
        QCOMPARE(session->answersSince(from), expected);
    }

    // A grid's menu opened on cell (2, 1): the server moves the current cell to (3, 1) while it
    // is open; the entry chosen answers for the cell the menu was opened for.
    void cellMenuActsOnTheCellItWasOpenedFor()
    {
        QVERIFY(openTwoForms());
        QCOMPARE(createInForm(gridLine, QStringLiteral("!<GEDIT>|CREATED")),
                 QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        QVERIFY(session->play({QStringLiteral("<GEDIT>|SETCELLS|10001|2|1|5|</GEDIT>"),
                               QStringLiteral("<GEDIT>|FOCUS|10001|2|1|</GEDIT>")}));
        QPointer<GridEdit> table = GEdit::getGEdit(10001)->table();
        const int from = peer()->answerLines().size();
        bool answered = false;
        JVdialogs::setRealBoxes(0);
        JVdialogs::setHandler([&](const JVdialogs::Request &menu, QDialog *) {
            peer()->sendLine(QStringLiteral("<GEDIT>|FOCUS|10001|3|1|</GEDIT>"));
            session->markDelivered();
            answered = true;
            return QVariant(int(menu.buttons.indexOf(QStringLiteral("Keep"))));
        });
        openGridMenuLater(table);
        QVERIFY(JVtestServer::waitUntil(
            [&] { return answered && !QApplication::activePopupWidget(); }, 5000));
        QCOMPARE(table->currentRow(), 3);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<GEDIT>|RESPONSE|10001|2|1|601|5|</GEDIT>")});
    }

    // A popup menu opened for a window closes once the server removes the window (or the form
    // around it), and nothing chosen in it is sent.
    void menusCloseWithTheirWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("field") << "field";
        QTest::newRow("memo field") << "memo";
        QTest::newRow("list") << "list";
        QTest::newRow("grid") << "grid";
        QTest::newRow("server menu button") << "menu";
    }
    void menusCloseWithTheirWindow()
    {
        QFETCH(QString, window);
        QVERIFY(openTwoForms());
        QString removal = QStringLiteral("<FORM>|DELETE|2|</FORM>");
        std::function<void()> open;
        if (window == QLatin1String("field") || window == QLatin1String("memo")) {
            QVERIFY(openFieldIn(2, 2, window == QLatin1String("memo") ? 17 : 0));
            QWidget *target = keysOf(0);
            open = [target] { openMenuLater(target); };
        } else if (window == QLatin1String("list")) {
            QCOMPARE(createInForm(listLine.arg(2), QStringLiteral("!<LV>|CREATED")),
                     QStringLiteral("!<LV>|CREATED|1001|</LV>"));
            QVERIFY(session->play({QStringLiteral("<LV>|ADD|1001|0|7|Seven|0|</LV>"),
                                   QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")}));
            QWidget *target = LView::getLView(1001)->getListView();
            open = [target] { openMenuLater(target); };
        } else if (window == QLatin1String("grid")) {
            QCOMPARE(createInForm(gridLine, QStringLiteral("!<GEDIT>|CREATED")),
                     QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
            QPointer<GridEdit> table = GEdit::getGEdit(10001)->table();
            open = [table] { openGridMenuLater(table); };
        } else {
            const QString answer = session->ask(
                QStringLiteral("<MENU>|CREATE|0| |2|1|2|10|4|50|40|Main menu|0|</MENU>"),
                QStringLiteral("!<MENU>|CREATED"));
            const int number = JVsessionFixture::numberIn(answer);
            auto *menu = qobject_cast<JVmenu *>(Form::getForm(number));
            QVERIFY(menu && menu->button(0));
            const QString n = QString::number(number);
            QVERIFY(
                session->play({"<MENU>|BUTTON|" + n + "|0| |Orders|Open the orders|ORDERS|</MENU>",
                               "<MENU>|ITEM|" + n + "|0|New order|0|NEWORDER|</MENU>"}));
            removal = QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number);
            QPointer<JVmenuButton> button = menu->button(0);
            open = [button] {
                if (button)
                    QTest::mousePress(button, Qt::RightButton);
            };
        }

        int from = 0;
        bool closed = false;
        bool asked = false;
        JVdialogs::setRealBoxes(0);
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            asked = true;
            QWidget *shown = QApplication::activePopupWidget();
            from = peer()->answerLines().size();
            peer()->sendLine(removal);
            session->markDelivered();
            closed =
                JVtestServer::waitUntil([shown] { return !shown || !shown->isVisible(); }, 2000);
            // One that stayed open is closed as Escape does.
            return QVariant();
        });
        open();
        QVERIFY(JVtestServer::waitUntil([&] { return asked && !QApplication::activePopupWidget(); },
                                        8000));
        QVERIFY(closed);
        QVERIFY(session->markDelivered());
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // The same with nothing scripted: the user opens the menu with a right click on the
    // window and leaves it open; the removal comes over the connection while the menu's own
    // loop runs. The menu closes with its window, without a choice.
    void realMenusCloseWithTheirWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("removal");
        QTest::newRow("field, its form") << "field"
                                         << "<FORM>|DELETE|2|</FORM>";
        QTest::newRow("field, its tab form") << "field"
                                             << "<FORM>|DELETE|5001|</FORM>";
        QTest::newRow("memo field, its form") << "memo"
                                              << "<FORM>|DELETE|2|</FORM>";
        QTest::newRow("list, the list") << "list"
                                        << "<FORM>|DELETE|1001|</FORM>";
        QTest::newRow("list, its form") << "list"
                                        << "<FORM>|DELETE|2|</FORM>";
        QTest::newRow("grid, its form") << "grid"
                                        << "<FORM>|DELETE|2|</FORM>";
    }
    void realMenusCloseWithTheirWindow()
    {
        QFETCH(QString, window);
        QFETCH(QString, removal);
        QVERIFY(openTwoForms());
        QWidget *target = nullptr;
        if (window == QLatin1String("field") || window == QLatin1String("memo")) {
            QVERIFY(openFieldIn(2, 2, window == QLatin1String("memo") ? 17 : 0));
            target = keysOf(0);
        } else if (window == QLatin1String("list")) {
            QCOMPARE(createInForm(listLine.arg(2), QStringLiteral("!<LV>|CREATED")),
                     QStringLiteral("!<LV>|CREATED|1001|</LV>"));
            QVERIFY(session->play({QStringLiteral("<LV>|ADD|1001|0|7|Seven|0|</LV>"),
                                   QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")}));
            target = LView::getLView(1001)->getListView()->viewport();
        } else {
            QCOMPARE(createInForm(gridLine, QStringLiteral("!<GEDIT>|CREATED")),
                     QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
            QVERIFY(run(QStringLiteral("<GEDIT>|FOCUS|10001|0|1|</GEDIT>")));
            target = GEdit::getGEdit(10001)->table()->viewport();
        }
        QVERIFY(target);
        QWindow *shownIn = target->window()->windowHandle();
        QVERIFY(shownIn);

        // Nothing scripted: the menu is Qt's and the user's, in the program's real road.
        struct RealMode
        {
            RealMode() { JVdialogs::setScripted(false); }
            ~RealMode() { JVdialogs::setScripted(true); }
        } realMode;
        int from = 0;
        bool opened = false;
        bool closed = false;
        QTimer user;
        user.setInterval(10);
        connect(&user, &QTimer::timeout, [&] {
            QWidget *shown = QApplication::activePopupWidget();
            if (!shown || opened)
                return;
            opened = true;
            from = peer()->answerLines().size();
            peer()->sendLine(removal);
            closed = session->markDelivered() &&
                     JVtestServer::waitUntil([&] { return !shown->isVisible(); }, 2000);
            // A menu left open is closed by the user, as the test's end.
            if (QWidget *still = QApplication::activePopupWidget())
                QTest::keyClick(still, Qt::Key_Escape);
        });
        user.start();
        QTest::mouseClick(shownIn, Qt::RightButton, {},
                          target->mapTo(target->window(), QPoint(8, 8)));
        QVERIFY(JVtestServer::waitUntil(
            [&] { return opened && !QApplication::activePopupWidget(); }, 8000));
        user.stop();
        QVERIFY(closed);
        QVERIFY(session->markDelivered());
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // Boxes that a list or a grid opens while the server's text is framed nest no deeper than
    // the server's own message boxes: past the cap the rest of the text waits, in order, until
    // a box closes. Each line opens a "Critical" box (a "DELITEM" of a key that is no number, a
    // grid command nobody knows), and the server sends the next line while the last box is
    // open.
    void criticalBoxesNestOnlySoDeep_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("list") << "list"
                              << "<LV>|DELITEM|1001|x|K%1|</LV>"
                              << "LView::deleteItem Critical!"
                              << "Key=K%1 is invalid!";
        QTest::newRow("grid") << "grid"
                              << "<GEDIT>|NOPE%1|10001|</GEDIT>"
                              << "GEdit Critical!"
                              << "Unknown Action: NOPE%1";
    }
    void criticalBoxesNestOnlySoDeep()
    {
        QFETCH(QString, window);
        QFETCH(QString, line);
        QFETCH(QString, title);
        QFETCH(QString, text);
        constexpr int BOXES = 60;
        QVERIFY(openTwoForms());
        if (window == QLatin1String("list"))
            QCOMPARE(createInForm(listLine.arg(2), QStringLiteral("!<LV>|CREATED")),
                     QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        else
            QCOMPARE(createInForm(gridLine, QStringLiteral("!<GEDIT>|CREATED")),
                     QStringLiteral("!<GEDIT>|CREATED|10001|</GEDIT>"));
        const auto lineOf = [&line](int k) {
            return k > BOXES ? QStringLiteral("<SQUERY>|END|</SQUERY>") : line.arg(k);
        };
        const auto held = [&](int k) {
            return controller()->pendingText().contains(lineOf(k) + QLatin1Char('\n'));
        };
        QStringList ran; // the text of each box as it opens, then END
        controller()->setCommandHandler(CMD_SQUERY,
                                        [&ran](const QStringList &args) { ran << field(args, 1); });
        int open = 0;
        int deepest = 0;
        bool closing = false;
        JVdialogs::setRealBoxes(0);
        JVdialogs::setHandler([&](const JVdialogs::Request &box, QDialog *) {
            if (box.title != title)
                return QVariant();
            const int k = ran.size() + 1;
            ran << box.text;
            deepest = std::max(deepest, ++open);
            if (!closing) {
                peer()->sendLine(lineOf(k + 1));
                JVtestServer::waitUntil(
                    [&] { return closing || ran.contains("END") || held(k + 1); }, 10000);
                if (!closing && held(k + 1)) {
                    // At the cap: the rest of the server's text arrives and is held too.
                    for (int next = k + 2; next <= BOXES + 1; ++next)
                        peer()->sendLine(lineOf(next));
                    JVtestServer::waitUntil([&] { return held(BOXES + 1); }, 10000);
                }
                closing = true;
            }
            --open;
            return QVariant(int(QMessageBox::Ok));
        });
        peer()->sendLine(lineOf(1));
        QVERIFY(JVtestServer::waitUntil([&] { return ran.contains("END") && open == 0; }, 30000));
        QCOMPARE(deepest, int(pl_Controller::MAX_BOX_DEPTH));
        QStringList expected;
        for (int k = 1; k <= BOXES; ++k)
            expected << text.arg(k);
        QCOMPARE(ran, expected << QStringLiteral("END"));
        QCOMPARE(controller()->pendingText(), QString());
        QVERIFY(!controller()->isStopped());
    }
};

JV_TEST_MAIN(RemovalWireTest)
#include "tst_removal_wire.moc"
