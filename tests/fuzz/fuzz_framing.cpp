// Feeds arbitrary reads to a dispatcher and checks every outcome against a plain model of the
// framing that re-splits all pending text on each read. Unfinished text is dropped once a whole
// command line follows it. Only the handlers that act on the
// framing itself (an unknown command's fatal box, a redirect that ends the session) run for
// real; the window commands are recorded, since building windows is not what is checked here.
// The input is Latin-1 text; each NUL byte ends one read.

#include "core/JVdialogs.h"
#include "dispatcher/pl_Controller.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

struct Outcome
{
    QStringList lines;     // dispatched lines: command number, ":", fields joined by "|"
    QStringList fatals;    // texts of fatal-error boxes
    QStringList redirects; // serverREDIRECT addresses
    QString pending;
};

QString render(int index, const QStringList &args)
{
    return QString::number(index) + QLatin1Char(':') + args.join(QLatin1Char('|'));
}

// ---- the model: every rule written out on whole strings ----

int tagNumber(const QString &text)
{
    return commandTags.indexOf(text);
}

bool modelIsCommand(const QString &line, bool requireEnd)
{
    const QStringList parts = line.split(QLatin1Char('|'));
    const int index = tagNumber(parts.first());
    if (index < 0)
        return false;
    return !requireEnd || parts.last() == closingTag(commandTags.at(index));
}

bool modelComplete(const QString &line)
{
    return line.startsWith(QLatin1Char('<')) && modelIsCommand(line, false) &&
           line.endsWith(QLatin1Char('>')) && line.contains(QLatin1String("</")) &&
           modelIsCommand(line, true);
}

class Model
{
public:
    Outcome out;

    void deliver(const QString &text)
    {
        if (stopped)
            return;
        raw += text;
        while (!stopped && step()) {
        }
        out.pending = raw;
    }

private:
    QString raw;
    bool stopped = false;

    // Handles the first line of `raw`; false when it is not finished yet.
    bool step()
    {
        QString joined;
        int pos = 0;
        for (;;) {
            const int lineBreak = raw.indexOf(QLatin1Char('\n'), pos);
            const QString piece = raw.mid(pos, lineBreak < 0 ? -1 : lineBreak - pos);
            if (lineBreak < 0) {
                if (joined.isEmpty() && !piece.startsWith(QLatin1Char('<')) &&
                    piece.contains(QLatin1String("Segmentation fault"))) {
                    raw.clear();
                    crash(piece);
                    return true;
                }
                if (!joined.isEmpty() && modelComplete(piece)) {
                    raw.clear();
                    run(piece);
                    return true;
                }
                if (piece.isEmpty() || !modelComplete(joined + piece))
                    return false;
                raw.clear();
                run(joined + piece);
                return true;
            }
            if (piece.isEmpty()) {
                if (joined.isEmpty()) {
                    raw.remove(0, lineBreak + 1);
                    return true;
                }
                pos = lineBreak + 1;
                continue;
            }
            // Unfinished text followed by a whole command line is dropped.
            if (!joined.isEmpty() && modelComplete(piece)) {
                raw.remove(0, lineBreak + 1);
                run(piece);
                return true;
            }
            const QString line = joined + piece;
            if (line.startsWith(QLatin1Char('<')) && modelIsCommand(line, false)) {
                if (!modelComplete(line)) {
                    joined = line;
                    pos = lineBreak + 1;
                    continue;
                }
                raw.remove(0, lineBreak + 1);
                run(line);
                return true;
            }
            if (line.startsWith(QLatin1Char('<')) && line.size() < 12) {
                const bool fragment =
                    std::any_of(commandTags.begin(), commandTags.end(),
                                [&line](const QString &tag) { return tag.startsWith(line); });
                if (fragment) {
                    joined = line;
                    pos = lineBreak + 1;
                    continue;
                }
                raw.remove(0, lineBreak + 1);
                return true;
            }
            raw.remove(0, lineBreak + 1);
            if (line.contains(QLatin1String("Segmentation fault")))
                crash(line);
            return true;
        }
    }

    void crash(const QString &line)
    {
        out.fatals << QStringLiteral("The Server Application Crashed - Report this to "
                                     "your support representative!\n") +
                          line + QLatin1Char('\n');
        stopped = true;
    }

    void run(const QString &line)
    {
        QStringList args;
        for (const QString &part : line.split(QLatin1Char('|'))) {
            const QString trimmed = part.trimmed();
            args << (trimmed.isEmpty() ? QStringLiteral(" ") : trimmed);
        }
        const int index = tagNumber(args.first());
        out.lines << render(index, args);
        if (index == CMD_DBFIND) {
            out.fatals << QStringLiteral("Jolvane unknown command:<DBFIND> - Report this to your "
                                         "support representative!");
            stopped = true;
        } else if (index == CMD_REDIRECT && args.size() > 2 && args.at(1) != QLatin1String(" ")) {
            out.redirects << args.at(1);
            stopped = true;
        }
    }
};

// ---- the dispatcher ----

Outcome runController(const QStringList &reads)
{
    Outcome out;
    JVdialogs::clear();
    pl_Controller controller(nullptr, nullptr, QString(), QString());
    for (int i = 0; i < CMD_COUNT; ++i) {
        const bool framingHandler = i == CMD_DBFIND || i == CMD_REDIRECT;
        const pl_Controller::CommandHandler real =
            framingHandler ? controller.commandHandler(i) : pl_Controller::CommandHandler();
        controller.setCommandHandler(i, [&out, real, i](const QStringList &args) {
            out.lines << render(i, args);
            if (real)
                real(args);
        });
    }
    QObject::connect(&controller, &pl_Controller::serverREDIRECT,
                     [&out](const QString &address, int) { out.redirects << address; });
    for (const QString &text : reads)
        controller.processText(text);
    for (const JVdialogs::Request &request : JVdialogs::requests()) {
        if (request.kind == JVdialogs::FatalError)
            out.fatals << request.text;
    }
    out.pending = controller.pendingText();
    return out;
}

void expectSame(const char *what, const QStringList &got, const QStringList &expected)
{
    if (got == expected)
        return;
    std::fprintf(stderr, "%s differ\n--- dispatcher:\n%s\n--- model:\n%s\n", what,
                 qPrintable(got.join(QLatin1String("\n"))),
                 qPrintable(expected.join(QLatin1String("\n"))));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run and never torn down, so that no exit-time leak check sees Qt's
    // platform objects half destroyed.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    JVdialogs::setScripted(true);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    const QStringList reads = input.split(QChar(0));

    const Outcome got = runController(reads);
    Model model;
    for (const QString &text : reads)
        model.deliver(text);
    expectSame("dispatched lines", got.lines, model.out.lines);
    expectSame("fatal errors", got.fatals, model.out.fatals);
    expectSame("redirects", got.redirects, model.out.redirects);
    expectSame("pending text", {got.pending}, {model.out.pending});
    return 0;
}
