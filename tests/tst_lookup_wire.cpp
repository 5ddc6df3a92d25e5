// Lookup lists through a real connection against the scripted test server: the program-wide
// table built by "<LOOKUP>", the one request per list, the answers of CLEAR and CLEARALL, the
// refusals, and a lookup field that opens its popup for an unknown key and reports the pick.

#include "JVsessionFixture.h"
#include "JVwindowKeys.h"
#include "core/JVdialogs.h"
#include "forms/TabForm.h"
#include "forms/fields/Selector.h"
#include "forms/fields/TQuery.h"

#include <QApplication>
#include <QSignalSpy>

namespace {

// Builds one wire line of the lookup command: the sub-command, two blank fields, the list number
// and two more fields that are blank by default, between the opening and closing tags. For
// example, lookup("ADDITEM", 7, "K1", "Item 1") gives the ADDITEM record of list 7 with key K1 and
// text "Item 1".
QString lookup(const QString &sub, int list, const QString &a = QStringLiteral(" "),
               const QString &b = QStringLiteral(" "))
{
    // The separate arg() calls fill %1 and then %2, and the two-string arg() fills %3 and %4 in
    // one pass.
    return QStringLiteral("<LOOKUP>|%1| | |%2|%3|%4|</LOOKUP>").arg(sub).arg(list).arg(a, b);
}

// A complete list as the server sends it: one CREATE titled "Colours", `items` ADDITEM records
// keyed K1, K2, … with texts "Item 1", "Item 2", …, and the closing ENDOFDATA. That makes items +
// 2 lines, so fullList(12, 2) has 4.
QStringList fullList(int list, int items)
{
    QStringList lines{lookup(QStringLiteral("CREATE"), list, QStringLiteral("Colours"))};
    for (int i = 1; i <= items; ++i)
        lines << lookup(QStringLiteral("ADDITEM"), list, QStringLiteral("K%1").arg(i),
                        QStringLiteral("Item %1").arg(i));
    lines << lookup(QStringLiteral("ENDOFDATA"), list);
    return lines;
}

// A reply in the form the client sends back: a leading "!" before the tag, the text, then the
// closing tag, e.g. "!<LOOKUP>|ALLCLEARED|</LOOKUP>".
QString lookupAnswer(const QString &text)
{
    return QStringLiteral("!<LOOKUP>|") + text + QStringLiteral("|</LOOKUP>");
}

// A lookup field (type 2) on list `list` of tab form 5001.
QString lookupField(int qn, int list, const QString &value = QStringLiteral(" "))
{
    // The list reference "<list>-x" ties the field to a lookup list, so lookupField(1, 7) asks
    // for, or takes, list 7 (see aMissingListIsAskedForOnce).
    return JVfieldLine(qn, 2)
        .prompt(QStringLiteral("Colour"))
        .value(value)
        .description(QStringLiteral("Description"))
        .tip(QStringLiteral("Tip"))
        .list(QStringLiteral("%1-x").arg(list));
}

QString textField(int qn)
{
    // A plain field of the builder's default type, holding "t". It sits on either side of the
    // lookup field so that focus has somewhere to go before and after it.
    return JVfieldLine(qn).prompt(QStringLiteral("Text")).value(QStringLiteral("t"));
}

} // namespace

// Each test runs on a session the fixture connects to the scripted server. Replies are checked by
// noting how many answer lines the peer holds before a step and reading only those that come after
// it.
class LookupWireTest : public JVsessionTest
{
    Q_OBJECT

    QStringList playAndRead(const QStringList &lines)
    {
        // The count is taken before playing, so only replies caused by these lines are returned.
        const int from = peer()->answerLines().size();
        // A failed play is reported as the single entry "not played", which no expected list in
        // these tests contains.
        if (!session->play(lines))
            return {QStringLiteral("not played")};
        return session->answersSince(from);
    }

protected:
    void initTest() override { useStyleSheets = false; }

private slots:
    // A complete list is stored in the program-wide table under its number, is announced once
    // through gotList, and sends nothing back.
    void aListIsBuiltWithoutAnAnswer()
    {
        QVERIFY(startSession());
        QSignalSpy announced(controller(), &pl_Controller::gotList);
        // The empty expectation is the point: building a list sends no reply to the server.
        QCOMPARE(playAndRead(fullList(12, 2)), QStringList{});
        const QStringList *list = pl_Controller::lookupList(12);
        QVERIFY(list);
        QCOMPARE(list->size(), 4);
        // The stored record drops the opening "<LOOKUP>|" of the wire line and ends with an extra
        // "|" after the closing tag.
        QCOMPARE(list->first(), QStringLiteral("CREATE| | |12|Colours| |</LOOKUP>|"));
        QCOMPARE(list->at(1), QStringLiteral("ADDITEM| | |12|K1|Item 1|</LOOKUP>|"));
        QVERIFY(list->last().startsWith(QStringLiteral("ENDOFDATA|")));
        QCOMPARE(announced.size(), 1);
        // When the list comes from the server, the first two arguments are zero. The third is the
        // list number, and the fifth is false, where an answer from the table below gives true.
        QCOMPARE(announced.at(0).at(0).value<ulong>(), 0ul);
        QCOMPARE(announced.at(0).at(1).toInt(), 0);
        QCOMPARE(announced.at(0).at(2).toInt(), 12);
        QCOMPARE(announced.at(0).at(4).toBool(), false);

        // A later asker gets the list at once, and nothing goes to the server.
        QSignalSpy handed(controller(), &pl_Controller::gotList);
        const int from = peer()->answerLines().size();
        // List 12 is already in the table, so the request is answered at once through gotList: the
        // first two arguments (41 and 3) are echoed, and nothing is sent.
        controller()->checkList(41, 3, 12);
        QCOMPARE(handed.size(), 1);
        QCOMPARE(handed.at(0).at(0).value<ulong>(), 41ul);
        QCOMPARE(handed.at(0).at(1).toInt(), 3);
        QCOMPARE(handed.at(0).at(4).toBool(), true);
        QCOMPARE(session->answersSince(from), QStringList{});
    }

    // Two fields on list 7, which the table does not hold yet. Only one SENDCHOICE goes out, and
    // it carries the first field's query id.
    void aMissingListIsAskedForOnce()
    {
        QVERIFY(openTabForm());
        const int from = peer()->answerLines().size();
        QVERIFY(session->play({lookupField(1, 7), lookupField(2, 7)}));
        QVERIFY(query(1) && query(2));
        QCOMPARE(
            session->answersSince(from),
            QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|%1|7").arg(query(1)->queryId))});
        // The list arrives: both fields take their own copy of it.
        QCOMPARE(playAndRead(fullList(7, 3)), QStringList{});
        // Five records for three items: the CREATE, three ADDITEMs and the ENDOFDATA.
        QCOMPARE(query(1)->getChoices().size(), 5);
        QCOMPARE(query(2)->getChoices().size(), 5);
        // A copy outlives the table's list.
        QCOMPARE(playAndRead({lookup(QStringLiteral("CLEARALL"), 0)}),
                 QStringList{lookupAnswer(QStringLiteral("ALLCLEARED"))});
        QVERIFY(!pl_Controller::lookupList(7));
        QCOMPARE(query(1)->getChoices().size(), 5);
        // After CLEARALL the next request goes to the server again.
        const int again = peer()->answerLines().size();
        // Emitting getList by hand stands for the field asking again. With list 7 gone from the
        // table, the request carries field 2's id to the server.
        emit query(2)->getList(query(2)->queryId, 2, 7);
        QCOMPARE(
            session->answersSince(again),
            QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|%1|7").arg(query(2)->queryId))});
    }

    // Each row plays its lines on a fresh session. It then checks the replies and the number of
    // records list 12 holds afterwards, where -1 means list 12 is not in the table.
    void answersOfTheSubCommands_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("recordsOf12");
        // CLEAR keeps list 12 in the table with no records and asks the server for it again, with
        // query id 0.
        QTest::newRow("CLEAR empties the list and asks again")
            << (fullList(12, 2) << lookup(QStringLiteral("CLEAR"), 12))
            << QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|0|12"))} << 0;
        // CLEAR of a list never made still asks for it, and leaves no entry behind.
        QTest::newRow("CLEAR of a list never made")
            << QStringList{lookup(QStringLiteral("CLEAR"), 12)}
            << QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|0|12"))} << -1;
        // An ADDITEM without a CREATE before it stores nothing, but it still asks the server for
        // the list.
        QTest::newRow("ADDITEM of a list never made keeps nothing")
            << QStringList{lookup(QStringLiteral("ADDITEM"), 12, QStringLiteral("K"))}
            << QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|0|12"))} << -1;
        QTest::newRow("ENDOFDATA of a list never made keeps nothing")
            << QStringList{lookup(QStringLiteral("ENDOFDATA"), 12)}
            << QStringList{lookupAnswer(QStringLiteral("SENDCHOICE|0|12"))} << -1;
        // A second CREATE starts the list over: only that one record is left, and nothing is sent.
        QTest::newRow("CREATE replaces a list")
            << (fullList(12, 2) << lookup(QStringLiteral("CREATE"), 12)) << QStringList{} << 1;
        QTest::newRow("CLEARALL removes every list")
            << (fullList(12, 2) << lookup(QStringLiteral("CLEARALL"), 0))
            << QStringList{lookupAnswer(QStringLiteral("ALLCLEARED"))} << -1;
    }
    void answersOfTheSubCommands()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        QFETCH(int, recordsOf12);
        QVERIFY(startSession());
        QCOMPARE(playAndRead(lines), expected);
        const QStringList *list = pl_Controller::lookupList(12);
        // The size is cast to int so that it matches the int column, whatever size type the Qt
        // build uses.
        QCOMPARE(list ? int(list->size()) : -1, recordsOf12);
        // None of these sub-commands opens a box.
        QCOMPARE(JVdialogs::requests().size(), 0);
    }

    // Both numbers lie outside the table of LOOKUP_LIST_COUNT lists: one below it and one above
    // it.
    void listNumbersOutsideTheTableAreRefused_data()
    {
        QTest::addColumn<int>("list");
        QTest::newRow("-1") << -1;
        QTest::newRow("2500") << 2500;
    }
    void listNumbersOutsideTheTableAreRefused()
    {
        QFETCH(int, list);
        QVERIFY(startSession());
        QCOMPARE(playAndRead(fullList(list, 1)), QStringList{});
        // One box per command, and nothing kept anywhere.
        QCOMPARE(JVdialogs::requests().size(), 3);
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("Critical!"));
        QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("MAXLISTNUMBER EXCEEDED!"));
        // Every slot of the table is checked, so a refused list cannot have landed under some
        // other number.
        for (int n = 0; n < LOOKUP_LIST_COUNT; ++n)
            QVERIFY(!pl_Controller::lookupList(n));
        // A field's request outside the table indexes nothing and asks nothing.
        const int from = peer()->answerLines().size();
        QSignalSpy handed(controller(), &pl_Controller::gotList);
        // A request for a number outside the table gets neither an answer from the table nor a
        // SENDCHOICE, and the check below shows it raises no fatal error either.
        controller()->checkList(1, 1, list);
        QCOMPARE(handed.size(), 0);
        QCOMPARE(session->answersSince(from), QStringList{});
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void anUnknownSubCommandIsFatal()
    {
        QVERIFY(startSession());
        // The line is sent straight from the peer rather than played, because the fatal error it
        // causes is awaited below.
        peer()->sendLine(lookup(QStringLiteral("REMOVE"), 3));
        // The wait gives up after 5000 ms.
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        bool found = false;
        // Every recorded box is searched, since the box naming the action need not be the last
        // one.
        for (const JVdialogs::Request &r : JVdialogs::requests())
            found = found || r.text.contains(QStringLiteral("Unknown <LOOKUP> Subcommand "
                                                            "Action=REMOVE"));
        QVERIFY(found);
    }

    void anUnknownKeyOpensThePopupAndThePickIsReported()
    {
        QVERIFY(openTabForm());
        // List 7 with three items is stored before the fields exist, so the lookup field finds it
        // at once.
        QVERIFY(session->play(fullList(7, 3)));
        QVERIFY(
            session->play({textField(0), lookupField(1, 7, QStringLiteral("K1")), textField(2)}));
        // After this line the lookup field's editor holds the focus, as the next check confirms.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|K1| | | |1|</TF>")));
        TQueryEdit *edit = query(1)->lineEditor();
        QVERIFY(edit->hasFocus());
        // No popup exists until a key is entered.
        QVERIFY(!query(1)->getSelector());

        // "zz" is no key: the popup opens, nothing goes out, and "zz" is the stored value from
        // then on.
        const int from = peer()->answerLines().size();
        // "zz" plus Return: the key is not in list 7, so the field opens its popup instead of
        // sending a change.
        QTest::keyClicks(edit, QStringLiteral("zz"));
        QTest::keyClick(edit, Qt::Key_Return);
        QPointer<Selector> popup = query(1)->getSelector();
        QVERIFY(popup);
        QVERIFY(popup->isVisible());
        QCOMPARE(popup->rowCount(), 3);
        QCOMPARE(popup->windowTitle(), QStringLiteral("Colours"));
        QCOMPARE(query(1)->getStoredValue(), QStringLiteral("zz"));
        QCOMPARE(session->answersSince(from), QStringList{});

        // The second row, picked from the keyboard: the popup opens with the focus on its first
        // row.
        const int picked = peer()->answerLines().size();
        // The popup takes the focus with row 0 current, so Down then Return picks row 1, whose key
        // is K2.
        QVERIFY(popup->view()->hasFocus());
        QCOMPARE(popup->view()->currentIndex().row(), 0);
        QTest::keyClick(popup->view(), Qt::Key_Down);
        QTest::keyClick(popup->view(), Qt::Key_Return);
        QVERIFY(!popup->isVisible());
        QCOMPARE(edit->text(), QStringLiteral("K2"));
        // The pick is written into the editor, hides the popup and goes out as a single CHANGEDATA
        // carrying K2. The stored value follows the pick.
        QCOMPARE(session->answersSince(picked),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|1|997|K2|</TF>")});
        QCOMPARE(query(1)->getStoredValue(), QStringLiteral("K2"));
    }

    // The popup an unknown key opened lets go: closed by Escape, the typed text is the stored
    // value and the next Return or Tab moves on; a server FOCUS elsewhere closes it first, and
    // the keys go where the focus shows.
    void thePopupLetsGo_data()
    {
        // `after` is a key script for JVpressKeys. A leading "{FOCUS 2}" is no key: it marks that
        // a server FOCUS onto field 2 runs before the rest is typed.
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("expected");
        // After Escape, neither Return nor Tab sends anything, because the typed "zz" is already
        // the stored value.
        QTest::newRow("Escape, then Return") << "{Esc}{Return}" << QStringList{};
        QTest::newRow("Escape, then Tab") << "{Esc}{Tab}" << QStringList{};
        // Once the focus has moved to field 2, "x" and End edit that field, and its CHANGEDATA is
        // the only line sent.
        QTest::newRow("a server FOCUS on the next field")
            << "{FOCUS 2}x{End}"
            << QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|999|x|</TF>")};
    }
    void thePopupLetsGo()
    {
        QFETCH(QString, after);
        QFETCH(QStringList, expected);
        QVERIFY(openTabForm());
        QVERIFY(session->play(fullList(7, 3)));
        QVERIFY(session->play({textField(0), lookupField(1, 7, QStringLiteral("K1")), textField(2),
                               QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")}));
        TQueryEdit *edit = query(1)->lineEditor();
        QVERIFY(edit->hasFocus());
        // Keys go to the window handle rather than to one widget, so they reach whichever widget
        // holds the focus, which is what the FOCUS row checks.
        QWindow *window = session->page->windowHandle();
        const int from = peer()->answerLines().size();
        QVERIFY(JVpressKeys(window, QStringLiteral("zz{Return}")));
        QPointer<Selector> popup = query(1)->getSelector();
        QVERIFY(popup && popup->isVisible());
        // "{FOCUS 2}" is nine characters long, so removing the first nine leaves "x{End}" to be
        // typed after the server line.
        if (after.startsWith(QLatin1String("{FOCUS 2}"))) {
            QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
            after.remove(0, 9);
        }
        QVERIFY(JVpressKeys(window, after));
        QVERIFY(!popup->isVisible());
        QCOMPARE(session->answersSince(from), expected);
        // In every row field 1 keeps "zz", and the focus ends on field 2, both in the widgets and
        // in the form's current query.
        QCOMPARE(edit->text(), QStringLiteral("zz"));
        QVERIFY(query(2)->lineEditor()->hasFocus());
        QCOMPARE(TabForm::getTabForm(5001)->currentQuery, 2);
    }

    void aKeyOfTheListIsTakenInAnyCaseAndDecoded()
    {
        QVERIFY(openTabForm());
        // The only item's key arrives encoded, so the match below must compare against the decoded
        // key.
        QVERIFY(session->play({lookup(QStringLiteral("CREATE"), 7, QStringLiteral("T")),
                               lookup(QStringLiteral("ADDITEM"), 7, QStringLiteral("A&#124;B"),
                                      QStringLiteral("Pipe")),
                               lookup(QStringLiteral("ENDOFDATA"), 7)}));
        QVERIFY(
            session->play({textField(0), lookupField(1, 7, QStringLiteral("K1")), textField(2)}));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1|K1| | | |1|</TF>")));
        TQueryEdit *edit = query(1)->lineEditor();
        QVERIFY(edit->hasFocus());
        const int from = peer()->answerLines().size();
        // The key "A|B" arrived encoded; typed in small letters it is a key of the list.
        QTest::keyClicks(edit, QStringLiteral("a|b"));
        QTest::keyClick(edit, Qt::Key_Tab);
        // A matching key leaves no popup showing: either none was made or it is hidden.
        QVERIFY(!query(1)->getSelector() || !query(1)->getSelector()->isVisible());
        // The value sent keeps the small letters as typed rather than the list's own key, and it
        // is encoded again on the way out.
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|1|997|a&#124;b|</TF>")});
    }

    // F4 opens the popup of a list that is already stored, with its two rows, and asks the server
    // nothing.
    void F4OpensThePopupOfALoadedList()
    {
        QVERIFY(openTabForm());
        QVERIFY(session->play(fullList(7, 2)));
        QVERIFY(session->play({textField(0), lookupField(1, 7), textField(2)}));
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|1| | | | |1|</TF>")));
        TQueryEdit *edit = query(1)->lineEditor();
        QVERIFY(edit->hasFocus());
        const int from = peer()->answerLines().size();
        QTest::keyClick(edit, Qt::Key_F4);
        QVERIFY(query(1)->getSelector() && query(1)->getSelector()->isVisible());
        QCOMPARE(query(1)->getSelector()->rowCount(), 2);
        QCOMPARE(session->answersSince(from), QStringList{});
        // The popup goes with its field.
        QPointer<Selector> popup = query(1)->getSelector();
        popup->hide();
        // The popup's parent is the field's editor, so the popup is deleted along with the field.
        QVERIFY(popup->parentWidget() == query(1)->getEditor());
    }
};

JV_TEST_MAIN(LookupWireTest)
#include "tst_lookup_wire.moc"
