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
#include "dispatcher/pl_Session.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QWidget>
#include <functional>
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

char *toString(const JVgridCell &c);
JVgridCell cellOf(QGridLayout *grid, QWidget *widget);

class FilePik;
class FileView;
class Form;
class LBAR;
class TQuery;
class dropMenu;
class jvStatusBar;

class JVsessionFixture
{
public:
    std::unique_ptr<JVtestServer> server;
    std::unique_ptr<QWidget> page;
    jvGridLayout *grid = nullptr;
    std::unique_ptr<jvNetwork> connection;
    std::unique_ptr<pl_Controller> controller;
    JVtestConnection *peer = nullptr;
    // The user the connection logs in as.
    QString userName = QStringLiteral("alice");
    // The page's size as start() makes it, before the server places anything on it.
    QSize pageSize{1000, 800};

    ~JVsessionFixture() { stop(); }

    // The server, listening; with a script, it plays it after the login.
    bool startServer(const JVtestScript *script = nullptr);

    // A connection to the server that logs in as "alice", and the dispatcher on it, made and
    // wired as the main window makes them. Nothing is read before the event loop runs, so a
    // handler set now sees the login answer.
    void openConnection(const pl_SessionSetup &setup = {});

    // Logs in and waits until the dispatcher frames the server's text. With a script, the server
    // plays it after the login.
    bool start(int sessionIndex = 1, const JVtestScript *script = nullptr);

    void stop();

    // Sends one command line and returns the first answer line after those already there that
    // starts with `prefix`, or "" when none came.
    QString ask(const QString &line, const QString &prefix);

    // Sends command lines and waits until the dispatcher has run them all: a marker command
    // follows them, and the dispatcher runs lines in order. `ms` is the limit on a plain build
    // (scaled); a long script needs more.
    bool play(const QStringList &lines, int ms = 5000);
    // The same for any dispatcher and the server's end of its connection; the wait also ends,
    // false, once `stopped` says the session can run nothing more.
    static bool play(pl_Controller *controller, JVtestConnection *peer, const QStringList &lines,
                     int ms = 5000, const std::function<bool()> &stopped = nullptr);

    // Sends a marker line after everything the server sent so far and waits until the
    // connection has handed it to the dispatcher: the earlier text has reached the dispatcher by
    // then, whether it ran it or not. A session that ended still gets the marker delivered.
    bool markDelivered();
    static bool markDelivered(jvNetwork *connection, JVtestConnection *peer);

    // One command that answers nothing, run to its end.
    bool run(const QString &line) { return play({line}); }

    // Sends one line that starts a download the server holds back (it never says READY), and
    // presses Cancel in that transfer's progress dialog; false when no dialog came.
    bool sendAndCancelTransfer(const QString &line);

    // The window number an answer such as "!<FORM>|LAYOUT|3|</FORM>" names, 0 when none.
    static int numberIn(const QString &answer);

    // ---- a dispatcher's own state, to read or to set up ----
    static QString &authKey(pl_Controller *c) { return c->authKey; }
    static bool &sessionActive(pl_Controller *c) { return c->sessionActive; }
    static int &firstFormNumber(pl_Controller *c) { return c->firstFormNumber; }
    static QPointer<QObject> &currentButton(pl_Controller *c) { return c->currentButton; }
    static QPointer<LBAR> &launchBar(pl_Controller *c) { return c->launchBar; }
    static QPointer<dropMenu> &dropMenuPtr(pl_Controller *c) { return c->dropMenuPtr; }
    static bool &lbarOwner(pl_Controller *c) { return c->lbarOwner; }
    static QString &settingsUserName(pl_Controller *c) { return c->settingsUserName; }
    static QPointer<jvNetwork> &dispatcherConnection(pl_Controller *c) { return c->connection; }
    static QPointer<jvStatusBar> &statusBarTexts(pl_Controller *c) { return c->statusBarTexts; }
    static QPointer<QProgressDialog> &progressDialog(pl_Controller *c) { return c->progressDialog; }
    static int &busyCount(pl_Controller *c) { return c->busyCount; }
    static bool &layoutPending(pl_Controller *c) { return c->layoutPending; }
    static QStringList &statusTexts(pl_Controller *c) { return c->statusTexts; }
    static QString &entryNotice(pl_Controller *c) { return c->entryNotice; }
    static QPointer<QLabel> &curtainLabel(pl_Controller *c) { return c->curtainLabel; }
    static int &controllerNumber(pl_Controller *c) { return c->controllerNumber; }
    static std::array<QPointer<QWidget>, pl_Controller::BROWSER_SLOTS> &browsers(pl_Controller *c)
    {
        return c->browsers;
    }
    static QPointer<QProcess> &localProcess(pl_Controller *c) { return c->localProcess; }
    static QPointer<QMessageBox> &waitBox(pl_Controller *c) { return c->waitBox; }

    // The answer lines after `from`, once everything the client had sent so far has arrived: a
    // marker written on the connection itself follows them and is left out.
    QStringList answersSince(int from);
};

// One "<TF>" ADD line for a field of tab form 5001, a text field (type 0) in group 0 on page 1
// with every other field blank unless set; each setter names the field it fills.
class JVfieldLine
{
public:
    explicit JVfieldLine(int qn, int type = 0)
        : qn_(qn)
        , type_(type)
    {
    }
    // Field `qn` as most tests add it: prompt "Field " + qn, a description, a tool tip and
    // lookup list 7.
    static JVfieldLine named(int qn, int type = 0)
    {
        return JVfieldLine(qn, type)
            .prompt(QStringLiteral("Field %1").arg(qn))
            .description(QStringLiteral("Description"))
            .tip(QStringLiteral("Tip"))
            .list(QStringLiteral("7-x"));
    }
    JVfieldLine &prompt(const QString &text) { return set(prompt_, text); }
    JVfieldLine &mask(const QString &text) { return set(mask_, text); }
    JVfieldLine &value(const QString &text) { return set(value_, text); }
    JVfieldLine &options(const QString &text) { return set(options_, text); }
    JVfieldLine &description(const QString &text) { return set(description_, text); }
    JVfieldLine &tip(const QString &text) { return set(tip_, text); }
    // The lookup list, as "7-x".
    JVfieldLine &list(const QString &text) { return set(list_, text); }
    JVfieldLine &page(int number)
    {
        page_ = number;
        return *this;
    }
    JVfieldLine &group(int number)
    {
        group_ = number;
        return *this;
    }
    operator QString() const;

private:
    JVfieldLine &set(QString &field, const QString &text)
    {
        field = text;
        return *this;
    }
    int qn_, type_, page_ = 1, group_ = 0;
    QString prompt_ = QStringLiteral(" "), mask_ = QStringLiteral(" "),
            value_ = QStringLiteral(" "), options_ = QStringLiteral(" "),
            description_ = QStringLiteral(" "), tip_ = QStringLiteral(" "),
            list_ = QStringLiteral(" ");
};

// The base of the tests that drive one session: the session and short roads to its parts. The
// test class adds Q_OBJECT and its slots. The base trusts the test server once and closes the
// session after each test function; a test class adds to that through the hooks below, never by
// slots of its own of those names (they would hide the base's).
class JVsessionTest : public JVtestCase
{
    Q_OBJECT
protected:
    std::unique_ptr<JVsessionFixture> session;

    // The test class's own preparation, once, after the test server is trusted.
    virtual void prepareTestCase() {}
    // After each test function: what the test class tidies while its session still runs, and
    // what it tidies once the session has closed.
    virtual void cleanupTest() {}
    virtual void cleanupAfterSession() {}

    bool startSession(int index = 1);
    JVtestConnection *peer() const { return session->peer; }
    pl_Controller *controller() const { return session->controller.get(); }
    bool run(const QString &line) { return session->run(line); }

    // Starts the session with form 1 of `formType` laid out, shown and focused.
    bool openForm(int formType = 2, const QString &caption = QStringLiteral("Customers"));
    // Sends a line that makes a window in the form and waits until the session's page is active:
    // the answer that starts with `prefix`, "" when none came or the page stayed inactive.
    QString createInForm(const QString &line, const QString &prefix);
    // Form 1 holding tab form 5001 of one page, "Main", and the page active.
    bool openTabForm();
    // Field `qn` of tab form 5001, null when there is none.
    static TQuery *query(int qn);
    // Tab form 5001 with `field` as field 1 between two text fields (0 and 2), the display
    // showing `shown`, and the focus in field 1.
    bool openField(const QString &field, const QString &shown);
    // Field 1's answer when it reports `text` with action `code`.
    static QString changed(const QString &code, const QString &text);

    // Starts the session with a form of type 1 laid out to hold windows: `form`.
    bool startWithForm();
    // Sends a CREATE line; the window its answer "CREATED|" + `expectedNumber` names, found in
    // this session (FilePik, FileView); null when the answer says otherwise.
    template<class Window>
    Window *create(const QString &line, int expectedNumber);
    Form *form = nullptr;

private slots:
    void initTestCase();
    void cleanup();
};

template<>
FilePik *JVsessionTest::create<FilePik>(const QString &line, int expectedNumber);
template<>
FileView *JVsessionTest::create<FileView>(const QString &line, int expectedNumber);
