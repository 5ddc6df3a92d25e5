// The demo's page walked by Tab and Shift+Tab, and Alt chords pressed in its windows, on a real
// display without a window manager: each key goes to the window that has the keyboard, as the X
// server sends it, through the whole of Qt's chain.

#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVtestScript.h"
#include "JVwindowKeys.h"
#include "browser/JVbrowserFactory.h"
#include "core/SessionButton.h"
#include "dispatcher/pl_Controller.h"
#include "files/FilePik.h"
#include "files/ImageViewer.h"
#include "forms/Form.h"
#include "forms/JVmemo.h"
#include "forms/JVmenu.h"
#include "forms/TabForm.h"
#include "forms/Trigger.h"
#include "forms/fields/TQuery.h"
#include "lists/GEdit.h"
#include "lists/GridEdit.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QTreeView>

using namespace JVmainTest;

class DemoKeysTest : public JVmainWindowTest
{
    Q_OBJECT

    JVtestScript script;
    std::unique_ptr<jvMain> w;

protected:
    void initTest() override
    {
        QVERIFY(startDemoWorld(script));
        // No web engine here: the page's pane gets no browser, and no box says so.
        JVbrowserFactory::setMaker(
            [](QWidget *, const QString &, int) -> JVbrowserWidget * { return nullptr; });
    }
    void cleanupTest() override
    {
        w.reset();
        JVbrowserFactory::setMaker(nullptr);
    }

    // The demo up to its first step, the keyboard on the menu's Orders.
    bool openDemo()
    {
        QDir::setCurrent(JVglobals::dataDirectory());
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
        w = makeWindow({"Jolvane", "demo", "demo", "DEMO"});
        if (!QTest::qWaitForWindowExposed(w.get()))
            return false;
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            return false;
        return JVtestServer::waitUntil(
            [this] {
                pl_Controller *controller = JVmainWindowFixture::controllers(*w)[1];
                return controller &&
                       JVsessionFixture::statusTexts(controller)
                           .value(0)
                           .startsWith(QLatin1String("Step 1 of 11")) &&
                       QApplication::focusWidget() == menu()->button(0);
            },
            20000);
    }

    QWidget *page() const { return JVmainWindowFixture::sessionPage(*w, 1); }
    JVmenu *menu() const { return page() ? page()->findChild<JVmenu *>() : nullptr; }
    FilePik *picker() const { return page() ? page()->findChild<FilePik *>() : nullptr; }

    // A key to the window that has the keyboard.
    static bool press(const QString &keys)
    {
        QWindow *window = QGuiApplication::focusWindow();
        return window && JVpressKeys(window, keys);
    }

    // What the user sees the keyboard on, by the window that holds it.
    QString nameOf(const QWidget *widget) const
    {
        if (!widget)
            return QStringLiteral("nowhere");
        if (widget == JVmainWindowFixture::sessionToolbar(*w))
            return QStringLiteral("session bar");
        if (const auto *button = qobject_cast<const SessionButton *>(widget))
            return button == JVmainWindowFixture::menuButton(*w)
                       ? QStringLiteral("Menu")
                       : QStringLiteral("session ") + button->text();
        const QString own =
            qobject_cast<const Trigger *>(widget) ? QLatin1Char(' ') + widget->objectName()
            : qobject_cast<const QPushButton *>(widget)
                ? QLatin1Char(' ') + static_cast<const QPushButton *>(widget)->text()
                : QString();
        for (const QWidget *p = widget; p; p = p->parentWidget()) {
            if (qobject_cast<const ImageViewer *>(p))
                return QStringLiteral("preview") + (qobject_cast<const QScrollArea *>(widget)
                                                        ? QString()
                                                        : QStringLiteral(" bar"));
            if (qobject_cast<const FilePik *>(p))
                return QStringLiteral("picker") +
                       (qobject_cast<const QTreeView *>(widget) ? QStringLiteral(" tree") : own);
            if (qobject_cast<const TabForm *>(p))
                return QStringLiteral("card") + own;
            if (qobject_cast<const GEdit *>(p))
                return QStringLiteral("lines") + own;
            if (qobject_cast<const LView *>(p))
                return QStringLiteral("book") + own;
            if (qobject_cast<const JVmemo *>(p))
                return QStringLiteral("notes") + own;
            if (const auto *m = qobject_cast<const JVmenu *>(p)) {
                for (int i = 0; i < 6; ++i) {
                    if (m->button(i) == widget)
                        return QStringLiteral("menu ") + m->button(i)->text();
                }
                return QStringLiteral("menu");
            }
            if (qobject_cast<const Form *>(p))
                return QStringLiteral("caption") + own;
        }
        return QString::fromLatin1(widget->metaObject()->className());
    }
    QString here() const { return nameOf(QApplication::focusWidget()); }

    // Keys that a window keeps for itself there: a card's fields walk the card, a cell's Tab
    // answers and goes down a row, the notes take Tab as a character.
    static bool keepsTabKeys(const QWidget *widget)
    {
        if (qobject_cast<const GridEdit *>(widget))
            return true;
        for (const QWidget *p = widget; p; p = p->parentWidget()) {
            if (qobject_cast<const TabForm *>(p))
                return true;
            if (const auto *memo = qobject_cast<const JVmemo *>(p))
                return widget == memo->getEditor();
        }
        return false;
    }

private slots:
    void tabAndShiftTabWalkThePage_data();
    void tabAndShiftTabWalkThePage();
    void tabAndShiftTabRetraceEachOther_data();
    void tabAndShiftTabRetraceEachOther();
    void theSessionBarPassesTheKeysToItsButtons_data();
    void theSessionBarPassesTheKeysToItsButtons();
    void altKeysOpenOnlyTheMenusOfTheWindowWithTheKeyboard_data();
    void altKeysOpenOnlyTheMenusOfTheWindowWithTheKeyboard();
};

// The stops in the order the keys walk them from the menu's first button: the windows as they
// stand on the page (the card and the order lines on the left, the notes, the menu in the middle,
// the order book and the picker on the right), each window's own widgets in its own order, and
// before them the session bar's buttons and the main caption's, which stand above them all.
void DemoKeysTest::tabAndShiftTabWalkThePage_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("stops");
    QTest::newRow("Tab") << "menu Orders"
                         << "{Tab}"
                         << QStringList{"menu Customers", "menu Stock",    "menu Invoices",
                                        "menu Reports",   "menu Help",     "book",
                                        "book Open",      "book Sep",      "book Inv",
                                        "picker View",    "picker tree",   "preview",
                                        "Menu",           "session DEMO",  "caption Save",
                                        "caption Cancel", "caption Print", "card Save"};
    QTest::newRow("Shift+Tab") << "menu Orders"
                               << "{Shift+Tab}" << QStringList{"notes Submit", "notes"};
    QTest::newRow("Shift+Tab, from the caption")
        << "caption Print"
        << "{Shift+Tab}"
        << QStringList{"caption Cancel", "caption Save",  "session DEMO", "Menu",
                       "preview",        "picker tree",   "picker View",  "book Inv",
                       "book Sep",       "book Open",     "book",         "menu Help",
                       "menu Reports",   "menu Invoices", "menu Stock",   "menu Customers",
                       "menu Orders",    "notes Submit",  "notes"};
    // From their first cell the order lines are left the way Tab came in: by their caption.
    QTest::newRow("Shift+Tab, from the order lines' first cell")
        << "lines"
        << "{Shift+Tab}" << QStringList{"lines Post", "lines Save"};
}

void DemoKeysTest::tabAndShiftTabWalkThePage()
{
    QFETCH(QString, start);
    QFETCH(QString, key);
    QFETCH(QStringList, stops);
    QVERIFY(openDemo());
    if (start == QLatin1String("caption Print")) {
        for (int i = 0; i < 30 && here() != start; ++i)
            QVERIFY(press(QStringLiteral("{Tab}")));
    } else if (start == QLatin1String("lines")) {
        GridEdit *lines = page()->findChild<GEdit *>()->table();
        lines->setFocus(Qt::OtherFocusReason);
        lines->setCurrentCell(0, 0);
    }
    QCOMPARE(here(), start);
    QStringList walked;
    for (int i = 0; i < stops.size(); ++i) {
        QVERIFY(press(key));
        walked << here();
    }
    QCOMPARE(walked, stops);
}

// For every stop S of the page whose Tab and Shift+Tab walk: Tab then Shift+Tab comes back to S,
// and Shift+Tab then Tab, unless the first key took the keyboard into a window that keeps the
// second key for itself.
void DemoKeysTest::tabAndShiftTabRetraceEachOther_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<QString>("back");
    QTest::newRow("Tab, then Shift+Tab") << "{Tab}"
                                         << "{Shift+Tab}";
    QTest::newRow("Shift+Tab, then Tab") << "{Shift+Tab}"
                                         << "{Tab}";
}

void DemoKeysTest::tabAndShiftTabRetraceEachOther()
{
    QFETCH(QString, there);
    QFETCH(QString, back);
    QVERIFY(openDemo());
    // Every stop the keys reach from the menu, either way, up to a window that keeps them.
    QList<QPointer<QWidget>> stops;
    for (const QString &key : {QStringLiteral("{Tab}"), QStringLiteral("{Shift+Tab}")}) {
        menu()->button(0)->setFocus(Qt::OtherFocusReason);
        for (int i = 0; i < 60; ++i) {
            QWidget *focus = QApplication::focusWidget();
            if (!stops.contains(focus))
                stops << focus;
            if (keepsTabKeys(focus))
                break;
            QVERIFY(press(key));
        }
    }
    QVERIFY(stops.size() > 20);
    QStringList faults;
    for (const QPointer<QWidget> &stop : qAsConst(stops)) {
        if (!stop || keepsTabKeys(stop))
            continue;
        stop->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), stop.data());
        QVERIFY(press(there));
        QWidget *reached = QApplication::focusWidget();
        if (reached == stop) {
            faults << nameOf(stop) + QStringLiteral(" stays");
            continue;
        }
        if (keepsTabKeys(reached))
            continue;
        QVERIFY(press(back));
        if (QApplication::focusWidget() != stop)
            faults << nameOf(stop) + QStringLiteral(" -> ") + nameOf(reached) +
                          QStringLiteral(" -> ") + here();
    }
    QCOMPARE(faults, QStringList());
}

// The session bar holds the Menu button and the session buttons: Tab goes over the bar itself
// to them, and the keyboard given to the bar (a click on it) lands on its first button, where
// Space opens the drop menu.
void DemoKeysTest::theSessionBarPassesTheKeysToItsButtons_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lands");
    QTest::newRow("Tab from the picker's last stop") << "preview"
                                                     << "{Tab}"
                                                     << "Menu";
    QTest::newRow("Shift+Tab from the Menu button") << "Menu"
                                                    << "{Shift+Tab}"
                                                    << "preview";
    QTest::newRow("the keyboard given to the bar") << "session bar"
                                                   << ""
                                                   << "Menu";
}

void DemoKeysTest::theSessionBarPassesTheKeysToItsButtons()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, lands);
    QVERIFY(openDemo());
    QWidget *from = nullptr;
    if (start == QLatin1String("preview"))
        from = picker()->getImagePreview()->centralWidget();
    else if (start == QLatin1String("Menu"))
        from = JVmainWindowFixture::menuButton(*w);
    else
        from = JVmainWindowFixture::sessionToolbar(*w);
    from->setFocus(Qt::MouseFocusReason);
    QVERIFY(press(keys));
    QCOMPARE(here(), lands);
    if (lands == QLatin1String("Menu")) {
        QVERIFY(press(QStringLiteral(" ")));
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QVERIFY(press(QStringLiteral("{Esc}")));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

// An Alt chord pressed in a window with the keyboard opens no menu of the picker's preview at the
// other side of the page, and Escape after it leaves the keyboard where it was; with the keyboard
// in the preview, the same chord opens the preview's own menu.
void DemoKeysTest::altKeysOpenOnlyTheMenusOfTheWindowWithTheKeyboard_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("previewMenu");
    QTest::newRow("Alt+F in a card field") << "card"
                                           << "{Alt+F}"
                                           << "&File";
    QTest::newRow("Alt+H in a cell") << "lines"
                                     << "{Alt+H}"
                                     << "&Help";
    QTest::newRow("Alt+V in the notes") << "notes"
                                        << "{Alt+V}"
                                        << "&View";
    QTest::newRow("Alt+F in the order book") << "book"
                                             << "{Alt+F}"
                                             << "&File";
    QTest::newRow("Alt+V on a menu button") << "menu Orders"
                                            << "{Alt+V}"
                                            << "&View";
    QTest::newRow("Alt alone in a card field") << "card"
                                               << "{Alt}" << QString();
}

void DemoKeysTest::altKeysOpenOnlyTheMenusOfTheWindowWithTheKeyboard()
{
    QFETCH(QString, window);
    QFETCH(QString, keys);
    QFETCH(QString, previewMenu);
    QVERIFY(openDemo());
    QWidget *start = nullptr;
    if (window == QLatin1String("card"))
        start = page()->findChild<TabForm *>()->getTQuery(0)->lineEditor();
    else if (window == QLatin1String("lines"))
        start = page()->findChild<GEdit *>()->table();
    else if (window == QLatin1String("notes"))
        start = page()->findChild<JVmemo *>()->getEditor();
    else if (window == QLatin1String("book"))
        start = page()->findChild<LView *>()->getListView();
    else
        start = menu()->button(0);
    const auto pressChord = [&keys] {
        if (keys != QLatin1String("{Alt}"))
            return press(keys);
        // Alt pressed and let go, as the keyboard sends it.
        QWindow *target = QGuiApplication::focusWindow();
        if (!target)
            return false;
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_Alt, QString(), Qt::NoModifier);
        return true;
    };
    const auto openMenu = [] {
        QApplication::processEvents();
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return popup ? popup->title() : QString();
    };
    start->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), start);
    const QString before = here();
    QVERIFY(pressChord());
    QCOMPARE(openMenu(), QString());
    QCOMPARE(here(), before);
    QVERIFY(press(QStringLiteral("{Esc}")));
    QCOMPARE(here(), before);
    if (previewMenu.isEmpty())
        return;

    // The preview's own bar answers while the keyboard is in the preview. Escape closes the
    // menu and leaves the keyboard on the bar, where it shows; a second Escape gives it back to
    // the picture.
    picker()->getImagePreview()->centralWidget()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(here(), QStringLiteral("preview"));
    QVERIFY(pressChord());
    QCOMPARE(openMenu(), previewMenu);
    QVERIFY(press(QStringLiteral("{Esc}")));
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(here(), QStringLiteral("preview bar"));
    QVERIFY(press(QStringLiteral("{Esc}")));
    QCOMPARE(here(), QStringLiteral("preview"));
}

JV_TEST_MAIN(DemoKeysTest)
#include "tst_x11_demo_keys.moc"
