#pragma once
// One file moved between this machine and the server over a second TLS connection of its own
// (the data pipe): a short exchange on the pipe, a progress dialog, and one result text reported
// through sendComplete for the session connection.

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QProgressDialog;
class QSaveFile;
class QTimer;
class jvNetwork;

class FileMove : public QObject
{
    Q_OBJECT
public:
    FileMove(const QString &host, int port, const QString &user, const QString &password);
    ~FileMove() override;

    // GET: the server's file into localDir/localName (localName alone when localDir is shorter
    // than two characters). `size` is the announced size in bytes; `extra` follows a
    // "COMPLETE|" result.
    void startFromServer(const QString &localDir, const QString &localName,
                         const QString &remoteDir, const QString &remoteName, const QString &size,
                         const QString &extra);
    // SEND: localDir/localName to the server's remoteDir/remoteName.
    void startToServer(const QString &localDir, const QString &localName, const QString &remoteDir,
                       const QString &remoteName);

    // The transfer ends with `session` (the dispatcher that ordered it): abandoned when that is
    // freed.
    void endsWith(QObject *session);
    // The session that ordered the transfer is shown, or in the background: the dialog, modal,
    // is up only while its session is shown, so that a session in the background takes no keys.
    void followSession(bool shown);

    // Every transfer object alive, oldest first.
    static QList<FileMove *> liveTransfers();

    // The time limits (settings in milliseconds, these defaults when unset or no number above
    // 0): from the start until the transfer connection is logged in, and, once it is, for a
    // time in which not one byte came or went.
    static constexpr int DEFAULT_CONNECT_LIMIT_MS = 30000;
    static constexpr int DEFAULT_IDLE_LIMIT_MS = 60000;
    static int connectLimitMs();
    static int idleLimitMs();

    // Bytes read from or written to the file at a time; also the upload's progress step unit.
    static constexpr int PIECE_SIZE = 65536;
    // An upload keeps at most this much queued on the pipe before it reads on.
    static constexpr qint64 UPLOAD_QUEUE = 1 << 20;

    // Where the file is on this machine: the download's target or the upload's source.
    QString localFilePath() const { return localPath; }

signals:
    void sendComplete(const QString &command, const QString &target);
    void progressUpdate(int percentCompleted);

public slots:
    void setupDataPipe();
    void startDownload();
    void startUpload();
    void dataReceived(const QByteArray &byte_data);
    void dataWrite();
    void done();
    void cancelled();
    // The session that ordered the transfer has ended, or the program does: the transfer stops
    // without a result and its download file goes.
    void abandon();

private slots:
    void pipeEnded();
    void writeUploadPieces();
    void stalled();

private:
    friend class JVtransferFixture;

    void createProgressDialog(const QString &label, qint64 size);
    // The dialog's values are ints; sizes past their range are shown in coarser units.
    int dialogValue(qint64 bytes) const;
    void completeDownload();
    // The file at the target could not be replaced: the box, then ERROR.
    void targetNotReplaced();
    QString completeResult() const;
    // Reports the one result (none when empty); the pipe and the dialog go after their delays,
    // then this object.
    void finish(const QString &result, int pipeDelay, int dialogDelay);
    void fail(const char *why);
    // Freed once its result went out and its pipe and dialog are gone.
    void releaseIfDone();

    QFile transferFile;
    QPointer<jvNetwork> dataPipe;
    QPointer<QProgressDialog> progressDialog;
    // The window that had the keyboard when the dialog came; it gets it back once the dialog has
    // gone.
    QPointer<QWidget> keysBefore;
    QString password;
    QString user;
    QString host;
    int port = 0;
    QString resultPath;
    QString direction = QStringLiteral("NOTDEFINED");
    QString localPath;
    QString remotePath = QStringLiteral("NOTDEFINED");
    QString sizeText = QStringLiteral("NOTDEFINED");
    qint64 bytesSent = 0;
    qint64 bytesReceived = 0;
    QString status;
    QString extraText;
    // Set with the first result: later data, Cancel and the pipe's end change nothing.
    bool finished = false;
    bool sessionShown = true;
    // The pipe's first delivery is its login answer, which READY may or may not come with.
    bool loginAnswerSeen = false;
    // The download's own file beside the target (a unique name), renamed over the target once
    // complete; null when there is none.
    std::unique_ptr<QSaveFile> downloadFile;

    qint64 totalSize = 0;
    int unitShift = 0;
    // The time limit of the stage the transfer is in, restarted by every byte.
    QTimer *limitTimer = nullptr;
    // A child of the session's dispatcher, freed with it.
    QPointer<QObject> sessionWatch;
};
