// File transfers the server orders with "<FILEMOVE>".

#include "pl_Controller.h"

#include "core/JVglobals.h"
#include "files/FileMove.h"

#include <QDir>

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
    move->startFromServer(localDir, field(args, 8), field(args, 5), field(args, 6), field(args, 9),
                          extra);
}
