#pragma once
// One TLS connection to the server: login, delivery of received text or bytes, framed answers
// and keep-alive pings.

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QString>

class QSslSocket;

class jvNetwork : public QObject
{
    Q_OBJECT
public:
    enum ConnectError { NoError = 0, SocketFailure = 1, NoTlsSupport = 3, CertificateRefused = 4 };
    enum Mode { TextMode = 0, ByteMode = 1 };

    jvNetwork(const QString &host, int port, QObject *parent, const char *name, int mode);
    ~jvNetwork() override;

    void setUserName(const QString &name);
    void setPassword(const QString &password);
    void restartKeepAlive();
    void newTimer(int interval);
    void killTimer(int id);
    bool isAllowedCertName(const QStringList &names) const;

    quint16 port = 0;
    QString host;
    QString startApp;
    QString clientVersion;
    int keepAliveTimer = 60000;
    int timerID = 0;
    int pingCount = 0;
    int connectionStatus = 0;
    int connectError = NoError;
    bool disconnectReported = false;
    int sessionIdx = 0;
    int mode = TextMode;
    bool flushAfterWrite = false;

signals:
    void NewText(const QString &text);
    void NewData(const QByteArray &data);
    void sendReady();
    void connected();
    void disconnected(const QString &reason);
    void sslError(int sslCode);

public slots:
    void dataRecieved();
    void disconnectNow();
    void SendToServer(const QString &text);
    void SendToServer(const char *text, int length);
    void ClientResponse(const QString &TypeOut, const QString &OutStr);
    void ClientResponse(const QString &Response);
    void gotDisconnected();
    void userQuit();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QSslSocket *socket = nullptr;
    QString userName;
    QString password;
};
