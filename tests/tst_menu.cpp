// Server menus: buttons, placeholders, pictures, item menus and their answers.

// Mouse events travel through the window system, as a user's clicks do.
#define QTEST_QPA_MOUSE_HANDLING
#include "JVanswerRecorder.h"
#include "JVshownText.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "forms/JVmenu.h"

#include <QGridLayout>
#include <QPixmap>
#include <QScopeGuard>
#include <climits>
#include <memory>

namespace {

// Where a button sits in the menu's panel grid.
QPoint cellOf(JVmenu &menu, int index)
{
    // This assumes the panel's layout is a QGridLayout, since otherwise the cast yields null. The
    // item's spans are read but thrown away, and only (row, column) is returned.
    auto *grid = qobject_cast<QGridLayout *>(menu.getPanel()->layout());
    int row = -1;
    int column = -1;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(menu.button(index)), &row, &column, &rowSpan, &columnSpan);
    return QPoint(row, column);
}

// Builds a parentless menu with form number 0 and a title holding an encoded bar. Its buttons are
// 10 units wide and 3 high. buttonsTakeTheirUnitSizes shows that these units are scaled to pixels
// by width and screen scale.
std::unique_ptr<JVmenu> makeMenu(int count = 4, int rows = 2, int columns = 2)
{
    auto menu = std::make_unique<JVmenu>(nullptr, 0, QString(), nullptr,
                                         QStringLiteral("Main &#124; menu"));
    menu->buildButtons(count, rows, columns, -1, -1, 10, 3);
    return menu;
}

// Writes a 16 by 16 red PNG. It returns whether the save worked, so callers can check it.
bool writePicture(const QString &fileName)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::red);
    return picture.save(fileName, "PNG");
}

} // namespace

class TestMenu : public JVtestCase
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        JVglobals::initThemes();
        JVglobals::fillKeyMap();
    }

    // Form number 4000 is passed in. The menu registers under the number it reports and can be
    // found again by it.
    void menuIsAFloatingFormWithoutCaption()
    {
        auto menu = std::make_unique<JVmenu>(nullptr, 4000, QString(), nullptr,
                                             QStringLiteral("Main &#124; menu"));
        QCOMPARE(menu->getFormType(), 0);
        QVERIFY(menu->isRegistered());
        QCOMPARE(Form::getForm(menu->getFormNumber()), menu.get());
        QVERIFY(menu->isFloating());
        QVERIFY(menu->property("mainForm").toBool());
        QVERIFY(!menu->getTitleLabel());
        QCOMPARE(menu->getThemeNumber(), 0);
        QCOMPARE(menu->getMenuText(), QStringLiteral("Main | menu"));
        menu->buildButtons(2, 1, 2, -1, -1, 0, 0);
        QCOMPARE(menu->getPanel()->windowTitle(), QStringLiteral("Main | menu"));
        // The checks expect the panel font at weight 75 (bold) and each button's font at weight 50
        // (normal).
        QCOMPARE(menu->getPanel()->font().weight(), 75);
        QCOMPARE(menu->button(0)->font().weight(), 50);
        // The outer grid has eight lines for each button row or column. One row and two columns
        // give 8 rows and 16 columns here, and 100 columns give 800 in buttonLimits.
        QCOMPARE(menu->getGrid()->rowCount(), 8);
        QCOMPARE(menu->getGrid()->columnCount(), 16);
    }

    void buttonCountAndPlaceholders()
    {
        // A count of 0 falls back to rows times columns, so 2 times 2 gives four buttons. Each
        // placeholder shows "B# <i>", a numbered tool tip, and sends "Command<i>".
        auto menu = makeMenu(0);
        QCOMPARE(menu->buttonCount(), 4);
        QVERIFY(!menu->button(4));
        JVanswerRecorder sent(menu.get(), &JVmenu::Send);
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(menu->button(i)->text(), QStringLiteral("B# %1").arg(i));
            QCOMPARE(JVtest::shownText(menu->button(i)->toolTip()),
                     QStringLiteral("Tool Tip for button number =%1").arg(i));
        }
        menu->button(2)->click();
        QCOMPARE(sent.answers, QStringList{"<MENU> ACTION|Command2"});
    }

    // Buttons fill the grid row by row. Zero or negative columns mean a single column. Buttons
    // beyond rows times columns go on in further rows, so 5 buttons in a 1 by 2 grid reach row 2.
    void buttonPositions_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QList<QPoint>>("cells");

        QTest::newRow("6 in 4 columns")
            << 6 << 2 << 4 << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}};
        QTest::newRow("no columns") << 3 << 3 << 0 << QList<QPoint>{{0, 0}, {1, 0}, {2, 0}};
        QTest::newRow("negative rows and columns")
            << 2 << -5 << -1 << QList<QPoint>{{0, 0}, {1, 0}};
        QTest::newRow("more buttons than cells")
            << 5 << 1 << 2 << QList<QPoint>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};
    }
    void buttonPositions()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QList<QPoint>, cells);
        auto menu = makeMenu(count, rows, columns);
        QCOMPARE(menu->buttonCount(), cells.size());
        for (int i = 0; i < cells.size(); ++i)
            QCOMPARE(cellOf(*menu, i), cells.at(i));
        // The panel starts at the outer grid's cell (1, 1).
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        menu->getGrid()->getItemPosition(menu->getGrid()->indexOf(menu->getPanel()), &row, &column,
                                         &rowSpan, &columnSpan);
        QCOMPARE(QPoint(row, column), QPoint(1, 1));
        // Each button row and column spans 7 outer lines. Rows of -5 count as 1 and give a span of
        // 7.
        QCOMPARE(rowSpan, qMax(rows, 1) * 7);
        QCOMPARE(columnSpan, qMax(columns, 1) * 7);
    }

    void buttonLimits()
    {
        auto menu = std::make_unique<JVmenu>(nullptr, 0, QString(), nullptr, QString());
        // 101 buttons is above the limit of 100, so nothing is built. A later setButton on button
        // 0 then only warns.
        QTest::ignoreMessage(QtWarningMsg, "101 exceeds MAXBUTTONS=100!");
        menu->buildButtons(101, 10, 10, -1, -1, 0, 0);
        QCOMPARE(menu->buttonCount(), 0);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("JVmenu::setButton menu %1 has no button 0")
                                            .arg(menu->getFormNumber())));
        menu->setButton(0, QStringLiteral("Name"), QStringLiteral("Tip"), QStringLiteral("C"));

        auto wide = std::make_unique<JVmenu>(nullptr, 0, QString(), nullptr, QString());
        QTest::ignoreMessage(QtWarningMsg, "JVmenu::buildButtons 5000 columns capped at 100");
        // 5000 columns are capped at 100. All 100 buttons then sit in one row, and the last is at
        // column 99.
        wide->buildButtons(100, 1, 5000, -1, -1, 0, 0);
        QCOMPARE(wide->buttonCount(), 100);
        QCOMPARE(cellOf(*wide, 99), QPoint(0, 99));
        QCOMPARE(wide->getGrid()->columnCount(), 800);
    }

    // Units times scale are truncated toward zero, and huge results are clamped to
    // QWIDGETSIZE_MAX. For example 7 × 0.5 = 3.5 gives 3, and 3 × 1.86 = 5.58 gives 5.
    void buttonPixels_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("pixels");
        QTest::newRow("whole") << 10 << 1.0 << 10;
        QTest::newRow("truncated") << 7 << 0.5 << 3;
        QTest::newRow("scale above 1") << 3 << 1.86 << 5;
        QTest::newRow("huge count, scale above 1") << INT_MAX << 2.0 << QWIDGETSIZE_MAX;
        QTest::newRow("huge count, scale 1") << INT_MAX << 1.0 << QWIDGETSIZE_MAX;
    }
    void buttonPixels()
    {
        QFETCH(int, units);
        QFETCH(double, scale);
        QTEST(JVmenuButton::scaledPixels(units, scale), "pixels");
    }

    void buttonsTakeTheirUnitSizes()
    {
        auto menu = makeMenu(2, 1, 2);
        const QSize size(JVmenuButton::scaledPixels(10, JVglobals::widthScale()),
                         JVmenuButton::scaledPixels(3, JVglobals::screenScale()));
        // Minimum and maximum sizes are equal, so each sized button is fixed.
        QCOMPARE(menu->button(1)->minimumSize(), size);
        QCOMPARE(menu->button(1)->maximumSize(), size);
        // Huge server sizes stop where the panel, with its margins and frame, fills the screens.
        auto giant = std::make_unique<JVmenu>(nullptr, 0, QString(), nullptr, QString());
        // Sizes of 99999 are capped. The cap is the desktop size less 100 and twice the panel's
        // frame width in each direction, and it leaves the panel's size hint at exactly the
        // desktop size.
        giant->buildButtons(1, 1, 1, -1, -1, 99999, 99999);
        const int frame = 2 * giant->getPanel()->frameWidth();
        QCOMPARE(giant->button(0)->maximumSize(),
                 JVmenuButton::desktopSize() - QSize(100 + frame, 100 + frame));
        QCOMPARE(giant->button(0)->minimumSize(), giant->button(0)->maximumSize());
        QCOMPARE(giant->getPanel()->minimumSizeHint(), JVmenuButton::desktopSize());
        auto unsized = std::make_unique<JVmenu>(nullptr, 0, QString(), nullptr, QString());
        // A width of 0 and a height of -4 count as unsized. The minimum stays at 0 by 0, and the
        // maximum uses the same cap as the giant button.
        unsized->buildButtons(1, 1, 1, -1, -1, 0, -4);
        // A button without sizes is not fixed, but grows no larger than the panel's room.
        QCOMPARE(unsized->button(0)->minimumSize(), QSize(0, 0));
        QCOMPARE(unsized->button(0)->maximumSize(), giant->button(0)->maximumSize());
    }

    // Indexes of -1, of the button count (4) and of 150 are all rejected. Each one warns for
    // setButton and for setItem, and leaves every button with its placeholder text and no items.
    void buttonAndItemIndexOutsideTheButtons_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("count") << 4;
        QTest::newRow("past the table") << 150;
    }
    void buttonAndItemIndexOutsideTheButtons()
    {
        QFETCH(int, index);
        auto menu = makeMenu(4);
        const int number = menu->getFormNumber();
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("JVmenu::setButton menu %1 "
                                                                     "has no button %2")
                                                          .arg(number)
                                                          .arg(index)));
        menu->setButton(index, QStringLiteral("Name"), QStringLiteral("Tip"), QStringLiteral("C"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("JVmenu::setItem menu %1 "
                                                                     "has no button %2")
                                                          .arg(number)
                                                          .arg(index)));
        menu->setItem(index, QStringLiteral("Item"), QStringLiteral("501"), QStringLiteral("C"));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(menu->button(i)->text(), QStringLiteral("B# %1").arg(i));
            QCOMPARE(menu->button(i)->getItemCount(), 0);
        }
    }

    // The pictures' directory comes from the JOLVANE variable. A picture replaces the button text,
    // which is then empty. For French, only language/French.d is searched, so "Flag" keeps its
    // text. Names that hold a path get no picture, even though the matching files exist.
    void setButton_data()
    {
        QTest::addColumn<QString>("dataDir");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("icon");
        QTest::addColumn<QString>("text");

        // The pictures' directory is named by an absolute path, or relative to the working
        // directory.
        const QString absolute = JVtest::rootDir() + QStringLiteral("/pictures");
        QTest::newRow("png picture") << absolute << "English"
                                     << "Flag" << true << "";
        QTest::newRow("xpm picture") << absolute << "English"
                                     << "Star" << true << "";
        QTest::newRow("language's own picture") << absolute << "French"
                                                << "Drapeau" << true << "";
        QTest::newRow("picture of another language") << absolute << "French"
                                                     << "Flag" << false << "Flag";
        QTest::newRow("relative directory") << "../pictures"
                                            << "English"
                                            << "Flag" << true << "";
        QTest::newRow("no picture") << absolute << "English"
                                    << "Orders" << false << "Orders";
        QTest::newRow("decoded name") << absolute << "English"
                                      << "In &#124; out" << false << "In | out";
        QTest::newRow("name outside the directory") << absolute << "English"
                                                    << "../Outside" << false << "../Outside";
        QTest::newRow("name in a folder") << absolute << "English"
                                          << "sub/Flag" << false << "sub/Flag";
    }
    void setButton()
    {
        QFETCH(QString, dataDir);
        QFETCH(QString, language);
        const QString pictures = JVtest::rootDir() + QStringLiteral("/pictures");
        // Every picture file is written, including sub/Flag.png and Outside.png. So the rows with
        // no icon fail on the name and not on a missing file.
        QVERIFY(QDir().mkpath(pictures + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(pictures + QStringLiteral("/language/French.d")));
        QVERIFY(writePicture(pictures + QStringLiteral("/Flag.png")));
        QVERIFY(writePicture(pictures + QStringLiteral("/sub/Flag.png")));
        QVERIFY(writePicture(pictures + QStringLiteral("/language/French.d/Drapeau.png")));
        QPixmap star(8, 8);
        star.fill(Qt::yellow);
        QVERIFY(star.save(pictures + QStringLiteral("/Star.xpm"), "XPM"));
        QVERIFY(writePicture(JVtest::rootDir() + QStringLiteral("/Outside.png")));
        qputenv("JOLVANE", dataDir.toLocal8Bit());
        JVglobals::setLanguage(language);
        // The guard clears the variable and restores English even when a check fails and returns
        // early.
        const auto restore = qScopeGuard([] {
            qunsetenv("JOLVANE");
            JVglobals::setLanguage(QStringLiteral("English"));
        });
        QFETCH(QString, name);
        auto menu = makeMenu(4);
        JVanswerRecorder sent(menu.get(), &JVmenu::Send);
        // Mark-up in the tool tip shows as its characters.
        menu->setButton(1, name,
                        QStringLiteral("&#60;img src=&#34;x.png&#34;&#62; Open &#060;orders&#062;"),
                        QStringLiteral("ORD"));
        JVmenuButton *button = menu->button(1);
        QTEST(!button->icon().isNull(), "icon");
        QTEST(button->text(), "text");
        QCOMPARE(JVtest::shownText(button->toolTip()),
                 QStringLiteral("<img src=\"x.png\"> Open <orders>"));
        button->click();
        QCOMPARE(sent.answers, QStringList{"<MENU> ACTION|ORD"});
    }

    void items()
    {
        auto menu = makeMenu(4);
        // The code "501" comes out as an F1 shortcut, and "0" gives no shortcut. An item named END
        // adds nothing, so three calls leave two items.
        menu->setItem(0, QStringLiteral("First"), QStringLiteral("501"), QStringLiteral("F1"));
        menu->setItem(0, QStringLiteral("END"), QStringLiteral("0"), QStringLiteral("none"));
        menu->setItem(0, QStringLiteral("Second"), QStringLiteral("0"), QStringLiteral("S"));
        JVmenuButton *button = menu->button(0);
        QCOMPARE(button->getItemCount(), 2);
        const QList<QAction *> actions = button->getItemMenu()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("First"));
        QCOMPARE(actions.at(0)->shortcut(), QKeySequence(Qt::Key_F1));
        QVERIFY(actions.at(1)->shortcut().isEmpty());

        // This adds items 2 to 24, filling the button to MAXMENUITEMS (25). A 26th is refused with
        // a warning, and both the count and the menu's actions stay at 25.
        for (int i = 2; i < JVmenuButton::MAXMENUITEMS; ++i)
            menu->setItem(0, QStringLiteral("I%1").arg(i), QStringLiteral("0"),
                          QStringLiteral("C%1").arg(i));
        QCOMPARE(button->getItemCount(), 25);
        QTest::ignoreMessage(QtWarningMsg, "JVmenu::setItem MAXMENUITEMS = 25 exceeded!");
        menu->setItem(0, QStringLiteral("26th"), QStringLiteral("0"), QStringLiteral("X"));
        QCOMPARE(button->getItemCount(), 25);
        QCOMPARE(button->getItemMenu()->actions().size(), 25);
    }

    void rightClickItemMenu()
    {
        QWidget page;
        page.resize(600, 400);
        auto *menu = new JVmenu(&page, 0, QString(), nullptr, QStringLiteral("Menu"));
        menu->buildButtons(2, 1, 2, -1, -1, 0, 0);
        menu->setItem(1, QStringLiteral("Copy"), QStringLiteral("0"), QStringLiteral("COPY"));
        menu->setItem(1, QStringLiteral("Paste"), QStringLiteral("0"), QStringLiteral("PASTE"));
        menu->setGeometry(0, 0, 600, 400);
        menu->show();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        JVanswerRecorder sent(menu, &JVmenu::Send);
        JVmenuButton *button = menu->button(1);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });

        // Escape: nothing is chosen.
        QTest::mouseClick(button, Qt::RightButton);
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::PopupMenu);
        QCOMPARE(JVdialogs::lastRequest().buttons, QStringList({"Copy", "Paste"}));
        QCOMPARE(sent.answers, QStringList());

        // Each queued answer picks the item by its index, with 1 for Paste and 0 for Copy. The
        // answers therefore come in that order.
        JVdialogs::queueAnswer(1);
        QTest::mouseClick(button, Qt::RightButton);
        JVdialogs::queueAnswer(0);
        QTest::mouseClick(button, Qt::RightButton);
        QCOMPARE(sent.answers, QStringList({"<MENU> ACTION|PASTE", "<MENU> ACTION|COPY"}));
        QCOMPARE(JVdialogs::requests().size(), 3);
        // A right press opens the menu; it does not click the button.
        QCOMPARE(clicks, 0);

        // A button without items opens no menu.
        QTest::mouseClick(menu->button(0), Qt::RightButton);
        QCOMPARE(JVdialogs::requests().size(), 3);
    }

    void menuRemovedWhileItsItemMenuIsOpen()
    {
        QWidget page;
        page.resize(600, 400);
        // A QPointer is used because the dialog handler deletes the menu while its item menu is
        // open, and the pointer then becomes null.
        QPointer<JVmenu> menu = new JVmenu(&page, 0, QString(), nullptr, QStringLiteral("Menu"));
        menu->buildButtons(1, 1, 1, -1, -1, 0, 0);
        menu->setItem(0, QStringLiteral("Copy"), QStringLiteral("0"), QStringLiteral("COPY"));
        menu->setGeometry(0, 0, 600, 400);
        menu->show();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        JVanswerRecorder sent(menu.data(), &JVmenu::Send);
        JVdialogs::setHandler([&menu](const JVdialogs::Request &, QDialog *) {
            delete menu.data();
            return QVariant(0);
        });
        QTest::mouseClick(menu->button(0), Qt::RightButton);
        // The menu is gone, and choosing item 0 must send no answer after the deletion.
        QVERIFY(!menu);
        QCOMPARE(sent.answers, QStringList());
    }
};

JV_TEST_MAIN(TestMenu)
#include "tst_menu.moc"
