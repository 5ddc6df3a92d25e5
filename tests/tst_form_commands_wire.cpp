// "<FORM>" commands through a real connection against the scripted test server: the START
// answer, window kinds, message boxes with real keys, the quit request, the layout hold and the
// wait cursor.

#include "JVseenBox.h"
#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "dispatcher/pl_AccountControl.h"
#include "dispatcher/pl_ControllerCount.h"

#include <QApplication>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSysInfo>

namespace {

// The first interface's hardware address as the system reports it, skipping the loopback and
// any address that is all zeros or not six bytes; question marks when there is none.
QString firstHardwareAddress()
{
    // The pattern takes only six colon-separated pairs of upper-case hex digits, which is why the
    // address is upper-cased first; an empty address or one of another length fails it.
    const QRegularExpression sixBytes(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$"));
    // Interfaces are taken in the order the system lists them, and the first that passes is
    // returned at once.
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const QString address = iface.hardwareAddress().toUpper();
        if (!iface.flags().testFlag(QNetworkInterface::IsLoopBack) &&
            sixBytes.match(address).hasMatch() && address != QLatin1String("00:00:00:00:00:00"))
            return address;
    }
    // This placeholder is returned when no interface passes, for example on a machine with only a
    // loopback. The START answer must then carry the same text in its address field.
    return QStringLiteral("??:??:??:??:??:??");
}

} // namespace

// Each slot that needs a connection calls startSession first, then reaches that session through
// session, controller() and peer().
class FormCommandsWireTest : public JVsessionTest
{
    Q_OBJECT

protected:
    // Style sheets start off for every test, so START answers report the classic style. The
    // exception is a row that sets useStyleSheets again after the session starts, as
    // startAnswersWhatTheClientIs does.
    void initTest() override { useStyleSheets = false; }

private slots:
    // Each row pairs a window number with the kind WinType must return. Both ends of every range
    // are listed: 1000 and 1999 both give kind 1, 16000 and 19999 both give 9, and -5 falls into
    // kind 0 with 0 itself.
    void windowKinds_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("kind");
        const QList<QPair<int, int>> table = {
            {-5, 0},    {0, 0},     {1, 0},     {999, 0},   {1000, 1},  {1999, 1},
            {2000, 2},  {4999, 2},  {5000, 3},  {9999, 3},  {10000, 4}, {10999, 4},
            {11000, 5}, {11999, 5}, {12000, 6}, {13999, 6}, {14000, 7}, {14999, 7},
            {15000, 8}, {15999, 8}, {16000, 9}, {19999, 9}};
        // The row name is the number itself, so a failing row reads as, for example, "4999".
        for (const auto &row : table)
            QTest::newRow(qPrintable(QString::number(row.first))) << row.first << row.second;
    }
    void windowKinds()
    {
        QFETCH(int, number);
        QFETCH(int, kind);
        QCOMPARE(pl_Controller::WinType(number), kind);
        // No number in the table may raise the fatal box, not even the negative one.
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // 20000 is the first number past the table. WinType returns -1 and raises a fatal box whose
    // text names the number and whose only button text says the application exits.
    void windowNumberOutOfRangeIsFatal()
    {
        QCOMPARE(pl_Controller::WinType(20000), -1);
        QVERIFY(JVdialogs::fatalRaised());
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.kind, JVdialogs::FatalError);
        QCOMPARE(box.text, QStringLiteral("pl_Controller::WinType error w=20000"));
        QCOMPARE(box.buttons,
                 QStringList{"Please call technical support!\n\nApplication will now exit."});
    }

    // The two rows flip style sheets and help together, so the style field and the help word are
    // each checked in both states.
    void startAnswersWhatTheClientIs_data()
    {
        QTest::addColumn<bool>("styleSheets");
        QTest::addColumn<bool>("help");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("helpWord");
        QTest::newRow("classic, help on") << false << true << "JolvaneV5,Classic"
                                          << "HELPON";
        QTest::newRow("style sheets, help off") << true << false << "JolvaneV5,CSS"
                                                << "HELPOFF";
    }
    void startAnswersWhatTheClientIs()
    {
        QFETCH(bool, styleSheets);
        QFETCH(bool, help);
        QFETCH(QString, style);
        QFETCH(QString, helpWord);
        QVERIFY(startSession());
        // This is set after the session has started, so the START answer reads the flag at the
        // time START arrives, not at connect time.
        useStyleSheets = styleSheets;
        // setup is a local value, so changing helpOn has no effect until it is passed back through
        // attachSession.
        pl_SessionSetup setup = controller()->sessionSetup();
        setup.helpOn = help;
        controller()->attachSession(setup);
        // START carries its status texts in fields 4 to 7 and its account marker in field 9. An
        // empty answer means none with the expected prefix came back.
        const QString line = session->ask(
            QStringLiteral("<FORM>|START|1| |Ready|Company|Branch|User| |NOUAC|</FORM>"),
            QStringLiteral("!<FORM>|STARTED"));
        QVERIFY(!line.isEmpty());
        const QStringList fields = line.split(QLatin1Char('|'));
        // The 13 fields are the tag, STARTED, a zero, the style, the client version, the user
        // name, a company text, the machine, the hardware address, the help word, the host, the
        // port and the closing tag.
        QCOMPARE(fields.size(), 13);
        QCOMPARE(fields.at(0), QStringLiteral("!<FORM>"));
        QCOMPARE(fields.at(1), QStringLiteral("STARTED"));
        QCOMPARE(fields.at(2), QStringLiteral("0"));
        QCOMPARE(fields.at(3), style);
        QCOMPARE(fields.at(4), QStringLiteral("5.10.2"));
        QCOMPARE(fields.at(5), QStringLiteral("alice"));
        QCOMPARE(fields.at(6), QStringLiteral("Calderine, LLC"));
        // The machine: its host name, system and version, and its first hardware address.
        QCOMPARE(fields.at(7), QHostInfo::localHostName() + QLatin1Char(',') +
                                   QSysInfo::productType() + QLatin1Char(',') +
                                   QSysInfo::productVersion());
        QCOMPARE(fields.at(8), firstHardwareAddress());
        QCOMPARE(fields.at(9), helpWord);
        QCOMPARE(fields.at(10), QStringLiteral("localhost"));
        // The port is the scripted server's own, so the client reports the address it is actually
        // connected to.
        QCOMPARE(fields.at(11), QString::number(session->server->port()));
        QCOMPARE(fields.at(12), QStringLiteral("</FORM>"));
        // Fields 4 to 7 of START become the four status texts, in order.
        QCOMPARE(JVsessionFixture::statusTexts(controller()),
                 (QStringList{"Ready", "Company", "Branch", "User"}));
        QCOMPARE(pl_AccountControl::level(), 0);
    }

    // Only an upper-case "UAC=" in field 9 sets the level, and "UAC=x" shows that a non-number
    // reads as 0. Anything else in field 9, or no field 9, leaves the level at the 5 set
    // beforehand. The last row puts UAC=9 in field 2, which shows the marker is not looked for in
    // other fields.
    void startSetsTheAccountLevel_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("level");
        QTest::newRow("UAC=9") << "<FORM>|START|1| |a|b|c|d| |UAC=9|</FORM>" << 9;
        QTest::newRow("UAC=12") << "<FORM>|START|1| |a|b|c|d| |UAC=12|</FORM>" << 12;
        QTest::newRow("not a number") << "<FORM>|START|1| |a|b|c|d| |UAC=x|</FORM>" << 0;
        QTest::newRow("no marker") << "<FORM>|START|1| |a|b|c|d| |LEVEL9|</FORM>" << 5;
        QTest::newRow("lower case") << "<FORM>|START|1| |a|b|c|d| |uac=9|</FORM>" << 5;
        QTest::newRow("no field 9") << "<FORM>|START|1| |a|b|c|d|</FORM>" << 5;
        QTest::newRow("marker is the closing tag") << "<FORM>|START|UAC=9|</FORM>" << 5;
    }
    void startSetsTheAccountLevel()
    {
        QFETCH(QString, line);
        QFETCH(int, level);
        QVERIFY(startSession());
        // 5 is a level no row sends, so rows that leave the level alone can be told apart from
        // rows that set it.
        pl_AccountControl::setLevel(5);
        QVERIFY(!session->ask(line, QStringLiteral("!<FORM>|STARTED")).isEmpty());
        QCOMPARE(pl_AccountControl::level(), level);
    }

    void startEscapesTheLocalTexts()
    {
        QVERIFY(startSession());
        // The user name holds '|', '<' and '>'. In the answer they come back as &#124;, &#060; and
        // &#062;, so the name cannot split the answer into more fields.
        JVsessionFixture::settingsUserName(controller()) = QStringLiteral("al|ice<x>");
        const QString line =
            session->ask(QStringLiteral("<FORM>|START|</FORM>"), QStringLiteral("!<FORM>|STARTED"));
        QCOMPARE(line.split(QLatin1Char('|')).size(), 13);
        QCOMPARE(line.split(QLatin1Char('|')).at(5), QStringLiteral("al&#124;ice&#060;x&#062;"));
        // Missing fields read as blanks.
        QCOMPARE(JVsessionFixture::statusTexts(controller()), (QStringList{" ", " ", " ", " "}));
    }

    // STATLINE fills status texts from field 4 for as many fields as it carries, and the others
    // read as a blank. STATLINE itself is never answered.
    void statlineKeepsTheStatusTexts()
    {
        QVERIFY(startSession());
        QVERIFY(session->play({QStringLiteral("<FORM>|STATLINE|1| |One|Two|</FORM>")}));
        QCOMPARE(JVsessionFixture::statusTexts(controller()),
                 (QStringList{"One", "Two", " ", " "}));
        QCOMPARE(session->answersSince(0), QStringList());
    }

    // The server's last lines and its close come together: the lines still run, before the
    // session reports its end.
    void lastLinesBeforeTheCloseStillRun()
    {
        QVERIFY(startSession());
        QStringList seenAtTheEnd;
        // The lambda copies the status texts at the moment sessionStopped fires. That is what
        // shows whether the last STATLINE had already run.
        connect(controller(), &pl_Controller::sessionStopped, this,
                [&](int, const QString &message) {
                    seenAtTheEnd = JVsessionFixture::statusTexts(controller());
                    seenAtTheEnd << message;
                });
        peer()->send("<FORM>|STATLINE|1| |Bye|now|</FORM>\n");
        // The close follows the send at once, so the line and the close can reach the client
        // together.
        peer()->close();
        QVERIFY(JVtestServer::waitUntil([&] { return !seenAtTheEnd.isEmpty(); }, 5000));
        // "Bye" and "now" show the STATLINE ran before the stop, and the last entry is the message
        // sessionStopped carried.
        QCOMPARE(seenAtTheEnd, (QStringList{"Bye", "now", " ", " ", "gotDisconnect"}));
    }

    // Each row gives the MSGBOX type, the key or button pressed, and the expected title, icon,
    // buttons in shown order, default button and Y/N answer. Types 0 and 4 ask Yes/No with No as
    // default, so Return answers N. Type 1 has only OK, so even Escape answers Y. Types 2 and 3
    // offer Abort/OK with OK as default and differ only in title and icon.
    void messageBoxes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("answer");
        const QStringList yesNo{"No", "Yes"};
        const QStringList okAbort{"Abort", "OK"};
        const int info = QMessageBox::Information;
        const int warn = QMessageBox::Warning;
        const int crit = QMessageBox::Critical;
        QTest::newRow("0 Yes") << "0"
                               << "Yes"
                               << "Yes or No" << info << yesNo << "No"
                               << "Y";
        QTest::newRow("0 No") << "0"
                              << "No"
                              << "Yes or No" << info << yesNo << "No"
                              << "N";
        QTest::newRow("0 Escape") << "0"
                                  << "Escape"
                                  << "Yes or No" << info << yesNo << "No"
                                  << "N";
        QTest::newRow("0 Return") << "0"
                                  << "Return"
                                  << "Yes or No" << info << yesNo << "No"
                                  << "N";
        QTest::newRow("4 Yes") << "4"
                               << "Yes"
                               << "Yes or No" << info << yesNo << "No"
                               << "Y";
        QTest::newRow("1 Ok") << "1"
                              << "OK"
                              << "Information" << info << QStringList{"OK"} << "OK"
                              << "Y";
        QTest::newRow("1 Escape") << "1"
                                  << "Escape"
                                  << "Information" << info << QStringList{"OK"} << "OK"
                                  << "Y";
        QTest::newRow("2 Ok") << "2"
                              << "OK"
                              << "Warning!" << warn << okAbort << "OK"
                              << "Y";
        QTest::newRow("2 Return") << "2"
                                  << "Return"
                                  << "Warning!" << warn << okAbort << "OK"
                                  << "Y";
        QTest::newRow("2 Abort") << "2"
                                 << "Abort"
                                 << "Warning!" << warn << okAbort << "OK"
                                 << "N";
        QTest::newRow("2 Escape") << "2"
                                  << "Escape"
                                  << "Warning!" << warn << okAbort << "OK"
                                  << "N";
        QTest::newRow("3 Ok") << "3"
                              << "OK"
                              << "Critical!" << crit << okAbort << "OK"
                              << "Y";
        QTest::newRow("3 Escape") << "3"
                                  << "Escape"
                                  << "Critical!" << crit << okAbort << "OK"
                                  << "N";
        // Types 7 and -1 show no box but still answer N. An empty action means no key is pressed,
        // and the test then expects no box to have been seen.
        QTest::newRow("7 no box") << "7"
                                  << ""
                                  << "" << 0 << QStringList() << ""
                                  << "N";
        QTest::newRow("-1 no box") << "-1"
                                   << ""
                                   << "" << 0 << QStringList() << ""
                                   << "N";
    }
    void messageBoxes()
    {
        QFETCH(QString, type);
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(QStringList, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, answer);
        QVERIFY(startSession());
        QSignalSpy verdicts(controller(), &pl_Controller::validationMessageArrived);
        // A wait cursor and a busy count of 1 are set before the box. The end of the test then
        // shows the box takes the cursor away while the count stays as it was.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        JVsessionFixture::busyCount(controller()) = 1;

        // The real box, closed by a real key or button.
        JVdialogs::setScripted(false);
        SeenBox seen;
        // answerNextBox records what the real dialog showed into seen and closes it with the named
        // key or button.
        if (!action.isEmpty())
            answerNextBox(&seen, action);
        // The text arrives with &#124;, which the box shows as '|'. Field 4 is the type and field
        // 5 the text.
        const QString line = session->ask(QStringLiteral("<FORM>|MSGBOX|1| |") + type +
                                              QStringLiteral("|Delete&#124;row?|</FORM>"),
                                          QStringLiteral("!<FORM>|MSGBOX"));
        QCOMPARE(line, QStringLiteral("!<FORM>|MSGBOX|") + answer + QStringLiteral("|</FORM>"));
        QCOMPARE(seen.shown, !action.isEmpty());
        if (seen.shown) {
            QCOMPARE(seen.title, title);
            QCOMPARE(seen.text, QStringLiteral("Delete|row?"));
            QCOMPARE(seen.icon, icon);
            QCOMPARE(seen.buttons, buttons);
            QCOMPARE(seen.defaultButton, defaultButton);
            QCOMPARE(seen.textFormat, Qt::PlainText);
            QVERIFY(!seen.opensLinks);
        }
        // Exactly one validationMessageArrived is emitted per MSGBOX, including the types that
        // show no box.
        QCOMPARE(verdicts.size(), 1);
        // The box gives the pointer back, whatever the busy count says.
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(JVsessionFixture::busyCount(controller()), 1);
    }

    // Markup sent entity-encoded reaches the box decoded, yet is shown as plain text with link
    // opening off. This is checked for both the recorded request and a real dialog.
    void messageBoxShowsMarkupAsText()
    {
        QVERIFY(startSession());
        const QString text = QStringLiteral("<img src=\"//host/share/x.png\"> <a "
                                            "href=\"file:///etc/passwd\">read</a>");
        const QString sent =
            QStringLiteral("&#60;img src=&#34;//host/share/x.png&#34;&#62; &#60;a "
                           "href=&#34;file:///etc/passwd&#34;&#62;read&#60;/a&#62;");
        // The recorded box, and the real one.
        QCOMPARE(
            session->ask(QStringLiteral("<FORM>|MSGBOX|1| |1|") + sent + QStringLiteral("|</FORM>"),
                         QStringLiteral("!<FORM>|MSGBOX")),
            QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        // With scripting still on, the recorded request already holds the decoded text, and type 1
        // answers Y without a key press.
        QCOMPARE(JVdialogs::lastRequest().text, text);
        QCOMPARE(JVdialogs::lastRequest().textFormat, Qt::PlainText);

        JVdialogs::setScripted(false);
        SeenBox seen;
        answerNextBox(&seen, QStringLiteral("Return"));
        QCOMPARE(
            session->ask(QStringLiteral("<FORM>|MSGBOX|1| |1|") + sent + QStringLiteral("|</FORM>"),
                         QStringLiteral("!<FORM>|MSGBOX")),
            QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, text);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY(!seen.opensLinks);
    }

    // These are two ways the session loses a part while its box is up.
    void sessionGoneDuringTheBoxAnswersNothing_data()
    {
        QTest::addColumn<bool>("dropConnection");
        QTest::newRow("session deleted") << false;
        QTest::newRow("connection deleted") << true;
    }
    void sessionGoneDuringTheBoxAnswersNothing()
    {
        QFETCH(bool, dropConnection);
        QVERIFY(startSession());
        // The raw pointer is taken before the handler can reset session->connection, and it is
        // still used after the controller alone is gone.
        jvNetwork *net = session->connection.get();
        bool boxShown = false;
        // The handler stands in for the user. It deletes part of the session while the box is up
        // and then returns Yes, so the test shows no answer follows the box.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            boxShown = true;
            if (dropConnection)
                session->connection.reset();
            else
                session->controller.reset();
            return QVariant(int(QMessageBox::Yes));
        });
        // Only answer lines after this index count when waiting for MARK.
        const int before = peer()->answerLines().size();
        peer()->sendLine(QStringLiteral("<FORM>|MSGBOX|1| |0|Sure?|</FORM>"));
        QVERIFY(JVtestServer::waitUntil([&] { return boxShown; }, 5000));
        if (!dropConnection) {
            // MARK is sent after the box has returned. Had a MSGBOX answer been written, it would
            // therefore already be among the peer's lines.
            net->ClientResponse(QStringLiteral("<SQUERY>"), QStringLiteral("MARK"));
            QVERIFY(peer()->waitForAnswer(QStringLiteral("!<SQUERY>|MARK"), before) >= 0);
        } else {
            // With the connection deleted, the server sees the close instead of any line.
            QVERIFY(peer()->waitForClosed());
        }
        QCOMPARE(peer()->answerLines().filter(QStringLiteral("MSGBOX")), QStringList());
    }

    // With another controller alive, session 1's quit shows the warning box and sends nothing.
    // Once that controller is gone, the same call sends TRIGGER and raises no box.
    void quitOfSessionOneWaitsForTheOthers()
    {
        QVERIFY(startSession(1));
        {
            // Constructing a controller raises the live count to 2. Destroying it at the block's
            // end lowers it again, which lets the second QuitPressed through.
            pl_Controller other(nullptr, nullptr, QStringLiteral("bob"), QStringLiteral("B"));
            QCOMPARE(pl_ControllerCount::live(), 2);
            const int before = peer()->answerLines().size();
            controller()->QuitPressed(3);
            const JVdialogs::Request box = JVdialogs::lastRequest();
            QCOMPARE(box.kind, JVdialogs::MessageBox);
            QCOMPARE(box.title, QStringLiteral("Quit Pressed"));
            QCOMPARE(box.text, QStringLiteral("You must close the other sessions first!"));
            QCOMPARE(box.icon, int(QMessageBox::Warning));
            QCOMPARE(box.buttons, QStringList{"OK"});
            QCOMPARE(session->answersSince(before), QStringList());
        }
        // The recorded requests are cleared, so the last check sees only boxes raised by the
        // second quit.
        JVdialogs::clear();
        controller()->QuitPressed(3);
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER")) >= 0);
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // The answer's tag follows the window number: 5003 answers under TABFORM, while 3 and 7 answer
    // under FORM. Each answer carries the window, 417, EXIT and an empty field.
    void quitAnswersUnderTheWindowsTag_data()
    {
        QTest::addColumn<int>("session");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("answer");
        QTest::newRow("form") << 1 << 3 << "!<FORM>|TRIGGER|3|417|EXIT||</FORM>";
        QTest::newRow("tab form") << 1 << 5003 << "!<TABFORM>|TRIGGER|5003|417|EXIT||</TABFORM>";
        QTest::newRow("second session") << 2 << 7 << "!<FORM>|TRIGGER|7|417|EXIT||</FORM>";
    }
    void quitAnswersUnderTheWindowsTag()
    {
        QFETCH(int, session);
        QFETCH(int, window);
        QFETCH(QString, answer);
        QVERIFY(startSession(session));
        // Another session only matters to session 1.
        std::unique_ptr<pl_Controller> other;
        if (session != 1)
            other = std::make_unique<pl_Controller>(nullptr, nullptr, QStringLiteral("bob"),
                                                    QStringLiteral("B"));
        const int before = peer()->answerLines().size();
        controller()->QuitPressed(window);
        // The test waits for any answer line, then checks that the expected one is the only new
        // line.
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<"), before) >= 0);
        QCOMPARE(peer()->answerLines().mid(before), QStringList{answer});
    }

    void quitOfAnotherKindSendsNothing()
    {
        QVERIFY(startSession(2));
        const int before = peer()->answerLines().size();
        // 1005 lies in the 1000 to 1999 range, which WinType maps to kind 1, and a quit for that
        // kind writes nothing.
        controller()->QuitPressed(1005);
        QCOMPARE(session->answersSince(before), QStringList());
    }

    void rawResponseLeavesUnframed()
    {
        QVERIFY(startSession());
        // The text goes out as given, with no "!" prefix and no closing tag added.
        controller()->sendResponse(QStringLiteral("<JVPRINT>|PRINTED|"));
        QVERIFY(peer()->waitForAnswer(QStringLiteral("<JVPRINT>")) >= 0);
        QCOMPARE(peer()->answerLines().last(), QStringLiteral("<JVPRINT>|PRINTED|"));
    }

    // Each setBusy(true) adds one to the busy count and each setBusy(false) takes one away. The
    // cursor appears when the count goes from 0 to 1 and goes when it returns to 0. Trace: 1
    // cursor, 2, 1 cursor still, 0 none, -1, 0 none, 1 cursor.
    void busyReportsDriveTheWaitCursor()
    {
        QVERIFY(startSession());
        pl_Controller *c = controller();
        c->setBusy(true);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        c->setBusy(true);
        c->setBusy(false);
        QVERIFY(QApplication::overrideCursor());
        c->setBusy(false);
        QVERIFY(!QApplication::overrideCursor());
        // Not limited below zero: one more "busy" does not bring the cursor back.
        c->setBusy(false);
        QCOMPARE(JVsessionFixture::busyCount(c), -1);
        c->setBusy(true);
        QVERIFY(!QApplication::overrideCursor());
        c->setBusy(true);
        QVERIFY(QApplication::overrideCursor());
        // Only one override cursor is ever set by the count.
        QApplication::restoreOverrideCursor();
        QVERIFY(!QApplication::overrideCursor());
    }
};

JV_TEST_MAIN(FormCommandsWireTest)
#include "tst_form_commands_wire.moc"
