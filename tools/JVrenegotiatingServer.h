#pragma once
// A TLS 1.2 server that renegotiates in the middle of a session and presents another certificate
// when it does: what a peer that wants to swap its identity after the checks would do. Qt cannot
// renegotiate, so this one drives OpenSSL itself, over a plain TCP socket. It takes one
// connection, greets it, reads the seven login fields and accepts them with "LOGIN ACCEPTED\n".
// It shares no code with the client.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

struct ssl_ctx_st;
struct ssl_st;

class JVrenegotiatingServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit JVrenegotiatingServer(QObject *parent = nullptr);
    ~JVrenegotiatingServer() override;

    // Listens on 127.0.0.1 on a free port with this certificate (and any chain after it in the
    // same file) and key. False with errorText() on failure.
    bool start(const QString &certificateFile, const QString &keyFile);
    quint16 port() const { return serverPort(); }
    QString errorText() const { return error_; }

    // The login line arrived and was answered.
    bool hasLogin() const { return loginFields_ == 7; }
    // Everything the client sent after its login line.
    QByteArray receivedAfterLogin() const { return afterLogin_; }
    // Writes application data; false once the connection failed or ended.
    bool send(const QByteArray &bytes);

    // From now on presents this certificate and key, and asks the client to renegotiate.
    bool renegotiate(const QString &certificateFile, const QString &keyFile);
    // Handshakes completed on the connection, the first one included.
    int handshakes() const { return handshakes_; }
    // The client answered the request with a "no renegotiation" alert.
    bool refusedByClient() const { return refused_; }
    // The connection failed or ended.
    bool isClosed() const { return closed_; }

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    static void infoCallback(const ssl_st *ssl, int where, int ret);
    void readSocket();
    void pump();
    void takePlainText(const QByteArray &bytes);
    void flushOut();
    void fail(const QString &why);

    ssl_ctx_st *context_ = nullptr;
    ssl_st *ssl_ = nullptr;
    QPointer<QTcpSocket> socket_;
    QString error_;
    bool handshakeDone_ = false;
    int handshakes_ = 0;
    bool refused_ = false;
    bool closed_ = false;
    QByteArray login_;
    int loginFields_ = 0;
    QByteArray afterLogin_;
};
