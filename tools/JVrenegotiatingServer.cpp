/*
 * Runs OpenSSL over one accepted TCP connection through two memory BIOs: readSocket writes the
 * socket's bytes into the read BIO, pump drives the handshake and then reads plaintext, and
 * flushOut copies whatever OpenSSL queued in the write BIO onto the socket. start must succeed
 * before a client connects, since incomingConnection builds its SSL object from context_.
 * Plaintext goes to takePlainText, which answers the login and keeps what follows it. The static
 * info callback finds the server through the SSL object's app data to count finished handshakes
 * and note a refusal alert. fail and the socket's disconnect both set closed_, after which pump,
 * send and renegotiate do nothing.
 */
#include "JVrenegotiatingServer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace {

const QByteArray greeting = QByteArrayLiteral("JVRENEGOTIATE READY\n");
const QByteArray acceptAnswer = QByteArrayLiteral("LOGIN ACCEPTED\n");

// Formats the oldest error on OpenSSL's thread error queue into a fixed buffer, which
// ERR_error_string_n truncates and terminates.
QString openSslError()
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    return QString::fromLatin1(text);
}

} // namespace

JVrenegotiatingServer::JVrenegotiatingServer(QObject *parent)
    : QTcpServer(parent)
{
}

JVrenegotiatingServer::~JVrenegotiatingServer()
{
    // Cutting the socket's connections to this server keeps readSocket and the disconnected lambda
    // from running while the server is being torn down.
    if (socket_)
        socket_->disconnect(this);
    // SSL_free also frees the two memory BIOs that SSL_set_bio handed over.
    if (ssl_)
        SSL_free(ssl_);
    if (context_)
        SSL_CTX_free(context_);
}

bool JVrenegotiatingServer::start(const QString &certificateFile, const QString &keyFile)
{
    context_ = SSL_CTX_new(TLS_server_method());
    if (!context_) {
        error_ = openSslError();
        return false;
    }
    // Renegotiation ended with TLS 1.2.
    SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
    SSL_CTX_set_max_proto_version(context_, TLS1_2_VERSION);
    // The certificate file may carry its chain after the leaf; either failure fills error_ from
    // OpenSSL's queue.
    if (SSL_CTX_use_certificate_chain_file(context_, QFile::encodeName(certificateFile)) != 1 ||
        SSL_CTX_use_PrivateKey_file(context_, QFile::encodeName(keyFile), SSL_FILETYPE_PEM) != 1) {
        error_ = openSslError();
        return false;
    }
    // Port 0 lets the system pick a free port, which port() then reports.
    if (!listen(QHostAddress::LocalHost, 0)) {
        error_ = errorString();
        return false;
    }
    return true;
}

void JVrenegotiatingServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QTcpSocket(this);
    // A second connection, or a descriptor the socket cannot take, is dropped by deleting the
    // socket, which closes it.
    if (ssl_ || !socket->setSocketDescriptor(socketDescriptor)) {
        // One connection is all this server plays.
        delete socket;
        return;
    }
    socket_ = socket;
    ssl_ = SSL_new(context_);
    // Memory BIOs leave the socket to Qt: OpenSSL reads what readSocket writes into the first and
    // leaves its records in the second for flushOut.
    SSL_set_bio(ssl_, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    // Server role: the first SSL_do_handshake waits for the client's hello.
    SSL_set_accept_state(ssl_);
    // Carries this pointer into the static infoCallback.
    SSL_set_app_data(ssl_, this);
    SSL_set_info_callback(ssl_, &JVrenegotiatingServer::infoCallback);
    connect(socket, &QTcpSocket::readyRead, this, &JVrenegotiatingServer::readSocket);
    connect(socket, &QTcpSocket::disconnected, this, [this] { closed_ = true; });
}

void JVrenegotiatingServer::infoCallback(const ssl_st *ssl, int where, int ret)
{
    auto *self = static_cast<JVrenegotiatingServer *>(SSL_get_app_data(ssl));
    if (!self)
        return;
    // Sending the request alone ends a "handshake" too, with the renegotiation still pending.
    if ((where & SSL_CB_HANDSHAKE_DONE) && !SSL_renegotiate_pending(ssl))
        ++self->handshakes_;
    // For alerts, ret holds the level in its high byte and the description in its low byte.
    if ((where & SSL_CB_READ_ALERT) && (ret & 0xff) == SSL_AD_NO_RENEGOTIATION)
        self->refused_ = true;
}

void JVrenegotiatingServer::readSocket()
{
    if (!socket_ || !ssl_)
        return;
    const QByteArray bytes = socket_->readAll();
    BIO_write(SSL_get_rbio(ssl_), bytes.constData(), bytes.size());
    pump();
}

// WANT_READ or WANT_WRITE only means the client must send more, so pump returns until the next
// readyRead; any other error closes the connection. flushOut runs on each exit because handshake
// steps and reads can queue records the client must receive.
void JVrenegotiatingServer::pump()
{
    if (closed_)
        return;
    if (!handshakeDone_) {
        const int result = SSL_do_handshake(ssl_);
        if (result != 1) {
            const int error = SSL_get_error(ssl_, result);
            flushOut();
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                fail(QStringLiteral("handshake: ") + openSslError());
            return;
        }
        handshakeDone_ = true;
        // The greeting is only queued here; the flushOut at the end of the read loop below sends
        // it.
        SSL_write(ssl_, greeting.constData(), greeting.size());
    }
    char buffer[4096];
    for (;;) {
        const int n = SSL_read(ssl_, buffer, sizeof buffer);
        if (n > 0) {
            takePlainText(QByteArray(buffer, n));
            continue;
        }
        const int error = SSL_get_error(ssl_, n);
        flushOut();
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            fail(QStringLiteral("read: ") + openSslError());
        return;
    }
}

// Splits the plaintext at the login. Example: "a\rb\rc\rd\re\rf\rg\rX" puts everything up to the
// seventh '\r' in login_ and queues the accept answer; at "X" hasLogin() is true, so "X" and later
// bytes go to afterLogin_.
void JVrenegotiatingServer::takePlainText(const QByteArray &bytes)
{
    if (hasLogin()) {
        afterLogin_ += bytes;
        return;
    }
    for (int i = 0; i < bytes.size(); ++i) {
        if (hasLogin()) {
            afterLogin_ += bytes.mid(i);
            return;
        }
        login_ += bytes.at(i);
        // Only '\r' ends a field, so a '\n' after the seventh one counts as data after the login;
        // the accept answer goes out with pump's next flushOut.
        if (bytes.at(i) == '\r' && ++loginFields_ == 7)
            SSL_write(ssl_, acceptAnswer.constData(), acceptAnswer.size());
    }
}

void JVrenegotiatingServer::flushOut()
{
    if (!socket_ || !ssl_)
        return;
    BIO *out = SSL_get_wbio(ssl_);
    char buffer[4096];
    int n;
    while ((n = BIO_read(out, buffer, sizeof buffer)) > 0)
        socket_->write(buffer, n);
    socket_->flush();
}

// SSL_write either writes the whole buffer or fails, so comparing with the size tells success.
bool JVrenegotiatingServer::send(const QByteArray &bytes)
{
    if (closed_ || !ssl_ || !handshakeDone_)
        return false;
    const bool written = SSL_write(ssl_, bytes.constData(), bytes.size()) == bytes.size();
    flushOut();
    return written;
}

bool JVrenegotiatingServer::renegotiate(const QString &certificateFile, const QString &keyFile)
{
    if (closed_ || !ssl_ || !handshakeDone_)
        return false;
    // The new certificate is set on this connection only; the context keeps the first one.
    if (SSL_use_certificate_chain_file(ssl_, QFile::encodeName(certificateFile)) != 1 ||
        SSL_use_PrivateKey_file(ssl_, QFile::encodeName(keyFile), SSL_FILETYPE_PEM) != 1) {
        error_ = openSslError();
        return false;
    }
    // The request goes out now; the client's answer arrives with its next bytes.
    const bool asked = SSL_renegotiate(ssl_) == 1 && SSL_do_handshake(ssl_) == 1;
    flushOut();
    return asked;
}

void JVrenegotiatingServer::fail(const QString &why)
{
    // The first reason is kept; flushing before the disconnect lets an alert OpenSSL queued still
    // reach the client.
    if (error_.isEmpty())
        error_ = why;
    flushOut();
    closed_ = true;
    if (socket_)
        socket_->disconnectFromHost();
}
