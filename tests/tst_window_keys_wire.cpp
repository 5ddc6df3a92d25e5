// Where the keyboard goes between the windows of a session in the main window, through a real
// connection against the scripted test server: into a floating form lying under another, out of
// a window the server removes, out of an open menu, and never with a line on the terminal.

#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVwarningLog.h"
#include "JVwindowKeys.h"
#include "core/SessionButton.h"
#include "core/dropMenu.h"
#include "core/jvNetwork.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"
#include "lists/LView.h"
#include "lists/ListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>

using namespace JVmainTest;

class WindowKeysWireTest : public JVmainWindowTest
{
    Q_OBJECT

    std::unique_ptr<jvMain> w;
    JVtestConnection *peer = nullptr;

    pl_Controller *controller() const { return JVmainWindowFixture::controllers(*w)[1]; }
    QWidget *page() const { return JVmainWindowFixture::sessionPage(*w, 1); }

    bool play(const QStringList &lines)
    {
        return JVsessionFixture::play(controller(), peer, lines);
    }

    // The number the answer to a creating line gives, 0 when none came.
    int create(const QString &line, const QString &prefix)
    {
        const int from = peer->answerLines().size();
        peer->sendLine(line);
        const int at = peer->waitForAnswer(prefix, from);
        return at < 0 ? 0 : JVsessionFixture::numberIn(peer->answerLines().at(at));
    }

    // The answer lines after `from`, once everything the client sent so far has arrived.
    QStringList answersSince(int from)
    {
        const int at = peer->answerLines().size();
        JVmainWindowFixture::connections(*w)[1]->ClientResponse(QStringLiteral("<SQUERY>"),
                                                                QStringLiteral("MARK"));
        const int marker = peer->waitForAnswer(QStringLiteral("!<SQUERY>|MARK|"), at);
        if (marker < 0)
            return {QStringLiteral("no marker")};
        return peer->answerLines().mid(from, marker - from);
    }

    // A floating form at (row, column) of rows x columns cells, shown, holding a tab form with
    // the fields `fields` (a list after it when `list`); its number, 0 when it failed.
    int floatingForm(int rows, int columns, int row, int column, const QString &caption, int fields,
                     bool list = false)
    {
        const int form = create(QStringLiteral("<FORM>|LAYOUT|0| |2|%1|%2|%3|%4|0|%5| | |</FORM>")
                                    .arg(rows)
                                    .arg(columns)
                                    .arg(row)
                                    .arg(column)
                                    .arg(caption),
                                QStringLiteral("!<FORM>|LAYOUT"));
        if (!form || !play({QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form)}))
            return 0;
        const int tabForm = create(QStringLiteral("<TF>|CREATE|%1|1| | | | | | |%2|Main|0| | | | "
                                                  "|</TF>")
                                       .arg(form)
                                       .arg(caption),
                                   QStringLiteral("!<TF>|CREATED"));
        if (!tabForm)
            return 0;
        QStringList lines;
        for (int qn = 0; qn < fields; ++qn)
            lines << QString(JVfieldLine(qn).prompt(QStringLiteral("Field %1").arg(qn)))
                         .replace(QStringLiteral("|5001|"), QStringLiteral("|%1|").arg(tabForm));
        if (!play(lines))
            return 0;
        if (list) {
            if (create(QStringLiteral("<LV>|CREATE|%1|0|0| |Order^Customer| | |</LV>").arg(form),
                       QStringLiteral("!<LV>|CREATED")) != 1001 ||
                !play({QStringLiteral("<LV>|ADD|1001|0|7|7^Ada|0|</LV>"),
                       QStringLiteral("<LV>|ADD|1001|0|8|8^Bob|0|</LV>")}))
                return 0;
        }
        return form;
    }

    // The windows of a layout, the keyboard last where `start` says ("5002" a tab form's field
    // 0, "list").
    bool openLayout(const QString &layout, const QString &start)
    {
        bool made = false;
        if (layout == QLatin1String("overlapping")) {
            // The second form lies over most of the first, its fields included.
            made = floatingForm(50, 50, 0, 0, QStringLiteral("Customers"), 2) == 1 &&
                   floatingForm(50, 50, 5, 5, QStringLiteral("Orders"), 1) == 2;
        } else {
            // Three columns made left, right, middle: the middle one holds a tab form above a
            // list.
            made = floatingForm(100, 33, 0, 0, QStringLiteral("Customers"), 1) == 1 &&
                   floatingForm(100, 33, 0, 67, QStringLiteral("Stock"), 1) == 2 &&
                   floatingForm(100, 33, 0, 34, QStringLiteral("Orders"), 1, true) == 3;
            if (made && layout == QLatin1String("columns and a drop menu"))
                made = play({"<LBAR>|CREATE|LEFT| |</LBAR>",
                             "<LBAR>|BUTTON|1| | |S|Orders|t|ORDERS| |</LBAR>",
                             "<LBAR>|BUTTON|2| | |S|Stock|t|STOCK| |</LBAR>"}) &&
                       dropMenu::dropMenuInstance();
        }
        if (!made)
            return false;
        if (start == QLatin1String("list"))
            return play({QStringLiteral("<FORM>|FOCUS|1001| |7|</FORM>")});
        return play({QStringLiteral("<TF>|SD|%1| |1|0| | | | |1|</TF>").arg(start)});
    }

    // The widget a place names: "field 5001" (field 0 of that tab form) or "list".
    static QWidget *placeWidget(const QString &place)
    {
        if (place == QLatin1String("list")) {
            LView *list = LView::getLView(1001);
            return list ? list->getListView() : nullptr;
        }
        const TabForm *tabForm = TabForm::getTabForm(place.section(QLatin1Char(' '), 1).toInt());
        const TQuery *field = tabForm ? tabForm->getTQuery(0) : nullptr;
        return field ? field->lineEditor() : nullptr;
    }

    // True when the user sees `widget`: its middle is not covered by anything outside it.
    bool seen(QWidget *widget) const
    {
        const QPoint middle = widget->mapTo(page(), widget->rect().center());
        const QWidget *top = page()->childAt(middle);
        return widget->isVisible() && top && (top == widget || widget->isAncestorOf(top));
    }

    QWindow *window() const { return w->windowHandle(); }

    // The popup that is open and has the keyboard, or null.
    static QWidget *openPopup()
    {
        QWidget *popup = QApplication::activePopupWidget();
        // The offscreen platform activates a window it shows later, from its event queue.
        return popup && QGuiApplication::focusWindow() == popup->windowHandle() ? popup : nullptr;
    }

    // One step as the user makes it: "^Tab" Ctrl+Tab, "^+Tab" Ctrl+Shift+Tab, "drop" a click
    // on the Menu button, "menu" the Menu key on the widget with the keyboard, a word starting
    // with "<" the server's command line; others are keys for JVpressKeys ("{Return}", text).
    // The steps after "menu" are made while its menu is open, one at a time, until it closes.
    void runSteps(QStringList steps)
    {
        while (!steps.isEmpty()) {
            const QString step = steps.takeFirst();
            if (step == QLatin1String("^Tab")) {
                QTest::keyClick(window(), Qt::Key_Tab, Qt::ControlModifier);
            } else if (step == QLatin1String("^+Tab")) {
                QTest::keyClick(window(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            } else if (step == QLatin1String("drop")) {
                JVmainWindowFixture::menuButton(*w)->click();
                QTRY_VERIFY(openPopup());
            } else if (step == QLatin1String("menu")) {
                openMenuAndRun(steps);
            } else if (step.startsWith(QLatin1Char('<'))) {
                QVERIFY(play({step}));
            } else {
                QVERIFY(JVpressKeys(window(), step));
            }
        }
    }

    // The Menu key as the window system brings it: the key, then a context menu of the keyboard
    // for the widget with the keyboard, whose menu runs its own loop. `steps` are made from a
    // timer while a popup is open; one left open when they have run out is closed (and counted).
    void openMenuAndRun(QStringList &steps)
    {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(window(), Qt::Key_Menu);
        bool opened = false;
        bool leftOpen = false;
        QTimer ticks;
        ticks.setInterval(20);
        connect(&ticks, &QTimer::timeout, this, [&] {
            QWidget *popup = openPopup();
            if (!popup)
                return;
            opened = true;
            if (steps.isEmpty()) {
                leftOpen = true;
                QTest::keyClick(popup, Qt::Key_Escape);
                return;
            }
            runSteps({steps.takeFirst()});
        });
        ticks.start();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                focus->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(focus, &event);
        ticks.stop();
        QVERIFY(opened);
        QVERIFY2(!leftOpen, "the menu stayed open");
    }

protected:
    void initTest() override { QVERIFY(startWorld()); }
    void cleanupTest() override
    {
        JVdialogs::setScripted(true);
        w.reset();
        peer = nullptr;
    }
    void cleanupAfterServer() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir(QStringLiteral("css")).removeRecursively();
        useStyleSheets = false;
    }

private slots:
    void theKeyboardGoesOnlyWhereTheUserSees_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("lands");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers");
        const auto field = [](int tabForm, const QString &text) {
            return QStringList{
                QStringLiteral("!<TF>|CHANGEDATA|%1|0|999|%2|</TF>").arg(tabForm).arg(text)};
        };
        // A typed character and End answer with the list's current row, Return activates it.
        const QStringList row{QStringLiteral("!<LV>|RESPONSE|1001|x|7|</LV>"),
                              QStringLiteral("!<LV>|RESPONSE|1001|999|7|</LV>")};
        const QStringList activated =
            QStringList{QStringLiteral("!<LV>|RESPONSE|1001|902|7|0|</LV>")} + row;

        // A form under another comes on top with the keyboard.
        QTest::newRow("form under another: Ctrl+Tab") << "overlapping"
                                                      << "5002"
                                                      << "^Tab"
                                                      << "field 5001"
                                                      << "hidden{End}" << field(5001, "hidden");
        QTest::newRow("form under another: Ctrl+Shift+Tab")
            << "overlapping"
            << "5002"
            << "^+Tab"
            << "field 5001"
            << "hidden{End}" << field(5001, "hidden");
        QTest::newRow("form under another: the server's FOCUS")
            << "overlapping"
            << "5002"
            << "<FORM>|FOCUS|5001|1|0|</FORM>"
            << "field 5001"
            << "hidden{End}" << field(5001, "hidden");

        // The server removes the window with the keyboard: it goes where Ctrl+Tab goes.
        QTest::newRow("DELETE of the floating form with the keyboard")
            << "columns"
            << "5003"
            << "<FORM>|DELETE|3|</FORM>"
            << "field 5002"
            << "ab{End}" << field(5002, "ab");
        QTest::newRow("DELETE of the list with the keyboard") << "columns"
                                                              << "list"
                                                              << "<FORM>|DELETE|1001|</FORM>"
                                                              << "field 5002"
                                                              << "ab{End}" << field(5002, "ab");
        QTest::newRow("DELETE of the tab form with the keyboard") << "columns"
                                                                  << "5002"
                                                                  << "<FORM>|DELETE|5002|</FORM>"
                                                                  << "field 5001"
                                                                  << "ab{End}" << field(5001, "ab");

        // A menu open: the walk's keys close it and walk; a Return then fires no entry.
        QTest::newRow("Ctrl+Tab in a field's menu") << "columns"
                                                    << "5003"
                                                    << "menu ^Tab"
                                                    << "list"
                                                    << "{Return}x{End}" << activated;
        QTest::newRow("Ctrl+Shift+Tab in a field's menu") << "columns"
                                                          << "5003"
                                                          << "menu ^+Tab"
                                                          << "field 5001"
                                                          << "{Return}ab{End}" << field(5001, "ab");
        QTest::newRow("Ctrl+Tab in the drop menu") << "columns and a drop menu"
                                                   << "5003"
                                                   << "drop ^Tab"
                                                   << "list"
                                                   << "{Return}x{End}" << activated;

        // The walk round every window of the page, both ways.
        QTest::newRow("round the page and back") << "columns"
                                                 << "5001"
                                                 << "^Tab ^Tab ^Tab ^Tab ^+Tab ^+Tab ^+Tab ^+Tab"
                                                 << "field 5001"
                                                 << "ab{End}" << field(5001, "ab");
    }
    void theKeyboardGoesOnlyWhereTheUserSees()
    {
        QFETCH(QString, layout);
        QFETCH(QString, start);
        QFETCH(QString, steps);
        QFETCH(QString, lands);
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        const bool dropMenuShown = layout.endsWith(QLatin1String("drop menu"));
        Settings settings = settingsFor(*server, QStringLiteral("APP"));
        settings.styleSheets = dropMenuShown;
        writeSettings(settings);
        if (dropMenuShown) {
            // The drop menu's sheet, below the program's working folder.
            const QString folder = QDir::currentPath() + QStringLiteral("/css");
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(JVtest::writeFile(folder + QStringLiteral("/dropmenu-left1.css"), "QMenu { }"));
        }
        w = makeWindow({"Jolvane", "alice", "s3cret"});
        w->resize(1200, 800);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        peer = server->waitForConnection(0);
        QVERIFY(peer && peer->waitForLogin());
        QTRY_VERIFY(page() && page()->isVisible());
        QVERIFY(openLayout(layout, start));
        QTRY_VERIFY(QApplication::focusWidget() &&
                    page()->isAncestorOf(QApplication::focusWidget()));
        std::unique_ptr<QSignalSpy> launches;
        if (dropMenu *menu = dropMenu::dropMenuInstance())
            launches = std::make_unique<QSignalSpy>(menu, &dropMenu::startSession);
        // Real menus, each with its own loop.
        JVdialogs::setScripted(false);

        const int from = peer->answerLines().size();
        JVwarningLog terminal;
        runSteps(steps.split(QLatin1Char(' ')));
        QWidget *expected = placeWidget(lands);
        QVERIFY(expected);
        QTRY_COMPARE(QApplication::focusWidget(), expected);
        QVERIFY(!QApplication::activePopupWidget());
        QVERIFY2(seen(expected), "the keyboard is in a window the user cannot see");
        runSteps({typed});
        QCOMPARE(answersSince(from), answers);
        if (launches)
            QCOMPARE(launches->size(), 0);
        QStringList written = terminal.lines;
        // The test platform's own notes: no user's platform writes them.
        written.erase(std::remove_if(written.begin(), written.end(),
                                     [](const QString &line) {
                                         return line.startsWith(
                                             QLatin1String("This plugin does not support"));
                                     }),
                      written.end());
        QCOMPARE(written, QStringList{});
    }
};

JV_TEST_MAIN(WindowKeysWireTest)
#include "tst_window_keys_wire.moc"
