/*
 * Tests JVglobals::runStartup(appDir, dataDir), which prepares the data folder from an
 * installation folder and moves into it. Judging by version.txt, startup either copies the
 * installation's resources on first use, leaves things alone, or on an older version renames the
 * data folder to "<data>-<version>" and builds a new one, carrying three user files across.
 * Failures along the way end in a single warning box through JVdialogs, and a version file that
 * cannot be written produces one "Won't write versionOut!" message. The tests catch that message
 * with a temporary message handler, and JVfailingSaves makes saves fail on purpose.
 */
#include "JVfailingSave.h"
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"

#include <QDir>
#include <QTemporaryDir>

namespace {
// Parent folders are created first, so callers can write deep paths inside a fresh data or
// installation folder.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that cannot be opened reads as "<absent>", a marker the tests can compare like ordinary
// content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

// Filled by collectVersionWarnings while it is installed. Each test that uses it clears it first.
QStringList versionWarnings;

// Keeps only the exact version-file warning. While this handler is installed, every other message
// is dropped and not passed on.
void collectVersionWarnings(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (message == QLatin1String("Won't write versionOut!"))
        versionWarnings << message;
}
} // namespace

// Each case builds an installation folder and a data directory under a fresh temporary folder
// and restores the working directory afterwards.
class TestStartup : public JVtestCase
{
    Q_OBJECT
private:
    // A fresh temporary folder for each test, created in initTest() and deleted in cleanup().
    QTemporaryDir *tmp = nullptr;
    QString appDir, dataDir, savedCwd;

    // Without resources, the installation has only css/main.css, which is not copied, as
    // installationWithoutResources shows.
    void makeInstallation(bool withResources)
    {
        if (withResources) {
            writeFile(appDir + QStringLiteral("/resources/jvbg.png"), "picture");
            writeFile(appDir + QStringLiteral("/resources/sessionsettings.dat"), "defaults");
            writeFile(appDir + QStringLiteral("/resources/language/French"), "Save|Enregistrer\n");
        }
        writeFile(appDir + QStringLiteral("/css/main.css"), "QWidget {}");
    }

protected:
    // The working directory is saved before each test, because runStartup() changes it to the data
    // folder.
    void initTest() override
    {
        savedCwd = QDir::currentPath();
        tmp = new QTemporaryDir;
        appDir = tmp->path() + QStringLiteral("/app");
        dataDir = tmp->path() + QStringLiteral("/data/JolvaneLLC/Jolvane");
    }

private slots:
    // Restores the working directory before deleting the temporary folder, so the process does not
    // stay inside a folder being removed.
    void cleanup()
    {
        QDir::setCurrent(savedCwd);
        delete tmp;
    }

    void firstUse();
    void versionCheck_data();
    void versionCheck();
    void failedCarryKeepsTheDefault();
    void whatWasNotCopiedIsShown_data();
    void whatWasNotCopiedIsShown();
    void existingDirectoryWithoutVersionFile();
    void installationWithoutResources();
    void unsafeVersionTextIsNeverAPath_data();
    void unsafeVersionTextIsNeverAPath();
    void clientNameAndSessionFile();
    void versionFileWarning_data();
    void versionFileWarning();
    void failedVersionWriteLeavesNoCutFile_data();
    void failedVersionWriteLeavesNoCutFile();
};

void TestStartup::firstUse()
{
    makeInstallation(true);
    JVglobals::runStartup(appDir, dataDir);
    QCOMPARE(readFile(dataDir + QStringLiteral("/jvbg.png")), QByteArray("picture"));
    QCOMPARE(readFile(dataDir + QStringLiteral("/language/French")),
             QByteArray("Save|Enregistrer\n"));
    QCOMPARE(readFile(dataDir + QStringLiteral("/css/main.css")), QByteArray("QWidget {}"));
    // On first use, the resources, the language file and the css folder are copied, version.txt is
    // written, and the data folder becomes the working directory.
    QCOMPARE(readFile(dataDir + QStringLiteral("/version.txt")), QByteArray("5.10.2\n"));
    QCOMPARE(QDir::currentPath(), QDir(dataDir).canonicalPath());
    QCOMPARE(keyMap[417], int(Qt::AltModifier) + Qt::Key_Q);
}

// Only a version older than the current one moves the data aside. A part that is not a number, as
// in "5.x.1", still counts as older. Text that does not have exactly three parts, or is empty,
// moves nothing.
void TestStartup::versionCheck_data()
{
    QTest::addColumn<QByteArray>("lastUsed");
    QTest::addColumn<bool>("moved");
    QTest::newRow("older patch") << QByteArray("5.9.4\n") << true;
    QTest::newRow("older, not a number") << QByteArray("5.x.1\n") << true;
    QTest::newRow("older major, CRLF") << QByteArray("4.99.99\r\n") << true;
    QTest::newRow("same") << QByteArray("5.10.2\n") << false;
    QTest::newRow("newer") << QByteArray("6.0.0\n") << false;
    QTest::newRow("newer minor") << QByteArray("5.11.0\n") << false;
    QTest::newRow("two parts") << QByteArray("5.10\n") << false;
    QTest::newRow("four parts") << QByteArray("5.10.2.1\n") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestStartup::versionCheck()
{
    QFETCH(QByteArray, lastUsed);
    QFETCH(bool, moved);
    makeInstallation(true);
    writeFile(dataDir + QStringLiteral("/version.txt"), lastUsed);
    writeFile(dataDir + QStringLiteral("/sessionsettings.dat"), "user settings");
    writeFile(dataDir + QStringLiteral("/jvservers.dat"), "user servers");
    writeFile(dataDir + QStringLiteral("/themesV2.dat"), "user themes");
    writeFile(dataDir + QStringLiteral("/notes.txt"), "stays behind");

    JVglobals::runStartup(appDir, dataDir);

    // The aside folder's name is built from the version text with CR and LF removed, so
    // "4.99.99\r\n" gives "<data>-4.99.99".
    QString version = QString::fromLatin1(lastUsed);
    version.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QString aside = dataDir + QStringLiteral("-") + version;
    QCOMPARE(QDir(aside).exists(), moved);
    if (moved) {
        // Files that are not carried, such as notes.txt, stay in the aside folder and are absent
        // from the new one.
        QCOMPARE(readFile(aside + QStringLiteral("/notes.txt")), QByteArray("stays behind"));
        QCOMPARE(readFile(dataDir + QStringLiteral("/version.txt")), QByteArray("5.10.2\n"));
        QCOMPARE(readFile(dataDir + QStringLiteral("/jvbg.png")), QByteArray("picture"));
        QVERIFY(QDir(dataDir + QStringLiteral("/css")).exists());
        QVERIFY(!QFile::exists(dataDir + QStringLiteral("/notes.txt")));
        // The user's settings come along and win over the installation's defaults.
        QCOMPARE(readFile(dataDir + QStringLiteral("/sessionsettings.dat")),
                 QByteArray("user settings"));
        QCOMPARE(readFile(dataDir + QStringLiteral("/jvservers.dat")), QByteArray("user servers"));
        QCOMPARE(readFile(dataDir + QStringLiteral("/themesV2.dat")), QByteArray("user themes"));
    } else {
        // Without a move, version.txt keeps the old text and no resources are copied over.
        QCOMPARE(readFile(dataDir + QStringLiteral("/version.txt")), lastUsed);
        QCOMPARE(readFile(dataDir + QStringLiteral("/notes.txt")), QByteArray("stays behind"));
        QVERIFY(!QFile::exists(dataDir + QStringLiteral("/jvbg.png")));
        QVERIFY(!QDir(dataDir + QStringLiteral("/css")).exists());
    }
    QCOMPARE(QDir::currentPath(), QDir(dataDir).canonicalPath());
}

// A carried file that cannot be copied leaves the installation's default in its place. The other
// carried files still arrive, and no ".carried" file is left behind.
void TestStartup::failedCarryKeepsTheDefault()
{
    makeInstallation(true);
    writeFile(dataDir + QStringLiteral("/version.txt"), "5.9.4\n");
    // A folder where the old settings file should be: it cannot be copied.
    QDir().mkpath(dataDir + QStringLiteral("/sessionsettings.dat"));
    writeFile(dataDir + QStringLiteral("/jvservers.dat"), "user servers");
    JVglobals::runStartup(appDir, dataDir);
    QCOMPARE(readFile(dataDir + QStringLiteral("/sessionsettings.dat")), QByteArray("defaults"));
    QCOMPARE(readFile(dataDir + QStringLiteral("/jvservers.dat")), QByteArray("user servers"));
    QVERIFY(!QFile::exists(dataDir + QStringLiteral("/sessionsettings.dat.carried")));
}

void TestStartup::whatWasNotCopiedIsShown_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("missing");
    QTest::newRow("first use, nothing in the way") << "none" << QString();
    QTest::newRow("old settings not carried") << "settings"
                                              << "/sessionsettings.dat";
    QTest::newRow("css folder cannot be made") << "css"
                                               << "/css";
}

// One warning box names what did not reach the new data folder; a clean start shows none.
void TestStartup::whatWasNotCopiedIsShown()
{
    QFETCH(QString, fault);
    QFETCH(QString, missing);
    makeInstallation(true);
    if (fault == QLatin1String("settings")) {
        writeFile(dataDir + QStringLiteral("/version.txt"), "5.9.4\n");
        // A folder where the old settings file should be: it cannot be carried.
        QDir().mkpath(dataDir + QStringLiteral("/sessionsettings.dat"));
    } else if (fault == QLatin1String("css")) {
        // A file of that name among the resources stands where the css folder goes.
        writeFile(appDir + QStringLiteral("/resources/css"), "not a folder");
    }
    // An answer is queued for the warning box, which a clean start never asks for.
    JVdialogs::queueAnswer(int(QMessageBox::Ok));
    JVglobals::runStartup(appDir, dataDir);

    const QList<JVdialogs::Request> boxes = JVdialogs::requests();
    if (missing.isEmpty()) {
        QCOMPARE(boxes.size(), 0);
        return;
    }
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.at(0).kind, JVdialogs::MessageBox);
    QCOMPARE(boxes.at(0).icon, int(QMessageBox::Warning));
    QCOMPARE(boxes.at(0).title, QStringLiteral("Data folder"));
    // The message names the full native path of what is missing inside the data folder.
    QVERIFY2(boxes.at(0).text.contains(QDir::toNativeSeparators(dataDir + missing)),
             qPrintable(boxes.at(0).text));
    // The rest of the start went on as before.
    QCOMPARE(readFile(dataDir + QStringLiteral("/jvbg.png")), QByteArray("picture"));
    QCOMPARE(QDir::currentPath(), QDir(dataDir).canonicalPath());
}

// A data folder without a version file counts as known. It gets a version file, but no resources
// are copied.
void TestStartup::existingDirectoryWithoutVersionFile()
{
    makeInstallation(true);
    QDir().mkpath(dataDir);
    JVglobals::runStartup(appDir, dataDir);
    QCOMPARE(readFile(dataDir + QStringLiteral("/version.txt")), QByteArray("5.10.2\n"));
    QVERIFY(!QFile::exists(dataDir + QStringLiteral("/jvbg.png")));
}

// With no resources there is nothing to copy and no version file, yet the data folder is still
// created and entered.
void TestStartup::installationWithoutResources()
{
    makeInstallation(false);
    JVglobals::runStartup(appDir, dataDir);
    // Nothing was copied, but the data directory exists and is the working directory.
    QVERIFY(QDir(dataDir).exists());
    QVERIFY(!QDir(dataDir + QStringLiteral("/css")).exists());
    QVERIFY(!QFile::exists(dataDir + QStringLiteral("/version.txt")));
    QCOMPARE(QDir::currentPath(), QDir(dataDir).canonicalPath());
}

// Version text with a slash, a backslash or a control character is never used in the aside
// folder's name.
void TestStartup::unsafeVersionTextIsNeverAPath_data()
{
    QTest::addColumn<QByteArray>("lastUsed");
    QTest::newRow("slash") << QByteArray("1.0.0/x\n");
    QTest::newRow("backslash") << QByteArray("1.0.0\\x\n");
    QTest::newRow("control character") << QByteArray("1.0.0\x01\n");
}

void TestStartup::unsafeVersionTextIsNeverAPath()
{
    QFETCH(QByteArray, lastUsed);
    makeInstallation(true);
    // With the folder "<data>-1.0.0" present, "/x" would move the data directory into it.
    QDir().mkpath(dataDir + QStringLiteral("-1.0.0"));
    writeFile(dataDir + QStringLiteral("/version.txt"), lastUsed);
    writeFile(dataDir + QStringLiteral("/notes.txt"), "mine");
    JVglobals::runStartup(appDir, dataDir);
    QCOMPARE(readFile(dataDir + QStringLiteral("/notes.txt")), QByteArray("mine"));
    // The prepared "<data>-1.0.0" folder stays empty, so nothing was moved into it.
    QCOMPARE(
        QDir(dataDir + QStringLiteral("-1.0.0")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
        QStringList());
    // The parent holds exactly two folders, the data folder and the prepared "<data>-1.0.0" one,
    // so no aside folder of any other name was made.
    QCOMPARE(QDir(QFileInfo(dataDir).path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
             2);
}

void TestStartup::clientNameAndSessionFile()
{
    makeInstallation(true);
    JVglobals::runStartup(appDir, dataDir);
    // The client name is the executable's base name followed by "V5". The session file is an
    // absolute path to sessionsettings.dat inside the data folder.
    QCOMPARE(clientName,
             QFileInfo(QCoreApplication::arguments().at(0)).baseName() + QStringLiteral("V5"));
    QCOMPARE(QDir::cleanPath(sessionFile.fileName()),
             QDir::cleanPath(dataDir + QStringLiteral("/sessionsettings.dat")));
    QVERIFY(QFileInfo(sessionFile.fileName()).isAbsolute());
}

// Only the two starts with no version file to install print the warning. In "folder in the way", a
// folder stands at resources/version.txt, and that row's data file is not read.
void TestStartup::versionFileWarning_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("warnings");
    QTest::newRow("first use") << "first use" << QByteArray("5.10.2\n") << 0;
    QTest::newRow("existing directory") << "existing directory" << QByteArray("5.10.2\n") << 0;
    QTest::newRow("normal start") << "normal start" << QByteArray("5.10.2\n") << 0;
    QTest::newRow("upgrade") << "upgrade" << QByteArray("5.10.2\n") << 0;
    QTest::newRow("no resources") << "no resources" << QByteArray("<absent>") << 1;
    QTest::newRow("folder in the way") << "folder in the way" << QByteArray("<absent>") << 1;
}

// The warning says that the version file could not be written, and only then.
void TestStartup::versionFileWarning()
{
    QFETCH(QString, start);
    QFETCH(QByteArray, version);
    QFETCH(int, warnings);
    makeInstallation(start != QLatin1String("no resources"));
    if (start == QLatin1String("existing directory"))
        QDir().mkpath(dataDir);
    else if (start == QLatin1String("normal start"))
        writeFile(dataDir + QStringLiteral("/version.txt"), "5.10.2\n");
    else if (start == QLatin1String("upgrade"))
        writeFile(dataDir + QStringLiteral("/version.txt"), "5.9.4\n");
    else if (start == QLatin1String("folder in the way"))
        QDir().mkpath(appDir + QStringLiteral("/resources/version.txt"));
    versionWarnings.clear();
    // The previous handler is put back straight after the call, so later output is no longer
    // filtered.
    const QtMessageHandler previous = qInstallMessageHandler(collectVersionWarnings);
    JVglobals::runStartup(appDir, dataDir);
    qInstallMessageHandler(previous);
    if (start != QLatin1String("folder in the way"))
        QCOMPARE(readFile(dataDir + QStringLiteral("/version.txt")), version);
    QCOMPARE(versionWarnings.size(), warnings);
}

void TestStartup::failedVersionWriteLeavesNoCutFile_data()
{
    QTest::addColumn<QString>("start");
    QTest::newRow("first use") << "first";
    QTest::newRow("data directory without a version file") << "bare";
    QTest::newRow("upgrade") << "upgrade";
}

// A version file that cannot be written whole is not written at all, and the start-up says so
// in one diagnostic line.
void TestStartup::failedVersionWriteLeavesNoCutFile()
{
    QFETCH(QString, start);
    makeInstallation(true);
    if (start == QLatin1String("bare"))
        QDir().mkpath(dataDir);
    if (start == QLatin1String("upgrade"))
        writeFile(dataDir + QStringLiteral("/version.txt"), "5.9.4\n");

    versionWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectVersionWarnings);
    {
        // The guard is scoped so that forced save failures stop before the checks. attempts()
        // shows that the version file was among the saves tried.
        JVfailingSaves failing(3);
        JVglobals::runStartup(appDir, dataDir);
        QVERIFY(failing.attempts().contains(dataDir + QStringLiteral("/version.txt")));
    }
    qInstallMessageHandler(previous);

    QVERIFY(!QFile::exists(dataDir + QStringLiteral("/version.txt")));
    // No file starting with "version.txt" is left, so no partial or temporary copy remains.
    // Exactly one warning was printed.
    QCOMPARE(QDir(dataDir).entryList({QStringLiteral("version.txt*")}, QDir::Files), QStringList());
    QCOMPARE(versionWarnings.size(), 1);
    // In an upgrade, the old version file still moves aside unchanged, even though the new one
    // could not be written.
    if (start == QLatin1String("upgrade"))
        QCOMPARE(readFile(dataDir + QStringLiteral("-5.9.4/version.txt")), QByteArray("5.9.4\n"));
}

JV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
