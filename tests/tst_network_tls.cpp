// The connection's own TLS floor: TLS 1.2 or later with forward-secret AEAD ciphers, and no
// renegotiation, for session and file-transfer connections alike. The process runs under a relaxed
// OpenSSL policy (TLS 1.0 and every cipher allowed), as some systems are configured, so that a
// refusal is the connection's own and not the system's. A plain socket with the system's defaults
// first shows that the server really offers what a row names.

#include "JVnetworkFixture.h"
#include "JVrenegotiatingServer.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/jvNetwork.h"

#include <QSslCipher>
#include <QSslConfiguration>
#include <QSslSocket>
#include <memory>

// Lets QSsl::SslProtocol be a test data column, which tlsFloor_data needs. main writes a relaxed
// OpenSSL policy into the test root and points OPENSSL_CONF at it before the application exists.
// tlsFloor starts a JVtestServer held to one protocol and, where a row names one, one cipher. A
// plain QSslSocket probe then confirms the server negotiates exactly those, and a jvNetwork in
// text or byte mode either logs in or ends with one box. renegotiationRefused logs in against
// JVrenegotiatingServer, has it ask for a second handshake under another certificate, and checks
// that the client refuses and that no more data reaches it.
Q_DECLARE_METATYPE(QSsl::SslProtocol)

namespace {

// Loaded by OpenSSL at its first use, before any socket exists.
const QByteArray relaxedPolicy = "openssl_conf = jv_init\n"
                                 "[jv_init]\n"
                                 "ssl_conf = jv_ssl\n"
                                 "[jv_ssl]\n"
                                 "system_default = jv_relaxed\n"
                                 "[jv_relaxed]\n"
                                 "MinProtocol = TLSv1\n"
                                 "CipherString = DEFAULT:@SECLEVEL=0\n";

// Names the TLS library does not know give a null cipher and are dropped. tlsFloor compares the
// sizes at once, so such a row fails instead of quietly offering fewer ciphers.
QList<QSslCipher> ciphersNamed(const QStringList &names)
{
    QList<QSslCipher> ciphers;
    for (const QString &name : names) {
        const QSslCipher cipher(name);
        if (!cipher.isNull())
            ciphers << cipher;
    }
    return ciphers;
}

} // namespace

// The server and client live across a test function's steps and are dropped in cleanup.
class NetworkTlsTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<jvNetwork> client;

private slots:
    void initTestCase() { JVtest::trustTestServer(); }

    // The client goes before the server it is connected to.
    void cleanup()
    {
        client.reset();
        server.reset();
    }

    // The certificate is the base name of a .pem/.key pair. "server" is used for the ECDSA rows
    // and "rsa" for the RSA-signed ones. loggedIn is the expected outcome.
    void tlsFloor_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QSsl::SslProtocol>("protocol");
        QTest::addColumn<QStringList>("ciphers");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("loggedIn");
        const int text = jvNetwork::TextMode;
        const int bytes = jvNetwork::ByteMode;
        const QString ec = QStringLiteral("server");
        const QString rsa = QStringLiteral("rsa");
        QTest::newRow("TLS 1.3") << ec << QSsl::TlsV1_3 << QStringList() << text << true;
        QTest::newRow("TLS 1.3, byte mode")
            << ec << QSsl::TlsV1_3 << QStringList() << bytes << true;
        QTest::newRow("TLS 1.2 ECDHE-ECDSA AES-GCM")
            << ec << QSsl::TlsV1_2 << QStringList{"ECDHE-ECDSA-AES128-GCM-SHA256"} << text << true;
        QTest::newRow("TLS 1.2 ECDHE-RSA ChaCha20, byte mode")
            << rsa << QSsl::TlsV1_2 << QStringList{"ECDHE-RSA-CHACHA20-POLY1305"} << bytes << true;
        // These rows are still TLS 1.2: the refusal comes from the cipher alone, whether it lacks
        // forward secrecy, AEAD or both.
        QTest::newRow("AES128-SHA: no forward secrecy, no AEAD")
            << rsa << QSsl::TlsV1_2 << QStringList{"AES128-SHA"} << text << false;
        QTest::newRow("AES128-SHA, byte mode")
            << rsa << QSsl::TlsV1_2 << QStringList{"AES128-SHA"} << bytes << false;
        QTest::newRow("AES256-GCM-SHA384: AEAD without forward secrecy")
            << rsa << QSsl::TlsV1_2 << QStringList{"AES256-GCM-SHA384"} << text << false;
        QTest::newRow("ECDHE-ECDSA-AES128-SHA256: forward secret, no AEAD")
            << ec << QSsl::TlsV1_2 << QStringList{"ECDHE-ECDSA-AES128-SHA256"} << text << false;
        // Old protocols are refused with no cipher pinned, in both modes.
        QTest::newRow("TLS 1.1") << ec << QSsl::TlsV1_1 << QStringList() << text << false;
        QTest::newRow("TLS 1.1, byte mode")
            << ec << QSsl::TlsV1_1 << QStringList() << bytes << false;
        QTest::newRow("TLS 1.0") << ec << QSsl::TlsV1_0 << QStringList() << text << false;
    }

    void tlsFloor()
    {
        QFETCH(QString, certificate);
        QFETCH(QSsl::SslProtocol, protocol);
        QFETCH(QStringList, ciphers);
        QFETCH(int, mode);
        QFETCH(bool, loggedIn);
        // An empty ciphers list gives an empty offered list, and the probe then checks only the
        // protocol.
        const QList<QSslCipher> offered = ciphersNamed(ciphers);
        QCOMPARE(offered.size(), ciphers.size());
        server = std::make_unique<JVtestServer>();
        server->setTls(protocol, offered);
        QVERIFY2(server->start(JVtest::certFile(certificate + QStringLiteral(".pem")),
                               JVtest::certFile(certificate + QStringLiteral(".key"))),
                 qPrintable(server->errorText()));

        // The server offers the row's protocol and cipher, and the system would take them.
        QSslSocket probe;
        // The probe keeps the system's defaults, which the relaxed policy opens to TLS 1.0 and
        // every cipher. Only the test CA is added, so any refusal below comes from jvNetwork.
        QSslConfiguration probeConfiguration = probe.sslConfiguration();
        probeConfiguration.setCaCertificates(
            QSslConfiguration::systemCaCertificates() +
            QSslCertificate::fromPath(JVtest::certFile(QStringLiteral("ca.pem"))));
        probe.setSslConfiguration(probeConfiguration);
        probe.connectToHostEncrypted(QStringLiteral("localhost"), server->port());
        // Waits up to 5000 ms; on failure the probe's error text is shown.
        QVERIFY2(JVtestServer::waitUntil([&] { return probe.isEncrypted(); }, 5000),
                 qPrintable(probe.errorString()));
        QCOMPARE(probe.sessionProtocol(), protocol);
        if (!offered.isEmpty())
            QCOMPARE(probe.sessionCipher().name(), offered.first().name());
        // The probe was the server's connection 0, so the client's connection is looked for at
        // index 1.
        probe.abort();

        // Nothing is called after construction to connect; the test relies on the server seeing
        // connection 1 from construction alone.
        client = std::make_unique<jvNetwork>(QStringLiteral("localhost"), server->port(), nullptr,
                                             nullptr, mode);
        client->setClientVersion(QStringLiteral("5.10.2"));
        client->setUserName(QStringLiteral("alice"));
        client->setPassword(QStringLiteral("s3cret"));
        QStringList reasons;
        int connects = 0;
        connect(client.get(), &jvNetwork::connected, this, [&] { ++connects; });
        connect(client.get(), &jvNetwork::disconnected, this,
                [&](const QString &reason) { reasons << reason; });
        JVtestConnection *peer = server->waitForConnection(1);
        QVERIFY(peer);
        if (loggedIn) {
            QVERIFY(peer->waitForLogin());
            QTRY_COMPARE(connects, 1);
            // The negotiated protocol must be the row's, and the cipher one of jvNetwork's own
            // floor list.
            QCOMPARE(client->sslSocket()->sessionProtocol(), protocol);
            QVERIFY(jvNetwork::floorCiphers().contains(client->sslSocket()->sessionCipher()));
            QVERIFY(reasons.isEmpty());
            QVERIFY(JVdialogs::requests().isEmpty());
            return;
        }
        // Refused in the handshake, like a certificate that fails verification.
        QTRY_COMPARE(reasons, QStringList{"gotDisconnect"});
        QVERIFY(peer->waitForClosed());
        QVERIFY(!peer->isEncrypted());
        QCOMPARE(peer->received(), QByteArray());
        QCOMPARE(connects, 0);
        // The error is SocketFailure, not the TimedOut of a stall. The box text is the generic
        // network message naming the host.
        QCOMPARE(JVnetworkFixture::connectError(client.get()), int(jvNetwork::SocketFailure));
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
        QCOMPARE(boxes.first().icon, int(QMessageBox::Critical));
        QCOMPARE(boxes.first().text,
                 QStringLiteral("Network connection problem - Unable to connect to "
                                "localhost.\nIf problem continues,  please check with your "
                                "support representative."));
    }

    // A logged-in peer asks to renegotiate and would present another certificate: one the
    // checks after the first handshake would refuse. The client refuses to renegotiate, so
    // nothing reaches it under the new certificate; the peer gives up the connection.
    void renegotiationRefused_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<int>("mode");
        // The two certificate kinds would each fail a different check after the first handshake;
        // one byte-mode row covers the other delivery path.
        QTest::newRow("unknown CA") << "untrusted" << int(jvNetwork::TextMode);
        QTest::newRow("issued to another name") << "wrongname" << int(jvNetwork::TextMode);
        QTest::newRow("unknown CA, byte mode") << "untrusted" << int(jvNetwork::ByteMode);
    }

    void renegotiationRefused()
    {
        QFETCH(QString, certificate);
        QFETCH(int, mode);
        // The server is owned by this test function rather than the member, so it is torn down on
        // return, after client has been set.
        JVrenegotiatingServer peer;
        QVERIFY2(peer.start(JVtest::certFile(QStringLiteral("server.pem")),
                            JVtest::certFile(QStringLiteral("server.key"))),
                 qPrintable(peer.errorText()));
        client = std::make_unique<jvNetwork>(QStringLiteral("localhost"), peer.port(), nullptr,
                                             nullptr, mode);
        client->setClientVersion(QStringLiteral("5.10.2"));
        client->setUserName(QStringLiteral("alice"));
        client->setPassword(QStringLiteral("s3cret"));
        QByteArray delivered;
        QStringList reasons;
        // What the client read from the server: deliveries of its mode.
        connect(client.get(), &jvNetwork::connected, this, [&] {
            // The delivery handlers are connected only once connected fires, so delivered holds
            // just what arrives after login. Text mode converts to Latin-1 so both modes compare
            // as bytes.
            if (mode == jvNetwork::ByteMode)
                connect(client.get(), &jvNetwork::NewData, this,
                        [&](const QByteArray &data) { delivered += data; });
            else
                connect(client.get(), &jvNetwork::NewText, this,
                        [&](const QString &text) { delivered += text.toLatin1(); });
        });
        connect(client.get(), &jvNetwork::disconnected, this,
                [&](const QString &reason) { reasons << reason; });
        QTRY_VERIFY(peer.hasLogin());
        QTRY_COMPARE(delivered, QByteArray("LOGIN ACCEPTED\n"));
        // Exactly one handshake so far: the one made at connect.
        QCOMPARE(peer.handshakes(), 1);

        // Asks for a renegotiation presenting the row's certificate instead of server.pem.
        QVERIFY2(peer.renegotiate(JVtest::certFile(certificate + QStringLiteral(".pem")),
                                  JVtest::certFile(certificate + QStringLiteral(".key"))),
                 qPrintable(peer.errorText()));
        // The client's answer: a refusal, or a second handshake completed.
        QTRY_VERIFY(peer.refusedByClient() || peer.handshakes() > 1 || peer.isClosed());
        QCOMPARE(peer.handshakes(), 1);
        QVERIFY(peer.refusedByClient());
        // The peer gives up on the refusal: nothing more can come, and the session ends.
        QVERIFY(!peer.send("AFTER\n"));
        QTRY_COMPARE(reasons, QStringList{"gotDisconnect"});
        const QList<JVdialogs::Request> boxes = JVdialogs::requests();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, QStringLiteral("Critical!"));
        // Nothing arrived after the login answer, and the peer read nothing from the client after
        // the login.
        QCOMPARE(delivered, QByteArray("LOGIN ACCEPTED\n"));
        QCOMPARE(peer.receivedAfterLogin(), QByteArray());
    }
};

// The order matters: the policy file has to exist and OPENSSL_CONF has to be set before
// QApplication and before any socket, since OpenSSL reads the policy at its first use.
int main(int argc, char **argv)
{
    JVtest::prepareEnvironment();
    const QString policy = JVtest::rootDir() + QStringLiteral("/relaxed-openssl.cnf");
    // If the policy cannot be written, no test runs and the process exits with 1.
    if (!JVtest::writeFile(policy, relaxedPolicy))
        return 1;
    qputenv("OPENSSL_CONF", QFile::encodeName(policy));
    QApplication app(argc, argv);
    JVtest::prepareApplication();
    NetworkTlsTest tc;
    JVtest::checkTestCase(&tc);
    return JVtest::runTests(&tc, argc, argv);
}

#include "tst_network_tls.moc"
