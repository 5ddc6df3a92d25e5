// File viewers made and driven by "<FILEVIEW>" commands through a real connection against the
// scripted test server: their numbers, the quiet and unknown sub-commands, title-bar answers,
// their own caption look, and the commands that name no viewer of this session.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "files/FileView.h"
#include "forms/Form.h"
#include "forms/Trigger.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds a CREATE line for the given form, with '|' between fields and a single space in each
// blank field. The caption goes in field 5 and the title-bar entries in field 6. A caption of one
// space gives a viewer with no caption bar, as newTitleWithoutCaptionOnlyLogs shows.
QString createLine(int form, const QString &caption = QStringLiteral("Report"),
                   const QString &entries = QStringLiteral(" "))
{
    // The two-argument arg() fills %2 and %3 in one pass, so a '%' and digit inside the caption is
    // sent as it stands rather than replaced by the entries.
    return QStringLiteral("<FILEVIEW>|CREATE|%1| | |%2|%3|</FILEVIEW>")
        .arg(form)
        .arg(caption, entries);
}

// Builds a sub-command line addressed to a viewer number, with the text in field 4; the default
// text is a single space.
QString commandLine(const QString &sub, int number, const QString &text = QStringLiteral(" "))
{
    return QStringLiteral("<FILEVIEW>|%1|%2| |%3|</FILEVIEW>").arg(sub).arg(number).arg(text);
}

} // namespace

// Every case begins with startWithForm(), and create<T>() is handed the CREATE line and the number
// the new viewer is expected to carry.
class FileViewWireTest : public JVsessionTest
{
    Q_OBJECT

private slots:
    void createdViewersAnswerTheirNumbersAndLookTheirOwn()
    {
        QVERIFY(startWithForm());
        // Viewers are numbered from 12001 in the order they are made, so the second CREATE is
        // expected to yield 12002.
        FileView *first = create<FileView>(createLine(form->getFormNumber()), 12001);
        QVERIFY(first);
        QVERIFY(create<FileView>(createLine(form->getFormNumber()), 12002));
        QCOMPARE(first->parentWidget(), form);
        QVERIFY(form->getFormLayout()->indexOf(first) >= 0);
        QVERIFY(first->isVisible());
        QLabel *caption = first->getCaptionLabel();
        // The caption label is the first item of the viewer's box layout, above what the viewer
        // shows.
        QCOMPARE(first->boxLayout()->itemAt(0)->widget(), caption);
        QCOMPARE(caption->lineWidth(), 2);
        // A freshly made QLabel gives the default alignment, so the caption must keep it.
        QCOMPARE(caption->alignment(), QLabel().alignment());
        QCOMPARE(first->getActiveGroup(), QPalette::Active);
        QCOMPARE(first->getInactiveGroup(), QPalette::Inactive);
        // The inactive caption is gray with black text, while the active one takes COLOR_CAPTION.
        QCOMPARE(caption->palette().color(QPalette::Inactive, QPalette::Window), QColor("gray"));
        QCOMPARE(caption->palette().color(QPalette::Inactive, QPalette::WindowText),
                 QColor(Qt::black));
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::Window), COLOR_CAPTION);
    }

    // Each row gives a sub-command, the caption expected after it, and whether it must raise a
    // message box. Only NEWTITLE uses the text, and PRINT stands for a sub-command the viewer does
    // not know.
    void subCommands_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("box");
        QTest::newRow("SHOW") << "SHOW"
                              << "Report" << false;
        QTest::newRow("REREAD") << "REREAD"
                                << "Report" << false;
        QTest::newRow("NEWTITLE") << "NEWTITLE"
                                  << "Changed" << false;
        QTest::newRow("unknown") << "PRINT"
                                 << "Report" << true;
    }
    void subCommands()
    {
        QFETCH(QString, sub);
        QFETCH(QString, caption);
        QFETCH(bool, box);
        QVERIFY(startWithForm());
        FileView *viewer = create<FileView>(createLine(form->getFormNumber()), 12001);
        QVERIFY(viewer);
        // Answers are counted before the command, so answersSince(from) holds only what this
        // command made the client send.
        const int from = peer()->answerLines().size();
        QVERIFY(run(commandLine(sub, 12001, QStringLiteral("Changed"))));
        // No sub-command answers the server, the unknown one included.
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(viewer->getCaptionLabel()->text(), caption);
        // The unknown sub-command is reported in a box titled "FileView Critical!" that names it;
        // the known ones ask for no box.
        QCOMPARE(JVdialogs::requests().size(), box ? 1 : 0);
        if (box) {
            QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("FileView Critical!"));
            QCOMPARE(JVdialogs::lastRequest().text, QStringLiteral("Unknown Action: PRINT"));
        }
    }

    void titleButtonsAnswerUnderTheirTag()
    {
        QVERIFY(startWithForm());
        // Entries are separated by '^', each written as key:label,code,tooltip.
        FileView *viewer = create<FileView>(
            createLine(form->getFormNumber(), QStringLiteral("Report"),
                       QStringLiteral("p:Print,800,Print the report^q:Quit,417,Leave")),
            12001);
        QVERIFY(viewer);
        // titleButton(i) follows the entry order, so 0 is Print and 1 is Quit.
        Trigger *print = viewer->titleButton(0);
        QVERIFY(print);
        QCOMPARE(print->text(), QStringLiteral("Print"));
        QCOMPARE(print->maximumHeight(), QWIDGETSIZE_MAX);
        // The button may grow without limit but is at least one pixel taller than a line of its
        // font.
        QCOMPARE(print->minimumHeight(), QFontMetrics(print->font()).height() + 1);
        int from = peer()->answerLines().size();
        print->click();
        // Waits until the answer reaches the scripted server, then requires it to be the only one,
        // carrying the viewer number, the entry's code and its label.
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FILEVIEW>|TRIGGER"), from) >= 0);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FILEVIEW>|TRIGGER|12001|800|Print|</FILEVIEW>")});
        from = peer()->answerLines().size();
        // Quit, with code 417, sends nothing to the server.
        viewer->titleButton(1)->click();
        QCOMPARE(session->answersSince(from), QStringList());
    }

    void newTitleWithoutCaptionOnlyLogs()
    {
        QVERIFY(startWithForm());
        // A caption of one space makes a viewer with no caption label at all.
        FileView *viewer =
            create<FileView>(createLine(form->getFormNumber(), QStringLiteral(" ")), 12001);
        QVERIFY(viewer);
        QVERIFY(!viewer->getCaptionLabel());
        // ignoreMessage also fails the case if the warning is never logged, so NEWTITLE must be
        // refused with this log line and no answer.
        QTest::ignoreMessage(QtWarningMsg,
                             "FileView::doAction NEWTITLE: window 12001 has no caption bar");
        const int from = peer()->answerLines().size();
        QVERIFY(run(commandLine(QStringLiteral("NEWTITLE"), 12001, QStringLiteral("Title"))));
        QCOMPARE(session->answersSince(from), QStringList());
    }

    void commandsForNoViewerOfThisSessionDoNothing()
    {
        QVERIFY(startWithForm());
        QVERIFY(create<FileView>(createLine(form->getFormNumber()), 12001));
        const int from = peer()->answerLines().size();
        // 12000 lies below the first number, 12002 was never made, and 12100 and 11001 lie farther
        // off. Each is refused with its own warning.
        for (int number : {12000, 12002, 12100, 11001}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("FileView::getFileView: no window %1 "
                                                           "in this session")
                                                .arg(number)));
            // PRINT would raise the unknown-action box if a viewer were found, so the empty
            // request list below also shows that none was found.
            QVERIFY(run(commandLine(QStringLiteral("PRINT"), number)));
        }
        // A second controller, outside the fixture's session. Viewer 12001 exists only in that
        // session, so this controller finds no viewer of its own under that number.
        pl_Controller other(nullptr, nullptr, QStringLiteral("bob"), QStringLiteral("OTHER"));
        QTest::ignoreMessage(QtWarningMsg,
                             "FileView::getFileView: no window 12001 in this session");
        // The line is handed over with a trailing newline, as one line of received text.
        other.processText(commandLine(QStringLiteral("PRINT"), 12001) + QLatin1Char('\n'));
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void createInFormZeroIsFatalAndTheTableIsBounded()
    {
        QVERIFY(startWithForm());
        int from = peer()->answerLines().size();
        // Sent without waiting for an answer, because a CREATE in form 0 raises a fatal box
        // instead of answering; the case then polls for up to five seconds.
        peer()->sendLine(createLine(0));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("plController: doFILEVIEW FORMNUMBER = 0!\n"));
        // The refused CREATE made no viewer.
        QCOMPARE(FileView::fileViewCount, 0);
        // Clears the fatal flag so later checks in this case do not see it.
        JVdialogs::resetFatal();

        // Setting the shared static count directly leaves the table two short of TABLE_SIZE
        // without making that many viewers. One more CREATE still gets a number, 12099 here, and
        // the one after it is refused.
        FileView::fileViewCount = FileView::TABLE_SIZE - 2;
        QVERIFY(create<FileView>(createLine(form->getFormNumber()), 12099));
        from = peer()->answerLines().size();
        QTest::ignoreMessage(
            QtWarningMsg, "pl_Controller::doFILEVIEW CREATE refused: no file viewer number left");
        QVERIFY(run(createLine(form->getFormNumber())));
        // The refused CREATE sends no answer, and the form holds only the viewer made just before
        // it.
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(form->findChildren<FileView *>().size(), 1);
    }
};

JV_TEST_MAIN(FileViewWireTest)
#include "tst_fileview_wire.moc"
