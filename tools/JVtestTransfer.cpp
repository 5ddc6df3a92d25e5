/*
 * Plays the server side of one file-transfer connection after its login. begin answers the login
 * as the plan says, and take gathers bytes until a full "<FCOPY>|DIRECTION|PATH|SIZE</FCOPY>"
 * request line arrives. A download sends a served file or a generated byte pattern in writes
 * driven by the socket's written signals. An upload counts bytes up to the announced size. Every
 * path that ends a transfer sets Finished, and all of them except a refused login emit finished.
 */
#include "JVtestTransfer.h"

#include "JVtestServer.h"

#include <QSslSocket>
#include <QTimer>

namespace {

const QByteArray readyLine = QByteArrayLiteral("<FCOPY>|READY\n");
const QByteArray doneLine = QByteArrayLiteral("<FCOPY>|DONE\n");
const QByteArray requestStart = QByteArrayLiteral("<FCOPY>|");
const QByteArray requestEnd = QByteArrayLiteral("</FCOPY>");
// A download flows in writes of this size while less than the queue limit waits in the socket.
constexpr int flowPiece = 256 * 1024;
// The loop writes while less than 1 MiB is queued, so with 256 KiB pieces up to four go out per
// call.
constexpr qint64 flowQueue = 1 << 20;
// A request line longer than this is no request line.
constexpr int requestLimit = 65536;

} // namespace

JVtestTransfer::JVtestTransfer(QObject *parent, QSslSocket *socket, JVtestServer *server,
                               const JVtransferPlan &plan)
    : QObject(parent)
    , socket_(socket)
    , server_(server)
    , plan_(plan)
{
    // Never inside the signal: the TLS socket reports nothing written while it runs, so what we
    // wrote there would wait for a report that never comes.
    gapTimer_ = new QTimer(this);
    gapTimer_->setSingleShot(true);
    connect(gapTimer_, &QTimer::timeout, this, &JVtestTransfer::sendMore);
    // One handler serves both the plain and the encrypted written signals.
    auto written = [this] {
        if (state_ != Downloading)
            return;
        // One piece per pause, however many reports its write brings.
        if (plan_.pieceSize > 0 && plan_.pieceGapMs > 0) {
            // While the gap timer runs, further write reports are ignored.
            if (!gapTimer_->isActive())
                gapTimer_->start(plan_.pieceGapMs);
            return;
        }
        // Pieces leave one at a time, with a pause, so that the client reads them apart.
        QTimer::singleShot(plan_.pieceSize > 0 ? 1 : 0, this, &JVtestTransfer::sendMore);
    };
    connect(socket_, &QIODevice::bytesWritten, this, written);
    connect(socket_, &QSslSocket::encryptedBytesWritten, this, written);
}

QByteArray JVtestTransfer::generated(qint64 offset, int length)
{
    static const QByteArray pattern = [] {
        // The extra patternPeriod bytes let a piece of up to flowPiece start at any phase and
        // still fit. Each byte i holds i % patternPeriod.
        QByteArray p(flowPiece + patternPeriod, Qt::Uninitialized);
        for (int i = 0; i < p.size(); ++i)
            p[i] = char(i % patternPeriod);
        return p;
    }();
    QByteArray out;
    out.reserve(length);
    while (out.size() < length) {
        const int n = qMin(length - out.size(), flowPiece);
        // Each chunk starts at its absolute offset modulo the period, so the stream's byte at
        // position p is always p % patternPeriod.
        out += pattern.mid(int((offset + out.size()) % patternPeriod), n);
    }
    return out;
}

void JVtestTransfer::begin()
{
    // A refused login ends as Finished without emitting finished.
    if (plan_.refuseLogin) {
        state_ = Finished;
        socket_->write(JVtestServer::authenticationFailedAnswer);
        socket_->flush();
        socket_->disconnectFromHost();
        return;
    }
    // With no login answer, the state stays AwaitingRequest, so a request is still parsed.
    if (!plan_.answerLogin)
        return;
    QByteArray answer = JVtestServer::acceptAnswer;
    if (plan_.ready == JVtransferPlan::ReadyInLoginAnswer)
        answer += readyLine;
    socket_->write(answer);
    socket_->flush();
    if (plan_.ready == JVtransferPlan::ReadyAlone) {
        // A moment later, so that it is not read together with the login answer.
        QTimer::singleShot(20, this, [this] {
            // The READY line is skipped if a request has already arrived or the socket is gone.
            if (state_ == AwaitingRequest && socket_->state() == QAbstractSocket::ConnectedState) {
                socket_->write(readyLine);
                socket_->flush();
            }
        });
    }
}

void JVtestTransfer::take(const QByteArray &bytes)
{
    switch (state_) {
    case AwaitingRequest: {
        pending_ += bytes;
        // Only the first "\n" ends the request. The bytes after it are fed back in once the state
        // has changed, so upload data from the same read goes to receive.
        const int end = pending_.indexOf('\n');
        if (end < 0) {
            // The size limit applies only while no "\n" has arrived.
            if (pending_.size() > requestLimit)
                stop(QStringLiteral("no request line"));
            return;
        }
        const QByteArray line = pending_.left(end);
        const QByteArray rest = pending_.mid(end + 1);
        pending_.clear();
        parseRequest(line);
        if (!rest.isEmpty())
            take(rest);
        break;
    }
    case Uploading:
        receive(bytes);
        break;
    case Downloading:
    case Finished:
        // Only the first such report is kept.
        if (problem_.isEmpty())
            problem_ = QStringLiteral("bytes after the request: ") + QString::number(bytes.size());
        break;
    }
}

void JVtestTransfer::parseRequest(const QByteArray &line)
{
    request_ = QString::fromLatin1(line);
    // Example: "<FCOPY>|FROMSERVER|a/b|0</FCOPY>" gives the inner "FROMSERVER|a/b|0" and three
    // parts; a path containing "|" gives more parts and is refused.
    if (!line.startsWith(requestStart) || !line.endsWith(requestEnd)) {
        stop(QStringLiteral("not a request line: ") + request_);
        return;
    }
    const QByteArray inner =
        line.mid(requestStart.size(), line.size() - requestStart.size() - requestEnd.size());
    const QList<QByteArray> parts = inner.split('|');
    bool numeric = false;
    const qint64 size = parts.size() == 3 ? parts.at(2).toLongLong(&numeric) : -1;
    if (parts.size() != 3 || !numeric || size < 0) {
        stop(QStringLiteral("not a request line: ") + request_);
        return;
    }
    direction_ = QString::fromLatin1(parts.at(0));
    path_ = QString::fromLatin1(parts.at(1));
    // For a download, what is sent follows the served file's size, not this announced size.
    announced_ = size;
    emit requestReceived();
    if (direction_ == QLatin1String("FROMSERVER")) {
        if (!server_->servedFile(path_, &source_, &sourceSize_, &generated_)) {
            stop(QStringLiteral("no such file: ") + path_);
            return;
        }
        state_ = Downloading;
        sendMore();
    } else if (direction_ == QLatin1String("TOSERVER")) {
        state_ = Uploading;
        // A zero-byte upload finishes at once.
        if (announced_ == 0)
            receive(QByteArray());
    } else {
        stop(QStringLiteral("no such direction: ") + direction_);
    }
}

void JVtestTransfer::sendMore()
{
    if (state_ != Downloading || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // Example: cutAfter 1000 with a 5000-byte source gives a limit of 1000; stallAfter 300 lowers
    // it to 300, and the transfer never finishes.
    qint64 limit = plan_.cutAfter >= 0 ? qMin(plan_.cutAfter, sourceSize_) : sourceSize_;
    const bool stalls = plan_.stallAfter >= 0 && plan_.stallAfter < limit;
    if (stalls)
        limit = plan_.stallAfter;
    auto piece = [this](qint64 offset, int length) {
        return generated_ ? generated(offset, length) : source_.mid(int(offset), length);
    };
    if (plan_.pieceSize > 0) {
        // Pieced mode writes only into an empty queue, so one piece is in flight at a time.
        if (socket_->bytesToWrite() + socket_->encryptedBytesToWrite() == 0 && sent_ < limit) {
            const int n = int(qMin<qint64>(plan_.pieceSize, limit - sent_));
            socket_->write(piece(sent_, n));
            sent_ += n;
            socket_->flush();
        }
    } else {
        while (socket_->bytesToWrite() + socket_->encryptedBytesToWrite() < flowQueue &&
               sent_ < limit) {
            const int n = int(qMin<qint64>(flowPiece, limit - sent_));
            socket_->write(piece(sent_, n));
            sent_ += n;
        }
        socket_->flush();
    }
    // A stall returns here every time, leaving the state at Downloading.
    if (sent_ < limit || stalls)
        return;
    state_ = Finished;
    // The disconnect happens only when the cut really shortens the file.
    if (plan_.cutAfter >= 0 && plan_.cutAfter < sourceSize_)
        socket_->disconnectFromHost(); // after what is queued: the client gets the first part
    emit finished();
}

void JVtestTransfer::receive(const QByteArray &bytes)
{
    // Example: announced 100, 90 already uploaded, 25 arriving: 10 are taken and the problem notes
    // 15 extra bytes.
    const qint64 wanted = announced_ - uploadedCount_;
    const QByteArray part = bytes.left(int(qMin<qint64>(wanted, bytes.size())));
    if (bytes.size() > part.size())
        problem_ = QStringLiteral("bytes past the announced size: ") +
                   QString::number(bytes.size() - part.size());
    uploadedCount_ += part.size();
    if (plan_.keepUploads)
        uploaded_ += part;
    // An upload cut before its full size aborts at once. Example: cutAfter 50 with 100 announced
    // aborts once 50 or more bytes have arrived.
    if (plan_.cutAfter >= 0 && uploadedCount_ >= plan_.cutAfter && uploadedCount_ < announced_) {
        state_ = Finished;
        socket_->abort();
        emit finished();
        return;
    }
    if (uploadedCount_ < announced_)
        return;
    state_ = Finished;
    // Without answerDone, the client gets no DONE line.
    if (plan_.answerDone) {
        socket_->write(doneLine);
        socket_->flush();
    }
    emit finished();
}

void JVtestTransfer::stop(const QString &why)
{
    problem_ = why;
    state_ = Finished;
    socket_->disconnectFromHost();
    emit finished();
}
