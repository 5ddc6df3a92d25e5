// The form window: the form table and its limits, floating and main forms, the caption bar,
// inner layouts by type, slot stretches, splitter sizes, sections, and moving and resizing a
// floating form with the mouse.

// Mouse events travel through the window system, as a user's drags do (grabs, button state).
#define QTEST_QPA_MOUSE_HANDLING
#include "JVanswerRecorder.h"
#include "JVshownText.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVtheme.h"
#include "core/widgets/jvGridLayout.h"
#include "forms/Form.h"
#include "forms/SubmitTarget.h"
#include "forms/Trigger.h"

#include <QDir>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <climits>
#include <memory>
#include <vector>

namespace {

// The one button text that every fatal box checked here must offer.
const QString fatalButton =
    QStringLiteral("Please call technical support!\n\nApplication will now exit.");

// A "<FORM>" LAYOUT field list with the theme, caption and action entries of fields 9..11.
QStringList layoutArgs(const QString &caption, const QString &entries = QStringLiteral(" "),
                       const QString &theme = QStringLiteral("0"))
{
    // Fields 0 to 2 are the tag, LAYOUT and 0, and fields 3 to 8 each hold 1. The list always ends
    // with the closing tag as field 12.
    QStringList args;
    args << QStringLiteral("<FORM>") << QStringLiteral("LAYOUT") << QStringLiteral("0");
    for (int k = 3; k < 9; ++k)
        args << QStringLiteral("1");
    args << theme << caption << entries << QStringLiteral("</FORM>");
    return args;
}

// A form of the given type that spans the whole page from the origin, so it is not floating. It
// has no parent, so the caller owns it.
std::unique_ptr<Form> makeForm(int type, const QString &caption = QStringLiteral("Title"),
                               const QString &entries = QStringLiteral(" "))
{
    return std::make_unique<Form>(type, 100, 100, 0, 0, layoutArgs(caption, entries), nullptr);
}

void runDeferredDeletes()
{
    // No event loop runs between steps, so objects passed to deleteLater() are destroyed here, on
    // demand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The sizes a splitter shows for the sizes it was asked for: Qt scales them to its length.
void compareScaled(const QList<int> &actual, const QList<int> &asked)
{
    // Each size may differ by up to 1.5 pixels from its asked share of the shown total. For asked
    // {450, 270, 180} and sizes adding up to 897, the first is expected at 450 × 897 / 900 =
    // 448.5.
    QCOMPARE(actual.size(), asked.size());
    int actualSum = 0;
    int askedSum = 0;
    for (int i = 0; i < actual.size(); ++i) {
        actualSum += actual.at(i);
        askedSum += asked.at(i);
    }
    // The asked sizes must add up to more than zero, since their sum divides below.
    QVERIFY(askedSum > 0);
    for (int i = 0; i < actual.size(); ++i) {
        const double expected = double(asked.at(i)) * actualSum / askedSum;
        QVERIFY2(qAbs(actual.at(i) - expected) <= 1.5,
                 qPrintable(QStringLiteral("size %1 is %2, expected about %3")
                                .arg(i)
                                .arg(actual.at(i))
                                .arg(expected)));
    }
}

// Shows a form of 900 x 900 on its page and resizes it once, so that its splitters are sized.
bool showAt900(QWidget &page, Form *form)
{
    // Resizing to the size a widget already has sends no resize event, hence two resizes; the
    // second one brings the form back to 900 × 900.
    form->setGeometry(0, 0, 900, 900);
    form->show();
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return false;
    form->resize(900, 901);
    form->resize(900, 900);
    return true;
}

// A form shown on a page of its own, at a given place.
struct ShownForm
{
    // A type-1 form with a caption on an 800 × 600 page; the span is used for both row and column
    // spans, and the page owns the form.
    ShownForm(int span, const QRect &geometry)
    {
        page.resize(800, 600);
        form = new Form(1, span, span, 0, 0, layoutArgs(QStringLiteral("Caption")), &page);
        form->setGeometry(geometry);
        form->show();
        page.show();
    }
    QWidget page;
    Form *form = nullptr;
};

// A splitter child that asks for a size but can shrink to nothing.
class SizedCell : public QWidget
{
public:
    explicit SizedCell(const QSize &hint)
        : hint(hint)
    {
    }
    QSize sizeHint() const override { return hint; }

private:
    QSize hint;
};

// A SubmitTarget that reports its active flag to the form and counts the doSubmit calls it gets.
class ActiveTarget : public QWidget, public SubmitTarget
{
public:
    using QWidget::QWidget;
    bool submitActive() const override { return active; }
    void doSubmit() override { ++submits; }
    bool active = false;
    int submits = 0;
};

} // namespace

class TestForm : public JVtestCase
{
    Q_OBJECT

protected:
    // Every case builds its forms with palettes unless it sets useStyleSheets itself.
    void initTest() override { useStyleSheets = false; }

private slots:
    // The theme table must be filled before any form looks up its theme.
    void initTestCase() { JVglobals::initThemes(); }

    // No case leaves a form behind.
    void cleanup()
    {
        // Deferred deletes are flushed first, because forms waiting for deletion would still be
        // counted.
        runDeferredDeletes();
        QCOMPARE(Form::formCount, 0);
    }

    // A form spanning the whole page is fixed, and any smaller span floats. The rows show a main
    // form only at row 0 and column 0 with full or zero spans; a form spanning nothing there is
    // both floating and main.
    void floatingAndMainForm_data()
    {
        QTest::addColumn<int>("rowSpan");
        QTest::addColumn<int>("colSpan");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("floating");
        QTest::addColumn<bool>("mainForm");

        QTest::newRow("whole page") << 100 << 100 << 0 << 0 << false << true;
        QTest::newRow("whole page elsewhere") << 100 << 100 << 5 << 0 << false << false;
        QTest::newRow("spans zero at origin") << 0 << 0 << 0 << 0 << true << true;
        QTest::newRow("half height") << 50 << 100 << 0 << 0 << true << false;
        QTest::newRow("half width") << 100 << 50 << 0 << 0 << true << false;
    }
    void floatingAndMainForm()
    {
        QFETCH(int, rowSpan);
        QFETCH(int, colSpan);
        QFETCH(int, row);
        QFETCH(int, col);
        Form form(1, rowSpan, colSpan, row, col, layoutArgs(QStringLiteral("T")), nullptr);
        QTEST(form.isFloating(), "floating");
        QTEST(form.property("mainForm").toBool(), "mainForm");
        QCOMPARE(form.objectName(), QStringLiteral("Form"));
        // A new form stays hidden until it is shown.
        QVERIFY(form.isHidden());
    }

    void themeFromTheCommand_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<int>("number");
        // Theme numbers 0 to 999 are taken as given; 1000, a negative number and text all fall
        // back to theme 0.
        QTest::newRow("in range") << "7" << 7;
        QTest::newRow("last") << "999" << 999;
        QTest::newRow("too large") << "1000" << 0;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("no number") << "abc" << 0;
    }
    void themeFromTheCommand()
    {
        QFETCH(QString, theme);
        // Theme 7 gets a background of its own, so its colour can be told apart from theme 0's.
        themeTable[7]->background = QColor(10, 20, 30);
        Form form(1, 100, 100, 0, 0, layoutArgs(QStringLiteral("T"), QStringLiteral(" "), theme),
                  nullptr);
        QTEST(form.getThemeNumber(), "number");
        QFETCH(int, number);
        // The form's window colour is its theme's background.
        QCOMPARE(form.palette().color(QPalette::Window), themeTable[number]->background);
        // An out-of-range theme set later also falls back to 0.
        form.setFormTheme(1234);
        QCOMPARE(form.getThemeNumber(), 0);
    }

    // A trailing @L or @R aligns the caption left or right, and any other letter, lower-case r
    // included, leaves it centred. The suffix is removed from the text in every case.
    void captionAlignment_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");

        QTest::newRow("plain") << "Orders"
                               << "Orders" << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("left") << "Orders@L"
                              << "Orders" << int(Qt::AlignLeft | Qt::AlignVCenter);
        QTest::newRow("right") << "Orders@R"
                               << "Orders" << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("other letter") << "Orders@X"
                                      << "Orders" << int(Qt::AlignHCenter | Qt::AlignVCenter);
        QTest::newRow("lower-case r") << "Orders@r"
                                      << "Orders" << int(Qt::AlignHCenter | Qt::AlignVCenter);
        // "&#124;" decodes to a bar, and the @R that follows still aligns the caption right.
        QTest::newRow("decoded") << "A&#124;B@R"
                                 << "A|B" << int(Qt::AlignRight | Qt::AlignVCenter);
        // Split before decoding: an encoded "@" is a character of the caption.
        QTest::newRow("encoded at sign")
            << "Orders &#064; Home@R"
            << "Orders @ Home" << int(Qt::AlignRight | Qt::AlignVCenter);
        QTest::newRow("encoded at sign, short form")
            << "Orders &#64; Home"
            << "Orders @ Home" << int(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    void captionAlignment()
    {
        QFETCH(QString, caption);
        auto form = makeForm(1, caption);
        QLabel *title = form->getTitleLabel();
        QVERIFY(title);
        QTEST(title->text(), "text");
        QTEST(int(title->alignment()), "alignment");
        // With palettes, the active caption has the form caption colour and white text, and the
        // inactive one is light gray. Its height is one font line plus 8.
        QCOMPARE(title->palette().color(QPalette::Active, QPalette::Window), COLOR_FORM_CAPTION);
        QCOMPARE(title->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
        QCOMPARE(title->palette().color(QPalette::Inactive, QPalette::Window),
                 QColor(QStringLiteral("lightGray")));
        QCOMPARE(title->height(), QFontMetrics(title->font()).height() + 8);
        // The caption row is the first thing in the form.
        QCOMPARE(form->getFormLayout()->itemAt(0)->layout()->itemAt(0)->widget(), title);
    }

    void styleSheets_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("captionSheet");
        QTest::addColumn<QString>("themedSheet");
        QTest::newRow("theme with its own caption sheet") << "5"
                                                          << "QLabel { color: red; }"
                                                          << "QFrame { margin: 5px; }";
        QTest::newRow("theme without one") << "6"
                                           << "QLabel { color: blue; }"
                                           << "";
    }
    // Theme 5 has a caption sheet of its own, formtitle.5.css, while theme 6 falls back to
    // formtitle1.css. The form's own sheet starts as form.css whatever the theme. setFormTheme
    // then replaces it with form.N.css, or leaves it empty when there is no such file.
    void styleSheets()
    {
        QFETCH(QString, theme);
        QVERIFY(QDir().mkpath(QStringLiteral("css")));
        QVERIFY(JVtest::writeFile(QStringLiteral("css/form.css"), "QFrame { margin: 1px; }"));
        QVERIFY(JVtest::writeFile(QStringLiteral("css/form.5.css"), "QFrame { margin: 5px; }"));
        QVERIFY(JVtest::writeFile(QStringLiteral("css/formtitle1.css"), "QLabel { color: blue; }"));
        QVERIFY(JVtest::writeFile(QStringLiteral("css/formtitle.5.css"), "QLabel { color: red; }"));
        useStyleSheets = true;
        Form form(1, 100, 100, 0, 0,
                  layoutArgs(QStringLiteral("Orders"), QStringLiteral(" "), theme), nullptr);
        QLabel *title = form.getTitleLabel();
        QVERIFY(title);
        QTEST(title->styleSheet(), "captionSheet");
        // With a sheet, the caption is one pixel lower than with palettes: one font line plus 7.
        QCOMPARE(title->height(), QFontMetrics(title->font()).height() + 7);
        QCOMPARE(form.styleSheet(), QStringLiteral("QFrame { margin: 1px; }"));
        form.setFormTheme(theme.toInt());
        QTEST(form.styleSheet(), "themedSheet");
    }

    void noCaptionBar_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("caption");
        QTest::newRow("blank caption") << 1 << "   ";
        QTest::newRow("type 0") << 0 << "Menu";
        QTest::newRow("negative type") << -4 << "Menu";
    }
    // There is no caption bar for a blank caption or for a type of 0 or below. The entries then
    // make no buttons, and NEWTITLE is refused with a warning.
    void noCaptionBar()
    {
        QFETCH(int, type);
        QFETCH(QString, caption);
        auto form = makeForm(type, caption, QStringLiteral("x:Save,999^x:Print,800"));
        QVERIFY(!form->getTitleLabel());
        QVERIFY(!form->titleButton(0));
        QCOMPARE(form->findChildren<Trigger *>().size(), 0);
        QTest::ignoreMessage(QtWarningMsg,
                             "Form::doAction NEWTITLE invalid No CAPTION BAR PRESENT!");
        // doAction takes the command already split into its fields.
        form->doAction({"<FORM>", "NEWTITLE", "1", " ", "New", "</FORM>"});
    }

    void captionStaysAtTheTopOfAnEmptyForm()
    {
        auto form = makeForm(1, QStringLiteral("Orders"));
        form->resize(400, 300);
        // activate() lays the form out now. The caption must sit at the top, within the frame,
        // even with nothing below it.
        form->layout()->activate();
        QVERIFY(form->getTitleLabel());
        QVERIFY(form->getTitleLabel()->geometry().top() <= form->frameWidth());
    }

    // Field lists too short to hold a caption, and one whose caption field is the closing tag
    // itself.
    void shortFieldLists_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("one element") << QStringList{"<MEMO>"};
        QTest::newRow("no fields 9 to 11") << QStringList{"<FORM>", "LAYOUT", "0", "</FORM>"};
        QTest::newRow("caption is the closing tag")
            << QStringList{"<FORM>", "LAYOUT", "0", "1", "1", "1", "1", "1", "1", "3", "</FORM>"};
    }
    void shortFieldLists()
    {
        QFETCH(QStringList, args);
        // The form is still made and registered, with no caption and no entries.
        Form form(1, 100, 100, 0, 0, args, nullptr);
        QVERIFY(form.isRegistered());
        QVERIFY(!form.getTitleLabel());
        QCOMPARE(form.getActionEntries(), QStringList());
    }

    void newTitle()
    {
        auto form = makeForm(1, QStringLiteral("Old@R"));
        // NEWTITLE decodes the text in field 4 but keeps the "@L" as text, and the alignment stays
        // right, as Old@R set it.
        form->doAction({"<FORM>", "NEWTITLE", "1", " ", "New&#124;one@L", "</FORM>"});
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("New|one@L"));
        QCOMPARE(int(form->getTitleLabel()->alignment()), int(Qt::AlignRight | Qt::AlignVCenter));
        // Any other action leaves the caption as it is.
        form->doAction({"<FORM>", "OTHER", "1", " ", "Ignored", "</FORM>"});
        QCOMPARE(form->getTitleLabel()->text(), QStringLiteral("New|one@L"));
    }

    void titleButtons()
    {
        // Four entries, the second one malformed.
        auto form = makeForm(1, QStringLiteral("Orders"),
                             QStringLiteral("x:Print,800,Print the page^bad^x:Cancel,417^"
                                            "x:Save,999"));
        const int number = form->getFormNumber();
        // Every entry is kept, the malformed one included, so button indices follow entry
        // positions and titleButton(1) has no button.
        QCOMPARE(form->getActionEntries().size(), 4);
        Trigger *print = form->titleButton(0);
        QVERIFY(print && !form->titleButton(1) && form->titleButton(2) && form->titleButton(3));
        QCOMPARE(print->parentWidget(), form->getTitleLabel());
        QCOMPARE(JVtest::shownText(print->toolTip()), QStringLiteral("Print the page"));
        // The Cancel button, with code 417, carries the opaque property.
        QVERIFY(form->titleButton(2)->property("opaque").toBool());

        JVanswerRecorder sent(form.get(), &Form::FormSend);
        QList<int> quits;
        connect(form.get(), &Form::QuitPressed, [&quits](int n) { quits << n; });
        // Print answers with its code and label. Cancel, with code 417, sends nothing and emits
        // QuitPressed with the form number. Save, with code 999, answers with an empty last field.
        print->click();
        form->titleButton(2)->click();
        form->titleButton(3)->click();
        QCOMPARE(sent.answers,
                 QStringList({QStringLiteral("<FORM> TRIGGER|%1|800|Print").arg(number),
                              QStringLiteral("<FORM> TRIGGER|%1|999|").arg(number)}));
        QCOMPARE(quits, QList<int>{number});
    }

    void singleCharacterEntriesFieldMakesNoButtons()
    {
        // " x " gives no entries at all, while "^^" splits into three empty ones, none of which
        // makes a button.
        auto form = makeForm(1, QStringLiteral("Orders"), QStringLiteral(" x "));
        QCOMPARE(form->getActionEntries(), QStringList());
        auto other = makeForm(1, QStringLiteral("Orders"), QStringLiteral("^^"));
        QCOMPARE(other->getActionEntries(), QStringList({"", "", ""}));
        QVERIFY(!other->titleButton(0));
    }

    void submitCheckSubmitsTheActiveWindows()
    {
        auto form = makeForm(1);
        auto *outer = new QWidget(form.get());
        // outer is a plain widget, so active is a grandchild of the form and nested lies one level
        // deeper: targets are found among all the form's descendants.
        auto *idle = new ActiveTarget(outer);
        auto *active = new ActiveTarget(outer);
        auto *nested = new ActiveTarget(active);
        active->active = true;
        nested->active = true;
        JVanswerRecorder sent(form.get(), &Form::FormSend);
        // Every active target below the form gets doSubmit once, including one nested in another
        // active target; the idle one gets none, and the form itself sends nothing.
        emit form->SubmitPressed();
        QCOMPARE(idle->submits, 0);
        QCOMPARE(active->submits, 1);
        QCOMPARE(nested->submits, 1);
        QCOMPARE(sent.answers, QStringList());
    }

    // Type 0 has no layout. Types 3, 6, 7 and 22 have a main splitter, vertical for 3 with a
    // stretch of 30 and horizontal with 1 for the rest. Only 22 has left and right panes, and
    // types 1, 5 and 20 have a layout without a splitter.
    void layoutsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("hasLayout");
        QTest::addColumn<int>("orientation"); // 0: no splitter
        QTest::addColumn<int>("stretch");
        QTest::addColumn<bool>("panes");

        QTest::newRow("0") << 0 << false << 0 << 0 << false;
        QTest::newRow("1") << 1 << true << 0 << 0 << false;
        QTest::newRow("3") << 3 << true << int(Qt::Vertical) << 30 << false;
        QTest::newRow("6") << 6 << true << int(Qt::Horizontal) << 1 << false;
        QTest::newRow("7") << 7 << true << int(Qt::Horizontal) << 1 << false;
        QTest::newRow("20") << 20 << true << 0 << 0 << false;
        QTest::newRow("22") << 22 << true << int(Qt::Horizontal) << 1 << true;
        QTest::newRow("5") << 5 << true << 0 << 0 << false;
    }
    void layoutsByType()
    {
        QFETCH(int, type);
        QFETCH(int, orientation);
        QFETCH(bool, panes);
        auto form = makeForm(type, QStringLiteral(" "));
        QCOMPARE(form->getFormType(), type);
        QTEST(form->getFormLayout() != nullptr, "hasLayout");
        if (QVBoxLayout *layout = form->getFormLayout()) {
            QCOMPARE(layout->objectName(), QStringLiteral("formLayout"));
            QCOMPARE(layout->spacing(), 0);
        }
        QSplitter *splitter = form->getMainSplitter();
        // An orientation of 0 in the data means no splitter is expected.
        QCOMPARE(splitter != nullptr, orientation != 0);
        if (splitter) {
            QCOMPARE(int(splitter->orientation()), orientation);
            // The splitter has a one-pixel black handle, and its children cannot be collapsed.
            QCOMPARE(splitter->handleWidth(), 1);
            QVERIFY(!splitter->childrenCollapsible());
            QCOMPARE(splitter->palette().color(QPalette::Active, QPalette::Window),
                     QColor(Qt::black));
            QCOMPARE(splitter->palette().color(QPalette::Active, QPalette::WindowText),
                     QColor(Qt::gray));
            QVBoxLayout *layout = form->getFormLayout();
            QTEST(layout->stretch(layout->indexOf(splitter)), "stretch");
        }
        QCOMPARE(form->getLeftPane() != nullptr, panes);
        QCOMPARE(form->getRightPane() != nullptr, panes);
        if (panes) {
            QCOMPARE(splitter->widget(0), form->getLeftPane());
            QCOMPARE(splitter->widget(1), form->getRightPane());
            // The left pane is itself a vertical splitter, the first widget of the main splitter.
            QCOMPARE(form->getLeftPane()->orientation(), Qt::Vertical);
        }
    }

    // The stretch a widget added to a slot gets. Type 20 gives slot 1 a stretch of 10 and slot 2
    // one of 100, other types give 100, and a set stretch wins. Slot 0 and a slot past the table
    // get 100.
    void addToLayoutStretch_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("setValue"); // 0: not set
        QTest::addColumn<int>("stretch");

        QTest::newRow("type 20 slot 1") << 20 << 1 << 0 << 10;
        QTest::newRow("type 20 slot 2") << 20 << 2 << 0 << 100;
        QTest::newRow("type 1 slot 1") << 1 << 1 << 0 << 100;
        QTest::newRow("type 20 slot 1 set") << 20 << 1 << 40 << 40;
        QTest::newRow("slot 0") << 22 << 0 << 0 << 100;
        QTest::newRow("slot past the table") << 1 << 60 << 0 << 100;
    }
    void addToLayoutStretch()
    {
        QFETCH(int, type);
        QFETCH(int, slot);
        QFETCH(int, setValue);
        auto form = makeForm(type, QStringLiteral(" "));
        if (setValue > 0)
            form->setSlotStretch(slot, setValue);
        auto *child = new QWidget;
        form->addToLayout(child, slot);
        QVBoxLayout *layout = form->getFormLayout();
        QTEST(layout->stretch(layout->indexOf(child)), "stretch");
        // addToLayout also makes the form the widget's parent.
        QCOMPARE(child->parentWidget(), form.get());
    }

    void stretchLimits()
    {
        auto form = makeForm(3, QStringLiteral(" "));
        // Slots 1 to 49 take a stretch. Slots 0 and 50 are refused with a warning, and slotStretch
        // gives 0 for any slot outside that range.
        for (int slot = 1; slot <= 49; ++slot)
            form->setSlotStretch(slot, slot);
        QCOMPARE(form->slotStretch(49), 49);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Form::setSlotStretch form %1: slot 50 is "
                                                       "outside 1..49, refused")
                                            .arg(form->getFormNumber())));
        form->setSlotStretch(50, 7);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Form::setSlotStretch form %1: slot 0 is "
                                                       "outside 1..49, refused")
                                            .arg(form->getFormNumber())));
        form->setSlotStretch(0, 7);
        QCOMPARE(form->slotStretch(50), 0);
        QCOMPARE(form->slotStretch(0), 0);
        QCOMPARE(form->slotStretch(-1), 0);

        // A type-0 form has no layout to add to: the call is refused, and the child keeps no
        // parent.
        auto bare = makeForm(0);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Form::addToLayout form %1 of type 0 has no "
                                                       "layout, refused")
                                            .arg(bare->getFormNumber())));
        QWidget child;
        bare->addToLayout(&child, 1);
        QVERIFY(child.parentWidget() == nullptr);
    }

    void calcSplitterColumnsAndRows()
    {
        QWidget page;
        page.resize(1000, 1000);
        auto *form = new Form(7, 100, 100, 0, 0, layoutArgs(QStringLiteral(" ")), &page);
        // For type 7 the slot stretches share out the rows of each section, while the columns stay
        // equal. With 50/30/20 and 900 pixels, each section's rows come to 450, 270 and 180.
        form->setSlotStretch(1, 50);
        form->setSlotStretch(2, 30);
        form->setSlotStretch(3, 20);
        for (int s = 0; s < 3; ++s) {
            form->addSection(s);
            for (int r = 0; r < 3; ++r)
                form->section(s)->addWidget(new QLabel(QStringLiteral("cell")));
        }
        QVERIFY(showAt900(page, form));
        compareScaled(form->getMainSplitter()->sizes(), {300, 300, 300});
        for (int s = 0; s < 3 && !QTest::currentTestFailed(); ++s)
            compareScaled(form->section(s)->sizes(), {450, 270, 180});
    }

    // The expected sizes follow the stretches, or equal shares without them, and ignore the large
    // size hint of the first column.
    void calcSplitterSizes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<int>>("stretches");
        // What the main splitter and (type 7) each section were asked for; empty: not checked.
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QList<int>>("rows");

        // The first column's content asks for far more room than the others.
        QTest::newRow("type 7 without stretches: equal columns")
            << 7 << QList<int>() << QList<int>{300, 300, 300} << QList<int>();
        // The huge stretch is expected as QWIDGETSIZE_MAX, against 90 for each stretch of 10. The
        // other two shares thus come to under one pixel, and compareScaled's tolerance needs them
        // at 0 or 1.
        QTest::newRow("type 7, a huge stretch")
            << 7 << QList<int>{INT_MAX, 10, 10} << QList<int>{300, 300, 300}
            << QList<int>{QWIDGETSIZE_MAX, 90, 90};
        QTest::newRow("type 6, a huge stretch")
            << 6 << QList<int>{INT_MAX, 10, 10} << QList<int>{QWIDGETSIZE_MAX, 90, 90}
            << QList<int>();
        // A negative stretch counts as nothing: its pane gets 0, and the other two split the 900
        // pixels evenly.
        QTest::newRow("type 3, a negative stretch")
            << 3 << QList<int>{-50, 50, 50} << QList<int>{0, 450, 450} << QList<int>();
    }
    void calcSplitterSizes()
    {
        QFETCH(int, type);
        QFETCH(QList<int>, stretches);
        QFETCH(QList<int>, columns);
        QFETCH(QList<int>, rows);
        QWidget page;
        page.resize(1000, 1000);
        auto *form = new Form(type, 100, 100, 0, 0, layoutArgs(QStringLiteral(" ")), &page);
        for (int i = 0; i < stretches.size(); ++i)
            form->setSlotStretch(i + 1, stretches.at(i));
        for (int s = 0; s < 3; ++s) {
            // Only the first column's cells ask for much room.
            const QSize hint = s == 0 ? QSize(600, 600) : QSize(20, 20);
            if (type == 7) {
                form->addSection(s);
                for (int r = 0; r < 3; ++r)
                    form->section(s)->addWidget(new SizedCell(hint));
            } else {
                form->getMainSplitter()->addWidget(new SizedCell(hint));
            }
        }
        QVERIFY(showAt900(page, form));
        compareScaled(form->getMainSplitter()->sizes(), columns);
        // A QCOMPARE inside compareScaled returns only from the helper, so the loop checks
        // currentTestFailed to stop after the first failure.
        for (int s = 0; s < 3 && !rows.isEmpty() && !QTest::currentTestFailed(); ++s)
            compareScaled(form->section(s)->sizes(), rows);
    }

    void calcSplitterWithoutChildrenOrSizes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("stretches");
        QTest::newRow("type 7, no sections") << 7 << true;
        QTest::newRow("type 7, no stretches") << 7 << false;
        QTest::newRow("type 3, no stretches") << 3 << false;
        QTest::newRow("type 6, stretches, no children") << 6 << true;
    }
    void calcSplitterWithoutChildrenOrSizes()
    {
        QFETCH(int, type);
        QFETCH(bool, stretches);
        auto form = makeForm(type, QStringLiteral(" "));
        if (stretches) {
            form->setSlotStretch(1, 60);
            form->setSlotStretch(2, 40);
        }
        form->resize(500, 300);
        form->show();
        form->resize(600, 300);
        // Without sections or children, calcSplitter adds nothing to the splitter, with or without
        // stretches.
        form->calcSplitter();
        QCOMPARE(form->getMainSplitter()->count(), 0);
    }

    void sectionIndexLimits_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("20") << 20;
        QTest::newRow("-1") << -1;
        QTest::newRow("1000") << 1000;
    }
    void sectionIndexLimits()
    {
        QFETCH(int, index);
        auto form = makeForm(7, QStringLiteral(" "));
        const int number = form->getFormNumber();
        // Each of the three calls is refused with its own warning, expected in call order;
        // sections run from 0 to 19.
        for (const char *operation : {"addSection", "deleteSection", "section"}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Form::%1 form %2: section %3 is "
                                                           "outside 0..19, refused")
                                                .arg(QLatin1String(operation))
                                                .arg(number)
                                                .arg(index)));
        }
        form->addSection(index);
        form->deleteSection(index);
        QVERIFY(!form->section(index));
        QCOMPARE(form->getMainSplitter()->count(), 0);
    }

    void sectionsNeedASplitter()
    {
        // Type 1 has no splitter, so no section can be added to it.
        auto form = makeForm(1, QStringLiteral(" "));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Form::addSection form %1 of type 1 has no "
                                                       "splitter, refused")
                                            .arg(form->getFormNumber())));
        form->addSection(0);
        QVERIFY(!form->section(0));
    }

    void replacedSectionKeepsItsWindows()
    {
        auto form = makeForm(7, QStringLiteral(" "));
        form->addSection(0);
        form->addSection(1);
        // An empty section is replaced in its place, however often.
        for (int i = 0; i < 5; ++i) {
            QPointer<QSplitter> empty = form->section(0);
            // The replaced empty section is deleted later and is gone once deferred deletes run.
            form->addSection(0);
            QCOMPARE(form->getMainSplitter()->indexOf(form->section(0)), 0);
            QCOMPARE(form->getMainSplitter()->count(), 2);
            runDeferredDeletes();
            QVERIFY(!empty);
        }
        QPointer<QSplitter> first = form->section(0);
        QPointer<QWidget> content = new QLabel(QStringLiteral("in the old section"));
        first->addWidget(content);
        // Replacing a section that holds a window keeps the old one in the splitter with its
        // content, and appends the new section after section 1, at index 2.
        form->addSection(0);
        QVERIFY(form->section(0) != first.data());
        QCOMPARE(form->section(0)->orientation(), Qt::Vertical);
        // The new section joins the columns; the old one and its windows stay.
        QCOMPARE(form->getMainSplitter()->indexOf(form->section(0)), 2);
        QCOMPARE(form->getMainSplitter()->count(), 3);
        runDeferredDeletes();
        QVERIFY(first);
        QVERIFY(content);
        QCOMPARE(first->parentWidget(), form->getMainSplitter());

        QPointer<QSplitter> second = form->section(1);
        // deleteSection takes the section out at once, and it is destroyed when deferred deletes
        // run; deleting the same index again only warns.
        form->deleteSection(1);
        QVERIFY(!form->section(1));
        runDeferredDeletes();
        QVERIFY(!second);
        QTest::ignoreMessage(
            QtWarningMsg, qPrintable(QStringLiteral("Form::deleteSection form %1 has no section 1")
                                         .arg(form->getFormNumber())));
        form->deleteSection(1);
    }

    void formNumbersAndTheFullTable()
    {
        std::vector<std::unique_ptr<Form>> forms;
        // Numbers are given from 1 upwards in order, so MAXFORMS - 1 forms fill the table; getForm
        // refuses 0 for a registered form.
        for (int i = 1; i < Form::MAXFORMS; ++i) {
            forms.push_back(makeForm(1));
            QCOMPARE(forms.back()->getFormNumber(), i);
        }
        QCOMPARE(Form::formCount, 99);
        QVERIFY(!JVdialogs::fatalRaised());
        QVERIFY(!Form::hasFreeSlot());

        {
            // One form too many raises the fatal box, gets number 0 and stays unregistered, yet is
            // counted while it lives.
            auto extra = makeForm(1, QStringLiteral("Extra"), QStringLiteral("x:Print,800"));
            QVERIFY(JVdialogs::fatalRaised());
            const JVdialogs::Request box = JVdialogs::lastRequest();
            QCOMPARE(box.kind, JVdialogs::FatalError);
            QCOMPARE(box.text, QStringLiteral("Form::Form form number exceeds MAXFORMS.   An "
                                              "internal error occurred. Please call technical "
                                              "support!\n\n\nApplication will now exit."));
            QCOMPARE(box.buttons, QStringList{fatalButton});
            QCOMPARE(extra->getFormNumber(), 0);
            QVERIFY(!extra->isRegistered());
            QCOMPARE(Form::formCount, 100);
            // Its own title-bar buttons name no form.
            QCOMPARE(extra->titleButton(0)->getNumber(), QStringLiteral("0"));
        }
        // Destroying the unregistered form brings the count back to 99.
        QCOMPARE(Form::formCount, 99);
        // The unregistered form took no slot with it.
        for (int i = 1; i < Form::MAXFORMS; ++i)
            QCOMPARE(Form::getForm(i), forms.at(i - 1).get());

        // The lowest free slot is taken again.
        forms.at(4).reset();
        QVERIFY(Form::hasFreeSlot());
        // forms.at(4) held number 5, so freeing it lets the next form take 5, the lowest free
        // number.
        auto again = makeForm(1);
        QCOMPARE(again->getFormNumber(), 5);
    }

    // Free, out-of-range and negative numbers alike; 99 is the last number of the table and is
    // free here.
    void getFormRefusesMissingNumbers_data()
    {
        QTest::addColumn<int>("number");
        QTest::newRow("0") << 0;
        QTest::newRow("free slot") << 5;
        QTest::newRow("99, free") << 99;
        QTest::newRow("100") << 100;
        QTest::newRow("-1") << -1;
        QTest::newRow("large") << 100000;
    }
    void getFormRefusesMissingNumbers()
    {
        QFETCH(int, number);
        auto live = makeForm(1);
        QCOMPARE(live->getFormNumber(), 1);
        QCOMPARE(Form::getForm(1), live.get());
        QVERIFY(!JVdialogs::fatalRaised());
        // getForm gives null and raises a fatal box that names the number.
        QVERIFY(!Form::getForm(number));
        QVERIFY(JVdialogs::fatalRaised());
        QCOMPARE(JVdialogs::lastRequest().text,
                 QStringLiteral("Form::getForm attempt to access invalid form =%1\n").arg(number));
        QCOMPARE(JVdialogs::lastRequest().buttons, QStringList{fatalButton});
    }

    void deletedFormLeavesTheTable()
    {
        auto form = makeForm(1);
        const int number = form->getFormNumber();
        // Destroying a form removes it from the table and from the count.
        form.reset();
        QVERIFY(!Form::getForm(number));
        QCOMPARE(Form::formCount, 0);
    }

    void keys()
    {
        QWidget page;
        auto *form = new Form(1, 100, 100, 0, 0, layoutArgs(QStringLiteral(" ")), &page);
        auto *first = new QLabel(form);
        first->setFocusPolicy(Qt::StrongFocus);
        auto *second = new QLabel(form);
        second->setFocusPolicy(Qt::StrongFocus);
        form->addToLayout(first, 1);
        form->addToLayout(second, 2);
        form->show();
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        first->setFocus();
        // Meta moves the keyboard from the first slot's window to the second, and the form accepts
        // End rather than passing it on.
        QTest::keyClick(form, Qt::Key_Meta);
        QVERIFY(second->hasFocus());
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
        QApplication::sendEvent(form, &end);
        QVERIFY(end.isAccepted());
    }

    void dragAFloatingForm()
    {
        // A window with the session page inside it, 100 pixels in from its corner.
        QWidget window;
        // The page lies 100 pixels in from the window's corner, so page coordinates are window
        // coordinates less 100.
        window.resize(1600, 800);
        auto *page = new QWidget(&window);
        page->setGeometry(100, 100, 1000, 600);
        auto *grid = new jvGridLayout(page, 100, 100);
        auto *form = new Form(1, 40, 40, 30, 30, layoutArgs(QStringLiteral("Drag me")), page);
        // The grid places the form, and spans of 40 of 100 make it floating.
        grid->addWidget(form, 30, 30, 40, 40);
        form->show();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(form->isFloating());
        const int w = form->width();
        QVERIFY(w > 150);
        const int offset = w - 20;

        // Pressing on the caption, 20 pixels from its right end, takes the form out of the grid,
        // so the layout no longer places it.
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, QPoint(offset, 5));
        QCOMPARE(grid->indexOf(form), -1);
        // Far to the left: 100 pixels stay in view.
        QTest::mouseMove(&window, QPoint(105, 300));
        // Page x 5 less the press offset lies past the limit, so the left edge is held at 100 - w
        // and 100 pixels of the form stay on the page.
        QCOMPARE(form->pos(), QPoint(100 - w, 200));
        // Above the page top.
        QTest::mouseMove(&window, QPoint(500, 20));
        // The left edge follows page x 400 less the press offset, and the top is held at 0.
        QCOMPARE(form->pos(), QPoint(400 - offset, 0));
        // Below the page foot: the top stays 200 pixels above it.
        QTest::mouseMove(&window, QPoint(500, 790));
        // The page is 600 high, so the top is held at 400.
        QCOMPARE(form->pos(), QPoint(400 - offset, 400));
        // Far to the right.
        QTest::mouseMove(&window, QPoint(1590, 300));
        // Page x 1490 would push the form off, so its left edge is held at 1000 - 100 = 900.
        QCOMPARE(form->pos(), QPoint(900, 200));
        QTest::mouseMove(&window, QPoint(600, 300));
        QCOMPARE(form->pos(), QPoint(500 - offset, 200));
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));

        // Released: the form stays where it was left and the layout no longer places it.
        QTest::mouseMove(&window, QPoint(300, 300));
        QCOMPARE(form->pos(), QPoint(500 - offset, 200));
        // A page resize would place the form again if it were still in the grid.
        page->resize(999, 600);
        QCoreApplication::processEvents();
        QCOMPARE(form->pos(), QPoint(500 - offset, 200));
    }

    void pressBelowTheCaptionDoesNotMove()
    {
        ShownForm shown(50, QRect(100, 100, 300, 300));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
        Form *form = shown.form;
        // A press 40 pixels below the caption bar neither moves nor resizes the form.
        const int below = form->getTitleLabel()->height() + 40;
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, QPoint(150, below));
        QTest::mouseMove(form, QPoint(60, below + 100));
        QTest::mouseMove(form, QPoint(200, below + 20));
        QTest::mouseRelease(form, Qt::LeftButton, Qt::NoModifier, QPoint(200, below + 20));
        QCOMPARE(form->geometry(), QRect(100, 100, 300, 300));
    }

    void fixedFormIgnoresDrags()
    {
        // This form spans the whole page, so it is fixed, and a drag from its caption leaves it
        // where it is.
        ShownForm shown(100, QRect(0, 0, 800, 600));
        QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
        Form *form = shown.form;
        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
        QTest::mouseMove(&shown.page, QPoint(100, 300));
        QTest::mouseMove(&shown.page, QPoint(797, 597));
        QTest::mouseRelease(&shown.page, Qt::LeftButton, Qt::NoModifier, QPoint(797, 597));
        QCOMPARE(form->geometry(), QRect(0, 0, 800, 600));
    }

    // Each row gives the start geometry, the press point inside the form, and the cursor shape
    // expected after the first move. It then gives the pointer positions in form coordinates and
    // the geometry expected after each one.
    void resizeAFloatingForm_data()
    {
        QTest::addColumn<QRect>("start");
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<int>("cursor");
        // Pointer positions inside the form, and the geometry after each.
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<QRect>>("geometries");

        // A move that would give a width or height of 100 or less is refused whole. Moving to
        // (100, 200) would give a width of 100, so the form keeps 298 × 248.
        QTest::newRow("corner, 100 or less refused")
            << QRect(100, 100, 300, 250) << QPoint(297, 247) << int(Qt::SizeFDiagCursor)
            << QList<QPoint>{{298, 248}, {100, 200}, {200, 100}, {101, 101}}
            << QList<QRect>{{100, 100, 298, 248},
                            {100, 100, 298, 248},
                            {100, 100, 298, 248},
                            {100, 100, 101, 101}};
        QTest::newRow("bottom edge of a low form")
            << QRect(100, 100, 300, 140) << QPoint(150, 138) << int(Qt::ArrowCursor)
            << QList<QPoint>{{150, 139}, {150, 100}, {150, 120}}
            << QList<QRect>{{100, 100, 300, 139}, {100, 100, 300, 139}, {100, 100, 300, 120}};
        QTest::newRow("top edge of a tall form")
            << QRect(100, 100, 300, 400) << QPoint(150, 200) << int(Qt::ArrowCursor)
            << QList<QPoint>{{150, 5}} << QList<QRect>{{100, 105, 300, 395}};
        QTest::newRow("right side of a narrow form")
            << QRect(100, 100, 140, 300) << QPoint(138, 150) << int(Qt::SizeHorCursor)
            << QList<QPoint>{{139, 150}, {90, 150}, {120, 150}}
            << QList<QRect>{{100, 100, 139, 300}, {100, 100, 139, 300}, {100, 100, 120, 300}};
        // The press is at x 2 of a form whose left edge is at 100. Moving to form x 3 (page 103)
        // sets the left edge to 103 and the width to 397, keeping the right edge at 500.
        QTest::newRow("left side of a wide form")
            << QRect(100, 100, 400, 300) << QPoint(2, 150) << int(Qt::SizeHorCursor)
            << QList<QPoint>{{3, 150}, {60, 150}, {300, 150}}
            << QList<QRect>{{103, 100, 397, 300}, {163, 100, 337, 300}, {163, 100, 300, 300}};
    }
    void resizeAFloatingForm()
    {
        QFETCH(QRect, start);
        QFETCH(QPoint, press);
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<QRect>, geometries);
        ShownForm shown(50, start);
        QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
        Form *form = shown.form;

        QTest::mousePress(form, Qt::LeftButton, Qt::NoModifier, press);
        // The pointer stays where it was last moved to, however the form changed since.
        QPoint onPage;
        for (int i = 0; i < moves.size(); ++i) {
            // Each move is mapped with the form's geometry at that moment, as the earlier moves
            // left it.
            onPage = form->mapTo(&shown.page, moves.at(i));
            QTest::mouseMove(&shown.page, onPage);
            if (i == 0)
                QTEST(int(form->cursor().shape()), "cursor");
            QCOMPARE(form->geometry(), geometries.at(i));
        }
        QTest::mouseRelease(&shown.page, Qt::LeftButton, Qt::NoModifier, onPage);
        // Releasing the button brings the arrow cursor back.
        QCOMPARE(form->cursor().shape(), Qt::ArrowCursor);
        // Released: moving the pointer no longer resizes.
        QTest::mouseMove(form, QPoint(form->width() - 2, form->height() - 2));
        QCOMPARE(form->geometry(), geometries.last());
    }
};

JV_TEST_MAIN(TestForm)
#include "tst_form.moc"
