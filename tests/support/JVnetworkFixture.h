#pragma once
// What the connection's tests read and set inside a jvNetwork: its login values, its state and
// its keep-alive.

#include "core/jvNetwork.h"

#include <QString>

class JVnetworkFixture
{
public:
    static QString startApp(const jvNetwork *net) { return net->startApp; }
    static int connectError(const jvNetwork *net) { return net->connectError; }
    static int connectionStatus(const jvNetwork *net) { return net->connectionStatus; }
    static bool disconnectReported(const jvNetwork *net) { return net->disconnectReported; }
    static bool flushAfterWrite(const jvNetwork *net) { return net->flushAfterWrite; }
    static int sessionIdx(const jvNetwork *net) { return net->sessionIdx; }
    // The id of the running keep-alive timer, 0 when none runs.
    static int keepAliveTimerId(const jvNetwork *net) { return net->timerID; }
    // The interval the next restartKeepAlive starts; 0 means no pings.
    static void setKeepAliveInterval(jvNetwork *net, int ms) { net->keepAliveTimer = ms; }
};
