// File transfers the server orders with "<FILEMOVE>".

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/JVlogging.h"
#include "core/JVsettingsKeys.h"
#include "files/FileMove.h"
#include "print/JVpMain.h"
#include "print/JVprintSeam.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

const QString pl_Controller::companionProgramKey = QLatin1String(JVsettingsKeys::companionProgram);

void pl_Controller::doFileMove(const QStringList &args)
{
    const QString command = field(args, 1);
    const bool send = command == QLatin1String("SEND");
    if (!send && command != QLatin1String("GET")) {
        JVglobals::fatalError(
            QStringLiteral("pl_Controller::doFileMove invalid command. 2nd arg must be SEND or "
                           "GET not ") +
            command);
        return;
    }
    if (!connection)
        return;
    auto *move = new FileMove(connection->serverHost(), connection->serverPort(),
                              connection->loginUserName(), connection->loginPassword());
    connect(move, &FileMove::sendComplete, connection.data(),
            qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    keepTransfer(move);
    if (send) {
        move->startToServer(field(args, 5), field(args, 6), field(args, 7), field(args, 8));
        return;
    }
    QString localDir = field(args, 7);
    if (localDir.trimmed().isEmpty()) {
        localDir = JVglobals::dataDirectory();
    } else if (localDir == QLatin1String("[TEMP]")) {
        localDir = JVglobals::dataDirectory() + QStringLiteral("/temp/");
        QDir().mkpath(localDir);
    }
    // The closing tag is never the extra text, and a blank field carries none.
    const QString extra = field(args, 11).trimmed();
    if (args.size() > 10 && field(args, 10) == QLatin1String("[EXEC]")) {
        connect(move, &FileMove::sendComplete, this,
                [this, move](const QString &, const QString &result) {
                    execFile(result, move->localFilePath());
                });
    }
    move->startFromServer(localDir, field(args, 8), field(args, 5), field(args, 6), field(args, 9),
                          extra);
}

void pl_Controller::keepTransfer(FileMove *move)
{
    // A transfer ends with its session: its result would reach no one.
    move->endsWith(this);
    move->followSession(isShownSession());
    transfers.removeAll(nullptr);
    transfers << move;
}

void pl_Controller::execFile(const QString &result, const QString &writtenFile)
{
    const QStringList parts = result.split(QLatin1Char('|'));
    // Only a complete download is opened, and only the file it wrote.
    if (parts.size() < 2 || parts.first() != QLatin1String("COMPLETE")) {
        qCDebug(jvLogDispatcher, "pl_Controller::execFile nothing to open after %s",
                qPrintable(parts.first()));
        return;
    }
    const QFileInfo file(writtenFile);
    const QString suffix = file.suffix();
    if (suffix == QLatin1String("jvp")) {
        QString key;
        if (parts.size() >= 4)
            key = parts.at(3);
        else if (parts.size() == 3)
            key = parts.at(2);
        JVpMain *viewer = JVprintSeam::createViewer(sessionArea, file.absoluteFilePath(), key);
        if (viewer)
            connect(viewer, &JVpMain::printed, this, &pl_Controller::sendResponse);
        return;
    }
    QString program;
    QString shownName = QStringLiteral("noapp");
    if (suffix == QLatin1String("qsx")) {
        // The scanner program of that other system; here a local command an administrator names.
        program = QSettings().value(companionProgramKey).toString().trimmed();
        shownName = program.isEmpty() ? QStringLiteral("kelmscan.exe") : program;
    }
    // Without a program for the kind of file, nothing is started: the user hears of it.
    if (program.isEmpty() ||
        !startProgram(program, {file.absoluteFilePath()}, JVglobals::dataDirectory())) {
        JVdialogs::critical(mainWindow, QStringLiteral("Critical!"),
                            QStringLiteral("exec FAILURE:cannot launch ") + shownName +
                                QStringLiteral(" - Report this to your support representative!"));
    }
}

bool pl_Controller::startProgram(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory)
{
    auto *process = new QProcess;
    process->setWorkingDirectory(workingDirectory);
    // The object goes once its program has ended; a program that never started takes it along.
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), process,
            &QObject::deleteLater);
    if (isWindowsOnlyProgram(program) || !JVlauncher::startProcess(process, program, arguments)) {
        delete process;
        return false;
    }
    return true;
}
