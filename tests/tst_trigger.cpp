// Title-bar buttons: reading action entries, the label rule, the answers a click gives, and a
// Save click that must still find the window it saves holding the input.

// Mouse events travel through the window system, as a user's clicks do (focus on press, grabs).
#define QTEST_QPA_MOUSE_HANDLING
#include "JVanswerRecorder.h"
#include "JVshownText.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JvTranslate.h"
#include "forms/Form.h"
#include "forms/SubmitTarget.h"
#include "forms/Trigger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

namespace {

// A caption label with a button box, as the windows build them.
struct Caption
{
    Caption()
    {
        // The caption's dark blue palette is what a themed button takes as its background in the
        // colours test.
        label.setPalette(QPalette(Qt::darkBlue));
        // The layout is installed on the label, so the buttons it places become the label's
        // children, which findChildren counts.
        box = new QHBoxLayout(&label);
    }
    // Returns one slot per entry, in entry order, with a null pointer wherever an entry made no
    // button.
    QVector<Trigger *> make(const QStringList &entries,
                            TriggerOwner::Rule rule = TriggerOwner::StandardRule,
                            const QString &number = QStringLiteral("3"))
    {
        TriggerOwner owner;
        owner.rule = rule;
        owner.number = number;
        // opaqueCancel is set for every button made here; the Cancel rows of labelRule read it
        // back as the opaque property.
        owner.opaqueCancel = true;
        owner.caption = &label;
        owner.buttonBox = box;
        return makeTitleButtons(entries, owner);
    }
    Trigger *makeOne(const QString &entry, TriggerOwner::Rule rule = TriggerOwner::StandardRule,
                     const QString &number = QStringLiteral("3"))
    {
        const QVector<Trigger *> made = make({entry}, rule, number);
        // value(0) yields null both when the vector is empty and when the entry made no button.
        return made.value(0);
    }
    QLabel label;
    QHBoxLayout *box = nullptr;
};

struct Answers
{
    explicit Answers(Trigger *button)
    {
        // Each kind of answer is recorded separately, so a test can check both which kind a click
        // gave and how many of each.
        QObject::connect(button, &Trigger::sendTrigger,
                         [this](const QString &tag, const QString &text) {
                             // Tag and text are joined by one blank, the form the expected strings
                             // in clickAnswers are written in.
                             triggers << tag + QLatin1Char(' ') + text;
                         });
        QObject::connect(button, &Trigger::sendSubmit, [this] { ++submits; });
        QObject::connect(button, &Trigger::sendQuit, [this](int number) { quits << number; });
    }
    QStringList triggers;
    int submits = 0;
    QList<int> quits;
};

// Stands in for a tab form: active from the moment it takes the focus until 50 ms after it
// loses it, when its look timer clears the flag. Its focus-out report goes into the log.
class FocusHolder : public QLineEdit, public SubmitTarget
{
public:
    FocusHolder(QWidget *parent, QStringList *log)
        : QLineEdit(parent)
        , log(log)
    {
        lookTimer.setSingleShot(true);
        lookTimer.setInterval(50);
        // The flag clears only if the focus has not come back within the 50 ms.
        QObject::connect(&lookTimer, &QTimer::timeout, [this] {
            if (!hasFocus())
                active = false;
        });
    }
    bool submitActive() const override { return active; }
    // A focus that left is still being looked at.
    bool looking() const { return lookTimer.isActive(); }
    // Logged so the test can see the submit's order against the focus-out report.
    void doSubmit() override { *log << QStringLiteral("submit"); }

    bool active = false;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        active = true;
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        *log << QStringLiteral("report");
        // The report is logged first; active then stays true until the timer fires 50 ms later.
        lookTimer.start();
        QLineEdit::focusOutEvent(event);
    }

private:
    QStringList *log;
    QTimer lookTimer;
};

// Builds the argument list for Form: the opening tag, LAYOUT, 0, six 1s at indexes 3 to 8, a 0,
// the caption at index 10, the action entries at index 11, and the closing tag.
QStringList formArgs(const QString &caption, const QString &entries)
{
    QStringList args;
    args << QStringLiteral("<FORM>") << QStringLiteral("LAYOUT") << QStringLiteral("0");
    for (int k = 3; k < 9; ++k)
        args << QStringLiteral("1");
    args << QStringLiteral("0") << caption << entries << QStringLiteral("</FORM>");
    return args;
}

// A green square of the given size saved as the label's picture in the working directory.
bool writePicture(const QString &fileName, int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(Qt::green);
    // Writes PNG data whatever the file name's extension, including the .gif names labelRule uses.
    return picture.save(fileName, "PNG");
}

} // namespace

class TestTrigger : public JVtestCase
{
    Q_OBJECT

protected:
    void initTest() override
    {
        // Each test starts with the English translator and without style sheets, so labels are
        // untranslated and heights use the palette measure unless a test changes them.
        JVglobals::setLanguage(QStringLiteral("English"));
        useStyleSheets = false;
    }

private slots:
    // An entry splits on commas. The first comma part must contain a colon, and the label is the
    // field after the first colon, up to any next colon; the second part is the code and the
    // third, when present, is the text. Fewer than two comma parts, or no colon in the first part,
    // makes the entry invalid.
    void parseEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shownLabel");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("text");

        QTest::newRow("good") << "x:Print,800,Print the page" << true << "Print"
                              << "Print"
                              << "800" << true << "Print the page";
        QTest::newRow("no colon") << "Print,800,Print" << false << ""
                                  << ""
                                  << "" << false << "";
        QTest::newRow("one comma part") << "x:Print" << false << ""
                                        << ""
                                        << "" << false << "";
        QTest::newRow("empty") << "" << false << ""
                               << ""
                               << "" << false << "";
        QTest::newRow("empty parts") << ":,," << true << ""
                                     << ""
                                     << "" << true << "";
        QTest::newRow("two comma parts") << "x:Done,999" << true << "Done"
                                         << "Done"
                                         << "999" << false << "";
        // The colon must be in the first comma part; one inside the text does not count.
        QTest::newRow("colon only in text") << "x,800,a:b" << false << ""
                                            << ""
                                            << "" << false << "";
        QTest::newRow("second colon") << "a:b:c,1,t" << true << "b"
                                      << "b"
                                      << "1" << true << "t";
        // Blanks are kept in every part.
        QTest::newRow("no trimming") << "x: Go , 800 , tip" << true << " Go "
                                     << " Go "
                                     << " 800 " << true << " tip";
        // Only three comma parts are read, so anything after a further comma is dropped from the
        // text.
        QTest::newRow("comma in text") << "x:Print,800,Print, now" << true << "Print"
                                       << "Print"
                                       << "800" << true << "Print";
        // label keeps the encoded form, while shownLabel and text are decoded.
        QTest::newRow("encoded") << "x:A&#124;B,5,up&#094;" << true << "A&#124;B"
                                 << "A|B"
                                 << "5" << true << "up^";
        // Encoded separators are characters of their part, not separators.
        QTest::newRow("encoded separators")
            << "x:Go&#094;now&#064;,7,a&#94;b &#64; c" << true << "Go&#094;now&#064;"
            << "Go^now@"
            << "7" << true << "a^b @ c";
    }
    void parseEntry()
    {
        QFETCH(QString, entry);
        const ActionEntry parsed = ActionEntry::parse(entry);
        QTEST(parsed.valid, "valid");
        // For invalid entries only the flag is checked; their other fields are not compared.
        if (!parsed.valid)
            return;
        QTEST(parsed.label, "label");
        QTEST(parsed.shownLabel, "shownLabel");
        QTEST(parsed.code, "code");
        QTEST(parsed.hasText, "hasText");
        QTEST(parsed.text, "text");
    }

    void entriesKeepTheirIndex()
    {
        // Splitting on ^ keeps empty entries, a trailing one included, so each entry's index is
        // its position; an encoded ^ does not split.
        QCOMPARE(ActionEntry::splitEntries(QStringLiteral("a:B,1^^c:D,2^")),
                 QStringList({"a:B,1", "", "c:D,2", ""}));
        QCOMPARE(ActionEntry::splitEntries(QStringLiteral("a:B&#094;C,1^c:D,2")),
                 QStringList({"a:B&#094;C,1", "c:D,2"}));
        Caption caption;
        // bad has no colon and x:Three has only one comma part, so their slots stay null while One
        // and Two keep indexes 0 and 2.
        const QVector<Trigger *> made = caption.make({"x:One,1", "bad", "x:Two,2", "x:Three"});
        QCOMPARE(made.size(), 4);
        QVERIFY(made.at(0) && !made.at(1) && made.at(2) && !made.at(3));
        // A button's object name is its raw label, and its response is the code.
        QCOMPARE(made.at(2)->objectName(), QStringLiteral("Two"));
        QCOMPARE(made.at(2)->getResponse(), QStringLiteral("2"));
        QCOMPARE(caption.label.findChildren<Trigger *>().size(), 2);
    }

    void tooManyEntries()
    {
        Caption caption;
        QStringList entries;
        for (int i = 0; i < 53; ++i)
            entries << QStringLiteral("x:B%1,%1").arg(i);
        QTest::ignoreMessage(QtWarningMsg,
                             "makeTitleButtons: 53 action entries, only the first 50 make buttons");
        const QVector<Trigger *> made = caption.make(entries);
        // The vector is cut to MAXTRIGGERS and holds the first entries, B0 up to B49, matching the
        // warning's count of 50.
        QCOMPARE(made.size(), Trigger::MAXTRIGGERS);
        QCOMPARE(made.last()->objectName(), QStringLiteral("B49"));
        QCOMPARE(caption.label.findChildren<Trigger *>().size(), 50);
    }

    // Among these rows, Save, SAVE, Cancel, CANCEL, Exit and EXIT become icon buttons with no
    // text. Their tooltip is the entry's text, or a default when the text is missing or empty;
    // only the Cancel rows are opaque, from the owner's opaqueCancel.
    void labelRule_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("opaque");

        QTest::newRow("Save") << "x:Save,999" << true << ""
                              << "Save and Exit" << false;
        QTest::newRow("SAVE with text") << "x:SAVE,999,Keep the changes" << true << ""
                                        << "Keep the changes" << false;
        QTest::newRow("Cancel") << "x:Cancel,417" << true << ""
                                << "Cancel and Exit" << true;
        QTest::newRow("CANCEL empty text") << "x:CANCEL,417," << true << ""
                                           << "Cancel and Exit" << true;
        QTest::newRow("Exit") << "x:Exit,417" << true << ""
                              << "Exit" << false;
        QTest::newRow("EXIT with text") << "x:EXIT,417,Leave" << true << ""
                                        << "Leave" << false;
        // Lower-case save does not match and stays a text label.
        QTest::newRow("lower-case save is a label") << "x:save,999" << false << "save"
                                                    << "" << false;
        QTest::newRow("plain label") << "x:Print,800,Print the page" << false << "Print"
                                     << "Print the page" << false;
        QTest::newRow("decoded label") << "x:A&#124;B,800" << false << "A|B"
                                       << "" << false;
        // Pic has a picture named Pic_trigger.gif in the working directory, so it shows as an
        // icon.
        QTest::newRow("picture") << "x:Pic,800,With a picture" << true << ""
                                 << "With a picture" << false;
        // Mark-up in the server's text shows as its characters, and no picture loads.
        QTest::newRow("mark-up in the text")
            << "x:Go,800,&#60;img src=x.png&#62; &#60;a href=x&#62;y&#60;/a&#62; &#38;amp; A&#38;B"
            << false << "Go"
            << "<img src=x.png> <a href=x>y</a> &amp; A&B" << false;
        QTest::newRow("two lines") << "x:Go,800,one&#xA;two" << false << "Go"
                                   << "one\ntwo" << false;
        // A label that reaches outside the working directory loads no picture and stays a text
        // label.
        QTest::newRow("picture outside the directory") << "x:../Evil,800" << false << "../Evil"
                                                       << "" << false;
    }
    void labelRule()
    {
        QVERIFY(writePicture(QStringLiteral("Pic_trigger.gif"), 40, 18));
        // Both pictures are written before every row, so an icon that does not appear was refused
        // by the rule and was not simply missing.
        QVERIFY(writePicture(JVtest::rootDir() + QStringLiteral("/Evil_trigger.gif"), 40, 18));
        QFETCH(QString, entry);
        Caption caption;
        Trigger *button = caption.makeOne(entry);
        QVERIFY(button);
        QTEST(!button->icon().isNull(), "icon");
        QTEST(button->text(), "text");
        QTEST(JVtest::shownText(button->toolTip()), "toolTip");
        QTEST(button->property("opaque").toBool(), "opaque");
        if (entry.contains(QLatin1String("Pic,"))) {
            // A picture button is flat and sized to its picture: 40 by 18 here, with its width
            // capped at 40.
            QVERIFY(button->isFlat());
            QCOMPARE(button->iconSize(), QSize(40, 18));
            QCOMPARE(button->maximumWidth(), 40);
        }
    }

    void labelIsTranslated()
    {
        // Written relative to the working directory, the same language/ path the translator tests
        // use for their files.
        QVERIFY(
            JVtest::writeFile(QStringLiteral("language/Deutsch"), "Print|Drucken\nSave|Sichern\n"));
        JVglobals::setLanguage(QStringLiteral("Deutsch"));
        Caption caption;
        const QVector<Trigger *> made = caption.make({"x:Print,800", "x:Save,999"});
        QCOMPARE(made.at(0)->text(), QStringLiteral("Drucken"));
        // getLabel returns the label as shown, after translation.
        QCOMPARE(made.at(0)->getLabel(), QStringLiteral("Drucken"));
        // The answer names the label as the server sent it.
        QCOMPARE(made.at(0)->objectName(), QStringLiteral("Print"));
        // Save is an icon button, so it has no text even when translated.
        QCOMPARE(made.at(1)->text(), QString());
    }

    void colours_data()
    {
        QTest::addColumn<bool>("themed");
        QTest::addColumn<QColor>("background");
        // classic expects the fixed COLOR_TRIGGER; themed expects the caption's dark blue.
        QTest::newRow("classic") << false << COLOR_TRIGGER;
        QTest::newRow("themed") << true << QColor(Qt::darkBlue);
    }
    void colours()
    {
        QFETCH(bool, themed);
        JVglobals::setWindowsThemed(themed);
        Caption caption;
        Trigger *button = caption.makeOne(QStringLiteral("x:Print,800"));
        // The background is the same in every palette group, so the button keeps its colour when
        // the window is inactive or the button is disabled.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            QTEST(button->palette().color(group, button->backgroundRole()), "background");
        // Only themed buttons fill their background, and classic ones must also keep black text.
        QCOMPARE(button->autoFillBackground(), themed);
        if (!themed)
            QCOMPARE(button->palette().color(button->foregroundRole()), QColor(Qt::black));
    }

    void heightFollowsTheCaptionFont_data()
    {
        QTest::addColumn<bool>("sheets");
        QTest::addColumn<int>("extra");
        // The fixed height is the caption font's line height plus 7 with palettes or plus 5 with
        // style sheets; for example, a 16-pixel line gives 23 or 21.
        QTest::newRow("palette") << false << 7;
        QTest::newRow("style sheets") << true << 5;
    }
    void heightFollowsTheCaptionFont()
    {
        QFETCH(bool, sheets);
        QFETCH(int, extra);
        useStyleSheets = sheets;
        Caption caption;
        Trigger *button = caption.makeOne(QStringLiteral("x:Print,800"));
        // Measured from the caption label's font, not from the button's.
        const int line = QFontMetrics(caption.label.font()).height();
        QCOMPARE(button->minimumHeight(), line + extra);
        QCOMPARE(button->maximumHeight(), line + extra);
    }

    // A click gives one of three answers: a trigger line <FORM> TRIGGER|number|code|label, a
    // submit, or a quit carrying the owner's number.
    void clickAnswers_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("triggers");
        QTest::addColumn<int>("submits");
        QTest::addColumn<QList<int>>("quits");

        QTest::newRow("print") << "x:Print,800,Print the page"
                               << "3" << QStringList{"<FORM> TRIGGER|3|800|Print"} << 0
                               << QList<int>();
        // Save with code 999 submits instead of sending a trigger line.
        QTest::newRow("save submits") << "x:Save,999"
                                      << "3" << QStringList() << 1 << QList<int>();
        // EXIT with code 417 quits, passing the owner number 5003.
        QTest::newRow("exit quits with the number")
            << "x:EXIT,417"
            << "5003" << QStringList() << 0 << QList<int>{5003};
        // A code that merely starts like 417 is not special and goes back unchanged in a trigger
        // line.
        QTest::newRow("other codes go back as they are")
            << "x:Odd,417x"
            << "3" << QStringList{"<FORM> TRIGGER|3|417x|Odd"} << 0 << QList<int>();
        // The answer carries the raw label A&#124;B, not the decoded A|B.
        QTest::newRow("raw label ends the answer")
            << "x:A&#124;B,5"
            << "7" << QStringList{"<FORM> TRIGGER|7|5|A&#124;B"} << 0 << QList<int>();
    }
    void clickAnswers()
    {
        QFETCH(QString, entry);
        QFETCH(QString, number);
        Caption caption;
        Trigger *button = caption.makeOne(entry, TriggerOwner::StandardRule, number);
        Answers answers(button);
        button->click();
        QTEST(answers.triggers, "triggers");
        QTEST(answers.submits, "submits");
        QTEST(answers.quits, "quits");
    }

    void unsetButtonAnswersWithItsDefaults()
    {
        QWidget parent;
        // Made directly, without an entry or an owner: the button has no text until
        // showLabel(true), and a click answers with the defaults checked below.
        Trigger button(QStringLiteral("Go"), &parent, "Go");
        QCOMPARE(button.text(), QString());
        button.showLabel(false);
        QCOMPARE(button.text(), QString());
        button.showLabel(true);
        QCOMPARE(button.text(), QStringLiteral("Go"));
        Answers answers(&button);
        button.click();
        // The tag <COMMAND>, number 00000 and code response are the unset defaults, and the label
        // Go ends the line.
        QCOMPARE(answers.triggers, QStringList{"<COMMAND> TRIGGER|00000|response|Go"});
    }

    void listRule()
    {
        Caption caption;
        // Under the list rule, Gap with an empty text becomes a spacer as wide as the word, A with
        // no text part makes no button, and Save is a plain text button that sends its code
        // instead of submitting.
        const QVector<Trigger *> made =
            caption.make({"x:Gap,900,", "x:Save,601,Save the order", "x:A,602", "x:Done,999"},
                         TriggerOwner::ListRule, QStringLiteral("1004"));
        QVERIFY(!made.at(0));
        QVERIFY(!made.at(2));
        // The spacer's width is the word's advance in the caption font.
        const int gap = QFontMetrics(caption.label.font()).horizontalAdvance(QStringLiteral("Gap"));
        QCOMPARE(caption.box->itemAt(0)->spacerItem() != nullptr, true);
        QCOMPARE(caption.box->itemAt(0)->sizeHint().width(), gap);
        Trigger *save = made.at(1);
        QVERIFY(save->icon().isNull());
        QCOMPARE(save->text(), QStringLiteral("Save"));
        QCOMPARE(JVtest::shownText(save->toolTip()), QStringLiteral("Save the order"));
        Answers answers(save);
        save->click();
        QCOMPARE(answers.triggers, QStringList{"<FORM> TRIGGER|1004|601|Save"});
    }

    void buttonDeletedWhileAMouseClickRunsEvents()
    {
        QWidget page;
        page.resize(300, 100);
        Caption caption;
        caption.label.setParent(&page);
        caption.label.setGeometry(0, 0, 300, 40);
        // QPointer becomes null once the button is deleted, which lets the checks below tell that
        // it is gone.
        QPointer<Trigger> button = caption.makeOne(QStringLiteral("x:Print,800"));
        int answers = 0;
        connect(button.data(), &Trigger::sendTrigger, [&answers] { ++answers; });
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Runs inside the events the click processes before it answers.
        connect(button.data(), &QPushButton::released, [&button] {
            // Queued with the button as context, so it runs among the events the click processes
            // and is skipped if the button is already gone.
            QTimer::singleShot(0, button.data(), [&button] { delete button.data(); });
        });
        QTest::mouseClick(button.data(), Qt::LeftButton);
        QVERIFY(!button);
        // The button was deleted mid-click and sent no trigger.
        QCOMPARE(answers, 0);
        caption.label.setParent(nullptr);
    }

    void saveSubmitsTheWindowHoldingTheFocus_data()
    {
        QTest::addColumn<int>("pressHold");
        QTest::newRow("click") << 0;
        // Longer than the window's look timer: the press alone must not move the focus.
        QTest::newRow("slow click") << 120;
    }
    void saveSubmitsTheWindowHoldingTheFocus()
    {
        QFETCH(int, pressHold);
        QWidget page;
        page.resize(600, 400);
        // The Form gets the caption Orders and a single entry, Save with code 999, so title button
        // 0 is that Save.
        auto *form =
            new Form(1, 100, 100, 0, 0,
                     formArgs(QStringLiteral("Orders"), QStringLiteral("x:Save,999")), &page);
        form->setGeometry(0, 0, 600, 400);
        QStringList log;
        auto *holder = new FocusHolder(form, &log);
        form->addToLayout(holder, 1);
        // Records what the form sends through FormSend; a submit that reaches the holder must send
        // nothing.
        JVanswerRecorder sent(form, &Form::FormSend);
        form->show();
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        // Giving the holder the focus makes it active before the click.
        holder->setFocus();
        QVERIFY(holder->hasFocus());
        QVERIFY(holder->active);

        Trigger *save = form->titleButton(0);
        QVERIFY(save);
        if (pressHold == 0) {
            // In a quick click the focus moves to the button, the holder reports, and the submit
            // reaches it while it is still active within its 50 ms.
            QTest::mouseClick(save, Qt::LeftButton);
        } else {
            QTest::mousePress(save, Qt::LeftButton);
            // The user's hold; a focus the press took away has been looked at before the release.
            QTest::qWait(pressHold);
            // Waits until any look timer has run out, so if the press alone had moved the focus,
            // active would already be cleared before the release.
            QTRY_VERIFY(!holder->looking());
            QTest::mouseRelease(save, Qt::LeftButton);
        }
        // The focus-out report comes before the submit, and the submit goes to the holder, not out
        // through the form.
        QCOMPARE(log, QStringList({"report", "submit"}));
        QCOMPARE(sent.answers, QStringList());
        // The button ends up holding the focus.
        QVERIFY(save->hasFocus());
    }

    void saveWithoutAnActiveWindowSendsTheFormsTrigger()
    {
        // The page is never shown, so no window is active and the holder never takes the focus.
        QWidget page;
        auto *form =
            new Form(1, 100, 100, 0, 0,
                     formArgs(QStringLiteral("Orders"), QStringLiteral("x:Save,999")), &page);
        QStringList log;
        auto *holder = new FocusHolder(form, &log);
        form->addToLayout(holder, 1);
        JVanswerRecorder sent(form, &Form::FormSend);
        // Clicked programmatically while no focus holder is active.
        form->titleButton(0)->click();
        QCOMPARE(log, QStringList());
        // The Save falls back to the form's own trigger: the form's number, code 999 and an empty
        // label.
        QCOMPARE(sent.answers,
                 QStringList{QStringLiteral("<FORM> TRIGGER|%1|999|").arg(form->getFormNumber())});
    }
};

JV_TEST_MAIN(TestTrigger)
#include "tst_trigger.moc"
