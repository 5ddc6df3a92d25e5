// A soak run by hand: the real program, logged in to the scripted test server on loopback, receives
// a steady and varied stream of commands for a bounded time while its resident memory is sampled.
// Every cycle opens and removes a memo, forms, a tab form with fields, a list window, a server
// menu and (every third cycle) a grid editor; fills a long-lived list window with thousands of
// rows and clears it; fills and blanks a long-lived grid editor; moves the progress dialog and the
// status line. A cycle ends with a marker the program answers, and a pause in which the windows
// removed during the cycle are freed, so that the backlog never grows and every cycle's last
// sample is taken in the same state.
//
// Prints a line per minute and a summary; exits non-zero when the program died or stopped
// answering, when the connection ended early, or when the memory grows steadily.
// Run by hand: build/bench/soak [--minutes N | --seconds N] [--program PATH] [--keep]

#include "JVtestServer.h"
#include "bench/BenchWorld.h"
#include "bench/ProcStatus.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <cstdio>

namespace {

const QString certDir = QStringLiteral(JV_BENCH_CERT_DIR);

enum Outcome {
    Passed = 0,
    SetupFailed = 1,
    ClientFailed = 2,
    ConnectionEnded = 3,
    MemoryGrows = 4,
};

// The limit for steady growth over the second half: 10 % of the warm resident size per 10
// minutes, about 13 KB a cycle at the usual pace of a cycle in 1.3 s. A window that a cycle makes
// and is never freed costs more than that (the smallest, a memo or a menu, is a few dozen
// objects and some tens of KB; a list window with its rows is hundreds), so any such leak fails
// the run. What stays below it is the heap's own slow creep, about 6 KB a cycle, that remains
// once Qt's pixmap cache has filled to its fixed bound during the first minutes: the live heap
// and the count of live objects stay flat meanwhile.
constexpr double GROWTH_LIMIT_PERCENT = 10.0;
// Qt's pixmap cache (the style's button and frame pictures, a new set for each new widget
// palette) fills to its fixed bound of 10 MB during the first four minutes or so: the warm size is
// taken after that, and the fit never starts before it.
constexpr double WARM_UP_SECONDS = 300;
// Below this many cycles after the warm-up the fit says nothing.
constexpr int FIT_MIN_POINTS = 8;
// How long an answer may take before the program counts as stuck.
constexpr int ANSWER_LIMIT_MS = 120000;
// The pause after each cycle: removed forms are freed 600 ms after their DELETE.
constexpr int SETTLE_MS = 1000;
constexpr int SAMPLE_MS = 2000;
// Grid editor numbers are never reused within a run of the program.
constexpr int GRID_EDITOR_BUDGET = 900;

const char *const customers[] = {
    "Charles Babbage", "Grace Hopper",      "Alan Turing",  "Edsger Dijkstra", "Barbara Liskov",
    "Donald Knuth",    "Margaret Hamilton", "Ken Thompson", "Frances Allen",   "Ada Lovelace"};

QString customer(int i)
{
    return QString::fromLatin1(customers[i % 10]);
}

// One order row of a list window: key, then the cells, now and then with a row theme.
QString orderRow(int list, int key, int salt)
{
    const QString name = key % 7 == 0 ? QStringLiteral("[WARN]%1~5").arg(customer(key + salt))
                                      : customer(key + salt);
    return QStringLiteral("<LV>|ADD|%1|0|%2|%2^%3^%4/%5/2024^$%6.%7^%8|0|</LV>\n")
        .arg(list)
        .arg(key)
        .arg(name)
        .arg(key % 12 + 1, 2, 10, QLatin1Char('0'))
        .arg(key % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg((key * 37 + salt) % 1000)
        .arg(key % 100, 2, 10, QLatin1Char('0'))
        .arg(key % 3 ? QStringLiteral("[x]") : QStringLiteral("[ ]"));
}

class Soak
{
public:
    Soak(JVtestConnection *peer, QProcess *client)
        : peer_(peer)
        , client_(client)
        , pid_(client->processId())
    {
    }

    Outcome outcome = Passed;
    QString why;
    int cycles = 0;
    qint64 commands = 0;
    int gridEditors = 0;

    struct Sample
    {
        double seconds;
        long rss;
    };
    QVector<Sample> cycleEnds; // one per cycle, taken after its pause
    long highestRss = 0;

    bool failed() const { return outcome != Passed; }

    void fail(Outcome kind, const QString &text)
    {
        if (failed())
            return;
        outcome = kind;
        why = text;
    }

    // Watches the program and the connection from the start on.
    void watch(const QElapsedTimer *clock)
    {
        clock_ = clock;
        QObject::connect(
            client_, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), client_,
            [this](int code, QProcess::ExitStatus status) {
                if (!stopping_)
                    fail(ClientFailed,
                         status == QProcess::CrashExit
                             ? QStringLiteral("the program crashed")
                             : QStringLiteral("the program ended with code %1").arg(code));
            });
        QObject::connect(peer_, &JVtestConnection::closedNow, peer_, [this] {
            if (!stopping_)
                fail(ConnectionEnded, QStringLiteral("the connection ended early"));
        });
    }

    void stopping() { stopping_ = true; }

    long rss() const { return procStatusKb(QString::number(pid_), "VmRSS:"); }
    long hwm() const { return procStatusKb(QString::number(pid_), "VmHWM:"); }

    void sample()
    {
        if (!failed())
            highestRss = qMax(highestRss, rss());
    }

    bool opening()
    {
        send(QStringLiteral("<FORM>|START|1| |Jolvane soak server|Orders|Main branch|soak| "
                            "|UAC=0|</FORM>"));
        if (answer(QStringLiteral("!<FORM>|STARTED")) < 0)
            return false;
        send(QStringLiteral("<FORM>|STATLINE|1| |Soak starting|Main branch|soak| |</FORM>"));
        send(QStringLiteral("<LOOKUP>|CREATE| | |12|Sales regions|</LOOKUP>"));
        for (const char *region :
             {"NE|North East", "NW|North West", "SE|South East", "SW|South West"})
            send(QStringLiteral("<LOOKUP>|ADDITEM| | |12|%1|</LOOKUP>")
                     .arg(QString::fromLatin1(region)));
        send(QStringLiteral("<LOOKUP>|ENDOFDATA| | |12|</LOOKUP>"));

        // The session's first form fills the page behind the others and is never removed.
        pageForm_ = newForm(QStringLiteral("1|100|100|0|0|0|Orders - soak@L|s:Save,999,Save the "
                                           "order^c:Cancel,417,Leave"));
        listForm_ = newForm(QStringLiteral("2|52|36|4|64|0|Order book"));
        gridForm_ = newForm(QStringLiteral("1|38|34|62|0|0|Order lines"));
        if (pageForm_ < 0 || listForm_ < 0 || gridForm_ < 0)
            return false;
        lastingForms_ = {pageForm_, listForm_, gridForm_};

        mainList_ = created(QStringLiteral("<LV>"),
                            QStringLiteral("<LV>|CREATE|%1|0|0|x@Open orders|Order*^Customer^"
                                           "Date^Amount@R^Paid@C|x:Open,902,Open the order^x:"
                                           "Sep,32,--- Print ---^x:Inv,800,Print invoice| "
                                           "|</LV>")
                                .arg(listForm_));
        mainGrid_ = created(QStringLiteral("<GEDIT>"), gridCreate(gridForm_, MAIN_GRID_ROWS));
        if (mainGrid_ < 0)
            return false;
        ++gridEditors;
        return mainList_ >= 0 && marker();
    }

    // One cycle; false once something failed.
    bool cycle()
    {
        const int n = cycles;
        // The memo announces no number: it takes the lowest free form slot. The form made
        // right after it proves which one.
        const int memo = lowestFree(lastingForms_);
        send(QStringLiteral("<MEMO>|EDIT|0| |30|24|34|4| |Notes of cycle %1:^^Call %2 about the "
                            "late delivery^Check the stock of blue folders|</MEMO>")
                 .arg(n)
                 .arg(customer(n)));
        const int cardForm = newForm(QStringLiteral("2|58|34|4|0|0|Customer card %1").arg(n));
        if (cardForm < 0)
            return false;
        if (cardForm != lowestFree(lastingForms_ + QSet<int>{memo})) {
            fail(ClientFailed, QStringLiteral("the form numbers drifted: form %1 after the memo, "
                                              "%2 expected")
                                   .arg(cardForm)
                                   .arg(lowestFree(lastingForms_ + QSet<int>{memo})));
            return false;
        }
        send(QStringLiteral("<FORM>|STATLINE|1| |Cycle %1: the customer card|Main branch|soak| "
                            "|</FORM>")
                 .arg(n));

        const int card = tabForm(cardForm, n);
        if (card < 0)
            return false;

        const int bookForm = newForm(QStringLiteral("2|52|36|4|64|0|Orders of cycle %1").arg(n));
        if (bookForm < 0)
            return false;
        const int book = created(QStringLiteral("<LV>"),
                                 QStringLiteral("<LV>|CREATE|%1|0|0|x@Orders %2|Order*^Customer^"
                                                "Date^Amount@R^Paid@C|x:Open,902,Open| |</LV>")
                                     .arg(bookForm)
                                     .arg(n));
        if (book < 0)
            return false;
        fillList(book, 1000 + (n * 389) % 2000, n);
        send(QStringLiteral("<FORM>|FOCUS|%1| |3|</FORM>").arg(book));
        send(QStringLiteral("<LV>|CLEARDATA|%1|</LV>").arg(book));
        fillList(book, 300 + n % 200, n + 1);
        for (int key = 1; key <= 40; key += 3)
            send(QStringLiteral("<LV>|CHG|%1|0|%2|%2^%3 (changed)^01/01/2025^$1.00^[x]|0|</LV>")
                     .arg(book)
                     .arg(key)
                     .arg(customer(key)));
        for (int key = 2; key <= 40; key += 5)
            send(QStringLiteral("<LV>|DELITEM|%1|0|%2|</LV>").arg(book).arg(key));

        const int menu = created(
            QStringLiteral("<MENU>"),
            QStringLiteral("<MENU>|CREATE|0| |6|3|2|0|0|40|30|Menu of cycle %1|0|</MENU>").arg(n));
        if (menu < 0)
            return false;
        const char *const buttons[] = {"Orders",   "Customers", "Stock",
                                       "Invoices", "Reports",   "Help"};
        for (int i = 0; i < 6; ++i)
            send(QStringLiteral("<MENU>|BUTTON|%1|%2| |%3|Open %3|CODE%2|</MENU>")
                     .arg(menu)
                     .arg(i)
                     .arg(QString::fromLatin1(buttons[i])));
        for (int i = 0; i < 5; ++i)
            send(QStringLiteral("<MENU>|ITEM|%1|%2|Entry %3|0|ITEM%3|</MENU>")
                     .arg(menu)
                     .arg(i % 3)
                     .arg(i));

        int spareForm = -1;
        if (n % 3 == 2 && gridEditors < GRID_EDITOR_BUDGET) {
            spareForm = newForm(QStringLiteral("1|30|30|70|34|0|Lines of cycle %1").arg(n));
            if (spareForm < 0)
                return false;
            const int grid = created(QStringLiteral("<GEDIT>"), gridCreate(spareForm, 40));
            if (grid < 0)
                return false;
            ++gridEditors;
            fillGrid(grid, 40, n, false);
            send(QStringLiteral("<GEDIT>|FOCUS|%1|1|1|</GEDIT>").arg(grid));
        }

        send(QStringLiteral("<PBAR>|CREATE| | |Loading|Reading the orders of cycle %1|</PBAR>")
                 .arg(n));
        for (int value = 10; value <= 100; value += 15)
            send(QStringLiteral("<PBAR>|METER|%1|</PBAR>").arg(value));

        // The long-lived windows: the list is cleared and filled with thousands of rows, the
        // grid editor filled and blanked.
        send(QStringLiteral("<LV>|CLEARDATA|%1|</LV>").arg(mainList_));
        fillList(mainList_, 2000 + (n * 997) % 3000, n);
        send(QStringLiteral("<FORM>|FOCUS|%1| |%2|</FORM>").arg(mainList_).arg(1 + n % 50));
        fillGrid(mainGrid_, MAIN_GRID_ROWS, n, false);
        send(QStringLiteral("<PBAR>|CLOSE|</PBAR>"));
        fillGrid(mainGrid_, MAIN_GRID_ROWS, n, true);

        // Removal, in a different order every other cycle: the tab form and the list window
        // alone first, or along with their forms.
        if (n % 2 == 0)
            remove(card);
        else
            remove(book);
        remove(memo);
        remove(menu);
        remove(cardForm);
        remove(bookForm);
        if (spareForm > 0)
            remove(spareForm);
        send(QStringLiteral("<FORM>|STATLINE|1| |Cycle %1 done|Main branch|soak| |</FORM>").arg(n));
        if (!marker())
            return false;
        // The removed forms are freed now, before the next cycle asks for their numbers.
        pause(SETTLE_MS);
        if (failed())
            return false;
        ++cycles;
        cycleEnds.append({clock_->elapsed() / 1000.0, rss()});
        return true;
    }

    // Waits `ms` with the event loop running, or less when something failed.
    void pause(int ms)
    {
        JVtestServer::waitUntil([this] { return failed(); }, ms);
    }

private:
    static constexpr int MAIN_GRID_ROWS = 200;

    void send(const QString &line)
    {
        peer_->sendLine(line);
        ++commands;
    }

    void sendBlock(const QString &text, int lines)
    {
        peer_->send(text.toLatin1());
        commands += lines;
    }

    // The index of the first answer from `from` on that starts with `prefix`, -1 after a failure
    // or when none came within the limit.
    int answerFrom(const QString &prefix, int from)
    {
        int found = -1;
        JVtestServer::waitUntil(
            [&] {
                if (failed())
                    return true;
                const QStringList lines = peer_->answerLines();
                for (int i = from; i < lines.size(); ++i) {
                    if (lines.at(i).startsWith(prefix)) {
                        found = i;
                        return true;
                    }
                }
                return false;
            },
            ANSWER_LIMIT_MS);
        if (found < 0)
            fail(
                ClientFailed,
                QStringLiteral("no answer %1 within %2 s").arg(prefix).arg(ANSWER_LIMIT_MS / 1000));
        return found;
    }

    int answer(const QString &prefix)
    {
        const int at = answerFrom(prefix, seen_);
        if (at >= 0)
            seen_ = at + 1;
        return at;
    }

    // Sends one line and returns the number its answer names in field 2, -1 when none came.
    int numbered(const QString &line, const QString &prefix)
    {
        seen_ = peer_->answerLines().size();
        send(line);
        const int at = answer(prefix);
        if (at < 0)
            return -1;
        return peer_->answerLines().at(at).section(QLatin1Char('|'), 2, 2).toInt();
    }

    int created(const QString &tag, const QString &line)
    {
        return numbered(line, QLatin1Char('!') + tag + QStringLiteral("|CREATED|"));
    }

    // A new form from the fields after "LAYOUT|0| |": type, spans, place, theme and caption
    // (with optional title-bar buttons).
    int newForm(const QString &fields)
    {
        const int parts = fields.count(QLatin1Char('|'));
        QString line = QStringLiteral("<FORM>|LAYOUT|0| |") + fields;
        for (int i = parts; i < 7; ++i)
            line += QStringLiteral("| ");
        line += QStringLiteral("| |</FORM>");
        return numbered(line, QStringLiteral("!<FORM>|LAYOUT|"));
    }

    // The page form answers its number again: every command before it has run.
    bool marker()
    {
        return numbered(QStringLiteral("<FORM>|LAYOUT|%1| |1|100|100|0|0|0| | | |</FORM>")
                            .arg(pageForm_),
                        QStringLiteral("!<FORM>|LAYOUT|%1|").arg(pageForm_)) == pageForm_;
    }

    void remove(int window) { send(QStringLiteral("<FORM>|DELETE|%1|</FORM>").arg(window)); }

    static int lowestFree(const QSet<int> &taken)
    {
        int number = 1;
        while (taken.contains(number))
            ++number;
        return number;
    }

    // The customer card of the demo: a tab form on two pages with fields of several types.
    int tabForm(int form, int n)
    {
        const int card = created(
            QStringLiteral("<TF>"),
            QStringLiteral("<TF>|CREATE|%1|1| | | | | | |Customer %2|Details^Contact|0|s:Save,999,"
                           "Save the customer|0@10,100,12^ ^1~2~x~S| | |</TF>")
                .arg(form)
                .arg(1000 + n));
        if (card < 0)
            return -1;
        const QString fields[] = {
            QStringLiteral("0|1|0|Name| | |%1|=40|Full name| |The customer's full name| | | ")
                .arg(customer(n)),
            QStringLiteral("1|1|1|Born| | |12/10/1815| | | |Date of birth| | | "),
            QStringLiteral("2|1|11|Customer since| | |03/01/2019| | | | | | | "),
            QStringLiteral("3|1|7|Credit limit| | |%1.00| |per month| | | | | ").arg(n % 5000),
            QStringLiteral("4|1|10|Call after| | |09:30| | | | | | | "),
            QStringLiteral("5|1|12|Account| |##-####|%1| | | | | | | ").arg(120000 + n % 9999),
            QStringLiteral("6|1|4|Status| | |Active customer| | | | | | | "),
            QStringLiteral("7|2|9|Phone| | |5551234567| | | | | | | "),
            QStringLiteral("8|2|0|E-mail| | |ada@example.com| | | | | | | "),
            QStringLiteral("9|2|22|Address| | |12 St James's Square^SW1^LDN^UK| | | | | | | "),
            QStringLiteral("10|1|2|Region| | |NE| |North East| |Pick the sales region|12-regions| "
                           "| "),
            QStringLiteral("11|2|19|Contact by^Phone,P~Mail,M~Letter,L| | |M| | | |How the "
                           "customer likes to be reached| | | "),
            QStringLiteral("12|2|17|Notes| | |Prefers mornings.&#xA;Ask for Mr Babbage.|M3,=200| "
                           "| | | | | "),
        };
        for (const QString &field : fields)
            send(QStringLiteral("<TF>|ADD|%1|0|%2|</TF>").arg(card).arg(field));
        send(QStringLiteral("<TF>|SETDISPLAY|%1|B|0|0|Open orders: %2| |L|</TF>")
                 .arg(card)
                 .arg(n % 9));
        send(QStringLiteral("<TF>|SETDISPLAY|%1|B|0|1|Balance: $%2.00| |R|</TF>")
                 .arg(card)
                 .arg(n % 500));
        send(QStringLiteral("<TF>|SD|%1| |1|0|%2| | | |1|</TF>").arg(card).arg(customer(n)));
        send(QStringLiteral("<FORM>|FOCUS|%1|1|0|</FORM>").arg(card));
        return card;
    }

    void fillList(int list, int rows, int salt)
    {
        QString text;
        text.reserve(rows * 80);
        for (int key = 1; key <= rows; ++key)
            text += orderRow(list, key, salt);
        text += QStringLiteral("<LV>|ENDOFDATA|%1|</LV>\n").arg(list);
        sendBlock(text, rows + 1);
    }

    static QString gridCreate(int form, int rows)
    {
        return QStringLiteral("<GEDIT>|CREATE|%1|0|%2~4~0^ ^1~2| |Order lines|Item~0~N^Qty~0~~0"
                              "~0^Price~0~~7~0^Total~0~N|s:Save,999,Save the lines^p:Post,705,"
                              "Post the lines|</GEDIT>")
            .arg(form)
            .arg(rows);
    }

    // Every row of the grid editor written, or blanked.
    void fillGrid(int grid, int rows, int salt, bool blank)
    {
        QString text;
        for (int row = 0; row < rows; ++row) {
            const QString cells = blank ? QStringLiteral(" ^ ^ ^ ")
                                        : QStringLiteral("Item %1^%2^%3.50^%4.00")
                                              .arg(row + salt)
                                              .arg(row % 20 + 1)
                                              .arg(row % 30 + 1)
                                              .arg((row % 20 + 1) * (row % 30 + 1));
            text += QStringLiteral("<GEDIT>|SETCELLS|%1|%2|0|%3|</GEDIT>\n")
                        .arg(grid)
                        .arg(row)
                        .arg(cells);
        }
        text += QStringLiteral("<GEDIT>|SETDISPLAY|%1|B|0|0|%2 lines|0|</GEDIT>\n")
                    .arg(grid)
                    .arg(blank ? 0 : rows);
        sendBlock(text, rows + 1);
    }

    JVtestConnection *peer_;
    QProcess *client_;
    qint64 pid_;
    const QElapsedTimer *clock_ = nullptr;
    bool stopping_ = false;
    int seen_ = 0;
    int pageForm_ = -1, listForm_ = -1, gridForm_ = -1;
    QSet<int> lastingForms_;
    int mainList_ = -1, mainGrid_ = -1;
};

// Least-squares slope of y over x.
double slope(const QVector<double> &x, const QVector<double> &y)
{
    const int n = x.size();
    double mx = 0, my = 0;
    for (int i = 0; i < n; ++i) {
        mx += x.at(i);
        my += y.at(i);
    }
    mx /= n;
    my /= n;
    double sxy = 0, sxx = 0;
    for (int i = 0; i < n; ++i) {
        sxy += (x.at(i) - mx) * (y.at(i) - my);
        sxx += (x.at(i) - mx) * (x.at(i) - mx);
    }
    return sxx > 0 ? sxy / sxx : 0;
}

void printTail(const QString &file, int lines)
{
    QFile log(file);
    if (!log.open(QIODevice::ReadOnly))
        return;
    const QList<QByteArray> all = log.readAll().split('\n');
    std::fprintf(stderr, "last lines of the program's output (%s):\n", qPrintable(file));
    for (int i = qMax(0, all.size() - lines); i < all.size(); ++i)
        std::fprintf(stderr, "  %s\n", all.at(i).constData());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(
        QStringLiteral("Soaks the program in a stream of commands and watches its memory."));
    options.addHelpOption();
    const QCommandLineOption minutesOption(QStringLiteral("minutes"),
                                           QStringLiteral("Run time in minutes (default 30)."),
                                           QStringLiteral("N"));
    const QCommandLineOption secondsOption(
        QStringLiteral("seconds"), QStringLiteral("Run time in seconds."), QStringLiteral("N"));
    const QCommandLineOption programOption(
        QStringLiteral("program"), QStringLiteral("The program to soak."), QStringLiteral("PATH"),
        QStringLiteral(JV_BENCH_PROGRAM));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"),
        QStringLiteral("Keep the private folders and the program's output after the run."));
    options.addOptions({minutesOption, secondsOption, programOption, keepOption});
    options.process(app);
    double runSeconds = 30 * 60;
    if (options.isSet(secondsOption))
        runSeconds = options.value(secondsOption).toDouble();
    else if (options.isSet(minutesOption))
        runSeconds = options.value(minutesOption).toDouble() * 60;
    if (runSeconds <= 0) {
        std::fprintf(stderr, "the run time must be positive\n");
        return SetupFailed;
    }

    JVtestServer server;
    if (!server.start(certDir + QStringLiteral("/server.pem"),
                      certDir + QStringLiteral("/server.key"))) {
        std::fprintf(stderr, "server: %s\n", qPrintable(server.errorText()));
        return SetupFailed;
    }
    BenchWorld world(certDir, QStringLiteral(JV_BENCH_BUILD_DIR));
    if (!world.prepare(server.port())) {
        std::fprintf(stderr, "cannot prepare the private folders\n");
        return SetupFailed;
    }
    const QString logFile = world.path(QStringLiteral("program.log"));
    if (options.isSet(keepOption)) {
        world.root.setAutoRemove(false);
        std::printf("the private folders are %s\n", qPrintable(world.root.path()));
    }

    QProcess client;
    client.setProcessEnvironment(world.environment);
    client.setWorkingDirectory(world.path(QStringLiteral("home")));
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.setStandardOutputFile(logFile);
    client.start(options.value(programOption),
                 {QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("DEMO")});
    if (!client.waitForStarted(10000)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(options.value(programOption)));
        return SetupFailed;
    }
    JVtestConnection *peer = server.waitForConnection(0, 30000);
    if (!peer || !peer->waitForLogin(30000)) {
        std::fprintf(stderr, "no login arrived at the server\n");
        printTail(logFile, 20);
        client.kill();
        client.waitForFinished(5000);
        return SetupFailed;
    }

    Soak soak(peer, &client);
    QElapsedTimer clock;
    clock.start();
    double now = 0;
    soak.watch(&clock);
    QTimer sampler;
    int minutesShown = 0;
    QObject::connect(&sampler, &QTimer::timeout, &sampler, [&] {
        now = clock.elapsed() / 1000.0;
        soak.sample();
        if (now >= (minutesShown + 1) * 60.0 && !soak.failed()) {
            ++minutesShown;
            std::printf("minute %3d: %5d cycles, %9lld commands, RSS %7ld KB, peak %7ld KB\n",
                        minutesShown, soak.cycles, soak.commands, soak.rss(), soak.hwm());
            std::fflush(stdout);
        }
    });
    sampler.start(SAMPLE_MS);

    std::printf("soak: %.1f minutes against %s, platform %s, program pid %lld\n", runSeconds / 60,
                qPrintable(options.value(programOption)), qPrintable(world.platform),
                client.processId());
    std::fflush(stdout);
    const long startRss = soak.rss();
    if (soak.opening()) {
        while (!soak.failed()) {
            now = clock.elapsed() / 1000.0;
            if (now >= runSeconds)
                break;
            soak.cycle();
        }
    }
    now = clock.elapsed() / 1000.0;
    sampler.stop();
    const long endRss = soak.failed() ? 0 : soak.rss();
    const long peak = soak.failed() ? 0 : soak.hwm();
    soak.stopping();
    client.terminate();
    if (!client.waitForFinished(10000)) {
        client.kill();
        client.waitForFinished(5000);
    }

    std::printf("ran %.1f minutes: %d cycles, %lld commands, %d grid editors made\n", now / 60,
                soak.cycles, soak.commands, soak.gridEditors);
    if (soak.failed()) {
        std::printf("FAILED: %s\n", qPrintable(soak.why));
        printTail(logFile, 30);
        world.root.setAutoRemove(false);
        std::printf("the private folders are kept in %s\n", qPrintable(world.root.path()));
        return soak.outcome;
    }

    // Warm: the first cycle end after the warm-up (half of a shorter run), and not before the
    // second cycle.
    const QVector<Soak::Sample> &ends = soak.cycleEnds;
    const double warmAt = qMin(WARM_UP_SECONDS, runSeconds / 2);
    int warm = 0;
    while (warm < ends.size() - 1 && (warm < 1 || ends.at(warm).seconds < warmAt))
        ++warm;
    const long warmRss = ends.isEmpty() ? startRss : ends.at(warm).rss;
    std::printf("RSS at login %ld KB, warm %ld KB (after cycle %d, %.1f min), end %ld KB, peak "
                "%ld KB (highest sample %ld KB)\n",
                startRss, warmRss, warm + 1, ends.isEmpty() ? 0.0 : ends.at(warm).seconds / 60,
                endRss, peak, soak.highestRss);

    // The second half, and nothing of the warm-up.
    int from = ends.size() / 2;
    while (from < ends.size() && ends.at(from).seconds < WARM_UP_SECONDS)
        ++from;
    if (ends.size() - from < FIT_MIN_POINTS) {
        std::printf("no verdict on growth: too few cycles after the warm-up of %.0f minutes (a "
                    "run of %.0f minutes or more gives one)\n",
                    WARM_UP_SECONDS / 60, 2 * WARM_UP_SECONDS / 60);
        return Passed;
    }
    QVector<double> x, y;
    for (int i = from; i < ends.size(); ++i) {
        x << i + 1;
        y << ends.at(i).rss;
    }
    const double perCycle = slope(x, y);
    const double secondsPerCycle =
        (ends.last().seconds - ends.at(from).seconds) / qMax(1, int(ends.size()) - 1 - from);
    const double perTenMinutes = perCycle * 600 / qMax(0.001, secondsPerCycle);
    const double percent = 100 * perTenMinutes / qMax(1L, warmRss);
    std::printf("fit over cycles %d..%d: %+.2f KB per cycle (%.2f s a cycle) = %+.0f KB per 10 "
                "min = %+.2f %% of warm per 10 min (limit %.1f %%)\n",
                from + 1, int(ends.size()), perCycle, secondsPerCycle, perTenMinutes, percent,
                GROWTH_LIMIT_PERCENT);
    if (percent > GROWTH_LIMIT_PERCENT) {
        std::printf("FAILED: the memory grows steadily\n");
        return MemoryGrows;
    }
    std::printf("passed: no steady growth\n");
    return Passed;
}
