#pragma once
// A test server script: one step a line, played on every session connection once its login is
// accepted. The format:
//
//   # a comment; blank lines are skipped
//   greeting TEXT          the text sent first on each connection (a "\n" is added)
//   login accept [TEXT]    the login answer: acceptance (optional answer text, "\n" added),
//   login fail [TEXT]      "<AUTHENTICATION FAILED>" and close,
//   login startfail [TEXT] "<STARTAPP FAILURE>" and close,
//   login none             or nothing at all
//   send TEXT              sends TEXT and "\n"
//   <TAG>|...|</TAG>       a line beginning with "<" is sent as it stands, with "\n"
//   raw TEXT               sends TEXT without adding "\n"
//   wait PREFIX            waits for an answer line (one not yet waited for) starting with PREFIX
//   keep NAME FIELD        keeps field FIELD (0 = the tag) of the answer the last wait matched
//                          as {NAME}, for the lines and waits after it on this connection
//   sleep MS               pauses MS milliseconds
//   on PREFIX TEXT         from here on, whatever step the script is at, every answer line
//                          starting with PREFIX (no blanks) is answered with TEXT and "\n";
//                          several "on" steps with one PREFIX answer in script order
//   close                  ends the connection
//   file PATH TEXT         a download of PATH (as the transfer request names it) receives TEXT
//                          (no "\n" added)
//
// In a sent line, "{answer}" stands for the data fields of the answer line the last wait matched,
// joined by blanks (so that they stay one field of the line they are put in). In sent lines and
// waits, "{application}" stands for the application the connection's login named, and {NAME} for
// what a keep step kept (an "on" step takes the values kept when it runs): each session plays
// with the window numbers its own client gave.
// TEXT and PREFIX may hold \n, \r, \t and \\. "greeting", "login" and "file" apply to the whole
// server wherever they stand; the other steps run in order. At the end the connection stays open.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class JVtestConnection;
class JVtestServer;

class JVtestScript
{
public:
    enum StepKind { Send, Wait, Sleep, Close, Keep, On };
    struct Step
    {
        StepKind kind = Send;
        QByteArray bytes;  // Send, On: what to write; Wait: the prefix (Latin-1); Keep: the name
        QByteArray prefix; // On: the start of the answer lines it answers
        int milliseconds = 0;
        int field = 0; // Keep: the field kept
        int line = 0;
    };

    // False with a message naming the line when the script is not understood.
    bool parse(const QString &text, QString *error);
    bool load(const QString &fileName, QString *error);

    // Sets the greeting and login answer the script names on the server.
    void configure(JVtestServer *server) const;
    // Starts the steps on one connection; they run as the event loop turns.
    void play(JVtestConnection *connection) const;

    QList<Step> steps() const { return steps_; }

private:
    bool hasGreeting_ = false;
    QByteArray greeting_;
    bool hasLogin_ = false;
    int loginMode_ = 0;
    QByteArray loginText_;
    QList<Step> steps_;
    QList<QPair<QString, QByteArray>> files_;
};
