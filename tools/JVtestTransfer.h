#pragma once
// The server's side of one file-transfer connection, after its login: "<FCOPY>|READY", the
// client's request line, then the file's bytes out (a download) or in (an upload, answered with
// "<FCOPY>|DONE" once exactly the announced bytes arrived). Its own reading of the request, so
// that it checks the client rather than sharing its code.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSslSocket;
class QTimer;
class JVtestServer;

// How the server plays its transfer connections (those accepted after it is set).
struct JVtransferPlan
{
    enum Ready {
        ReadyAlone,         // the login answer, then READY in a write of its own
        ReadyInLoginAnswer, // READY in the same write as the login answer
        NoReady             // never READY: the client waits
    };
    // Answer the login with "<AUTHENTICATION FAILED>" and close.
    bool refuseLogin = false;
    // False: the login is never answered.
    bool answerLogin = true;
    Ready ready = ReadyAlone;
    // A download goes out in writes of this size, each after the last left the socket; 0 lets
    // it flow in large writes as the socket drains.
    int pieceSize = 0;
    // With pieces: the pause before each piece after the first (a slow, steady line).
    int pieceGapMs = 0;
    // Close the connection once this many file bytes went out (download) or came in (upload).
    qint64 cutAfter = -1;
    // Send no more of a download once this many file bytes went out, and keep the connection
    // open (0: the request is never answered).
    qint64 stallAfter = -1;
    // Answer an upload with DONE; false leaves the client waiting.
    bool answerDone = true;
    // Keep the uploaded bytes; false only counts them (large uploads).
    bool keepUploads = true;
};

class JVtestTransfer : public QObject
{
    Q_OBJECT
public:
    enum State { AwaitingRequest, Downloading, Uploading, Finished };

    JVtestTransfer(QObject *parent, QSslSocket *socket, JVtestServer *server,
                   const JVtransferPlan &plan);

    // The bytes of a generated file from `offset` on: byte i is i modulo patternPeriod.
    static constexpr int patternPeriod = 251;
    static QByteArray generated(qint64 offset, int length);

    // After the login fields: the login answer and READY as the plan says.
    void begin();
    // Bytes the client sent after its login.
    void take(const QByteArray &bytes);

    State state() const { return state_; }
    // The request line without its "\n", and its parts; empty until it arrived.
    QString requestLine() const { return request_; }
    QString direction() const { return direction_; }
    QString path() const { return path_; }
    qint64 announcedSize() const { return announced_; }
    // A download: file bytes written so far. An upload: what arrived (kept or only counted).
    qint64 sentCount() const { return sent_; }
    QByteArray uploaded() const { return uploaded_; }
    qint64 uploadedCount() const { return uploadedCount_; }
    // A request the server could not serve (unknown path, bad line), as text.
    QString problem() const { return problem_; }

signals:
    void requestReceived();
    // The download's last byte went out, the upload's DONE was sent, or the transfer was cut.
    void finished();

private:
    void parseRequest(const QByteArray &line);
    void sendMore();
    void receive(const QByteArray &bytes);
    void stop(const QString &why);

    QSslSocket *socket_;
    JVtestServer *server_;
    JVtransferPlan plan_;
    State state_ = AwaitingRequest;
    QByteArray pending_;
    QString request_;
    QString direction_;
    QString path_;
    qint64 announced_ = -1;
    QByteArray source_;
    qint64 sourceSize_ = 0;
    bool generated_ = false;
    qint64 sent_ = 0;
    bool pieceQueued_ = false;
    QTimer *gapTimer_ = nullptr;
    QByteArray uploaded_;
    qint64 uploadedCount_ = 0;
    QString problem_;
};
