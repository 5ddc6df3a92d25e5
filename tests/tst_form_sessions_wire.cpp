// Two sessions, each against its own scripted test server: a command of one session that names a
// window of the other changes nothing there, answers nothing and writes one diagnostic line, and
// the session that made the window still drives it.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"

#include <QLabel>
#include <QSplitter>

namespace {

// This is the warning logged when a command names another session's window. QTest::ignoreMessage
// fails the test if it does not appear exactly as written here.
QString refusal(int number)
{
    return QStringLiteral("Form::getForm window %1 belongs to another session, refused")
        .arg(number);
}

} // namespace

// Both sessions and the first session's windows are built fresh in initTest for every row, and
// both are dropped in cleanup.
class FormSessionsWireTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVsessionFixture> first;
    std::unique_ptr<JVsessionFixture> second;
    // QPointer members turn null when a window is deleted, so a deletion shows up in checks
    // instead of leaving a dangling pointer.
    QPointer<Form> form;
    QPointer<JVmenu> menu;
    QPointer<JVmemo> memo;

    // The first session's windows: a form of sections with a caption, a menu and a memo.
    bool makeFirstSessionsWindows()
    {
        // A kind 7 form captioned "Orders". Its number is read from the LAYOUT answer.
        const QString laid =
            first->ask(QStringLiteral("<FORM>|LAYOUT|0| |7|50|50|0|0|0|Orders| | |</FORM>"),
                       QStringLiteral("!<FORM>|LAYOUT"));
        form = Form::getForm(JVsessionFixture::numberIn(laid));
        const QString created =
            first->ask(QStringLiteral("<MENU>|CREATE|0| |2|1|2|10|4|50|40|Main|0|</MENU>"),
                       QStringLiteral("!<MENU>|CREATED"));
        // qobject_cast yields null when the window with that number is not a JVmenu, and the check
        // below then fails setup.
        menu = qobject_cast<JVmenu *>(Form::getForm(JVsessionFixture::numberIn(created)));
        if (!form || !menu)
            return false;
        const QString f = QString::number(form->getFormNumber());
        const QString m = QString::number(menu->getFormNumber());
        // formCount is taken before the three lines, so the MEMO EDIT must add exactly one window.
        const int before = Form::formCount;
        if (!first->play({"<FORM>|FOCUS|" + f + "|</FORM>",
                          "<MENU>|BUTTON|" + m + "|0| |Orders|Open|ORDERS|</MENU>",
                          "<MEMO>|EDIT|0| |40|30|5|10| |Note|</MEMO>"}))
            return false;
        // If several memos are found on the page, the last one is kept.
        for (JVmemo *candidate : first->page->findChildren<JVmemo *>())
            memo = candidate;
        return memo && Form::formCount == before + 1;
    }

protected:
    void initTest() override
    {
        first = std::make_unique<JVsessionFixture>();
        second = std::make_unique<JVsessionFixture>();
        QVERIFY(first->start(1));
        QVERIFY(second->start(2));
        QVERIFY(makeFirstSessionsWindows());
    }

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void cleanup()
    {
        second.reset();
        first.reset();
    }

    // Each row names a command and which of the first session's windows fills in %1.
    void commandsForAnotherSessionsWindowChangeNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("window");
        // %1 stands for the number of the first session's window of the kind named.
        QTest::newRow("NEWTITLE") << "<FORM>|NEWTITLE|%1| |Taken over|</FORM>"
                                  << "form";
        QTest::newRow("DELETE") << "<FORM>|DELETE|%1|</FORM>"
                                << "form";
        QTest::newRow("DELETE with TIMEOUT") << "<FORM>|DELETE|%1|TIMEOUT|3|</FORM>"
                                             << "form";
        QTest::newRow("FOCUS") << "<FORM>|FOCUS|%1|</FORM>"
                               << "form";
        QTest::newRow("LAYOUT of the number") << "<FORM>|LAYOUT|%1| |1|50|50|0|0|0|x| | |</FORM>"
                                              << "form";
        QTest::newRow("ADDSECTION") << "<FORM>|ADDSECTION|%1|0|</FORM>"
                                    << "form";
        QTest::newRow("DELSECTION") << "<FORM>|DELSECTION|%1|1|</FORM>"
                                    << "form";
        QTest::newRow("CURTAIN") << "<FORM>|CURTAIN|%1|CREATE|</FORM>"
                                 << "form";
        QTest::newRow("menu BUTTON") << "<MENU>|BUTTON|%1|0| |Evil|Tip|EVIL|</MENU>"
                                     << "menu";
        QTest::newRow("menu ITEM") << "<MENU>|ITEM|%1|0|Evil|0|EVIL|</MENU>"
                                   << "menu";
        QTest::newRow("memo DELETE") << "<FORM>|DELETE|%1|</FORM>"
                                     << "memo";
    }
    void commandsForAnotherSessionsWindowChangeNothing()
    {
        QFETCH(QString, line);
        QFETCH(QString, window);
        // Section 1 is added first, so a DELSECTION from the other session has something it could
        // remove.
        QVERIFY(first->run(
            QStringLiteral("<FORM>|ADDSECTION|%1|1|</FORM>").arg(form->getFormNumber())));
        QPointer<QSplitter> section = form->section(1);
        QVERIFY(section);
        Form *target = window == QLatin1String("form")   ? form.data()
                       : window == QLatin1String("menu") ? static_cast<Form *>(menu.data())
                                                         : static_cast<Form *>(memo.data());
        const int number = target->getFormNumber();
        const int forms = Form::formCount;
        const int firstFrom = first->peer->answerLines().size();
        const int secondFrom = second->peer->answerLines().size();

        // The refusal warning must carry the number of the window that was targeted.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(refusal(number)));
        QVERIFY(second->run(line.arg(number)));
        // Pending deleteLater calls are delivered here, so a deletion the refused command had
        // scheduled would show in the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Nothing changed in the first session's windows, and neither session answered.
        QVERIFY(form && menu && memo && section);
        QVERIFY(form->isVisible() && memo->isVisible() && menu->isVisible());
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("Orders"));
        QCOMPARE(form->section(1), section.data());
        // Section 0 was never added, so an ADDSECTION of 0 from the second session would show up
        // here.
        QVERIFY(!form->section(0));
        QVERIFY(form->updatesEnabled());
        QCOMPARE(menu->button(0)->getCommand(), QStringLiteral("ORDERS"));
        QCOMPARE(menu->button(0)->getItemCount(), 0);
        QCOMPARE(Form::formCount, forms);
        // A refused CURTAIN CREATE makes no curtain in the second session's controller either.
        QVERIFY(!JVsessionFixture::curtainLabel(second->controller.get()));
        QCOMPARE(second->answersSince(secondFrom), QStringList());
        QCOMPARE(first->answersSince(firstFrom), QStringList());
        // The second session goes on; no box was raised.
        QVERIFY(JVsessionFixture::sessionActive(second->controller.get()) &&
                !second->controller->isStopped());
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(JVdialogs::requests().size(), 0);

        // The first session still drives its windows.
        const QString f = QString::number(form->getFormNumber());
        const QString m = QString::number(menu->getFormNumber());
        QVERIFY(first->play({"<FORM>|NEWTITLE|" + f + "| |Invoices|</FORM>",
                             "<MENU>|BUTTON|" + m + "|0| |Orders|Open|MINE|</MENU>"}));
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("Invoices"));
        const int from = first->peer->answerLines().size();
        menu->button(0)->click();
        QCOMPARE(first->answersSince(from), QStringList{"!<MENU>|ACTION|MINE|</MENU>"});
        // Its first form: the first session ends with it.
        first->peer->sendLine("<FORM>|DELETE|" + f + "|</FORM>");
        QVERIFY(JVtestServer::waitUntil([this] { return !form; }, 5000));
        QVERIFY(!JVsessionFixture::sessionActive(first->controller.get()));
        QVERIFY(JVsessionFixture::sessionActive(second->controller.get()) &&
                !second->controller->isStopped());
    }

    // The orphan has no parent and was made by no session, so even the first session's DELETE is
    // refused and the form stays shown.
    void aWindowOfNoSessionIsReachedByNone()
    {
        // A window no session made (or whose session ended) belongs to none.
        auto orphan =
            std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{QStringLiteral("x")}, nullptr);
        const int number = orphan->getFormNumber();
        orphan->show();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(refusal(number)));
        QVERIFY(first->run(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number)));
        QVERIFY(orphan->isVisible());
        QVERIFY(!JVdialogs::fatalRaised());
    }
};

JV_TEST_MAIN(FormSessionsWireTest)
#include "tst_form_sessions_wire.moc"
