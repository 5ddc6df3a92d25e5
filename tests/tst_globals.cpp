/*
 * Checks the program's shared helpers against fixed inputs: font setup and screen scales,
 * style-sheet and icon lookup, date parsing, log-line formatting, palettes, file-name checks, text
 * reading and recursive copying, hardware-address formatting, system info and restart. Each slot
 * calls one helper directly and compares its result with worked values. Dialogs and process
 * launches are recorded by JVdialogs and JVlauncher, and the tests read those records (requests,
 * last request, fatal flag, quit and restart counts). The exact counts compared assume the records
 * start empty for each test.
 */
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/platform/JVplatform.h"

#include <QDir>
#include <QHostInfo>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

// Qt Test runs these private slots in the order declared, and each slot ending in _data supplies
// the rows for the slot of the same name without that ending.
class TestGlobals : public JVtestCase
{
    Q_OBJECT
private slots:
    void fontsFromSetFonts();
    void smallFontNeverShrinksToNothing();
    void undefinedFontTypeIsFatal();
    void startupFont_data();
    void startupFont();
    void scales_data();
    void scales();
    void styleSheetLookupOrder();
    void icons_data();
    void icons();
    void smileAndColonParenAreOnePicture();
    void dateFromString_data();
    void dateFromString();
    void messageFormats_data();
    void messageFormats();
    void paletteBrushes();
    void readTextFileKeepsLineEnds();
    void plainFileName_data();
    void plainFileName();
    void copyPathRules();
    void copyPathNamesWhatFailed_data();
    void copyPathNamesWhatFailed();
    void hardwareAddress_data();
    void hardwareAddress();
    void systemInfoShape();
    void restartAsksOnceAndQuits();
    void failedRestartTellsTheUser();
    void scriptedCancelAnswersLikeTheDialogs();
};

void TestGlobals::fontsFromSetFonts()
{
    QFont ten(QStringLiteral("DejaVu Sans"), 10);
    JVglobals::setFonts(0, ten);
    QCOMPARE(JVglobals::getFont(NormalFont).pointSizeF(), 10.0);
    // Kind 0 makes the small font half a point below the normal one, so 10 gives 9.5. The same
    // call also sets standardButtonSize, which must come out valid and wider than tall.
    QCOMPARE(JVglobals::getFont(SmallFont).pointSizeF(), 9.5);
    QVERIFY(standardButtonSize.isValid());
    QVERIFY(standardButtonSize.width() > standardButtonSize.height());

    // Other kinds change nothing.
    JVglobals::setFonts(1, QFont(QStringLiteral("DejaVu Sans"), 20));
    // After kind 1 is given a 20-point font, the normal font is still the 10-point one from kind
    // 0.
    QCOMPARE(JVglobals::getFont(NormalFont).pointSizeF(), 10.0);
}

// A font sized in pixels passes its pixel size to the small font unchanged. A 0.5-point font,
// which half a point less would bring to zero, must still give a small font above zero points.
void TestGlobals::smallFontNeverShrinksToNothing()
{
    QFont pixel(QStringLiteral("DejaVu Sans"));
    pixel.setPixelSize(12);
    JVglobals::setFonts(0, pixel);
    QCOMPARE(smallFont.pixelSize(), 12);

    QFont half(QStringLiteral("DejaVu Sans"));
    half.setPointSizeF(0.5);
    JVglobals::setFonts(0, half);
    QVERIFY(smallFont.pointSizeF() > 0);
}

void TestGlobals::undefinedFontTypeIsFatal()
{
    // Font type 2 is undefined. The call still returns the application font, but it also raises
    // the recorded fatal error whose text, single button text and window title (argv[0]) are
    // checked below.
    const QFont font = JVglobals::getFont(2);
    QCOMPARE(font, QApplication::font());
    QVERIFY(JVdialogs::fatalRaised());
    const JVdialogs::Request r = JVdialogs::lastRequest();
    QCOMPARE(r.kind, JVdialogs::FatalError);
    QCOMPARE(r.text, QStringLiteral("Undefined fonttype =2"));
    QCOMPARE(r.buttons, QStringList{QStringLiteral(
                            "Please call technical support!\n\nApplication will now exit.")});
    QCOMPARE(r.title, QCoreApplication::arguments().at(0));

    // The quit goes through the launcher like every other: the recorded run keeps its event
    // loops, which a direct quit would end before they start.
    QCOMPARE(JVlauncher::quitCount(), 1);
    // A fresh loop that exits with 7 from a zero timer proves that loops still run after the
    // recorded quit.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
}

// Scale is 1024 over the screen's line count (600 lines uses 1075.2 instead). At exactly 1.0 the
// startup font is Times at 14 points and weight 75. Otherwise it keeps the application font's 9
// points, and its weight 75 depends on the row: the 1080-line row is the only one without it.
void TestGlobals::startupFont_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<bool>("times");
    QTest::addColumn<bool>("bold");
    QTest::newRow("1024 lines") << 1.0 << true << true;
    QTest::newRow("1080 lines") << 1024.0 / 1080 << false << false;
    QTest::newRow("2160 lines") << 1024.0 / 2160 << false << true;
    QTest::newRow("600 lines") << 600 / 1075.2 << false << true;
}

void TestGlobals::startupFont()
{
    QFETCH(double, scale);
    QFETCH(bool, times);
    QFETCH(bool, bold);
    QFont app(QStringLiteral("DejaVu Sans"), 9);
    const QFont font = JVglobals::startupFontFor(scale, app);
    QCOMPARE(font.family() == QLatin1String("Times"), times);
    QCOMPARE(font.weight() == 75, bold);
    if (times)
        QCOMPARE(font.pointSize(), 14);
    else
        QCOMPARE(font.pointSize(), 9);
}

// At 1024 primary lines the scale is exactly 1.0 even with a 2048-line desktop. A single 768-line
// screen gives 768/1075.2, about 0.714, and the other heights give 1024/height. Width scale is
// 1024/1344, about 0.762, at 1024 pixels and is capped at 1.0 from 1280 up.
void TestGlobals::scales_data()
{
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("desktop");
    QTest::addColumn<double>("scale");
    QTest::newRow("exactly 1024") << 1024 << 2048 << 1.0;
    QTest::newRow("single 768") << 768 << 768 << 768 / 1075.2;
    QTest::newRow("1080") << 1080 << 1080 << 1024.0 / 1080;
    QTest::newRow("2160") << 2160 << 2160 << 1024.0 / 2160;
}

void TestGlobals::scales()
{
    QFETCH(int, primary);
    QFETCH(int, desktop);
    QFETCH(double, scale);
    QCOMPARE(JVglobals::screenScaleFor(primary, desktop), scale);
    QCOMPARE(JVglobals::widthScaleFor(1024), 1024 / 1344.0);
    QCOMPARE(JVglobals::widthScaleFor(1280), 1.0);
    QCOMPARE(JVglobals::widthScaleFor(1920), 1.0);
}

void TestGlobals::styleSheetLookupOrder()
{
    // The data directory's sheet wins over the application directory's; neither gives "".
    const QString appCss = QCoreApplication::applicationDirPath() + QStringLiteral("/css");
    // The relative "css" folder is the data directory's sheet folder, created in the current
    // directory. The application-directory one sits beside the executable.
    QDir().mkpath(appCss);
    QDir().mkpath(QStringLiteral("css"));
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(appCss + QStringLiteral("/jvtest_both.css"), "app");
    write(QStringLiteral("css/jvtest_both.css"), "data");
    write(appCss + QStringLiteral("/jvtest_app7.css"), "numbered");
    // Both folders hold jvtest_both.css, and the lookup returns the data directory's "data".
    QCOMPARE(JVglobals::loadStyleSheet(QStringLiteral("jvtest_both")), QStringLiteral("data"));
    // The numbered lookup appends the number to the base name, so "jvtest_app" and 7 find
    // jvtest_app7.css in the application directory.
    QCOMPARE(JVglobals::loadNumberedStyleSheet(QStringLiteral("jvtest_app"), 7),
             QStringLiteral("numbered"));
    // With no sheet in either folder the result is an empty string.
    QCOMPARE(JVglobals::loadStyleSheet(QStringLiteral("jvtest_missing")), QString());
    // Only the application-directory files are removed here. The data-directory sheet written
    // above remains.
    QFile::remove(appCss + QStringLiteral("/jvtest_both.css"));
    QFile::remove(appCss + QStringLiteral("/jvtest_app7.css"));
}

// Twenty-two tags must each find an icon. Lookup is exact: lower case, a trailing blank or an
// empty tag finds nothing.
void TestGlobals::icons_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("found");
    for (const char *tag :
         {"[PCLIP]", "[_]",    "[X]",    "[WARN]",  "[OK]",    "[NOGO]",  "[:)]",   "[SMILE]",
          "[:(]",    "[SAD]",  "[TIP]",  "[RFLAG]", "[GFLAG]", "[ABORT]", "[INFO]", "[PDF]",
          "[BELL]",  "[REDO]", "[WORD]", "[BUDDY]", "[PHONE]", "[GOOGLY]"})
        QTest::newRow(tag) << QString::fromLatin1(tag) << true;
    QTest::newRow("case matters") << "[pclip]" << false;
    QTest::newRow("whole tag only") << "[OK] " << false;
    QTest::newRow("empty") << "" << false;
}

void TestGlobals::icons()
{
    QFETCH(QString, tag);
    QFETCH(bool, found);
    QCOMPARE(!JVglobals::iconFor(tag).isNull(), found);
}

void TestGlobals::smileAndColonParenAreOnePicture()
{
    // Two tags share one picture, and the comparison goes through QImage so that pixels are
    // compared. SAD must give a different image.
    QCOMPARE(JVglobals::iconFor(QStringLiteral("[SMILE]")).toImage(),
             JVglobals::iconFor(QStringLiteral("[:)]")).toImage());
    QVERIFY(JVglobals::iconFor(QStringLiteral("[SMILE]")).toImage() !=
            JVglobals::iconFor(QStringLiteral("[SAD]")).toImage());
}

// Month comes first, then day, each as exactly two digits, then a four-digit year. Any single
// character may separate them, so "02-03.2020" is February 3. "1/1/2021" is rejected as too short,
// and impossible dates such as month 13 or February 30 give a null QDate.
void TestGlobals::dateFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("slashes") << "12/31/2021" << QDate(2021, 12, 31);
    QTest::newRow("any separator") << "02-03.2020" << QDate(2020, 2, 3);
    QTest::newRow("month 13") << "13/01/2021" << QDate();
    QTest::newRow("February 30") << "02/30/2021" << QDate();
    QTest::newRow("too short") << "1/1/2021" << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TestGlobals::dateFromString()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(JVglobals::dateFromString(text), date);
}

// Debug and info lines hold only level and text. Warning, critical and fatal lines add the context
// in parentheses as file:line, function.
void TestGlobals::messageFormats_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("debug") << int(QtDebugMsg) << QByteArray("Debug: hello\n");
    QTest::newRow("info") << int(QtInfoMsg) << QByteArray("Info: hello\n");
    QTest::newRow("warning") << int(QtWarningMsg) << QByteArray("Warning: hello (f.cpp:12, fn)\n");
    QTest::newRow("critical") << int(QtCriticalMsg)
                              << QByteArray("Critical: hello (f.cpp:12, fn)\n");
    QTest::newRow("fatal") << int(QtFatalMsg) << QByteArray("Fatal: hello (f.cpp:12, fn)\n");
}

void TestGlobals::messageFormats()
{
    QFETCH(int, type);
    QFETCH(QByteArray, expected);
    QMessageLogContext context("f.cpp", 12, "fn", "default");
    QCOMPARE(JVglobals::formatMessage(QtMsgType(type), context, QStringLiteral("hello")), expected);
    QMessageLogContext empty;
    if (type == QtWarningMsg)
        QCOMPARE(JVglobals::formatMessage(QtWarningMsg, empty, QStringLiteral("x")),
                 QByteArray("Warning: x (:0, )\n"));
}

void TestGlobals::paletteBrushes()
{
    // The six colours go in argument order to Disabled, Inactive and Active, each as window text
    // then window background.
    const QPalette p = JVglobals::makePalette(QPalette(), Qt::red, Qt::green, Qt::blue, Qt::cyan,
                                              Qt::magenta, Qt::yellow);
    QCOMPARE(p.color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(p.color(QPalette::Disabled, QPalette::Window), QColor(Qt::green));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::blue));
    QCOMPARE(p.color(QPalette::Inactive, QPalette::Window), QColor(Qt::cyan));
    QCOMPARE(p.color(QPalette::Active, QPalette::WindowText), QColor(Qt::magenta));
    QCOMPARE(p.color(QPalette::Active, QPalette::Window), QColor(Qt::yellow));
}

// A name is refused if it is empty, "." or "..", or holds a slash, backslash, control character or
// any colon. It is also refused if the part before its first dot, with trailing blanks, is a
// device name in any case: CON, PRN, AUX, NUL, COM1–COM9 or LPT1–LPT9. The same letters inside a
// longer part ("CONSOLE"), after the first dot ("my.CON"), COM0 and LPT10 pass.
void TestGlobals::plainFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");
    QTest::newRow("plain") << "logo.png" << true;
    QTest::newRow("dots inside") << "a..b.png" << true;
    QTest::newRow("hidden") << ".profile" << true;
    QTest::newRow("device name inside a longer one") << "CONSOLE.png" << true;
    QTest::newRow("device name after another part") << "my.CON" << true;
    QTest::newRow("COM0 is no device") << "COM0" << true;
    QTest::newRow("LPT10 is no device") << "LPT10.txt" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot-dot") << ".." << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("control character") << "a\tb" << false;
    QTest::newRow("drive relative") << "C:evil" << false;
    QTest::newRow("alternate stream") << "x:stream" << false;
    QTest::newRow("colon at the end") << "name:" << false;
    QTest::newRow("CON") << "CON" << false;
    QTest::newRow("NUL with extension") << "NUL.png" << false;
    QTest::newRow("lower case") << "prn" << false;
    QTest::newRow("mixed case with extension") << "aUx.tar.gz" << false;
    QTest::newRow("COM1") << "COM1" << false;
    QTest::newRow("com9 with extension") << "com9.log" << false;
    QTest::newRow("LPT1") << "LPT1" << false;
    QTest::newRow("lpt9 with extension") << "lpt9.txt" << false;
    QTest::newRow("device name and blanks") << "NUL .txt" << false;
}

void TestGlobals::plainFileName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(JVglobals::isPlainFileName(name), plain);
}

void TestGlobals::readTextFileKeepsLineEnds()
{
    QFile f(QStringLiteral("label.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file holds UTF-8 bytes beyond ASCII and ends with a newline. The read must decode them
    // as UTF-8 and keep both "\n" line ends.
    f.write("Line one\nZw\xc3\xb6lf\n");
    f.close();
    QCOMPARE(JVglobals::readTextFile(QStringLiteral("label.txt")),
             QString::fromUtf8("Line one\nZw\xc3\xb6lf\n"));
    // A missing file reads as an empty string rather than failing.
    QCOMPARE(JVglobals::readTextFile(QStringLiteral("no-such-file.txt")), QString());
}

void TestGlobals::copyPathRules()
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    QDir().mkpath(src + QStringLiteral("/sub/deeper"));
    QFile a(src + QStringLiteral("/a.txt"));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("A");
    a.close();
    QFile b(src + QStringLiteral("/sub/deeper/b.txt"));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("B");
    b.close();

    const QString dst = tmp.path() + QStringLiteral("/dst/nested");
    // A missing source fails before anything is made.
    QVERIFY(!JVglobals::copyPath(tmp.path() + QStringLiteral("/absent"), dst, false));
    // The destination's parents (dst/nested) are created, and the copy goes down through
    // sub/deeper.
    QVERIFY(JVglobals::copyPath(src, dst, false));
    QVERIFY(QFile::exists(dst + QStringLiteral("/a.txt")));
    QVERIFY(QFile::exists(dst + QStringLiteral("/sub/deeper/b.txt")));
    // An existing destination is left alone unless overwriting is asked for.
    QFile::remove(dst + QStringLiteral("/a.txt"));
    // Without overwrite the whole copy is refused, not just the clashing files: a.txt, now absent
    // from the target, is not put back.
    QVERIFY(!JVglobals::copyPath(src, dst, false));
    QVERIFY(!QFile::exists(dst + QStringLiteral("/a.txt")));
    QVERIFY(JVglobals::copyPath(src, dst, true));
    QVERIFY(QFile::exists(dst + QStringLiteral("/a.txt")));
}

// Each fault must hold for root too, who reads and writes past any file mode: a folder nobody
// can write in, a file standing where a folder goes, a file even root cannot read, and a folder
// whose path grows past what the system takes.
void TestGlobals::copyPathNamesWhatFailed_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("copied");
    QTest::newRow("read-only target folder") << "read-only target" << false;
    QTest::newRow("a file where the target folder goes") << "file in the way" << false;
    QTest::newRow("a file that cannot be read") << "unreadable file" << true;
    QTest::newRow("a sub-folder that cannot be made") << "sub-folder" << true;
}

void TestGlobals::copyPathNamesWhatFailed()
{
    QFETCH(QString, fault);
    QFETCH(bool, copied);
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    QVERIFY(QDir().mkpath(src));
    QVERIFY(JVtest::writeFile(src + QStringLiteral("/a.txt"), "A"));
    QString dst = tmp.path() + QStringLiteral("/dst");
    QString unmade;
    if (fault == QLatin1String("read-only target")) {
        // Nothing can be made in /proc, whoever asks.
        dst = QStringLiteral("/proc/jolvane-copy-test/dst");
    } else if (fault == QLatin1String("file in the way")) {
        QVERIFY(JVtest::writeFile(tmp.path() + QStringLiteral("/blocker"), "not a folder"));
        dst = tmp.path() + QStringLiteral("/blocker/dst");
    } else if (fault == QLatin1String("unreadable file")) {
        // A write-only kernel attribute: opening it to read is refused even to root.
        QDir bus(QStringLiteral("/sys/bus"));
        QString writeOnly;
        // Each /sys/bus entry's uevent is probed. The first one that is a regular file yet refuses
        // a read-only open becomes the unreadable file, and the test is skipped if none exists.
        for (const QString &name : bus.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString candidate = bus.filePath(name + QStringLiteral("/uevent"));
            QFile probe(candidate);
            if (QFileInfo(candidate).isFile() && !probe.open(QIODevice::ReadOnly)) {
                writeOnly = candidate;
                break;
            }
        }
        if (writeOnly.isEmpty())
            QSKIP("no write-only kernel attribute to stand for an unreadable file");
        // The attribute is linked into the source as locked.txt, so the failure is reported under
        // the target-side name dst/locked.txt.
        QVERIFY(QFile::link(writeOnly, src + QStringLiteral("/locked.txt")));
    } else {
        // The source's folders fit in a path; below the longer target they do not.
        const QString part = QString(200, QLatin1Char('n'));
        // Worked sizes: the target gains 10 levels of 201 characters (about 2010), and the
        // source's 12 levels (about 2412) then go below it. Only the copy's paths pass about 4400
        // characters, so a folder partway down cannot be made.
        for (int level = 0; level < 10; ++level)
            dst += QLatin1Char('/') + part;
        QString deep = src;
        for (int level = 0; level < 12; ++level)
            deep += QLatin1Char('/') + part;
        QVERIFY(QDir().mkpath(deep));
        QVERIFY(JVtest::writeFile(deep + QStringLiteral("/b.txt"), "B"));
    }

    QStringList failed;
    QCOMPARE(JVglobals::copyPath(src, dst, false, &failed), copied);
    // Exactly one path is named per fault, whether the copy as a whole returned true or false.
    QCOMPARE(failed.size(), 1);
    if (fault == QLatin1String("unreadable file")) {
        QCOMPARE(failed.at(0), dst + QStringLiteral("/locked.txt"));
    } else if (fault == QLatin1String("sub-folder")) {
        // The deepest folder that could be made holds nothing of what belongs below it.
        QVERIFY(failed.at(0).startsWith(dst + QStringLiteral("/n")));
        QVERIFY(!QFileInfo::exists(failed.at(0)));
        // The failing folder's parent was made, so the reported path is the first level that could
        // not be.
        QVERIFY(QFileInfo(QFileInfo(failed.at(0)).path()).isDir());
    } else {
        QCOMPARE(failed.at(0), dst);
    }
    // What could be copied was.
    if (copied)
        QCOMPARE(JVtest::readFile(dst + QStringLiteral("/a.txt")), QByteArray("A"));
}

void TestGlobals::hardwareAddress_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("lower case") << "0a:1b:2c:3d:4e:5f"
                                << "0A:1B:2C:3D:4E:5F";
    QTest::newRow("dashes") << "00-11-22-33-44-55"
                            << "00:11:22:33:44:55";
    QTest::newRow("all zero") << "00:00:00:00:00:00"
                              << "??:??:??:??:??:??";
    QTest::newRow("none") << ""
                          << "??:??:??:??:??:??";
    QTest::newRow("too long") << "00:11:22:33:44:55:66:77"
                              << "??:??:??:??:??:??";
}

void TestGlobals::hardwareAddress()
{
    QFETCH(QString, raw);
    QFETCH(QString, formatted);
    QCOMPARE(JVplatform::formatHardwareAddress(raw), formatted);
    // The machine's own address must come out in one of the two shapes, so machines without one
    // still pass.
    QVERIFY(
        QRegularExpression(QStringLiteral("^([0-9A-F]{2}:){5}[0-9A-F]{2}$|^(\\?\\?:){5}\\?\\?$"))
            .match(JVglobals::macAddress())
            .hasMatch());
}

void TestGlobals::systemInfoShape()
{
    // Host name, product type and product version joined by commas, with no spaces.
    QCOMPARE(JVglobals::systemInfo(), QHostInfo::localHostName() + QLatin1Char(',') +
                                          QSysInfo::productType() + QLatin1Char(',') +
                                          QSysInfo::productVersion());
}

void TestGlobals::restartAsksOnceAndQuits()
{
    // The restart launches the program's own executable once and, when that launch succeeds, shows
    // no dialog.
    JVglobals::restartApplication();
    QCOMPARE(JVlauncher::restartCount(), 1);
    QCOMPARE(JVlauncher::started().first().program, QCoreApplication::applicationFilePath());
    QVERIFY(JVdialogs::requests().isEmpty());
}

void TestGlobals::failedRestartTellsTheUser()
{
    // Recording is set back to (true, true) before any check, so a failing check, which returns
    // from the slot at once, cannot leave later tests with this setting. Under (true, false) the
    // restart is still counted once and then shows one message box.
    JVlauncher::setRecording(true, false);
    JVglobals::restartApplication();
    JVlauncher::setRecording(true, true);
    QCOMPARE(JVlauncher::restartCount(), 1);
    QCOMPARE(JVdialogs::requests().size(), 1);
    QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::MessageBox);
}

void TestGlobals::scriptedCancelAnswersLikeTheDialogs()
{
    // Nothing queued is a cancel: each input asked for gives what its real dialog gives then.
    bool ok = true;
    // With no scripted answers each input behaves as cancelled and sets ok to false. getItem gives
    // the item at the current index ("two"), getInt its start value 5, and getText an empty string
    // rather than its start text. getFont gives back the initial font and getColor an invalid
    // colour, and all five calls are recorded as requests.
    QCOMPARE(JVdialogs::getItem(nullptr, QStringLiteral("t"), QStringLiteral("l"),
                                {QStringLiteral("one"), QStringLiteral("two")}, 1, &ok),
             QStringLiteral("two"));
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(JVdialogs::getInt(nullptr, QStringLiteral("t"), QStringLiteral("l"), 5, 0, 9, &ok), 5);
    QVERIFY(!ok);
    ok = true;
    QCOMPARE(JVdialogs::getText(nullptr, QStringLiteral("t"), QStringLiteral("l"),
                                QStringLiteral("start"), &ok),
             QString());
    QVERIFY(!ok);
    const QFont initial(QStringLiteral("DejaVu Sans"), 11);
    QCOMPARE(JVdialogs::getFont(&ok, initial, nullptr, QStringLiteral("t")), initial);
    QVERIFY(!ok);
    QVERIFY(!JVdialogs::getColor(Qt::red, nullptr, QStringLiteral("t")).isValid());
    QCOMPARE(JVdialogs::requests().size(), 5);
}

JV_TEST_MAIN(TestGlobals)
#include "tst_globals.moc"
