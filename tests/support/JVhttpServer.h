/*
 * Serves canned HTTP/1.0 replies on a loopback port the system chooses. accept wires each new
 * socket to read. read buffers bytes per socket in pending until the blank line that ends the
 * headers arrives. It then takes the path and Authorization header, records the request, and
 * writes either a 401 challenge or the stored answer before closing. An unknown path gets the 404
 * page. Request bodies are not read, and answers are keyed by path without the query string.
 */
#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for the browser tests: fixed answers by path, Basic
// challenges, and a record of every request (path and Authorization header).

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class JVhttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray contentType = "text/html";
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // With a realm, a request without the expected credentials gets a 401 challenge.
        QByteArray realm;
        QByteArray expectedAuthorization;
    };
    struct Request
    {
        QByteArray path;
        QByteArray authorization;
    };

    JVhttpServer()
    {
        connect(&server, &QTcpServer::newConnection, this, &JVhttpServer::accept);
        // Port 0 lets the system pick a free port, which port() reads back.
        server.listen(QHostAddress::LocalHost, 0);
    }

    quint16 port() const { return server.serverPort(); }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    // Replaces only the body: an existing entry keeps its status, headers and realm, and a new one
    // gets the defaults.
    void page(const QByteArray &path, const QByteArray &html) { answers[path].body = html; }
    void set(const QByteArray &path, const Answer &answer) { answers[path] = answer; }
    QList<Request> requests;
    bool requested(const QByteArray &path) const
    {
        for (const Request &r : requests)
            if (r.path == path)
                return true;
        return false;
    }

    // A file a page downloads rather than shows.
    static Answer attachment(const QByteArray &contentType, const QByteArray &body,
                             const QByteArray &fileName)
    {
        Answer a;
        a.contentType = contentType;
        a.body = body;
        a.headers.append(qMakePair(QByteArray("Content-Disposition"),
                                   "attachment; filename=\"" + fileName + '"'));
        return a;
    }

    static QByteArray basic(const QByteArray &user, const QByteArray &password)
    {
        return "Basic " + (user + ':' + password).toBase64();
    }

private:
    void accept()
    {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void read(QTcpSocket *socket)
    {
        // Headers may arrive over several readyRead signals, so bytes accumulate until the
        // terminating CRLFCRLF is seen.
        QByteArray &held = pending[socket];
        held += socket->readAll();
        const int end = held.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = held.left(end).split('\n');
        // The buffer is dropped once the headers are complete, so anything sent after them is
        // ignored.
        pending.remove(socket);
        Request request;
        // For "GET /a?b HTTP/1.0" the second word is "/a?b", which is cut to "/a"; a request line
        // with fewer words gives an empty path.
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.path = first.value(1);
        const int query = request.path.indexOf('?');
        if (query >= 0)
            request.path.truncate(query);
        for (const QByteArray &line : lines) {
            // Header names are matched case-insensitively; 14 is the length of "authorization:",
            // and a later matching header overwrites an earlier one.
            if (line.toLower().startsWith("authorization:"))
                request.authorization = line.mid(14).trimmed();
        }
        requests.append(request);
        const Answer answer = answers.value(request.path, notFound());
        QByteArray reply;
        // A missing or wrong credential gets the challenge; an answer without a realm is served
        // whatever the credentials.
        if (!answer.realm.isEmpty() && request.authorization != answer.expectedAuthorization) {
            const QByteArray body = "<html><body>denied</body></html>";
            reply = "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"" + answer.realm +
                    "\"\r\nContent-Type: text/html\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        } else {
            // The reason text is always "OK", even for 404 or any other status.
            reply = "HTTP/1.0 " + QByteArray::number(answer.status) +
                    " OK\r\nContent-Type: " + answer.contentType +
                    "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                    "\r\nConnection: close\r\n";
            for (const auto &header : answer.headers)
                reply += header.first + ": " + header.second + "\r\n";
            reply += "\r\n" + answer.body;
        }
        socket->write(reply);
        // Closing after each reply matches Connection: close; the disconnected connection made in
        // accept then deletes the socket.
        socket->disconnectFromHost();
    }

    static Answer notFound()
    {
        Answer a;
        a.status = 404;
        a.body = "<html><head><title>missing</title></head><body>missing</body></html>";
        return a;
    }

    QTcpServer server;
    QHash<QByteArray, Answer> answers;
    QHash<QTcpSocket *, QByteArray> pending;
};
