#pragma once
// A session's two ends, made and wired in one place: the connection that logs in to the server
// and the dispatcher that runs what it delivers. The main window and the test fixture both build
// their sessions here, so that a test runs the program's own wiring.

#include "dispatcher/pl_Controller.h"

#include <QPointer>
#include <QString>

class jvNetwork;

// Where a session logs in, as whom, and which application it asks for.
struct pl_SessionLogin
{
    QString host;
    int port = 443;
    QString userName;
    QString password;
    // The user name of the session settings, reported in the "<FORM>" START answer.
    QString settingsUserName;
    QString startApplication;
};

class pl_Session
{
public:
    // The session's connection, a child of `parent`, with the login it will send. It may be
    // null or carry a connectError: the caller reports that and frees it. Its constructor may run
    // a box's event loop, so the caller re-tests what it holds afterwards.
    static QPointer<jvNetwork> makeConnection(const pl_SessionLogin &login, QObject *parent);

    // The session's dispatcher on that connection, a child of `parent`, attached to the windows
    // and switches of `setup`. The controller connects itself to both ends of the connection.
    static pl_Controller *makeController(jvNetwork *connection, const pl_SessionLogin &login,
                                         const pl_SessionSetup &setup, QObject *parent);
};
