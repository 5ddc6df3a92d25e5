// The floor of the start-up benchmark: the least a Qt program does to get where the client's
// start-up gets. It shows a main window, opens a TLS connection with the same trust (the system
// store and the extra CA) and answers the server's greeting with a seven-field login line, as the
// client does. It ends when the server closes the connection.
//
//   startup_floor HOST PORT CA-FILE USER PASSWORD APPLICATION

#include <QApplication>
#include <QHostInfo>
#include <QMainWindow>
#include <QNetworkInterface>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QSysInfo>

namespace {
QString firstHardwareAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        if (!iface.flags().testFlag(QNetworkInterface::IsLoopBack) &&
            !iface.hardwareAddress().isEmpty())
            return iface.hardwareAddress();
    }
    return QStringLiteral("??:??:??:??:??:??");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 7)
        return 2;

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.resize(800, 600);
    window.show();

    QSslSocket socket;
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setCaCertificates(QSslConfiguration::systemCaCertificates() +
                                    QSslCertificate::fromPath(args.at(3), QSsl::Pem));
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    socket.setSslConfiguration(configuration);

    bool sent = false;
    QObject::connect(&socket, &QSslSocket::readyRead, &socket, [&] {
        socket.readAll();
        if (sent)
            return;
        sent = true;
        const QStringList fields = {QStringLiteral("[5.10.2]"),
                                    QStringLiteral("floorV5"),
                                    firstHardwareAddress(),
                                    QHostInfo::localHostName() + QLatin1Char(',') +
                                        QSysInfo::productType() + QLatin1Char(',') +
                                        QSysInfo::productVersion(),
                                    args.at(4),
                                    args.at(5),
                                    args.at(6)};
        socket.write((fields.join(QLatin1Char('\r')) + QLatin1Char('\r')).toLatin1());
    });
    QObject::connect(&socket, &QSslSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QSslSocket::errorOccurred, &app, [&] { app.exit(1); });
    socket.connectToHostEncrypted(args.at(1), quint16(args.at(2).toUInt()));
    return app.exec();
}
