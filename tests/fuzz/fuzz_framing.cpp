// Feeds arbitrary reads to the framer alone (no application object) and checks every outcome
// against a plain model of the framing that re-splits all pending text on each read. Unfinished
// text is dropped once a whole command line follows it. A command whose field 1 is "NEST" takes
// the next read in while it runs, as a handler's nested event loop does. The input is Latin-1
// text; each NUL byte ends one read. A first byte below 32 lowers the caps (held text: 8 times
// the byte, fields: the byte), so that the refusals are reached too; past a cap the session ends,
// so nothing after it is framed.

#include "core/jvprotocol.h"
#include "dispatcher/pl_Framer.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const QString OVERFLOW_MARK = QStringLiteral("held text over the cap");
const QString FIELDS_MARK = QStringLiteral("fields over the cap");
const QLatin1String NEST("NEST");

struct Limits
{
    int held = pl_Framer::MAX_HELD_CHARS;
    int fields = pl_Framer::MAX_FIELDS;
};

struct Outcome
{
    QStringList lines; // command number ":" fields joined by "|"; "crash:" line; cap marks
    QString pending;
};

QString render(int index, const QStringList &args)
{
    return QString::number(index) + QLatin1Char(':') + args.join(QLatin1Char('|'));
}

bool nests(const QStringList &args)
{
    return args.size() > 1 && args.at(1) == NEST;
}

// ---- the model: every rule written out on whole strings ----

int tagNumber(const QString &text)
{
    return commandTags.indexOf(text);
}

// The first and the last field, without splitting the line: a line of thousands of fields is
// checked once per pending piece, and a split each time made such inputs take seconds.
bool modelIsCommand(const QString &line, bool requireEnd)
{
    const int firstBar = line.indexOf(QLatin1Char('|'));
    const int index = tagNumber(firstBar < 0 ? line : line.left(firstBar));
    if (index < 0)
        return false;
    return !requireEnd ||
           line.mid(line.lastIndexOf(QLatin1Char('|')) + 1) == closingTag(commandTags.at(index));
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

    Model(const Limits &l, QStringList *queue)
        : limits(l)
        , reads(queue)
    {
    }

    void run()
    {
        while (!stopped && !reads->isEmpty()) {
            take(reads->takeFirst());
            while (!stopped && step()) {
            }
        }
        out.pending = raw;
    }

private:
    Limits limits;
    QStringList *reads;
    QString raw;
    bool stopped = false;

    void take(const QString &text)
    {
        if (raw.size() > limits.held - text.size()) {
            raw.clear();
            out.lines << OVERFLOW_MARK;
            stopped = true;
            return;
        }
        raw += text;
    }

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

    void crash(const QString &line) { out.lines << QStringLiteral("crash:") + line; }

    void run(const QString &line)
    {
        const QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() > limits.fields) {
            raw.clear();
            out.lines << FIELDS_MARK;
            stopped = true;
            return;
        }
        QStringList args;
        for (const QString &part : parts) {
            const QString trimmed = part.trimmed();
            args << (trimmed.isEmpty() ? QStringLiteral(" ") : trimmed);
        }
        out.lines << render(tagNumber(args.first()), args);
        if (nests(args) && !reads->isEmpty())
            take(reads->takeFirst());
    }
};

// ---- the framer, driven as the dispatcher drives it ----

Outcome runFramer(const Limits &limits, QStringList reads)
{
    Outcome out;
    pl_Framer framer(commandTags);
    framer.setLimits(limits.held, limits.fields);
    pl_Framer::Line line;
    QStringList args;
    bool stopped = false;
    auto take = [&](const QString &text) {
        if (!framer.append(text)) {
            out.lines << OVERFLOW_MARK;
            stopped = true;
        }
    };
    while (!stopped && !reads.isEmpty()) {
        take(reads.takeFirst());
        while (!stopped && framer.next(&line)) {
            if (line.kind == pl_Framer::CrashLine) {
                out.lines << QStringLiteral("crash:") + line.text;
                continue;
            }
            if (!framer.splitFields(line.text, &args)) {
                framer.clear();
                out.lines << FIELDS_MARK;
                stopped = true;
                break;
            }
            out.lines << render(line.tag, args);
            if (nests(args) && !reads.isEmpty())
                take(reads.takeFirst());
        }
    }
    out.pending = framer.pendingText();
    return out;
}

void expectSame(const char *what, const QStringList &got, const QStringList &expected)
{
    if (got == expected)
        return;
    std::fprintf(stderr, "%s differ\n--- framer:\n%s\n--- model:\n%s\n", what,
                 qPrintable(got.join(QLatin1String("\n"))),
                 qPrintable(expected.join(QLatin1String("\n"))));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The framer's diagnostics would flood the fuzzer's output.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    Limits limits;
    if (!input.isEmpty() && input.at(0).unicode() > 0 && input.at(0).unicode() < 32) {
        limits.held = 8 * input.at(0).unicode();
        limits.fields = input.at(0).unicode();
        input.remove(0, 1);
    }
    const QStringList reads = input.split(QChar(0));

    const Outcome got = runFramer(limits, reads);
    QStringList queue = reads;
    Model model(limits, &queue);
    model.run();
    expectSame("outcomes", got.lines, model.out.lines);
    expectSame("pending text", {got.pending}, {model.out.pending});
    return 0;
}
