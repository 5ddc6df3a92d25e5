// The box module's real boxes: every kind shows its text as plain characters and opens no link,
// whatever mark-up the text holds.

#include "JVseenBox.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"

#include <QMessageBox>
#include <functional>

namespace {

const QString markup =
    QStringLiteral("<img src=\"file:///etc/passwd\"><a href=\"//host/share\">x</a>");

} // namespace

class TestDialogs : public JVtestCase
{
    Q_OBJECT

private slots:
    // A box may let the mouse select its text, whatever the style's default; it is still plain
    // text that opens nothing.
    void selectableTextStaysPlain()
    {
        JVdialogs::BoxLook look;
        look.selectableText = true;
        JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup,
                           QMessageBox::Ok, QMessageBox::NoButton, look);
        QVERIFY(JVdialogs::lastRequest().selectableText);

        JVdialogs::setScripted(false);
        SeenBox seen;
        answerNextBox(&seen, QStringLiteral("Return"));
        JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup,
                           QMessageBox::Ok, QMessageBox::NoButton, look);
        QVERIFY(seen.shown);
        QVERIFY(seen.textInteraction & Qt::TextSelectableByMouse);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY(!seen.opensLinks);
    }

    void realBoxesShowPlainText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("message") << 0;
        QTest::newRow("choice") << 1;
        QTest::newRow("fatal") << 2;
    }
    void realBoxesShowPlainText()
    {
        QFETCH(int, kind);
        const std::function<void()> open[] = {
            [] {
                JVdialogs::message(nullptr, QMessageBox::Information, QStringLiteral("T"), markup);
            },
            [] {
                JVdialogs::choice(nullptr, QMessageBox::Warning, QStringLiteral("T"), markup,
                                  {QStringLiteral("One"), QStringLiteral("Two")});
            },
            [] { JVdialogs::fatal(QStringLiteral("T"), markup, QStringLiteral("Quit")); },
        };
        JVdialogs::setScripted(false);
        SeenBox seen;
        answerNextBox(&seen, QStringLiteral("Return"));
        open[kind]();
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, markup);
        QCOMPARE(seen.textFormat, Qt::PlainText);
        QVERIFY(!seen.opensLinks);
    }

    void recordedBoxesNamePlainText()
    {
        JVglobals::fatalError(markup);
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::FatalError);
        QCOMPARE(JVdialogs::lastRequest().text, markup);
        QCOMPARE(JVdialogs::lastRequest().textFormat, Qt::PlainText);
        JVdialogs::critical(nullptr, QStringLiteral("T"), markup);
        QCOMPARE(JVdialogs::lastRequest().textFormat, Qt::PlainText);
    }
};

JV_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
