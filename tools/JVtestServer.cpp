/*
 * Wraps each accepted socket in a JVtestConnection that carries the server's TLS settings, and
 * starts the handshake unless it is held. A connection keeps every byte the client sends and takes
 * the first seven CR-ended fields as the login. A "fcopy" login hands every later byte to a
 * JVtestTransfer. Any other login gets the server's login answer, then later bytes are split at
 * "\n" into recorded answer lines. Every wait goes through waitUntil, which runs a nested event
 * loop and checks its condition every 2 ms, with the limit stretched by one process-wide scale.
 */
#include "JVtestServer.h"

#include "JVtestScript.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

const QByteArray JVtestServer::defaultGreeting = QByteArrayLiteral("JVTESTSERVER READY\n");
const QByteArray JVtestServer::acceptAnswer = QByteArrayLiteral("LOGIN ACCEPTED\n");
const QByteArray JVtestServer::authenticationFailedAnswer =
    QByteArrayLiteral("<AUTHENTICATION FAILED>\n");
const QByteArray JVtestServer::startAppFailureAnswer = QByteArrayLiteral("<STARTAPP FAILURE>\n");

// ------------------------------------------------------------------------------ connection

JVtestConnection::JVtestConnection(JVtestServer *server, QSslSocket *socket, int number)
    : QObject(server)
    , server_(server)
    , socket_(socket)
    , number_(number)
{
    // The socket becomes the connection's child, so deleting the connection deletes the socket
    // with it.
    socket_->setParent(this);
    // The greeting is sent only once the handshake is done; with an empty greeting nothing is sent
    // here, and the test can call sendGreeting itself.
    connect(socket_, &QSslSocket::encrypted, this, [this] {
        encrypted_ = true;
        emit encryptedNow();
        if (!server_->greeting().isEmpty())
            sendGreeting();
    });
    connect(socket_, &QSslSocket::readyRead, this, &JVtestConnection::readIncoming);
    connect(socket_, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
            [this](const QList<QSslError> &errors) {
                for (const QSslError &e : errors)
                    handshakeErrors_ << e.errorString();
            });
    // Before encryption, any socket error counts as a handshake error; the connection is marked
    // closed only if the socket has actually left the connected state.
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (!encrypted_)
            handshakeErrors_ << socket_->errorString();
        if (socket_->state() != QAbstractSocket::ConnectedState)
            markClosed();
    });
    connect(socket_, &QAbstractSocket::disconnected, this, &JVtestConnection::markClosed);
}

bool JVtestConnection::isFileTransfer() const
{
    // hasLogin guarantees seven fields, so indices 0 and 6 (the first and seventh fields) are in
    // range.
    return hasLogin() && loginFields_.at(0) == QLatin1String("[5.10]") &&
           loginFields_.at(6) == QLatin1String("fcopy");
}

void JVtestConnection::send(const QByteArray &bytes)
{
    // Once closed, writes are dropped without notice.
    if (closed_)
        return;
    socket_->write(bytes);
    socket_->flush();
}

void JVtestConnection::sendLine(const QString &line)
{
    send(line.toLatin1() + '\n');
}

void JVtestConnection::sendGreeting()
{
    send(server_->greeting().isEmpty() ? JVtestServer::defaultGreeting : server_->greeting());
}

void JVtestConnection::close()
{
    // A graceful close still delivers what is queued; closed_ is set later, when the socket's
    // disconnected signal runs markClosed.
    if (!closed_)
        socket_->disconnectFromHost();
}

void JVtestConnection::abort()
{
    if (!closed_)
        socket_->abort();
    // markClosed's own guard means closedNow is emitted once, even if the disconnected signal
    // already ran it.
    markClosed();
}

void JVtestConnection::markClosed()
{
    if (closed_)
        return;
    closed_ = true;
    emit closedNow();
}

void JVtestConnection::readIncoming()
{
    const QByteArray data = socket_->readAll();
    if (data.isEmpty())
        return;
    // A transfer keeps its own record: an upload may be far too large to keep here.
    if (transfer_) {
        transfer_->take(data);
        return;
    }
    received_ += data;
    QByteArray fresh = data;
    if (!hasLogin()) {
        // Scanning resumes after the fields already taken, so a field split across reads is still
        // found. Example: "a\rb" yields "a" and pos 2; a later "\rc\r" then yields "b" and "c".
        int pos = loginBytes_.size();
        while (loginFields_.size() < 7) {
            const int cr = received_.indexOf('\r', pos);
            if (cr < 0)
                break;
            loginFields_ << QString::fromLatin1(received_.mid(pos, cr - pos));
            pos = cr + 1;
            loginBytes_ = received_.left(pos);
        }
        if (!hasLogin())
            return;
        // The login can end partway through a read, so the bytes after it are taken from
        // everything received, not just this read.
        fresh = received_.mid(loginBytes_.size());
        emit loginReceived();
        if (isFileTransfer()) {
            // For a transfer, received() keeps only the login bytes, and the rest goes to the
            // transfer, which keeps its own record.
            received_ = loginBytes_;
            transfer_ = new JVtestTransfer(this, socket_, server_, server_->transferPlan());
            emit server_->fileTransferOpened(this);
            transfer_->begin();
            if (!fresh.isEmpty())
                transfer_->take(fresh);
            return;
        }
        answerLogin();
    }
    pendingLine_ += fresh;
    int end;
    // Only "\n" ends a line, so a "\r" before it stays in the line. An unfinished tail waits in
    // pendingLine_ for the next read.
    while ((end = pendingLine_.indexOf('\n')) >= 0) {
        const QString line = QString::fromLatin1(pendingLine_.left(end));
        pendingLine_.remove(0, end + 1);
        answers_ << line;
        emit answerReceived(line);
    }
}

void JVtestConnection::answerLogin()
{
    if (isFileTransfer())
        emit server_->fileTransferOpened(this);
    else
        emit server_->sessionOpened(this);
    switch (server_->loginMode()) {
    case Accept:
        send(server_->loginAnswerText());
        // The script starts after the acceptance is written, so its first sends follow the answer.
        if (server_->script_ && !isFileTransfer())
            server_->script_->play(this);
        break;
    case Fail:
    case StartFail:
        send(server_->loginAnswerText());
        // The graceful close lets the failure answer reach the client before the connection ends.
        close();
        break;
    case NoAnswer:
        break;
    }
}

bool JVtestConnection::waitForEncrypted(int ms)
{
    return JVtestServer::waitUntil([this] { return encrypted_; }, ms);
}

bool JVtestConnection::waitForLogin(int ms)
{
    return JVtestServer::waitUntil([this] { return hasLogin(); }, ms);
}

bool JVtestConnection::waitForClosed(int ms)
{
    return JVtestServer::waitUntil([this] { return closed_; }, ms);
}

bool JVtestConnection::waitForBytes(int count, int ms)
{
    return JVtestServer::waitUntil([this, count] { return received_.size() >= count; }, ms);
}

int JVtestConnection::waitForAnswer(const QString &prefix, int from, int ms)
{
    int found = -1;
    JVtestServer::waitUntil(
        [&] {
            // Every tick rescans from `from`, so lines that arrived before the wait began also
            // count; a negative `from` is treated as 0.
            for (int i = qMax(0, from); i < answers_.size(); ++i) {
                if (answers_.at(i).startsWith(prefix)) {
                    found = i;
                    return true;
                }
            }
            return false;
        },
        ms);
    return found;
}

// ---------------------------------------------------------------------------------- server

JVtestServer::JVtestServer(QObject *parent)
    : QTcpServer(parent)
    , greeting_(defaultGreeting)
{
}

JVtestServer::~JVtestServer() = default;

bool JVtestServer::start(const QString &certificateFile, const QString &keyFile, quint16 port)
{
    // Every certificate in the file becomes part of the chain offered to clients.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile);
    if (certificates.isEmpty()) {
        error_ = QStringLiteral("no certificate in ") + certificateFile;
        return false;
    }
    chain_ = certificates;
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read ") + keyFile;
        return false;
    }
    const QByteArray pem = file.readAll();
    // The key is tried as EC first, then RSA, in the default PEM encoding.
    key_ = QSslKey(pem, QSsl::Ec);
    if (key_.isNull())
        key_ = QSslKey(pem, QSsl::Rsa);
    if (key_.isNull()) {
        error_ = QStringLiteral("no private key in ") + keyFile;
        return false;
    }
    // Listens only on the loopback address.
    if (!listen(QHostAddress::LocalHost, port)) {
        error_ = errorString();
        return false;
    }
    return true;
}

void JVtestServer::setTls(QSsl::SslProtocol protocol, const QList<QSslCipher> &ciphers)
{
    protocol_ = protocol;
    ciphers_ = ciphers;
}

void JVtestServer::setLoginAnswer(JVtestConnection::LoginMode mode, const QByteArray &text)
{
    loginMode_ = mode;
    loginText_ = text;
}

QByteArray JVtestServer::loginAnswerText() const
{
    // A non-empty text replaces the mode's default in every mode; NoAnswer with no text gives an
    // empty answer.
    if (!loginText_.isEmpty())
        return loginText_;
    switch (loginMode_) {
    case JVtestConnection::Fail:
        return authenticationFailedAnswer;
    case JVtestConnection::StartFail:
        return startAppFailureAnswer;
    case JVtestConnection::Accept:
        return acceptAnswer;
    case JVtestConnection::NoAnswer:
        break;
    }
    return QByteArray();
}

QList<JVtestConnection *> JVtestServer::connections() const
{
    QList<JVtestConnection *> live;
    // Positions follow acceptance order; a deleted connection shows up as null.
    for (const QPointer<JVtestConnection> &c : connections_)
        live << c.data();
    return live;
}

JVtestConnection *JVtestServer::waitForConnection(int index, int ms)
{
    waitUntil([this, index] { return connections_.size() > index; }, ms);
    // The result can still be null if that connection has since been deleted.
    return connections_.size() > index ? connections_.at(index).data() : nullptr;
}

void JVtestServer::serveFile(const QString &remotePath, const QByteArray &bytes)
{
    // A path sits in only one of the two tables; the later call decides which.
    generatedFiles_.remove(remotePath);
    files_.insert(remotePath, bytes);
}

void JVtestServer::serveGenerated(const QString &remotePath, qint64 size)
{
    files_.remove(remotePath);
    generatedFiles_.insert(remotePath, size);
}

bool JVtestServer::servedFile(const QString &remotePath, QByteArray *bytes, qint64 *size,
                              bool *generated) const
{
    *generated = generatedFiles_.contains(remotePath);
    // A generated entry wins; it leaves bytes empty and takes the size from the table.
    if (*generated) {
        *size = generatedFiles_.value(remotePath);
        bytes->clear();
        return true;
    }
    if (!files_.contains(remotePath))
        return false;
    *bytes = files_.value(remotePath);
    *size = bytes->size();
    return true;
}

QList<JVtestTransfer *> JVtestServer::transfers() const
{
    QList<JVtestTransfer *> list;
    for (const QPointer<JVtestConnection> &c : connections_) {
        // Skips deleted connections and connections with no transfer.
        if (c && c->transfer())
            list << c->transfer();
    }
    return list;
}

namespace {
double serverWaitScale = 1.0;
}

void JVtestServer::setWaitScale(double scale)
{
    // A scale of zero or less resets to 1.
    serverWaitScale = scale > 0 ? scale : 1.0;
}

bool JVtestServer::waitUntil(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    // Example: 5000 ms at scale 2.5 gives 12500 ms. The clamp keeps the limit at least 1 ms and
    // within int range.
    ms = int(qBound(1.0, ms * serverWaitScale, 2147483647.0));
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Polling lets any condition work without a signal. done() is checked once more after the
    // loop, because the limit timer can end it.
    tick.start(2);
    limit.start(ms);
    loop.exec();
    return done();
}

void JVtestServer::incomingConnection(qintptr socketDescriptor)
{
    auto *socket = new QSslSocket;
    // If the descriptor is refused, the socket is deleted and no connection is recorded.
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        delete socket;
        return;
    }
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setProtocol(protocol_);
    // An empty cipher list keeps the configuration's defaults.
    if (!ciphers_.isEmpty())
        configuration.setCiphers(ciphers_);
    socket->setSslConfiguration(configuration);
    socket->setLocalCertificateChain(chain_);
    socket->setPrivateKey(key_);
    // No client certificate is requested or checked.
    socket->setPeerVerifyMode(QSslSocket::VerifyNone);
    // The number is the list count plus one, so the first connection is 1 and sits at index 0.
    auto *connection = new JVtestConnection(this, socket, connections_.size() + 1);
    connections_ << connection;
    // With the handshake held, encryption is not started here.
    if (!handshakeHeld_)
        socket->startServerEncryption();
}
