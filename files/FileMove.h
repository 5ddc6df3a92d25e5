#pragma once
// One file moved between this machine and the server over a second TLS connection of its own
// (the data pipe): a short exchange on the pipe, a progress dialog, and one result text reported
// through sendComplete for the session connection.

#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;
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

    // Every transfer object alive, oldest first.
    static QList<FileMove *> liveTransfers();

    // Bytes read from or written to the file at a time; also the upload's progress step unit.
    static constexpr int PIECE_SIZE = 65536;
    // An upload keeps at most this much queued on the pipe before it reads on.
    static constexpr qint64 UPLOAD_QUEUE = 1 << 20;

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
    // The pipe's first delivery is its login answer, which READY may or may not come with.
    bool loginAnswerSeen = false;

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

private slots:
    void pipeEnded();
    void writeUploadPieces();

private:
    void createProgressDialog(const QString &label, qint64 size);
    // The dialog's values are ints; sizes past their range are shown in coarser units.
    int dialogValue(qint64 bytes) const;
    void completeDownload();
    // The "<name>.part" file of a download, beside its target.
    QString partPath() const;
    void discardPartFile();
    QString completeResult() const;
    // Reports the one result; the pipe and the dialog go after their delays, then this object.
    void finish(const QString &result, int pipeDelay, int dialogDelay);
    void fail(const char *why);
    // Freed once its result went out and its pipe and dialog are gone.
    void releaseIfDone();

    qint64 totalSize = 0;
    int unitShift = 0;
    // The download's part file exists and is ours to remove.
    bool partOpened = false;
};
