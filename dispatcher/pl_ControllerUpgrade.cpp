// "<UPGRADE>" and "<JVSERVER>": the server hands this client a newer version of itself, fetched
// directly or through the browser.

#include "pl_Controller.h"

#include "browser/JVbrowserFactory.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"
#include "files/FileMove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

QString programBaseName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).baseName();
}

QString upgradeTitle()
{
    return programBaseName() + QStringLiteral(" Automatic Upgrade");
}

} // namespace

void pl_Controller::doUPGRADE(const QStringList &args)
{
    QPointer<pl_Controller> self(this);
    const QMessageBox::StandardButton answer =
        JVdialogs::message(mainWindow, QMessageBox::Information, upgradeTitle(),
                           programBaseName() + QStringLiteral(": Press Ok to begin upgrade."),
                           QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (!self)
        return;
    if (answer != QMessageBox::Ok) {
        qCDebug(jvLogDispatcher, "pl_Controller::doUPGRADE the user declined the upgrade");
        return;
    }
    if (!connection)
        return;
    // Never over the program or its libraries: the installer lands in our own temp folder.
    const QString localDir = JVglobals::dataDirectory() + QStringLiteral("/temp");
    QDir().mkpath(localDir);
    const QString sizeText = field(args, 3);
    const qint64 announcedSize = sizeText.trimmed().toLongLong();
    auto *move = new FileMove(connection->serverHost(), connection->serverPort(),
                              connection->loginUserName(), connection->loginPassword());
    connect(move, &FileMove::sendComplete, this,
            [this, move, announcedSize](const QString &, const QString &result) {
                gotUpgrade(result, move->localFilePath(), announcedSize);
            });
    keepTransfer(move);
    move->startFromServer(localDir, field(args, 2), field(args, 1), field(args, 2), sizeText,
                          field(args, 11).trimmed());
}

void pl_Controller::gotUpgrade(const QString &result, const QString &writtenFile,
                               qint64 announcedSize)
{
    // The protocol carries no signature: an installer is run only when it came whole, as the
    // server announced it, after the user said Ok to the upgrade.
    const QFileInfo file(writtenFile);
    const bool whole = result.startsWith(QLatin1String("COMPLETE|")) && file.isFile() &&
                       file.size() == announcedSize;
    bool started = false;
    if (!whole) {
        qCWarning(jvLogDispatcher,
                  "pl_Controller::gotUpgrade the installer did not arrive whole: %s",
                  qPrintable(result.section(QLatin1Char('|'), 0, 0)));
    } else {
        QFile::setPermissions(writtenFile,
                              file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        started = startProgram(file.absoluteFilePath(), {}, QCoreApplication::applicationDirPath());
    }
    if (!started) {
        JVglobals::fatalError(QStringLiteral("UPGRADE FAILURE:cannot launch upgrade - Report this "
                                             "to your support representative!"));
        return;
    }
    // The installer replaces the program once it has gone.
    JVlauncher::quitProgramAfter(3000);
}

void pl_Controller::doJVSERVER(const QStringList &args)
{
    QPointer<pl_Controller> self(this);
    JVdialogs::information(mainWindow, upgradeTitle(),
                           programBaseName() + QStringLiteral(": ") +
                               JVglobals::unescapeText(field(args, 1)) + QLatin1Char(' ') +
                               JVglobals::unescapeText(field(args, 2)) +
                               QStringLiteral("\nClick the Open button when prompted."));
    if (!self || !connection)
        return;
    const QString title = args.size() >= 4 ? JVglobals::unescapeText(field(args, 2)) : QString();
    QString path = QStringLiteral("setup.exe");
    if (args.size() >= 6 && !field(args, 4).trimmed().isEmpty())
        path = field(args, 4);
    // Put together part by part, so that no user name or path can name another host.
    QUrl address;
    address.setScheme(QStringLiteral("https"));
    address.setUserName(connection->loginUserName());
    address.setHost(connection->serverHost());
    address.setPath(QLatin1Char('/') + path);

    auto *browser = qobject_cast<JVbrowserWidget *>(browsers[0].data());
    if (!browser) {
        browser =
            JVbrowserFactory::create(address, nullptr, title, QStringLiteral("WKBROWSER"), 0, 0);
        if (!browser)
            return;
        browsers[0] = browser;
        // The program goes once the installer has come down, not under the download's prompt.
        connect(browser, &JVbrowserWidget::downloadEnded, this,
                [] { JVlauncher::quitProgramAfter(10000); });
    }
    browser->navigate(address, title, false);
}
