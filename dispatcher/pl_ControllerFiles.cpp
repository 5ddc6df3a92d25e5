// File transfers the server orders with "<FILEMOVE>".

#include "pl_Controller.h"

#include "core/JVglobals.h"
#include "files/FileMove.h"
#include "print/JVpMain.h"
#include "print/JVprintSeam.h"

#include <QDir>
#include <QFileInfo>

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
    auto *move = new FileMove(connection->host, connection->port, connection->loginUserName(),
                              connection->loginPassword());
    connect(move, &FileMove::sendComplete, connection.data(),
            qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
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
                    execFile(result, move->localPath);
                });
    }
    move->startFromServer(localDir, field(args, 8), field(args, 5), field(args, 6), field(args, 9),
                          extra);
}

void pl_Controller::execFile(const QString &result, const QString &writtenFile)
{
    const QStringList parts = result.split(QLatin1Char('|'));
    // Only a complete download is opened, and only the file it wrote.
    if (parts.size() < 2 || parts.first() != QLatin1String("COMPLETE")) {
        qDebug("pl_Controller::execFile nothing to open after %s", qPrintable(parts.first()));
        return;
    }
    const QFileInfo file(writtenFile);
    if (file.suffix() != QLatin1String("jvp")) {
        qDebug("pl_Controller::execFile no program for %s", qPrintable(file.fileName()));
        return;
    }
    QString key;
    if (parts.size() >= 4)
        key = parts.at(3);
    else if (parts.size() == 3)
        key = parts.at(2);
    JVpMain *viewer = JVprintSeam::createViewer(sessionArea, file.absoluteFilePath(), key);
    if (viewer)
        connect(viewer, &JVpMain::printed, this, &pl_Controller::sendResponse);
}
