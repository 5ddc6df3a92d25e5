/*
 * Makes a session's two ends: a text-mode connection carrying the login and this client's version,
 * then the controller that works on that connection.
 */
#include "pl_Session.h"

#include "core/JVglobals.h"
#include "core/jvNetwork.h"

QPointer<jvNetwork> pl_Session::makeConnection(const pl_SessionLogin &login, QObject *parent)
{
    QPointer<jvNetwork> connection =
        new jvNetwork(login.host, login.port, parent, nullptr, jvNetwork::TextMode);
    // A connection that is null or that failed while being built goes back without the login; the
    // caller reports and frees it.
    if (!connection || connection->hasConnectError())
        return connection;
    connection->setUserName(login.userName);
    connection->setPassword(login.password);
    connection->setClientVersion(JVglobals::clientVersion());
    return connection;
}

pl_Controller *pl_Session::makeController(jvNetwork *connection, const pl_SessionLogin &login,
                                          const pl_SessionSetup &setup, QObject *parent)
{
    auto *controller =
        new pl_Controller(parent, connection, login.settingsUserName, login.startApplication);
    controller->attachSession(setup);
    return controller;
}
