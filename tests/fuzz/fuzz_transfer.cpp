// Drives one real file transfer (download or upload) per input, through its own TLS data
// connection, against a server inside this process that sends the input: after the greeting and
// the client's login line, each delivery of the input is written on its own and read by the
// client before the next goes out, so that cuts inside the login answer, the "<FCOPY>" status
// and the data all happen. After the last delivery the server closes or aborts the connection.
// Boxes are answered by script.
//
// Every input must end in exactly the one result a plain model of the exchange predicts from the
// chunks the client read; a failed or cancelled download leaves the folder as it was (no part
// file, an older file untouched), a complete one holds exactly the data; an upload sends its
// request line and then exactly the file.
//
// Input: byte 0 flags, bytes 1-2 the announced download size (little-endian; 0 is refused), then
// the deliveries separated by 0xFF. A delivery that is the single byte 0xFE presses Cancel in
// the progress dialog instead. Inside a delivery, 0xFD cuts it into writes that go out without
// waiting for the client in between; a last delivery that ends in 0xFD has the connection end
// right after it.
//   flags bit 0: upload; bits 1-2: the upload's size (0, 15, 1001 or 70000 bytes); bit 3: the
//   server aborts rather than closes at the end; bit 4: an older file sits where the download
//   goes; bit 5: the download has an extra text for its result.

#include "FuzzHome.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/jvNetwork.h"
#include "files/FileMove.h"
#include "tests/support/JVnetworkFixture.h"
#include "tests/support/JVtransferFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char SEPARATOR = char(0xff);
const char BACK_TO_BACK = char(0xfd);
const QByteArray CANCEL_MARK(1, char(0xfe));
const QByteArray GREETING = QByteArrayLiteral("FUZZ SERVER READY\n");
const QByteArray LOGIN_END = QByteArrayLiteral("fcopy\r");
const QByteArray READY_MARK = QByteArrayLiteral("<FCOPY>|READY");
const QByteArray DONE_MARK = QByteArrayLiteral("<FCOPY>|DONE");
const QString REMOTE_DIR = QStringLiteral("/srv");
const QString DOWNLOAD_NAME = QStringLiteral("got.bin");
const QString UPLOAD_NAME = QStringLiteral("up.bin");
const QString EXTRA = QStringLiteral("note 7");
const QByteArray OLD_CONTENT = QByteArrayLiteral("the older file\n");
const int UPLOAD_SIZES[] = {0, 15, 1001, 70000};
// Waits end here even when their condition never came: a bound for the harness, not a check.
const int WAIT_MS = 5000;

[[noreturn]] void cannotStart(const char *what)
{
    std::fprintf(stderr, "fuzz_transfer cannot start: %s\n", what);
    std::exit(2);
}

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "fuzz_transfer finding: %s\n", what);
    std::abort();
}

// The server side of the current input's data connection.
class Peer : public QTcpServer
{
public:
    QSslCertificate certificate;
    QSslKey key;
    QPointer<QSslSocket> socket;
    QByteArray received;
    bool ended = false;

    void reset()
    {
        delete socket.data();
        received.clear();
        ended = false;
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descriptor)) {
            delete s;
            return;
        }
        // One connection per input: a later one replaces it.
        reset();
        socket = s;
        // Each delivery goes out at once, not held back for the last one's acknowledgement.
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        s->setLocalCertificate(certificate);
        s->setPrivateKey(key);
        connect(s, &QSslSocket::encrypted, s, [s] { s->write(GREETING); });
        connect(s, &QIODevice::readyRead, this, [this, s] {
            if (socket == s)
                received += s->readAll();
        });
        connect(s, &QAbstractSocket::disconnected, this, [this, s] {
            if (socket == s)
                ended = true;
        });
        s->startServerEncryption();
    }
};

struct World
{
    QTemporaryDir home;
    QString downloads;
    QString uploads;
    Peer *peer = nullptr;
};

World *world = nullptr;

// One thing the client took in, in order: a chunk it read, or the user's Cancel.
struct Event
{
    bool cancel = false;
    QByteArray chunk;
};

enum Outcome { Complete, Cancelled, Failed };

struct Expected
{
    Outcome outcome = Failed;
    QByteArray data; // a download's file
};

// What the exchange must come to, read from the client's side of it alone: the first chunk that
// holds READY starts the transfer; a download's later chunks are its data until they reach the
// size, an upload ends on a later chunk holding DONE; a Cancel first cancels; else the end of the
// connection fails it.
Expected model(const std::vector<Event> &events, bool upload, qint64 size)
{
    Expected e;
    bool ready = false;
    for (const Event &event : events) {
        if (event.cancel) {
            e.outcome = Cancelled;
            return e;
        }
        if (!ready) {
            ready = event.chunk.contains(READY_MARK);
            continue;
        }
        if (upload) {
            if (event.chunk.contains(DONE_MARK)) {
                e.outcome = Complete;
                return e;
            }
            continue;
        }
        e.data += event.chunk;
        if (e.data.size() >= size) {
            e.outcome = Complete;
            return e;
        }
    }
    return e;
}

template<typename Condition>
void pumpUntil(Condition done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < WAIT_MS)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray uploadBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 256) & 0xff);
    return bytes;
}

// The files of the download folder, by name.
QStringList folderNames()
{
    return QDir(world->downloads).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void clearFolder(const QString &path)
{
    QDir dir(path);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        dir.remove(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Kept for the whole run, like the application object.
    world = new World;
    startInOwnHome(&world->home, argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneLLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Jolvane"));
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
    JVglobals::initResources();
    clientName = QStringLiteral("JolvaneV5");

    const QString certs = QStringLiteral(JV_CERT_DIR);
    // The test CA alone is trusted, as the default of every connection: with the system's store
    // beside it, each handshake would spend most of its time loading that store.
    QSslConfiguration trust = QSslConfiguration::defaultConfiguration();
    trust.setCaCertificates(QSslCertificate::fromPath(certs + QStringLiteral("/ca.pem")));
    QSslConfiguration::setDefaultConfiguration(trust);
    QSettings().setValue(jvNetwork::allowedCertDomainsKey, QStringLiteral("localhost"));

    world->downloads = world->home.path() + QStringLiteral("/downloads");
    world->uploads = world->home.path() + QStringLiteral("/uploads");
    QDir().mkpath(world->downloads);
    QDir().mkpath(world->uploads);
    for (int size : UPLOAD_SIZES) {
        QFile file(world->uploads + QStringLiteral("/%1-").arg(size) + UPLOAD_NAME);
        if (!file.open(QIODevice::WriteOnly) || file.write(uploadBytes(size)) != size)
            cannotStart("cannot write an upload file");
    }

    world->peer = new Peer;
    const QList<QSslCertificate> chain =
        QSslCertificate::fromPath(certs + QStringLiteral("/server.pem"));
    QFile keyFile(certs + QStringLiteral("/server.key"));
    if (chain.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
        cannotStart("no test certificate: build the jv_test_certs target");
    world->peer->certificate = chain.first();
    world->peer->key = QSslKey(keyFile.readAll(), QSsl::Ec);
    if (world->peer->key.isNull() || !world->peer->listen(QHostAddress::LocalHost))
        cannotStart("the server cannot start");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int flags = quint8(input.at(0));
    const bool upload = flags & 1;
    const int uploadSize = UPLOAD_SIZES[(flags >> 1) & 3];
    const bool abortAtEnd = flags & 8;
    const bool olderFile = flags & 16;
    const bool extra = flags & 32;
    const int announced = quint8(input.at(1)) | quint8(input.at(2)) << 8;
    const QList<QByteArray> deliveries = input.mid(3).split(SEPARATOR);

    Peer *peer = world->peer;
    peer->reset();
    JVdialogs::clear();
    clearFolder(world->downloads);
    const QString target = world->downloads + QLatin1Char('/') + DOWNLOAD_NAME;
    if (olderFile) {
        QFile old(target);
        if (!old.open(QIODevice::WriteOnly) || old.write(OLD_CONTENT) != OLD_CONTENT.size())
            cannotStart("cannot write the older file");
    }
    const QStringList namesBefore = folderNames();
    const QString uploadPath =
        world->uploads + QStringLiteral("/%1-").arg(uploadSize) + UPLOAD_NAME;
    const QByteArray uploadContent = uploadBytes(uploadSize);

    QStringList results;
    std::vector<Event> events;
    qint64 clientRead = 0;
    auto *move = new FileMove(QStringLiteral("localhost"), peer->serverPort(),
                              QStringLiteral("fuzz"), QStringLiteral("pw"));
    QPointer<FileMove> alive(move);
    QObject::connect(move, &FileMove::sendComplete, [&](const QString &tag, const QString &text) {
        if (tag != QLatin1String("<FILEMOVE>"))
            finding("a result under another tag");
        results << text;
    });
    if (upload) {
        move->startToServer(world->uploads, QStringLiteral("%1-").arg(uploadSize) + UPLOAD_NAME,
                            REMOTE_DIR, UPLOAD_NAME);
    } else {
        move->startFromServer(world->downloads, DOWNLOAD_NAME, REMOTE_DIR, DOWNLOAD_NAME,
                              QString::number(announced), extra ? EXTRA : QString());
    }
    QPointer<jvNetwork> pipe = alive ? JVtransferFixture::dataPipe(alive) : nullptr;
    if (pipe) {
        // Left to Nagle, the login line would wait for the handshake's last acknowledgement.
        QSslSocket *socket = pipe->sslSocket();
        QObject::connect(socket, &QAbstractSocket::connected, socket,
                         [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
        QObject::connect(pipe.data(), &jvNetwork::NewData, pipe.data(),
                         [&](const QByteArray &chunk) {
                             clientRead += chunk.size();
                             events.push_back({false, chunk});
                         });
    }
    // The pipe is gone, or past reading anything.
    auto pipeDone = [&] { return !pipe || JVnetworkFixture::disconnectReported(pipe); };
    auto peerGone = [&] { return !peer->socket || peer->ended; };

    if (pipe)
        pumpUntil([&] { return peer->received.contains(LOGIN_END) || pipeDone(); });
    qint64 serverSent = 0;
    // A last delivery that ends in 0xFD is followed by the end at once, while the client may
    // still be handling it.
    const bool endAtOnce = deliveries.last().endsWith(BACK_TO_BACK);
    for (int i = 0; i < deliveries.size(); ++i) {
        const QByteArray &delivery = deliveries.at(i);
        if (pipeDone() || peerGone())
            break;
        if (delivery == CANCEL_MARK) {
            QPointer<QProgressDialog> dialog =
                alive ? JVtransferFixture::progressDialog(alive) : nullptr;
            QPushButton *cancel = dialog ? dialog->findChild<QPushButton *>() : nullptr;
            // A Cancel after the result changes nothing and is not part of the model.
            if (cancel && cancel->isEnabled() && results.isEmpty()) {
                events.push_back({true, QByteArray()});
                cancel->click();
            }
            QCoreApplication::processEvents();
            continue;
        }
        // Writes joined by 0xFD go out back to back: the client may read them as one chunk, or
        // the later one inside the event loop that a dialog runs while it handles the first.
        for (const QByteArray &write : delivery.split(BACK_TO_BACK)) {
            if (write.isEmpty() || !peer->socket)
                continue;
            peer->socket->write(write);
            peer->socket->flush();
            serverSent += write.size();
        }
        if (endAtOnce && i == deliveries.size() - 1)
            break;
        pumpUntil([&] { return clientRead >= serverSent || pipeDone() || peerGone(); });
    }
    // What the client must send after its login: the request line, and an upload's file.
    const QByteArray request =
        (QStringLiteral("<FCOPY>|") + (upload ? "TOSERVER" : "FROMSERVER") + QLatin1Char('|') +
         REMOTE_DIR + QLatin1Char('/') + (upload ? UPLOAD_NAME : DOWNLOAD_NAME) + QLatin1Char('|') +
         QString::number(upload ? uploadSize : announced) + QStringLiteral("</FCOPY>\n"))
            .toLatin1();
    const QByteArray sent = request + (upload ? uploadContent : QByteArray());
    auto afterLogin = [&] {
        const int end = peer->received.indexOf(LOGIN_END);
        return end < 0 ? QByteArray() : peer->received.mid(end + LOGIN_END.size());
    };
    const bool complete = !results.isEmpty() && results.first().startsWith("COMPLETE|");
    // The file was all written before DONE counted; it may still be on its way.
    if (upload && complete && !endAtOnce)
        pumpUntil([&] { return peerGone() || afterLogin().size() >= sent.size(); });
    if (!sent.startsWith(afterLogin()))
        finding("the client sent something other than its request and file");
    if (upload && complete && !endAtOnce && afterLogin() != sent)
        finding("a complete upload's file did not reach the server whole");

    if (peer->socket) {
        if (abortAtEnd)
            peer->socket->abort();
        else
            peer->socket->disconnectFromHost();
    }
    pumpUntil([&] { return !results.isEmpty(); });
    // Anything still on its way comes now, so that a second result would be seen.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();

    if (results.size() != 1)
        finding(results.isEmpty() ? "no result" : "more than one result");
    const QString result = results.first();
    const QString remote = REMOTE_DIR + QLatin1Char('/') + (upload ? UPLOAD_NAME : DOWNLOAD_NAME);
    Expected expected;
    if (announced > 0 || upload)
        expected = model(events, upload, announced);
    QString wanted;
    switch (expected.outcome) {
    case Complete:
        wanted = QStringLiteral("COMPLETE|") + remote + QLatin1Char('|') +
                 QString::number(upload ? uploadSize : expected.data.size());
        if (!upload && extra)
            wanted += QLatin1Char('|') + EXTRA;
        break;
    case Cancelled:
        wanted = QStringLiteral("CANCEL|") + remote;
        break;
    case Failed:
        wanted = QStringLiteral("ERROR|") + remote;
        break;
    }
    if (result != wanted) {
        std::fprintf(stderr, "result %s, expected %s\n", qPrintable(result), qPrintable(wanted));
        finding("the result is not the one the exchange calls for");
    }

    if (upload) {
        if (readAll(uploadPath) != uploadContent)
            finding("the upload changed its file");
        if (folderNames() != namesBefore)
            finding("an upload changed the download folder");
    } else if (expected.outcome == Complete) {
        if (folderNames() != QStringList{DOWNLOAD_NAME})
            finding("a complete download left other files beside it");
        if (readAll(target) != expected.data)
            finding("a complete download's file is not the data sent");
    } else {
        if (folderNames() != namesBefore)
            finding("a failed download left a file behind or removed the older one");
        if (olderFile && readAll(target) != OLD_CONTENT)
            finding("a failed download changed the older file");
    }

    delete alive.data();
    peer->reset();
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->deleteLater();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
