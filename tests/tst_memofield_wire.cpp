// Memo fields through a real connection against the scripted test server: edit mode, the keys
// that leave or submit, the maximum length and the value that goes out.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"
#include "lists/LView.h"

#include <QApplication>

class MemoFieldWireTest : public JVsessionTest
{
    Q_OBJECT

    MemoQuery *memo() const { return query(1) ? query(1)->getMemo() : nullptr; }

    bool openMemo(const QString &value, const QString &options)
    {
        return openField(JVfieldLine(1, 17)
                             .prompt(QStringLiteral("Notes"))
                             .value(value)
                             .options(options)
                             .tip(QStringLiteral("Tip for field")),
                         value) &&
               memo() && memo()->hasFocus();
    }

    QStringList press(const QString &typed, const QList<QPair<int, Qt::KeyboardModifiers>> &keys)
    {
        const int from = peer()->answerLines().size();
        if (!typed.isEmpty())
            QTest::keyClicks(memo(), typed);
        for (const auto &k : keys)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k.first), k.second);
        return session->answersSince(from);
    }

protected:
    void initTest() override { useStyleSheets = false; }

private slots:
    void returnLeavesUntilTheFirstEdit()
    {
        QVERIFY(openMemo(QStringLiteral("old"), QStringLiteral("=100")));
        QVERIFY(!memo()->isEditMode());
        QCOMPARE(memo()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 150));
        // Shift alone is no edit.
        press(QString(), {{Qt::Key_Shift, Qt::ShiftModifier}});
        QVERIFY(!memo()->isEditMode());
        QCOMPARE(press(QString(), {{Qt::Key_Return, Qt::NoModifier}}), QStringList{});
        QVERIFY(query(2)->lineEditor()->hasFocus());
        query(1)->setFocus();
        // One typed character switches edit mode on; Return then inserts a line break.
        QCOMPARE(press(QStringLiteral("x"), {{Qt::Key_Return, Qt::NoModifier}}), QStringList{});
        QVERIFY(memo()->isEditMode());
        QVERIFY(memo()->hasFocus());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("x\nold"));
        // Ctrl+R leaves with Enter handling: one answer, the focus-out inside it is the same
        // action; the line break goes out encoded.
        const QString text = QStringLiteral("x&#xA;old");
        QCOMPARE(press(QString(), {{Qt::Key_R, Qt::ControlModifier}}),
                 (QStringList{changed("13", text)}));
        QVERIFY(!memo()->isEditMode());
    }

    void ctrlTabLeavesInEditModeToo_data()
    {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Tab as Tab with Shift")
            << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void ctrlTabLeavesInEditModeToo()
    {
        QFETCH(int, modifiers);
        QVERIFY(openMemo(QStringLiteral("old"), QStringLiteral("^NLMODEON^")));
        QVERIFY(createInForm(QStringLiteral("<LV>|CREATE|1|0|0| |Order| | |</LV>"),
                             QStringLiteral("!<LV>|CREATED")) ==
                QStringLiteral("!<LV>|CREATED|1001|</LV>"));
        QVERIFY(memo()->hasFocus());
        QVERIFY(memo()->isEditMode());
        // Tab is a character here; Ctrl+Tab is the way out of the tab form, to the list beside
        // it (the only other window, both ways round), and types nothing. The memo reports its
        // unchanged text as it is left.
        QCOMPARE(press(QString(), {{Qt::Key_Tab, Qt::KeyboardModifiers(modifiers)}}),
                 QStringList{});
        QTRY_VERIFY(LView::getLView(1001)->getListView()->hasFocus());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("old"));
    }

    void ctrlIToggles()
    {
        QVERIFY(openMemo(QStringLiteral("old"), QStringLiteral(" ")));
        press(QString(), {{Qt::Key_I, Qt::ControlModifier}});
        QVERIFY(memo()->isEditMode());
        QCOMPARE(memo()->palette().color(QPalette::Active, QPalette::Base), QColor(230, 255, 230));
        press(QString(), {{Qt::Key_I, Qt::ControlModifier}});
        QVERIFY(!memo()->isEditMode());
        QCOMPARE(memo()->palette().color(QPalette::Active, QPalette::Base), QColor(255, 255, 150));
    }

    void endSubmitsOrMovesToTheLineEnd()
    {
        QVERIFY(openMemo(QStringLiteral("ab"), QStringLiteral("^NLMODEON^")));
        QVERIFY(memo()->isEditMode());
        memo()->moveCursor(QTextCursor::Start);
        // In edit mode End in the middle of a line moves; again at its end it leaves.
        QCOMPARE(press(QString(), {{Qt::Key_End, Qt::NoModifier}}), QStringList{});
        QVERIFY(memo()->hasFocus());
        press(QString(), {{Qt::Key_End, Qt::NoModifier}});
        QVERIFY(!memo()->hasFocus());
        QVERIFY(!memo()->isEditMode());
        // Outside edit mode End submits the value.
        query(1)->setFocus();
        QCOMPARE(press(QStringLiteral("c"),
                       {{Qt::Key_I, Qt::ControlModifier}, {Qt::Key_End, Qt::NoModifier}}),
                 QStringList{changed("999", "abc")});
    }

    void aReadOnlyMemoNeverEdits()
    {
        QVERIFY(openMemo(QStringLiteral("old"), QStringLiteral("NOEDIT")));
        QVERIFY(memo()->isReadOnly());
        QCOMPARE(
            press(QString(), {{Qt::Key_I, Qt::ControlModifier}, {Qt::Key_End, Qt::NoModifier}}),
            QStringList{});
        QVERIFY(!memo()->isEditMode());
    }

    void theLimitRefusesTypingAndCutsTheValue()
    {
        // Nine characters and the paragraph mark reach the limit of ten.
        QVERIFY(openMemo(QStringLiteral("123456789"), QStringLiteral("=10")));
        QCOMPARE(memo()->getMaxLength(), 10);
        JVdialogs::clear();
        memo()->moveCursor(QTextCursor::End);
        press(QStringLiteral("x"), {});
        QCOMPARE(memo()->toPlainText(), QStringLiteral("123456789"));
        QCOMPARE(JVdialogs::requests().size(), 1);
        QVERIFY(JVdialogs::lastRequest().title.contains(QStringLiteral("maximum character count")));
        press(QString(), {{Qt::Key_Backspace, Qt::NoModifier}});
        QCOMPARE(memo()->toPlainText(), QStringLiteral("12345678"));
    }

    void aLongValueIsShownWholeAndCutOnTheWayOut_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        // The boxes by title: a value longer than the limit as it arrives, then the cut as the
        // value goes out.
        QTest::addColumn<QStringList>("boxes");
        const QString tooLong = QStringLiteral("MemoQuery::setText setText Text Entry Error");
        const QString cut = QStringLiteral("MemoQuery::focusOutEvent Text Entry Error");
        // The user deletes the first character; what goes out is the rest, cut.
        QTest::newRow("plain") << QStringLiteral("abcdefghijkl") << QStringLiteral("bcdefghijk")
                               << QStringList{tooLong, cut};
        // A line break is five characters once encoded and is never split.
        QTest::newRow("line break at the limit")
            << QStringLiteral("abcdefgh\nij") << QStringLiteral("bcdefgh")
            << QStringList{tooLong, cut};
        QTest::newRow("tab as blank, Latin-1 kept")
            << QStringLiteral("xa\tb\u00e9") << QStringLiteral("a b\u00e9") << QStringList();
        QTest::newRow("a reference is never split")
            << QStringLiteral("abcdef<g") << QStringLiteral("bcdef") << QStringList{cut};
    }
    void aLongValueIsShownWholeAndCutOnTheWayOut()
    {
        QFETCH(QString, value);
        QFETCH(QString, sent);
        QFETCH(QStringList, boxes);
        QVERIFY(openMemo(QStringLiteral("x"), QStringLiteral("=10")));
        JVdialogs::clear();
        // The tab form hands the value over decoded.
        query(1)->updateValue(value, QString());
        QCOMPARE(memo()->toPlainText(), value);
        // Left untouched, a value cut on its way out is no change.
        int from = peer()->answerLines().size();
        query(2)->setFocus();
        query(1)->setFocus();
        QCOMPARE(session->answersSince(from), QStringList());
        memo()->moveCursor(QTextCursor::Start);
        QTest::keyClick(memo(), Qt::Key_Delete);
        QCOMPARE(memo()->text(), sent);
        // Leaving reports the value as it goes out; the warning comes once the focus has left,
        // before the answers are all in.
        from = peer()->answerLines().size();
        query(2)->setFocus();
        QCOMPARE(session->answersSince(from), QStringList{changed("997", sent)});
        QStringList asked;
        for (const JVdialogs::Request &request : JVdialogs::requests())
            asked << request.title;
        QCOMPARE(asked, boxes);
    }
};

JV_TEST_MAIN(MemoFieldWireTest)
#include "tst_memofield_wire.moc"
