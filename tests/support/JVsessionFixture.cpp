/*
 * Builds one session for tests: a scripted test server on the test certificates, a page holding
 * the grid, and a connection with its dispatcher, made the way the main window makes them. start()
 * has to run before ask, play, markDelivered and answersSince, because they use the server-side
 * peer that the login produces. play, markDelivered and answersSince know that earlier text has
 * gone through by sending a marker with a fresh word after it and waiting for that marker.
 * JVsessionTest builds forms, tab form 5001 and its fields on one fixture per test function, which
 * cleanup() drops.
 */
#include "JVsessionFixture.h"

#include "JVtransferFixture.h"
#include "files/FileMove.h"
#include "files/FilePik.h"
#include "files/FileView.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"

#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>

// Lets QCOMPARE print cells: a cell at row 2, column 3 spanning 1 x 4 prints as "(2,3 1x4)".
char *toString(const JVgridCell &c)
{
    return QTest::toString(
        QStringLiteral("(%1,%2 %3x%4)").arg(c.row).arg(c.column).arg(c.rowSpan).arg(c.columnSpan));
}

JVgridCell cellOf(QGridLayout *grid, QWidget *widget)
{
    JVgridCell c;
    // indexOf gives -1 for a widget the grid does not hold, and the cell then stays all -1.
    const int index = grid->indexOf(widget);
    if (index >= 0)
        grid->getItemPosition(index, &c.row, &c.column, &c.rowSpan, &c.columnSpan);
    return c;
}

bool JVsessionFixture::startServer(const JVtestScript *script)
{
    server = std::make_unique<JVtestServer>();
    // The script configures the server and is set on it before the server starts listening; false
    // when the server fails to start.
    if (script) {
        script->configure(server.get());
        server->setScript(script);
    }
    return server->start(JVtest::certFile(QStringLiteral("server.pem")),
                         JVtest::certFile(QStringLiteral("server.key")));
}

void JVsessionFixture::openConnection(const pl_SessionSetup &setup)
{
    pl_SessionLogin login;
    login.host = QStringLiteral("localhost");
    login.port = server->port();
    login.userName = userName;
    login.password = QStringLiteral("pw");
    login.settingsUserName = QStringLiteral("alice");
    login.startApplication = QStringLiteral("DEMO");
    connection.reset(pl_Session::makeConnection(login, nullptr).data());
    controller.reset(pl_Session::makeController(connection.get(), login, setup, nullptr));
}

bool JVsessionFixture::start(int sessionIndex, const JVtestScript *script)
{
    if (!startServer(script))
        return false;
    page = std::make_unique<QWidget>();
    page->resize(pageSize);
    grid = new jvGridLayout(page.get(), 100, 100, 0, -1);
    pl_SessionSetup setup;
    setup.sessionArea = page.get();
    setup.sessionIndex = sessionIndex;
    openConnection(setup);
    // The spy is made before the waits, so a sessionStarted emitted during them is still counted.
    QSignalSpy started(controller.get(), &pl_Controller::sessionStarted);
    peer = server->waitForConnection(0, JVtest::waitLimit(5000));
    // Returns false at the first step that fails and leaves the parts it made in place for stop().
    if (!peer || !peer->waitForLogin(JVtest::waitLimit(5000)))
        return false;
    if (!JVtestServer::waitUntil([&] { return started.size() == 1; }, JVtest::waitLimit(5000)))
        return false;
    page->show();
    return true;
}

void JVsessionFixture::stop()
{
    // The dispatcher goes first, then its connection, then the page; grid is only cleared because
    // it was made on the page.
    controller.reset();
    connection.reset();
    page.reset();
    grid = nullptr;
    server.reset();
    peer = nullptr;
}

bool JVsessionFixture::sendAndCancelTransfer(const QString &line)
{
    JVtransferPlan plan;
    // NoReady holds the download back, so its progress dialog stays up until Cancel is pressed.
    plan.ready = JVtransferPlan::NoReady;
    server->setTransferPlan(plan);
    // Earlier transfers may still wait for their delays to pass.
    const QList<FileMove *> older = FileMove::liveTransfers();
    peer->sendLine(line);
    QPushButton *cancel = nullptr;
    JVtestServer::waitUntil(
        [&] {
            for (FileMove *move : FileMove::liveTransfers()) {
                if (!older.contains(move) && JVtransferFixture::progressDialog(move))
                    cancel = JVtransferFixture::progressDialog(move)->findChild<QPushButton *>();
            }
            return cancel != nullptr;
        },
        JVtest::waitLimit(5000));
    if (!cancel)
        return false;
    cancel->click();
    return true;
}

QString JVsessionFixture::ask(const QString &line, const QString &prefix)
{
    // Counting before sending keeps an older answer with the same prefix from matching; a negative
    // index means the wait ran out.
    const int from = peer->answerLines().size();
    peer->sendLine(line);
    const int at = peer->waitForAnswer(prefix, from, JVtest::waitLimit(5000));
    return at < 0 ? QString() : peer->answerLines().at(at);
}

bool JVsessionFixture::play(const QStringList &lines, int ms)
{
    return play(controller.get(), peer, lines, ms);
}

bool JVsessionFixture::play(pl_Controller *controller, JVtestConnection *peer,
                            const QStringList &lines, int ms,
                            const std::function<bool()> &stopped)
{
    // The marker is known by a word of its own: the lines may hold "<SQUERY>" commands too, and
    // they and the marker reach the dispatcher in one read, between two looks at the flag.
    static int serial = 0;
    // Each call gets a new word (MARK1, then MARK2), so a late marker from an earlier call cannot
    // end this wait.
    const QString word = QStringLiteral("MARK%1").arg(++serial);
    // The dispatcher may be deleted during the wait; its old handler is put back only if it still
    // exists.
    QPointer<pl_Controller> guard(controller);
    const pl_Controller::CommandHandler own = controller->commandHandler(CMD_SQUERY);
    bool marked = false;
    controller->setCommandHandler(CMD_SQUERY, [&marked, word, own](const QStringList &args) {
        // Only the marker's own word sets the flag; every other SQUERY goes to the handler that
        // was there before.
        if (args.size() > 1 && args.at(1) == word)
            marked = true;
        else if (own)
            own(args);
    });
    // In one write, so that they always come in one read as they may from a real server.
    QByteArray text;
    for (const QString &line : lines)
        text += line.toLatin1() + '\n';
    peer->send(text + QStringLiteral("<SQUERY>|%1|</SQUERY>\n").arg(word).toLatin1());
    // The wait ends on the marker or when `stopped` says so, but only the marker makes the result
    // true.
    JVtestServer::waitUntil([&] { return marked || (stopped && stopped()); },
                            JVtest::waitLimit(ms));
    if (guard)
        guard->setCommandHandler(CMD_SQUERY, own);
    return marked;
}

bool JVsessionFixture::markDelivered()
{
    return markDelivered(connection.get(), peer);
}

bool JVsessionFixture::markDelivered(jvNetwork *connection, JVtestConnection *peer)
{
    static int serial = 0;
    // Counted like play's words: DELIVERED1, DELIVERED2, and so on.
    const QByteArray word = "DELIVERED" + QByteArray::number(++serial);
    bool delivered = false;
    const QMetaObject::Connection watch =
        QObject::connect(connection, &jvNetwork::NewText, [&delivered, word](const QString &text) {
            delivered = delivered || text.contains(QLatin1String(word));
        });
    peer->send("<SQUERY>|" + word + "|</SQUERY>\n");
    const bool done =
        JVtestServer::waitUntil([&delivered] { return delivered; }, JVtest::waitLimit(5000));
    // The handler writes to a local by reference, so it is disconnected before the function
    // returns.
    QObject::disconnect(watch);
    return done;
}

int JVsessionFixture::numberIn(const QString &answer)
{
    // Takes the third '|' field: "!<FORM>|LAYOUT|3|</FORM>" gives 3, and text that is not a number
    // gives 0.
    return answer.section(QLatin1Char('|'), 2, 2).toInt();
}

QStringList JVsessionFixture::answersSince(int from)
{
    // The marker search starts after the lines already there, so the marker found is the one sent
    // here.
    const int at = peer->answerLines().size();
    connection->ClientResponse(QStringLiteral("<SQUERY>"), QStringLiteral("MARK"));
    const int marker =
        peer->waitForAnswer(QStringLiteral("!<SQUERY>|MARK|"), at, JVtest::waitLimit(5000));
    // A single "no marker" line makes a comparison with the expected lines fail visibly.
    if (marker < 0)
        return {QStringLiteral("no marker")};
    return peer->answerLines().mid(from, marker - from);
}

void JVsessionTest::initTestCase()
{
    JVtest::trustTestServer();
    prepareTestCase();
}

void JVsessionTest::cleanup()
{
    // The test class tidies first while the session still runs, then the session closes, then the
    // after-session hook runs.
    cleanupTest();
    session.reset();
    cleanupAfterSession();
}

bool JVsessionTest::startSession(int index)
{
    session = std::make_unique<JVsessionFixture>();
    return session->start(index);
}

bool JVsessionTest::openForm(int formType, const QString &caption)
{
    if (!startSession())
        return false;
    // An empty answer means the layout answer never came.
    if (session
            ->ask(QStringLiteral("<FORM>|LAYOUT|0| |%1|100|100|0|0|0|%2| | |</FORM>")
                      .arg(formType)
                      .arg(caption),
                  QStringLiteral("!<FORM>|LAYOUT"))
            .isEmpty())
        return false;
    return run(QStringLiteral("<FORM>|FOCUS|1|</FORM>"));
}

QString JVsessionTest::createInForm(const QString &line, const QString &prefix)
{
    const QString created = session->ask(line, prefix);
    if (created.isEmpty() ||
        !QTest::qWaitForWindowActive(session->page.get(), JVtest::waitLimit(5000)))
        return QString();
    return created;
}

bool JVsessionTest::openTabForm()
{
    return openForm() &&
           !createInForm(
                QStringLiteral("<TF>|CREATE|1|1| | | | | | |Customer|Main|0| | | | |</TF>"),
                QStringLiteral("!<TF>|CREATED"))
                .isEmpty();
}

TQuery *JVsessionTest::query(int qn)
{
    // 5001 is the tab form number that every "<TF>" line built here uses.
    TabForm *tabForm = TabForm::getTabForm(5001);
    return tabForm ? tabForm->getTQuery(qn) : nullptr;
}

bool JVsessionTest::openField(const QString &field, const QString &shown)
{
    const auto text = [](int qn) {
        // Fields 0 and 2 are plain text fields with prompt "Text" and value "t", set around the
        // field under test.
        return JVfieldLine(qn).prompt(QStringLiteral("Text")).value(QStringLiteral("t"));
    };
    return openTabForm() &&
           session->play({text(0), field, text(2),
                          QStringLiteral("<TF>|SD|5001| |1|1|%1| | | |1|</TF>").arg(shown)}) &&
           query(1);
}

QString JVsessionTest::changed(const QString &code, const QString &text)
{
    return QStringLiteral("!<TF>|CHANGEDATA|5001|1|%1|%2|</TF>").arg(code, text);
}

bool JVsessionTest::startWithForm()
{
    // Cleared first, so a failed start never leaves the previous test's form behind.
    form = nullptr;
    if (!startSession())
        return false;
    const QString answer =
        session->ask(QStringLiteral("<FORM>|LAYOUT|0| |1|100|100|0|0|0|Files| | |</FORM>"),
                     QStringLiteral("!<FORM>|LAYOUT"));
    // numberIn gives 0 when the answer is empty, and then no form is found.
    form = Form::getForm(JVsessionFixture::numberIn(answer));
    return form != nullptr;
}

namespace {
// Sends a CREATE line: true when its answer is "CREATED|" + `expected`.
bool createdAs(JVsessionFixture *session, const QString &line, int expected)
{
    // For a line "<X>|CREATE|..." the tag is "<X>", inserting '/' at 1 gives "</X>", and the
    // expected answer with number 7 is "!<X>|CREATED|7|</X>".
    const QString tag = line.section(QLatin1Char('|'), 0, 0);
    const QString closing = QString(tag).insert(1, QLatin1Char('/'));
    const QString answer = session->ask(line, QLatin1Char('!') + tag + QStringLiteral("|CREATED"));
    if (answer != QStringLiteral("!%1|CREATED|%2|%3").arg(tag).arg(expected).arg(closing)) {
        // The actual answer is logged so a failing test shows what came instead.
        qWarning("answer: %s", qPrintable(answer));
        return false;
    }
    return true;
}
} // namespace

template<>
FilePik *JVsessionTest::create<FilePik>(const QString &line, int expectedNumber)
{
    // The window is looked up by number among this session's dispatcher's windows.
    return createdAs(session.get(), line, expectedNumber)
               ? FilePik::getFilePik(expectedNumber, controller())
               : nullptr;
}

template<>
FileView *JVsessionTest::create<FileView>(const QString &line, int expectedNumber)
{
    return createdAs(session.get(), line, expectedNumber)
               ? FileView::getFileView(expectedNumber, controller())
               : nullptr;
}

JVfieldLine::operator QString() const
{
    // Unset fields and the fixed empty positions hold a single space, so every '|'-separated
    // position is present.
    const QString blank = QStringLiteral(" ");
    return QStringList{QStringLiteral("<TF>"),
                       QStringLiteral("ADD"),
                       QStringLiteral("5001"),
                       QString::number(group_),
                       QString::number(qn_),
                       QString::number(page_),
                       QString::number(type_),
                       prompt_,
                       blank,
                       mask_,
                       value_,
                       options_,
                       description_,
                       blank,
                       tip_,
                       list_,
                       blank,
                       blank,
                       QStringLiteral("</TF>")}
        .join(QLatin1Char('|'));
}
