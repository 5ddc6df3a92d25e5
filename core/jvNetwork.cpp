#include "jvNetwork.h"

// Placeholder: the connection lands with its own change.

jvNetwork::jvNetwork(const QString &h, int p, QObject *parent, const char *name, int m)
    : QObject(parent)
    , port(quint16(p))
    , host(h)
    , mode(m)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

jvNetwork::~jvNetwork() = default;

void jvNetwork::setUserName(const QString &name)
{
    userName = name;
}

void jvNetwork::setPassword(const QString &pw)
{
    password = pw;
}

void jvNetwork::restartKeepAlive() {}
void jvNetwork::newTimer(int) {}
void jvNetwork::killTimer(int) {}
bool jvNetwork::isAllowedCertName(const QStringList &) const
{
    return false;
}
void jvNetwork::dataRecieved() {}
void jvNetwork::disconnectNow() {}
void jvNetwork::SendToServer(const QString &) {}
void jvNetwork::SendToServer(const char *, int) {}
void jvNetwork::ClientResponse(const QString &, const QString &) {}
void jvNetwork::ClientResponse(const QString &) {}
void jvNetwork::gotDisconnected() {}
void jvNetwork::userQuit() {}
void jvNetwork::timerEvent(QTimerEvent *) {}
