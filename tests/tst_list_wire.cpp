// List windows through a real connection against the scripted test server: CREATE in each kind
// of container and on tab pages, rows, paging, the list's answers, and FOCUS and DELETE of list
// windows, tab forms and forms.

#include "JVsessionFixture.h"
#include "JVshownText.h"
#include "JVwindowKeys.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVtheme.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "lists/LView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

namespace {

QString lvAnswer(const QString &text)
{
    return QStringLiteral("!<LV>|") + text + QStringLiteral("|</LV>");
}

const QString createOnForm1 =
    QStringLiteral("<LV>|CREATE|1|%1|0|x@Orders|Order*^Customer^Amount@R|x:Del,666,Delete| |</LV>");

} // namespace

class ListWireTest : public JVsessionTest
{
    Q_OBJECT

    bool openForm(const QString &kind)
    {
        if (!startSession())
            return false;
        return !session
                    ->ask(QStringLiteral("<FORM>|LAYOUT|0| |%1|100|100|0|0|0|Main| | |</FORM>")
                              .arg(kind),
                          QStringLiteral("!<FORM>|LAYOUT"))
                    .isEmpty() &&
               run(QStringLiteral("<FORM>|FOCUS|1|</FORM>"));
    }

    QString create(const QString &line) { return session->ask(line, QStringLiteral("!<LV>|")); }

    LView *list1001() const { return LView::getLView(1001); }

protected:
    void initTest() override { useStyleSheets = false; }
    void prepareTestCase() override { JVglobals::initThemes(); }

private slots:
    void createInEachContainer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("container");
        QTest::newRow("plain form") << "2" << 0 << "form";
        QTest::newRow("splitter form") << "3" << 0 << "main";
        QTest::newRow("panes left") << "22" << 0 << "left";
        QTest::newRow("panes right") << "22" << 1 << "right";
    }

    void createInEachContainer()
    {
        QFETCH(QString, kind);
        QFETCH(int, place);
        QFETCH(QString, container);
        QVERIFY(openForm(kind));
        QCOMPARE(create(createOnForm1.arg(place)), lvAnswer("CREATED|1001"));
        LView *list = list1001();
        QVERIFY(list);
        Form *form = Form::getForm(1);
        QWidget *expected = container == "main"    ? form->getMainSplitter()
                            : container == "left"  ? form->getLeftPane()
                            : container == "right" ? form->getRightPane()
                                                   : static_cast<QWidget *>(form);
        QCOMPARE(list->parentWidget(), expected);
        QCOMPARE(list->container, static_cast<QWidget *>(form));
    }

    void createOnATabPage()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(session->ask("<TF>|CREATE|1|1| | | | | | |Customer|Main^Notes|0| | | | |</TF>",
                              "!<TF>|CREATED"),
                 QStringLiteral("!<TF>|CREATED|5001|</TF>"));
        QCOMPARE(create("<LV>|CREATE|5001@1@*|0|0|x@A|One|</LV>"), lvAnswer("CREATED|1001"));
        QCOMPARE(create("<LV>|CREATE|5001@1@*|0|0|x@B|Two|</LV>"), lvAnswer("CREATED|1002"));
        auto *splitter = qobject_cast<QSplitter *>(LView::getLView(1001)->parentWidget());
        QVERIFY(splitter);
        QCOMPARE(splitter->objectName(), QStringLiteral("5001@1@*"));
        QCOMPARE(splitter->orientation(), Qt::Vertical);
        QCOMPARE(LView::getLView(1002)->parentWidget(), splitter);
        QCOMPARE(create("<LV>|CREATE|5001@2@40|0|0|x@C|Three|</LV>"), lvAnswer("CREATED|1003"));
        // A page or tab form that is not there: one diagnostic line, no window, no answer.
        const int from = peer()->answerLines().size();
        QVERIFY(run("<LV>|CREATE|5001@9|0|0|x@D|Four|</LV>"));
        QVERIFY(run("<LV>|CREATE|5077@1|0|0|x@D|Four|</LV>"));
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(LView::lviewCount, 3);
    }

    void chgAlignsACellAsAddDoes_data()
    {
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("changed");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("alignment");
        const int plain = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        const int centred = Qt::AlignHCenter | Qt::AlignVCenter;
        // Column 1 ("Customer") has no alignment of its own, column 2 ("Amount") is right.
        QTest::newRow("a check box becomes text") << "r2^[X]"
                                                  << "r2^abc" << 1 << plain;
        QTest::newRow("text under a right header") << "a^b^[X]"
                                                   << "a^b^12" << 2 << right;
        QTest::newRow("text stays plain") << "a^b"
                                          << "a^c" << 1 << plain;
        // An amount keeps the cell's alignment.
        QTest::newRow("an amount keeps it") << "r2^[X]"
                                            << "r2^$5.00" << 1 << centred;
    }
    void chgAlignsACellAsAddDoes()
    {
        QFETCH(QString, added);
        QFETCH(QString, changed);
        QFETCH(int, column);
        QFETCH(int, alignment);
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QVERIFY(session->play({QStringLiteral("<LV>|ADD|1001|0|2|%1|0|</LV>").arg(added),
                               QStringLiteral("<LV>|CHG|1001|0|2|%1|0|</LV>").arg(changed),
                               QStringLiteral("<LV>|ENDOFDATA|1001|</LV>")}));
        const JVLVItem *row = list1001()->getListView()->getItem(QStringLiteral("2"));
        QVERIFY(row);
        QCOMPARE(row->textAlignment(column), alignment);
    }

    void rowsPagingAndAnswers()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QStringList rows;
        for (int i = 1; i <= 120; ++i)
            rows << QStringLiteral("<LV>|ADD|1001|0|%1|Order %1^[OK]Smith~5^$%1.50|0|</LV>").arg(i);
        rows << "<LV>|ADD|1001|3|301|Line &#124; one|</LV>"
             << "<LV>|ENDOFSET|1001|</LV>";
        QVERIFY(session->play(rows));
        LView *list = list1001();
        ListView *view = list->getListView();
        QCOMPARE(view->topLevelItemCount(), 120);
        QCOMPARE(view->getItem("301")->text(0), QStringLiteral("Line | one"));
        QCOMPARE(view->getItem("3")->text(1), QStringLiteral("Smith"));
        QCOMPARE(JVsessionFixture::busyCount(controller()), 0);

        QVERIFY(run("<LV>|CHG|1001|0|7|Changed^x|3|</LV>"));
        QCOMPARE(view->getItem("7")->text(0), QStringLiteral("Changed"));
        QCOMPARE(view->currentKey, QStringLiteral("7"));
        QVERIFY(run("<LV>|CHGTHEME|1001| |7|4|</LV>"));
        QCOMPARE(view->getItem("7")->getRowTheme(), 4);
        QVERIFY(run("<LV>|DELITEM|1001| |8|</LV>"));
        QVERIFY(!view->getItem("8"));

        // The user scrolls to the end: the server is asked for the next block.
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        view->setCurrentItem(view->getItem("40"));
        int from = peer()->answerLines().size();
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCOMPARE(session->answersSince(from), QStringList{lvAnswer("MORERECS|1001|604|40")});

        // A typed "|" stays one field.
        from = peer()->answerLines().size();
        QKeyEvent bar(QEvent::KeyPress, Qt::Key_Bar, Qt::NoModifier, QStringLiteral("|"));
        QApplication::sendEvent(view, &bar);
        view->HeaderGotClicked(0);
        QCOMPARE(session->answersSince(from), (QStringList{lvAnswer("RESPONSE|1001|&#124;|40"),
                                                           lvAnswer("RESPONSE|1001|903|Order*")}));

        QVERIFY(run("<LV>|CLEARDATA|1001|</LV>"));
        QCOMPARE(view->topLevelItemCount(), 0);
    }

    // Keys are 64-bit numbers wherever they are read: a parent key past the 32-bit range still
    // names its row.
    void parentKeysPastTheIntRange()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QVERIFY(session->play({"<LV>|ADD|1001|0|3000000000|parent|</LV>",
                               "<LV>|ADD|1001|3000000000|3000000001|first|</LV>",
                               "<LV>|ADD|1001|3000000000|3000000002|second|</LV>",
                               "<LV>|ADD|1001|0|9223372036854775807|last|</LV>",
                               "<LV>|ADD|1001|9223372036854775807|5|under the last|</LV>",
                               "<LV>|ENDOFSET|1001|</LV>"}));
        ListView *view = list1001()->getListView();
        JVLVItem *parent = view->getItem("3000000000");
        QVERIFY(parent);
        QCOMPARE(view->topLevelItemCount(), 2);
        QCOMPARE(parent->childCount(), 2);
        QCOMPARE(static_cast<JVLVItem *>(parent->child(0))->key, QStringLiteral("3000000001"));
        QCOMPARE(static_cast<JVLVItem *>(parent->child(1))->parentKey,
                 QStringLiteral("3000000000"));
        QCOMPARE(view->getItem("5")->parent(), view->getItem("9223372036854775807"));
        QVERIFY(run("<LV>|DELITEM|1001| |3000000000|</LV>"));
        QVERIFY(!view->getItem("3000000002"));
        QCOMPARE(view->topLevelItemCount(), 1);
    }

    // The user's column change survives a list the server replaces in one batch: the old window
    // is freed only after the new one read the layout.
    void headerLayoutOfAListReplacedInOneBatch()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        list1001()->getListView()->header()->resizeSection(0, 150);
        QVERIFY(run("<FORM>|DELETE|1001|</FORM>"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QCOMPARE(list1001()->getListView()->header()->sectionSize(0), 150);

        list1001()->getListView()->header()->resizeSection(0, 222);
        const int from = peer()->answerLines().size();
        peer()->send(("<FORM>|DELETE|1001|</FORM>\n" + createOnForm1.arg(0) + "\n").toLatin1());
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<LV>|CREATED|1001"), from) >= 0);
        QCOMPARE(list1001()->getListView()->header()->sectionSize(0), 222);
    }

    // A cell's tool tip shows on screen what the cell shows, whatever characters it holds.
    void cellToolTipsShowTheCell()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        const QString longText = QStringLiteral("Smith &#038; Sons <b>Ltd</b> ").repeated(4);
        QVERIFY(run(QStringLiteral("<LV>|ADD|1001|0|1|AT&#038;T^12\"^<b>x</b>^&lt;i&gt;^AT&T^$5 "
                                   "&#038; up^%1|0|</LV>")
                        .arg(longText)));
        JVLVItem *row = list1001()->getListView()->getItem("1");
        QVERIFY(row);
        const QStringList cells{"AT&T", "12\"", "<b>x</b>", "&lt;i&gt;", "AT&T", "$5 & up"};
        for (int i = 0; i < cells.size(); ++i) {
            QCOMPARE(JVtest::shownText(row->toolTip(i)), cells.at(i));
            QCOMPARE(row->text(i).trimmed(), cells.at(i));
        }
        const QString shownLong = JVglobals::unescapeText(longText).simplified();
        QVERIFY(row->toolTip(6).startsWith(QLatin1String("<div>")));
        QCOMPARE(JVtest::shownText(row->toolTip(6)), shownLong);
        QCOMPARE(row->text(6), shownLong);
    }

    void busyListDeletedGivesBackTheCursor()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QVERIFY(run("<LV>|ADD|1001|0|1|a|</LV>"));
        QCOMPARE(JVsessionFixture::busyCount(controller()), 1);
        QVERIFY(run("<FORM>|DELETE|1001|</FORM>"));
        QCOMPARE(JVsessionFixture::busyCount(controller()), 0);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(LView::getLView(1001, controller()), static_cast<LView *>(nullptr));
        JVdialogs::resetFatal();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(LView::lviewCount, 0);
    }

    void focusSelectsTheRow()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QVERIFY(session->play({"<LV>|ADD|1001|0|1|a|</LV>", "<LV>|ADD|1001|0|2|b|</LV>",
                               "<FORM>|FOCUS|1001| |2|</FORM>"}));
        ListView *view = list1001()->getListView();
        QCOMPARE(view->currentKey, QStringLiteral("2"));
        QCOMPARE(static_cast<JVLVItem *>(view->currentItem())->key, QStringLiteral("2"));
        QCOMPARE(JVsessionFixture::busyCount(controller()), 0);
    }

    // Form 1 holding lists 1001 and 1002 of `rows` rows each (the set closed when `closed`), the
    // keyboard on the first row of 1001.
    bool openTwoLists(int rows, bool closed)
    {
        if (!openForm("2"))
            return false;
        QStringList lines;
        for (int number : {1001, 1002}) {
            if (create(QStringLiteral("<LV>|CREATE|1|%1|0|x@Orders|Order^Amount| | |</LV>")
                           .arg(number - 1001)) !=
                lvAnswer(QStringLiteral("CREATED|%1").arg(number)))
                return false;
            for (int i = 1; i <= rows; ++i)
                lines << QStringLiteral("<LV>|ADD|%1|0|%2|Order %2^$%2.50|0|</LV>")
                             .arg(number)
                             .arg(i);
            if (closed)
                lines << QStringLiteral("<LV>|ENDOFSET|%1|</LV>").arg(number);
        }
        lines << "<FORM>|FOCUS|1001| |1|</FORM>";
        return session->play(lines);
    }

    void focusComingBackLandsOnTheRowLeft_data()
    {
        QTest::addColumn<QString>("moves");     // the keys the user moved down with
        QTest::addColumn<QString>("leaves");    // the key that takes the keyboard away, or a line
        QTest::addColumn<QString>("comesBack"); // the key that brings it back, or a line
        QTest::addColumn<QString>("rowAfter");  // the current row's key then
        QTest::addColumn<bool>("rowInView");
        const QString downs = QStringLiteral("{Down}").repeated(80);
        const QString pages = QStringLiteral("{PgDown}").repeated(2);
        const QString otherList = QStringLiteral("<FORM>|FOCUS|1002| |1|</FORM>");
        QTest::newRow("arrows, Ctrl+Tab, Ctrl+Shift+Tab") << downs << "{Ctrl+Tab}"
                                                          << "{Ctrl+Shift+Tab}"
                                                          << "81" << true;
        QTest::newRow("arrows, Ctrl+Tab, Ctrl+Tab round") << downs << "{Ctrl+Tab}"
                                                          << "{Ctrl+Tab}"
                                                          << "81" << true;
        QTest::newRow("arrows, Tab, Shift+Tab") << downs << "{Tab}"
                                                << "{Shift+Tab}"
                                                << "81" << true;
        QTest::newRow("pages, the server's focus away, Tab") << pages << otherList << "{Tab}"
                                                             << "" << true;
        QTest::newRow("pages, the server's focus away, Shift+Tab")
            << pages << otherList << "{Shift+Tab}"
            << "" << true;
        // The server names its row: that one, and the view stays where it was.
        QTest::newRow("arrows, the server's focus away and back")
            << downs << otherList << "<FORM>|FOCUS|1001| |150|</FORM>"
            << "150" << false;
    }
    // The server focused row 1, the user moved down the list by keys, and the keyboard went to
    // another list while the view of this one was scrolled to its top. Coming back by a key the
    // keys act on the row the user left, in view, and the next letter answers for it; the
    // server's focus lands on the row it names and leaves the view as it is.
    void focusComingBackLandsOnTheRowLeft()
    {
        QFETCH(QString, moves);
        QFETCH(QString, leaves);
        QFETCH(QString, comesBack);
        QFETCH(QString, rowAfter);
        QFETCH(bool, rowInView);
        // The away mark in a colour of its own.
        const QColor away(200, 230, 255);
        themeTable[20]->base = away;
        const auto themesBack = qScopeGuard([] { JVglobals::initThemes(); });
        QVERIFY(openTwoLists(200, true));
        ListView *view = list1001()->getListView();
        ListView *other = LView::getLView(1002)->getListView();
        QTRY_VERIFY(view->hasFocus());
        QTRY_VERIFY(view->verticalScrollBar()->maximum() > 0);
        QWindow *window = view->window()->windowHandle();
        QVERIFY(JVpressKeys(window, moves));
        auto *left = static_cast<JVLVItem *>(view->currentItem());
        QVERIFY(left);
        QVERIFY(left->key.toInt() > 1);
        if (rowAfter.isEmpty())
            rowAfter = left->key;
        const auto inView = [view] {
            return view->visualItemRect(view->currentItem()).intersects(view->viewport()->rect());
        };
        QVERIFY(inView());

        const auto goes = [this, window](const QString &how) {
            return how.startsWith(QLatin1Char('<')) ? run(how) : JVpressKeys(window, how);
        };
        QVERIFY(goes(leaves));
        QTRY_VERIFY(other->hasFocus());
        // Marked while the keyboard is away: the row it comes back to.
        QCOMPARE(left->background(0).color(), away);
        QVERIFY(view->getItem(QStringLiteral("1"))->background(0).color() != away);
        // Scrolled away from the user's row while the keyboard is elsewhere (a wheel does it).
        view->verticalScrollBar()->setValue(0);
        QVERIFY(!inView());
        // Tab and Shift+Tab may pass other stops on their way round.
        for (int i = 0; i < 10 && !view->hasFocus(); ++i)
            QVERIFY(goes(comesBack));
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(static_cast<JVLVItem *>(view->currentItem())->key, rowAfter);
        QCOMPARE(inView(), rowInView);
        QVERIFY(left->background(0).color() != away);
        const int from = peer()->answerLines().size();
        QVERIFY(JVpressKeys(window, QStringLiteral("x")));
        QCOMPARE(session->answersSince(from),
                 QStringList{lvAnswer(QStringLiteral("RESPONSE|1001|x|") + rowAfter)});
    }

    // The server's CHG makes its row current while the keyboard is away: that is the row it
    // comes back to, and the mark goes there.
    void aChangeWhileAwayMovesTheMark()
    {
        const QColor away(200, 230, 255);
        themeTable[20]->base = away;
        const auto themesBack = qScopeGuard([] { JVglobals::initThemes(); });
        QVERIFY(openTwoLists(10, false));
        ListView *view = list1001()->getListView();
        QTRY_VERIFY(view->hasFocus());
        QWindow *window = view->window()->windowHandle();
        QVERIFY(JVpressKeys(window, QStringLiteral("{Down}{Down}{Down}{Ctrl+Tab}")));
        QTRY_VERIFY(LView::getLView(1002)->getListView()->hasFocus());
        const auto marked = [view, away](const char *key) {
            return view->getItem(QLatin1String(key))->background(0).color() == away;
        };
        QVERIFY(marked("4"));
        QVERIFY(run("<LV>|CHG|1001|0|7|Order 7^$7.75|0|</LV>"));
        QVERIFY(marked("7"));
        QVERIFY(!marked("4"));
        QVERIFY(!marked("1"));
        QVERIFY(JVpressKeys(window, QStringLiteral("{Ctrl+Shift+Tab}")));
        QTRY_VERIFY(view->hasFocus());
        QCOMPARE(static_cast<JVLVItem *>(view->currentItem())->key, QStringLiteral("7"));
        QVERIFY(!marked("7"));
    }

    void deleteTabFormTakesItsPane()
    {
        QVERIFY(openForm("1"));
        QVERIFY(
            !session
                 ->ask("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | |</TF>", "!<TF>|CREATED")
                 .isEmpty());
        QPointer<TabForm> tabForm = TabForm::getTabForm(5001);
        QPointer<QScrollArea> area =
            qobject_cast<QScrollArea *>(tabForm->parentWidget()->parentWidget());
        QVERIFY(area);
        // A field that is not there: nothing but the line.
        QVERIFY(run("<FORM>|FOCUS|5001|1|7|</FORM>"));
        QVERIFY(run("<FORM>|DELETE|5001|</FORM>"));
        QVERIFY(!TabForm::getTabForm(5001, controller()));
        // The pane is what goes out of sight; the run may already have freed both.
        QVERIFY(!area || area->isHidden());
        QVERIFY(!tabForm || !tabForm->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!tabForm);
        QVERIFY(!area);
    }

    void anotherSessionsListIsMissing()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QObject stranger;
        QVERIFY(!LView::getLView(1001, &stranger));
        QVERIFY(!JVdialogs::fatalRaised());
        QVERIFY(LView::getLView(1001, controller()));
    }

    void missingListWindowIsFatal_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("focus") << "<FORM>|FOCUS|1003| |4|</FORM>";
        QTest::newRow("delete") << "<FORM>|DELETE|1001|</FORM>";
        QTest::newRow("sub-command") << "<LV>|ADD|1007|0|1|a|</LV>";
    }

    void missingListWindowIsFatal()
    {
        QFETCH(QString, line);
        QVERIFY(openForm("2"));
        peer()->sendLine(line);
        QTRY_VERIFY(JVdialogs::fatalRaised());
        QVERIFY(JVdialogs::lastRequest().text.contains(QStringLiteral("LVIEW::getLView Error.")));
    }

    void deleteFirstFormWithTimeout()
    {
        QVERIFY(openForm("2"));
        QCOMPARE(create(createOnForm1.arg(0)), lvAnswer("CREATED|1001"));
        QVERIFY(run("<LV>|ADD|1001|0|1|a|</LV>"));
        QSignalSpy timedOut(controller(), &pl_Controller::applicationTimedOut);
        QSignalSpy stopped(controller(), &pl_Controller::sessionStopped);
        peer()->sendLine("<FORM>|DELETE|1|TIMEOUT|3|</FORM>");
        QTRY_COMPARE(timedOut.size(), 1);
        QCOMPARE(timedOut.at(0).at(0).toInt(), 3);
        QTRY_COMPARE(stopped.size(), 1);
        // The form's list window left its table at once and gave back its busy count.
        QCOMPARE(JVsessionFixture::busyCount(controller()), 0);
    }
};

JV_TEST_MAIN(ListWireTest)
#include "tst_list_wire.moc"
