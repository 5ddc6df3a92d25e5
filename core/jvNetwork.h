#pragma once
// One TLS connection to the server: login, delivery of received text or bytes, framed answers
// and keep-alive pings.

#include <QAbstractSocket>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QSslCipher>
#include <QSslError>
#include <QString>
#include <QStringList>

class QSslSocket;
class QTimer;

class jvNetwork : public QObject
{
    Q_OBJECT
public:
    enum ConnectError {
        NoError = 0,
        SocketFailure = 1,
        NoTlsSupport = 3,
        CertificateRefused = 4,
        TimedOut = 5 // a stage before the login passed its time limit
    };
    enum Mode { TextMode = 0, ByteMode = 1 };

    jvNetwork(const QString &host, int port, QObject *parent, const char *name, int mode);
    ~jvNetwork() override;

    void setUserName(const QString &name);
    void setPassword(const QString &password);
    // The login's user name and password, for a file transfer's own connection.
    QString loginUserName() const { return userName; }
    QString loginPassword() const { return password; }
    void restartKeepAlive();
    void newTimer(int interval);
    void killTimer(int id);
    bool isAllowedCertName(const QStringList &names) const;

    // The frame of one answer: "!" + tag + "|" + text + "|" + closing tag + "\n".
    static QString responseFrame(const QString &tag, const QString &text);
    // The name the socket connects to: on port 443 the first label of the host gains "-jv".
    static QString connectHostName(const QString &host, quint16 port);
    // True when one of `names` ends like `host` (last 14 characters) and lies in one of
    // `domains` (the name is the domain or ends with "." + domain).
    static bool certNameAllowed(const QString &host, const QStringList &names,
                                const QStringList &domains);
    // The settings: a PEM file of CA certificates trusted beside the system's, and the domains
    // an accepted server certificate's common name must belong to.
    static const QString extraCaCertificatesKey;
    static const QString allowedCertDomainsKey;
    static QStringList allowedCertDomains();
    static QStringList defaultCertDomains();
    // The ciphers every connection offers: forward-secret AEAD suites the TLS library knows,
    // with TLS 1.2 or later as the protocol floor.
    static QList<QSslCipher> floorCiphers();
    // With extra CA certificates configured, starts reading the system's CA store in the
    // background, so that the first connection finds it read. Called once at program start.
    static void prepareTrust();
    // How long each stage before the login may take, in milliseconds. Each one passed ends the
    // connection with a box; once logged in only the keep-alive runs.
    struct StageLimits
    {
        int connect = 30000;     // TCP connect and TLS handshake
        int greeting = 30000;    // from the accepted certificate to the server's first data
        int loginAnswer = 60000; // from the login line to the server's answer
    };
    // The session connection's limits from the settings; a value that is unset, no number or
    // not above 0 keeps its default.
    static StageLimits sessionStageLimits();
    // Every connection starts with the session's limits; an owner with its own (a file
    // transfer) sets them right after construction. The running stage starts its time again.
    void setStageLimits(const StageLimits &limits);
    StageLimits stageLimits() const { return limits; }

    // Connections are numbered again from 1.
    static void resetProgramWide();

    // The TLS socket, for callers that must flush or inspect it (file transfers, tests).
    QSslSocket *sslSocket() const { return socket; }
    // Pushes everything written so far to the network now.
    void flush();

    // The owner gives both right after construction; the login line, written once the server
    // has spoken, carries them.
    void setClientVersion(const QString &version) { clientVersion = version; }
    void setStartApp(const QString &application) { startApp = application; }
    // The server as the constructor was given it, not the name the socket connects to.
    QString serverHost() const { return host; }
    quint16 serverPort() const { return port; }
    // The connection has ended with an error. Asked right after construction: the constructor
    // ended it (no TLS support) before any receiver was connected to hear it.
    bool hasConnectError() const { return connectError != NoError; }
    // Every write is pushed to the network at once while this is on.
    void setFlushAfterWrite(bool on) { flushAfterWrite = on; }
    // No pings on this connection, now or later: a file transfer's own connection.
    void switchOffKeepAlive();

signals:
    void NewText(const QString &text);
    void NewData(const QByteArray &data);
    // Emitted by writeOK alone, which nothing connects: a byte-mode owner that must know what
    // was written watches the socket's bytesWritten instead.
    void sendReady();
    void connected();
    void disconnected(const QString &reason);
    // Part of the connection's interface but never emitted: a refused certificate ends the
    // connection through disconnected, with its box.
    void sslError(int sslCode);

public slots:
    // The read path, run queued after the socket's readyRead. The name keeps the spelling the
    // connection's interface has always given it.
    void dataRecieved();
    void disconnectNow();
    void SendToServer(const QString &text);
    void SendToServer(const char *text, int length);
    void ClientResponse(const QString &TypeOut, const QString &OutStr);
    void ClientResponse(const QString &Response);
    void gotDisconnected();
    void userQuit();

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void ready();
    void sslError(const QList<QSslError> &errors);
    void writeOK(int sockFD);
    void socketError(QAbstractSocket::SocketError error);
    void socketConnected();
    void stageTimedOut();

private:
    friend class JVnetworkFixture;

    enum LoginStage { AwaitingGreeting, AwaitingAnswer, LoggedIn, LoginEnded };

    void startKeepAlive(int interval);
    void stopKeepAlive();
    void reportDisconnect();
    // Ends the connection: bookkeeping, then the box (if any text), then one report.
    void finish(int error, const QString &reason, QMessageBox::Icon icon, const QString &title,
                const QString &text);
    void autoLogin();
    void loginCheck(const QByteArray &answer);
    void deliver(const QByteArray &bytes);
    void scheduleRead();
    QString loginLine() const;
    void startStageTimer();
    void applyTlsFloor();
    void trustExtraCertificates();

    quint16 port = 0;
    QString host;
    QString startApp;
    QString clientVersion;
    int keepAliveTimer = 60000;
    int timerID = 0;
    int pingCount = 0;
    int connectionStatus = 0;
    int connectError = NoError;
    bool disconnectReported = false;
    int sessionIdx = 0;
    int mode = TextMode;
    bool flushAfterWrite = false;

    QSslSocket *socket = nullptr;
    QString jvHostName;
    QString userName;
    QString password;
    LoginStage loginStage = AwaitingGreeting;
    bool handshakeDone = false;
    bool readScheduled = false;
    StageLimits limits;
    QTimer *stageTimer = nullptr;
};
