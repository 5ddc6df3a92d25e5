// The system CA store read ahead at program start: the first connection trusts exactly what it
// trusts without the early read (the system store and the configured extra certificates), and
// logs in to the test server whose certificate only the extra CA signed.

#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/jvNetwork.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

class NetworkTrustTest : public JVtestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    void preparedTrustIsTheSystemStoreAndTheExtraCertificates()
    {
        jvNetwork::prepareTrust();
        // A second call at any time reuses the read under way.
        jvNetwork::prepareTrust();

        JVtestServer server;
        QVERIFY2(server.start(JVtest::certFile(QStringLiteral("server.pem")),
                              JVtest::certFile(QStringLiteral("server.key"))),
                 qPrintable(server.errorText()));
        const QList<QSslCertificate> extra =
            QSslCertificate::fromPath(JVtest::certFile(QStringLiteral("ca.pem")), QSsl::Pem);
        QCOMPARE(extra.size(), 1);
        const QList<QSslCertificate> expected = QSslConfiguration::systemCaCertificates() + extra;

        for (int round = 0; round < 2; ++round) {
            auto client = std::make_unique<jvNetwork>(QStringLiteral("localhost"), server.port(),
                                                      nullptr, nullptr, jvNetwork::TextMode);
            client->setClientVersion(QStringLiteral("5.10.2"));
            client->setStartApp(QStringLiteral("demoapp"));
            client->setUserName(QStringLiteral("alice"));
            client->setPassword(QStringLiteral("s3cret"));
            QCOMPARE(client->sslSocket()->sslConfiguration().caCertificates(), expected);
            JVtestConnection *peer = server.waitForConnection(round);
            QVERIFY(peer);
            QVERIFY(peer->waitForLogin());
            QCOMPARE(peer->loginFields().at(4), QStringLiteral("alice"));
        }
    }
};

JV_TEST_MAIN(NetworkTrustTest)
#include "tst_network_trust.moc"
