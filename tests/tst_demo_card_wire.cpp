// The demo's customer card as its script builds it, used by keyboard alone: Tab visits every
// field in the order the card shows them, the address parts fit their boxes, and one edit of
// the phone number answers once.

#include "JVsessionFixture.h"
#include "core/JVglobals.h"
#include "forms/TabForm.h"
#include "forms/fields/JVLineEdit.h"
#include "forms/fields/TQuery.h"

#include <QApplication>
#include <QFile>
#include <QWindow>

class DemoCardWireTest : public JVsessionTest
{
    Q_OBJECT

    TabForm *card() const { return TabForm::getTabForm(5001); }

    // The field whose editor (or a part of it) holds the focus, -1 for none.
    int focusedField() const
    {
        const QWidget *focus = QApplication::focusWidget();
        for (int qn = 0; focus && qn < TabForm::MAXQUERIES; ++qn) {
            const TQuery *query = card()->getTQuery(qn);
            if (!query)
                continue;
            const QWidget *widgets[] = {query->getEditor(), query->lineEditor(),
                                        query->getMemo(),   query->getRadio(),
                                        query->getYesNo(),  query->getCheckBoxes()};
            for (const QWidget *w : widgets) {
                if (w && (w == focus || w->isAncestorOf(focus)))
                    return qn;
            }
        }
        return -1;
    }

    // The card's lines of the demo script, played into a session whose fifth form is the card's
    // (the numbers the script keeps from the answers put in).
    bool openCard()
    {
        QFile file(JVtest::sourceDir() + QStringLiteral("/tools/demo/demo.script"));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QStringList lines;
        bool inCard = false;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("# The customer card")))
                inCard = true;
            else if (inCard && line.trimmed().isEmpty())
                break;
            else if (inCard && line.startsWith(QLatin1Char('<')))
                lines << QString(line)
                             .replace(QLatin1String("{cardform}"), QLatin1String("5"))
                             .replace(QLatin1String("{card}"), QLatin1String("5001"));
        }
        if (lines.isEmpty() || !startSession())
            return false;
        for (int i = 0; i < 4; ++i) {
            if (!run(QStringLiteral("<FORM>|LAYOUT|0| |2|10|10|0|0|0|Other| | |</FORM>")))
                return false;
        }
        return session->play(lines) && run(QStringLiteral("<FORM>|FOCUS|5|</FORM>")) &&
               QTest::qWaitForWindowActive(session->page.get()) && card() &&
               run(QStringLiteral("<TF>|SD|5001| |1|0|Ada Lovelace| | | |1|</TF>")) &&
               focusedField() == 0;
    }

protected:
    void initTest() override
    {
        useStyleSheets = false;
        // The fonts the program takes at its start; the field widths follow them.
        JVglobals::setFonts(0, QApplication::font());
    }

private slots:
    void tabVisitsEveryFieldInTurn()
    {
        QVERIFY(openCard());
        QList<int> visited;
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focusedField();
        }
        // The address takes Tab through its three parts; the status is for display only.
        QCOMPARE(visited, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 9, 11, 12, 0}));
        // And back from the region to the account.
        card()->getTQuery(6)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedField(), 5);
    }

    void shiftTabRetracesTab()
    {
        QVERIFY(openCard());
        // As the window system brings the keys, through every widget on the way.
        QWindow *window = session->page->windowHandle();
        QList<int> visited;
        for (int i = 0; i < 15; ++i) {
            QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
            visited << focusedField();
        }
        // Round from the name to the notes on the second page, back through the address's
        // parts, and over the pages to the name again.
        QCOMPARE(visited, (QList<int>{12, 11, 9, 9, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
        // The address is entered at its last part, which Tab leaves it from.
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedField(), 11);
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), card()->getTQuery(9)->getEditor()->subField(3));
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(focusedField(), 11);
    }

    void addressPartsFitTheirBoxes()
    {
        QVERIFY(openCard());
        card()->setCurrentTab(2);
        const buttonEdit *address = card()->getTQuery(9)->getEditor();
        for (int part = 1; part <= 3; ++part) {
            const JVLineEdit *box = address->subField(part);
            QVERIFY(!box->text().isEmpty());
            const int room = box->contentsRect().width() - 4;
            QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) <= room,
                     qPrintable(QStringLiteral("part %1: \"%2\"").arg(part).arg(box->text())));
        }
    }

    void onePhoneEditAnswersOnce_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }
    void onePhoneEditAnswersOnce()
    {
        QFETCH(int, key);
        QVERIFY(openCard());
        for (int i = 0; i < 7; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(focusedField(), 7);
        const int from = peer()->answerLines().size();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5559876543"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(session->answersSince(from),
                 QStringList{QStringLiteral("!<TF>|CHANGEDATA|5001|7|997|5559876543|</TF>")});
        QCOMPARE(focusedField(), 8);
    }
};

JV_TEST_MAIN(DemoCardWireTest)
#include "tst_demo_card_wire.moc"
