#pragma once
// A small scripted TLS server for tests and the demo. It speaks the server's side of the session
// and file-transfer connections: greeting, the seven login fields, the login answer, then command
// lines out and answer lines in. It shares no code with the client, so the two check each other.
//
// Everything runs on the caller's thread: the wait functions spin a local event loop, so a client
// in the same process keeps working while a test waits.

#include "JVtestTransfer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSsl>
#include <QSslCertificate>
#include <QSslCipher>
#include <QSslKey>
#include <QStringList>
#include <QTcpServer>
#include <functional>

class QSslSocket;
class JVtestScript;
class JVtestServer;

// One accepted client connection, seen from the server.
class JVtestConnection : public QObject
{
    Q_OBJECT
public:
    enum LoginMode {
        Accept,    // answer the login with the acceptance text and keep the connection
        Fail,      // answer "<AUTHENTICATION FAILED>" and close
        StartFail, // answer "<STARTAPP FAILURE>" and close
        NoAnswer   // read the login, answer nothing: the test sends the answer itself
    };

    // Whether the TLS handshake completed, the seven login fields arrived, the connection ended.
    bool isEncrypted() const { return encrypted_; }
    bool hasLogin() const { return loginFields_.size() == 7; }
    bool isClosed() const { return closed_; }
    // Login field 1 is "[5.10]" and field 7 "fcopy": a file-transfer connection.
    bool isFileTransfer() const;
    // The ordinal of this connection on its server, from 1.
    int number() const { return number_; }

    // The seven login fields (Latin-1, without their CR) and the raw login bytes.
    QStringList loginFields() const { return loginFields_; }
    QByteArray loginBytes() const { return loginBytes_; }
    // Every application byte the client sent, and what came after the login line.
    QByteArray received() const { return received_; }
    QByteArray receivedAfterLogin() const { return received_.mid(loginBytes_.size()); }
    // The complete lines after the login, each without its "\n".
    QStringList answerLines() const { return answers_; }
    // The TLS errors the handshake met on this side, as text.
    QStringList handshakeErrors() const { return handshakeErrors_; }
    // The server's side of a file-transfer connection once its login arrived, else null.
    JVtestTransfer *transfer() const { return transfer_; }

    // Writes bytes as given, or one line (Latin-1) followed by "\n". Each call is flushed so
    // that separate calls can reach the client as separate pieces.
    void send(const QByteArray &bytes);
    void sendLine(const QString &line);
    // Sends the server's greeting (done by itself unless the server's greeting is empty).
    void sendGreeting();
    // Ends the connection gracefully (after what is queued) or at once.
    void close();
    void abort();

    // Each returns false when the limit passes first.
    bool waitForEncrypted(int ms = 5000);
    bool waitForLogin(int ms = 5000);
    bool waitForClosed(int ms = 5000);
    bool waitForBytes(int count, int ms = 5000);
    // The index of the first answer line at or after `from` that starts with `prefix`; -1 when
    // none arrived within the limit.
    int waitForAnswer(const QString &prefix, int from = 0, int ms = 5000);

signals:
    void encryptedNow();
    void loginReceived();
    void answerReceived(const QString &line);
    void closedNow();

private:
    friend class JVtestServer;
    JVtestConnection(JVtestServer *server, QSslSocket *socket, int number);
    void readIncoming();
    void answerLogin();
    void markClosed();

    JVtestServer *server_;
    QSslSocket *socket_;
    int number_;
    bool encrypted_ = false;
    bool closed_ = false;
    QByteArray received_;
    QByteArray loginBytes_;
    QStringList loginFields_;
    QByteArray pendingLine_;
    QStringList answers_;
    QStringList handshakeErrors_;
    JVtestTransfer *transfer_ = nullptr;
};

class JVtestServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit JVtestServer(QObject *parent = nullptr);
    ~JVtestServer() override;

    // Loads the certificate (with any chain after it in the same file) and key, and listens on
    // 127.0.0.1: on `port`, or on a free one when it is 0. False with errorText() on failure.
    bool start(const QString &certificateFile, const QString &keyFile, quint16 port = 0);
    quint16 port() const { return serverPort(); }
    QString errorText() const { return error_; }

    // Applies to connections accepted from now on. An empty greeting leaves it to the test.
    void setGreeting(const QByteArray &greeting) { greeting_ = greeting; }
    QByteArray greeting() const { return greeting_; }
    // The login answer; an empty text keeps the mode's usual one.
    void setLoginAnswer(JVtestConnection::LoginMode mode, const QByteArray &text = QByteArray());
    JVtestConnection::LoginMode loginMode() const { return loginMode_; }
    QByteArray loginAnswerText() const;
    // The TLS offered from now on: one protocol (or range) and, when the list is not empty, only
    // these ciphers (TLS 1.3 suites are separate from the others: a TLS 1.2 list leaves the TLS
    // 1.3 defaults offered). By default the server offers what the system's OpenSSL does.
    void setTls(QSsl::SslProtocol protocol, const QList<QSslCipher> &ciphers = {});

    // Connections accepted from now on get no TLS handshake: the client waits in its own.
    void setHandshakeHeld(bool held) { handshakeHeld_ = held; }

    // The steps every session connection (not file transfers) plays after its accepted login.
    void setScript(const JVtestScript *script) { script_ = script; }

    QList<JVtestConnection *> connections() const;
    // The connection with this index (0 = first), waiting for it to arrive.
    JVtestConnection *waitForConnection(int index = 0, int ms = 5000);

    // ---- file transfers ----
    // How transfer connections accepted from now on are played.
    void setTransferPlan(const JVtransferPlan &plan) { transferPlan_ = plan; }
    JVtransferPlan transferPlan() const { return transferPlan_; }
    // What a download of `remotePath` (the path as the request names it) receives: these bytes,
    // or `size` generated bytes that are never held whole.
    void serveFile(const QString &remotePath, const QByteArray &bytes);
    void serveGenerated(const QString &remotePath, qint64 size);
    bool servedFile(const QString &remotePath, QByteArray *bytes, qint64 *size,
                    bool *generated) const;
    // The transfers of all connections so far, in the order they logged in.
    QList<JVtestTransfer *> transfers() const;

    // Spins the event loop until `done` holds or `ms` passed; returns `done()`.
    static bool waitUntil(const std::function<bool()> &done, int ms);
    // Stretches every wait limit of the server (a slower build, a busy machine); 1 by default.
    static void setWaitScale(double scale);

    static const QByteArray defaultGreeting;
    static const QByteArray acceptAnswer;
    static const QByteArray authenticationFailedAnswer;
    static const QByteArray startAppFailureAnswer;

signals:
    void sessionOpened(JVtestConnection *connection);
    void fileTransferOpened(JVtestConnection *connection);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    friend class JVtestConnection;
    QList<QSslCertificate> chain_;
    QSslKey key_;
    QSsl::SslProtocol protocol_ = QSsl::SecureProtocols;
    QList<QSslCipher> ciphers_;
    QString error_;
    QByteArray greeting_;
    JVtestConnection::LoginMode loginMode_ = JVtestConnection::Accept;
    QByteArray loginText_;
    const JVtestScript *script_ = nullptr;
    bool handshakeHeld_ = false;
    QList<QPointer<JVtestConnection>> connections_;
    JVtransferPlan transferPlan_;
    QHash<QString, QByteArray> files_;
    QHash<QString, qint64> generatedFiles_;
};
