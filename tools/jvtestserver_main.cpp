// The scripted test server as a process, for the demo:
//   jvtestserver [--cert FILE] [--key FILE] [--port N] [--port-file FILE] SCRIPT
// Without --cert and --key it uses the build's test certificate for "localhost".
// It prints "listening on 127.0.0.1:PORT" once ready, then every login and answer line.

#include "JVtestScript.h"
#include "JVtestServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// One stdout stream shared by main and every callback below, made on first use; each line ends
// with Qt::endl, which flushes it, so a process reading this output sees every line at once.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Called once the login fields are in.
void watch(JVtestConnection *connection)
{
    const int n = connection->number();
    QStringList fields = connection->loginFields();
    fields[5] = QStringLiteral("***"); // never print the password
    out() << "[" << n << "] login " << fields.join(QLatin1Char('|'))
          << (connection->isFileTransfer() ? " (file transfer)" : "") << Qt::endl;
    // Each lambda captures the connection's number by value and uses the connection or transfer as
    // its context object, so Qt drops the connection when that object is destroyed.
    QObject::connect(connection, &JVtestConnection::answerReceived, connection,
                     [n](const QString &line) { out() << "[" << n << "] < " << line << Qt::endl; });
    QObject::connect(connection, &JVtestConnection::closedNow, connection,
                     [n] { out() << "[" << n << "] closed" << Qt::endl; });
    // Only connections with a transfer object get these two hooks; for the rest, only the login,
    // answer and close lines are printed.
    if (JVtestTransfer *transfer = connection->transfer()) {
        QObject::connect(transfer, &JVtestTransfer::requestReceived, transfer, [n, transfer] {
            out() << "[" << n << "] request " << transfer->requestLine() << Qt::endl;
        });
        QObject::connect(transfer, &JVtestTransfer::finished, transfer, [n, transfer] {
            // problem() is empty when the request was served, so the line then ends right after
            // "received ".
            out() << "[" << n << "] transfer ended: " << transfer->sentCount() << " bytes sent, "
                  << transfer->uploadedCount() << " received " << transfer->problem() << Qt::endl;
        });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Scripted TLS test server"));
    parser.addHelpOption();
    const QString certDir = QStringLiteral(JV_TEST_CERT_DIR);
    // The build makes these with make-test-certs.sh; the help text names them, since Qt's
    // usage text shows no default values.
    const QString certDefault = certDir + QStringLiteral("/server.pem");
    const QString keyDefault = certDir + QStringLiteral("/server.key");
    QCommandLineOption cert(QStringLiteral("cert"),
                            QStringLiteral("Server certificate (PEM), with any chain after it. "
                                           "Default: ") +
                                certDefault + QStringLiteral(" (made by the build)."),
                            QStringLiteral("file"), certDefault);
    QCommandLineOption key(QStringLiteral("key"),
                           QStringLiteral("Private key (PEM). Default: ") + keyDefault +
                               QStringLiteral(" (made by the build)."),
                           QStringLiteral("file"), keyDefault);
    QCommandLineOption port(QStringLiteral("port"), QStringLiteral("Port (0: a free one)."),
                            QStringLiteral("n"), QStringLiteral("0"));
    QCommandLineOption portFile(QStringLiteral("port-file"),
                                QStringLiteral("Write the port number to this file."),
                                QStringLiteral("file"));
    parser.addOptions({cert, key, port, portFile});
    parser.addPositionalArgument(QStringLiteral("script"), QStringLiteral("The script to play."));
    parser.process(app);
    // showHelp prints the usage and exits the process with code 2; it does not return here.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QTextStream err(stderr);
    bool isNumber = false;
    const int portNumber = parser.value(port).toInt(&isNumber);
    // The port is checked before anything starts: "abc" fails toInt, "70000" is out of range and
    // "443" is refused, while "0" passes and lets the server pick a free port.
    if (!isNumber || portNumber < 0 || portNumber > 65535 || portNumber == 443) {
        err << "jvtestserver: --port wants a number 0..65535 other than 443 (0: a free one), "
               "not \""
            << parser.value(port) << "\"" << Qt::endl;
        return 2;
    }
    JVtestScript script;
    QString error;
    if (!script.load(parser.positionalArguments().first(), &error)) {
        err << "jvtestserver: " << error << Qt::endl;
        // Exit code 2 marks a bad command line or script, 1 a failure at run time (starting the
        // server, writing the port file).
        return 2;
    }
    JVtestServer server;
    // The script sets up the server before start, so its settings hold from the first accepted
    // connection.
    script.configure(&server);
    if (!server.start(parser.value(cert), parser.value(key), quint16(portNumber))) {
        err << "jvtestserver: " << server.errorText() << Qt::endl;
        return 1;
    }
    // These connects come after start but before app.exec(); Qt reports incoming connections only
    // from the event loop, so none is missed.
    QObject::connect(&server, &JVtestServer::sessionOpened, &server, &watch);
    QObject::connect(&server, &JVtestServer::fileTransferOpened, &server, &watch);
    // Written after start, the file holds the real port, such as the free one picked for --port 0.
    if (parser.isSet(portFile)) {
        QFile file(parser.value(portFile));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(QByteArray::number(server.port()) + '\n') < 0) {
            err << "jvtestserver: cannot write " << file.fileName() << Qt::endl;
            return 1;
        }
    }
    // Printed last, so once a watcher sees this line, any port file is already written.
    out() << "listening on 127.0.0.1:" << server.port() << Qt::endl;
    return app.exec();
}
