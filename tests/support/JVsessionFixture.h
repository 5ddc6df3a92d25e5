#pragma once
// One session as the main window builds it, without the main window: a page with the 100 x 100
// grid, a real connection logged in to the scripted test server and the session's dispatcher.
// Tests send command lines from the server's side and read the client's answer lines.

#include "JVtestScript.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/jvNetwork.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"

#include <QApplication>
#include <QGridLayout>
#include <QSignalSpy>
#include <QWidget>
#include <memory>

// Where a widget sits in a grid layout: row, column and spans (all -1 when it is not there).
struct JVgridCell
{
    int row = -1, column = -1, rowSpan = -1, columnSpan = -1;
    bool operator==(const JVgridCell &o) const
    {
        return row == o.row && column == o.column && rowSpan == o.rowSpan &&
               columnSpan == o.columnSpan;
    }
};

Q_DECLARE_METATYPE(JVgridCell)

inline char *toString(const JVgridCell &c)
{
    return QTest::toString(
        QStringLiteral("(%1,%2 %3x%4)").arg(c.row).arg(c.column).arg(c.rowSpan).arg(c.columnSpan));
}

inline JVgridCell cellOf(QGridLayout *grid, QWidget *widget)
{
    JVgridCell c;
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &c.row, &c.column, &c.rowSpan, &c.columnSpan);
    return c;
}

class JVsessionFixture
{
public:
    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<QWidget> page;
    jvGridLayout *grid = nullptr;
    std::unique_ptr<jvNetwork> connection;
    std::unique_ptr<pl_Controller> controller;
    JVtestConnection *peer = nullptr;

    ~JVsessionFixture() { stop(); }

    // The server, listening; with a script, it plays it after the login.
    bool startServer(const JVtestScript *script = nullptr)
    {
        server = std::make_unique<JVtestServer>();
        if (script) {
            script->configure(server.get());
            server->setScript(script);
        }
        return server->start(JVtest::certFile(QStringLiteral("server.pem")),
                             JVtest::certFile(QStringLiteral("server.key")));
    }

    // A connection to the server that logs in as "alice", and the dispatcher on it. Nothing is
    // read before the event loop runs, so a handler set now sees the login answer.
    void openConnection()
    {
        connection = std::make_unique<jvNetwork>(QStringLiteral("localhost"), server->port(),
                                                 nullptr, nullptr, jvNetwork::TextMode);
        connection->clientVersion = JVglobals::clientVersion();
        connection->setUserName(QStringLiteral("alice"));
        connection->setPassword(QStringLiteral("pw"));
        controller = std::make_unique<pl_Controller>(
            nullptr, connection.get(), QStringLiteral("alice"), QStringLiteral("DEMO"));
    }

    // Logs in and waits until the dispatcher frames the server's text. With a script, the server
    // plays it after the login.
    bool start(int sessionIndex = 1, const JVtestScript *script = nullptr)
    {
        if (!startServer(script))
            return false;
        page = std::make_unique<QWidget>();
        page->resize(1000, 800);
        grid = new jvGridLayout(page.get(), 100, 100, 0, -1);
        openConnection();
        controller->sessionArea = page.get();
        controller->attachSession(nullptr, page.get(), sessionIndex);
        QSignalSpy started(controller.get(), &pl_Controller::sessionStarted);
        peer = server->waitForConnection();
        if (!peer || !peer->waitForLogin())
            return false;
        if (!JVtestServer::waitUntil([&] { return started.size() == 1; }, 5000))
            return false;
        page->show();
        return true;
    }

    void stop()
    {
        controller.reset();
        connection.reset();
        page.reset();
        grid = nullptr;
        server.reset();
        peer = nullptr;
    }

    // Sends one command line and returns the first answer line after those already there that
    // starts with `prefix`, or "" when none came.
    QString ask(const QString &line, const QString &prefix)
    {
        const int from = peer->answerLines().size();
        peer->sendLine(line);
        const int at = peer->waitForAnswer(prefix, from);
        return at < 0 ? QString() : peer->answerLines().at(at);
    }

    // Sends command lines and waits until the dispatcher has run them all: a marker command
    // follows them, and the dispatcher runs lines in order.
    bool play(const QStringList &lines)
    {
        int ran = 0;
        controller->setCommandHandler(CMD_SQUERY, [&ran](const QStringList &) { ++ran; });
        for (const QString &line : lines)
            peer->sendLine(line);
        peer->sendLine(QStringLiteral("<SQUERY>|MARK|</SQUERY>"));
        const bool done = JVtestServer::waitUntil([&] { return ran == 1; }, 5000);
        if (controller)
            controller->setCommandHandler(CMD_SQUERY, [](const QStringList &) {});
        return done;
    }

    // One command that answers nothing, run to its end.
    bool run(const QString &line) { return play({line}); }

    // The window number an answer such as "!<FORM>|LAYOUT|3|</FORM>" names, 0 when none.
    static int numberIn(const QString &answer)
    {
        return answer.section(QLatin1Char('|'), 2, 2).toInt();
    }

    // What a session leaves behind in the program: windows waiting to be freed, the wait cursor,
    // recorded boxes and a raised fatal error.
    static void resetProgram()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        JVdialogs::setScripted(true);
        JVdialogs::resetFatal();
        JVtest::resetSeams();
    }

    // The answer lines after `from`, once everything the client had sent so far has arrived: a
    // marker written on the connection itself follows them and is left out.
    QStringList answersSince(int from)
    {
        const int at = peer->answerLines().size();
        connection->ClientResponse(QStringLiteral("<SQUERY>"), QStringLiteral("MARK"));
        const int marker = peer->waitForAnswer(QStringLiteral("!<SQUERY>|MARK|"), at);
        if (marker < 0)
            return {QStringLiteral("no marker")};
        return peer->answerLines().mid(from, marker - from);
    }
};

// The base of the tests that drive one session: the session and short roads to its parts. The
// test class adds Q_OBJECT and its slots.
class JVsessionTest : public QObject
{
protected:
    std::unique_ptr<JVsessionFixture> session;

    bool startSession(int index = 1)
    {
        session = std::make_unique<JVsessionFixture>();
        return session->start(index);
    }
    JVtestConnection *peer() const { return session->peer; }
    pl_Controller *controller() const { return session->controller.get(); }
    bool run(const QString &line) { return session->run(line); }
};
