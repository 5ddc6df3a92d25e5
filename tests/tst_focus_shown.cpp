// The keyboard focus shows where the tour goes: our buttons draw their focus mark in every look,
// so do the windows and panes that take the keyboard but show no focus of their own, and a
// focus the server gives shows like one the keyboard gave.

#include "JVfocusMark.h"
#include "JVsessionFixture.h"
#include "core/SessionButton.h"
#include "core/widgets/JVTabWidget.h"
#include "files/FilePik.h"
#include "files/ImageViewer.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenuButton.h"
#include "forms/TabForm.h"
#include "forms/Trigger.h"
#include "forms/fields/TQuery.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeView>

namespace {

// The ground an editor lays under its text, at a point past the text, without what lies over
// it (a focus mark): a line editor's own face, a memo's page.
QColor groundOf(QWidget *editor)
{
    // A scroll area such as a memo draws its page in the viewport, so the sample is taken there,
    // four pixels in from the bottom-right corner, where no text lies.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(editor)) {
        const QImage page = area->viewport()->grab().toImage();
        return page.pixelColor(page.width() - 4, page.height() - 4);
    }
    // The image starts black, so anything the editor leaves unpainted shows as black and is not
    // taken for a ground colour.
    QImage face(editor->size(), QImage::Format_ARGB32);
    face.fill(Qt::black);
    // The flags leave out DrawChildren, so only the editor's own painting lands in the image, not
    // any child widget on top of it.
    editor->render(&face, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRect inside = editor->contentsRect();
    // Sampled four pixels in from the right of the contents rectangle at mid-height, past the end
    // of short text.
    return face.pixelColor(inside.right() - 4, inside.center().y());
}

} // namespace

// buttonsMarkTheirFocus builds its own window; the other cases start a session through the
// fixture.
class FocusShownTest : public JVsessionTest
{
    Q_OBJECT

private slots:
    // Four button kinds, each tried once in the platform look and once under a style sheet that
    // gives it a red face and border and white text.
    void buttonsMarkTheirFocus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("styleSheet");
        const QString sheet = QStringLiteral("QToolButton, QPushButton {background: #d01010; "
                                             "border: 1px solid #900000; color: white; "
                                             "selection-background-color: #0000ff;}");
        for (const char *kind :
             {"Menu button", "session button", "caption button", "server menu button"}) {
            QTest::addRow("%s, plain", kind) << kind << QString();
            QTest::addRow("%s, style sheet", kind) << kind << sheet;
        }
    }

    // Dark at the edge, light just inside it: on a light face and a coloured one alike.
    void buttonsMarkTheirFocus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, styleSheet);
        QWidget window;
        QPalette look = window.palette();
        // The palette's highlight and the sheet's selection colour are both set to pure blue. The
        // checks below compare exact pixels with JVfocusMark's dark and light colours.
        look.setColor(QPalette::Highlight, QColor(0, 0, 255));
        window.setPalette(look);
        window.setStyleSheet(styleSheet);
        auto *row = new QHBoxLayout(&window);
        QAbstractButton *button = nullptr;
        // SessionButton 0 plays the Menu button, SessionButton 1 a session button, Trigger a
        // caption button and JVmenuButton a server menu button.
        if (kind == QLatin1String("Menu button"))
            button = new SessionButton(0, &window, QStringLiteral("Menu"), "lbarToggleButton");
        else if (kind == QLatin1String("session button"))
            button = new SessionButton(1, &window, QStringLiteral("DEMO"), "DEMO");
        else if (kind == QLatin1String("caption button"))
            button = new Trigger(QStringLiteral("Print"), &window, "Print");
        else
            button = new JVmenuButton(&window, QIcon(), QStringLiteral("Orders"), 0, 0);
        button->setText(kind.left(4));
        // StrongFocus lets setFocus hand the button the keyboard, whatever focus policy its own
        // class sets.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setMinimumSize(80, 30);
        // The line editor takes the focus first, so the button is first seen unfocused.
        auto *other = new QLineEdit(&window);
        row->addWidget(button);
        row->addWidget(other);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        const QRgb dark = JVfocusMark::dark();
        const QRgb light = JVfocusMark::light();
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QImage face = button->grab().toImage();
        // Unfocused, the second column at mid-height must not be the dark mark colour.
        QVERIFY(face.pixel(1, button->height() / 2) != dark);

        // OtherFocusReason, not a tab: the mark must show whatever gave the focus.
        button->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(button->hasFocus());
        face = button->grab().toImage();
        const int middle = button->height() / 2;
        // Columns 0 and 1 are dark and column 2 light at mid-height, and row 1 is dark at
        // mid-width. This is a two-pixel dark border with a light line inside it.
        QCOMPARE(face.pixel(0, middle), dark);
        QCOMPARE(face.pixel(1, middle), dark);
        QCOMPARE(face.pixel(2, middle), light);
        QCOMPARE(face.pixel(button->width() / 2, 1), dark);
    }

    // Print and Save sit at different places on the caption, and each is tried with palettes and
    // with the shipped style sheets.
    void captionButtonsMarkTheirFocusOnTheCaption_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("sheets");
        for (const bool sheets : {false, true}) {
            const char *look = sheets ? "style sheets" : "palette";
            QTest::addRow("Print, %s", look) << "Print" << sheets;
            QTest::addRow("Save, %s", look) << "Save" << sheets;
        }
    }

    // A caption button's focus mark stands out from the dark caption it lies on, in the
    // program's own look of captions and buttons as in the palette's.
    void captionButtonsMarkTheirFocusOnTheCaption()
    {
        QFETCH(QString, label);
        QFETCH(bool, sheets);
        // Set before the session starts, so the forms it makes read their sheets.
        useStyleSheets = sheets;
        if (sheets) {
            // QFile::copy does not overwrite an existing file, so any sheet left from an earlier
            // case is removed first; the sheets come from the source tree's css directory.
            QDir().mkpath(QStringLiteral("css"));
            for (const char *sheet : {"form.css", "formtitle1.css"}) {
                const QString name = QString::fromLatin1(sheet);
                QFile::remove(QStringLiteral("css/") + name);
                QVERIFY(QFile::copy(QStringLiteral(JV_SOURCE_DIR "/css/") + name,
                                    QStringLiteral("css/") + name));
            }
        }
        QVERIFY(startSession());
        // A form captioned "Orders", aligned left, with three title buttons: Save (999), Cancel
        // (417) and Print (800).
        const QString answer = session->ask(
            QStringLiteral("<FORM>|LAYOUT|0| |6|100|100|0|0|0|Orders@L|s:Save,999,Save the "
                           "order^c:Cancel,417,Leave^p:Print,800,Print the order| |</FORM>"),
            QStringLiteral("!<FORM>|LAYOUT"));
        // The LAYOUT answer carries the new form's number.
        Form *orders = Form::getForm(JVsessionFixture::numberIn(answer));
        QVERIFY(orders);
        // Title buttons are found by object name, which is their label.
        Trigger *button = orders->findChild<Trigger *>(label);
        QVERIFY(button);
        // The button lies on the caption label, and the label's top-left pixel gives the caption
        // colour behind the button.
        QWidget *caption = button->parentWidget();
        QWidget *window = button->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        const QColor behind = caption->grab().toImage().pixelColor(1, 1);
        // The caption must be dark, below half lightness, or this would not test a mark on a dark
        // ground.
        QVERIFY2(behind.lightnessF() < 0.5, qPrintable(behind.name()));
        const QImage face = button->grab().toImage();
        const int middle = button->height() / 2;
        // The samples are the left edge's two outer columns, the top edge at mid-width and the
        // right edge at mid-height.
        for (const QPoint &at :
             {QPoint(0, middle), QPoint(1, middle), QPoint(button->width() / 2, 1),
              QPoint(button->width() - 1, middle)}) {
            const QColor mark = face.pixelColor(at);
            // Each sampled mark pixel must reach a contrast of at least 3 to 1 against the
            // caption; the failure message gives both colours and the point.
            QVERIFY2(JVfocusMark::contrast(mark, behind) >= 3.0,
                     qPrintable(QStringLiteral("%1 on %2 at %3,%4")
                                    .arg(mark.name(), behind.name())
                                    .arg(at.x())
                                    .arg(at.y())));
        }
    }

    // Each row names a window or pane that takes the keyboard but draws no focus of its own.
    void windowsMarkTheFocusTheyTake_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind :
             {"form", "file picker", "file picker's tree", "picture area", "tab bar", "memo field",
              "choice field", "notes' editor", "notes' Submit", "list", "empty list"})
            QTest::newRow(kind) << kind;
    }

    // Each takes the keyboard itself while what it holds covers its face, or draws no focus of
    // its own: the mark lies over it, over its current tab for a tab bar.
    void windowsMarkTheFocusTheyTake()
    {
        QFETCH(QString, kind);
        QVERIFY(startWithForm());
        JVfocusMark::giveMarkColours(session->page.get());
        QWidget *marked = form;
        QString focusLine;
        if (kind == QLatin1String("form")) {
            // A second form is laid out, and focusLine later hands the keyboard back to the first
            // form by a FOCUS command, so the form's mark is tested under a server focus.
            QVERIFY(run(QStringLiteral("<FORM>|LAYOUT|0| |1|50|50|0|0|0|Other| | |</FORM>")));
            focusLine = QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form->getFormNumber());
        } else if (kind.startsWith(QLatin1String("file picker")) ||
                   kind == QLatin1String("picture area")) {
            // The picker is expected under number 11001.
            FilePik *picker =
                create<FilePik>(QStringLiteral("<FILEPIK>|CREATE|%1| | |Pictures| |</FILEPIK>")
                                    .arg(form->getFormNumber()),
                                11001);
            QVERIFY(picker);
            // The picker takes the keyboard as it comes.
            marked = picker;
            // The picture area is the scroll area inside the picker's image preview.
            if (kind == QLatin1String("picture area"))
                marked = picker->getImagePreview()->findChild<QScrollArea *>();
            else if (kind == QLatin1String("file picker's tree"))
                marked = picker->findChild<QTreeView *>();
        } else if (kind == QLatin1String("tab bar")) {
            QVERIFY(!createInForm(QStringLiteral("<TF>|CREATE|%1|1| | | | | | |Card|Main^Notes|0| "
                                                 "| | | |</TF>")
                                      .arg(form->getFormNumber()),
                                  QStringLiteral("!<TF>|CREATED"))
                         .isEmpty());
            // Adds a field named Name holding Ada. The FOCUS line then puts the keyboard into tab
            // form 5001 before its tab bar is picked as the marked window.
            QVERIFY(run(QStringLiteral("<TF>|ADD|5001|0|0|1|0|Name| | |Ada| | | | | | | |</TF>")));
            QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|0|</FORM>")));
            marked = TabForm::getTabForm(5001)->getTabWidget()->tabBar();
        } else if (kind.endsWith(QLatin1String("list"))) {
            QVERIFY(!createInForm(QStringLiteral("<LV>|CREATE|%1|0|0| |Order^Amount| | |</LV>")
                                      .arg(form->getFormNumber()),
                                  QStringLiteral("!<LV>|CREATED"))
                         .isEmpty());
            if (kind == QLatin1String("list")) {
                QStringList rows;
                // Five rows, each with an order and an amount, so that row 3 exists for the FOCUS
                // line.
                for (int i = 1; i <= 5; ++i)
                    rows << QStringLiteral("<LV>|ADD|1001|0|%1|Order %1^$%1.50|0|</LV>").arg(i);
                QVERIFY(session->play(rows));
            }
            // The list case names row 3. The empty list leaves the row blank, so its mark is
            // expected over the whole viewport (see area below).
            focusLine = QStringLiteral("<FORM>|FOCUS|1001| |%1|</FORM>")
                            .arg(kind == QLatin1String("list") ? "3" : " ");
            marked = LView::getLView(1001)->getListView();
        } else if (kind.endsWith(QLatin1String(" field"))) {
            QVERIFY(!createInForm(QStringLiteral("<TF>|CREATE|%1|1| | | | | | |Card|Main|0| "
                                                 "| | | |</TF>")
                                      .arg(form->getFormNumber()),
                                  QStringLiteral("!<TF>|CREATED"))
                         .isEmpty());
            // Type 17 makes a memo field holding Mornings. Type 19 makes a choice between Phone
            // (P) and Mail (M), set to M.
            QVERIFY(run(kind == QLatin1String("memo field")
                            ? QStringLiteral("<TF>|ADD|5001|0|0|1|17|Notes| | |Mornings|M3,=200| "
                                             "| | | | | |</TF>")
                            : QStringLiteral("<TF>|ADD|5001|0|0|1|19|By^Phone,P~Mail,M| | |M| | "
                                             "| | | | | |</TF>")));
            TQuery *field = TabForm::getTabForm(5001)->findChild<TQuery *>();
            QVERIFY(field);
            // The cast gives both arms of the conditional the same type.
            marked = kind == QLatin1String("memo field") ? static_cast<QWidget *>(field->getMemo())
                                                         : field->getRadio();
            focusLine = QStringLiteral("<FORM>|FOCUS|5001|1|0|</FORM>");
        } else {
            // Opens a notes window; its text editor and its Submit button are found among its
            // children.
            QVERIFY(run(QStringLiteral("<MEMO>|EDIT|0| |40|30|5|10| |Note|</MEMO>")));
            JVmemo *memo = session->page->findChild<JVmemo *>();
            QVERIFY(memo);
            if (kind == QLatin1String("notes' editor"))
                marked = memo->findChild<QTextEdit *>();
            else
                marked = memo->findChild<QPushButton *>();
        }
        QVERIFY(marked);
        QWidget *window = marked->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // A list frames its current row, across the list, or itself when it has none.
        const auto area = [marked] {
            // A tab bar's mark lies on its current tab only.
            if (auto *bar = qobject_cast<QTabBar *>(marked))
                return bar->tabRect(bar->currentIndex());
            if (auto *list = qobject_cast<ListView *>(marked)) {
                const QRect shown = list->viewport()->geometry();
                QTreeWidgetItem *row = list->currentItem();
                if (!row)
                    return shown;
                // visualItemRect is in viewport coordinates, so the row's top is shifted by the
                // viewport's top to land in the list's own coordinates.
                const QRect rowRect = list->visualItemRect(row);
                return QRect(shown.left(), shown.top() + rowRect.top(), shown.width(),
                             rowRect.height());
            }
            return marked->rect();
        };
        // A server focus comes from focusLine. Otherwise a window that has not already taken the
        // keyboard is first checked to show no mark, then given the focus as a tab would give it.
        if (!focusLine.isEmpty()) {
            QVERIFY(run(focusLine));
        } else if (!marked->hasFocus()) {
            QTRY_VERIFY(marked->isVisible());
            // fault() returns an empty string when the mark is drawn right over the area, and a
            // description otherwise, which serves as the failure message below.
            QVERIFY(!JVfocusMark::fault(marked, area()).isEmpty());
            marked->setFocus(Qt::TabFocusReason);
        }
        QTRY_VERIFY(marked->hasFocus());
        QTRY_VERIFY2(JVfocusMark::fault(marked, area()).isEmpty(),
                     qPrintable(JVfocusMark::fault(marked, area())));
        // Gone with the focus.
        window->setFocus(Qt::OtherFocusReason);
        // The window itself took the focus, so marked has lost it and its mark must go.
        QVERIFY(!marked->hasFocus());
        QTRY_VERIFY(!JVfocusMark::fault(marked, area()).isEmpty());
    }

    // Text and memo fields, each tried with palettes, with a form's own sheet, and under a theme
    // rule that paints every frame of the tab form.
    void fieldsLayTheFocusGround_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("sheets");
        // A form's own sheet, as a session's forms have one, says nothing of fields; a theme's
        // rule paints every frame of its tab form, a memo field among them.
        QTest::addColumn<QString>("sheet");
        const QString formSheet = QStringLiteral("Form { background: #f0f0f0; }");
        const QString themeRule = QStringLiteral("TabForm:enabled QFrame { background: #efefef; }");
        for (const bool sheets : {false, true}) {
            const char *look = sheets ? "style sheets" : "palette";
            const QString sheet = sheets ? formSheet : QString();
            QTest::addRow("text field, %s", look) << int(TQuery::Text) << sheets << sheet;
            QTest::addRow("memo field, %s", look) << int(TQuery::Memo) << sheets << sheet;
        }
        QTest::newRow("text field, a theme's rule") << int(TQuery::Text) << true << themeRule;
        QTest::newRow("memo field, a theme's rule") << int(TQuery::Memo) << true << themeRule;
    }

    // The field with the keyboard lays the focus ground under its text, a memo as a line
    // editor does; the one it came from lays its own again.
    void fieldsLayTheFocusGround()
    {
        QFETCH(int, type);
        QFETCH(bool, sheets);
        QFETCH(QString, sheet);
        // Set before openTabForm, so the tab form is built in the chosen look.
        useStyleSheets = sheets;
        QVERIFY(openTabForm());
        // The sheet goes on the session page, so it reaches every form and field on it.
        if (!sheet.isEmpty())
            session->page->setStyleSheet(sheet);
        // Field 0 is a text field holding "first" and field 1 the tested type holding Mornings;
        // the FOCUS line gives field 0 the keyboard.
        QVERIFY(session->play({JVfieldLine(0).value(QStringLiteral("first")),
                               JVfieldLine(1, type).value(QStringLiteral("Mornings")),
                               QStringLiteral("<FORM>|FOCUS|5001|1|0|</FORM>")}));
        QWidget *first = query(0)->lineEditor();
        QWidget *tested = type == TQuery::Memo ? static_cast<QWidget *>(query(1)->getMemo())
                                               : query(1)->lineEditor();
        QVERIFY(first && tested);
        QWidget *window = tested->window();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // The focus ground is pale yellow, and only the field with the keyboard lays it, whatever
        // sheet or rule is set.
        const QColor ground(255, 255, 150);
        QTRY_VERIFY(first->hasFocus());
        QCOMPARE(groundOf(first), ground);
        QVERIFY(groundOf(tested) != ground);
        // This FOCUS line moves the keyboard to field 1, and the ground must move with it.
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")));
        QTRY_VERIFY(tested->hasFocus());
        QCOMPARE(groundOf(tested), ground);
        QVERIFY(groundOf(first) != ground);
    }

    // {form} stands for the form's number, filled in once the form exists.
    void serverFocusShowsAsAKeyboardFocus_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("a form") << "<FORM>|FOCUS|{form}|</FORM>";
        QTest::newRow("a grid editor's cell") << "<GEDIT>|FOCUS|10001|0|1|</GEDIT>";
    }

    // The style draws the focus frame only after a focus change by the keyboard: the focus the
    // server gives is one, a click ends it.
    void serverFocusShowsAsAKeyboardFocus()
    {
        QFETCH(QString, line);
        QVERIFY(startWithForm());
        // The grid editor must answer CREATED with number 10001, the number the cell line names.
        if (line.startsWith(QLatin1String("<GEDIT>")))
            QVERIFY(!session
                         ->ask(QStringLiteral("<GEDIT>|CREATE|%1|0|3~2~0^ ^1~2| |Lines|"
                                              "Item~0~N^Qty~0~~0~0| |</GEDIT>")
                                   .arg(form->getFormNumber()),
                               QStringLiteral("!<GEDIT>|CREATED|10001|"))
                         .isEmpty());
        line.replace(QLatin1String("{form}"), QString::number(form->getFormNumber()));
        QWidget *window = session->page->window();
        // The flag is cleared first, so if it is set afterwards, the command set it.
        window->setAttribute(Qt::WA_KeyboardFocusChange, false);
        QVERIFY(run(line));
        QVERIFY(window->testAttribute(Qt::WA_KeyboardFocusChange));
    }
};

JV_TEST_MAIN(FocusShownTest)
#include "tst_focus_shown.moc"
