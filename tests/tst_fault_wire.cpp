// Every session the program can hold, whose server connections end at random points: during the
// login, part way into a burst of the demo's command lines, inside a command line, at once after
// the login, and while a server box, dialog or a window's own menu or box is open; and windows the
// server deletes while their own box is open, the real box among them, answered once a deleted
// form's time is up. The program stays up, every session ends, the login screen comes back, the
// wait cursor is given back and nothing in the data location is left half-written. A removed
// form and a removed section are cut off at once and freed only once no box runs.

#include "JVdataLocation.h"
#include "JVmainWindowFixture.h"
#include "JVsessionFixture.h"
#include "JVtestServer.h"
#include "JVtestenv.h"
#include "core/JVlauncher.h"
#include "core/SessionButton.h"
#include "core/jvMainFrame.h"
#include "core/jvWidgetStack.h"
#include "core/jvprotocol.h"
#include "dispatcher/pl_Controller.h"
#include "files/FileMove.h"
#include "forms/Form.h"
#include "forms/JVmenu.h"
#include "forms/TabForm.h"
#include "lists/GEdit.h"
#include "lists/LView.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>

using namespace JVmainTest;

namespace {

constexpr int SESSIONS = jvMain::LAST_SESSION;

// The demo's command lines, as the server would send them at once, with the window numbers the
// first session gets in place of the ones its script keeps; with `numberFree` only the lines
// that name no window.
QByteArray demoBurst(bool numberFree)
{
    static const QList<QPair<QByteArray, QByteArray>> numbers = {
        {"{main}", "1"},     {"{menu}", "2"},    {"{pickerform}", "4"}, {"{picker}", "11001"},
        {"{cardform}", "5"}, {"{card}", "5001"}, {"{linesform}", "6"},  {"{lines}", "10001"},
        {"{bookform}", "7"}, {"{book}", "1001"}, {"{webform}", "8"},    {"{application}", "DEMO"}};
    static const QList<QByteArray> free = {"<FORM>|START", "<FORM>|STATLINE", "<SBAR>",
                                           "<PBAR>",       "<LBAR>",          "<SQUERY>"};
    QFile script(QStringLiteral(JV_SOURCE_DIR "/tools/demo/demo.script"));
    if (!script.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray burst;
    while (!script.atEnd()) {
        QByteArray line = script.readLine();
        if (!line.startsWith('<'))
            continue;
        for (const auto &number : numbers)
            line.replace(number.first, number.second);
        if (!numberFree || std::any_of(free.begin(), free.end(),
                                       [&line](const QByteArray &p) { return line.startsWith(p); }))
            burst += line;
    }
    return burst;
}

// Runs the events for a while, as a box's own loop would.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The window number an answer such as "!<MENU>|CREATED|3|</MENU>" names, 0 when none.
int numberIn(const QString &answer)
{
    return answer.section(QLatin1Char('|'), 2, 2).toInt();
}

const QString memoTooLong = QStringLiteral("MemoQuery::setText setText Text Entry Error");

bool isEndedSessionBox(const JVdialogs::Request &request)
{
    return request.kind == JVdialogs::MessageBox &&
           request.title == QLatin1String("SESSION STOPPED");
}

} // namespace

class TestFaultWire : public JVmainWindowTest
{
    Q_OBJECT

    // The connections a server box still cuts, in order.
    QList<QPointer<JVtestConnection>> toCut;
    JVdataLocation::Snapshot dataBefore;

    JVtestConnection *waitForSession(jvMain *w, int connectionIndex, int number)
    {
        JVtestConnection *peer = server->waitForConnection(connectionIndex);
        if (!peer || !peer->waitForLogin())
            return nullptr;
        const bool shown = JVtestServer::waitUntil(
            [w, number] {
                return JVmainWindowFixture::isSessionLive(*w, number) &&
                       JVmainWindowFixture::sessionPage(*w, number);
            },
            5000);
        return shown ? peer : nullptr;
    }

    // The first session from the login screen, every further one as a server asks for it; the
    // server's side of each once its connection arrived.
    QList<JVtestConnection *> openSessions(jvMain *w)
    {
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        QList<JVtestConnection *> peers;
        for (int i = 0; i < SESSIONS; ++i) {
            if (i > 0)
                w->connect_server(QStringLiteral("APP%1").arg(i), QString(), -1);
            JVtestConnection *peer = server->waitForConnection(i);
            if (!peer)
                return {};
            peers << peer;
        }
        return peers;
    }

    static QString ask(JVtestConnection *peer, const QString &line, const QString &prefix)
    {
        const int from = peer->answerLines().size();
        peer->sendLine(line);
        const int at = peer->waitForAnswer(prefix, from);
        return at < 0 ? QString() : peer->answerLines().at(at);
    }

    // What every row ends with: no session left, the login screen, no wait cursor, the program
    // up, and a sound data location.
    void checkAllEnded(jvMain *w, const QHash<QString, QByteArray> &complete = {})
    {
        QVERIFY(JVtestServer::waitUntil(
            [w] {
                for (int i = 1; i <= SESSIONS; ++i) {
                    if (JVmainWindowFixture::isSessionLive(*w, i))
                        return false;
                }
                return JVmainWindowFixture::loginFrame(*w) &&
                       !JVmainWindowFixture::loginFrame(*w)->isHidden();
            },
            20000));
        // Every ended session gave back the wait cursor it held.
        QVERIFY(JVtestServer::waitUntil([] { return !QApplication::overrideCursor(); }, 5000));
        QCOMPARE(JVlauncher::quitCount(), 0);
        for (const JVdialogs::Request &request : JVdialogs::requests())
            QVERIFY2(request.kind != JVdialogs::FatalError, qPrintable(request.text));
        // A transfer the burst started ends once the server ended its connection too.
        QVERIFY(JVtestServer::waitUntil([] { return FileMove::liveTransfers().isEmpty(); }, 10000));
        const QStringList problems = JVdataLocation::problems(dataBefore, complete);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
    }

protected:
    void initTest() override { QVERIFY(startWorld(QStringLiteral("SETAPP"))); }
    void cleanupTest() override { toCut.clear(); }

private slots:

    void connectionsCut_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<quint32>("seed");
        // For "box": the line that opens the box or dialog in every session.
        QTest::addColumn<QString>("opener");
        QTest::newRow("at once") << "start" << 1u << "";
        QTest::newRow("in a burst") << "burst" << 2u << "";
        QTest::newRow("in a burst, other points") << "burst" << 3u << "";
        QTest::newRow("inside a line") << "line" << 4u << "";
        QTest::newRow("while a box is open")
            << "box" << 5u << "<FORM>|MSGBOX|1| |1|A box from the server|</FORM>";
        QTest::newRow("while a question is open")
            << "box" << 6u << "<FORM>|MSGBOX|1| |0|Go on?|</FORM>";
        QTest::newRow("while a file dialog is open")
            << "box" << 7u << "<FILEDIR>|SHOWDIR|PICK|Choose a file|0|Text (*.txt)| |</FILEDIR>";
        QTest::newRow("while a save dialog is open")
            << "box" << 8u << "<FILEDIR>|SAVEAS|WRKDIR|x.txt|Export|</FILEDIR>";
    }
    void connectionsCut()
    {
        QFETCH(QString, where);
        QFETCH(quint32, seed);
        QFETCH(QString, opener);
        const QByteArray demo = demoBurst(false);
        const QByteArray numberFree = demoBurst(true);
        QVERIFY(!demo.isEmpty() && !numberFree.isEmpty());
        QRandomGenerator random(seed);

        auto w = makeWindow();
        dataBefore = JVdataLocation::snapshot();
        const QList<JVtestConnection *> peers = openSessions(w.get());
        QCOMPARE(peers.size(), SESSIONS);
        for (int i = 0; i < SESSIONS; ++i) {
            QVERIFY2(waitForSession(w.get(), i, i + 1),
                     qPrintable(QStringLiteral("session %1 did not start").arg(i + 1)));
        }

        if (where == QLatin1String("box")) {
            // Each server box or dialog cuts the next session's connection and runs the events
            // while it is open; boxes the program shows about ended sessions take their default.
            for (JVtestConnection *peer : peers)
                toCut << peer;
            const QString saveTo = dataPath(QStringLiteral("export.txt"));
            JVdialogs::setHandler([this, saveTo](const JVdialogs::Request &request, QDialog *) {
                if (isEndedSessionBox(request))
                    return QVariant();
                while (!toCut.isEmpty()) {
                    QPointer<JVtestConnection> peer = toCut.takeFirst();
                    if (peer) {
                        peer->abort();
                        spin(100);
                        break;
                    }
                }
                // A save dialog names a file, so that its answer goes out to a cut session.
                return request.kind == JVdialogs::SaveFile ? QVariant(saveTo) : QVariant();
            });
            const QByteArray box = opener.toLatin1() + '\n';
            for (JVtestConnection *peer : peers) {
                const QByteArray &burst = peer == peers.first() ? demo : numberFree;
                // Between two lines, so that the box does not finish a line it cut.
                const int at = burst.lastIndexOf('\n', burst.size() / 3) + 1;
                peer->send(burst.left(at) + box + burst.mid(at));
            }
            // A box can cut a session whose own box never came: those are cut once the boxes that
            // do come are done.
            JVtestServer::waitUntil([this] { return toCut.isEmpty(); }, 5000);
            for (const QPointer<JVtestConnection> &peer : qAsConst(toCut)) {
                if (peer)
                    peer->abort();
            }
        } else {
            for (JVtestConnection *peer : peers) {
                const QByteArray &burst = peer == peers.first() ? demo : numberFree;
                int cut = 0;
                if (where == QLatin1String("burst")) {
                    cut = int(random.bounded(quint32(burst.size())));
                } else if (where == QLatin1String("line")) {
                    // Somewhere between two line ends, never on one.
                    do {
                        cut = int(random.bounded(quint32(burst.size() - 1))) + 1;
                    } while (burst.at(cut - 1) == '\n' || burst.at(cut) == '\n');
                }
                if (cut > 0)
                    peer->send(burst.left(cut));
                peer->close();
            }
        }
        checkAllEnded(w.get());
    }

    void loginCut_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QByteArray>("answerPart");
        QTest::newRow("before the greeting") << "greeting" << QByteArray();
        QTest::newRow("before the login line") << "encrypted" << QByteArray();
        QTest::newRow("after the login line") << "login" << QByteArray();
        QTest::newRow("inside the acceptance")
            << "login" << JVtestServer::acceptAnswer.left(JVtestServer::acceptAnswer.size() / 2);
        QTest::newRow("inside a refusal") << "login" << QByteArray("<AUTHENTICATION FAI");
        QTest::newRow("after the acceptance") << "login" << JVtestServer::acceptAnswer;
    }
    // The server takes the connection and cuts it before or while it answers the login.
    void loginCut()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, answerPart);
        server->setLoginAnswer(JVtestConnection::NoAnswer);
        if (where == QLatin1String("greeting"))
            server->setGreeting(QByteArray());
        auto w = makeWindow();
        dataBefore = JVdataLocation::snapshot();
        const QList<JVtestConnection *> peers = openSessions(w.get());
        QCOMPARE(peers.size(), SESSIONS);
        for (JVtestConnection *peer : peers) {
            if (where == QLatin1String("login")) {
                QVERIFY(peer->waitForLogin());
                if (!answerPart.isEmpty())
                    peer->send(answerPart);
            } else {
                QVERIFY(peer->waitForEncrypted());
            }
            peer->abort();
        }
        checkAllEnded(w.get());
    }

    void transfersCut_data()
    {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("download, transfer connection cut") << "GET"
                                                           << "data" << 11u;
        QTest::newRow("download, session cut") << "GET"
                                               << "session" << 12u;
        QTest::newRow("download, both cut") << "GET"
                                            << "both" << 13u;
        QTest::newRow("download, cut before the server is ready") << "GET"
                                                                  << "ready" << 14u;
        QTest::newRow("upload, transfer connection cut") << "SEND"
                                                         << "data" << 15u;
        QTest::newRow("upload, session cut") << "SEND"
                                             << "session" << 16u;
        QTest::newRow("upload, both cut") << "SEND"
                                          << "both" << 17u;
    }
    // A download or upload runs in every session when its transfer connection, its session
    // connection or both are cut at a random point: a cut transfer reports its failure to a
    // session still there, and a download leaves no part file, only the old file or the whole
    // new one.
    void transfersCut()
    {
        QFETCH(QString, direction);
        QFETCH(QString, cut);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        constexpr int size = 1500000;
        const bool download = direction == QLatin1String("GET");
        const bool dataCut = cut == QLatin1String("data") || cut == QLatin1String("both");
        const bool sessionCut = cut == QLatin1String("session") || cut == QLatin1String("both");
        JVtransferPlan plan;
        plan.pieceSize = 16384;
        plan.keepUploads = false;
        if (cut == QLatin1String("ready"))
            plan.ready = JVtransferPlan::NoReady;
        server->setTransferPlan(plan);
        server->serveGenerated(QStringLiteral("/srv/files/big.bin"), size);
        const QString uploads = JVtest::rootDir() + QStringLiteral("/uploads");
        QVERIFY(QDir().mkpath(uploads));
        const QByteArray source = JVtestTransfer::generated(0, size);

        auto w = makeWindow();
        QHash<QString, QByteArray> complete;
        QList<JVtestConnection *> peers;
        for (int i = 0; i < SESSIONS; ++i) {
            const QString name = QStringLiteral("t%1.bin").arg(i + 1);
            if (download) {
                // Every other target holds an old file, which stays until a whole new one is
                // there.
                QFile::remove(dataPath(name));
                if (i % 2)
                    QVERIFY(JVtest::writeFile(dataPath(name), "old content"));
                complete.insert(name, source);
            } else {
                QVERIFY(JVtest::writeFile(uploads + QLatin1Char('/') + name, source));
            }
        }
        dataBefore = JVdataLocation::snapshot();
        const QList<JVtestConnection *> sessionPeers = openSessions(w.get());
        QCOMPARE(sessionPeers.size(), SESSIONS);
        for (int i = 0; i < SESSIONS; ++i) {
            QVERIFY(waitForSession(w.get(), i, i + 1));
            // Each transfer connection is cut once its own random count of bytes passed.
            plan.cutAfter = dataCut ? qint64(random.bounded(quint32(size - 1))) + 1 : -1;
            server->setTransferPlan(plan);
            const QString name = QStringLiteral("t%1.bin").arg(i + 1);
            const int transfers = server->transfers().size();
            sessionPeers.at(i)->sendLine(
                download ? QStringLiteral("<FILEMOVE>|GET| | | |/srv/files|big.bin| |%1|%2|"
                                          "</FILEMOVE>")
                               .arg(name)
                               .arg(size)
                         : QStringLiteral("<FILEMOVE>|SEND| | | |%1|%2|/srv/files|%2|</FILEMOVE>")
                               .arg(uploads, name));
            // The next plan is for the next transfer only.
            QVERIFY(JVtestServer::waitUntil([&] { return server->transfers().size() > transfers; },
                                            5000));
        }
        if (cut == QLatin1String("ready")) {
            for (JVtestConnection *c : server->connections()) {
                if (c && c->isFileTransfer())
                    c->abort();
            }
        }
        if (sessionCut) {
            // Once every transfer is under way.
            JVtestServer::waitUntil(
                [&] {
                    const QList<JVtestTransfer *> all = server->transfers();
                    return std::none_of(all.begin(), all.end(), [](JVtestTransfer *t) {
                        return t && t->state() == JVtestTransfer::AwaitingRequest;
                    });
                },
                5000);
            for (JVtestConnection *peer : sessionPeers)
                peer->abort();
        } else {
            // A session still there hears of its cut transfer.
            for (JVtestConnection *peer : sessionPeers) {
                const int at = peer->waitForAnswer(QStringLiteral("!<FILEMOVE>|ERROR|"), 0, 10000);
                QVERIFY2(at >= 0, qPrintable(peer->answerLines().join(QLatin1Char('\n'))));
            }
            for (JVtestConnection *peer : sessionPeers)
                peer->abort();
        }
        checkAllEnded(w.get(), complete);
        // What was uploaded is as it was.
        for (int i = 0; i < SESSIONS && !download; ++i)
            QVERIFY(JVtest::readFile(uploads + QStringLiteral("/t%1.bin").arg(i + 1)) == source);
    }

    void removedUnderRealBoxes_data()
    {
        // "same write": the form's DELETE and a memo field with too long a text for its tab
        // form in one write; "later": the field 200 ms after the DELETE; "created after": a tab
        // form made in the deleted form, then the field; "section": the memo's box is open when
        // the server deletes the section its tab form is in.
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("cut");
        for (const char *road : {"same write", "later", "created after", "section"}) {
            QTest::newRow(road) << road << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, connection cut").arg(road)))
                << road << true;
        }
    }
    // Real boxes throughout, held open well past a deleted form's 600 ms: nothing the server
    // removed is found, takes a window or frees under a box, and the session goes on answering.
    void removedUnderRealBoxes()
    {
        QFETCH(QString, road);
        QFETCH(bool, cut);
        auto w = makeWindow();
        dataBefore = JVdataLocation::snapshot();
        JVmainWindowFixture::userNameEdit(*w)->setText(QStringLiteral("alice"));
        JVmainWindowFixture::passwordEdit(*w)->setText(QStringLiteral("s3cret"));
        JVmainWindowFixture::connectButton(*w)->click();
        JVtestConnection *peer = waitForSession(w.get(), 0, 1);
        QVERIFY(peer);
        pl_Controller *controller = JVmainWindowFixture::controllers(*w)[1];
        QVERIFY(controller);
        const bool section = road == QLatin1String("section");
        QCOMPARE(ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>"),
                     QStringLiteral("!<FORM>|LAYOUT")),
                 QStringLiteral("!<FORM>|LAYOUT|1|</FORM>"));
        const QString second = section ? QStringLiteral("7") : QStringLiteral("2");
        QCOMPARE(ask(peer, "<FORM>|LAYOUT|0| |" + second + "|50|50|0|0|0|Second| | |</FORM>",
                     QStringLiteral("!<FORM>|LAYOUT")),
                 QStringLiteral("!<FORM>|LAYOUT|2|</FORM>"));
        if (section)
            QVERIFY(JVsessionFixture::play(controller, peer,
                                           {QStringLiteral("<FORM>|ADDSECTION|2|0|</FORM>"),
                                            QStringLiteral("<FORM>|ADDSECTION|2|1|</FORM>")}));
        const QString createTab =
            QStringLiteral("<TF>|CREATE|2|1| | | | | | |Customer|Main|0| | | | |</TF>");
        QCOMPARE(ask(peer, createTab, QStringLiteral("!<TF>|CREATED")),
                 QStringLiteral("!<TF>|CREATED|5001|</TF>"));
        QPointer<Form> form = Form::getForm(2);
        QPointer<TabForm> tabForm = TabForm::getTabForm(5001);
        QVERIFY(form && tabForm);

        // The box's loop: the section's removal (or the cut) comes into it, then the box stays
        // open past 600 ms; what is still there then is noted.
        bool boxSeen = false;
        bool formThereAtAnswer = false;
        bool tabFormThereAtAnswer = false;
        JVdialogs::setRealBoxes(10);
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) {
            if (request.title != memoTooLong)
                return QVariant();
            boxSeen = true;
            if (section) {
                peer->sendLine(QStringLiteral("<FORM>|DELSECTION|2|1|</FORM>"));
                JVtestServer::waitUntil([&] { return !form || !form->section(1); }, 5000);
            }
            if (cut) {
                peer->abort();
                JVtestServer::waitUntil([&] { return !JVmainWindowFixture::isSessionLive(*w, 1); },
                                        5000);
            }
            spin(800);
            formThereAtAnswer = !form.isNull();
            tabFormThereAtAnswer = !tabForm.isNull();
            return QVariant(int(QMessageBox::Ok));
        });

        const QString tooLong(10050, QLatin1Char('n'));
        const QString memoField =
            "<TF>|ADD|%1|0|0|1|17|Notes| | |" + tooLong + "| | | |Tip| | | |</TF>";
        const QString deleteForm = QStringLiteral("<FORM>|DELETE|2|</FORM>");
        const int answeredBefore = peer->answerLines().size();
        if (road == QLatin1String("same write")) {
            QVERIFY(JVsessionFixture::play(controller, peer, {deleteForm, memoField.arg(5001)}));
        } else if (road == QLatin1String("later")) {
            QVERIFY(JVsessionFixture::play(controller, peer, {deleteForm}));
            QTest::qWait(200);
            QVERIFY(JVsessionFixture::play(controller, peer, {memoField.arg(5001)}));
        } else if (road == QLatin1String("created after")) {
            // A new tab form would take the next slot: the removed one still holds its own.
            QVERIFY(JVsessionFixture::play(controller, peer,
                                           {deleteForm, createTab, memoField.arg(5002)}));
        } else {
            QVERIFY(JVsessionFixture::play(
                controller, peer,
                {QStringLiteral("<TF>|ADD|5001|0|0|1|17|Notes| | |short|=10| | |Tip| | | |</TF>"),
                 QStringLiteral("<TF>|SD|5001| |1|0|far too long a note| | | |0|</TF>")}));
        }
        // The removed form took no window and no field.
        QCOMPARE(peer->answerLines().mid(answeredBefore).filter(QStringLiteral("CREATED")),
                 QStringList());
        if (section) {
            QVERIFY(boxSeen);
            // Nothing was freed under the open box.
            QVERIFY(tabFormThereAtAnswer);
            QVERIFY(formThereAtAnswer);
        } else {
            QVERIFY(!boxSeen);
            QVERIFY(!Form::findForm(2, controller));
            if (cut) {
                peer->abort();
                QVERIFY(JVtestServer::waitUntil(
                    [&] { return !JVmainWindowFixture::isSessionLive(*w, 1); }, 5000));
            }
        }
        QVERIFY(!TabForm::getTabForm(5001, controller));
        // Freed once no box runs.
        QTRY_VERIFY_WITH_TIMEOUT(!tabForm, 5000);
        if (!section || cut)
            QTRY_VERIFY_WITH_TIMEOUT(!form, 5000);
        if (!cut) {
            // The session goes on answering; nothing went out for the removed windows.
            QCOMPARE(ask(peer, QStringLiteral("<TF>|CACHE| |</TF>"), QStringLiteral("!<TF>|CACHE")),
                     QStringLiteral("!<TF>|CACHE|0|</TF>"));
            QCOMPARE(peer->answerLines().mid(answeredBefore).filter(QStringLiteral("5001")),
                     QStringList());
            peer->abort();
        }
        checkAllEnded(w.get());
    }

    void windowBoxes_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("ending");
        // The real box, answered from its timer well after the 600 ms in which a deleted form
        // is freed; otherwise the scripted answer.
        QTest::addColumn<bool>("real");
        QTest::newRow("menu deleted while its item menu is open") << "menu"
                                                                  << "delete" << false;
        QTest::newRow("connection cut while an item menu is open") << "menu"
                                                                   << "cut" << false;
        QTest::newRow("list deleted while its box is open") << "list"
                                                            << "delete" << false;
        QTest::newRow("list's form deleted while its box is open") << "list"
                                                                   << "form" << false;
        QTest::newRow("connection cut while a list's box is open") << "list"
                                                                   << "cut" << false;
        QTest::newRow("real box: grid's form deleted") << "grid"
                                                       << "form" << true;
        QTest::newRow("real box: connection cut under a grid's box") << "grid"
                                                                     << "cut" << true;
        QTest::newRow("real box: list's form deleted") << "list"
                                                       << "form" << true;
        QTest::newRow("real box: connection cut under a list's box") << "list"
                                                                     << "cut" << true;
        QTest::newRow("real box: memo's tab form deleted") << "memo"
                                                           << "delete" << true;
        QTest::newRow("real box: connection cut under a memo's box") << "memo"
                                                                     << "cut" << true;
    }
    // A window's own box or menu is open in every session when the server deletes the window or
    // the connection ends: the box's answer reaches no deleted window and sends nothing.
    void windowBoxes()
    {
        QFETCH(QString, window);
        QFETCH(QString, ending);
        QFETCH(bool, real);
        auto w = makeWindow();
        dataBefore = JVdataLocation::snapshot();
        const QList<JVtestConnection *> peers = openSessions(w.get());
        QCOMPARE(peers.size(), SESSIONS);
        // Every session builds its window first: all of them stand at once.
        QList<int> windows, forms;
        QList<QPointer<QWidget>> shown;
        for (int i = 0; i < SESSIONS; ++i) {
            JVtestConnection *peer = peers.at(i);
            QVERIFY(waitForSession(w.get(), i, i + 1));
            pl_Controller *controller = JVmainWindowFixture::controllers(*w)[size_t(i + 1)];
            QVERIFY(controller);
            const int form = numberIn(
                ask(peer, QStringLiteral("<FORM>|LAYOUT|0| |2|100|100|0|0|0|Main| | |</FORM>"),
                    QStringLiteral("!<FORM>|LAYOUT")));
            QVERIFY(form > 0);
            QVERIFY(JVsessionFixture::play(controller, peer,
                                           {QStringLiteral("<FORM>|FOCUS|%1|</FORM>").arg(form)}));
            int number = 0;
            if (window == QLatin1String("menu")) {
                number = numberIn(
                    ask(peer, QStringLiteral("<MENU>|CREATE|0| |1|1|1|10|4|50|40|Orders|0|</MENU>"),
                        QStringLiteral("!<MENU>|CREATED")));
                QVERIFY(number > 0);
                const QString n = QString::number(number);
                QVERIFY(JVsessionFixture::play(
                    controller, peer,
                    {"<MENU>|BUTTON|" + n + "|0| |Orders|Open the orders|ORDERS|</MENU>",
                     "<MENU>|ITEM|" + n + "|0|New order|0|NEWORDER|</MENU>"}));
            } else {
                // The window inside the form: its CREATE line and the answer that names it.
                static const QHash<QString, QPair<QString, QString>> made = {
                    {"list",
                     {"<LV>|CREATE|%1|0|0|x@Orders|Order*^Customer@R|x:Del,666,Delete| |</LV>",
                      "!<LV>|"}},
                    {"grid",
                     {"<GEDIT>|CREATE|%1|0|3~2~0^1~2^1~2| |Lines|Item~0~N^Qty|x:Save,601,Keep|"
                      "</GEDIT>",
                      "!<GEDIT>|CREATED"}},
                    {"memo",
                     {"<TF>|CREATE|%1|1| | | | | | |Customer|Main|0| | | | |</TF>",
                      "!<TF>|CREATED"}}};
                const QPair<QString, QString> creation = made.value(window);
                number = numberIn(ask(peer, creation.first.arg(form), creation.second));
            }
            if (window == QLatin1String("memo")) {
                QVERIFY(number > 0);
                // A memo of at most 10 characters.
                QVERIFY(JVsessionFixture::play(
                    controller, peer,
                    {QStringLiteral("<TF>|ADD|%1|0|0|1|17|Notes| | |short|=10| | |Tip| | "
                                    "| |</TF>")
                         .arg(number)}));
            }
            QVERIFY(number > 0);
            windows << number;
            forms << form;
            if (window == QLatin1String("menu"))
                shown << Form::getForm(number);
            else if (window == QLatin1String("list"))
                shown << LView::getLView(number);
            else if (window == QLatin1String("grid"))
                shown << GEdit::getGEdit(number);
            else
                shown << TabForm::getTabForm(number);
            QVERIFY(shown.last());
        }

        // Session by session, the window's box or menu opens and, inside it, the server ends the
        // window (or the connection) and the events run until that took effect.
        int ended = -1;
        JVdialogs::setHandler([&](const JVdialogs::Request &request, QDialog *) {
            if (isEndedSessionBox(request) || ended < 0)
                return QVariant();
            const int i = ended;
            ended = -1;
            JVtestConnection *peer = peers.at(i);
            if (ending == QLatin1String("cut")) {
                peer->abort();
                JVtestServer::waitUntil(
                    [&] { return !JVmainWindowFixture::isSessionLive(*w, i + 1); }, 5000);
            } else {
                const bool wholeForm = ending == QLatin1String("form");
                const int number = wholeForm ? forms.at(i) : windows.at(i);
                // Looking a gone window up by its number would be a fatal error: its object is
                // watched instead.
                const QPointer<QWidget> gone =
                    wholeForm ? QPointer<QWidget>(Form::getForm(number)) : shown.at(i);
                peer->sendLine(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(number));
                JVtestServer::waitUntil([&gone] { return !gone || gone->isHidden(); }, 5000);
            }
            spin(real ? 800 : 50);
            // The item menu's first entry, or the box's first button: an answer for a window
            // that is gone.
            if (real && request.kind == JVdialogs::MessageBox)
                return QVariant(int(QMessageBox::Ok));
            return QVariant(0);
        });
        // A real box waits most of a second: a few sessions show it.
        const int boxed = real ? 3 : SESSIONS;
        if (real)
            JVdialogs::setRealBoxes(10);
        for (int i = 0; i < boxed; ++i) {
            JVtestConnection *peer = peers.at(i);
            const int asked = JVdialogs::requests().size();
            const int answeredBefore = peer->answerLines().size();
            ended = i;
            const QString n = QString::number(windows.at(i));
            if (window == QLatin1String("menu")) {
                auto *menu = qobject_cast<JVmenu *>(shown.at(i).data());
                QVERIFY(menu && menu->button(0));
                QTest::mousePress(menu->button(0), Qt::RightButton);
            } else if (window == QLatin1String("list")) {
                peer->sendLine("<LV>|BOGUS|" + n + "|</LV>");
            } else if (window == QLatin1String("grid")) {
                peer->sendLine("<GEDIT>|BOGUS|" + n + "|</GEDIT>");
            } else {
                // Longer than the memo takes: the warning box.
                peer->sendLine("<TF>|SD|" + n + "| |1|0|far too long a note| | | |0|</TF>");
            }
            QVERIFY(JVtestServer::waitUntil(
                [asked] { return JVdialogs::requests().size() > asked; }, 5000));
            QVERIFY(JVtestServer::waitUntil([&ended] { return ended < 0; }, 5000));
            if (ending == QLatin1String("form")) {
                // The session's first form goes, and with it the session.
                QVERIFY(JVtestServer::waitUntil(
                    [&] { return !JVmainWindowFixture::isSessionLive(*w, i + 1); }, 5000));
            } else if (ending == QLatin1String("delete")) {
                // The session goes on; the gone window's box sent nothing.
                pl_Controller *controller = JVmainWindowFixture::controllers(*w)[size_t(i + 1)];
                QVERIFY(controller);
                const int from = peer->answerLines().size();
                controller->respond(QStringLiteral("<SQUERY>"), QStringLiteral("MARK"));
                QVERIFY(peer->waitForAnswer(QStringLiteral("!<SQUERY>|MARK|"), from) >= 0);
                QCOMPARE(peer->answerLines().filter(QStringLiteral("ACTION")), QStringList());
                // Nothing went out for the window after it was deleted.
                const QStringList since = peer->answerLines().mid(answeredBefore);
                QCOMPARE(since.filter(QLatin1Char('|') + n + QLatin1Char('|')), QStringList());
            }
        }
        for (JVtestConnection *peer : peers)
            peer->abort();
        checkAllEnded(w.get());
    }
};

JV_TEST_MAIN(TestFaultWire)
#include "tst_fault_wire.moc"
