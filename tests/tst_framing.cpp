// The dispatcher's framing of received text into command lines, the field lists it builds, the
// dispatch by tag, the handlers it owns itself, and the session's start and end.

#include "JVnetworkFixture.h"
#include "JVsessionFixture.h"
#include "JVtestenv.h"
#include "core/JVclock.h"
#include "core/JVdialogs.h"
#include "core/jvMain.h"
#include "core/jvNetwork.h"
#include "dispatcher/pl_AccountControl.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_ControllerCount.h"
#include "dispatcher/pl_Inactivity.h"
#include "dispatcher/pl_LookupStore.h"

#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>

namespace {

// Heading the fatal box is expected to show before the crash text itself. ownHandlers builds each
// expected text from it, the reported line and a line break.
const QString CRASH_TEXT = QStringLiteral(
    "The Server Application Crashed - Report this to your support representative!\n");
// Matches the warning expected for each unfinished line the controller drops. Tests register it
// once per expected drop with QTest::ignoreMessage, so a registered warning that never arrives
// fails the test.
const QRegularExpression DROPPED_DIAGNOSTIC(QStringLiteral("unfinished command .*dropped"));
// The only button text expected on the fatal box; ownHandlers compares the whole button list
// against a list holding just this string.
const QString FATAL_BUTTON =
    QStringLiteral("Please call technical support!\n\nApplication will now exit.");

// Replaces handlers with recorders; each dispatched line is kept as its fields joined by "|".
struct Recorder
{
    // Each dispatched line with its fields joined by "|", in dispatch order; framing rows compare
    // this list to their readable expected lines.
    QStringList lines;
    // The handler slot each call was registered under, so a test can check which index a tag
    // reached, not only what it carried.
    QList<int> indices;
    // The unjoined field lists, kept so field() and fieldNumber() can be checked position by
    // position.
    QList<QStringList> args;
    // Optional hook run after the line is recorded, so a test can act from inside a handler while
    // the pass is still running: open a box, move the clock, feed more text or end the session.
    std::function<void(int, const QStringList &)> also;

    // Each lambda captures this, so the Recorder must stay alive as long as the controller may
    // still dispatch to these slots.
    void attach(pl_Controller &controller, const QList<int> &which)
    {
        for (int index : which)
            controller.setCommandHandler(index, [this, index](const QStringList &a) {
                // Fields {"<FORM>","START","user","</FORM>"} are stored as
                // "<FORM>|START|user|</FORM>"; a field the controller turned into a single blank
                // shows up as " " between two bars.
                lines << a.join(QLatin1Char('|'));
                indices << index;
                args << a;
                // The hook runs after all three lists are appended, so a nested pass started from
                // it records its lines after this one and the order still matches dispatch.
                if (also)
                    also(index, a);
            });
    }
    // Covers every index from 0 to CMD_COUNT-1, so no recognized tag reaches a real handler;
    // ownHandlers uses attach() instead to keep the real ones.
    void attachAll(pl_Controller &controller)
    {
        QList<int> all;
        for (int i = 0; i < CMD_COUNT; ++i)
            all << i;
        attach(controller, all);
    }
};

// One processText call per string, as if each were a separate network read, so a command split
// across strings goes through the pending-text path.
void feed(pl_Controller &controller, const QStringList &deliveries)
{
    for (const QString &text : deliveries)
        controller.processText(text);
}

// Fixed-size pieces with a shorter last one: "abcdefg" with size 3 gives "abc", "def", "g". size
// must be above zero, because with zero i never advances.
QStringList chunks(const QString &text, int size)
{
    QStringList out;
    for (int i = 0; i < text.size(); i += size)
        out << text.mid(i, size);
    return out;
}

// Each piece ends just after a '\n', so the break stays with the text before it. "a\nb\nc" gives
// "a\n", "b\n", "c", and an empty text gives an empty list.
QStringList cutAfterBreaks(const QString &text)
{
    QStringList out;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            // The length i + 1 - start includes the break itself.
            out << text.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    // Trailing text with no break becomes its own last piece.
    if (start < text.size())
        out << text.mid(start);
    return out;
}

} // namespace

// Each slot pair below is a data-driven QtTest case: the _data function adds one row per scenario,
// and the test fetches the columns by name.
class FramingTest : public JVtestCase
{
    Q_OBJECT

protected:
    // 600000 seconds since the epoch is minute 10000 (600000 / 60). dispatchByTagIndex expects
    // that value as the activity minute, and activityMinuteOfAPass uses the same start.
    void initTest() override { JVclock::setNow(QDateTime::fromSecsSinceEpoch(600000, Qt::UTC)); }

private slots:
    void framing_data()
    {
        QTest::addColumn<QStringList>("deliveries");
        QTest::addColumn<QStringList>("dispatched");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("dropped"); // unfinished lines dropped with a diagnostic

        // The first read ends inside the tag and the second inside a field. Nothing is dispatched
        // until the closing tag and break arrive, and nothing is left pending after that.
        QTest::newRow("three reads: inside the tag, inside a field, closing")
            << QStringList{"<FO", "RM>|START|us", "er|</FORM>\n"}
            << QStringList{"<FORM>|START|user|</FORM>"} << QString() << 0;
        // With no closing tag the text stays whole in pendingText and nothing is dispatched.
        QTest::newRow("read ends inside a field")
            << QStringList{"<FORM>|START|ab"} << QStringList() << QString("<FORM>|START|ab") << 0;
        QTest::newRow("read ends before the closing tag")
            << QStringList{"<LV>|ADD|1|", "</LV>\n"} << QStringList{"<LV>|ADD|1|</LV>"} << QString()
            << 0;
        QTest::newRow("read ends inside the closing tag")
            << QStringList{"<LV>|ADD|1|</L", "V>\n"} << QStringList{"<LV>|ADD|1|</LV>"} << QString()
            << 0;
        // A break inside a command does not end it: "A\nB" becomes the field "AB", with the break
        // removed and not replaced by a blank.
        QTest::newRow("line breaks inside a command are joined away")
            << QStringList{"<FORM>|A\nB|</FORM>\n"} << QStringList{"<FORM>|AB|</FORM>"} << QString()
            << 0;
        // Empty lines while a command is pending are removed the same way, across reads: "A" and
        // "B" still join into "AB".
        QTest::newRow("empty lines inside a pending command")
            << QStringList{"<FORM>|A\n\n\n", "\nB|</FORM>\n"} << QStringList{"<FORM>|AB|</FORM>"}
            << QString() << 0;
        // " <FORM>" is no command (see isCommand), so that line is skipped without a warning and
        // the next line is dispatched.
        QTest::newRow("leading blanks: ignored")
            << QStringList{"  <FORM>|A|</FORM>\n<LV>|B|</LV>\n"} << QStringList{"<LV>|B|</LV>"}
            << QString() << 0;
        // The first line stays pending, as the "stays pending" row shows, until a complete line
        // arrives. Only then is it dropped, with one warning.
        QTest::newRow("mismatched closing tag dropped by the next complete line")
            << QStringList{"<FORM>|A|</LV>\n", "<FORM>|B|</FORM>\n"}
            << QStringList{"<FORM>|B|</FORM>"} << QString() << 1;
        // "<TF>|ADD|5001|3" has no closing tag. The next complete line drops it with one warning,
        // and both following lines are dispatched.
        QTest::newRow("cut-short line dropped by the next complete line")
            << QStringList{"<TF>|ADD|5001|3\n<LV>|ADD|1|</LV>\n<LV>|ADD|2|</LV>\n"}
            << QStringList{"<LV>|ADD|1|</LV>", "<LV>|ADD|2|</LV>"} << QString() << 1;
        // The line that forces the drop need not end with a break; being complete is enough.
        QTest::newRow("cut-short line dropped by a complete line without its line end")
            << QStringList{"<TF>|ADD|5001|3\n", "<LV>|ADD|1|</LV>"}
            << QStringList{"<LV>|ADD|1|</LV>"} << QString() << 1;
        // "<FO" could still begin "<FORM>", so it is kept, and it is dropped with a warning only
        // when a complete line follows.
        QTest::newRow("tag fragment dropped by the next complete line")
            << QStringList{"<FO\n<FORM>|A|</FORM>\n"} << QStringList{"<FORM>|A|</FORM>"}
            << QString() << 1;
        QTest::newRow("cut-short line after empty lines dropped")
            << QStringList{"<TF>|ADD|3\n\n\n<LV>|A|</LV>\n"} << QStringList{"<LV>|A|</LV>"}
            << QString() << 1;
        // "<LV>|B|</FORM>" opens with a tag but does not close it, so it is no complete line. It
        // joins the pending FORM text, giving "<FORM>|A<LV>|B|</FORM>" with no warning.
        QTest::newRow("continuation with a tag that is no whole line still joins")
            << QStringList{"<FORM>|A\n<LV>|B|</FORM>\n"} << QStringList{"<FORM>|A<LV>|B|</FORM>"}
            << QString() << 0;
        // After the drop, the pass goes on: "<MENU>|M" becomes the new pending text and is
        // completed by the next read.
        QTest::newRow("dropped line's successor completes later")
            << QStringList{"<TF>|ADD|3\n<LV>|A|</LV>\n<MENU>|M", "|</MENU>\n"}
            << QStringList{"<LV>|A|</LV>", "<MENU>|M|</MENU>"} << QString() << 1;
        // Alone, the mismatched line is kept with its break and without any warning, because no
        // complete line has come to drop it.
        QTest::newRow("mismatched closing tag stays pending")
            << QStringList{"<FORM>|A|</LV>\n"} << QStringList() << QString("<FORM>|A|</LV>\n") << 0;
        // A prefix of a known tag is kept as pending text.
        QTest::newRow("tag fragment kept")
            << QStringList{"<FILEMO"} << QStringList() << QString("<FILEMO") << 0;
        // The break after the fragment is removed on joining: "<FILEMO\n" plus
        // "VE>|GET|</FILEMOVE>\n" dispatch as "<FILEMOVE>|GET|</FILEMOVE>".
        QTest::newRow("tag fragment ended by a break, completed later")
            << QStringList{"<FILEMO\n", "VE>|GET|</FILEMOVE>\n"}
            << QStringList{"<FILEMOVE>|GET|</FILEMOVE>"} << QString() << 0;
        // Unlike "<FO", "<XYZ" begins none of the tags in the dispatch table, so it is discarded
        // at once and without a warning.
        QTest::newRow("short text that is no tag is dropped")
            << QStringList{"<XYZ\n", "<FORM>|A|</FORM>\n"} << QStringList{"<FORM>|A|</FORM>"}
            << QString() << 0;
        QTest::newRow("two complete lines and a partial one")
            << QStringList{"<FORM>|A|</FORM>\n<LV>|B|</LV>\n<TF>|C"}
            << QStringList{"<FORM>|A|</FORM>", "<LV>|B|</LV>"} << QString("<TF>|C") << 0;
        QTest::newRow("partial line completed by the next read")
            << QStringList{"<FORM>|A|</FORM>\n<TF>|C", "|</TF>\n"}
            << QStringList{"<FORM>|A|</FORM>", "<TF>|C|</TF>"} << QString() << 0;
        // Lines that do not start with a tag are skipped silently, however long they are.
        QTest::newRow("text between commands ignored")
            << QStringList{"hello\n<FORM>|A|</FORM>\nworld and more than twelve\n"}
            << QStringList{"<FORM>|A|</FORM>"} << QString() << 0;
        // A complete command is dispatched at once even without its break; nothing stays pending.
        QTest::newRow("complete command without its line end")
            << QStringList{"<FORM>|A|</FORM>"} << QStringList{"<FORM>|A|</FORM>"} << QString() << 0;
        // "hello wor" is kept and joined with "ld\n" before being discarded as noise. No warning
        // is logged, and the LV line after it is dispatched.
        QTest::newRow("unfinished text after a command is kept whole")
            << QStringList{"<FORM>|A|</FORM>\nhello wor", "ld\n<LV>|B|</LV>\n"}
            << QStringList{"<FORM>|A|</FORM>", "<LV>|B|</LV>"} << QString() << 0;
        // "\r" stands between "</FORM>" and the break, so the line does not end in its closing tag
        // and stays open. The next complete line drops it with one warning.
        QTest::newRow("carriage return keeps the line open until a complete line drops it")
            << QStringList{"<FORM>|A|</FORM>\r\n", "<FORM>|B|</FORM>\n"}
            << QStringList{"<FORM>|B|</FORM>"} << QString() << 1;
        // Tags match only in upper case; the line is discarded and nothing is left pending.
        QTest::newRow("lowercase tag is no command")
            << QStringList{"<form>|A|</form>\n"} << QStringList() << QString() << 0;
        // A blank before the closing tag makes the line incomplete, just like a mismatched tag, so
        // it stays pending with its break.
        QTest::newRow("closing tag with a blank before it stays pending")
            << QStringList{"<FORM>|A| </FORM>\n"} << QStringList() << QString("<FORM>|A| </FORM>\n")
            << 0;
    }

    void framing()
    {
        QFETCH(QStringList, deliveries);
        QFETCH(QStringList, dispatched);
        QFETCH(QString, pending);
        QFETCH(int, dropped);
        // One ignoreMessage per expected drop; each one must be matched by a real warning.
        for (int i = 0; i < dropped; ++i)
            QTest::ignoreMessage(QtWarningMsg, DROPPED_DIAGNOSTIC);
        // No parent, no network and empty names: the controller is driven only through
        // processText.
        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        feed(controller, deliveries);
        QCOMPARE(recorder.lines, dispatched);
        // pendingText is what the last read leaves for the next one.
        QCOMPARE(controller.pendingText(), pending);
    }

    // However the stream is cut into reads, the same lines are dispatched.
    void anyCutGivesTheSameLines_data()
    {
        QTest::addColumn<int>("cut"); // piece size; 0 cuts after each line break
        // The sizes put cuts at every kind of position: inside tags, fields, breaks and noise.
        // Size 1 hands over one character per read.
        for (int size : {1, 2, 3, 5, 7, 13, 64})
            QTest::newRow(qPrintable(QStringLiteral("pieces of %1").arg(size))) << size;
        QTest::newRow("after each line break") << 0;
    }

    void anyCutGivesTheSameLines()
    {
        QFETCH(int, cut);
        // The stream mixes noise lines, a tag fragment split by a break, a break inside a field,
        // an unknown "<XYZ" line, and one mismatched line that is dropped.
        const QString stream = QStringLiteral(
            "login accepted\n<FORM>|START|user|</FORM>\n\n<FILEMO\nVE>|GET|a b|</FILEMOVE>\n"
            "  noise\n<LV>|ADD|1|x\ny|</LV>\n<XYZ\n<TF>|A|</LV>\n<TF>|B|</TF>\n<MENU>|M|</MENU>\n");
        // "x\ny" inside the LV command comes out as the single field "xy".
        const QStringList expected{"<FORM>|START|user|</FORM>", "<FILEMOVE>|GET|a b|</FILEMOVE>",
                                   "<LV>|ADD|1|xy|</LV>", "<TF>|B|</TF>", "<MENU>|M|</MENU>"};
        // "<TF>|A|</LV>" is unfinished and dropped once "<TF>|B|</TF>" follows it.
        QTest::ignoreMessage(QtWarningMsg, DROPPED_DIAGNOSTIC);
        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        // 0 selects cuts after breaks, because chunks() would never finish with a size of zero.
        feed(controller, cut == 0 ? cutAfterBreaks(stream) : chunks(stream, cut));
        QCOMPARE(recorder.lines, expected);
        QCOMPARE(controller.pendingText(), QString());
    }

    // A handler's modal box lets more text in; the nested pass continues the one stream and
    // the outer pass goes on after it, so nothing is lost or reordered.
    void textArrivingDuringABox_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("duringBox");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("dispatched");
        QTest::addColumn<QString>("pending");

        // The box opened by FORM feeds "t|</TF>…". The nested pass first dispatches the outer
        // read's next line (LV), then joins "par"+"t", dispatches MENU and leaves "<ME" for the
        // last read.
        QTest::newRow("nested text completes the outer pending line")
            << QString("<FORM>|BOX|</FORM>\n<LV>|A|</LV>\n<TF>|par")
            << QString("t|</TF>\n<MENU>|M|</MENU>\n<ME") << QString("MO>|X|</MEMO>\n")
            << QStringList{"<FORM>|BOX|</FORM>", "<LV>|A|</LV>", "<TF>|part|</TF>",
                           "<MENU>|M|</MENU>", "<MEMO>|X|</MEMO>"}
            << QString();
        // Here the box opens on the outer read's last complete line, so the nested pass starts
        // straight from the pending "<TF>|par".
        QTest::newRow("box opened by the last complete line")
            << QString("<LV>|A|</LV>\n<FORM>|BOX|</FORM>\n<TF>|par") << QString("t|</TF>\n<ME")
            << QString("NU>|M|</MENU>\n")
            << QStringList{"<LV>|A|</LV>", "<FORM>|BOX|</FORM>", "<TF>|part|</TF>",
                           "<MENU>|M|</MENU>"}
            << QString();
        // The nested read adds only "<SB", which stays pending after the box closes and is
        // completed by the last read.
        QTest::newRow("nested text only a fragment")
            << QString("<FORM>|BOX|</FORM>\n<LV>|A|</LV>\n") << QString("<SB")
            << QString("AR>|S|</SBAR>\n")
            << QStringList{"<FORM>|BOX|</FORM>", "<LV>|A|</LV>", "<SBAR>|S|</SBAR>"} << QString();
        // The session ends inside the nested pass: the outer pass must not go on.
        QTest::newRow("session stopped by nested text")
            << QString("<FORM>|BOX|</FORM>\n<LV>|A|</LV>\n")
            << QString("<LBAR>|DELETE|</LBAR>\n<MENU>|M|</MENU>\n") << QString("<MEMO>|X|</MEMO>\n")
            << QStringList{"<FORM>|BOX|</FORM>", "<LV>|A|</LV>", "<LBAR>|DELETE|</LBAR>"}
            << QString("<MENU>|M|</MENU>\n");
    }

    void textArrivingDuringABox()
    {
        QFETCH(QString, first);
        QFETCH(QString, duringBox);
        QFETCH(QString, last);
        QFETCH(QStringList, dispatched);
        QFETCH(QString, pending);

        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        // The lines of the nested pass leave the fields of the line whose box it runs in alone.
        bool argsKept = true;
        recorder.also = [&controller, &argsKept](int index, const QStringList &args) {
            // field(args, 1) is the first field after the tag; only a FORM line whose first field
            // is "BOX" opens the box.
            if (index == CMD_FORM && field(args, 1) == QLatin1String("BOX")) {
                // args is taken by reference. The copy shows whether the nested pass run inside
                // the box changed the fields of the line still being handled.
                const QStringList before = args;
                JVdialogs::information(nullptr, QStringLiteral("Box"), QStringLiteral("text"));
                argsKept = argsKept && args == before;
            }
            // Only the session-stopped row has an LBAR line; in the others this branch never runs.
            if (index == CMD_LBAR)
                controller.stopSession(QStringLiteral("LBAR deleted TIMEOUT"));
        };
        int boxes = 0;
        // The box never shows: this handler runs instead, feeding duringBox as text arriving while
        // the box is modal, then answering Ok.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            ++boxes;
            controller.processText(duringBox);
            return QVariant(int(QMessageBox::Ok));
        });
        controller.processText(first);
        // The handler is removed before the last read, so that read is fed outside any box.
        JVdialogs::setHandler(nullptr);
        controller.processText(last);

        // Exactly one box per row, so the nested pass must not dispatch the BOX line again.
        QCOMPARE(boxes, 1);
        QCOMPARE(recorder.lines, dispatched);
        QCOMPARE(controller.pendingText(), pending);
        QVERIFY(argsKept);
    }

    // The lines of one pass share one reading of the clock; a box open inside the pass lets time
    // go by, so the lines after it read the clock again, as the next pass does.
    void activityMinuteOfAPass_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("duringBox");
        QTest::addColumn<QList<qint64>>("minutes");

        // MOVE sets the clock to 600150 s, which is minute 10002. The TF line in the same pass
        // still reads 10000, and the MENU in the next pass reads 10002.
        QTest::newRow("the clock moves within the pass")
            << QString("<LV>|MOVE|</LV>\n<TF>|B|</TF>\n") << QString()
            << QList<qint64>{10000, 10000, 10002};
        // The clock moves while the box is open, so TF, which comes after the box in the same
        // pass, already reads 10002.
        QTest::newRow("a box stays open across a minute change")
            << QString("<LV>|BOX|</LV>\n<TF>|B|</TF>\n") << QString()
            << QList<qint64>{10000, 10002, 10002};
        // The pass inside the box runs the rest of the stream, the outer pass's next line first.
        QTest::newRow("text arrives while the box is open")
            << QString("<LV>|BOX|</LV>\n<TF>|B|</TF>\n") << QString("<SBAR>|N|</SBAR>\n")
            << QList<qint64>{10000, 10002, 10002, 10002};
        // OPERATE does not update the activity minute, so it still sees the 10000 stored for LV
        // even though the box moved the clock. TF reads it again and gets 10002.
        QTest::newRow("an operation between does not count")
            << QString("<LV>|BOX|</LV>\n<OPERATE>|X|</OPERATE>\n<TF>|B|</TF>\n") << QString()
            << QList<qint64>{10000, 10000, 10002, 10002};
    }
    void activityMinuteOfAPass()
    {
        QFETCH(QString, first);
        QFETCH(QString, duringBox);
        QFETCH(QList<qint64>, minutes);
        // Same instant as initTest sets: minute 10000.
        const QDateTime start = QDateTime::fromSecsSinceEpoch(600000, Qt::UTC);
        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        QList<qint64> seen;
        recorder.also = [&seen, start](int, const QStringList &args) {
            // Read before the hook moves the clock, so each entry is the minute stored while this
            // line was dispatched.
            seen << pl_Inactivity::lastActivityMinute();
            if (field(args, 1) == QLatin1String("MOVE"))
                JVclock::setNow(start.addSecs(150));
            if (field(args, 1) == QLatin1String("BOX"))
                JVdialogs::information(nullptr, QStringLiteral("Box"), QStringLiteral("text"));
        };
        // The minutes go by while the box is open, and then the text arrives.
        JVdialogs::setHandler([&](const JVdialogs::Request &, QDialog *) {
            JVclock::setNow(start.addSecs(150));
            // An empty duringBox means the box only lets time pass, without any nested text.
            if (!duringBox.isEmpty())
                controller.processText(duringBox);
            return QVariant(int(QMessageBox::Ok));
        });
        controller.processText(first);
        JVdialogs::setHandler(nullptr);
        // A separate pass after the box, whose reading becomes the last entry.
        controller.processText(QStringLiteral("<MENU>|C|</MENU>\n"));
        QCOMPARE(seen, minutes);
    }

    void fieldList_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("args");

        // An empty field between two bars is kept as a single blank, not removed.
        QTest::newRow("empty field becomes a blank")
            << QString("<FORM>||X|</FORM>") << QStringList{"<FORM>", " ", "X", "</FORM>"};
        // Tabs and "\r" are trimmed like spaces, while inner blanks such as in "a b" stay.
        QTest::newRow("fields trimmed at both ends")
            << QString("<FORM>|  a b  |\tc\r|</FORM>")
            << QStringList{"<FORM>", "a b", "c", "</FORM>"};
        QTest::newRow("blank-only field becomes one blank")
            << QString("<FORM>|    |</FORM>") << QStringList{"<FORM>", " ", "</FORM>"};
        // The four bars after "a" leave three empty fields, each of which becomes " ".
        QTest::newRow("empty parts kept")
            << QString("<LV>|a||||</LV>") << QStringList{"<LV>", "a", " ", " ", " ", "</LV>"};
        // With no data fields, the list holds only the two tags.
        QTest::newRow("tag and closing tag only")
            << QString("<SQUERY>|</SQUERY>") << QStringList{"<SQUERY>", "</SQUERY>"};
    }

    void fieldList()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, args);
        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        // The break is appended so the line is complete and dispatched in this one read.
        controller.processText(line + QLatin1Char('\n'));
        // Exactly one line must reach the recorders.
        QCOMPARE(recorder.args.size(), 1);
        QCOMPARE(recorder.args.first(), args);
        // The closing tag is never data.
        QCOMPARE(field(recorder.args.first(), args.size() - 1), QStringLiteral(" "));
    }

    void dispatchByTagIndex_data()
    {
        // The index is the slot the tag dispatches to; the rows list it from 0 to 21 in table
        // order.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("line");
        QTest::newRow("OPERATE") << 0 << QString("<OPERATE>|SUB|2|</OPERATE>\n");
        QTest::newRow("FORM") << 1 << QString("<FORM>|SUB|2|</FORM>\n");
        QTest::newRow("LV") << 2 << QString("<LV>|SUB|2|</LV>\n");
        QTest::newRow("TF") << 3 << QString("<TF>|SUB|2|</TF>\n");
        QTest::newRow("LOOKUP") << 4 << QString("<LOOKUP>|SUB|2|</LOOKUP>\n");
        QTest::newRow("DBFIND") << 5 << QString("<DBFIND>|SUB|2|</DBFIND>\n");
        QTest::newRow("MENU") << 6 << QString("<MENU>|SUB|2|</MENU>\n");
        QTest::newRow("MEMO") << 7 << QString("<MEMO>|SUB|2|</MEMO>\n");
        QTest::newRow("LBAR") << 8 << QString("<LBAR>|SUB|2|</LBAR>\n");
        QTest::newRow("SBAR") << 9 << QString("<SBAR>|SUB|2|</SBAR>\n");
        QTest::newRow("GEDIT") << 10 << QString("<GEDIT>|SUB|2|</GEDIT>\n");
        QTest::newRow("FILEPIK") << 11 << QString("<FILEPIK>|SUB|2|</FILEPIK>\n");
        QTest::newRow("FILEMOVE") << 12 << QString("<FILEMOVE>|SUB|2|</FILEMOVE>\n");
        QTest::newRow("FILEVIEW") << 13 << QString("<FILEVIEW>|SUB|2|</FILEVIEW>\n");
        QTest::newRow("PBAR") << 14 << QString("<PBAR>|SUB|2|</PBAR>\n");
        QTest::newRow("SQUERY") << 15 << QString("<SQUERY>|SUB|2|</SQUERY>\n");
        QTest::newRow("BROWSE") << 16 << QString("<BROWSE>|SUB|2|</BROWSE>\n");
        QTest::newRow("FILEDIR") << 17 << QString("<FILEDIR>|SUB|2|</FILEDIR>\n");
        QTest::newRow("SYS") << 18 << QString("<SYS>|SUB|2|</SYS>\n");
        QTest::newRow("JVSERVER") << 19 << QString("<JVSERVER>|SUB|2|</JVSERVER>\n");
        QTest::newRow("UPGRADE") << 20 << QString("<UPGRADE>|SUB|2|</UPGRADE>\n");
        QTest::newRow("REDIRECT") << 21 << QString("<REDIRECT>|SUB|2|</REDIRECT>\n");
    }

    void dispatchByTagIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, line);
        pl_Controller controller(nullptr, nullptr, QString(), QString());
        Recorder recorder;
        recorder.attachAll(controller);
        // The activity minute starts at 7, so the OPERATE row can show that it leaves the minute
        // alone.
        pl_Inactivity::setLastActivityMinute(7);
        controller.processText(line);
        QCOMPARE(recorder.indices, QList<int>{index});
        QCOMPARE(field(recorder.args.first(), 1), QStringLiteral("SUB"));
        // fieldNumber turns the field text "2" into the number 2.
        QCOMPARE(fieldNumber(recorder.args.first(), 2), 2);
        // Every command but "<OPERATE>" counts as activity.
        QCOMPARE(pl_Inactivity::lastActivityMinute(), index == 0 ? 7 : 10000);
    }

    void isCommand_data()
    {
        QTest::addColumn<QString>("line");
        // Without requireEnd only the opening tag is checked; with it, the line must also end in
        // the matching closing tag.
        QTest::addColumn<bool>("requireEnd");
        QTest::addColumn<bool>("expected");

        QTest::newRow("complete") << QString("<FORM>|a|</FORM>") << true << true;
        QTest::newRow("other closing, end required") << QString("<FORM>|a|</LV>") << true << false;
        QTest::newRow("other closing, opening only") << QString("<FORM>|a|</LV>") << false << true;
        // A tag that ends the text passes; otherwise a bar must follow it, as the glued-text row
        // shows.
        QTest::newRow("tag alone") << QString("<FORM>") << false << true;
        QTest::newRow("tag alone, end required") << QString("<FORM>") << true << false;
        QTest::newRow("lower case") << QString("<form>|a|</form>") << false << false;
        // The tag must start at the very first character, so a blank before it fails.
        QTest::newRow("blank before tag") << QString(" <FORM>|a|</FORM>") << false << false;
        QTest::newRow("blank before closing") << QString("<FORM>|a| </FORM>") << true << false;
        QTest::newRow("text glued to tag") << QString("<FORM>x|a|</FORM>") << false << false;
        QTest::newRow("unknown tag") << QString("<NOPE>|a|</NOPE>") << false << false;
    }

    void isCommand()
    {
        QFETCH(QString, line);
        QFETCH(bool, requireEnd);
        QFETCH(bool, expected);
        QCOMPARE(pl_Controller::isCommand(line, requireEnd), expected);
    }

    // "<DBFIND>", "<SQUERY>", "<REDIRECT>" and a crash report, with the real handlers; a
    // "<FORM>" recorder shows whether the pass went on.
    void ownHandlers_data()
    {
        QTest::addColumn<QStringList>("deliveries");
        QTest::addColumn<QString>("fatalText");
        QTest::addColumn<QString>("redirect");
        QTest::addColumn<QStringList>("dispatched");

        // A plain command placed after each own-handled line, to show whether the pass went on.
        const QString form = QStringLiteral("<FORM>|A|</FORM>\n");
        // The real DBFIND handler raises the fatal box with the unknown-command text, and no FORM
        // is dispatched, neither in that read nor in the next one.
        QTest::newRow("DBFIND ends the program")
            << QStringList{"<DBFIND>|X|</DBFIND>\n" + form, form}
            << QString("Jolvane unknown command:<DBFIND> - Report this to your support "
                       "representative!")
            << QString() << QStringList();
        // SQUERY has no visible effect: no box, no signal, and the pass goes on.
        QTest::newRow("SQUERY accepted, nothing happens")
            << QStringList{"<SQUERY>|X|</SQUERY>\n" + form} << QString() << QString()
            << QStringList{"<FORM>|A|</FORM>"};
        // An empty address (a blank field) emits nothing and lets the pass go on.
        QTest::newRow("REDIRECT without address")
            << QStringList{"<REDIRECT>||</REDIRECT>\n" + form} << QString() << QString()
            << QStringList{"<FORM>|A|</FORM>"};
        // The address is trimmed and emitted with the session index, and the pass stops: neither
        // FORM, in that read or the next, is dispatched.
        QTest::newRow("REDIRECT with address ends this session")
            << QStringList{"<REDIRECT>| other.example.com |</REDIRECT>\n" + form, form} << QString()
            << QString("other.example.com") << QStringList();
        // A line holding "Segmentation fault" raises the fatal box with CRASH_TEXT followed by the
        // whole line and its break; the FORM after it is not dispatched.
        QTest::newRow("crash report")
            << QStringList{"sh: line 1: 4711 Segmentation fault ./app\n" + form}
            << CRASH_TEXT + "sh: line 1: 4711 Segmentation fault ./app\n"
            << QString() << QStringList();
        // The FORM before the split words is dispatched. The crash words are joined across the two
        // reads and reported, and the second FORM is not dispatched.
        QTest::newRow("crash report in two reads after a command")
            << QStringList{form + "Segmentation fa", "ult\n" + form}
            << CRASH_TEXT + "Segmentation fault\n"
            << QString() << QStringList{"<FORM>|A|</FORM>"};
        // A report without a line end still gets a break appended in the box text.
        QTest::newRow("crash report without a line end")
            << QStringList{form + "sh: 4711 Segmentation fault"}
            << CRASH_TEXT + "sh: 4711 Segmentation fault\n"
            << QString() << QStringList{"<FORM>|A|</FORM>"};
        // Four pieces join into one report that excludes the FORM of the last read, and that FORM
        // is not dispatched.
        QTest::newRow("unterminated crash report in pieces")
            << QStringList{"sh: 4711 Segmen", "tation", " fault (core dumped)", form}
            << CRASH_TEXT + "sh: 4711 Segmentation fault (core dumped)\n"
            << QString() << QStringList();
        // The crash words match only with the case shown in the rows above; in lower case they are
        // ordinary noise.
        QTest::newRow("crash words in lower case are noise")
            << QStringList{"segmentation fault\n" + form} << QString() << QString()
            << QStringList{"<FORM>|A|</FORM>"};
    }

    void ownHandlers()
    {
        QFETCH(QStringList, deliveries);
        QFETCH(QString, fatalText);
        QFETCH(QString, redirect);
        QFETCH(QStringList, dispatched);

        pl_Controller controller(nullptr, nullptr, QString(), QString());
        pl_SessionSetup setup;
        // The session index that serverREDIRECT is expected to carry as its second argument.
        setup.sessionIndex = 4;
        controller.attachSession(setup);
        Recorder recorder;
        // Only FORM is recorded; every other tag reaches its real handler.
        recorder.attach(controller, {CMD_FORM});
        QSignalSpy redirects(&controller, &pl_Controller::serverREDIRECT);
        feed(controller, deliveries);

        QCOMPARE(recorder.lines, dispatched);
        // A fatal box is expected exactly when the row gives a fatal text.
        QCOMPARE(JVdialogs::fatalRaised(), !fatalText.isEmpty());
        if (!fatalText.isEmpty()) {
            const JVdialogs::Request box = JVdialogs::lastRequest();
            QCOMPARE(box.kind, JVdialogs::FatalError);
            QCOMPARE(box.text, fatalText);
            QCOMPARE(box.buttons, QStringList{FATAL_BUTTON});
        }
        if (redirect.isEmpty()) {
            QCOMPARE(redirects.count(), 0);
        } else {
            QCOMPARE(redirects.count(), 1);
            QCOMPARE(redirects.first().at(0).toString(), redirect);
            QCOMPARE(redirects.first().at(1).toInt(), 4);
        }
    }

    void construction()
    {
        const int liveBefore = pl_ControllerCount::live();
        // Program-wide values are set away from their starting state first, so the checks inside
        // the scope show that construction resets them.
        pl_Inactivity::setLastConfirmedMinute(99);
        pl_Inactivity::setWarningShown(true);
        // Visits each list number from 0 until isListNumber fails.
        for (int n = 0; pl_LookupStore::isListNumber(n); ++n)
            pl_LookupStore::requested(n) = true;
        // A network object is given so the test can check what the constructor hands to it.
        jvNetwork net(QStringLiteral("localhost"), 443, nullptr, "net", jvNetwork::TextMode);
        int firstNumber = 0;
        {
            pl_Controller first(nullptr, &net, QStringLiteral("alice"), QStringLiteral("APP"));
            firstNumber = JVsessionFixture::controllerNumber(&first);
            QCOMPARE(JVsessionFixture::settingsUserName(&first), QStringLiteral("alice"));
            // The constructor passes the application name to the network object.
            QCOMPARE(JVnetworkFixture::startApp(&net), QStringLiteral("APP"));
            // The live count rises by one for the controller's lifetime and drops back when it
            // leaves the scope.
            QCOMPARE(pl_ControllerCount::live(), liveBefore + 1);
            QCOMPARE(pl_Inactivity::lastConfirmedMinute(), qint64(0));
            QCOMPARE(pl_Inactivity::warningShown(), false);
            for (int n = 0; pl_LookupStore::isListNumber(n); ++n)
                QVERIFY(!pl_LookupStore::requested(n));
        }
        QCOMPARE(pl_ControllerCount::live(), liveBefore);
        pl_Controller second(nullptr, nullptr, QString(), QString());
        // Numbers keep rising after a controller is destroyed: the next one gets firstNumber + 1,
        // not firstNumber again.
        QCOMPARE(JVsessionFixture::controllerNumber(&second), firstNumber + 1);
    }

    // Text reaches the framing only once the connection reports the login.
    void sessionStart()
    {
        jvNetwork net(QStringLiteral("localhost"), 443, nullptr, "net", jvNetwork::TextMode);
        pl_Controller controller(nullptr, &net, QString(), QString());
        QWidget button;
        pl_SessionSetup setup;
        setup.sessionButton = &button;
        setup.sessionIndex = 3;
        controller.attachSession(setup);
        Recorder recorder;
        recorder.attachAll(controller);
        QSignalSpy started(&controller, &pl_Controller::sessionStarted);

        // Emitted before any login report, so this line must not be dispatched.
        emit net.NewText(QStringLiteral("<FORM>|EARLY|</FORM>\n"));
        // Reported twice: each report emits sessionStarted with index 3, and text is framed after
        // the first one.
        emit net.connected();
        emit net.connected();
        emit net.NewText(QStringLiteral("<FORM>|A|</FORM>\n"));

        QCOMPARE(started.count(), 2);
        QCOMPARE(started.first().at(0).toInt(), 3);
        // attachSession keeps the setup, including the button pointer.
        QCOMPARE(controller.sessionSetup().sessionButton, &button);
        QCOMPARE(recorder.lines, QStringList{"<FORM>|A|</FORM>"});
    }

    // Every road that ends the session stops the pass; later text dispatches nothing.
    void sessionEnd_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("stoppedSignals");

        // Each row names how the LBAR handler ends the session, the message sessionStopped must
        // carry, and how many times it is emitted.
        QTest::newRow("connection lost") << "disconnected"
                                         << "gotDisconnect" << 1;
        QTest::newRow("handler stops the session") << "stopSession"
                                                   << "LBAR deleted TIMEOUT" << 1;
        // Once from the pass that deleted the first window, once for the later text.
        QTest::newRow("first window deleted") << "inactive"
                                              << "Session not Active" << 2;
    }

    void sessionEnd()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(int, stoppedSignals);

        jvNetwork net(QStringLiteral("localhost"), 443, nullptr, "net", jvNetwork::TextMode);
        pl_Controller controller(nullptr, &net, QString(), QString());
        pl_SessionSetup setup;
        setup.sessionIndex = 5;
        controller.attachSession(setup);
        Recorder recorder;
        recorder.attachAll(controller);
        // The hook acts only on LBAR, so FORM A comes before the end, and FORM B, in the same
        // read, must not be dispatched.
        recorder.also = [&](int index, const QStringList &) {
            if (index != CMD_LBAR)
                return;
            if (how == QLatin1String("disconnected"))
                emit net.disconnected(message);
            else if (how == QLatin1String("stopSession"))
                controller.stopSession(message);
            else
                JVsessionFixture::sessionActive(&controller) = false;
        };
        QSignalSpy stopped(&controller, &pl_Controller::sessionStopped);
        // One read with three lines, so B follows the ending line within the same pass.
        controller.processText(QStringLiteral("<FORM>|A|</FORM>\n<LBAR>|DELETE|</LBAR>\n"
                                              "<FORM>|B|</FORM>\n"));
        // A later read, which must dispatch nothing.
        controller.processText(QStringLiteral("<FORM>|C|</FORM>\n"));

        // The parentheses keep the braced list's commas out of the macro's argument list.
        QCOMPARE(recorder.lines, (QStringList{"<FORM>|A|</FORM>", "<LBAR>|DELETE|</LBAR>"}));
        QCOMPARE(stopped.count(), stoppedSignals);
        for (const QList<QVariant> &signal : stopped) {
            QCOMPARE(signal.at(0).toInt(), 5);
            QCOMPARE(signal.at(1).toString(), message);
        }
    }

    void destruction_data()
    {
        // owner sets the lbarOwner flag; otherAlive keeps a second controller alive throughout;
        // barRemoved says whether the launch bar is expected to be deleted.
        QTest::addColumn<bool>("owner");
        QTest::addColumn<bool>("otherAlive");
        QTest::addColumn<bool>("barRemoved");
        // The main window has shown the next session with its toolbar: only the last session
        // takes the toolbar along.
        QTest::addColumn<bool>("toolbarHidden");

        // The bar goes when this controller owns it or is the last one; the toolbar is hidden only
        // when no other session is live.
        QTest::newRow("owner, other sessions live") << true << true << true << false;
        QTest::newRow("not owner, other sessions live") << false << true << false << false;
        QTest::newRow("not owner, last session") << false << false << true << true;
        QTest::newRow("owner, last session") << true << false << true << true;
    }

    void destruction()
    {
        QFETCH(bool, owner);
        QFETCH(bool, otherAlive);
        QFETCH(bool, barRemoved);
        QFETCH(bool, toolbarHidden);

        // A shown stack toolbar, so isVisible() afterwards shows whether destruction hid it.
        QWidget toolbar;
        toolbar.show();
        // QPointer turns null when the widget is deleted, which is how deletion is checked.
        QPointer<QWidget> bar = new QWidget;
        bar->show();
        QPointer<QWidget> browser = new QWidget;
        // The other controller is made before liveBefore is read, so it does not disturb the
        // count; QScopedPointer deletes it at the end of the test.
        QScopedPointer<pl_Controller> other(otherAlive ? new pl_Controller(nullptr, nullptr, {}, {})
                                                       : nullptr);
        const int liveBefore = pl_ControllerCount::live();
        auto *controller = new pl_Controller(nullptr, nullptr, QString(), QString());
        JVsessionFixture::lbarOwner(controller) = owner;
        pl_SessionSetup setup;
        setup.sessionToolbar = &toolbar;
        // The launch bar the setup hands out is this test's bar.
        setup.launchPlaces.placedLaunchBar = [&bar] { return bar.data(); };
        controller->attachSession(setup);
        // A browser placed in slot 1, expected to be deleted with the controller in every row.
        JVsessionFixture::browsers(controller)[1] = browser;
        delete controller;
        QCOMPARE(pl_ControllerCount::live(), liveBefore);
        // Widgets handed to deleteLater are deleted only when DeferredDelete events are processed,
        // so the checks come after this call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(browser.isNull());
        QCOMPARE(bar.isNull(), barRemoved);
        QCOMPARE(toolbar.isVisible(), !toolbarHidden);
        // If the bar was already deleted, the QPointer is null and deleting it does nothing.
        delete bar;
    }

    // The one list of program-wide state a test starts from reaches every value the dispatchers
    // share; only the live count stays, as the dispatchers' lives keep it.
    void programWideValuesReset()
    {
        // Every shared value is first set away from its start, so each check after the reset shows
        // a change.
        pl_Inactivity::setLastActivityMinute(5);
        pl_Inactivity::setLastConfirmedMinute(6);
        pl_Inactivity::setWarningShown(true);
        // A box with no parent; after the reset the QPointer must be null and the stored question
        // empty.
        QPointer<QMessageBox> question = new QMessageBox;
        pl_Inactivity::setQuestion(question);
        pl_LookupStore::entry(3) = QStringList{QStringLiteral("CREATE|")};
        pl_LookupStore::fullReported(3) = true;
        pl_LookupStore::requested(4) = true;
        pl_AccountControl::setLevel(2);
        // kept stays alive across the reset, so the live count is above zero and must stay
        // unchanged.
        pl_Controller kept(nullptr, nullptr, QString(), QString());
        {
            // gone raises the controller number without changing the live count.
            pl_Controller gone(nullptr, nullptr, QString(), QString());
        }
        const int live = pl_ControllerCount::live();
        QVERIFY(pl_ControllerCount::lastNumber() > 0);

        JVtest::resetProgramState();

        QCOMPARE(pl_Inactivity::lastActivityMinute(), qint64(0));
        QCOMPARE(pl_Inactivity::lastConfirmedMinute(), qint64(0));
        QVERIFY(!pl_Inactivity::warningShown());
        QVERIFY(question.isNull());
        QVERIFY(!pl_Inactivity::question());
        QVERIFY(!pl_LookupStore::list(3));
        QVERIFY(!pl_LookupStore::fullReported(3));
        QVERIFY(!pl_LookupStore::requested(4));
        QCOMPARE(pl_AccountControl::level(), 0);
        // Numbering restarts: lastNumber goes to 0 and the next controller gets 1.
        QCOMPARE(pl_ControllerCount::lastNumber(), 0);
        QCOMPARE(pl_ControllerCount::live(), live);
        pl_Controller next(nullptr, nullptr, QString(), QString());
        QCOMPARE(JVsessionFixture::controllerNumber(&next), 1);
    }
};

// FramingTest declares Q_OBJECT in this .cpp file, so the moc output for it is included on the
// next line.
JV_TEST_MAIN(FramingTest)
#include "tst_framing.moc"
