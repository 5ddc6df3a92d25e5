// Forms made, changed and removed by "<FORM>" commands through a real connection against the
// scripted test server: their place in the session page, the layout hold, title-bar answers,
// sections, the curtain, focus and the end of the session with its first form.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "forms/Form.h"
#include "forms/Trigger.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QSplitter>

namespace {

// A LAYOUT line for a new form: kind field, spans, place, caption and action entries.
QString layoutLine(const QString &kind, int rowSpan = 100, int columnSpan = 100, int row = 0,
                   int column = 0, const QString &caption = QStringLiteral("Orders"),
                   const QString &actions = QStringLiteral(" "),
                   const QString &sub = QStringLiteral("LAYOUT"))
{
    // Fields in order are the sub-command, 0 for a new form, a blank, the kind, row span, column
    // span, row, column, 0, caption, actions and a blank. Example: layoutLine("3@40", 50, 40, 10,
    // 20) gives "<FORM>|LAYOUT|0| |3@40|50|40|10|20|0|Orders| | |</FORM>". With 14 fields, field
    // 13 is the closing tag, so each of these lines also releases the layout hold (see
    // layoutHold).
    return QStringLiteral("<FORM>|%1|0| |%2|%3|%4|%5|%6|0|%7|%8| |</FORM>")
        .arg(sub, kind)
        .arg(rowSpan)
        .arg(columnSpan)
        .arg(row)
        .arg(column)
        .arg(caption, actions);
}

} // namespace

class FormWindowsWireTest : public JVsessionTest
{
    Q_OBJECT

    // Sends a LAYOUT and returns the new form, checking the answer names it.
    Form *layout(const QString &line)
    {
        // The number is taken from the answer. A missing one gives nullptr rather than calling
        // getForm, because getForm on an unknown number raises a fatal box.
        const QString answer = session->ask(line, QStringLiteral("!<FORM>|LAYOUT"));
        const int number = JVsessionFixture::numberIn(answer);
        return number > 0 ? Form::getForm(number) : nullptr;
    }

private slots:
    // The kind field reads "kind@sizes". Sizes become slot stretches only when there are at least
    // two: "3@40,60" sets slots 1 and 2, while "3@40" sets none. A kind that is not a number reads
    // as 0, yet its sizes still apply. A span of 0 means 100. In these rows the form floats unless
    // it covers the whole page.
    void layoutPlacesTheForm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stretch1");
        QTest::addColumn<int>("stretch2");
        QTest::addColumn<int>("stretch3");
        QTest::addColumn<JVgridCell>("cell");
        QTest::addColumn<bool>("floating");
        QTest::newRow("whole page")
            << layoutLine("1") << 1 << 0 << 0 << 0 << JVgridCell{0, 0, 100, 100} << false;
        QTest::newRow("two sizes set two slots") << layoutLine("3@40,60", 50, 40, 10, 20) << 3 << 40
                                                 << 60 << 0 << JVgridCell{10, 20, 50, 40} << true;
        QTest::newRow("one size sets none") << layoutLine("3@40", 50, 40, 10, 20) << 3 << 0 << 0
                                            << 0 << JVgridCell{10, 20, 50, 40} << true;
        QTest::newRow("three sizes") << layoutLine("7@50,30,20") << 7 << 50 << 30 << 20
                                     << JVgridCell{0, 0, 100, 100} << false;
        QTest::newRow("row span 0 is whole") << layoutLine("20", 0, 30, 0, 5) << 20 << 0 << 0 << 0
                                             << JVgridCell{0, 5, 100, 30} << true;
        QTest::newRow("column span 0 is whole") << layoutLine("22", 30, 0, 7, 0) << 22 << 0 << 0
                                                << 0 << JVgridCell{7, 0, 30, 100} << true;
        QTest::newRow("popup") << layoutLine("1", 40, 40, 30, 30, "Pick", " ", "POPUP") << 1 << 0
                               << 0 << 0 << JVgridCell{30, 30, 40, 40} << true;
        QTest::newRow("kind not a number")
            << layoutLine("x@1,2") << 0 << 1 << 2 << 0 << JVgridCell{0, 0, 100, 100} << false;
        // Both parts are clamped into the 100-by-100 grid: row 2000000000 becomes 99 with a row
        // span of 100, and column -7 becomes 0 with a column span of 1. JVgridCell lists row,
        // column, row span and column span.
        QTest::newRow("place past the grid stays inside")
            << layoutLine("1", 2000000000, -4, 2000000000, -7) << 1 << 0 << 0 << 0
            << JVgridCell{99, 0, 100, 1} << true;
    }
    void layoutPlacesTheForm()
    {
        QFETCH(QString, line);
        QFETCH(int, kind);
        QFETCH(int, stretch1);
        QFETCH(int, stretch2);
        QFETCH(int, stretch3);
        QFETCH(JVgridCell, cell);
        QFETCH(bool, floating);
        QVERIFY(startSession());
        const int before = Form::formCount;
        Form *form = layout(line);
        QVERIFY(form);
        QCOMPARE(Form::formCount, before + 1);
        QCOMPARE(form->getFormType(), kind);
        QCOMPARE(form->slotStretch(1), stretch1);
        QCOMPARE(form->slotStretch(2), stretch2);
        QCOMPARE(form->slotStretch(3), stretch3);
        QCOMPARE(form->parentWidget(), session->page.get());
        QCOMPARE(cellOf(session->grid, form), cell);
        QCOMPARE(form->isFloating(), floating);
        // However far the server places it, the grid grows by one page at the most.
        QVERIFY(session->grid->rowCount() < 200);
        QVERIFY(session->grid->columnCount() < 200);
        // The first LAYOUT of a session is recorded as its first form.
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), form->getFormNumber());
        // Shown by FOCUS, not before.
        QVERIFY(form->isHidden());
    }

    // LAYOUT with an existing number only echoes that number. It makes no form and leaves the
    // first placement in place.
    void layoutForAnExistingNumberOnlyConfirms()
    {
        QVERIFY(startSession());
        Form *form = layout(layoutLine("1"));
        QVERIFY(form);
        const int count = Form::formCount;
        const QString number = QString::number(form->getFormNumber());
        QCOMPARE(session->ask(QStringLiteral("<FORM>|LAYOUT|") + number +
                                  QStringLiteral("| |1|50|50|0|0|0|Again| | |</FORM>"),
                              QStringLiteral("!<FORM>|LAYOUT")),
                 QStringLiteral("!<FORM>|LAYOUT|") + number + QStringLiteral("|</FORM>"));
        QCOMPARE(Form::formCount, count);
        QCOMPARE(cellOf(session->grid, form), (JVgridCell{0, 0, 100, 100}));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // No form has number 42. The fatal text names it, nothing is answered and no form is made.
    void layoutForAMissingNumberIsFatalAndAnswersNothing()
    {
        QVERIFY(startSession());
        const int count = Form::formCount;
        const int before = peer()->answerLines().size();
        peer()->sendLine(QStringLiteral("<FORM>|LAYOUT|42| |1|50|50|0|0|0|Gone| | |</FORM>"));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("Form::getForm attempt to access invalid form =42\n"));
        QCOMPARE(session->answersSince(before), QStringList());
        QCOMPARE(Form::formCount, count);
    }

    // With the form table filled by forms that have no parent, LAYOUT raises a fatal box and
    // answers nothing. Once deferred deletes run, the half-made form is gone: the count is
    // unchanged, the grid is empty and no first form is recorded.
    void fullFormTableAnswersNothing()
    {
        QVERIFY(startSession());
        // Every number taken by forms outside the session.
        std::vector<std::unique_ptr<Form>> others;
        while (Form::formCount < Form::MAXFORMS - 1)
            others.push_back(std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{"x"}, nullptr));
        const int before = peer()->answerLines().size();
        peer()->sendLine(layoutLine("1"));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QCOMPARE(session->answersSince(before), QStringList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Form::formCount, Form::MAXFORMS - 1);
        QCOMPARE(session->grid->count(), 0);
        QCOMPARE(JVsessionFixture::firstFormNumber(controller()), -1);
    }

    // The handler drops the session page while the fatal box is up. The session's area is cleared,
    // nothing is answered, and no form is left over after deferred deletes.
    void pageDeletedDuringTheFullTableBox()
    {
        QVERIFY(startSession());
        std::vector<std::unique_ptr<Form>> others;
        while (Form::formCount < Form::MAXFORMS - 1)
            others.push_back(std::make_unique<Form>(1, 100, 100, 0, 0, QStringList{"x"}, nullptr));
        // The session ends while the box is up: its page goes, with whatever is built on it.
        JVdialogs::setHandler([this](const JVdialogs::Request &request, QDialog *) {
            if (request.kind == JVdialogs::FatalError)
                session->page.reset();
            return QVariant();
        });
        const int before = peer()->answerLines().size();
        peer()->sendLine(layoutLine("1"));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QVERIFY(!controller()->sessionSetup().sessionArea);
        QCOMPARE(session->answersSince(before), QStringList());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Form::formCount, Form::MAXFORMS - 1);
    }

    // A 13-field LAYOUT takes the hold, and two such lines still take it only once. Field 13 of 0,
    // a closing tag in field 13, FOCUS, START or any MENU line releases it, while field 13 of 1
    // keeps it.
    void layoutHold_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("busy");
        QTest::addColumn<bool>("pending");
        // 13 entries: no field 13. 14: field 13 is the closing tag, which reads as 0.
        const QString thirteen = QStringLiteral("<FORM>|LAYOUT|0| |1|0|0|0|0|0|A| |</FORM>");
        const QString fourteen = QStringLiteral("<FORM>|LAYOUT|0| |1|0|0|0|0|0|A| | |</FORM>");
        const QString zero = QStringLiteral("<FORM>|LAYOUT|0| |1|0|0|0|0|0|A| | |0|</FORM>");
        const QString one = QStringLiteral("<FORM>|LAYOUT|0| |1|0|0|0|0|0|A| | |1|</FORM>");
        QTest::newRow("13 fields take it") << QStringList{thirteen} << 1 << true;
        QTest::newRow("two take it once") << QStringList{thirteen, thirteen} << 1 << true;
        QTest::newRow("field 13 of 0 releases it") << QStringList{thirteen, zero} << 0 << false;
        QTest::newRow("14 fields release it") << QStringList{thirteen, fourteen} << 0 << false;
        QTest::newRow("field 13 of 1 keeps it") << QStringList{one, one} << 1 << true;
        QTest::newRow("release without hold") << QStringList{zero} << 0 << false;
        QTest::newRow("FOCUS releases it")
            << QStringList{thirteen, QStringLiteral("<FORM>|FOCUS|1|</FORM>")} << 0 << false;
        QTest::newRow("START releases it")
            << QStringList{thirteen, QStringLiteral("<FORM>|START|</FORM>")} << 0 << false;
        QTest::newRow("a menu releases it")
            << QStringList{thirteen, QStringLiteral("<MENU>|NOTHING|</MENU>")} << 0 << false;
    }
    void layoutHold()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, busy);
        QFETCH(bool, pending);
        QVERIFY(startSession());
        QVERIFY(session->play(lines));
        QCOMPARE(JVsessionFixture::busyCount(controller()), busy);
        QCOMPARE(JVsessionFixture::layoutPending(controller()), pending);
        // An override cursor is set exactly when the busy count is above zero, and it is the wait
        // cursor.
        QCOMPARE(QApplication::overrideCursor() != nullptr, busy > 0);
        if (busy > 0)
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }

    // A session that ends while it holds the wait cursor gives it back; one that holds nothing
    // leaves a cursor set by someone else alone.
    void sessionEndGivesTheWaitCursorBack_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("busyReports");
        QTest::addColumn<bool>("cursorStays");
        const QString hold = QStringLiteral("<FORM>|LAYOUT|0| |1|0|0|0|0|0|A| |</FORM>");
        QTest::newRow("layout hold") << QStringList{hold} << 0 << false;
        QTest::newRow("hold and a busy report") << QStringList{hold} << 1 << false;
        QTest::newRow("busy report only") << QStringList() << 2 << false;
        QTest::newRow("nothing held") << QStringList() << 0 << true;
    }
    void sessionEndGivesTheWaitCursorBack()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, busyReports);
        QFETCH(bool, cursorStays);
        QVERIFY(startSession());
        if (cursorStays)
            QApplication::setOverrideCursor(Qt::BusyCursor);
        QVERIFY(session->play(lines));
        for (int i = 0; i < busyReports; ++i)
            controller()->setBusy(true);
        QVERIFY(QApplication::overrideCursor());
        // Destroying the controller ends the session while it still holds whatever the rows took.
        session->controller.reset();
        QCOMPARE(QApplication::overrideCursor() != nullptr, cursorStays);
    }

    // The actions field holds entries separated by '^'. Each is a letter, a colon, then a name, a
    // code and a text separated by commas, and the name becomes the Trigger's object name. Print
    // answers with its code 800 and its name, Save with 999 and an empty field, and Cancel with
    // 417 EXIT.
    void titleButtonsAnswerOnTheWire()
    {
        // Session 2 is used so that Cancel does not stop to check for other sessions.
        QVERIFY(startSession(2));
        Form *form = layout(
            layoutLine("1", 100, 100, 0, 0, "Orders",
                       "s:Save,999,Save the order^c:Cancel,417,Leave^p:Print,800,Print the order"));
        QVERIFY(form);
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form->getFormNumber())));
        QVERIFY(form->isVisible());
        const QString n = QString::number(form->getFormNumber());
        Trigger *print = form->findChild<Trigger *>(QStringLiteral("Print"));
        QVERIFY(print);
        int from = peer()->answerLines().size();
        print->click();
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from),
                 QStringList{"!<FORM>|TRIGGER|" + n + "|800|Print|</FORM>"});

        // Save submits the form, which has no tab form: the form's own submit answer.
        from = peer()->answerLines().size();
        form->findChild<Trigger *>(QStringLiteral("Save"))->click();
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from),
                 QStringList{"!<FORM>|TRIGGER|" + n + "|999||</FORM>"});

        // Cancel quits through the dispatcher (session 2: no box).
        from = peer()->answerLines().size();
        form->findChild<Trigger *>(QStringLiteral("Cancel"))->click();
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from),
                 QStringList{"!<FORM>|TRIGGER|" + n + "|417|EXIT||</FORM>"});
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // While another controller exists, session 1's Cancel raises the warning box and sends
    // nothing. Once it is gone, the same trigger sends 417 EXIT and the box count stays at 1, so
    // no second box appeared.
    void quitButtonOfSessionOne()
    {
        QVERIFY(startSession(1));
        Form *form = layout(layoutLine("1", 100, 100, 0, 0, "Orders", "c:Cancel,417,Leave"));
        QVERIFY(form);
        const QString n = QString::number(form->getFormNumber());
        Trigger *cancel = form->findChild<Trigger *>(QStringLiteral("Cancel"));
        QVERIFY(cancel);
        {
            pl_Controller other(nullptr, nullptr, QStringLiteral("bob"), QStringLiteral("B"));
            const int from = peer()->answerLines().size();
            cancel->click();
            QCOMPARE(JVdialogs::requests().size(), 1);
            QCOMPARE(JVdialogs::lastRequest().text,
                     QStringLiteral("You must close the other sessions first!"));
            QCOMPARE(session->answersSince(from), QStringList());
        }
        const int from = peer()->answerLines().size();
        cancel->click();
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|TRIGGER"), from) >= 0);
        QCOMPARE(peer()->answerLines().mid(from),
                 QStringList{"!<FORM>|TRIGGER|" + n + "|417|EXIT||</FORM>"});
        QCOMPARE(JVdialogs::requests().size(), 1);
    }

    // While the quit box is up the server removes the form, or the session ends: closing the
    // box then sends nothing and touches neither. The form is freed once the box is closed, not
    // under it, even when its 600 ms run out while the box is up.
    void quitBoxOutlivesItsFormAndSession_data()
    {
        QTest::addColumn<bool>("removeForm");
        QTest::addColumn<bool>("endSession");
        QTest::newRow("form removed") << true << false;
        QTest::newRow("session ended") << false << true;
        QTest::newRow("both") << true << true;
    }
    void quitBoxOutlivesItsFormAndSession()
    {
        QFETCH(bool, removeForm);
        QFETCH(bool, endSession);
        QVERIFY(startSession(1));
        // An earlier form is made first, so the form under the box is not the first form and
        // deleting it does not end the session.
        layout(layoutLine("1"));
        QPointer<Form> form = layout(layoutLine("1", 50, 50, 10, 10, "Orders", "c:Cancel,417,x"));
        QVERIFY(form);
        QPointer<Trigger> cancel = form->findChild<Trigger *>(QStringLiteral("Cancel"));
        QVERIFY(cancel);
        // The other controller makes session 1's quit show the box.
        pl_Controller other(nullptr, nullptr, QStringLiteral("bob"), QStringLiteral("B"));
        // removed starts true so that rows which do not remove the form pass the check below.
        bool removed = true;
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            if (removeForm) {
                const int forms = Form::liveFormCount();
                peer()->sendLine(
                    QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(form->getFormNumber()));
                // Inside the box, the DELETE must hide the form and mark it released while the box
                // still holds it. The live count must then drop by one while the QPointer still
                // sees the form.
                removed = JVtestServer::waitUntil(
                    [&] { return form && form->isHidden() && JVdialogs::isReleased(form); }, 5000);
                // Its time up, its number is free while the form itself waits for the box.
                removed = removed && JVtestServer::waitUntil(
                                         [&] { return Form::liveFormCount() == forms - 1; },
                                         JVtest::waitLimit(5000));
                removed = removed && form;
            }
            if (endSession)
                session->controller.reset();
            // Ok is returned as the user's choice once the form or session is gone.
            return QVariant(int(QMessageBox::Ok));
        });
        const int from = peer()->answerLines().size();
        cancel->click();
        QVERIFY(removed);
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(session->answersSince(from), QStringList());
        if (removeForm)
            QTRY_VERIFY(!form);
    }

    void otherSubCommandsGoToTheForm()
    {
        QVERIFY(startSession());
        Form *form = layout(layoutLine("1", 100, 100, 0, 0, "Orders"));
        QVERIFY(form && form->getTitleLabel());
        const QString n = QString::number(form->getFormNumber());
        // NEWTITLE decodes &#124; to '|'. An unknown sub-command leaves the title alone and raises
        // no box.
        QVERIFY(run("<FORM>|NEWTITLE|" + n + "| |Invoices &#124; 2024|</FORM>"));
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("Invoices | 2024"));
        QVERIFY(run("<FORM>|UNKNOWN|" + n + "| |x|</FORM>"));
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("Invoices | 2024"));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void serverMarkupShowsAsText()
    {
        // A picture the client must never read, named in every form a server could use.
        const QString picture = JVtest::rootDir() + QStringLiteral("/secret.png");
        QPixmap secret(40, 40);
        secret.fill(Qt::red);
        QVERIFY(secret.save(picture, "PNG"));
        // The caption names the picture as an image source, a file image and a file link, all
        // entity-encoded. The title must show this markup literally.
        const QString markup = QStringLiteral("&#60;img src=&#34;%1&#34;&#62;&#60;img "
                                              "src=&#34;file://%1&#34;&#62;&#60;a href=&#34;"
                                              "file://%1&#34;&#62;open&#60;/a&#62;")
                                   .arg(picture);
        const QString shown = QStringLiteral("<img src=\"%1\"><img src=\"file://%1\"><a "
                                             "href=\"file://%1\">open</a>")
                                  .arg(picture);
        QVERIFY(startSession());
        // The "@R" suffix right-aligns the caption and is not part of the shown text.
        Form *form = layout(layoutLine("1", 50, 50, 0, 0, markup + QStringLiteral("@R")));
        QVERIFY(form);
        QLabel *title = form->getTitleLabel();
        QVERIFY(title);
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), shown);
        QCOMPARE(int(title->alignment()), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!title->openExternalLinks());
        // As text, the caption is one line high, however large the picture it names.
        QVERIFY(title->sizeHint().height() < 40);

        const QString n = QString::number(form->getFormNumber());
        QVERIFY(
            run("<FORM>|NEWTITLE|" + n + "| |&#60;b&#62;New&#60;/b&#62; " + markup + "|</FORM>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        QCOMPARE(title->text(), QStringLiteral("<b>New</b> ") + shown);
        QVERIFY(title->sizeHint().height() < 40);
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void sectionsFollowAResize()
    {
        QVERIFY(startSession());
        // Kind 7 with three sizes gives stretches 50, 30 and 20, used below as the row shares
        // inside each section.
        Form *form = layout(layoutLine("7@50,30,20", 100, 100, 0, 0, " "));
        QVERIFY(form);
        const QString n = QString::number(form->getFormNumber());
        QVERIFY(session->play(
            {"<FORM>|ADDSECTION|" + n + "|0|</FORM>", "<FORM>|ADDSECTION|" + n + "|1|</FORM>",
             "<FORM>|ADDSECTION|" + n + "|2|</FORM>", "<FORM>|FOCUS|" + n + "|</FORM>"}));
        for (int i = 0; i < 3; ++i) {
            QSplitter *section = form->section(i);
            QVERIFY(section);
            QCOMPARE(section->parentWidget(), form->getMainSplitter());
            // Each section needs something to size.
            for (int k = 0; k < 3; ++k)
                section->addWidget(new QWidget);
        }
        session->page->resize(900, 900);
        // The form covers the whole page, so resizing the page must bring it to 900 wide.
        QVERIFY(JVtestServer::waitUntil([form] { return form->width() == 900; }, 5000));
        form->resize(900, 900);
        QCoreApplication::processEvents();
        const QList<int> columns = form->getMainSplitter()->sizes();
        QCOMPARE(columns.size(), 3);
        // The three sections share the width equally, within 2 pixels for rounding.
        QVERIFY(qAbs(columns.at(0) - columns.at(1)) <= 2 &&
                qAbs(columns.at(1) - columns.at(2)) <= 2);
        const QList<int> rows = form->section(0)->sizes();
        QCOMPARE(rows.size(), 3);
        // 50 : 30 : 20 of the height.
        QVERIFY(rows.at(0) > rows.at(1) && rows.at(1) > rows.at(2));
        // 50 : 30 is 5 : 3, so row 0 times 3 must be close to row 1 times 5; for example, 450 and
        // 270 both give 1350.
        QVERIFY(qAbs(rows.at(0) * 3 - rows.at(1) * 5) <= 10);

        QPointer<QSplitter> second = form->section(1);
        QVERIFY(run("<FORM>|DELSECTION|" + n + "|1|</FORM>"));
        // The removed section is deleted later, not at once.
        QVERIFY(JVtestServer::waitUntil([&] { return !second; }, 5000));
        QVERIFY(!form->section(1));
        // An index outside the table changes nothing.
        QVERIFY(run("<FORM>|ADDSECTION|" + n + "|20|</FORM>"));
        QVERIFY(run("<FORM>|DELSECTION|" + n + "|-1|</FORM>"));
        QVERIFY(form->section(0) && form->section(2));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // Adding section 0 again replaces its splitter. A session window placed in the old splitter
    // stays alive and can still be reached by its number.
    void windowsOfAReplacedSectionStayReachable()
    {
        QVERIFY(startSession());
        Form *host = layout(layoutLine("7", 100, 100, 0, 0, " "));
        QVERIFY(host);
        const QString n = QString::number(host->getFormNumber());
        QVERIFY(run("<FORM>|ADDSECTION|" + n + "|0|</FORM>"));
        QPointer<QSplitter> old = host->section(0);
        QVERIFY(old);
        // A window of the session placed in the section.
        QPointer<Form> inner = layout(layoutLine("1", 50, 50, 0, 0, "Inner"));
        QVERIFY(inner);
        // Placing the form in the old section is what would tie its life to that splitter.
        old->addWidget(inner);
        const QString m = QString::number(inner->getFormNumber());

        QVERIFY(run("<FORM>|ADDSECTION|" + n + "|0|</FORM>"));
        QVERIFY(host->section(0) && host->section(0) != old.data());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The server still names the window; it is there for its commands.
        QVERIFY(inner && old);
        QVERIFY(run("<FORM>|NEWTITLE|" + m + "| |Renamed|</FORM>"));
        QCOMPARE(inner->getTitleLabel()->text(), QStringLiteral("Renamed"));
        QVERIFY(run("<FORM>|DELETE|" + m + "|</FORM>"));
        QVERIFY(JVtestServer::waitUntil([&] { return !inner; }, 5000));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void curtain()
    {
        QVERIFY(startSession());
        Form *form = layout(layoutLine("1", 50, 50, 10, 10));
        QVERIFY(form);
        const QString n = QString::number(form->getFormNumber());
        QVERIFY(run("<FORM>|FOCUS|" + n + "|</FORM>"));
        // The test waits for layout to give the form a real size before the curtain takes its
        // picture.
        QVERIFY(JVtestServer::waitUntil([form] { return form->width() > 100; }, 5000));

        // CREATE puts a label on the page over the form's geometry, holding a picture of the
        // form's size, and turns off the form's painting.
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|CREATE|</FORM>"));
        QPointer<QLabel> first = JVsessionFixture::curtainLabel(controller());
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), session->page.get());
        QCOMPARE(first->geometry(), form->geometry());
        QVERIFY(first->isVisible());
        QVERIFY(!first->autoFillBackground());
        QCOMPARE(first->pixmap(Qt::ReturnByValue).size(), form->size());
        QVERIFY(!form->updatesEnabled());

        // Any other word leaves painting as it is.
        form->setUpdatesEnabled(true);
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|MAYBE|</FORM>"));
        QVERIFY(form->updatesEnabled());
        QVERIFY(first && first->isVisible());

        // A second curtain takes the place of the first.
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|CREATE|</FORM>"));
        QVERIFY(!form->updatesEnabled());
        QPointer<QLabel> second = JVsessionFixture::curtainLabel(controller());
        QVERIFY(second && second != first);
        // The first curtain is deleted later, leaving one label directly on the page.
        QVERIFY(JVtestServer::waitUntil([&] { return !first; }, 5000));
        QCOMPARE(
            session->page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

        // DELETE turns the form's painting back on and removes the curtain.
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|DELETE|</FORM>"));
        QVERIFY(form->updatesEnabled());
        QVERIFY(JVtestServer::waitUntil([&] { return !second; }, 5000));
        QVERIFY(!JVsessionFixture::curtainLabel(controller()));
    }

    void formDeletedUnderItsCurtainTakesItAlong()
    {
        QVERIFY(startSession());
        // A main form is made first, so the curtained form is not the first form and deleting it
        // leaves the session active.
        Form *main = layout(layoutLine("1"));
        Form *form = layout(layoutLine("1", 50, 50, 10, 10));
        QVERIFY(main && form);
        const QString n = QString::number(form->getFormNumber());
        QVERIFY(run("<FORM>|CURTAIN|" + n + "|CREATE|</FORM>"));
        QPointer<QLabel> curtain = JVsessionFixture::curtainLabel(controller());
        QVERIFY(curtain);
        QVERIFY(run("<FORM>|DELETE|" + n + "|</FORM>"));
        QVERIFY(!JVsessionFixture::curtainLabel(controller()));
        QVERIFY(JVtestServer::waitUntil([&] { return !curtain; }, 5000));
        QVERIFY(JVsessionFixture::sessionActive(controller()));
    }

    void focusShowsTheForm()
    {
        QVERIFY(startSession());
        Form *form = layout(layoutLine("1"));
        QVERIFY(form);
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form->getFormNumber())));
        QVERIFY(form->isVisible());
        QCOMPARE(session->page->focusWidget(), form);
        // A missing tab form or file picker: nothing, and no box (a missing list window is a
        // fatal error, see the list window tests).
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|2|4|</FORM>")));
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|11001|</FORM>")));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // After the number, "TIMEOUT|n" emits applicationTimedOut(n, session index) before
    // sessionStopped. A missing count reads as 0, and any other word gives no timeout.
    void deleteOfTheFirstFormEndsTheSession_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("timedOut");
        QTest::newRow("plain") << "|</FORM>"
                               << "";
        QTest::newRow("timed out") << "|TIMEOUT|7|</FORM>"
                                   << "timedOut 7 3";
        QTest::newRow("ping count missing") << "|TIMEOUT|</FORM>"
                                            << "timedOut 0 3";
        QTest::newRow("other word") << "|LATER|7|</FORM>"
                                    << "";
    }
    void deleteOfTheFirstFormEndsTheSession()
    {
        QFETCH(QString, tail);
        QFETCH(QString, timedOut);
        // Session 3 is used so its index shows as 3 in both events.
        QVERIFY(startSession(3));
        Form *first = layout(layoutLine("1"));
        Form *second = layout(layoutLine("1", 50, 50, 10, 10));
        QVERIFY(first && second);
        // A browser widget is put in slot 0. It is freed only when the session ends through
        // TIMEOUT.
        QPointer<QWidget> browser = new QWidget;
        JVsessionFixture::browsers(controller())[0] = browser;
        QList<QString> events;
        connect(controller(), &pl_Controller::applicationTimedOut, this,
                [&events](int pings, int index) {
                    events << QStringLiteral("timedOut %1 %2").arg(pings).arg(index);
                });
        connect(controller(), &pl_Controller::sessionStopped, this,
                [&events](int index, const QString &message) {
                    events << QStringLiteral("stopped %1 %2").arg(index).arg(message);
                });

        // Another form goes without ending anything.
        QPointer<Form> other = second;
        // The second form is not the first form: it is hidden at once, freed later, and the
        // session goes on.
        QVERIFY(run(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(second->getFormNumber())));
        QVERIFY(other && other->isHidden());
        QVERIFY(JVtestServer::waitUntil([&] { return !other; }, 5000));
        QVERIFY(JVsessionFixture::sessionActive(controller()));
        QVERIFY(events.isEmpty());

        QPointer<Form> gone = first;
        // The line is sent directly rather than through run, because the session ends on it.
        peer()->sendLine(QStringLiteral("<FORM>|DELETE|%1").arg(first->getFormNumber()) + tail);
        QVERIFY(JVtestServer::waitUntil([&] { return !events.isEmpty(); }, 5000));
        QVERIFY(!JVsessionFixture::sessionActive(controller()));
        QVERIFY(gone && gone->isHidden());
        QStringList expected;
        if (!timedOut.isEmpty())
            expected << timedOut;
        expected << QStringLiteral("stopped 3 Session not Active");
        QCOMPARE(events, expected);
        // The browsers' free waits for every loop to end, as every release does.
        if (!timedOut.isEmpty())
            QVERIFY(JVtestServer::waitUntil([&] { return browser.isNull(); }, 5000));
        QVERIFY(JVtestServer::waitUntil([&] { return !gone; }, 5000));
        // Without TIMEOUT the browsers stay, also once the form is freed.
        QCOMPARE(browser.isNull(), !timedOut.isEmpty());
        // In the TIMEOUT rows browser is already null here, and deleting a null pointer does
        // nothing.
        delete browser;
    }

    // These numbers fall in the tab form, grid editor, file picker and file viewer ranges, and
    // DELETE for them removes nothing.
    void deleteOfOtherKindsRemovesNothing_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("tab form") << 5001;
        QTest::newRow("grid editor") << 10001;
        QTest::newRow("file picker") << 11001;
        QTest::newRow("file viewer") << 12001;
    }
    void deleteOfOtherKindsRemovesNothing()
    {
        QFETCH(int, number);
        QVERIFY(startSession());
        Form *form = layout(layoutLine("1"));
        QVERIFY(form);
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form->getFormNumber())));
        const int count = Form::formCount;
        QVERIFY(run(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number)));
        QCOMPARE(Form::formCount, count);
        QVERIFY(form->isVisible());
        QVERIFY(JVsessionFixture::sessionActive(controller()));
        QVERIFY(!JVdialogs::fatalRaised());
    }

    // Each odd line is followed by a MSGBOX of type 7, which answers N without a box. For
    // non-fatal rows that N shows the session still reads lines. Fatal rows wait for the fatal box
    // instead.
    void oddLinesDoNoHarm_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("fatal");
        QTest::newRow("bare LAYOUT") << "<FORM>|LAYOUT|</FORM>" << false;
        QTest::newRow("bare sub-command") << "<FORM>|</FORM>" << true;
        QTest::newRow("ADDSECTION of no form") << "<FORM>|ADDSECTION|</FORM>" << true;
        QTest::newRow("CURTAIN of a high number") << "<FORM>|CURTAIN|150|CREATE|</FORM>" << true;
        QTest::newRow("FOCUS past all kinds") << "<FORM>|FOCUS|20000|</FORM>" << true;
        QTest::newRow("DELETE of a negative number") << "<FORM>|DELETE|-3|</FORM>" << true;
        QTest::newRow("MSGBOX without text") << "<FORM>|MSGBOX|</FORM>" << false;
        QTest::newRow("STATLINE alone") << "<FORM>|STATLINE|</FORM>" << false;
    }
    void oddLinesDoNoHarm()
    {
        QFETCH(QString, line);
        QFETCH(bool, fatal);
        QVERIFY(startSession());
        peer()->sendLine(line);
        peer()->sendLine(QStringLiteral("<FORM>|MSGBOX|1| |7| |</FORM>"));
        if (fatal) {
            QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        } else {
            QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FORM>|MSGBOX|N")) >= 0);
            QVERIFY(!JVdialogs::fatalRaised());
        }
    }
};

JV_TEST_MAIN(FormWindowsWireTest)
#include "tst_form_windows_wire.moc"
