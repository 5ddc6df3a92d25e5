// "<UPGRADE>" against the test server: the user's Ok, the installer fetched into our own temp
// folder, started only when it came whole, and the program's quit after it.

#include "JVsessionFixture.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "files/FileMove.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QByteArray INSTALLER = "#!/bin/sh\necho installing\n";
const QString FAILURE = QStringLiteral(
    "UPGRADE FAILURE:cannot launch upgrade - Report this to your support representative!");

QString upgradeLine(const QString &name, qint64 size)
{
    return QStringLiteral("<UPGRADE>|/srv/upgrade|") + name + QLatin1Char('|') +
           QString::number(size) + QStringLiteral("|</UPGRADE>");
}

QString baseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

} // namespace

class UpgradeWireTest : public JVsessionTest
{
    Q_OBJECT

    QString tempFolder() const { return JVglobals::dataDirectory() + QStringLiteral("/temp"); }

    int transferCount() const { return session->server->transfers().size(); }

    void initTest() override
    {
        QDir(tempFolder()).removeRecursively();
        QVERIFY(startSession());
    }

private slots:
    // Cancel in the first box ends the upgrade: nothing is fetched, started or quit.
    void cancelled()
    {
        session->server->serveFile(QStringLiteral("/srv/upgrade/setup.sh"), INSTALLER);
        JVdialogs::queueAnswer(int(QMessageBox::Cancel));
        QVERIFY(run(upgradeLine(QStringLiteral("setup.sh"), INSTALLER.size())));
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, baseName() + QStringLiteral(" Automatic Upgrade"));
        QCOMPARE(boxes.first().text, baseName() + QStringLiteral(": Press Ok to begin upgrade."));
        QCOMPARE(boxes.first().icon, int(QMessageBox::Information));
        QCOMPARE(boxes.first().buttons, (QStringList{"OK", "Cancel"}));
        QCOMPARE(transferCount(), 0);
        QCOMPARE(JVlauncher::started().size(), 0);
        QCOMPARE(JVlauncher::quitCount(), 0);
    }

    // Ok: the installer lands in the temp folder, starts with no arguments in the program's
    // folder, and the program quits three seconds later. The server hears nothing of it.
    void installerStarted()
    {
        session->server->serveFile(QStringLiteral("/srv/upgrade/setup.sh"), INSTALLER);
        const int from = peer()->answerLines().size();
        peer()->sendLine(upgradeLine(QStringLiteral("setup.sh"), INSTALLER.size()));
        QVERIFY(JVtestServer::waitUntil([] { return !JVlauncher::started().isEmpty(); }, 10000));
        const QString installer =
            QFileInfo(tempFolder() + QStringLiteral("/setup.sh")).absoluteFilePath();
        const JVlauncher::Started started = JVlauncher::started().first();
        QCOMPARE(started.program, installer);
        QCOMPARE(started.arguments, QStringList());
        QCOMPARE(started.workingDirectory, QCoreApplication::applicationDirPath());
        QCOMPARE(JVtest::readFile(installer), INSTALLER);
        QVERIFY(QFileInfo(installer).isExecutable());
        QCOMPARE(JVlauncher::quitDelays(), QList<int>{3000});
        QVERIFY(!JVdialogs::fatalRaised());
        QCOMPARE(session->server->transfers().first()->requestLine(),
                 QStringLiteral("<FCOPY>|FROMSERVER|/srv/upgrade/setup.sh|%1</FCOPY>")
                     .arg(INSTALLER.size()));
        QCOMPARE(session->answersSince(from).filter(QStringLiteral("<FILEMOVE>")), QStringList());
        // The program's own folder is left alone.
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/setup.sh")));
    }

    void notStarted_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("announced");
        QTest::addColumn<bool>("startWorks");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<bool>("startTried");
        const int size = INSTALLER.size();
        QTest::newRow("more than announced") << "setup.sh" << size - 5 << true << false << false;
        QTest::newRow("a name that leaves the folder")
            << "../setup.sh" << size << true << false << false;
        QTest::newRow("a program of the other system")
            << "setup.exe" << size << true << false << false;
        QTest::newRow("download cancelled") << "setup.sh" << size << true << true << false;
        QTest::newRow("installer does not start") << "setup.sh" << size << false << false << true;
    }

    // An installer that did not come whole, or cannot start, ends the program with the failure
    // box and no timed quit.
    void notStarted()
    {
        QFETCH(QString, name);
        QFETCH(int, announced);
        QFETCH(bool, startWorks);
        QFETCH(bool, cancel);
        QFETCH(bool, startTried);
        JVlauncher::setRecording(true, startWorks);
        session->server->serveFile(QStringLiteral("/srv/upgrade/") + name, INSTALLER);
        if (cancel)
            QVERIFY(session->sendAndCancelTransfer(upgradeLine(name, announced)));
        else
            peer()->sendLine(upgradeLine(name, announced));
        QVERIFY(JVtestServer::waitUntil([] { return JVdialogs::fatalRaised(); }, 10000));
        QCOMPARE(JVdialogs::lastRequest().kind, JVdialogs::FatalError);
        QCOMPARE(JVdialogs::lastRequest().text, FAILURE);
        QCOMPARE(JVlauncher::started().size(), startTried ? 1 : 0);
        QCOMPARE(JVlauncher::quitDelays(), QList<int>());
    }
};

JV_TEST_MAIN(UpgradeWireTest)
#include "tst_upgrade_wire.moc"
