/*
 * Qt Test cases for SessionData, which keeps a 1340-byte session record in a file and eight
 * switches in the QSettings store. Save writes the record first and the store second, and reports
 * a failure in a "Settings Save Issue" box. Restore reads the file and every switch, applies the
 * stored font and updates the global switches, and raises a fatal error when no file is found.
 * load reads the record and only some switches, and stays silent when the file is missing. Dialogs
 * are recorded by JVdialogs rather than shown, so each test inspects them, and initTest empties
 * the store before every test.
 */
#include "JVfailingSave.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/SessionData.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

void clearStore()
{
    // Uses the application's default QSettings location, the same store SessionData reads and
    // writes.
    QSettings settings;
    settings.clear();
    // sync pushes the cleared store to disk, so a store opened later by file name also sees it
    // empty.
    settings.sync();
}

// userNameSave, multiServer, language, displayPingInfo, cssStylesheets, useThemes,
// inactivityWarning, addEditServers.
QVariantList switches(const SessionData &data)
{
    // The order matches defaultSwitches, so one QCOMPARE checks all eight values and their
    // positions.
    return {data.userNameSave,   data.multiServer, data.language,          data.displayPingInfo,
            data.cssStylesheets, data.useThemes,   data.inactivityWarning, data.addEditServers};
}
// Defaults a fresh SessionData is expected to hold after a restore from an empty store.
const QVariantList defaultSwitches = {true,  false, QStringLiteral("English"), false, true, true,
                                      false, true};

// True only if a recorded plain MessageBox has exactly this title and its text contains textPart.
// Fatal errors and other kinds are skipped.
bool hasRequest(const QString &title, const QString &textPart)
{
    for (const JVdialogs::Request &r : JVdialogs::requests()) {
        if (r.kind == JVdialogs::MessageBox && r.title == title && r.text.contains(textPart))
            return true;
    }
    return false;
}
} // namespace

class TestSessionData : public JVtestCase
{
    Q_OBJECT

private:
    // Each test run gets its own folder, so the file names used below cannot clash with real
    // session files.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }

protected:
    // Runs before every test, so switches saved by one test cannot leak into the next.
    void initTest() override { clearStore(); }

private slots:
    void textFieldsAreCutAndTerminated_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("stored");

        // 100 characters whose 64th character is a 'b', so a cut at 63 leaves 60 'a' and 3 'b'.
        const QString hundred = QString(60, QLatin1Char('a')) + QString(40, QLatin1Char('b'));
        // Each row gives a field's offset and size, the text written, and the Latin-1 bytes
        // expected before the zero fill.
        QTest::newRow("address cut at 63") << 32 << 64 << hundred << hundred.left(63).toLatin1();
        QTest::newRow("user name short") << 96 << 32 << "abc" << QByteArray("abc");
        QTest::newRow("user name cut at 31")
            << 96 << 32 << QString(40, QLatin1Char('u')) << QByteArray(31, 'u');
        QTest::newRow("application cut at 63")
            << 160 << 64 << QString(64, QLatin1Char('x')) << QByteArray(63, 'x');
        // Characters with no Latin-1 form are expected as '?' in the stored bytes.
        QTest::newRow("family outside Latin-1")
            << 224 << 64 << QString::fromUtf8("Zo\xc3\xab \xe2\x82\xac\xf0\x9d\x84\x9e")
            << QByteArray("Zo\xeb ??");
    }

    void textFieldsAreCutAndTerminated()
    {
        QFETCH(int, offset);
        QFETCH(int, size);
        QFETCH(QString, text);
        QFETCH(QByteArray, stored);

        SessionData data;
        // A longer earlier value must not survive behind the new one.
        data.record.setTextAt(offset, size, QString(size, QLatin1Char('#')));
        // The field was first filled with '#', so this checks that every byte after the new text
        // is cleared, not just the first NUL.
        data.record.setTextAt(offset, size, text);
        const QByteArray field = data.record.bytes().mid(offset, size);
        QCOMPARE(field.left(stored.size()), stored);
        // A field of size n keeps at most n-1 characters and zero-fills the rest. For a 32-byte
        // field holding "abc", that is 3 bytes of text and 29 NULs.
        QCOMPARE(field.mid(stored.size()), QByteArray(size - stored.size(), '\0'));
        // Neighbouring bytes are untouched.
        QCOMPARE(data.record.bytes().at(offset - 1), '\0');
        // Checks the bytes just outside the field stay zero.
        QCOMPARE(data.record.bytes().at(offset + size), '\0');
    }

    void settersWriteTheirFields()
    {
        SessionData data;
        // 100 characters go into the 64-byte address at offset 32. The test expects 63 of them and
        // a NUL at byte 95.
        data.setServerAddress(QString(100, QLatin1Char('s')));
        data.setUserName(QStringLiteral("abc"));
        const QByteArray bytes = data.record.bytes();
        QCOMPARE(bytes.mid(32, 63), QByteArray(63, 's'));
        QCOMPARE(bytes.at(95), '\0');
        QCOMPARE(bytes.mid(96, 32), QByteArray("abc") + QByteArray(29, '\0'));
        // Reading the field back stops at the NUL, giving the 63 characters.
        QCOMPARE(data.record.serverAddress(), QString(63, QLatin1Char('s')));
    }

    void serverPort_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<int>("expected");
        // The record starts at 8443; refused ports leave it there.
        QTest::newRow("lowest") << 1 << 1;
        QTest::newRow("highest") << 65535 << 65535;
        QTest::newRow("both bytes") << 0x1234 << 0x1234;
        // Only 1 to 65535 are accepted, and any other value leaves the previous port in place.
        QTest::newRow("zero refused") << 0 << 8443;
        QTest::newRow("negative refused") << -5 << 8443;
        QTest::newRow("one past refused") << 65536 << 8443;
        // Cut to 16 bits, 70000 would become 4464. The row checks that it is refused instead.
        QTest::newRow("70000 refused, not wrapped") << 70000 << 8443;
    }

    void serverPort()
    {
        QFETCH(int, port);
        QFETCH(int, expected);
        SessionData data;
        // Sets a known port first, so a refused value is seen to leave 8443 rather than zero.
        data.setServerPort(8443);
        data.setServerPort(port);
        QCOMPARE(int(data.record.serverPort()), expected);
        // The port is stored little-endian at bytes 308 and 309: 0x1234 gives 0x34 and then 0x12.
        QCOMPARE(quint8(data.record.bytes().at(308)), quint8(expected & 0xFF));
        QCOMPARE(quint8(data.record.bytes().at(309)), quint8(expected >> 8));
    }

    void saveWritesTheLayout()
    {
        const QString file = path(QStringLiteral("layout.dat"));
        SessionData data;
        data.setServerAddress(QStringLiteral("host.example"));
        data.setUserName(QStringLiteral("alice"));
        data.record.setStartApplication(QStringLiteral("ACCOUNTS"));
        QFont font(QStringLiteral("DejaVu Sans"), 11);
        font.setWeight(63);
        font.setItalic(true);
        data.record.setFont(font);
        // 0x2A1F is stored low byte first, as 1f 2a at offset 308.
        data.setServerPort(0x2A1F);
        QFile f(file);
        QVERIFY(data.Save(f));

        const QByteArray bytes = JVtest::readFile(file);
        // Layout checked below: address at 32, user name at 96, application at 160, font family at
        // 224, 32-bit little-endian values from 288, port at 308, and zeros up to byte 1340.
        QCOMPARE(bytes.size(), 1340);
        QCOMPARE(bytes.left(32), QByteArray(32, '\0'));
        QCOMPARE(bytes.mid(32, 13), QByteArray("host.example\0", 13));
        QCOMPARE(bytes.mid(96, 6), QByteArray("alice\0", 6));
        QCOMPARE(bytes.mid(128, 32), QByteArray(32, '\0'));
        QCOMPARE(bytes.mid(160, 9), QByteArray("ACCOUNTS\0", 9));
        QCOMPARE(bytes.mid(224, 12), QByteArray("DejaVu Sans\0", 12));
        // Point size 11 as a 32-bit little-endian value.
        QCOMPARE(bytes.mid(288, 4), QByteArray("\x0b\0\0\0", 4));
        // Weight 63 as given to setWeight.
        QCOMPARE(bytes.mid(292, 4), QByteArray("\x3f\0\0\0", 4));
        QCOMPARE(bytes.mid(296, 4), QByteArray("\x01\0\0\0", 4));
        // The two 32-bit fields at 296 and 300 both hold 1 for this weight-63 italic font.
        QCOMPARE(bytes.mid(300, 4), QByteArray("\x01\0\0\0", 4));
        // Compared as raw bytes. The shipped default file holds the same value, as checked in
        // firstStartUsesTheInstalledDefault.
        QCOMPARE(bytes.mid(304, 4), QByteArray("\xe2\xe3\x80\x00", 4));
        QCOMPARE(bytes.mid(308, 2), QByteArray("\x1f\x2a", 2));
        QCOMPARE(bytes.mid(310), QByteArray(1030, '\0'));

        SessionData back;
        QFile g(file);
        back.Restore(g);
        QVERIFY(!JVdialogs::fatalRaised());
        // Restore followed by reading the record back must give the file byte for byte.
        QCOMPARE(back.record.bytes(), bytes);
    }

    void restoreAppliesTheStoredFont_data()
    {
        QTest::addColumn<qint32>("pointSize");
        QTest::addColumn<qint32>("weight");
        QTest::addColumn<qint32>("bold");
        QTest::addColumn<qint32>("italic");
        QTest::addColumn<int>("expectedWeight");

        // A nonzero bold field gives weight 75 whatever the weight field says. A zero bold field
        // gives 50, even for weight 87.
        QTest::newRow("bold field wins over weight") << 12 << 25 << 1 << 0 << 75;
        QTest::newRow("heavy weight without bold") << 12 << 87 << 0 << 0 << 50;
        QTest::newRow("italic") << 9 << 50 << 0 << 7 << 50;
        QTest::newRow("no size keeps the default") << 0 << 50 << 0 << 0 << 50;
        // A size of zero or below leaves the QFont default point size. Bold is still applied.
        QTest::newRow("negative size keeps the default") << -3 << 50 << 1 << 0 << 75;
    }

    void restoreAppliesTheStoredFont()
    {
        QFETCH(qint32, pointSize);
        QFETCH(qint32, weight);
        QFETCH(qint32, bold);
        QFETCH(qint32, italic);
        QFETCH(int, expectedWeight);

        SessionRecord image;
        image.setFontFamily(QStringLiteral("DejaVu Serif"));
        image.setPointSize(pointSize);
        image.setWeight(weight);
        // Writes the raw flag fields directly, so values other than 0 and 1, such as italic 7, can
        // be tested.
        image.setInt32At(SessionRecord::BoldOffset, bold);
        image.setInt32At(SessionRecord::ItalicOffset, italic);
        const QString file = path(QStringLiteral("font.dat"));
        QVERIFY(JVtest::writeFile(file, image.bytes()));

        // Puts the global fonts at a known different family and size, so the checks below can only
        // pass if Restore changed them.
        setFontsToProbe();
        SessionData data;
        QFile f(file);
        data.Restore(f);
        QCOMPARE(normalFont.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(normalFont.weight(), expectedWeight);
        QCOMPARE(normalFont.italic(), italic != 0);
        QCOMPARE(normalFont.pointSize(), pointSize > 0 ? pointSize : QFont().pointSize());
        // smallFont is expected to be exactly half a point below normalFont.
        QCOMPARE(smallFont.pointSizeF(), normalFont.pointSizeF() - 0.5);
    }

    void readingIsBoundedByTheFile_data()
    {
        QTest::addColumn<int>("fileSize");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<int>("port");

        // The in-memory record holds "old" values first; the file holds A/B/port 0x0102.
        QTest::newRow("empty file keeps everything") << 0 << "old-host-name"
                                                     << "old-user" << 9000;
        // Only 8 address bytes are read, and they overwrite the start of "old-host-name" in place:
        // "old-host" becomes "AAAAAAAA" and "-name" stays.
        QTest::newRow("cut inside the address") << 40 << "AAAAAAAA-name"
                                                << "old-user" << 9000;
        // 308 bytes end just before the port, so both text fields come from the file and port 9000
        // remains.
        QTest::newRow("cut before the port")
            << 308 << QString(64, QLatin1Char('A')) << QString(32, QLatin1Char('B')) << 9000;
        // Bytes 02 01 at 308 read little-endian give 0x0102.
        QTest::newRow("whole record")
            << 1340 << QString(64, QLatin1Char('A')) << QString(32, QLatin1Char('B')) << 0x0102;
        // Bytes past 1340 are ignored, and the record stays at 1340 bytes, as checked below.
        QTest::newRow("longer file")
            << 1400 << QString(64, QLatin1Char('A')) << QString(32, QLatin1Char('B')) << 0x0102;
    }

    void readingIsBoundedByTheFile()
    {
        QFETCH(int, fileSize);
        QFETCH(QString, address);
        QFETCH(QString, userName);
        QFETCH(int, port);

        // Fields filled to their last byte, with no NUL: a read must stop at the field's end.
        QByteArray image(1400, '\0');
        image.replace(32, 64, QByteArray(64, 'A'));
        image.replace(96, 32, QByteArray(32, 'B'));
        // The port low byte comes first.
        image[308] = 0x02;
        image[309] = 0x01;
        const QString file = path(QStringLiteral("cut.dat"));
        // Writes only the first fileSize bytes, so each row sees a different cut.
        QVERIFY(JVtest::writeFile(file, image.left(fileSize)));

        SessionData data;
        data.setServerAddress(QStringLiteral("old-host-name"));
        data.setUserName(QStringLiteral("old-user"));
        data.setServerPort(9000);
        QFile f(file);
        // load reads at most the record's size from whatever the file holds, and keeps the
        // in-memory bytes it did not reach.
        data.load(f);
        QCOMPARE(data.record.serverAddress(), address);
        QCOMPARE(data.record.userName(), userName);
        QCOMPARE(int(data.record.serverPort()), port);
        QCOMPARE(data.record.bytes().size(), 1340);
    }

    void absentFile()
    {
        const QString missing = path(QStringLiteral("missing/none.dat"));
        SessionData data;
        data.setServerAddress(QStringLiteral("kept"));
        QFile f(missing);
        // load on a missing file is silent and changes nothing.
        data.load(f);
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(data.record.serverAddress(), QStringLiteral("kept"));

        // The same missing file makes Restore raise a fatal error with the path in its text. The
        // record is still left unchanged.
        data.Restore(f);
        QVERIFY(JVdialogs::fatalRaised());
        const JVdialogs::Request r = JVdialogs::lastRequest();
        QCOMPARE(r.kind, JVdialogs::FatalError);
        QCOMPARE(r.text, QStringLiteral("SessionData::Restore error: Cannot open file=") + missing);
        QCOMPARE(r.buttons, QStringList{QStringLiteral(
                                "Please call technical support!\n\nApplication will now exit.")});
        QCOMPARE(data.record.serverAddress(), QStringLiteral("kept"));
    }

    void restoreRetriesInTheDataDirectory()
    {
        // Restore is expected to retry a relative name in this directory when the working
        // directory lacks the file.
        const QString dataDir = JVglobals::dataDirectory();
        QVERIFY(QDir().mkpath(dataDir));
        SessionRecord image;
        image.setServerAddress(QStringLiteral("from-data-dir"));
        QVERIFY(JVtest::writeFile(dataDir + QStringLiteral("/retry.dat"), image.bytes()));

        // The working directory is elsewhere: only the retry finds the file.
        QVERIFY(!QFile::exists(QStringLiteral("retry.dat")));
        SessionData data;
        QFile f(QStringLiteral("retry.dat"));
        data.Restore(f);
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(data.record.serverAddress(), QStringLiteral("from-data-dir"));
    }

    void switchesDefaultsAndRoundTrip()
    {
        SessionRecord image;
        const QString file = path(QStringLiteral("switches.dat"));
        QVERIFY(JVtest::writeFile(file, image.bytes()));

        ::displayPingInfo = true;
        ::inactivityWarning = true;
        SessionData data;
        // A non-default value that Restore must replace with true.
        data.addEditServers = false;
        QFile f(file);
        data.Restore(f);
        QCOMPARE(switches(data), defaultSwitches);
        QCOMPARE(::displayPingInfo, false);
        QCOMPARE(::inactivityWarning, false);

        data.userNameSave = false;
        data.multiServer = true;
        data.language = QStringLiteral("Spanish");
        data.displayPingInfo = true;
        data.cssStylesheets = false;
        data.useThemes = false;
        data.inactivityWarning = true;
        // Save also writes the eight switches into the SessionData group, checked by reading the
        // store as an INI file.
        QVERIFY(data.Save(f));

        QSettings store(QSettings().fileName(), QSettings::IniFormat);
        QCOMPARE(store.childGroups(), QStringList{QStringLiteral("SessionData")});
        store.beginGroup(QStringLiteral("SessionData"));
        QCOMPARE(store.childKeys().size(), 8);
        QCOMPARE(store.value(QStringLiteral("UserNameSave")).toBool(), false);
        QCOMPARE(store.value(QStringLiteral("MultiServer")).toBool(), true);
        QCOMPARE(store.value(QStringLiteral("AddEditServers")).toBool(), true);
        QCOMPARE(store.value(QStringLiteral("Language")).toString(), QStringLiteral("Spanish"));
        QCOMPARE(store.value(QStringLiteral("displayPingInfo")).toBool(), true);
        QCOMPARE(store.value(QStringLiteral("cssStylesheets")).toBool(), false);
        QCOMPARE(store.value(QStringLiteral("useThemes")).toBool(), false);
        QCOMPARE(store.value(QStringLiteral("inactivityWarning")).toBool(), true);

        SessionData back;
        back.Restore(f);
        QCOMPARE(back.userNameSave, false);
        QCOMPARE(back.multiServer, true);
        QCOMPARE(back.language, QStringLiteral("Spanish"));
        QCOMPARE(back.displayPingInfo, true);
        QCOMPARE(back.cssStylesheets, false);
        // useCssStylesheets() follows the stored cssStylesheets value.
        QCOMPARE(back.useCssStylesheets(), false);
        QCOMPARE(back.useThemes, false);
        // enableThemes() returns true and also sets useThemes, as the next check shows.
        QCOMPARE(back.enableThemes(), true);
        QCOMPARE(back.useThemes, true);
        QCOMPARE(back.inactivityWarning, true);
        // Restore copies these two switches into the matching globals.
        QCOMPARE(::displayPingInfo, true);
        QCOMPARE(::inactivityWarning, true);
    }

    void loadReadsTheLoginSwitchesOnly()
    {
        {
            QSettings settings;
            settings.setValue(QStringLiteral("/SessionData/MultiServer"), true);
            settings.setValue(QStringLiteral("/SessionData/inactivityWarning"), true);
            // MultiServer is stored as true, yet load must ignore it and keep the default false.
            settings.setValue(QStringLiteral("/SessionData/Language"), QStringLiteral("French"));
        }
        SessionRecord image;
        image.setServerAddress(QStringLiteral("h"));
        const QString file = path(QStringLiteral("load.dat"));
        QVERIFY(JVtest::writeFile(file, image.bytes()));

        ::inactivityWarning = false;
        // load must not apply the stored font, so normalFont is kept for comparison.
        const QFont before = normalFont;
        SessionData data;
        QFile f(file);
        SessionRecord *record = data.load(f);
        // load returns a pointer to the object's own record, not a copy.
        QCOMPARE(record, &data.record);
        QCOMPARE(record->serverAddress(), QStringLiteral("h"));
        QCOMPARE(data.multiServer, false);
        QCOMPARE(data.inactivityWarning, true);
        QCOMPARE(data.language, QStringLiteral("French"));
        // load reads inactivityWarning into the object but leaves the global unchanged.
        QCOMPARE(::inactivityWarning, false);
        QCOMPARE(normalFont, before);
    }

    void loadForgetsTheUserNameWhenNotRemembered_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::newRow("remembered") << true;
        QTest::newRow("not remembered") << false;
    }

    void loadForgetsTheUserNameWhenNotRemembered()
    {
        QFETCH(bool, remember);
        // Written straight to the store, which load reads to decide whether the user name is kept.
        QSettings().setValue(QStringLiteral("/SessionData/UserNameSave"), remember);

        // Bytes behind the name's NUL too: a forgotten name leaves none of them.
        QByteArray image(1340, '\0');
        // "bob", a NUL, then more bytes inside the 32-byte user name field.
        image.replace(96, 12, QByteArray("bob\0secret12", 12));
        const QString file = path(QStringLiteral("user.dat"));
        QVERIFY(JVtest::writeFile(file, image));

        SessionData data;
        QFile f(file);
        const QByteArray field = data.load(f)->bytes().mid(96, 32);
        if (remember) {
            QCOMPARE(field, image.mid(96, 32));
        } else {
            // When the name is not remembered, the whole 32-byte field is zeroed in memory,
            // including bytes after the first NUL.
            QCOMPARE(field, QByteArray(32, '\0'));
        }
        // load never writes the file back.
        QCOMPARE(JVtest::readFile(file), image);
    }

    void saveKeepsWhatLiesPastTheRecord_data()
    {
        QTest::addColumn<int>("oldSize");
        QTest::addColumn<int>("newSize");
        // -1 means no file exists before Save.
        QTest::newRow("no file yet") << -1 << 1340;
        // A shorter file is replaced by a full 1340-byte record.
        QTest::newRow("short file") << 100 << 1340;
        QTest::newRow("exact record") << 1340 << 1340;
        // Bytes past 1340 survive the save, so the file keeps its 1400 bytes.
        QTest::newRow("longer file") << 1400 << 1400;
    }

    void saveKeepsWhatLiesPastTheRecord()
    {
        QFETCH(int, oldSize);
        QFETCH(int, newSize);
        const QString file = path(QStringLiteral("tail.dat"));
        QFile::remove(file);
        QByteArray old(qMax(oldSize, 0), 'o');
        for (int i = 1340; i < old.size(); ++i)
            old[i] = char(i & 0xFF);
        if (oldSize >= 0)
            QVERIFY(JVtest::writeFile(file, old));

        SessionData data;
        data.setServerAddress(QStringLiteral("tail.example"));
        QFile f(file);
        QVERIFY(data.Save(f));
        const QByteArray bytes = JVtest::readFile(file);
        QCOMPARE(bytes.size(), newSize);
        QCOMPARE(bytes.left(1340), data.record.bytes());
        QCOMPARE(bytes.mid(1340), old.mid(1340));
    }

    void saveFailureIsReported()
    {
        // A regular file where a folder should be: no write can succeed, even for root.
        const QString blocker = path(QStringLiteral("blocker"));
        QVERIFY(JVtest::writeFile(blocker, "x"));
        SessionData data;
        data.setServerAddress(QStringLiteral("lost?"));
        data.language = QStringLiteral("English");
        QFile f(blocker + QStringLiteral("/sessionsettings.dat"));
        // The path runs through a regular file, so opening it fails and Save returns false.
        QVERIFY(!data.Save(f));
        QVERIFY(hasRequest(QStringLiteral("Settings Save Issue"),
                           QStringLiteral("Session settings file could not be written")));
        // The switches are still stored.
        QCOMPARE(QSettings().value(QStringLiteral("/SessionData/Language")).toString(),
                 QStringLiteral("English"));
    }

    // A write that stops part way keeps the record on disk as it was, and says so once however
    // often the holders try again.
    void failedWriteKeepsTheOldRecord_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("no byte") << 0;
        QTest::newRow("half a record") << 670;
        QTest::newRow("all but the last byte") << 1339;
    }
    void failedWriteKeepsTheOldRecord()
    {
        QFETCH(int, limit);
        const QString file = path(QStringLiteral("whole-%1.dat").arg(limit));
        SessionRecord old;
        old.setServerAddress(QStringLiteral("old.example"));
        QVERIFY(JVtest::writeFile(file, old.bytes()));

        // The helper makes writes stop after limit bytes and records each attempt. attempts() is
        // checked below.
        JVfailingSaves failing(limit);
        // Three separate SessionData objects each try to save. Only one box may appear for all of
        // them.
        for (int k = 0; k < 3; ++k) {
            SessionData data;
            data.setServerAddress(QStringLiteral("new.example"));
            QFile f(file);
            QVERIFY(!data.Save(f));
        }
        QCOMPARE(failing.attempts().size(), 3);
        // The old record must be intact after a partial write.
        QCOMPARE(JVtest::readFile(file), old.bytes());
        // No other file starting with this name may remain in the folder.
        QCOMPARE(QDir(dir.path()).entryList({QFileInfo(file).fileName() + QLatin1Char('*')}),
                 QStringList{QFileInfo(file).fileName()});
        int boxes = 0;
        for (const JVdialogs::Request &r : JVdialogs::requests()) {
            if (r.title == QStringLiteral("Settings Save Issue")) {
                ++boxes;
                QVERIFY(r.text.contains(JVfailingSaves::reason()));
            }
        }
        QCOMPARE(boxes, 1);
    }

    void storeFailureIsReportedAfterTheRecord()
    {
        const QString file = path(QStringLiteral("store.dat"));
        SessionRecord image;
        image.setServerAddress(QStringLiteral("old"));
        QVERIFY(JVtest::writeFile(file, image.bytes()));

        // Point the store below a regular file so that it cannot be written.
        const QString blocker = path(QStringLiteral("store-blocker"));
        QVERIFY(JVtest::writeFile(blocker, "x"));
        // QSettings now places the native user store below a regular file, so writing the store
        // fails.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker);
        SessionData data;
        data.setServerAddress(QStringLiteral("new"));
        QFile f(file);
        const bool saved = data.Save(f);
        // The store path is restored before any check, so a failing QVERIFY cannot leave later
        // tests with a broken store.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        QVERIFY(!saved);
        QVERIFY(hasRequest(QStringLiteral("Settings Save Issue"),
                           QStringLiteral("Settings unable to save")));
        // The record was written before the store was tried.
        SessionData back;
        // The record write succeeded even though the store failed, so the new address is on disk.
        QCOMPARE(back.load(f)->serverAddress(), QStringLiteral("new"));
    }

    void firstStartUsesTheInstalledDefault()
    {
        const QString installed = JVtest::buildDir() + QStringLiteral("/resources");
        const QByteArray shipped =
            JVtest::readFile(installed + QStringLiteral("/sessionsettings.dat"));
        QCOMPARE(shipped.size(), 1340);
        // The shipped default holds the same four bytes at 304 as a record saved by Save.
        QCOMPARE(shipped.mid(304, 4), QByteArray("\xe2\xe3\x80\x00", 4));

        const QString dataDir = path(QStringLiteral("first-start"));
        // Startup with an empty data directory is expected to place a copy of the shipped file
        // there and point sessionFile at it.
        JVglobals::runStartup(JVtest::buildDir(), dataDir);
        SessionData data;
        data.Restore(sessionFile);
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(sessionFile.fileName(),
                 dataDir + QDir::separator() + QStringLiteral("sessionsettings.dat"));
        QCOMPARE(data.record.bytes(), shipped);
        QCOMPARE(data.record.serverAddress(), QString());
        // The shipped default has no address and port 0, which is allowed when read from a file.
        QCOMPARE(data.record.serverPort(), quint16(0));
        QCOMPARE(switches(data), defaultSwitches);
        QCOMPARE(normalFont.weight(), 50);
        // Leaves the working directory at the temporary folder, whatever startup did with it.
        QDir::setCurrent(dir.path());
    }

    // Every holder of the settings saves on its own: a file that keeps failing is reported once,
    // until a save succeeds again.
    void repeatedFailureIsReportedOnce_data()
    {
        QTest::addColumn<bool>("storeFails");
        QTest::newRow("record file") << false;
        QTest::newRow("settings store") << true;
    }
    void repeatedFailureIsReportedOnce()
    {
        QFETCH(bool, storeFails);
        // The data tag with spaces replaced gives each row its own blocker path.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const QString blocker = path(QStringLiteral("again-") + tag);
        const QString configDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // When the store is meant to fail, the record file lives in a normal folder. Otherwise the
        // record path runs through the blocker.
        const QString file = storeFails ? path(QStringLiteral("again.dat"))
                                        : blocker + QStringLiteral("/sessionsettings.dat");
        // block(true) turns the blocker into a regular file and block(false) into a folder. Both
        // forms are removed first because either may be present.
        auto block = [&](bool on) {
            QDir(blocker).removeRecursively();
            QFile::remove(blocker);
            QVERIFY(on ? JVtest::writeFile(blocker, "x") : QDir().mkpath(blocker));
            // Only the store row moves the QSettings path, and it moves it back when unblocking.
            if (storeFails) {
                QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                                   on ? blocker : configDir);
            }
        };
        // A fresh SessionData for each call, so the once-only report cannot rely on per-object
        // state.
        auto saveAsANewHolder = [&file] {
            SessionData data;
            QFile f(file);
            return data.Save(f);
        };
        auto boxes = [] {
            int count = 0;
            for (const JVdialogs::Request &r : JVdialogs::requests())
                count += r.title == QStringLiteral("Settings Save Issue");
            return count;
        };

        block(true);
        // Seven failing saves produce a single box.
        for (int k = 0; k < 7; ++k)
            QVERIFY(!saveAsANewHolder());
        QCOMPARE(boxes(), 1);
        block(false);
        // A successful save resets the report, so the next failure shows a new box.
        QVERIFY(saveAsANewHolder());
        QCOMPARE(boxes(), 1);
        block(true);
        QVERIFY(!saveAsANewHolder());
        QVERIFY(!saveAsANewHolder());
        // A second failing period gives exactly one more box.
        QCOMPARE(boxes(), 2);
        block(false);
        // Ends unblocked, so the store path is restored for the tests that follow.
        QVERIFY(saveAsANewHolder());
    }

private:
    // Sets the global fonts to a known family and size that Restore must replace.
    static void setFontsToProbe() { JVglobals::setFonts(0, QFont(QStringLiteral("Times"), 20)); }
};

JV_TEST_MAIN(TestSessionData)
#include "tst_sessiondata.moc"
