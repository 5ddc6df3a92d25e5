// The demo's tour as the README and the status line word it, done with the keyboard alone on a
// real display without a window manager: every key goes to the window that has the keyboard, as
// the X server would send it, and every box is closed with Return once it has the keyboard.
// The focus shows where the server puts it and where the keys come back to. Then the launch
// entries open more sessions, each played as fully as the first, and Cancel ends the last one.

#include "JVfocusMark.h"
#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVtestScript.h"
#include "browser/JVbrowserFactory.h"
#include "core/SessionButton.h"
#include "core/jvWidgetStack.h"
#include "core/widgets/JVFileDialog.h"
#include "dispatcher/jvStatusBar.h"
#include "dispatcher/pl_Controller.h"
#include "files/FilePik.h"
#include "forms/Form.h"
#include "forms/JVmenu.h"
#include "forms/TabForm.h"
#include "forms/Trigger.h"
#include "lists/LView.h"
#include "lists/ListView.h"
#include "print/JVpMain.h"

#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

using namespace JVmainTest;

namespace {

// A user at the keyboard: waits for what the screen asks for, then presses keys, one step at a
// time, driven by a timer so that it goes on inside the program's nested loops.
class KeyboardUser : public QObject
{
public:
    struct Step
    {
        QString name;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    explicit KeyboardUser(const QList<Step> &steps)
        : steps_(steps)
    {
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, &KeyboardUser::tick);
        timer_.start();
    }

    // Done when the last step's keys are all pressed, not only chosen.
    bool finished() const
    {
        return (next_ >= steps_.size() && running_ == 0) || !failure_.isEmpty();
    }
    QString failure() const { return failure_; }
    QString where() const
    {
        return next_ < steps_.size() ? steps_.at(next_).name : QStringLiteral("the end");
    }
    void fail(const QString &why)
    {
        if (failure_.isEmpty())
            failure_ = where() + QStringLiteral(": ") + why;
    }

    // Where the X server sends a key without a window manager: to the window that has the input
    // focus, else (the focus is the pointer's) to the window under the pointer.
    static QWindow *keyTarget()
    {
        if (QWindow *focus = QGuiApplication::focusWindow())
            return focus;
        return QGuiApplication::topLevelAt(QCursor::pos());
    }

    // A key to the window that has the keyboard; none having it is a dead end.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWindow *window = keyTarget();
        if (!window) {
            fail(QStringLiteral("no window has the keyboard"));
            return false;
        }
        QTest::keyClick(window, key, modifiers);
        return true;
    }
    void type(const QString &text)
    {
        for (const QChar c : text) {
            QWindow *window = keyTarget();
            if (!window) {
                fail(QStringLiteral("no window has the keyboard"));
                return;
            }
            QTest::keyClick(window, c.toLatin1());
        }
    }
    void pressTimes(Qt::Key key, int times, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (int i = 0; i < times; ++i)
            press(key, modifiers);
    }

private:
    void tick()
    {
        // A box is the box handler's; the user reads it there. Each key press lets the program
        // run (the server's answer included), and with it this timer: the next step waits until
        // the keys of this one are all pressed, unless they opened a menu, whose loop the next
        // step then runs in.
        if (next_ >= steps_.size() || !failure_.isEmpty() || QApplication::activeModalWidget())
            return;
        if (acting_ && !QApplication::activePopupWidget())
            return;
        const Step &step = steps_.at(next_);
        if (!step.ready())
            return;
        qInfo("the user: %s", qPrintable(step.name));
        ++next_;
        // Out of the timer's own call: a timer does not fire again while its call runs.
        const std::function<void()> act = step.act;
        ++running_;
        QTimer::singleShot(0, this, [this, act] {
            const bool outer = !acting_;
            acting_ = true;
            act();
            if (outer)
                acting_ = false;
            --running_;
        });
    }

    QList<Step> steps_;
    int next_ = 0;
    int running_ = 0;
    bool acting_ = false;
    QString failure_;
    QTimer timer_;
};

} // namespace

class DemoTourTest : public JVmainWindowTest
{
    Q_OBJECT

    JVtestScript script;
    QTemporaryDir folder;
    QStringList boxTexts;
    QString boxFailure;

protected:
    void initTest() override
    {
        QVERIFY(startDemoWorld(script));
        QSettings().remove(QStringLiteral("JVpMain"));
        // The browser tests show the web page; here it gets no browser and no box says so.
        JVbrowserFactory::setMaker(
            [](QWidget *, const QString &, int) -> JVbrowserWidget * { return nullptr; });
        boxTexts.clear();
        boxFailure.clear();
    }

    // Every box is real; the print dialog prints to a file and the file question is answered
    // with a file, the others are read and closed with Return, once they have the keyboard.
    void answerBoxesByKeys(const QString &picked, const QString &pdf)
    {
        JVdialogs::setRealBoxes(100);
        JVdialogs::setHandler([=](const JVdialogs::Request &request, QDialog *shown) {
            if (auto *print = qobject_cast<QPrintDialog *>(shown)) {
                // The first print is left with Escape, once the dialog has the keyboard.
                if (!boxTexts.contains(QStringLiteral("print dialog, Escape"))) {
                    boxTexts << QStringLiteral("print dialog, Escape");
                    pressWhenItHasTheKeys(shown, Qt::Key_Escape, QStringLiteral("print dialog"));
                    return QVariant();
                }
                boxTexts << QStringLiteral("print dialog");
                print->printer()->setOutputFileName(pdf);
                return QVariant(int(QDialog::Accepted));
            }
            if (auto *files = qobject_cast<JVFileDialog *>(shown)) {
                boxTexts << QStringLiteral("file dialog");
                // Typed into its name field, in the folder of the file.
                files->setDirectory(QFileInfo(picked).absolutePath());
                if (auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(QFileInfo(picked).fileName());
                return QVariant(int(QDialog::Accepted));
            }
            if (!shown || !qobject_cast<QMessageBox *>(shown))
                return QVariant();
            boxTexts << request.text;
            pressWhenItHasTheKeys(shown, Qt::Key_Return,
                                  QStringLiteral("the box \"") + request.text + QLatin1Char('"'));
            return QVariant();
        });
    }

    void pressWhenItHasTheKeys(QDialog *shown, Qt::Key key, const QString &name)
    {
        QPointer<QDialog> box(shown);
        if (!JVtestServer::waitUntil(
                [&] { return !box || KeyboardUser::keyTarget() == box->windowHandle(); }, 10000)) {
            if (boxFailure.isEmpty())
                boxFailure = name + QStringLiteral(" never had the keyboard");
            return;
        }
        if (box)
            QTest::keyClick(box->windowHandle(), key);
    }

    void prepareTestCase() override { QVERIFY(folder.isValid()); }
    void cleanupTest() override { JVbrowserFactory::setMaker(nullptr); }

    // The first five steps of the tour by keys, up to the print viewer with the keyboard.
    QList<KeyboardUser::Step> stepsToTheViewer(jvMain &w, KeyboardUser *&user);

private slots:
    void tourByKeys();
    void guidanceFitsTheStatusLine();
    void printingAgainByTheStatusLinesKeys();
};

namespace {
QString statusText(jvMain &w, int session)
{
    pl_Controller *controller = JVmainWindowFixture::controllers(w)[size_t(session)];
    return controller ? JVsessionFixture::statusTexts(controller).value(0) : QString();
}

JVpMain *viewerOf(jvMain &w)
{
    const QWidget *page = JVmainWindowFixture::sessionPage(w, 1);
    const QList<JVpMain *> viewers = page ? page->findChildren<JVpMain *>() : QList<JVpMain *>();
    return viewers.isEmpty() ? nullptr : viewers.first();
}

JVtestConnection *firstSession(JVtestServer &server)
{
    for (JVtestConnection *connection : server.connections()) {
        if (!connection->isFileTransfer())
            return connection;
    }
    return nullptr;
}
} // namespace

QList<KeyboardUser::Step> DemoTourTest::stepsToTheViewer(jvMain &w, KeyboardUser *&user)
{
    jvMain *window = &w;
    const auto showing = [window](const QString &start) {
        return [window, start] {
            return QGuiApplication::focusWindow() == window->windowHandle() &&
                   statusText(*window, 1).startsWith(start);
        };
    };
    KeyboardUser *const *keys = &user;
    return {
        {"Step 1", showing("Step 1 of 11"), [keys] { (*keys)->press(Qt::Key_Space); }},
        {"Step 2", showing("Step 2 of 11"),
         [keys, window] {
             for (int i = 0; i < 12 && !statusText(*window, 1).startsWith("Step 3 of 11"); ++i)
                 (*keys)->press(Qt::Key_PageDown);
         }},
        {"Step 3", showing("Step 3 of 11"),
         [keys] {
             (*keys)->type(QStringLiteral("Ada King"));
             (*keys)->press(Qt::Key_End);
         }},
        {"Step 4", showing("Step 4 of 11"),
         [keys] {
             (*keys)->press(Qt::Key_F2);
             (*keys)->type(QStringLiteral("4"));
             (*keys)->press(Qt::Key_Return);
         }},
        {"Step 5", showing("Step 5 of 11"),
         [keys] {
             (*keys)->pressTimes(Qt::Key_Tab, 3);
             (*keys)->press(Qt::Key_Space);
         }},
    };
}

void DemoTourTest::tourByKeys()
{
    // The demo's upload names a file below the data folder, where the program works.
    QDir::setCurrent(JVglobals::dataDirectory());
    const QString picked = folder.path() + QStringLiteral("/order notes.txt");
    QVERIFY(JVtest::writeFile(picked, "notes"));
    const QString pdf = folder.path() + QStringLiteral("/invoice.pdf");
    answerBoxesByKeys(picked, pdf);

    // The pointer rests where a display starts it, at the middle of the screen.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    auto w = makeWindow({"Jolvane", "demo", "demo", "DEMO"});
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    const auto status = [&w](int session) {
        pl_Controller *controller = JVmainWindowFixture::controllers(*w)[size_t(session)];
        return controller ? JVsessionFixture::statusTexts(controller).value(0) : QString();
    };
    const auto showing = [&](int session, const QString &start) {
        return [&status, session, start] { return status(session).startsWith(start); };
    };
    // Keys go to the main window (no viewer or box kept them), and it is the active window, so
    // that the user sees where the focus is: keys that reach it only by the pointer lying over
    // it land on a focus nobody sees.
    const auto mainHasKeys = [&w] { return QGuiApplication::focusWindow() == w->windowHandle(); };
    const auto andMainHasKeys = [&](std::function<bool()> ready) {
        return [ready, mainHasKeys] { return ready() && mainHasKeys(); };
    };
    const auto viewer = [&w]() -> JVpMain * {
        const QWidget *page = JVmainWindowFixture::sessionPage(*w, 1);
        const QList<JVpMain *> viewers =
            page ? page->findChildren<JVpMain *>() : QList<JVpMain *>();
        return viewers.isEmpty() ? nullptr : viewers.first();
    };

    const auto viewerHasKeys = [&] {
        JVpMain *shown = viewer();
        return showing(1, "Step 6 of 11")() && shown && shown->isVisible() &&
               KeyboardUser::keyTarget() == shown->windowHandle();
    };
    const auto invoices = [&w]() -> QWidget * {
        const QWidget *page = JVmainWindowFixture::sessionPage(*w, 1);
        const JVmenu *menu = page ? page->findChild<JVmenu *>() : nullptr;
        return menu ? menu->button(3) : nullptr;
    };

    // The user sees where the focus is.
    const auto menuButtonHasFocus = [&w] {
        const QWindow *keys = KeyboardUser::keyTarget();
        return keys && keys->focusObject() == JVmainWindowFixture::menuButton(*w);
    };
    // The focus shows: the mark over a window that has the keyboard itself, in the colours of
    // its window, or over a button, in its own.
    // A button marks itself in its own colours, on the ground around it; a window's mark takes
    // its window's colours.
    const auto marked = [](QWidget *widget, bool ownColours) {
        return widget &&
               (ownColours ? JVfocusMark::buttonFault(widget)
                           : JVfocusMark::fault(widget, widget->rect(),
                                                JVfocusMark::darkOf(widget->window()->palette())))
                   .isEmpty();
    };
    bool pickerFormMarked = false;
    bool bookRowShown = false;
    const auto orderBook = [&w]() -> ListView * {
        const QWidget *page = JVmainWindowFixture::sessionPage(*w, 1);
        const LView *book = page ? page->findChild<LView *>() : nullptr;
        return book ? book->getListView() : nullptr;
    };
    KeyboardUser *user = nullptr;
    // Tab until the Menu button has the focus, then Space opens its drop menu.
    const auto openDropMenu = [&] {
        for (int i = 0; i < 30 && !menuButtonHasFocus(); ++i)
            user->press(Qt::Key_Tab);
        user->press(Qt::Key_Space);
    };
    QList<KeyboardUser::Step> tour{
        {"Step 1", andMainHasKeys(showing(1, "Step 1 of 11")), [&] { user->press(Qt::Key_Space); }},
        // Page Down until more orders come, as the step says; the keys after that would be the
        // next step's.
        {"Step 2", andMainHasKeys(showing(1, "Step 2 of 11")),
         [&] {
             for (int i = 0; i < 12 && !showing(1, "Step 3 of 11")(); ++i)
                 user->press(Qt::Key_PageDown);
         }},
        {"Step 3", andMainHasKeys(showing(1, "Step 3 of 11")),
         [&] {
             user->type(QStringLiteral("Ada King"));
             user->press(Qt::Key_End);
         }},
        {"Step 4", andMainHasKeys(showing(1, "Step 4 of 11")),
         [&] {
             user->press(Qt::Key_F2);
             user->pressTimes(Qt::Key_Backspace, 2);
             user->type(QStringLiteral("4"));
             user->press(Qt::Key_Return);
         }},
        {"Step 5", andMainHasKeys(showing(1, "Step 5 of 11")),
         [&] {
             user->pressTimes(Qt::Key_Tab, 3);
             user->press(Qt::Key_Space);
         }},
        {"Step 6", viewerHasKeys,
         [&] {
             user->press(Qt::Key_N);
             user->press(Qt::Key_B);
             user->press(Qt::Key_Plus);
             user->press(Qt::Key_Minus);
             user->press(Qt::Key_P);
         }},
        // Off the script: the print dialog and then the viewer left with Escape, before
        // printing; Invoices, still the menu's focus, opens the viewer again.
        {"Step 6, leaving the viewer unprinted", viewerHasKeys,
         [&] { user->press(Qt::Key_Escape); }},
        {"Step 6, Invoices again", andMainHasKeys([&] {
             return showing(1, "Step 6 of 11")() && viewer() && !viewer()->isVisible() &&
                    QApplication::focusWidget() == invoices();
         }),
         [&] { user->press(Qt::Key_Space); }},
        {"Step 6, printing", viewerHasKeys, [&] { user->press(Qt::Key_P); }},
        // The print answer's box came and went; the viewer still covers the menu.
        {"Step 7, leaving the viewer",
         [&] { return showing(1, "Step 7 of 11")() && viewer() && viewer()->isVisible(); },
         [&] { user->press(Qt::Key_Escape); }},
        {"Step 7", andMainHasKeys(showing(1, "Step 7 of 11")),
         [&] {
             user->pressTimes(Qt::Key_Tab, 4);
             user->press(Qt::Key_Space);
         }},
        {"Step 8", andMainHasKeys(showing(1, "Step 8 of 11")),
         [&] {
             user->pressTimes(Qt::Key_Tab, 3);
             user->press(Qt::Key_Space);
         }},
        {"Step 9", andMainHasKeys(showing(1, "Step 9 of 11")),
         [&] {
             user->pressTimes(Qt::Key_Tab, 2, Qt::ShiftModifier);
             user->press(Qt::Key_End, Qt::ControlModifier);
             user->type(QStringLiteral("Order more paper"));
             user->press(Qt::Key_Return, Qt::ControlModifier);
         }},
        {"Step 10", andMainHasKeys(showing(1, "Step 10 of 11")),
         [&] {
             // The server gave the picker's form the keyboard.
             const QWidget *page = JVmainWindowFixture::sessionPage(*w, 1);
             const FilePik *picker = page ? page->findChild<FilePik *>() : nullptr;
             QWidget *form = picker ? picker->parentWidget() : nullptr;
             pickerFormMarked = form && form->hasFocus() && marked(form, false);
             user->press(Qt::Key_Tab);
             user->press(Qt::Key_Space);
         }},
        {"Step 11", andMainHasKeys(showing(1, "Step 11 of 11")),
         [&] {
             user->pressTimes(Qt::Key_Tab, 5);
             user->press(Qt::Key_Space);
         }},
        // Back to the order book by keys, paged down in step 2: the row the keys act on is in
        // view. Then on by Tab to the Menu button.
        {"the order book again", andMainHasKeys(showing(1, "The tour is done")),
         [&] {
             ListView *book = orderBook();
             for (int i = 0; i < 30 && book && !book->hasFocus(); ++i)
                 user->press(Qt::Key_Tab);
             QTreeWidgetItem *row = book ? book->currentItem() : nullptr;
             bookRowShown = book && book->hasFocus() && row &&
                            book->visualItemRect(row).intersects(book->viewport()->rect());
             for (int i = 0; i < 20 && !menuButtonHasFocus(); ++i)
                 user->press(Qt::Key_Tab);
         }},
        // The launch entries: the Menu button lies before the session buttons.
        {"the Menu button", andMainHasKeys(showing(1, "The tour is done")), openDropMenu},
        {"another order session", [] { return QApplication::activePopupWidget() != nullptr; },
         [&] {
             user->press(Qt::Key_Down);
             user->press(Qt::Key_Return);
         }},
        {"the Menu button again", andMainHasKeys(showing(2, "Step 1 of 11")), openDropMenu},
        {"the stock session", [] { return QApplication::activePopupWidget() != nullptr; },
         [&] {
             user->pressTimes(Qt::Key_Down, 2);
             user->press(Qt::Key_Right);
             user->press(Qt::Key_Down);
             user->press(Qt::Key_Return);
         }},
        {"Step 1 of the stock session", andMainHasKeys(showing(3, "Step 1 of 11")),
         [&] { user->press(Qt::Key_Space); }},
        {"Step 2 of the stock session", andMainHasKeys(showing(3, "Step 2 of 11")), [] {}},
    };
    KeyboardUser tourUser(tour);
    user = &tourUser;
    QTRY_VERIFY2_WITH_TIMEOUT(tourUser.finished(),
                              qPrintable(QStringLiteral("the tour stopped at ") + tourUser.where()),
                              90000);
    QVERIFY2(tourUser.failure().isEmpty(), qPrintable(tourUser.failure()));
    QVERIFY2(boxFailure.isEmpty(), qPrintable(boxFailure));
    QVERIFY(pickerFormMarked);
    QVERIFY(bookRowShown);

    // What the tour's keys did, in the demo's own words (one text, so that a difference shows).
    QCOMPARE(
        boxTexts.mid(0, 11).join(QLatin1Char('\n')),
        (QStringList{
             "The customer was saved.", "The order lines answered: RESPONSE 10001 1 1 13 4",
             "print dialog, Escape", "print dialog", "Invoice 1001 was printed.", "file dialog",
             "The file question was answered: SELECTED " + folder.path() + " order notes.txt",
             "Printing the order is not part of the demo. Go on anyway?", "Your notes were saved.",
             "Open a picture with the preview's File menu (Ctrl+O) to look at it "
             "here.",
             "That was the tour. Try the card's region popup (F4), its Contact page, "
             "the launch entries in the Menu button's drop menu and the order book's "
             "buttons. Cancel in the caption ends this session; the demo ends with its last "
             "session."})
            .join(QLatin1Char('\n')));
    QVERIFY(QFileInfo(pdf).size() > 0);
    QList<JVtestConnection *> sessions;
    for (JVtestConnection *connection : server->connections()) {
        if (!connection->isFileTransfer())
            sessions << connection;
    }
    QCOMPARE(sessions.size(), 3);
    // The typed line stands on a line of its own at the end of the notes.
    QVERIFY(sessions.at(0)->waitForAnswer(
                QStringLiteral("!<MEMO>|CHANGED|Notes for today:^^Call the supplier about the late "
                               "delivery^Check the stock of blue folders^Order more paper|")) >= 0);

    // Each launched session is a session of its own application, built as fully as the first
    // with the window numbers its client gave, and named by its own button.
    QCOMPARE(sessions.at(1)->loginFields().value(6), QStringLiteral("ORDERS"));
    QCOMPARE(sessions.at(2)->loginFields().value(6), QStringLiteral("STOCK"));
    QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[1]->text(), QStringLiteral("DEMO"));
    QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[2]->text(), QStringLiteral("ORDERS"));
    QCOMPARE(JVmainWindowFixture::sessionButtons(*w)[3]->text(), QStringLiteral("STOCK"));
    for (int session = 2; session <= 3; ++session) {
        const QWidget *page = JVmainWindowFixture::sessionPage(*w, session);
        QVERIFY(page);
        QCOMPARE(page->findChildren<JVmenu *>().size(), 1);
        QCOMPARE(page->findChildren<TabForm *>().size(), 1);
        const TabForm *card = page->findChild<TabForm *>();
        QVERIFY(card->getTQuery(12));
        QVERIFY(card->windowNumber() != 5001);
        const Form *main = Form::getForm(JVsessionFixture::firstFormNumber(
                                             JVmainWindowFixture::controllers(*w)[size_t(session)]),
                                         JVmainWindowFixture::controllers(*w)[size_t(session)]);
        QVERIFY(main && main->getTitleLabel());
    }
    QVERIFY(sessions.at(2)->waitForAnswer(QStringLiteral("!<MENU>|ACTION|ORDERS|")) >= 0);

    // Cancel in the stock session's caption ends it: the keyboard goes on where it last was in
    // the order session, shown next, and shows there.
    const auto cancelHasKeys = [] {
        const auto *button = qobject_cast<Trigger *>(QApplication::focusWidget());
        return button && button->objectName() == QLatin1String("Cancel");
    };
    bool keysShownInOrders = false;
    KeyboardUser cancelUser({{"Cancel in the stock session", mainHasKeys,
                              [&] {
                                  for (int i = 0; i < 40 && !cancelHasKeys(); ++i)
                                      user->press(Qt::Key_Tab);
                                  user->press(Qt::Key_Space);
                              }},
                             {"the order session",
                              [&] {
                                  return !JVmainWindowFixture::isSessionLive(*w, 3) &&
                                         JVmainWindowFixture::sessionStack(*w)->currentWidget() ==
                                             JVmainWindowFixture::sessionPage(*w, 2) &&
                                         mainHasKeys();
                              },
                              [&] {
                                  QWidget *focus = QApplication::focusWidget();
                                  const QWidget *page = JVmainWindowFixture::sessionPage(*w, 2);
                                  keysShownInOrders = focus && page && page->isAncestorOf(focus) &&
                                                      marked(focus, true);
                              }}});
    user = &cancelUser;
    QTRY_VERIFY2_WITH_TIMEOUT(cancelUser.finished(),
                              qPrintable(QStringLiteral("stopped at ") + cancelUser.where()),
                              20000);
    QVERIFY2(cancelUser.failure().isEmpty(), qPrintable(cancelUser.failure()));
    QVERIFY(keysShownInOrders);
}

// Every text the demo puts on the status line shows whole beside the line's other fields, at the
// size the main window opens with on a 1280 x 1024 screen and at its smallest: a cut text loses
// the key to press, which the texts name last.
void DemoTourTest::guidanceFitsTheStatusLine()
{
    QDir::setCurrent(JVglobals::dataDirectory());
    auto w = makeWindow({"Jolvane", "demo", "demo", "DEMO"});
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTRY_VERIFY_WITH_TIMEOUT(statusText(*w, 1).startsWith(QLatin1String("Step 1 of 11")), 20000);
    JVtestConnection *peer = firstSession(*server);
    QVERIFY(peer);

    QStringList lines;
    for (const JVtestScript::Step &step : script.steps()) {
        if (step.kind == JVtestScript::Send && step.bytes.startsWith("<FORM>|STATLINE|"))
            lines << QString::fromLatin1(step.bytes).trimmed();
    }
    QVERIFY(lines.size() >= 13);
    QStringList cut;
    for (const QSize &size : {w->size(), w->minimumSize()}) {
        w->resize(size);
        QTRY_COMPARE(w->size(), size);
        for (const QString &line : lines) {
            peer->sendLine(line);
            const QString text = line.section(QLatin1Char('|'), 4, 4);
            QTRY_COMPARE(jvStatusBar::label(1)->text(), text);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (int position = 1; position <= jvStatusBar::LABEL_COUNT; ++position) {
                const QLabel *label = jvStatusBar::label(position);
                if (label->width() < label->sizeHint().width())
                    cut << QStringLiteral("%1 x %2: \"%3\" has %4 of its %5 pixels")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(label->text())
                               .arg(label->width())
                               .arg(label->sizeHint().width());
            }
        }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

// The invoice printed once, Invoices opens the viewer again and P prints it once more, to the file
// of the first print, with the keys the step's status line names for the print dialog and the
// question whether to overwrite that file.
void DemoTourTest::printingAgainByTheStatusLinesKeys()
{
    QDir::setCurrent(JVglobals::dataDirectory());
    QString pdf;
    // The key for Qt's question whether to overwrite the file, as the step names it.
    Qt::Key overwriteKey = Qt::Key_Return;
    QString printStep;
    JVdialogs::setRealBoxes(100);
    JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *shown) {
        if (auto *print = qobject_cast<QPrintDialog *>(shown)) {
            auto *file = print->findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!file) {
                boxFailure = QStringLiteral("the print dialog names no file");
                return QVariant();
            }
            pdf = file->text();
            // Qt's own question, if the file is there, comes inside the dialog's Return.
            auto *question = new QTimer(print);
            question->setInterval(50);
            connect(question, &QTimer::timeout, question, [&overwriteKey, print, question] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || box->parentWidget() != print ||
                    KeyboardUser::keyTarget() != box->windowHandle())
                    return;
                question->stop();
                QTest::keyClick(box->windowHandle(), overwriteKey);
            });
            question->start();
            pressWhenItHasTheKeys(shown, Qt::Key_Return, QStringLiteral("print dialog"));
            return QVariant();
        }
        if (!shown || !qobject_cast<QMessageBox *>(shown))
            return QVariant();
        boxTexts << request.text;
        pressWhenItHasTheKeys(shown, Qt::Key_Return,
                              QStringLiteral("the box \"") + request.text + QLatin1Char('"'));
        return QVariant();
    });

    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().center());
    auto w = makeWindow({"Jolvane", "demo", "demo", "DEMO"});
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));

    const auto viewerHasKeys = [&] {
        JVpMain *shown = viewerOf(*w);
        return shown && shown->isVisible() && KeyboardUser::keyTarget() == shown->windowHandle();
    };
    const auto printed = [&](int times) {
        JVtestConnection *peer = firstSession(*server);
        const QStringList answers = peer ? peer->answerLines() : QStringList();
        return answers
                   .filter(QRegularExpression(QStringLiteral("^<JVPRINT>\\|PRINTED\\|INV1001\\|")))
                   .size() >= times;
    };
    KeyboardUser *user = nullptr;
    QList<KeyboardUser::Step> steps = stepsToTheViewer(*w, user);
    steps << KeyboardUser::Step{
                 "Step 6, printing",
                 [&] { return viewerHasKeys() && statusText(*w, 1).startsWith("Step 6 of 11"); },
                 [&] {
                     // After the print dialog's Return, the step names Y for the
                     // question, or only Return.
                     printStep = statusText(*w, 1);
                     if (printStep.section(QStringLiteral("Return"), 1)
                             .contains(QRegularExpression(QStringLiteral("\\bY\\b"))))
                         overwriteKey = Qt::Key_Y;
                     user->press(Qt::Key_P);
                 }}
          << KeyboardUser::Step{"leaving the printed viewer",
                                [&] {
                                    return printed(1) &&
                                           statusText(*w, 1).startsWith("Step 7 of 11") &&
                                           viewerHasKeys();
                                },
                                [&] {
                                    // The first print's file stays, emptied: the second print
                                    // writes it again.
                                    QFile file(pdf);
                                    if (!file.resize(0))
                                        user->fail(QStringLiteral("the PDF cannot be emptied"));
                                    user->press(Qt::Key_Escape);
                                }}
          << KeyboardUser::Step{"Invoices again",
                                [&] {
                                    return QGuiApplication::focusWindow() == w->windowHandle() &&
                                           viewerOf(*w) && !viewerOf(*w)->isVisible();
                                },
                                [&] {
                                    user->pressTimes(Qt::Key_Tab, 3);
                                    user->press(Qt::Key_Space);
                                }}
          << KeyboardUser::Step{"printing again", viewerHasKeys, [&] { user->press(Qt::Key_P); }};
    KeyboardUser printingUser(steps);
    user = &printingUser;
    QTRY_VERIFY2_WITH_TIMEOUT(printingUser.finished(),
                              qPrintable(QStringLiteral("stopped at ") + printingUser.where()),
                              60000);
    QVERIFY2(printingUser.failure().isEmpty(), qPrintable(printingUser.failure()));
    QVERIFY2(boxFailure.isEmpty(), qPrintable(boxFailure));
    QVERIFY2(
        JVtestServer::waitUntil([&] { return printed(2); }, 10000),
        qPrintable(QStringLiteral("printed once only, after \"") + printStep + QLatin1Char('"')));
    QVERIFY(QFileInfo(pdf).size() > 0);
}

JV_TEST_MAIN(DemoTourTest)
#include "tst_x11_demo_tour.moc"
