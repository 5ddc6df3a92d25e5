#include "jvNetwork.h"

#include "JVclock.h"
#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"
#include "JVsettingsKeys.h"
#include "jvprotocol.h"

#include <QPointer>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTime>
#include <QTimer>
#include <QTimerEvent>
#include <climits>
#include <future>

#include <openssl/crypto.h>
#include <openssl/ssl.h>

namespace {

// Every connection of the process takes the next number, file transfers included.
int connectionCounter = 0;

// Read buffer and read piece: a large burst reaches the receiver in few deliveries.
constexpr int readPiece = 256000;
// A notification whose first read yields nothing is retried this often before it ends.
constexpr int emptyReadRetries = 3;

// Forward-secret key exchange and authenticated encryption only, strongest first; every TLS 1.3
// suite qualifies. Whatever the system's policy allows, a server offering nothing of these is
// refused in the handshake.
const char *const floorCipherNames[] = {
    "TLS_AES_128_GCM_SHA256",       "TLS_AES_256_GCM_SHA384",
    "TLS_CHACHA20_POLY1305_SHA256", "ECDHE-ECDSA-AES128-GCM-SHA256",
    "ECDHE-RSA-AES128-GCM-SHA256",  "ECDHE-ECDSA-AES256-GCM-SHA384",
    "ECDHE-RSA-AES256-GCM-SHA384",  "ECDHE-ECDSA-CHACHA20-POLY1305",
    "ECDHE-RSA-CHACHA20-POLY1305",  "DHE-RSA-AES128-GCM-SHA256",
    "DHE-RSA-AES256-GCM-SHA384",    "DHE-RSA-CHACHA20-POLY1305"};

const QString sslIssueTitle = QStringLiteral("jvnetwork - SSL issue ");
const QString criticalTitle = QStringLiteral("Critical!");
const QString reasonGotDisconnect = QStringLiteral("gotDisconnect");
const QString reasonLoginFailure = QStringLiteral("login failure");

// Latin-1 bytes; a character outside Latin-1 (a surrogate pair counts as one) becomes "?".
QByteArray latin1Bytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += '?';
            ++i;
        } else {
            out += c.unicode() < 256 ? char(c.unicode()) : '?';
        }
    }
    return out;
}

// The system's CA store, read once per run. Reading it parses every certificate of the store
// and takes most of a start-up, so the program starts it beside the window build.
std::shared_future<QList<QSslCertificate>> &systemTrustLoad()
{
    static std::shared_future<QList<QSslCertificate>> load;
    return load;
}

// Bytes from the connection as text, all of them: a NUL is a character like any other.
QString latin1Text(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

// A time limit from the settings, in milliseconds.
int limitSetting(const char *key, int fallback)
{
    const QVariant value = QSettings().value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const qint64 ms = value.toString().trimmed().toLongLong(&ok);
    if (!ok || ms <= 0) {
        qCWarning(jvLogNetwork,
                  "jvNetwork: the setting %s is no number of milliseconds above 0; %d is used", key,
                  fallback);
        return fallback;
    }
    return int(qMin<qint64>(ms, INT_MAX));
}

// A renegotiation would let the server present another certificate once every check of the first
// has run, so client connections refuse it. Qt's configuration cannot set OpenSSL's option: its
// option commands need a client or server flag that Qt does not give them. So every client TLS
// object of the process gets the option as OpenSSL makes it.
void refuseRenegotiation(void *parent, void *, CRYPTO_EX_DATA *, int, long, void *)
{
    SSL *ssl = static_cast<SSL *>(parent);
    if (ssl && !SSL_is_server(ssl))
        SSL_set_options(ssl, SSL_OP_NO_RENEGOTIATION);
}

// True when the refusal is in force for Qt's connections: Qt uses the very TLS library the
// program links, and the hook is in place.
bool renegotiationRefused()
{
    static const bool refused = [] {
        if (QSslSocket::sslLibraryVersionNumber() != long(OpenSSL_version_num())) {
            qCWarning(jvLogNetwork,
                      "jvNetwork: Qt uses another TLS library (%s) than the program, so "
                      "renegotiation cannot be refused: TLS 1.3, which has none, is required",
                      qPrintable(QSslSocket::sslLibraryVersionString()));
            return false;
        }
        return SSL_get_ex_new_index(0, nullptr, &refuseRenegotiation, nullptr, nullptr) >= 0;
    }();
    return refused;
}

QList<QSslCertificate> systemTrust()
{
    std::shared_future<QList<QSslCertificate>> &load = systemTrustLoad();
    if (!load.valid())
        load = std::async(std::launch::deferred, &QSslConfiguration::systemCaCertificates);
    return load.get();
}

} // namespace

const QString jvNetwork::extraCaCertificatesKey =
    QLatin1String(JVsettingsKeys::extraCaCertificates);
const QString jvNetwork::allowedCertDomainsKey = QLatin1String(JVsettingsKeys::allowedCertDomains);

jvNetwork::jvNetwork(const QString &h, int p, QObject *parent, const char *name, int m)
    : QObject(parent)
{
    connectError = NoError;
    disconnectReported = false;
    port = quint16(p);
    connectionStatus = 0;
    timerID = 0;
    host = h;
    mode = m;
    if (name)
        setObjectName(QString::fromLatin1(name));
    jvHostName = connectHostName(host, port);

    socket = new QSslSocket(this);
    stageTimer = new QTimer(this);
    stageTimer->setSingleShot(true);
    connect(stageTimer, &QTimer::timeout, this, &jvNetwork::stageTimedOut);
    limits = sessionStageLimits();
    // Qt drops this while unconnected; socketConnected sets it again.
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const bool tls = QSslSocket::supportsSsl();
    if (!tls) {
        finish(NoTlsSupport, reasonGotDisconnect, QMessageBox::Information, sslIssueTitle,
               QStringLiteral("This system does not appear to have OpenSSL installed correctly "
                              "for this application.  Check the installation for the required "
                              "files.\n") +
                   QStringLiteral(" OpenSSL is required - execution cannot continue until this "
                                  "issue has been resolved."));
    }
    socket->setReadBufferSize(readPiece);
    if (tls) {
        applyTlsFloor();
        trustExtraCertificates();
    }

    connect(socket, &QSslSocket::encrypted, this, &jvNetwork::ready);
    // Text is delivered from a queued call, outside the socket's own signal: a handler's nested
    // loop may end the session and delete this connection with its socket.
    connect(socket, &QSslSocket::readyRead, this, &jvNetwork::scheduleRead);
    connect(socket, &QAbstractSocket::errorOccurred, this, &jvNetwork::socketError);
    connect(socket, qOverload<const QList<QSslError> &>(&QSslSocket::sslErrors), this,
            qOverload<const QList<QSslError> &>(&jvNetwork::sslError));
    connect(socket, &QAbstractSocket::disconnected, this, &jvNetwork::gotDisconnected);
    connect(socket, &QAbstractSocket::connected, this, &jvNetwork::socketConnected);
    // Without TLS the attempt could only fail again, with a second box.
    if (tls) {
        socket->connectToHostEncrypted(jvHostName, port, QIODevice::ReadWrite,
                                       QAbstractSocket::AnyIPProtocol);
        startStageTimer();
    }

    keepAliveTimer = 60000;
    pingCount = 0;
    startKeepAlive(keepAliveTimer);
    flushAfterWrite = false;
    sessionIdx = ++connectionCounter;
}

void jvNetwork::resetProgramWide()
{
    connectionCounter = 0;
}

jvNetwork::~jvNetwork()
{
    stopKeepAlive();
    // The socket dies with us; its last signals must not reach a half-destroyed connection.
    socket->disconnect(this);
}

void jvNetwork::setUserName(const QString &name)
{
    userName = name;
}

void jvNetwork::setPassword(const QString &pw)
{
    password = pw;
}

// ------------------------------------------------------------------------ settings and names

QString jvNetwork::connectHostName(const QString &host, quint16 port)
{
    if (port != 443)
        return host;
    const int dot = host.indexOf(QLatin1Char('.'));
    // A name without a dot has no first label to extend; it is used as it stands.
    if (dot < 0)
        return host;
    return host.left(dot) + QStringLiteral("-jv") + host.mid(dot);
}

QStringList jvNetwork::defaultCertDomains()
{
    return {QStringLiteral("jolvane.com")};
}

QStringList jvNetwork::allowedCertDomains()
{
    const QVariant value = QSettings().value(allowedCertDomainsKey);
    if (!value.isValid())
        return defaultCertDomains();
    // A list, or one text with the domains separated by commas.
    const QStringList entries = value.type() == QVariant::StringList
                                    ? value.toStringList()
                                    : value.toString().split(QLatin1Char(','));
    QStringList domains;
    for (QString d : entries) {
        d = d.trimmed();
        while (d.startsWith(QLatin1Char('.')))
            d.remove(0, 1);
        if (!d.isEmpty())
            domains << d;
    }
    return domains;
}

bool jvNetwork::certNameAllowed(const QString &host, const QStringList &names,
                                const QStringList &domains)
{
    const QString hostTail = host.right(14);
    for (const QString &name : names) {
        if (name.right(14).compare(hostTail, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &domain : domains) {
            // On a label boundary: "example.com" must not accept "evilexample.com".
            if (name.compare(domain, Qt::CaseInsensitive) == 0 ||
                name.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

bool jvNetwork::isAllowedCertName(const QStringList &names) const
{
    return certNameAllowed(host, names, allowedCertDomains());
}

jvNetwork::StageLimits jvNetwork::sessionStageLimits()
{
    const StageLimits defaults;
    StageLimits limits;
    limits.connect = limitSetting(JVsettingsKeys::sessionConnectTimeoutMs, defaults.connect);
    limits.greeting = limitSetting(JVsettingsKeys::sessionGreetingTimeoutMs, defaults.greeting);
    limits.loginAnswer = limitSetting(JVsettingsKeys::sessionLoginTimeoutMs, defaults.loginAnswer);
    return limits;
}

void jvNetwork::setStageLimits(const StageLimits &wanted)
{
    const StageLimits defaults;
    limits.connect = wanted.connect > 0 ? wanted.connect : defaults.connect;
    limits.greeting = wanted.greeting > 0 ? wanted.greeting : defaults.greeting;
    limits.loginAnswer = wanted.loginAnswer > 0 ? wanted.loginAnswer : defaults.loginAnswer;
    if (stageTimer->isActive())
        startStageTimer();
}

void jvNetwork::startStageTimer()
{
    int ms = 0;
    if (loginStage == AwaitingGreeting)
        ms = handshakeDone ? limits.greeting : limits.connect;
    else if (loginStage == AwaitingAnswer)
        ms = limits.loginAnswer;
    if (ms > 0)
        stageTimer->start(ms);
    else
        stageTimer->stop();
}

void jvNetwork::stageTimedOut()
{
    const QString seconds = QString::number(stageTimer->interval() / 1000.0);
    QString text = QStringLiteral("Network connection problem - ");
    if (loginStage == AwaitingGreeting && !handshakeDone)
        text += QStringLiteral("Unable to connect to ") + host +
                QStringLiteral(".\nNo secure connection was made within ") + seconds +
                QStringLiteral(" seconds.");
    else if (loginStage == AwaitingGreeting)
        text += host + QStringLiteral(" made the secure connection but sent nothing within ") +
                seconds + QStringLiteral(" seconds.");
    else if (loginStage == AwaitingAnswer)
        text += host + QStringLiteral(" did not answer the login within ") + seconds +
                QStringLiteral(" seconds.");
    else
        return;
    text += QStringLiteral("\nIf problem continues,  please check with your support "
                           "representative.");
    qCWarning(jvLogNetwork, "Error - connection stage timed out: %s", qPrintable(text));
    // Nothing more is read or written: a late greeting gets no login line.
    socket->disconnect(this);
    socket->abort();
    finish(TimedOut, reasonGotDisconnect, QMessageBox::Critical, criticalTitle, text);
}

QList<QSslCipher> jvNetwork::floorCiphers()
{
    QList<QSslCipher> ciphers;
    for (const char *name : floorCipherNames) {
        const QSslCipher cipher{QString::fromLatin1(name)};
        if (!cipher.isNull())
            ciphers << cipher;
    }
    return ciphers;
}

void jvNetwork::applyTlsFloor()
{
    QSslConfiguration configuration = socket->sslConfiguration();
    const QList<QSslCipher> ciphers = floorCiphers();
    // An empty list would mean the library's defaults; TLS 1.3 alone has only suites of the
    // floor's kind, and no renegotiation.
    const bool tls12 = !ciphers.isEmpty() && renegotiationRefused();
    configuration.setProtocol(tls12 ? QSsl::TlsV1_2OrLater : QSsl::TlsV1_3OrLater);
    configuration.setCiphers(ciphers);
    socket->setSslConfiguration(configuration);
}

void jvNetwork::prepareTrust()
{
    if (QSettings().value(extraCaCertificatesKey).toString().isEmpty())
        return;
    // Qt's TLS state is set up on this thread first: it then outlives the reader, whose end
    // the program waits for when it ends.
    if (!QSslSocket::supportsSsl())
        return;
    std::shared_future<QList<QSslCertificate>> &load = systemTrustLoad();
    if (!load.valid())
        load = std::async(std::launch::async, &QSslConfiguration::systemCaCertificates);
}

void jvNetwork::trustExtraCertificates()
{
    const QString path = QSettings().value(extraCaCertificatesKey).toString();
    if (path.isEmpty())
        return;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(path, QSsl::Pem);
    if (extra.isEmpty()) {
        qCWarning(jvLogNetwork, "jvNetwork::trustExtraCertificates no CA certificate in %s",
                  qPrintable(path));
        return;
    }
    QSslConfiguration configuration = socket->sslConfiguration();
    configuration.setCaCertificates(systemTrust() + extra);
    socket->setSslConfiguration(configuration);
}

// ----------------------------------------------------------------------------- socket events

void jvNetwork::socketConnected()
{
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
}

void jvNetwork::ready()
{
    handshakeDone = true;
    const QSslCertificate certificate = socket->peerCertificate();
    const QDateTime now = JVclock::now();
    const bool accepted = !certificate.isNull() && !certificate.isBlacklisted() &&
                          now >= certificate.effectiveDate() && now < certificate.expiryDate() &&
                          isAllowedCertName(certificate.subjectInfo(QSslCertificate::CommonName)) &&
                          !certificate.isSelfSigned();
    if (accepted) {
        startStageTimer();
        return;
    }
    // Stop before anything can be read or written: no login line reaches a refused server.
    socket->disconnect(this);
    socket->abort();
    finish(CertificateRefused, reasonGotDisconnect, QMessageBox::Information, sslIssueTitle,
           QStringLiteral("This system does not appear to have a valid or trusted SSL "
                          "certificate!\n") +
               QStringLiteral(" Execution cannot continue until this issue has been resolved."));
}

void jvNetwork::sslError(const QList<QSslError> &)
{
    // Not ignored: the handshake fails and arrives as a socket error.
}

void jvNetwork::writeOK(int)
{
    emit sendReady();
}

void jvNetwork::socketError(QAbstractSocket::SocketError error)
{
    // A server that finds no protocol or cipher in common with our floor hangs up during the
    // handshake: that is a failed handshake, not the end of a session.
    if (error == QAbstractSocket::RemoteHostClosedError && handshakeDone) {
        gotDisconnected();
        return;
    }
    const QString text = QStringLiteral("Network connection problem - Unable to connect to ") +
                         host + QStringLiteral(".") +
                         QStringLiteral("\nIf problem continues,  please check with your "
                                        "support representative.");
    qCWarning(jvLogNetwork, "Error - connect to socket failure: %s", qPrintable(text));
    finish(SocketFailure, reasonGotDisconnect, QMessageBox::Critical, criticalTitle, text);
}

void jvNetwork::gotDisconnected()
{
    // The server's last text often comes with its close, and its read is only queued: the end
    // waits behind it, so that the text is delivered first.
    if (!disconnectReported && (readScheduled || socket->bytesAvailable() > 0)) {
        scheduleRead();
        QMetaObject::invokeMethod(this, &jvNetwork::gotDisconnected, Qt::QueuedConnection);
        return;
    }
    reportDisconnect();
}

void jvNetwork::disconnectNow()
{
    stopKeepAlive();
    stageTimer->stop();
    if (disconnectReported)
        return;
    connectionStatus = 0;
    disconnectReported = true;
    emit disconnected(QStringLiteral("disconnect"));
}

void jvNetwork::reportDisconnect()
{
    if (disconnectReported)
        return;
    connectionStatus = 0;
    disconnectReported = true;
    loginStage = LoginEnded;
    stopKeepAlive();
    stageTimer->stop();
    emit disconnected(reasonGotDisconnect);
}

void jvNetwork::finish(int error, const QString &reason, QMessageBox::Icon icon,
                       const QString &title, const QString &text)
{
    // The bookkeeping comes before the box: its event loop may deliver more socket signals, or
    // the owner may delete this connection.
    if (error != NoError)
        connectError = error;
    const bool report = !disconnectReported;
    connectionStatus = 0;
    disconnectReported = true;
    loginStage = LoginEnded;
    stopKeepAlive();
    stageTimer->stop();
    QPointer<jvNetwork> self(this);
    if (icon == QMessageBox::Critical)
        JVdialogs::message(nullptr, icon, title, text, QMessageBox::Ok | QMessageBox::Abort,
                           QMessageBox::Ok);
    else if (!text.isEmpty())
        JVdialogs::message(nullptr, icon, title, text);
    if (self && report)
        emit disconnected(reason);
}

// ---------------------------------------------------------------------------------- reading

void jvNetwork::dataRecieved()
{
    readScheduled = false;
    stopKeepAlive();
    QByteArray bytes;
    for (int empty = 0;;) {
        const QByteArray piece = socket->read(readPiece);
        if (!piece.isEmpty()) {
            bytes += piece;
            continue;
        }
        if (!bytes.isEmpty() || ++empty > emptyReadRetries)
            break;
    }
    QPointer<jvNetwork> self(this);
    if (!bytes.isEmpty())
        deliver(bytes);
    if (!self)
        return;
    if (connectionStatus == 1 && keepAliveTimer > 0) {
        pingCount = 0;
        startKeepAlive(keepAliveTimer);
    }
    // A nested event loop inside the delivery may have let data in without a new notification.
    if (socket->bytesAvailable() > 0)
        scheduleRead();
}

void jvNetwork::scheduleRead()
{
    if (readScheduled)
        return;
    readScheduled = true;
    QMetaObject::invokeMethod(this, &jvNetwork::dataRecieved, Qt::QueuedConnection);
}

void jvNetwork::deliver(const QByteArray &bytes)
{
    switch (loginStage) {
    case AwaitingGreeting:
        autoLogin(); // the greeting's content does not matter
        break;
    case AwaitingAnswer:
        loginCheck(bytes);
        break;
    case LoggedIn:
        if (mode == ByteMode)
            emit NewData(bytes);
        else
            emit NewText(latin1Text(bytes));
        break;
    case LoginEnded:
        break;
    }
}

// ------------------------------------------------------------------------------------ login

QString jvNetwork::loginLine() const
{
    const QStringList fields = {QLatin1Char('[') + clientVersion + QLatin1Char(']'),
                                clientName,
                                JVglobals::macAddress(),
                                JVglobals::systemInfo(),
                                userName,
                                password,
                                startApp};
    for (const QString &field : fields) {
        // A line break inside a field would shift every later field.
        if (field.contains(QLatin1Char('\r')) || field.contains(QLatin1Char('\n')))
            return QString();
    }
    return fields.join(QLatin1Char('\r')) + QLatin1Char('\r');
}

void jvNetwork::autoLogin()
{
    const QString line = loginLine();
    if (line.isEmpty()) {
        socket->disconnect(this);
        socket->abort();
        finish(NoError, reasonLoginFailure, QMessageBox::Warning,
               QStringLiteral("jvnetwork - login"),
               QStringLiteral("The user name, password or start application contains a line "
                              "break, which a login cannot carry. The login was not sent."));
        return;
    }
    loginStage = AwaitingAnswer;
    startStageTimer();
    SendToServer(line);
}

void jvNetwork::loginCheck(const QByteArray &answer)
{
    stopKeepAlive();
    stageTimer->stop();
    if (answer.contains("<AUTHENTICATION FAILED>")) {
        qCWarning(jvLogNetwork, "Error - login failure! username=%s", qPrintable(userName));
        finish(NoError, reasonLoginFailure, QMessageBox::NoIcon, QString(), QString());
        return;
    }
    if (answer.contains("<STARTAPP FAILURE>")) {
        qCWarning(jvLogNetwork, "Error - startApp failure!");
        finish(NoError, QStringLiteral("startApp failure"), QMessageBox::Critical, criticalTitle,
               QStringLiteral("jvNetwork::Startup Application Failure for ") + startApp);
        return;
    }
    // Logged in before the signals: a receiver's nested event loop may deliver more already.
    loginStage = LoggedIn;
    connectionStatus = 1;
    QPointer<jvNetwork> self(this);
    emit connected();
    if (!self)
        return;
    // The bytes as they came, never decoded and encoded again.
    emit NewData(answer);
    if (!self)
        return;
    emit NewText(mode == ByteMode ? QString::fromUtf8(answer.constData(), answer.size())
                                  : latin1Text(answer));
}

// ---------------------------------------------------------------------------------- writing

QString jvNetwork::responseFrame(const QString &tag, const QString &text)
{
    return QLatin1Char('!') + tag + QLatin1Char('|') + text + QLatin1Char('|') + closingTag(tag) +
           QLatin1Char('\n');
}

void jvNetwork::SendToServer(const QString &text)
{
    const QByteArray bytes = latin1Bytes(text);
    SendToServer(bytes.constData(), bytes.size());
}

void jvNetwork::SendToServer(const char *text, int length)
{
    if (!socket->isOpen())
        return;
    socket->write(text, length);
    if (flushAfterWrite)
        socket->flush();
}

void jvNetwork::ClientResponse(const QString &TypeOut, const QString &OutStr)
{
    SendToServer(responseFrame(TypeOut, OutStr));
}

void jvNetwork::ClientResponse(const QString &Response)
{
    SendToServer(Response + QLatin1Char('\n'));
}

void jvNetwork::userQuit()
{
    flushAfterWrite = true;
    ClientResponse(commandTags[CMD_SYS], QStringLiteral("SESSION|USERQUIT|0"));
}

void jvNetwork::flush()
{
    if (socket->isOpen())
        socket->flush();
}

// ------------------------------------------------------------------------------- keep-alive

void jvNetwork::startKeepAlive(int interval)
{
    stopKeepAlive();
    // An interval of 0 would fire without pause; it means "no pings".
    if (interval > 0)
        timerID = startTimer(interval, Qt::CoarseTimer);
}

void jvNetwork::stopKeepAlive()
{
    if (timerID != 0)
        QObject::killTimer(timerID);
    timerID = 0;
}

void jvNetwork::restartKeepAlive()
{
    startKeepAlive(keepAliveTimer);
}

void jvNetwork::newTimer(int interval)
{
    startKeepAlive(interval);
}

void jvNetwork::killTimer(int)
{
    stopKeepAlive();
}

void jvNetwork::switchOffKeepAlive()
{
    keepAliveTimer = 0;
    stopKeepAlive();
}

void jvNetwork::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerID)
        qCWarning(jvLogNetwork,
                  "jvNetwork::timerEvent Unexpected timer event! e->timerid()=%d expecting "
                  "timerID=%d",
                  event->timerId(), timerID);
    if (keepAliveTimer > 0 && connectionStatus == 1) {
        ++pingCount;
        ClientResponse(QStringLiteral("<PING>"),
                       QStringLiteral("KEEPALIVE|") + QString::number(sessionIdx) +
                           QLatin1Char('|') + QString::number(pingCount) + QLatin1Char('|') +
                           JVclock::now().time().toString(Qt::TextDate) + QLatin1Char('|') +
                           JVglobals::escapeText(startApp));
    }
}
