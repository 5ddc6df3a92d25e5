// Memo windows: the text shown, the text sent back, and the one submit.

#include "JVanswerRecorder.h"
#include "JVtestenv.h"

#include "core/JVglobals.h"
#include "forms/JVmemo.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// Builds a parentless memo window that shows text. Only the column and row spans vary between
// tests, and the other constructor arguments stay fixed. The default spans of 50 by 40 give a
// floating window, as the "part" row of memoPlacement shows.
std::unique_ptr<JVmemo> makeMemo(const QString &text, int colSpan = 50, int rowSpan = 40)
{
    return std::make_unique<JVmemo>(nullptr, nullptr, colSpan, rowSpan, 5, 6, 0, QString(), text);
}

} // namespace

class TestMemo : public JVtestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { JVglobals::initThemes(); }

    // Only spans of 100 by 100 give a docked window. A span below 100 in either direction floats,
    // so even a full-width window that is 40 high floats.
    void memoPlacement_data()
    {
        QTest::addColumn<int>("colSpan");
        QTest::addColumn<int>("rowSpan");
        QTest::addColumn<bool>("floating");
        QTest::newRow("whole page") << 100 << 100 << false;
        QTest::newRow("part") << 50 << 40 << true;
        QTest::newRow("full width only") << 100 << 40 << true;
    }
    void memoPlacement()
    {
        QFETCH(int, colSpan);
        QFETCH(int, rowSpan);
        auto memo = makeMemo(QStringLiteral("Text"), colSpan, rowSpan);
        QTEST(memo->isFloating(), "floating");
        // A memo reports form type 1, and the menus in the menu tests report 0.
        QCOMPARE(memo->getFormType(), 1);
        QVERIFY(!memo->getTitleLabel());
        QVERIFY(memo->isRegistered());
        // The editor holds the focus from construction on, so typing goes straight into the text.
        QCOMPARE(memo->focusWidget(), memo->getEditor());
        QCOMPARE(memo->getSubmitButton()->text(), QStringLiteral("Submit"));
    }

    // In server text "^" is a line break, and numeric references are decoded only after that
    // split. So "a&#094;b^c" becomes "a^b" and "c" on two lines, and the decoded caret stays a
    // caret. Mark-up such as "<b>" is shown as plain characters and is not rendered.
    void shownText_data()
    {
        QTest::addColumn<QString>("serverText");
        QTest::addColumn<QString>("shown");

        QTest::newRow("line breaks") << "one^two"
                                     << "one\ntwo";
        QTest::newRow("empty line") << "one^^three"
                                    << "one\n\nthree";
        QTest::newRow("encoded caret is a caret") << "a&#094;b^c"
                                                  << "a^b\nc";
        QTest::newRow("encoded bar") << "x&#124;y"
                                     << "x|y";
        QTest::newRow("mark-up stays text") << "<b>bold</b>"
                                            << "<b>bold</b>";
        QTest::newRow("empty") << ""
                               << "";
    }
    void shownText()
    {
        QFETCH(QString, serverText);
        auto memo = makeMemo(serverText);
        QTEST(memo->getEditor()->toPlainText(), "shown");
    }

    // Each row's server text must come back unchanged, trailing caret and encoded references
    // included, after the "<MEMO> CHANGED|" prefix.
    void unchangedSubmitSendsTheTextBack_data()
    {
        QTest::addColumn<QString>("serverText");
        QTest::newRow("lines") << "Line one^^Line three";
        QTest::newRow("trailing break") << "Ends here^";
        QTest::newRow("encoded characters") << "a&#124;b &#060;c&#062; &#094;";
    }
    void unchangedSubmitSendsTheTextBack()
    {
        QFETCH(QString, serverText);
        auto memo = makeMemo(serverText);
        // The recorder is attached before the click, so it catches the single answer sent through
        // Send.
        JVanswerRecorder sent(memo.get(), &JVmemo::Send);
        memo->getSubmitButton()->click();
        QCOMPARE(sent.answers, QStringList{"<MEMO> CHANGED|" + serverText});
    }

    // What is typed is encoded on the way out. "|" becomes "&#124;", "^" becomes "&#094;", "<" and
    // ">" become "&#060;" and "&#062;", "~" becomes "&#126;", and the typed Return becomes a "^".
    void typedSeparatorsAreEncoded()
    {
        auto memo = makeMemo(QString());
        // The window must be shown and exposed before simulated keys reach the editor.
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo.get()));
        JVeditor *editor = memo->getEditor();
        QTest::keyClicks(editor, QStringLiteral("a|b^c"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, QStringLiteral("<d>~"));
        JVanswerRecorder sent(memo.get(), &JVmemo::Send);
        // This emits the submit signal itself rather than clicking the button.
        emit memo->SubmitPressed();
        QCOMPARE(sent.answers, QStringList{"<MEMO> CHANGED|a&#124;b&#094;c^&#060;d&#062;&#126;"});
    }

    // Only Ctrl together with Return or keypad Enter submits. Plain Return, keypad Enter,
    // Shift+Return and Tab all change the text instead.
    void submitFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("submits");
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Enter on the keypad")
            << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
        QTest::newRow("Return is a line break")
            << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
        QTest::newRow("keypad Enter is a line break")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Shift+Return is a line break")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Tab is typed") << int(Qt::Key_Tab) << int(Qt::NoModifier) << false;
    }
    void submitFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, submits);
        auto memo = makeMemo(QStringLiteral("Text"));
        memo->show();
        QVERIFY(QTest::qWaitForWindowExposed(memo.get()));
        JVeditor *editor = memo->getEditor();
        // With the cursor at the end, a key that does not submit appends to "Text". The text then
        // differs, which the else branch checks.
        editor->moveCursor(QTextCursor::End);
        JVanswerRecorder sent(memo.get(), &JVmemo::Send);
        QList<int> removals;
        // The form number that sendFormNumber reports is collected, and a submit is expected to
        // report it exactly once.
        connect(memo.get(), &Form::sendFormNumber, [&removals](int n) { removals << n; });
        QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (submits) {
            // The key sends the text as it was, without a line break of its own.
            QCOMPARE(sent.answers, QStringList{"<MEMO> CHANGED|Text"});
            QCOMPARE(removals, QList<int>{memo->getFormNumber()});
            // After a submit the button is disabled, and pressing the same key again must add no
            // second answer.
            QVERIFY(!memo->getSubmitButton()->isEnabled());
            QTest::keyClick(editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QCOMPARE(sent.answers.size(), 1);
        } else {
            QCOMPARE(sent.answers, QStringList());
            QVERIFY(editor->toPlainText() != QStringLiteral("Text"));
        }
        // In every row the submit button's tool tip names the Ctrl+Return shortcut.
        QVERIFY(memo->getSubmitButton()->toolTip().contains(QStringLiteral("Ctrl+Return")));
    }

    // "to" is the index of the window that should receive the focus. Ctrl+Tab goes forward to 2,
    // and Ctrl+Shift+Tab goes back to 0. The backward move is tried both as Tab with Shift and as
    // Backtab.
    void ctrlTabLeavesTheText_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("to");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << 2;
        QTest::newRow("Ctrl+Shift+Tab as Tab with Shift")
            << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
        QTest::newRow("Ctrl+Shift+Tab as Backtab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << 0;
    }
    void ctrlTabLeavesTheText()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, to);
        // Three memo windows side by side; the keys go from the middle one's text to the next
        // or the previous window's, through the page window's own key handling.
        QWidget page;
        page.resize(600, 300);
        QList<JVmemo *> memos;
        for (int i = 0; i < 3; ++i) {
            // Spans of 30 by 100 are below full width, so each window floats. The geometry then
            // sets them 200 pixels apart on the page.
            auto *memo = new JVmemo(&page, nullptr, 30, 100, 0, 0, 0, QString(),
                                    QStringLiteral("Text %1").arg(i));
            memo->setGeometry(200 * i, 0, 190, 300);
            // As the dispatcher shows it.
            memo->show();
            memos << memo;
        }
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        JVeditor *editor = memos.at(1)->getEditor();
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        JVanswerRecorder sent(memos.at(1), &JVmemo::Send);
        // The key goes to the page's window and not to the editor, so it takes the page's own key
        // handling.
        QTest::keyClick(page.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(memos.at(to)->getEditor()->hasFocus());
        // Leaving by keyboard must not change either text and must send nothing.
        QCOMPARE(editor->toPlainText(), QStringLiteral("Text 1"));
        QCOMPARE(memos.at(to)->getEditor()->toPlainText(), QStringLiteral("Text %1").arg(to));
        QCOMPARE(sent.answers, QStringList());
    }

    // This checks that the answer goes out only once. A second click on the disabled button and a
    // direct submit signal both add nothing. FormSend is never emitted, because the answer goes
    // only through Send.
    void submitsOnce()
    {
        auto memo = makeMemo(QStringLiteral("Text"));
        JVanswerRecorder sent(memo.get(), &JVmemo::Send);
        QStringList formAnswers;
        connect(memo.get(), &Form::FormSend,
                [&formAnswers](const QString &, const QString &text) { formAnswers << text; });
        QList<int> removals;
        connect(memo.get(), &Form::sendFormNumber, [&removals](int n) { removals << n; });
        QPushButton *submit = memo->getSubmitButton();
        submit->click();
        QVERIFY(!submit->isEnabled());
        submit->click();
        emit memo->SubmitPressed();
        QCOMPARE(sent.answers, QStringList{"<MEMO> CHANGED|Text"});
        QCOMPARE(removals, QList<int>{memo->getFormNumber()});
        QCOMPARE(formAnswers, QStringList());
    }
};

JV_TEST_MAIN(TestMemo)
#include "tst_memo.moc"
