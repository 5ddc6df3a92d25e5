// File pickers made and driven by "<FILEPIK>" commands through a real connection against the
// scripted test server: their numbers, caption bar and title-bar buttons, the commands they take,
// and the commands that name no picker of this session.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "files/DirectoryView.h"
#include "files/FilePik.h"
#include "files/ImageViewer.h"
#include "forms/Form.h"
#include "forms/Trigger.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Builds a CREATE command for the given form, with blank fields sent as a single space. For
// example, createLine(5) gives "<FILEPIK>|CREATE|5| | |Pick a picture| |</FILEPIK>". The
// two-argument arg() fills %2 and %3 in one pass, so a caption holding "%3" is not filled again
// with the entries.
QString createLine(int form, const QString &caption = QStringLiteral("Pick a picture"),
                   const QString &entries = QStringLiteral(" "))
{
    return QStringLiteral("<FILEPIK>|CREATE|%1| | |%2|%3|</FILEPIK>")
        .arg(form)
        .arg(caption, entries);
}

// Builds a command in the shape "<FILEPIK>|sub|number| |text|</FILEPIK>". For example,
// commandLine("NEWTITLE", 11001, "Title") gives "<FILEPIK>|NEWTITLE|11001| |Title|</FILEPIK>".
QString commandLine(const QString &sub, int number, const QString &text = QStringLiteral(" "))
{
    return QStringLiteral("<FILEPIK>|%1|%2| |%3|</FILEPIK>").arg(sub).arg(number).arg(text);
}

// Three '^'-separated entries, each "key:label,code,text". Print's code 800 comes back in its
// TRIGGER answer, and "Print the page" becomes both its tooltip and its menu text; the Save and
// EXIT buttons answer nothing.
const QString PRINT_ENTRIES =
    QStringLiteral("p:Print,800,Print the page^s:Save,999,Save it^q:EXIT,417,Leave");

} // namespace

// Every test starts with startWithForm(), so the session holds one form before any picker is
// created.
class FilePikWireTest : public JVsessionTest
{
    Q_OBJECT

private slots:
    void createdPickersAnswerTheirNumbers()
    {
        QVERIFY(startWithForm());
        // The window number follows the picker count: the first picker of the session is 11001 and
        // the second is 11002.
        FilePik *first = create<FilePik>(createLine(form->getFormNumber()), 11001);
        QVERIFY(first);
        FilePik *second = create<FilePik>(createLine(form->getFormNumber()), 11002);
        QVERIFY(second);
        QCOMPARE(FilePik::filePikCount, 2);
        // The object name is the picker's index, "1" for window 11001, not its full window number.
        QCOMPARE(first->objectName(), QStringLiteral("1"));
        QCOMPARE(first->getOwner(), controller());
        // In the form's own box, both shown; the row holds the tree and the preview.
        QCOMPARE(first->parentWidget(), form);
        QVERIFY(form->getFormLayout()->indexOf(first) >= 0);
        QVERIFY(form->isVisible());
        QVERIFY(first->isVisible());
        DirectoryView *tree = first->getDirectoryView();
        QVERIFY(tree && tree->isVisible());
        QCOMPARE(tree->windowTitle(), QStringLiteral("Directory Browser"));
        QCOMPARE(tree->treeView()->windowTitle(), QStringLiteral("Dir View"));
        ImageViewer *preview = first->getImagePreview();
        QVERIFY(preview && preview->isVisible());
        QCOMPARE(preview->objectName(), QStringLiteral("Image Preview"));
        QCOMPARE(preview->parentWidget(), first->getPickerRow());
        // A new preview holds no picture until a file is opened.
        QVERIFY(preview->picture()->pixmap(Qt::ReturnByValue).isNull());
        // The caption bar heads the picker.
        QCOMPARE(first->boxLayout()->itemAt(0)->widget(), first->getCaptionLabel());
    }

    void newTitleReachesTheNamedPicker()
    {
        QVERIFY(startWithForm());
        FilePik *first =
            create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Old")), 11001);
        FilePik *second =
            create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Other")), 11002);
        QVERIFY(first && second);
        // Marks how many answers exist now, so answersSince only looks at lines sent after this
        // command.
        const int from = peer()->answerLines().size();
        // The title arrives with <, > and | written as numeric entities, because a bare '|' would
        // split the command's fields.
        QVERIFY(run(commandLine(QStringLiteral("NEWTITLE"), 11001,
                                QStringLiteral("New &#060;b&#062;a&#124;b&#060;/b&#062;"))));
        QCOMPARE(first->getCaptionLabel()->text(), QStringLiteral("New <b>a|b</b>"));
        // The label shows the decoded text literally; with PlainText, the <b> tags are not
        // rendered as bold.
        QCOMPARE(first->getCaptionLabel()->textFormat(), Qt::PlainText);
        QCOMPARE(second->getCaptionLabel()->text(), QStringLiteral("Other"));
        // NEWTITLE changes only the named picker, sends no answer and raises no dialog.
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    void blankCaptionGivesNoBarAndNewTitleOnlyLogs()
    {
        QVERIFY(startWithForm());
        FilePik *picker = create<FilePik>(
            createLine(form->getFormNumber(), QStringLiteral("   "), PRINT_ENTRIES), 11001);
        QVERIFY(picker);
        QVERIFY(!picker->getCaptionLabel());
        QVERIFY(picker->findChildren<Trigger *>().isEmpty());
        const int from = peer()->answerLines().size();
        // ignoreMessage also makes the test fail if this warning is never logged, so the logged
        // line is part of what is checked.
        QTest::ignoreMessage(QtWarningMsg,
                             "FilePik::doAction NEWTITLE: window 11001 has no caption bar");
        QVERIFY(run(commandLine(QStringLiteral("NEWTITLE"), 11001, QStringLiteral("Title"))));
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    void titleButtonsAnswerUnderTheirTag()
    {
        QVERIFY(startWithForm());
        // A first picker is made so that the tested one is 11002, which shows the TRIGGER answer
        // carries the clicked picker's own number.
        QVERIFY(create<FilePik>(createLine(form->getFormNumber()), 11001));
        FilePik *picker = create<FilePik>(
            createLine(form->getFormNumber(), QStringLiteral("Pictures"), PRINT_ENTRIES), 11002);
        QVERIFY(picker);
        Trigger *print = picker->titleButton(0);
        QVERIFY(print);
        QCOMPARE(print->text(), QStringLiteral("Print"));
        QVERIFY(print->toolTip().contains(QLatin1String("Print the page")));
        // With buttons, the caption is left-aligned; a picker without entries keeps it centred, as
        // captionLooksAndColourGroups checks.
        QCOMPARE(picker->getCaptionLabel()->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        // The bar holds its buttons whole.
        QVERIFY(QTest::qWaitForWindowExposed(picker->window()));
        QVERIFY(picker->getCaptionLabel()->rect().contains(print->geometry()));
        // The entry menu gets one action per entry, labelled with the entry's text rather than its
        // button label.
        QCOMPARE(picker->getEntryMenu()->actions().size(), 3);
        QCOMPARE(picker->getEntryMenu()->actions().at(0)->text(), QStringLiteral("Print the page"));

        int from = peer()->answerLines().size();
        print->click();
        // The click's answer travels over the real connection, so the test waits for a line with
        // this prefix after the mark.
        QVERIFY(peer()->waitForAnswer(QStringLiteral("!<FILEPIK>|TRIGGER"), from) >= 0);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FILEPIK>|TRIGGER|11002|800|Print|</FILEPIK>")});
        // Submit and quit buttons have nothing to do in a file window.
        from = peer()->answerLines().size();
        // These are Save and EXIT; neither button sends an answer from a file picker.
        picker->titleButton(1)->click();
        picker->titleButton(2)->click();
        QCOMPARE(session->answersSince(from), QStringList());
    }

    void unknownSubCommandsShowTheirBox_data()
    {
        QTest::addColumn<QString>("sub");
        QTest::addColumn<bool>("box");
        // Only REREAD is accepted silently. Any other name, including a viewer's SHOW and the
        // lower-case "newtitle", is unknown, so names are matched case-sensitively.
        QTest::newRow("REREAD does nothing") << "REREAD" << false;
        QTest::newRow("unknown") << "BOGUS" << true;
        QTest::newRow("SHOW is a viewer's") << "SHOW" << true;
        QTest::newRow("case matters") << "newtitle" << true;
    }
    void unknownSubCommandsShowTheirBox()
    {
        QFETCH(QString, sub);
        QFETCH(bool, box);
        QVERIFY(startWithForm());
        FilePik *picker =
            create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Kept")), 11001);
        QVERIFY(picker);
        const int from = peer()->answerLines().size();
        // Sending "Changed" as the text shows that no sub-command in the table alters the caption.
        QVERIFY(run(commandLine(sub, 11001, QStringLiteral("Changed"))));
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(picker->getCaptionLabel()->text(), QStringLiteral("Kept"));
        // JVdialogs::requests() lists the dialogs asked for; the one expected for an unknown
        // action is a critical box with a single OK button.
        QCOMPARE(JVdialogs::requests().size(), box ? 1 : 0);
        if (box) {
            const JVdialogs::Request asked = JVdialogs::lastRequest();
            QCOMPARE(asked.title, QStringLiteral("FilePik Critical!"));
            QCOMPARE(asked.text, QStringLiteral("Unknown Action: ") + sub);
            QCOMPARE(asked.icon, int(QMessageBox::Critical));
            QCOMPARE(asked.buttons, QStringList{QStringLiteral("OK")});
        }
    }

    void commandsForNoPickerOfThisSessionDoNothing_data()
    {
        QTest::addColumn<int>("number");
        // Rows cover numbers outside the session's pickers: the 11000 base, a number not created
        // yet, one past the table, and one far below the range.
        QTest::newRow("offset itself") << 11000;
        QTest::newRow("not made yet") << 11002;
        QTest::newRow("past the table") << 11100;
        QTest::newRow("below the range") << 42;
    }
    void commandsForNoPickerOfThisSessionDoNothing()
    {
        QFETCH(int, number);
        QVERIFY(startWithForm());
        FilePik *picker =
            create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Mine")), 11001);
        QVERIFY(picker);
        const int from = peer()->answerLines().size();
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("FilePik::getFilePik: no window %1 in this "
                                                       "session")
                                            .arg(number)));
        // BOGUS would show a box if the number resolved to a picker, so seeing no request proves
        // the lookup failed first.
        QVERIFY(run(commandLine(QStringLiteral("BOGUS"), number)));
        QCOMPARE(session->answersSince(from), QStringList());
        QVERIFY(JVdialogs::requests().isEmpty());
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void anotherSessionCannotReachThePicker()
    {
        QVERIFY(startWithForm());
        FilePik *picker =
            create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Mine")), 11001);
        QVERIFY(picker);
        // This second controller has no connection and its own session, so its commands are fed
        // through processText, each ending with a newline.
        pl_Controller other(nullptr, nullptr, QStringLiteral("bob"), QStringLiteral("OTHER"));
        QTest::ignoreMessage(QtWarningMsg, "FilePik::getFilePik: no window 11001 in this session");
        other.processText(commandLine(QStringLiteral("NEWTITLE"), 11001, QStringLiteral("Theirs")) +
                          QLatin1Char('\n'));
        QTest::ignoreMessage(QtWarningMsg, "FilePik::getFilePik: no window 11001 in this session");
        other.processText(commandLine(QStringLiteral("BOGUS"), 11001) + QLatin1Char('\n'));
        QCOMPARE(picker->getCaptionLabel()->text(), QStringLiteral("Mine"));
        QVERIFY(JVdialogs::requests().isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "FilePik::getFilePik: no window 11001 in this session");
        // The lookup is scoped by controller: number 11001 exists, but not for this session.
        QVERIFY(!FilePik::getFilePik(11001, &other));
        // Nor can it put a picker into this session's form.
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Form::getForm window %1 belongs to another "
                                                       "session, refused")
                                            .arg(form->getFormNumber())));
        // A CREATE naming this session's form is refused by the form lookup, so the picker count
        // stays at 1 and nothing fatal is raised.
        other.processText(createLine(form->getFormNumber()) + QLatin1Char('\n'));
        QCOMPARE(FilePik::filePikCount, 1);
        QVERIFY(!JVdialogs::fatalRaised());
    }

    void createInFormZeroIsFatal()
    {
        QVERIFY(startWithForm());
        const int from = peer()->answerLines().size();
        // The line goes straight over the connection; form number 0 raises a fatal error
        // asynchronously, hence the wait of up to 5000 ms.
        peer()->sendLine(createLine(0));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 5000));
        const JVdialogs::Request fatal = JVdialogs::lastRequest();
        QCOMPARE(fatal.kind, JVdialogs::FatalError);
        QCOMPARE(fatal.text, QStringLiteral("plController: doFILEPIK FORMNUMBER = 0!\n"));
        QCOMPARE(fatal.buttons,
                 QStringList{QStringLiteral("Please call technical support!\n\nApplication will "
                                            "now exit.")});
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(FilePik::filePikCount, 0);
    }

    void theTableRefusesTheHundredthPicker()
    {
        QVERIFY(startWithForm());
        // Setting the count directly skips making 98 pickers: the next create takes 11099, the
        // last number in the table.
        FilePik::filePikCount = FilePik::TABLE_SIZE - 2;
        QVERIFY(create<FilePik>(createLine(form->getFormNumber()), 11099));
        const int from = peer()->answerLines().size();
        QTest::ignoreMessage(QtWarningMsg,
                             "pl_Controller::doFILEPIK CREATE refused: no file picker number left");
        // The CREATE after it is refused with a warning and no answer; the count stays at
        // TABLE_SIZE - 1 and the form holds one picker.
        QVERIFY(run(createLine(form->getFormNumber())));
        QCOMPARE(session->answersSince(from), QStringList());
        QCOMPARE(FilePik::filePikCount, FilePik::TABLE_SIZE - 1);
        QCOMPARE(form->findChildren<FilePik *>().size(), 1);
    }

    void moreThanFiftyEntriesMakeFiftyButtons()
    {
        QVERIFY(startWithForm());
        QStringList entries;
        // Creates MAXTRIGGERS + 1 entries, for example "n:B12,812,Button 12" for i = 12.
        for (int i = 0; i < Trigger::MAXTRIGGERS + 1; ++i)
            entries << QStringLiteral("n:B%1,8%1,Button %1").arg(i);
        QTest::ignoreMessage(QtWarningMsg,
                             "makeTitleButtons: 51 action entries, only the first 50 make buttons");
        FilePik *picker = create<FilePik>(createLine(form->getFormNumber(), QStringLiteral("Many"),
                                                     entries.join(QLatin1Char('^'))),
                                          11001);
        QVERIFY(picker);
        QCOMPARE(picker->findChildren<Trigger *>().size(), Trigger::MAXTRIGGERS);
        // Only the first MAXTRIGGERS entries become buttons, so the next index returns null.
        QVERIFY(!picker->titleButton(Trigger::MAXTRIGGERS));
    }

    void aSelectionIsSentEscaped()
    {
        QVERIFY(startWithForm());
        FilePik *picker = create<FilePik>(createLine(form->getFormNumber()), 11001);
        QVERIFY(picker);
        // The answer escapes each of | ^ ~ < > as an entity. The last '/' becomes the '|' that
        // separates the directory from the file name, giving
        // "/tmp/a&#124;b&#094;c|x&#126;y&#060;z&#062;.png".
        const QString file = QStringLiteral("/tmp/a|b^c/x~y<z>.png");
        const int from = peer()->answerLines().size();
        picker->slotSelected(file);
        // RESPONSE carries the picker number first, then the two integers, then the two strings:
        // "11001|3|4|a|b".
        picker->slotFilePik(QStringLiteral("a"), QStringLiteral("b"), 3, 4);
        QCOMPARE(
            session->answersSince(from),
            (QStringList{
                QStringLiteral("!<FILEPIK>|SELECT|/tmp/a&#124;b&#094;c|x&#126;y&#060;z&#062;.png|"
                               "</FILEPIK>"),
                QStringLiteral("!<FILEPIK>|RESPONSE|11001|3|4|a|b|</FILEPIK>")}));
    }

    void theKeyboardDrivesTreeAndPreview()
    {
        QVERIFY(startWithForm());
        FilePik *picker = create<FilePik>(createLine(form->getFormNumber()), 11001);
        QVERIFY(picker);
        QWidget *top = picker->window();
        // Key clicks only reach widgets in the active window, so the test waits for activation
        // before sending them.
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));

        QTreeView *tree = picker->getDirectoryView()->treeView();
        tree->setFocus();
        const QModelIndex root = tree->model()->index(0, 0);
        QVERIFY(root.isValid());
        tree->setCurrentIndex(root);
        // On a collapsed node, the Right key expands it in QTreeView.
        QTest::keyClick(tree, Qt::Key_Right);
        QVERIFY(tree->isExpanded(root));

        const QString path = QDir(JVtest::rootDir()).filePath(QStringLiteral("key.png"));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(path));
        ImageViewer *preview = picker->getImagePreview();
        preview->area()->setFocus();
        // Queues the path the next file dialog will return; Ctrl+O in the preview asks for an
        // OpenFile dialog and then loads the 20x10 image.
        JVdialogs::queueAnswer(path);
        QTest::keyClick(preview->area(), Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::OpenFile);
        QCOMPARE(preview->picture()->size(), QSize(20, 10));
        // From the starting factor of 1.0, one Ctrl+Plus zooms to 1.25.
        QTest::keyClick(preview->area(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(preview->zoomFactor(), 1.25);
        // Outside the preview its keys do nothing.
        tree->setFocus();
        // The same key with focus in the tree leaves the zoom at 1.25, so the preview's shortcuts
        // act only while it has focus.
        QTest::keyClick(tree, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(preview->zoomFactor(), 1.25);
    }

    void captionLooksAndColourGroups()
    {
        QVERIFY(startWithForm());
        FilePik *picker = create<FilePik>(createLine(form->getFormNumber()), 11001);
        QVERIFY(picker);
        QLabel *caption = picker->getCaptionLabel();
        QCOMPARE(caption->alignment(), Qt::AlignCenter);
        QCOMPARE(caption->lineWidth(), 1);
        QCOMPARE(caption->frameStyle(), int(QFrame::WinPanel | QFrame::Raised));
        // The active look uses QPalette::Active and the inactive look uses QPalette::Disabled,
        // which is why both groups' colours are set on the caption.
        QCOMPARE(picker->getActiveGroup(), QPalette::Active);
        QCOMPARE(picker->getInactiveGroup(), QPalette::Disabled);
        const QPalette palette = caption->palette();
        QCOMPARE(palette.color(QPalette::Active, QPalette::Window), COLOR_CAPTION);
        QCOMPARE(palette.color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Window), QColor("grey"));
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::black));
        // Unconnected slots: the active one gives the caption its enabled look again.
        caption->setEnabled(false);
        picker->show_inactive();
        picker->show_active();
        QVERIFY(caption->isEnabled());
    }
};

// The .moc include that follows is required because the Q_OBJECT test class is declared in this
// .cpp file.
JV_TEST_MAIN(FilePikWireTest)
#include "tst_filepik_wire.moc"
