// The middle button's paste into a memo field and into a one-line field through a real connection
// against the scripted test server: it needs the platform's selection, which the offscreen platform
// lacks. A paste is an edit like a typed key: the memo goes into edit mode, and Return then breaks
// the line.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "forms/TabForm.h"
#include "forms/fields/EntryRules.h"
#include "forms/fields/MemoQuery.h"
#include "forms/fields/TQuery.h"
#include "forms/fields/TQueryEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

class X11MemoFieldWireTest : public JVsessionTest
{
    Q_OBJECT

    // Tab form 5001 with memo field 1 showing `value` between two text fields, the memo with
    // the keyboard; null when it did not come up.
    MemoQuery *openMemo(const QString &value)
    {
        if (!startSession() ||
            session
                ->ask(QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Notes| | |</FORM>"),
                      QStringLiteral("!<FORM>|LAYOUT"))
                .isEmpty() ||
            session
                ->ask(QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | |</TF>"),
                      QStringLiteral("!<TF>|CREATED"))
                .isEmpty() ||
            !run(QStringLiteral("<FORM>|FOCUS|1|</FORM>")))
            return nullptr;
        // No window manager activates the page: the test does.
        session->page->activateWindow();
        if (!QTest::qWaitForWindowActive(session->page.get()) ||
            !session->play({JVfieldLine(0).value(QStringLiteral("t")),
                            JVfieldLine(1, TQuery::Memo).value(value),
                            JVfieldLine(2).value(QStringLiteral("t")),
                            QStringLiteral("<FORM>|FOCUS|5001|1|1|</FORM>")}))
            return nullptr;
        MemoQuery *memo = query(1)->getMemo();
        return QTest::qWaitFor([memo] { return memo->hasFocus(); }, JVtest::waitLimit(5000))
                   ? memo
                   : nullptr;
    }

protected:
    void initTest() override { useStyleSheets = false; }

private slots:
    void middleButtonPasteIsAnEdit_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refusals");
        QTest::newRow("plain text") << "two"
                                    << "onetwo" << 0;
        // Refused whole: nothing changed, so Return still leaves the field.
        QTest::newRow("text the answer cannot carry")
            << QString::fromUtf8("\xE5\x90\x8D") << "one" << 1;
    }
    void middleButtonPasteIsAnEdit()
    {
        QFETCH(QString, selection);
        QFETCH(QString, shown);
        QFETCH(int, refusals);
        MemoQuery *memo = openMemo(QStringLiteral("one"));
        QVERIFY(memo);
        QVERIFY(!memo->isEditMode());
        QVERIFY(QApplication::clipboard()->supportsSelection());
        QApplication::clipboard()->setText(selection, QClipboard::Selection);
        const int before = EntryRules::refusals();
        // At the end of the text.
        const QRect end = memo->cursorRect(memo->document()->find(QStringLiteral("one")));
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, end.topRight() + QPoint(2, 1));
        QCOMPARE(memo->toPlainText(), shown);
        QCOMPARE(EntryRules::refusals() - before, refusals);
        QCOMPARE(memo->isEditMode(), refusals == 0);
        const int from = peer()->answerLines().size();
        QTest::keyClick(memo, Qt::Key_Return);
        QCOMPARE(session->answersSince(from), QStringList{});
        if (refusals == 0) {
            QVERIFY(memo->hasFocus());
            QCOMPARE(memo->toPlainText(), shown + QLatin1Char('\n'));
        } else {
            QTRY_VERIFY(query(2)->lineEditor()->hasFocus());
        }
    }

    // A line takes no line break from the selection either: what goes out is what shows.
    void middleButtonPasteIntoALineIsOneLine_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a line feed") << "two\nthree"
                                     << "ttwo three";
        QTest::newRow("CR LF") << "two\r\nthree"
                               << "ttwo three";
    }
    void middleButtonPasteIntoALineIsOneLine()
    {
        QFETCH(QString, selection);
        QFETCH(QString, shown);
        // Field 2 shows "t".
        QVERIFY(openMemo(QStringLiteral("m")));
        QVERIFY(run(QStringLiteral("<FORM>|FOCUS|5001|1|2|</FORM>")));
        TQueryEdit *line = query(2)->lineEditor();
        QTRY_VERIFY(line->hasFocus());
        QVERIFY(QApplication::clipboard()->supportsSelection());
        QApplication::clipboard()->setText(selection, QClipboard::Selection);
        const int from = peer()->answerLines().size();
        QTest::mouseClick(line, Qt::MiddleButton, {},
                          QPoint(line->width() - 4, line->height() / 2));
        QCOMPARE(line->text(), shown);
        QTest::keyClick(session->page->windowHandle(), Qt::Key_End);
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|2|999|%1|</TF>").arg(shown)});
    }

    // Dragging an editor's selected text runs the drag's own loop (QDrag::exec): the dialog
    // module counts it, so that nothing removed meanwhile is freed inside it.
    void dragOfTheMemosTextIsACountedLoop_data()
    {
        QTest::addColumn<bool>("plainEditor");
        QTest::newRow("memo field") << false;
        QTest::newRow("an editor of Qt's own on the page") << true;
    }
    void dragOfTheMemosTextIsACountedLoop()
    {
        QFETCH(bool, plainEditor);
        QTextEdit *memo = openMemo(QStringLiteral("some words to drag"));
        QVERIFY(memo);
        if (plainEditor) {
            memo = new QTextEdit(QStringLiteral("some words to drag"), session->page.get());
            memo->setGeometry(0, 0, 300, 100);
            memo->show();
            memo->raise();
            memo->setFocus();
            QTRY_VERIFY(memo->hasFocus());
        }
        memo->selectAll();
        QString seen = QStringLiteral("none");
        QObject context;
        QTimer::singleShot(200, &context, [&] {
            seen = JVdialogs::loopDepth() > 0 ? QStringLiteral("counted")
                                              : QStringLiteral("not counted");
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : memo, Qt::Key_Escape);
        });
        const QPoint from =
            memo->cursorRect(memo->document()->find(QStringLiteral("words"))).center();
        QTest::mousePress(memo->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, from + QPoint(40, 0),
                         memo->viewport()->mapToGlobal(from + QPoint(40, 0)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo->viewport(), &move);
        QCOMPARE(seen, QStringLiteral("counted"));
        // The count ends once Qt has freed the drag.
        QTRY_COMPARE(JVdialogs::loopDepth(), 0);
    }
};

JV_TEST_MAIN(X11MemoFieldWireTest)
#include "tst_x11_memofield_wire.moc"
