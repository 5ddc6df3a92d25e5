#include "FileMove.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVsettingsKeys.h"
#include "core/jvNetwork.h"
#include "core/jvprotocol.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSaveFile>
#include <QSettings>
#include <QSslSocket>
#include <QTimer>
#include <climits>

namespace {

const QString FILEMOVE_TAG = commandTags[CMD_FILEMOVE];
const QString FROM_SERVER = QStringLiteral("FROMSERVER");
const QString TO_SERVER = QStringLiteral("TOSERVER");
const QString ST_INITIALIZE = QStringLiteral("INITIALIZE");
const QString ST_STARTED = QStringLiteral("STARTED");
const QString ST_SENDCOMMAND = QStringLiteral("SENDCOMMAND");
const QString ST_SENDDATA = QStringLiteral("SENDDATA");
const QString ST_FILESENT = QStringLiteral("FILESENT");
const QString ST_GETDATA = QStringLiteral("GETDATA");
const QByteArray READY_MARK = QByteArrayLiteral("<FCOPY>|READY");
const QByteArray DONE_MARK = QByteArrayLiteral("<FCOPY>|DONE");

QList<FileMove *> &registry()
{
    static QList<FileMove *> live;
    return live;
}

// A plain name stays in the directory the server named; a blank field names no file.
bool isLocalName(const QString &name)
{
    return !name.trimmed().isEmpty() && JVglobals::isPlainFileName(name);
}

// What an unexpected chunk looked like, short enough for one log line.
QByteArray preview(const QByteArray &bytes)
{
    return bytes.left(200).replace('\n', "\\n").replace('\r', "\\r");
}

// A limit in milliseconds from the settings; unset, or no number above 0, the default.
int limitSetting(const char *key, int fallback)
{
    bool ok = false;
    const qint64 ms = QSettings().value(QLatin1String(key)).toString().trimmed().toLongLong(&ok);
    return ok && ms > 0 ? int(qMin<qint64>(ms, INT_MAX)) : fallback;
}

QString secondsText(int ms)
{
    return QString::number(ms / 1000.0);
}

// A child of a session's dispatcher: freed with it, it abandons its transfer (the dispatcher's
// own signals are cut before its children go).
class SessionWatch : public QObject
{
public:
    SessionWatch(QObject *session, FileMove *move)
        : QObject(session)
        , transfer(move)
    {
    }
    ~SessionWatch() override
    {
        if (transfer)
            transfer->abandon();
    }

private:
    QPointer<FileMove> transfer;
};

// A modal progress dialog's setValue runs the event loop, and a release that comes meanwhile (a
// failed transfer frees its dialog at once) waits until it is back.
void setDialogValue(QProgressDialog *dialog, int value)
{
    const JVdialogs::LoopScope loop;
    dialog->setValue(value);
}

} // namespace

FileMove::FileMove(const QString &h, int p, const QString &u, const QString &pw)
    : password(pw)
    , user(u)
    , host(h)
    , port(p)
{
    registry().append(this);
    limitTimer = new QTimer(this);
    limitTimer->setSingleShot(true);
    connect(limitTimer, &QTimer::timeout, this, &FileMove::stalled);
    // Nothing deletes a transfer at the program's end: its download file goes now.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &FileMove::abandon);
}

FileMove::~FileMove()
{
    registry().removeAll(this);
    if (sessionWatch)
        sessionWatch->deleteLater();
    if (dataPipe)
        dataPipe->disconnect(this);
    if (progressDialog) {
        progressDialog->disconnect(this);
        JVdialogs::holdHidden(progressDialog, true);
        JVdialogs::releaseWhenIdle(progressDialog);
    }
}

QList<FileMove *> FileMove::liveTransfers()
{
    return registry();
}

void FileMove::endsWith(QObject *session)
{
    if (session && !sessionWatch)
        sessionWatch = new SessionWatch(session, this);
}

void FileMove::followSession(bool shown)
{
    if (shown == sessionShown)
        return;
    sessionShown = shown;
    if (!progressDialog || finished)
        return;
    JVdialogs::holdHidden(progressDialog, !shown);
    if (shown)
        progressDialog->show();
}

int FileMove::connectLimitMs()
{
    return limitSetting(JVsettingsKeys::transferConnectTimeoutMs, DEFAULT_CONNECT_LIMIT_MS);
}

int FileMove::idleLimitMs()
{
    return limitSetting(JVsettingsKeys::transferIdleTimeoutMs, DEFAULT_IDLE_LIMIT_MS);
}

// ------------------------------------------------------------------------------- set-ups

void FileMove::startFromServer(const QString &localDir, const QString &localName,
                               const QString &remoteDir, const QString &remoteName,
                               const QString &size, const QString &extra)
{
    direction = FROM_SERVER;
    localPath = localDir.trimmed().size() < 2 ? localName : localDir + QLatin1Char('/') + localName;
    remotePath = remoteDir + QLatin1Char('/') + remoteName;
    resultPath = remotePath;
    extraText = extra;
    sizeText = size;

    // Sizes past the int range read as no number, and so are refused with the rest.
    totalSize = numberFrom(sizeText);
    if (totalSize <= 0) {
        finished = true;
        QPointer<FileMove> self(this);
        JVdialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("FILEMOVE Error"),
                           QStringLiteral("File size cannot be ") + sizeText + QString(18, ' '),
                           QMessageBox::Ok);
        if (self)
            finish(QStringLiteral("ERROR|") + resultPath, 0, 0);
        return;
    }
    if (!isLocalName(localName)) {
        fail("the local file name is not a plain name");
        return;
    }
    // A file of its own, under a name no other file has: the target, and any file of the
    // user's beside it, stay as they are until the download is complete.
    downloadFile = JVglobals::newSaveFile(localPath);
    if (!downloadFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qCWarning(jvLogFiles, "FileMove: cannot write the download to %s: %s",
                  qPrintable(localPath), qPrintable(downloadFile->errorString()));
        // A file there that cannot be replaced (a folder, one we may not write) is said so.
        if (QFileInfo::exists(localPath))
            targetNotReplaced();
        else
            fail("cannot write the download");
        return;
    }
    bytesReceived = 0;
    status = ST_INITIALIZE;
    setupDataPipe();
    if (dataPipe)
        connect(dataPipe.data(), &jvNetwork::connected, this, &FileMove::startDownload);
}

void FileMove::startToServer(const QString &localDir, const QString &localName,
                             const QString &remoteDir, const QString &remoteName)
{
    direction = TO_SERVER;
    localPath = localDir + QLatin1Char('/') + localName;
    remotePath = remoteDir + QLatin1Char('/') + remoteName;
    resultPath = remotePath;
    if (!isLocalName(localName)) {
        fail("the local file name is not a plain name");
        return;
    }
    transferFile.setFileName(localPath);
    if (!transferFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        fail("cannot read the upload");
        return;
    }
    totalSize = transferFile.size();
    sizeText = QString::number(totalSize);
    bytesSent = 0;
    status = ST_INITIALIZE;
    setupDataPipe();
    if (dataPipe)
        connect(dataPipe.data(), &jvNetwork::connected, this, &FileMove::startUpload);
}

void FileMove::setupDataPipe()
{
    dataPipe = new jvNetwork(host, port, this, "FileMove", jvNetwork::ByteMode);
    dataPipe->switchOffKeepAlive();
    dataPipe->setUserName(user);
    dataPipe->setPassword(password);
    dataPipe->setStartApp(QStringLiteral("fcopy"));
    dataPipe->setClientVersion(QStringLiteral("%1.%2").arg(5).arg(10));
    connect(dataPipe.data(), &jvNetwork::disconnected, this, &FileMove::pipeEnded);
    connect(dataPipe.data(), &QObject::destroyed, this, &FileMove::releaseIfDone,
            Qt::QueuedConnection);
    limitTimer->start(connectLimitMs());
    // A pipe that failed in its constructor had nobody to tell yet.
    if (dataPipe->hasConnectError())
        QMetaObject::invokeMethod(this, &FileMove::pipeEnded, Qt::QueuedConnection);
}

// ------------------------------------------------------------------------- progress dialog

void FileMove::createProgressDialog(const QString &label, qint64 size)
{
    unitShift = 0;
    while ((size >> unitShift) > INT_MAX)
        ++unitShift;
    // The label names the server's folder and file: shown as it stands.
    QProgressDialog *dialog =
        JVdialogs::progressDialog(label, QStringLiteral("Cancel"), 0, dialogValue(size));
    if (useStyleSheets)
        dialog->setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("jolvane1")));
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumDuration(0);
    connect(dialog, &QProgressDialog::canceled, this, &FileMove::cancelled);
    QFont font = dialog->font();
    font.setWeight(75);
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 4);
    dialog->setFont(font);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setWindowTitle(QStringLiteral("SSL Secure Transfer"));
    dialog->setMinimumWidth(375);
    connect(dialog, &QObject::destroyed, this, &FileMove::releaseIfDone, Qt::QueuedConnection);
    keysBefore = QApplication::activeWindow();
    progressDialog = dialog;
    if (!sessionShown)
        JVdialogs::holdHidden(dialog, true);
}

int FileMove::dialogValue(qint64 bytes) const
{
    return int(qMin(bytes, totalSize) >> unitShift);
}

void FileMove::startDownload()
{
    if (finished || !dataPipe)
        return;
    createProgressDialog(QStringLiteral("File Downloading..."), totalSize);
    connect(dataPipe.data(), &jvNetwork::NewData, this, &FileMove::dataReceived);
    status = ST_STARTED;
    limitTimer->start(idleLimitMs());
}

void FileMove::startUpload()
{
    if (finished || !dataPipe)
        return;
    createProgressDialog(QStringLiteral("Uploading File: ") + localPath, totalSize);
    progressDialog->show();
    QProgressDialog *dialog = progressDialog;
    connect(this, &FileMove::progressUpdate, dialog,
            [dialog](int value) { setDialogValue(dialog, value); });
    connect(dataPipe.data(), &jvNetwork::NewData, this, &FileMove::dataReceived);
    status = ST_STARTED;
    limitTimer->start(idleLimitMs());
}

// ---------------------------------------------------------------------------- the exchange

void FileMove::dataReceived(const QByteArray &byte_data)
{
    if (finished)
        return;
    if (status != ST_INITIALIZE)
        limitTimer->start(idleLimitMs());
    if (status == ST_STARTED) {
        // The marker may come alone or inside the login answer.
        const bool loginAnswer = !loginAnswerSeen;
        loginAnswerSeen = true;
        if (byte_data.contains(READY_MARK)) {
            status = ST_SENDCOMMAND;
            dataWrite();
        } else if (!loginAnswer) {
            qCWarning(jvLogFiles, "FileMove::dataReceived STARTED: unexpected data=%s",
                      preview(byte_data).constData());
        }
        return;
    }
    if (status == ST_SENDDATA)
        return;
    if (status == ST_FILESENT) {
        if (byte_data.contains(DONE_MARK))
            done();
        return;
    }
    if (status != ST_GETDATA) {
        qCWarning(jvLogFiles, "FileMove::dataReceived: unexpected status=%s", qPrintable(status));
        return;
    }
    // A last chunk past the size is written whole.
    const qint64 written = downloadFile ? downloadFile->write(byte_data) : -1;
    bytesReceived += byte_data.size();
    if (written != byte_data.size()) {
        fail("cannot write the download");
        return;
    }
    if (bytesReceived >= totalSize) {
        completeDownload();
        return;
    }
    if (progressDialog) {
        const int value = progressDialog->value();
        const int shown = dialogValue(bytesReceived);
        // The dialog's setValue may run the event loop: it comes last.
        if (shown > value + progressDialog->maximum() / 4 || value < 0)
            setDialogValue(progressDialog, shown);
    }
}

void FileMove::dataWrite()
{
    if (finished || !dataPipe)
        return;
    const QString request = QStringLiteral("<FCOPY>|") + direction + QLatin1Char('|') + remotePath +
                            QLatin1Char('|') + sizeText + QStringLiteral("</FCOPY>\n");
    // Ready for the data before the request leaves: the answer may arrive during the pass of
    // the event loop below.
    bytesSent = 0;
    bytesReceived = 0;
    status = direction == TO_SERVER ? ST_SENDDATA : ST_GETDATA;
    dataPipe->SendToServer(request);
    dataPipe->flush();
    QPointer<FileMove> self(this);
    JVdialogs::processEvents();
    if (!self || finished || !dataPipe || direction != TO_SERVER)
        return;
    // The file goes out as the socket drains, never all queued at once.
    // Queued: the TLS socket does not report bytes written while its own signal is running, so
    // pieces written inside it could leave the upload waiting for a signal that never comes.
    connect(dataPipe->sslSocket(), &QIODevice::bytesWritten, this, &FileMove::writeUploadPieces,
            Qt::QueuedConnection);
    connect(dataPipe->sslSocket(), &QSslSocket::encryptedBytesWritten, this,
            &FileMove::writeUploadPieces, Qt::QueuedConnection);
    writeUploadPieces();
}

void FileMove::writeUploadPieces()
{
    if (finished || status != ST_SENDDATA || !dataPipe)
        return;
    // Called as the socket drains: the upload moves.
    limitTimer->start(idleLimitMs());
    QSslSocket *socket = dataPipe->sslSocket();
    QPointer<FileMove> self(this);
    qint64 step = totalSize / 25;
    if (step < PIECE_SIZE)
        step += PIECE_SIZE;
    QByteArray piece(PIECE_SIZE, Qt::Uninitialized);
    bool atEnd = false;
    // Both queues count: what waits to be encrypted and what waits for the network.
    while (socket->bytesToWrite() + socket->encryptedBytesToWrite() < UPLOAD_QUEUE) {
        const qint64 n = transferFile.read(piece.data(), PIECE_SIZE);
        if (n < 0) {
            fail("cannot read the upload");
            return;
        }
        if (n == 0) {
            atEnd = true;
            break;
        }
        dataPipe->SendToServer(piece.constData(), int(n));
        bytesSent += n;
        if (progressDialog && totalSize > 1000) {
            const int value = progressDialog->value();
            const qint64 shown = qint64(qMax(value, 0)) << unitShift;
            if (bytesSent > shown + step || value < 0 || bytesSent == totalSize) {
                emit progressUpdate(dialogValue(bytesSent));
                // The dialog's setValue may run the event loop, and with it this slot.
                if (!self || finished || status != ST_SENDDATA || !dataPipe)
                    return;
            }
        }
    }
    if (!atEnd)
        return;
    // The server waits for exactly the announced bytes: a file that changed under us fails.
    if (bytesSent != totalSize) {
        fail("the upload changed size while it was sent");
        return;
    }
    disconnect(socket, &QIODevice::bytesWritten, this, &FileMove::writeUploadPieces);
    disconnect(socket, &QSslSocket::encryptedBytesWritten, this, &FileMove::writeUploadPieces);
    dataPipe->flush();
    status = ST_FILESENT;
    transferFile.close();
}

void FileMove::done()
{
    if (finished)
        return;
    finish(completeResult(), 1000, 2000);
}

void FileMove::completeDownload()
{
    finished = true;
    limitTimer->stop();
    const bool existed = QFileInfo::exists(localPath);
    // Renamed over the target; a failed rename removes the download's own file.
    const bool moved = downloadFile && downloadFile->commit();
    if (!moved)
        qCWarning(jvLogFiles, "FileMove: cannot move the download to %s: %s", qPrintable(localPath),
                  downloadFile ? qPrintable(downloadFile->errorString()) : "no file");
    downloadFile.reset();
    if (!moved && existed) {
        targetNotReplaced();
        return;
    }
    if (!moved) {
        finish(QStringLiteral("ERROR|") + resultPath, 0, 0);
        return;
    }
    finish(completeResult(), 4000, 1000);
}

void FileMove::cancelled()
{
    if (finished)
        return;
    finished = true;
    finish(QStringLiteral("CANCEL|") + resultPath, 4000, 4000);
}

void FileMove::targetNotReplaced()
{
    finished = true;
    downloadFile.reset();
    if (progressDialog)
        JVdialogs::holdHidden(progressDialog, true);
    QPointer<FileMove> self(this);
    JVdialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("Critical!"),
                       QStringLiteral("FileMove FAILURE:cannot remove existing file: ") +
                           QFileInfo(localPath).absoluteFilePath() +
                           QStringLiteral("\n\nReport this to your support representative!"),
                       QMessageBox::Ok);
    if (self)
        finish(QStringLiteral("ERROR|") + resultPath, 0, 0);
}

void FileMove::abandon()
{
    if (finished)
        return;
    qCWarning(jvLogFiles, "FileMove: the session ended during the transfer of %s",
              qPrintable(remotePath));
    finished = true;
    finish(QString(), 0, 0);
}

void FileMove::stalled()
{
    if (finished)
        return;
    const bool loggedIn = status != ST_INITIALIZE;
    const QString seconds = secondsText(limitTimer->interval());
    const QString text =
        QStringLiteral("The transfer of ") + remotePath + QStringLiteral(" was stopped: ") +
        (loggedIn
             ? QStringLiteral("nothing came or went for ") + seconds + QStringLiteral(" seconds.")
             : QStringLiteral("its connection to ") + host +
                   QStringLiteral(" was not ready within ") + seconds +
                   QStringLiteral(" seconds."));
    // The result goes out and the download's file is gone before the box waits for the user.
    fail(loggedIn ? "nothing came or went in time"
                  : "the transfer connection was not ready in time");
    JVdialogs::message(nullptr, QMessageBox::Critical, QStringLiteral("FILEMOVE Error"), text);
}

void FileMove::pipeEnded()
{
    if (finished)
        return;
    qCWarning(jvLogFiles, "FileMove: the transfer connection ended before a result");
    fail("the transfer connection ended");
}

// ------------------------------------------------------------------------------- results

QString FileMove::completeResult() const
{
    QString result = QStringLiteral("COMPLETE|") + resultPath + QLatin1Char('|') +
                     QString::number(QFileInfo(localPath).size());
    if (!extraText.isEmpty())
        result += QLatin1Char('|') + extraText;
    return result;
}

void FileMove::fail(const char *why)
{
    qCWarning(jvLogFiles, "FileMove %s: %s", why, qPrintable(localPath));
    finished = true;
    finish(QStringLiteral("ERROR|") + resultPath, 0, 0);
}

void FileMove::finish(const QString &result, int pipeDelay, int dialogDelay)
{
    finished = true;
    limitTimer->stop();
    // A download not renamed over its target by now never will be: its own file goes.
    downloadFile.reset();
    if (transferFile.isOpen())
        transferFile.close();
    if (dataPipe)
        JVdialogs::releaseWhenIdle(dataPipe, pipeDelay);
    // The dialog is modal and has no parent: left up until it goes, it would block every other
    // window, and the window the result opens (a print viewer) would lose its first keys. It goes
    // once no box runs, and until then nothing shows it again (its own timer would, over the box
    // the result brings, and take that box's first key).
    if (progressDialog) {
        JVdialogs::holdHidden(progressDialog, true);
        JVdialogs::returnKeys(keysBefore, progressDialog);
        JVdialogs::releaseWhenIdle(progressDialog, dialogDelay);
    }
    QPointer<FileMove> self(this);
    if (!result.isEmpty())
        emit sendComplete(FILEMOVE_TAG, result);
    if (self)
        releaseIfDone();
}

void FileMove::releaseIfDone()
{
    if (finished && !dataPipe && !progressDialog)
        JVdialogs::releaseWhenIdle(this);
}
