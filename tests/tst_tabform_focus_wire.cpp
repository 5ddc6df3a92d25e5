// Which window a tab form's focus and Save belong to, through a real connection against the
// scripted test server: a Save pressed in another window of the form, FOCUS naming a page or
// field that is not there, the theme of a page and the width of a button field.

#include "JVsessionFixture.h"
#include "core/JVglobals.h"
#include "core/widgets/JVTabWidget.h"
#include "forms/Form.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"
#include "forms/fields/TQButton.h"
#include "forms/fields/TQuery.h"

#include "lists/LView.h"

#include <QAbstractItemView>
#include <QApplication>

namespace {

QString addLine(int qn, int type, int page = 1, const QString &format = QStringLiteral(" "))
{
    return QStringLiteral("<TF>|ADD|5001|0|%1|%2|%3|Field %1|%4| |v| | | | |7-x| | |</TF>")
        .arg(qn)
        .arg(page)
        .arg(type)
        .arg(format);
}

} // namespace

class TabFormFocusWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *tabForm() const { return TabForm::getTabForm(5001); }

    // Form 1 with a Save button in its caption, holding tab form 5001 of two pages and a field
    // on each page.
    bool openCard(const QString &pages = QStringLiteral("Main^Notes"), int theme = 0)
    {
        if (!startSession())
            return false;
        if (session
                ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Customers|s:Save,999,Save "
                                     "it|</FORM>"),
                      QStringLiteral("!<FORM>|LAYOUT"))
                .isEmpty() ||
            !run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")))
            return false;
        return !createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|%1|%2| | | | "
                                            "|</TF>")
                                 .arg(pages)
                                 .arg(theme),
                             QStringLiteral("!<TF>|CREATED"))
                    .isEmpty() &&
               session->play({addLine(0, 0), addLine(1, 0, 2)});
    }

    Trigger *formSave() const
    {
        Form *form = Form::getForm(1);
        return form ? form->findChild<Trigger *>() : nullptr;
    }

protected:
    void initTest() override { useStyleSheets = false; }

private slots:
    void aSaveBelongsToTheWindowThatHeldTheFocus()
    {
        QVERIFY(openCard());
        QVERIFY(createInForm(QStringLiteral("<LV>|CREATE|1|2|0|x@Orders|Order*^Amount| | |</LV>"),
                             QStringLiteral("!<LV>|CREATED")) ==
                QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        QVERIFY(formSave());
        // From a field of the tab form, the form's Save takes the focus and submits the tab form.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|v| | | |1|</TF>")));
        QVERIFY(query(0)->lineEditor()->hasFocus());
        int from = peer()->answerLines().size();
        QTest::mouseClick(formSave(), Qt::LeftButton);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|NOCHANGEDATA|5001|0|999||</TF>")});
        QVERIFY(session->ask(QStringLiteral("<FORM>|MSGBOX|1| |1|Saved|</FORM>"),
                             QStringLiteral("!<FORM>|MSGBOX")) ==
                QStringLiteral("!<FORM>|MSGBOX|Y|</FORM>"));
        // The user moves on to the list: the form's Save is the form's own.
        QVERIFY(run(QStringLiteral("<TF>|SD|5001| |1|0|v| | | |1|</TF>")));
        QAbstractItemView *list = LView::getLView(1001)->findChild<QAbstractItemView *>();
        QVERIFY(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(list->hasFocus());
        QTRY_VERIFY(!tabForm()->submitActive());
        from = peer()->answerLines().size();
        QTest::mouseClick(formSave(), Qt::LeftButton);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<FORM>|TRIGGER|1|999||</FORM>")});
        QVERIFY(!tabForm()->isValidationPending());
    }

    void focusShowsTheTabFormWhateverItNames_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("currentPage"); // 0: the placeholder stays
        QTest::addColumn<int>("focused");     // -1: none named
        QTest::newRow("page and field") << 2 << 1 << 2 << 1;
        QTest::newRow("field missing") << 2 << 9 << 2 << -1;
        QTest::newRow("page missing") << 9 << 9 << 0 << -1;
    }
    void focusShowsTheTabFormWhateverItNames()
    {
        QFETCH(int, page);
        QFETCH(int, field);
        QFETCH(int, currentPage);
        QFETCH(int, focused);
        QVERIFY(openCard());
        tabForm()->hide();
        tabForm()->parentWidget()->hide();
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|%1|%2|</FORM>").arg(page).arg(field)));
        QVERIFY(tabForm()->parentWidget()->isVisible());
        QVERIFY(tabForm()->isVisible());
        QCOMPARE(tabForm()->getTabWidget()->currentWidget(),
                 currentPage ? static_cast<QWidget *>(tabForm()->gettab(currentPage))
                             : static_cast<QWidget *>(tabForm()->page(0)));
        if (focused >= 0)
            QTRY_VERIFY(query(focused)->lineEditor()->hasFocus());
    }

    void focusShowsTheFormThatHoldsTheTabForm_data()
    {
        // Form type 1 holds its tab form in a scroll area; type 2 in its own layout.
        QTest::addColumn<int>("formType");
        QTest::newRow("in a scroll area") << 1;
        QTest::newRow("in the form's layout") << 2;
    }
    void focusShowsTheFormThatHoldsTheTabForm()
    {
        QFETCH(int, formType);
        QVERIFY(openForm(formType));
        QVERIFY(!createInForm(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | "
                                             "|</TF>"),
                              QStringLiteral("!<TF>|CREATED"))
                     .isEmpty());
        QVERIFY(run(addLine(0, 0)));
        Form *form = Form::getForm(1);
        form->hide();
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|0|</FORM>")));
        QVERIFY(form->isVisible());
        QTRY_VERIFY(query(0)->lineEditor()->hasFocus());
        // What the field answers, the user sees.
        QVERIFY(query(0)->lineEditor()->isVisible());
        const int from = peer()->answerLines().size();
        QTest::keyClicks(query(0)->lineEditor(), QStringLiteral("z"));
        QTest::keyClick(query(0)->lineEditor(), Qt::Key_End);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|0|999|z|</TF>")});
    }

    void aPageThemeThatIsNoNumberIsTheTabFormsOwn_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<int>("pageTheme");
        QTest::addColumn<int>("sheetTheme");
        QTest::newRow("number") << "Main~7^Notes" << 7 << 7;
        QTest::newRow("no number") << "Main~x^Notes" << 5 << 5;
        QTest::newRow("last page with a theme counts") << "Main~7^Notes~x" << 7 << 5;
        QTest::newRow("no theme part") << "Main^Notes" << 5 << 5;
    }
    void aPageThemeThatIsNoNumberIsTheTabFormsOwn()
    {
        QFETCH(QString, pages);
        QFETCH(int, pageTheme);
        QFETCH(int, sheetTheme);
        useStyleSheets = true;
        QVERIFY(openCard(pages, 5));
        QCOMPARE(tabForm()->gettab(1)->pageTheme, pageTheme);
        QCOMPARE(tabForm()->property("tabFormTheme").toInt(), sheetTheme);
    }

    void buttonFieldsAreDrawnAndAnswerKeys_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("returnOpens"); // the dialog Return opens, "" for none
        QTest::newRow("button") << int(TQuery::Button) << QString();
        QTest::newRow("theme button") << int(TQuery::ThemeButton) << QStringLiteral("ThemeDialog");
    }
    // A button field is a push button in its editor column, drawn where it stands: the keys and
    // the server's focus that reach it act on what the user sees.
    void buttonFieldsAreDrawnAndAnswerKeys()
    {
        QFETCH(int, type);
        QFETCH(QString, returnOpens);
        QVERIFY(openCard());
        QVERIFY(session->play({addLine(2, type), addLine(3, 0)}));
        TQButton *button = query(2)->getButton();
        QVERIFY(button);
        Tab *page = tabForm()->gettab(1);
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|3|</FORM>")));
        QTRY_VERIFY(query(3)->lineEditor()->hasFocus());
        QVERIFY(button->isVisible());
        QCOMPARE(page->childAt(button->geometry().center()), button);

        QWindow *window = page->window()->windowHandle();
        QTest::keyClick(window, Qt::Key_Tab, Qt::ShiftModifier);
        QTRY_VERIFY(button->hasFocus());
        int from = peer()->answerLines().size();
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|901||</TF>")});
        QVERIFY(button->hasFocus());
        JVdialogs::clear();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(JVdialogs::requests().isEmpty() ? QString() : JVdialogs::lastRequest().className,
                 returnOpens);

        // The server's focus lands on the button, as the keys do.
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|3|</FORM>")));
        QTRY_VERIFY(query(3)->lineEditor()->hasFocus());
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
        QTRY_VERIFY(button->hasFocus());
    }

    void buttonWidthsAreBounded_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("minimum"); // in button widths; -1 for the widest widget
        QTest::addColumn<qint64>("maximum");
        QTest::newRow("two to four") << "2,4" << qint64(2) << qint64(4);
        // Counts whose width does not fit in an int.
        QTest::newRow("huge maximum") << "1,99999999" << qint64(1) << qint64(-1);
        QTest::newRow("maximum that wraps to a small width")
            << "1,53687092" << qint64(1) << qint64(-1);
    }
    void buttonWidthsAreBounded()
    {
        QFETCH(QString, format);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        struct WidthGuard
        {
            QSize saved = standardButtonSize;
            ~WidthGuard() { standardButtonSize = saved; }
        } guard;
        standardButtonSize = QSize(80, 25);
        QVERIFY(openCard());
        QVERIFY(run(addLine(2, TQuery::Button, 1, format)));
        const TQButton *button = query(2)->getButton();
        QVERIFY(button);
        const qint64 s = standardButtonSize.width();
        QCOMPARE(qint64(button->minimumWidth()), minimum < 0 ? QWIDGETSIZE_MAX : s * minimum);
        QCOMPARE(qint64(button->maximumWidth()), maximum < 0 ? QWIDGETSIZE_MAX : s * maximum);
    }
};

JV_TEST_MAIN(TabFormFocusWireTest)
#include "tst_tabform_focus_wire.moc"
