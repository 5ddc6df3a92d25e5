// Server menus and memo windows made by "<MENU>" and "<MEMO>" through a real connection against
// the scripted test server: placement, the CREATED answer, buttons and their item menus, and a
// memo's round trip.

#include "JVsessionFixture.h"
#include "JVshownText.h"
#include "core/JVdialogs.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"

#include <QApplication>
#include <QPushButton>
#include <QTextEdit>

namespace {

// Drives the client through a scripted server connection and checks the windows that menu and memo
// lines build. Each test starts a session, sends wire lines with ask, play or run, or with
// sendLine where a fatal stop is expected, then inspects the forms through the fixture's accessors
// and the static Form registry. createLine builds a CREATE line whose spans decide where the menu
// sits in the page's grid, and createMenu turns the CREATED answer into the JVmenu it names. Memo
// lines are checked for their geometry relative to the page, the decoding of their text and the
// CHANGED answer that closes them.
QString createLine(int count, int rowSpan, int columnSpan, int rows = 2, int columns = 2)
{
    // Fields after CREATE, in order: 0, a blank, the button count, rows, columns, two fixed values
    // 10 and 4 (the huge-button rows put button sizes there), row span, column span, a title and a
    // final 0. The arg order differs from the parameter order because the wire puts rows and
    // columns before the spans: createLine(6, 50, 40, 2, 3) gives "…|6|2|3|10|4|50|40|Main
    // menu|0|…".
    return QStringLiteral("<MENU>|CREATE|0| |%1|%2|%3|10|4|%4|%5|Main menu|0|</MENU>")
        .arg(count)
        .arg(rows)
        .arg(columns)
        .arg(rowSpan)
        .arg(columnSpan);
}

QList<JVmenuButton *> buttonsOf(JVmenu *menu)
{
    // findChildren searches recursively, so every JVmenuButton below the menu counts; tests
    // compare only the count or the whole list before and after, never by position.
    return menu->findChildren<JVmenuButton *>();
}

} // namespace

class MenuMemoWireTest : public JVsessionTest
{
    Q_OBJECT

    JVmenu *createMenu(const QString &line)
    {
        // ask sends the line and returns the answer line that starts with the prefix; the full
        // line is returned, as createdAnswersTheMenusOwnNumber compares it whole.
        const QString answer = session->ask(line, QStringLiteral("!<MENU>|CREATED"));
        const int number = JVsessionFixture::numberIn(answer);
        // Only a positive number is looked up, otherwise null, so the caller's QVERIFY(menu)
        // fails; qobject_cast also gives null when that number belongs to a form that is not a
        // JVmenu.
        return number > 0 ? qobject_cast<JVmenu *>(Form::getForm(number)) : nullptr;
    }

private slots:
    void createCentresTheMenu_data()
    {
        QTest::addColumn<int>("rowSpan");
        QTest::addColumn<int>("columnSpan");
        QTest::addColumn<JVgridCell>("cell");
        // Expected cells centre the spans in a 99-cell grid by integer halving: 50 rows give (99 −
        // 50) / 2 = 24 and 40 columns give (99 − 40) / 2 = 29; one row gives 49 and 99 columns
        // give 0.
        QTest::newRow("50 x 40") << 50 << 40 << JVgridCell{24, 29, 50, 40};
        QTest::newRow("1 x 99") << 1 << 99 << JVgridCell{49, 0, 1, 99};
        // Spans of 0, 100 or below zero are not refused; the menu then takes the whole 99 × 99
        // grid from cell 0, 0.
        QTest::newRow("row span 0") << 0 << 40 << JVgridCell{0, 0, 99, 99};
        QTest::newRow("row span 100") << 100 << 40 << JVgridCell{0, 0, 99, 99};
        QTest::newRow("column span 100") << 40 << 100 << JVgridCell{0, 0, 99, 99};
        QTest::newRow("negative") << -5 << 40 << JVgridCell{0, 0, 99, 99};
    }
    void createCentresTheMenu()
    {
        QFETCH(int, rowSpan);
        QFETCH(int, columnSpan);
        QFETCH(JVgridCell, cell);
        QVERIFY(startSession(2));
        // Setting a pending layout and a busy count of one before the create is what lets the last
        // two checks see that the menu command clears both.
        JVsessionFixture::layoutPending(controller()) = true;
        JVsessionFixture::busyCount(controller()) = 1;
        // Six buttons in 2 rows of 3 fill the button grid exactly.
        JVmenu *menu = createMenu(createLine(6, rowSpan, columnSpan, 2, 3));
        QVERIFY(menu);
        QCOMPARE(cellOf(session->grid, menu), cell);
        QVERIFY(menu->isVisible());
        QCOMPARE(buttonsOf(menu).size(), 6);
        // The controller remembers the first form of a session; a menu created in an otherwise
        // empty session becomes it.
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), menu->getFormNumber());
        // Every menu command releases the layout hold.
        QVERIFY(!JVsessionFixture::layoutPending(controller()));
        QCOMPARE(JVsessionFixture::busyCount(controller()), 0);
    }

    void buttonCountBelowOneMakesFour_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("made");
        // Zero and negative counts both give four buttons, while a count of one is kept, so only
        // values below one are replaced.
        QTest::newRow("0") << 0 << 4;
        QTest::newRow("-2") << -2 << 4;
        QTest::newRow("1") << 1 << 1;
    }
    void buttonCountBelowOneMakesFour()
    {
        QFETCH(int, count);
        QFETCH(int, made);
        QVERIFY(startSession(2));
        JVmenu *menu = createMenu(createLine(count, 50, 40));
        QVERIFY(menu);
        QCOMPARE(buttonsOf(menu).size(), made);
    }

    void createdAnswersTheMenusOwnNumber()
    {
        QVERIFY(startSession(2));
        // Numbers 1 and 2 taken, then 1 freed: the menu gets 1 while two forms live.
        QPointer<Form> a = new Form(1, 100, 100, 0, 0, QStringList{"x"}, nullptr);
        // unique_ptr keeps this form alive to the end of the test, so number 2 stays taken while
        // the menus are made; the QPointer one is deleted by hand below.
        auto b = std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{"x"}, nullptr);
        QCOMPARE(a->getFormNumber(), 1);
        QCOMPARE(b->getFormNumber(), 2);
        delete a;
        // The prefix stops at the tag, so the whole answer, number included, is compared on the
        // next line.
        const QString answer = session->ask(createLine(4, 50, 40), QStringLiteral("!<MENU>"));
        QCOMPARE(answer, QStringLiteral("!<MENU>|CREATED|1|</MENU>"));
        // Two live forms: the one held by unique_ptr and the new menu.
        QCOMPARE(Form::formCount, 2);
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), 1);
        // A second menu leaves the session's first form alone.
        const QString again = session->ask(createLine(4, 50, 40), QStringLiteral("!<MENU>"));
        // With 1 and 2 taken, the second menu gets 3, and firstFormNumber keeps the first menu's
        // 1.
        QCOMPARE(again, QStringLiteral("!<MENU>|CREATED|3|</MENU>"));
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), 1);
    }

    void fullFormTableMakesNoMenu()
    {
        QVERIFY(startSession(2));
        std::vector<std::unique_ptr<Form>> others;
        // Fill the registry until MAXFORMS − 1 forms are alive; with that many the CREATE line
        // must raise a fatal stop and leave no menu.
        while (Form::formCount < Form::MAXFORMS - 1)
            others.push_back(std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{"x"}, nullptr));
        const int before = peer()->answerLines().size();
        // sendLine rather than ask, because no answer comes; the test waits on the fatal flag
        // instead.
        peer()->sendLine(createLine(4, 50, 40));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QCOMPARE(session->answersSince(before), QStringList());
        // Queued deferred deletions run now, so a window already scheduled for deletion is not
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Form::formCount, Form::MAXFORMS - 1);
        // -1 means no first form was recorded: the refused menu never became the session's first
        // window.
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), -1);
    }

    void buttonsAndItemsAnswerActions()
    {
        QVERIFY(startSession(2));
        JVmenu *menu = createMenu(createLine(4, 50, 40));
        QVERIFY(menu);
        const QString n = QString::number(menu->getFormNumber());
        // Button 3 gets no BUTTON line, so its click shows the action a button has before the
        // server sets one.
        JVmenuButton *untouched = menu->button(3);
        JVmenuButton *orders = menu->button(0);
        QVERIFY(untouched && orders);
        // The first BUTTON line sets button 0's caption, tooltip and action, the three ITEM lines
        // fill its item menu, and the last BUTTON line names index 9 on a four-button menu; the
        // final fatal check shows that index raises no fatal stop.
        QVERIFY(session->play({"<MENU>|BUTTON|" + n + "|0| |Orders|Open the orders|ORDERS|</MENU>",
                               "<MENU>|ITEM|" + n + "|0|New order|0|NEWORDER|</MENU>",
                               "<MENU>|ITEM|" + n + "|0|END|0|NOTHING|</MENU>",
                               "<MENU>|ITEM|" + n + "|0|Old orders|0|OLDORDERS|</MENU>",
                               "<MENU>|BUTTON|" + n + "|9| |Nine|x|NINE|</MENU>"}));
        QCOMPARE(orders->text(), QStringLiteral("Orders"));
        // The tooltip goes through JVtest::shownText, so what counts is the text a user sees, not
        // how the tooltip is marked up.
        QCOMPARE(JVtest::shownText(orders->toolTip()), QStringLiteral("Open the orders"));

        // Answer lines are counted before each action so that mid(from) holds only what that
        // action sent.
        int from = peer()->answerLines().size();
        QTest::mouseClick(orders, Qt::LeftButton);
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<MENU>"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from), QStringList{"!<MENU>|ACTION|ORDERS|</MENU>"});

        from = peer()->answerLines().size();
        QTest::mouseClick(untouched, Qt::LeftButton);
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<MENU>"), from) >= 0);
        // An action never set by the server is Command followed by the button's index.
        QCOMPARE(peer()->answerLines().mid(from), QStringList{"!<MENU>|ACTION|Command3|</MENU>"});

        // The right button opens the item menu: Escape sends nothing, an item sends its command.
        JVdialogs::queueAnswer(QVariant());
        from = peer()->answerLines().size();
        // The item menu is opened with a press of the right button, not a full click.
        QTest::mousePress(orders, Qt::RightButton);
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::requests().size() == 1; }, 5000));
        const JVdialogs::Request popup = JVdialogs::lastRequest();
        QCOMPARE(popup.kind, JVdialogs::PopupMenu);
        // The END item is left out of the popup while the item added after it still shows, in the
        // order added.
        QCOMPARE(popup.buttons, (QStringList{"New order", "Old orders"}));
        QCOMPARE(session->answersSince(from), QStringList());
        // Answer 1 picks the second caption shown, Old orders, so its command is what goes out.
        JVdialogs::queueAnswer(1);
        from = peer()->answerLines().size();
        QTest::mousePress(orders, Qt::RightButton);
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<MENU>"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from), QStringList{"!<MENU>|ACTION|OLDORDERS|</MENU>"});
        // One popup per right press, two in all, and neither the empty choice nor the out-of-range
        // button raised a fatal stop.
        QCOMPARE(JVdialogs::requests().size(), 2);
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void focusPutsTheKeyboardOnTheFirstButton()
    {
        QVERIFY(startSession(2));
        JVmenu *menu = createMenu(createLine(4, 50, 40));
        QVERIFY(menu);
        const QString n = QString::number(menu->getFormNumber());
        // FOCUS on a menu activates its window and puts the keyboard on button 0.
        QVERIFY(session->play({"<MENU>|BUTTON|" + n + "|0| |Orders|Open the orders|ORDERS|</MENU>",
                               "<FORM>|FOCUS|" + n + "|</FORM>"}));
        // Waiting for the window to be active first, because a widget in an inactive window cannot
        // hold the focus the next wait looks for.
        QVERIFY(QTest::qWaitForWindowActive(menu->window()));
        QVERIFY(JVtestServer::waitUntil([menu] { return menu->button(0)->hasFocus(); }, 5000));
        const int from = peer()->answerLines().size();
        // Space on the focused push button activates it, sending the same ACTION as a mouse click
        // on button 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<MENU>"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from), QStringList{"!<MENU>|ACTION|ORDERS|</MENU>"});
    }

    void buttonAndItemNeedARealMenu_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fatal");
        // %1 is replaced by a plain form's number, so these rows aim menu commands at a window
        // that exists but is not a menu.
        QTest::newRow("button to a plain form")
            << "<MENU>|BUTTON|%1|0| |Orders|tip|ORDERS|</MENU>" << false;
        QTest::newRow("item to a plain form") << "<MENU>|ITEM|%1|0|New|0|NEW|</MENU>" << false;
        QTest::newRow("button without a number")
            << "<MENU>|BUTTON|0|0| |Orders|t|O|</MENU>" << false;
        QTest::newRow("item with a negative number")
            << "<MENU>|ITEM|-4|0|New|0|NEW|</MENU>" << false;
        // Only a number that names no window at all stops the session; a plain form, zero, a
        // negative number, an unknown sub-command and a bare line are all passed over.
        QTest::newRow("button to no window") << "<MENU>|BUTTON|77|0| |Orders|t|O|</MENU>" << true;
        QTest::newRow("unknown sub-command") << "<MENU>|DELETE|%1|</MENU>" << false;
        QTest::newRow("bare") << "<MENU>|</MENU>" << false;
    }
    void buttonAndItemNeedARealMenu()
    {
        QFETCH(QString, line);
        QFETCH(bool, fatal);
        QVERIFY(startSession(2));
        auto plain =
            std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{"x"}, session->page.get());
        JVmenu *menu = createMenu(createLine(2, 50, 40));
        QVERIFY(menu);
        const QList<JVmenuButton *> before = buttonsOf(menu);
        // Rows without %1 go out unchanged, since QString::arg on a string with no placeholder
        // would print a warning.
        const QString sent =
            line.contains(QLatin1String("%1")) ? line.arg(plain->getFormNumber()) : line;
        peer()->sendLine(sent);
        if (fatal) {
            QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
            // A fatal stop ends the row; the checks below need a session still running.
            return;
        }
        QVERIFY(session->play({}));
        QVERIFY(!JVdialogs::fatalRaised());
        // The very same button objects as before: a stray line neither adds to nor replaces the
        // menu's buttons.
        QCOMPARE(buttonsOf(menu), before);
        // The plain form got no push buttons, so it was not turned into a menu.
        QCOMPARE(plain->findChildren<QPushButton *>().size(), 0);
    }

    void memoRoundTrip()
    {
        QVERIFY(startSession(2));
        const int count = Form::formCount;
        // After EDIT come 0, a blank, width 40 and height 30, then column 5 and row 10, all in
        // hundredths of the page, then a blank and the text.
        QVERIFY(run(QStringLiteral("<MEMO>|EDIT|0| |40|30|5|10| |a^^b|</MEMO>")));
        QCOMPARE(Form::formCount, count + 1);
        // The memo is a direct or nested child of the page, found by type; exactly one must exist.
        QList<JVmemo *> memos = session->page->findChildren<JVmemo *>();
        QCOMPARE(memos.size(), 1);
        QPointer<JVmemo> memo = memos.first();
        QVERIFY(memo->isVisible());
        QVERIFY(memo->isFloating());
        // Not placed in the page's grid, but where its cells are: 5, 10, 40 x 30 of 1000 x 800.
        QCOMPARE(session->grid->indexOf(memo), -1);
        QCOMPARE(memo->geometry(), QRect(50, 80, 400, 240));
        QTextEdit *editor = memo->findChild<QTextEdit *>();
        QVERIFY(editor);
        // Each ^ in the wire text becomes a line break, so a^^b shows as a, an empty line and b.
        QCOMPARE(editor->toPlainText(), QStringLiteral("a\n\nb"));

        QVERIFY(memo->getSubmitButton());
        const int from = peer()->answerLines().size();
        // Submitting sends the text back and closes the memo.
        memo->getSubmitButton()->click();
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<MEMO>"), from) >= 0);
        // The line breaks are turned back into ^ on the way out, so the answer carries the text as
        // it came in.
        QCOMPARE(peer()->answerLines().mid(from), QStringList{"!<MEMO>|CHANGED|a^^b|</MEMO>"});
        // Hidden at once but not yet deleted; the next wait sees the QPointer go null when the
        // memo is destroyed.
        QVERIFY(memo && memo->isHidden());
        QVERIFY(JVtestServer::waitUntil([&] { return !memo; }, 5000));
        // The destroyed memo no longer counts, bringing the form count back to where it started.
        QCOMPARE(Form::formCount, count);
        // A memo is not the session's first window.
        QVERIFY(JVsessionFixture::sessionActive(controller()));
    }

    // The page's size changes (a window manager resizes the main window): a memo keeps to its
    // cells, as the floating forms in the page's grid do, until the user presses on it to move
    // or resize it; from then on it keeps the geometry it has.
    void memoKeepsToItsCellsUntilTheUserMovesIt()
    {
        QVERIFY(startSession(2));
        QVERIFY(run(QStringLiteral("<MEMO>|EDIT|0| |40|30|5|10| |a|</MEMO>")));
        QList<JVmemo *> memos = session->page->findChildren<JVmemo *>();
        QCOMPARE(memos.size(), 1);
        JVmemo *memo = memos.first();
        QCOMPARE(memo->geometry(), QRect(50, 80, 400, 240));
        session->page->resize(500, 400);
        // Halving the page halves every value: 5% of 500 is 25, 10% of 400 is 40, 40% of 500 is
        // 200 and 30% of 400 is 120.
        QCOMPARE(memo->geometry(), QRect(25, 40, 200, 120));
        session->page->resize(1000, 800);
        // Back at the first size the geometry is exactly the first one, so no rounding error
        // builds up across resizes.
        QCOMPARE(memo->geometry(), QRect(50, 80, 400, 240));

        // A press and release at 1, 1 counts as the user taking hold of the memo; from then on it
        // stops following the page.
        QTest::mousePress(memo, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QTest::mouseRelease(memo, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        session->page->resize(500, 400);
        // Still 400 × 240 at 50, 80 on a page now 500 × 400.
        QCOMPARE(memo->geometry(), QRect(50, 80, 400, 240));
    }

    void oddLinesMakeWindowsThatWork_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("answer");
        // A CREATE with no fields at all must still make a menu and answer CREATED.
        QTest::newRow("bare CREATE") << "<MENU>|CREATE|</MENU>"
                                     << "!<MENU>|CREATED|";
        // Count, rows, columns, sizes and spans far out of range and a huge last field: the menu
        // is still made and answered.
        QTest::newRow("huge grid")
            << "<MENU>|CREATE|0| |100|2000000000|-3|99999|-1|50|40|m|123456|</MENU>"
            << "!<MENU>|CREATED|";
        // 101 buttons, one more than the largest count used by the huge-button rows.
        QTest::newRow("too many buttons") << "<MENU>|CREATE|0| |101|2|2|10|10|50|40|m|0|</MENU>"
                                          << "!<MENU>|CREATED|";
        // Memo rows expect no answer at all; only a menu answers CREATED.
        QTest::newRow("bare EDIT") << "<MEMO>|EDIT|</MEMO>"
                                   << "";
        QTest::newRow("memo past the page") << "<MEMO>|EDIT|0| |-5|2000000000|300|-9| | |</MEMO>"
                                            << "";
    }
    void oddLinesMakeWindowsThatWork()
    {
        QFETCH(QString, line);
        QFETCH(QString, answer);
        QVERIFY(startSession(2));
        const int count = Form::formCount;
        const int from = peer()->answerLines().size();
        QVERIFY(session->play({line}));
        // Exactly one new form per row, whatever the numbers were.
        QCOMPARE(Form::formCount, count + 1);
        const QStringList answers = session->answersSince(from);
        if (answer.isEmpty()) {
            QCOMPARE(answers, QStringList());
        } else {
            QCOMPARE(answers.size(), 1);
            // Only the prefix is compared, because the number after CREATED depends on which slots
            // are free.
            QVERIFY(answers.first().startsWith(answer));
        }
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void hugeButtonsKeepTheMenuWithinTheScreens_data()
    {
        QTest::addColumn<QString>("grid");
        // 2147483647 is the largest int, used for both button sizes.
        QTest::newRow("10 x 10 of the largest buttons") << "100|10|10|2147483647|2147483647";
        QTest::newRow("one row of 100") << "100|1|100|2147483647|2147483647";
        QTest::newRow("100 rows, no sizes") << "100|100|1|0|0";
        QTest::newRow("one largest button") << "1|1|1|2147483647|2147483647";
    }
    void hugeButtonsKeepTheMenuWithinTheScreens()
    {
        QFETCH(QString, grid);
        QVERIFY(startSession(2));
        JVmenu *menu = createMenu("<MENU>|CREATE|0| |" + grid + "|50|40|m|0|</MENU>");
        QVERIFY(menu);
        // The panel's minimum size hint and each button's minimum size must fit within
        // desktopSize, however large the requested sizes.
        const QSize screens = JVmenuButton::desktopSize();
        const QSize panel = menu->getPanel()->minimumSizeHint();
        QVERIFY2(panel.width() <= screens.width() && panel.height() <= screens.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(panel.width()).arg(panel.height())));
        for (JVmenuButton *button : buttonsOf(menu)) {
            QVERIFY(button->minimumWidth() <= screens.width());
            QVERIFY(button->minimumHeight() <= screens.height());
        }
        // The curtain's picture of the menu is as large as the menu, no larger.
        const QString n = QString::number(menu->getFormNumber());
        // FOCUS, then CURTAIN CREATE, makes the controller take a picture of the menu for its
        // curtain label.
        QVERIFY(session->play(
            {"<FORM>|FOCUS|" + n + "|</FORM>", "<FORM>|CURTAIN|" + n + "|CREATE|</FORM>"}));
        QVERIFY(JVsessionFixture::curtainLabel(controller()));
        const QSize picture =
            JVsessionFixture::curtainLabel(controller())->pixmap(Qt::ReturnByValue).size();
        // The picture is exactly the menu's size, so a menu kept within the screens gives a
        // picture kept within them.
        QCOMPARE(picture, menu->size());
        // The menu's frame of grid cells around the panel adds a pixel or two per cell at most.
        QVERIFY2(qint64(picture.width()) * picture.height() <=
                     4 * qint64(screens.width()) * screens.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
        // CURTAIN DELETE removes the curtain again and must run without a fatal stop.
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|DELETE|</FORM>"));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void memoIgnoresOtherSubCommands()
    {
        QVERIFY(startSession(2));
        const int count = Form::formCount;
        // SHOW and a bare line leave the form count as it was: of the lines tried here, only EDIT
        // makes a memo.
        QVERIFY(run(QStringLiteral("<MEMO>|SHOW|0| |40|30|5|10| |a|</MEMO>")));
        QVERIFY(run(QStringLiteral("<MEMO>|</MEMO>")));
        QCOMPARE(Form::formCount, count);
    }
};

JV_TEST_MAIN(MenuMemoWireTest)
#include "tst_menu_memo_wire.moc"
