// The framer on its own: what comes out of the stream (command lines with their numbers, crash
// reports), what stays held, a line taken while more text is appended, the cap on held text and
// the bounded field split.

#include "core/jvprotocol.h"
#include "dispatcher/pl_Framer.h"

#include <QtTest>

namespace {

// Every line that comes out: "<number>:<text>" for a command line, "crash:<text>" for a crash.
QStringList drain(pl_Framer &framer)
{
    QStringList out;
    pl_Framer::Line line;
    while (framer.next(&line))
        out << (line.kind == pl_Framer::CrashLine ? QStringLiteral("crash")
                                                  : QString::number(line.tag)) +
                   QLatin1Char(':') + line.text;
    return out;
}

const QRegularExpression DROPPED(QStringLiteral("unfinished command .*dropped"));

} // namespace

class FramerTest : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<QStringList>("deliveries");
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("pending");
        QTest::addColumn<int>("dropped");

        QTest::newRow("numbers by tag")
            << QStringList{"<OPERATE>|P|</OPERATE>\n<REDIRECT>|h|</REDIRECT>\n"}
            << QStringList{"0:<OPERATE>|P|</OPERATE>", "21:<REDIRECT>|h|</REDIRECT>"} << QString()
            << 0;
        QTest::newRow("whole rest without a line end, then more text")
            << QStringList{"<FORM>|A|</FORM>", "\n<LV>|B|</LV>\n<TF>|C"}
            << QStringList{"1:<FORM>|A|</FORM>", "2:<LV>|B|</LV>"} << QString("<TF>|C") << 0;
        QTest::newRow("line broken over reads and lines")
            << QStringList{"<FILEMO\n", "VE>|GET|a\nb|</FILEM", "OVE>\n"}
            << QStringList{"12:<FILEMOVE>|GET|ab|</FILEMOVE>"} << QString() << 0;
        QTest::newRow("crash report, with and without its line end")
            << QStringList{"x Segmentation fault y\n<SYS>|A|</SYS>\nSegmentation fa", "ult"}
            << QStringList{"crash:x Segmentation fault y", "18:<SYS>|A|</SYS>",
                           "crash:Segmentation fault"}
            << QString() << 0;
        QTest::newRow("unfinished lines dropped by whole ones")
            << QStringList{"<TF>|ADD|5001|3\n<LV>|A|</LV>\n<LV>|ADD|1|</FORM>\n",
                           "<MENU>|M|</MENU>"}
            << QStringList{"2:<LV>|A|</LV>", "6:<MENU>|M|</MENU>"} << QString() << 2;
        QTest::newRow("noise and fragments")
            << QStringList{"hello\n<XYZ\n<FO"} << QStringList() << QString("<FO") << 0;
    }

    void lines()
    {
        QFETCH(QStringList, deliveries);
        QFETCH(QStringList, out);
        QFETCH(QString, pending);
        QFETCH(int, dropped);
        for (int i = 0; i < dropped; ++i)
            QTest::ignoreMessage(QtWarningMsg, DROPPED);
        pl_Framer framer(commandTags);
        QStringList got;
        for (const QString &text : deliveries) {
            QVERIFY(framer.append(text));
            got << drain(framer);
        }
        QCOMPARE(got, out);
        QCOMPARE(framer.pendingText(), pending);
    }

    // A crash report without its line end is searched piece by piece as it arrives: the mark is
    // found wherever a read splits it, behind other text too.
    void crashMarkSplitAnywhere_data()
    {
        QTest::addColumn<QStringList>("deliveries");
        const QString mark = QStringLiteral("Segmentation fault");
        for (int k = 1; k < mark.size(); ++k)
            QTest::newRow(qPrintable(QStringLiteral("split after %1").arg(k)))
                << QStringList{QStringLiteral("core dumped: ") + mark.left(k), mark.mid(k)};
        QTest::newRow("three pieces") << QStringList{"core dumped: Segmen", "tation fa", "ult"};
        QTest::newRow("long text before")
            << QStringList{QString(5000, QLatin1Char('x')) + QStringLiteral("Segmentation faul"),
                           QStringLiteral("t")};
    }
    void crashMarkSplitAnywhere()
    {
        QFETCH(QStringList, deliveries);
        pl_Framer framer(commandTags);
        for (int i = 0; i + 1 < deliveries.size(); ++i) {
            QVERIFY(framer.append(deliveries.at(i)));
            QCOMPARE(drain(framer), QStringList());
        }
        QVERIFY(framer.append(deliveries.last()));
        QCOMPARE(drain(framer), QStringList{QStringLiteral("crash:") + deliveries.join(QString())});
        QCOMPARE(framer.pendingText(), QString());
    }

    // Text appended while a line is being run (a nested event loop) joins the same stream: the
    // next line taken continues exactly where the stream stands.
    void textAppendedWhileALineRuns()
    {
        pl_Framer framer(commandTags);
        QVERIFY(framer.append(QStringLiteral("<FORM>|BOX|</FORM>\n<LV>|A|</LV>\n<TF>|par")));
        pl_Framer::Line line;
        QVERIFY(framer.next(&line));
        QCOMPARE(line.text, QStringLiteral("<FORM>|BOX|</FORM>"));
        QVERIFY(framer.append(QStringLiteral("t|</TF>\n<ME")));
        QCOMPARE(drain(framer), (QStringList{"2:<LV>|A|</LV>", "3:<TF>|part|</TF>"}));
        QVERIFY(framer.append(QStringLiteral("NU>|M|</MENU>\n")));
        QCOMPARE(drain(framer), QStringList{"6:<MENU>|M|</MENU>"});
        QCOMPARE(framer.pendingText(), QString());
    }

    // The held text (the unfinished line and whatever waits behind it) has a cap; text that would
    // pass it is refused and everything held is dropped. Lines already cut no longer count.
    void heldTextCap()
    {
        pl_Framer framer(commandTags);
        QCOMPARE(framer.heldLimit(), 64 * 1024 * 1024);
        QCOMPARE(framer.fieldLimit(), 100000);
        framer.setLimits(20, 10);
        QVERIFY(framer.append(QStringLiteral("<FORM>|A|</FORM>\n"))); // 17
        QCOMPARE(drain(framer), QStringList{"1:<FORM>|A|</FORM>"});
        QVERIFY(framer.append(QStringLiteral("<LV>|0123456789"))); // 15
        QVERIFY(framer.append(QStringLiteral("abcde")));           // 20: at the cap
        QVERIFY(!framer.append(QStringLiteral("f")));
        QCOMPARE(framer.pendingText(), QString());
        // A single read larger than the cap is refused whole.
        QVERIFY(!framer.append(QString(21, QLatin1Char('x'))));
        QVERIFY(framer.append(QStringLiteral("<LV>|B|</LV>\n")));
        QCOMPARE(drain(framer), QStringList{"2:<LV>|B|</LV>"});

        // While a line runs, the text cut for it no longer counts either.
        pl_Framer running(commandTags);
        running.setLimits(30, 10);
        QVERIFY(running.append(QStringLiteral("<FORM>|A|</FORM>\n<LV>|B|</LV>\n"))); // 30
        pl_Framer::Line line;
        QVERIFY(running.next(&line));
        QCOMPARE(line.text, QStringLiteral("<FORM>|A|</FORM>"));
        QVERIFY(running.append(QStringLiteral("<TF>|CCC|</TF>\n<M"))); // 13 + 17: at the cap
        QVERIFY(!running.append(QStringLiteral("E")));
        QCOMPARE(running.pendingText(), QString());
    }

    void fields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("fields");

        QTest::newRow("trimmed, empty becomes a blank")
            << QString("<FORM>| a b ||\t|</FORM>") << 100 << true
            << QStringList{"<FORM>", "a b", " ", " ", "</FORM>"};
        QTest::newRow("no bar") << QString("<FORM>") << 100 << true << QStringList{"<FORM>"};
        QTest::newRow("exactly at the cap")
            << QString("<LV>|a|b|</LV>") << 4 << true << QStringList{"<LV>", "a", "b", "</LV>"};
        QTest::newRow("one past the cap")
            << QString("<LV>|a|b|c|</LV>") << 4 << false << QStringList();
        QTest::newRow("bars only past the cap")
            << QString(50, QLatin1Char('|')) << 50 << false << QStringList();
    }

    void fields()
    {
        QFETCH(QString, line);
        QFETCH(int, limit);
        QFETCH(bool, accepted);
        QFETCH(QStringList, fields);
        pl_Framer framer(commandTags);
        framer.setLimits(pl_Framer::MAX_HELD_CHARS, limit);
        QStringList got{QStringLiteral("stale")};
        QCOMPARE(framer.splitFields(line, &got), accepted);
        QCOMPARE(got, fields);
    }

    void fieldsOfAlikeLines_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("repeated and changed fields")
            << QString("<LV>|ADD|1001|0|17|a^b|0|</LV>")
            << QString("<LV>|ADD|1001|0|18|a^c|0|</LV>")
            << QStringList{"<LV>", "ADD", "1001", "0", "18", "a^c", "0", "</LV>"};
        QTest::newRow("same length, other text")
            << QString("<LV>|ADD|1001|</LV>") << QString("<LV>|CHG|1002|</LV>")
            << QStringList{"<LV>", "CHG", "1002", "</LV>"};
        QTest::newRow("fields moved along")
            << QString("<FORM>|A|B|C|</FORM>") << QString("<FORM>|B|C| |A|</FORM>")
            << QStringList{"<FORM>", "B", "C", " ", "A", "</FORM>"};
        QTest::newRow("fewer fields, then more")
            << QString("<LV>|a|</LV>") << QString("<LV>|a| b |c|d|</LV>")
            << QStringList{"<LV>", "a", "b", "c", "d", "</LV>"};
    }

    // Each line gives its own fields, whatever the line before held.
    void fieldsOfAlikeLines()
    {
        QFETCH(QString, before);
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        pl_Framer framer(commandTags);
        QStringList first, second;
        QVERIFY(framer.splitFields(before, &first));
        const QStringList kept = first;
        QVERIFY(framer.splitFields(line, &second));
        QCOMPARE(second, fields);
        QCOMPARE(first, kept);
        // The caller's list may be the one it passed before.
        QVERIFY(framer.splitFields(before, &second));
        QCOMPARE(second, kept);
    }
};

QTEST_APPLESS_MAIN(FramerTest)
#include "tst_framer.moc"
