#pragma once
// The scripted test server on a thread of its own, so that the program under measure has the
// main thread to itself. `setup` runs on the server's thread before it starts listening.

#include "JVtestServer.h"

#include <QObject>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>

#include <functional>

class BenchServerThread
{
public:
    BenchServerThread(const QString &certDir, const std::function<void(JVtestServer *)> &setup)
    {
        thread.start();
        context.moveToThread(&thread);
        run([this, &certDir, &setup] {
            server = new JVtestServer;
            setup(server);
            if (server->start(certDir + QStringLiteral("/server.pem"),
                              certDir + QStringLiteral("/server.key")))
                port = server->port();
        });
    }
    ~BenchServerThread()
    {
        run([this] { delete server; });
        thread.quit();
        thread.wait();
    }
    BenchServerThread(const BenchServerThread &) = delete;
    BenchServerThread &operator=(const BenchServerThread &) = delete;

    // Runs `work` on the server's thread and waits for it.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&context, work, Qt::BlockingQueuedConnection);
    }
    JVtestServer *testServer() const { return server; }

    quint16 port = 0;

private:
    QThread thread;
    QObject context;
    JVtestServer *server = nullptr;
};

// A bare client of the server trusts what the program trusts: the system store and the test CA
// in `certDir`, read once, as the program reads them once (every benchmark has one `certDir`).
inline void trustTheTestCa(QSslSocket &socket, const QString &certDir)
{
    static const QList<QSslCertificate> trusted =
        QSslConfiguration::systemCaCertificates() +
        QSslCertificate::fromPath(certDir + QStringLiteral("/ca.pem"));
    QSslConfiguration configuration = socket.sslConfiguration();
    configuration.setCaCertificates(trusted);
    socket.setSslConfiguration(configuration);
}
