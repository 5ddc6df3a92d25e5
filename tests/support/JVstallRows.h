#pragma once
// The three stalls before a login and the box each must end with, as rows of a data table with
// the columns "stall", "key" (the setting that limits it, set to 300 ms) and "text". The row
// names say where the stall is.

#include "JVtestServer.h"
#include "core/JVsettingsKeys.h"

#include <QString>
#include <QTest>

namespace JVtest {

inline void addStallRows(const char *handshake, const char *greeting, const char *login)
{
    QTest::addColumn<QString>("stall");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    const QString tail = QStringLiteral("\nIf problem continues,  please check with your "
                                        "support representative.");
    QTest::newRow(handshake) << "handshake" << JVsettingsKeys::sessionConnectTimeoutMs
                             << QStringLiteral("Network connection problem - Unable to connect "
                                               "to localhost.\nNo secure connection was made "
                                               "within 0.3 seconds.") +
                                    tail;
    QTest::newRow(greeting) << "greeting" << JVsettingsKeys::sessionGreetingTimeoutMs
                            << QStringLiteral("Network connection problem - localhost made the "
                                              "secure connection but sent nothing within 0.3 "
                                              "seconds.") +
                                   tail;
    QTest::newRow(login) << "login" << JVsettingsKeys::sessionLoginTimeoutMs
                         << QStringLiteral("Network connection problem - localhost did not "
                                           "answer the login within 0.3 seconds.") +
                                tail;
}

// Makes `server` stall where a row's "stall" says, for the connections it accepts from now on.
inline void stallAt(JVtestServer *server, const QString &stall)
{
    if (stall == QLatin1String("handshake"))
        server->setHandshake(false);
    else if (stall == QLatin1String("greeting"))
        server->setGreeting(QByteArray());
    else
        server->setLoginAnswer(JVtestConnection::NoAnswer);
}

} // namespace JVtest
