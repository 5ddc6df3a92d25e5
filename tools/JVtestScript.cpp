/*
 * Turns a line-based script into a list of steps plus server settings (greeting, login answer,
 * files to serve), applies those settings to a JVtestServer, and plays the steps on each
 * connection. parse fills the script, configure hands the settings and the script to the server,
 * and play starts a ScriptPlayer for a connection. The player runs steps in order until a wait
 * finds no matching answer line or a sleep begins; the connection's answerReceived signal and the
 * sleep's timer resume it. Fields kept from answers are substituted as "{name}" into later sends,
 * waits and handlers.
 */
#include "JVtestScript.h"

#include "JVtestServer.h"

#include <QFile>
#include <QHash>
#include <QTimer>

namespace {

// Only \n, \r and \t are special; any other escaped character stands for itself, so "\|" gives "|"
// and "\\" one backslash, and a lone backslash at the end is kept. The text goes through toLatin1,
// so characters outside Latin-1 become '?'.
QByteArray unescaped(const QString &text)
{
    QByteArray out;
    const QByteArray in = text.toLatin1();
    for (int i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '\\' || i + 1 == in.size()) {
            out += c;
            continue;
        }
        const char next = in.at(++i);
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

// Runs one connection's steps; a child of the connection, so it ends with it.
class ScriptPlayer : public QObject
{
public:
    ScriptPlayer(JVtestConnection *connection, const QList<JVtestScript::Step> &steps)
        : QObject(connection)
        , connection_(connection)
        , steps_(steps)
    {
        // The seventh login field (index 6) presets {application}; it is empty when the client
        // sent fewer fields.
        values_.insert(QByteArrayLiteral("{application}"),
                       connection->loginFields().value(6).toLatin1());
        // An answer during a sleep only waits in the connection's lines; the sleep's end runs on.
        connect(connection, &JVtestConnection::answerReceived, this, [this](const QString &line) {
            // Handlers see every answer, also during a sleep or while run stands at a wait.
            answerAnyTime(line);
            // Only a wait that found nothing is resumed here; at any other step the player is
            // either sleeping or done.
            if (!sleeping_ && next_ < steps_.size() && steps_.at(next_).kind == JVtestScript::Wait)
                run();
        });
    }

    // Each stop leaves next_ at the step to resume: an unmatched wait stays on itself, a sleep
    // moves past itself, and a close moves to the end.
    void run()
    {
        while (next_ < steps_.size() && !connection_->isClosed()) {
            const JVtestScript::Step &step = steps_.at(next_);
            switch (step.kind) {
            case JVtestScript::Send:
                // {answer} is filled first, so placeholders inside the answer's text are then
                // replaced too.
                connection_->send(withValues(withAnswer(step.bytes)));
                break;
            case JVtestScript::Keep:
                // Example: "keep id 2" after the answer "<TF>|CREATED|5|</TF>" makes {id} stand
                // for "5"; a field past the end gives an empty value.
                values_.insert('{' + step.bytes + '}',
                               lastAnswer_.split(QLatin1Char('|')).value(step.field).toLatin1());
                break;
            case JVtestScript::On:
                // Placeholders in a handler are filled when the on step runs, so values kept later
                // do not reach it.
                handlers_ << qMakePair(QString::fromLatin1(withValues(step.prefix)),
                                       withValues(step.bytes));
                break;
            case JVtestScript::Sleep:
                ++next_;
                sleeping_ = true;
                // The timer belongs to the player, so it cannot fire once the connection and the
                // player are gone.
                QTimer::singleShot(step.milliseconds, this, [this] {
                    sleeping_ = false;
                    run();
                });
                return;
            case JVtestScript::Close:
                next_ = steps_.size();
                connection_->close();
                return;
            case JVtestScript::Wait: {
                const QString prefix = QString::fromLatin1(withValues(step.bytes));
                const QStringList lines = connection_->answerLines();
                int found = -1;
                // The search starts after the line the previous wait matched, so one answer
                // satisfies one wait, while answers that came earlier, even during a sleep, still
                // count.
                for (int i = cursor_; i < lines.size() && found < 0; ++i) {
                    if (lines.at(i).startsWith(prefix))
                        found = i;
                }
                if (found < 0)
                    return; // the next answer line runs us again
                cursor_ = found + 1;
                lastAnswer_ = lines.at(found);
                break;
            }
            }
            ++next_;
        }
    }

private:
    void answerAnyTime(const QString &line)
    {
        // Every matching handler sends, in the order declared; a send that closed the connection
        // stops the rest.
        for (const auto &handler : qAsConst(handlers_)) {
            if (connection_->isClosed())
                return;
            if (line.startsWith(handler.first))
                connection_->send(handler.second);
        }
    }

    QByteArray withAnswer(const QByteArray &bytes) const
    {
        static const QByteArray marker("{answer}");
        if (!bytes.contains(marker))
            return bytes;
        QStringList fields = lastAnswer_.split(QLatin1Char('|'));
        // Neither the answer's tag nor its closing tag is data.
        fields = fields.mid(1, fields.size() - 2);
        QByteArray out = bytes;
        return out.replace(marker, fields.join(QLatin1Char(' ')).toLatin1());
    }

    QByteArray withValues(QByteArray bytes) const
    {
        // Without a '{' no placeholder can match, so the walk over the kept values is skipped.
        if (!bytes.contains('{'))
            return bytes;
        for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
            bytes.replace(it.key(), it.value());
        return bytes;
    }

    JVtestConnection *connection_;
    QList<JVtestScript::Step> steps_;
    QHash<QByteArray, QByteArray> values_;
    int next_ = 0;
    int cursor_ = 0;
    QString lastAnswer_;
    bool sleeping_ = false;
    QList<QPair<QString, QByteArray>> handlers_;
};

} // namespace

// Steps are kept in script order; greeting, file and login lines only set server settings, and a
// later greeting or login line replaces an earlier one. Parsing stops at the first bad line, with
// error naming its 1-based number.
bool JVtestScript::parse(const QString &text, QString *error)
{
    *this = JVtestScript();
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        // Accepts files with CR LF line ends.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        const int blank = trimmed.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? trimmed : trimmed.left(blank);
        const QString rest = blank < 0 ? QString() : trimmed.mid(blank + 1);
        Step step;
        step.line = n + 1;
        auto fail = [&](const QString &why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return false;
        };
        if (trimmed.startsWith(QLatin1Char('<'))) {
            // A line starting with '<' is sent whole with a newline added; escapes are not read in
            // it.
            step.bytes = trimmed.toLatin1() + '\n';
        } else if (word == QLatin1String("send")) {
            step.bytes = unescaped(rest) + '\n';
        } else if (word == QLatin1String("raw")) {
            step.bytes = unescaped(rest);
        } else if (word == QLatin1String("wait")) {
            if (rest.isEmpty())
                return fail(QStringLiteral("wait needs the start of an answer line"));
            step.kind = Wait;
            step.bytes = unescaped(rest);
        } else if (word == QLatin1String("sleep")) {
            bool ok = false;
            step.kind = Sleep;
            step.milliseconds = rest.toInt(&ok);
            if (!ok || step.milliseconds < 0)
                return fail(QStringLiteral("sleep needs milliseconds"));
        } else if (word == QLatin1String("keep")) {
            const QStringList parts = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool ok = false;
            step.kind = Keep;
            // A missing second part gives an empty string, which toInt rejects.
            step.field = parts.value(1).toInt(&ok);
            if (parts.size() != 2 || !ok || step.field < 0)
                return fail(QStringLiteral("keep needs a name and a field number"));
            step.bytes = parts.first().toLatin1();
        } else if (word == QLatin1String("on")) {
            const int split = rest.indexOf(QLatin1Char(' '));
            // Extra spaces after "on" put a space first in rest, so split 0 rejects an empty
            // prefix just as -1 rejects a missing text.
            if (split <= 0 || rest.mid(split + 1).trimmed().isEmpty())
                return fail(QStringLiteral("on needs the start of an answer line and a text"));
            step.kind = On;
            step.prefix = unescaped(rest.left(split));
            step.bytes = unescaped(rest.mid(split + 1).trimmed()) + '\n';
        } else if (word == QLatin1String("close")) {
            step.kind = Close;
        } else if (word == QLatin1String("greeting")) {
            hasGreeting_ = true;
            greeting_ = unescaped(rest) + '\n';
            continue;
        } else if (word == QLatin1String("file")) {
            const int split = rest.indexOf(QLatin1Char(' '));
            if (rest.isEmpty() || split == 0)
                return fail(QStringLiteral("file needs a path"));
            // Without a space the whole rest is the path, served with empty content.
            files_ << qMakePair(split < 0 ? rest : rest.left(split),
                                split < 0 ? QByteArray() : unescaped(rest.mid(split + 1)));
            continue;
        } else if (word == QLatin1String("login")) {
            const int split = rest.indexOf(QLatin1Char(' '));
            const QString mode = split < 0 ? rest : rest.left(split);
            const QString answer = split < 0 ? QString() : rest.mid(split + 1);
            if (mode == QLatin1String("accept"))
                loginMode_ = JVtestConnection::Accept;
            else if (mode == QLatin1String("fail"))
                loginMode_ = JVtestConnection::Fail;
            else if (mode == QLatin1String("startfail"))
                loginMode_ = JVtestConnection::StartFail;
            else if (mode == QLatin1String("none"))
                loginMode_ = JVtestConnection::NoAnswer;
            else
                return fail(QStringLiteral("login takes accept, fail, startfail or none"));
            hasLogin_ = true;
            // A login line without text leaves the answer empty rather than a lone newline.
            loginText_ = answer.isEmpty() ? QByteArray() : unescaped(answer) + '\n';
            continue;
        } else {
            return fail(QStringLiteral("unknown step \"%1\"").arg(word));
        }
        steps_ << step;
    }
    return true;
}

bool JVtestScript::load(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + fileName;
        return false;
    }
    // The file is read as UTF-8 and parsed in one go.
    return parse(QString::fromUtf8(file.readAll()), error);
}

void JVtestScript::configure(JVtestServer *server) const
{
    // A setting missing from the script leaves the server's own value alone.
    if (hasGreeting_)
        server->setGreeting(greeting_);
    if (hasLogin_)
        server->setLoginAnswer(JVtestConnection::LoginMode(loginMode_), loginText_);
    for (const auto &file : files_)
        server->serveFile(file.first, file.second);
    server->setScript(this);
}

void JVtestScript::play(JVtestConnection *connection) const
{
    // The player belongs to the connection and is freed with it; its first run happens at once and
    // sends until the first wait, sleep or close.
    if (!steps_.isEmpty())
        (new ScriptPlayer(connection, steps_))->run();
}
