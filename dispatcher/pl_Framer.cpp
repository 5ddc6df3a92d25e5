#include "pl_Framer.h"
#include "core/JVlogging.h"

#include <QtGlobal>
#include <algorithm>
#include <cstring>

namespace {

const QLatin1String CRASH_MARK("Segmentation fault");
const QChar TAG_BEGIN = QLatin1Char('<');
const QChar BAR = QLatin1Char('|');
const QChar LINE_END = QLatin1Char('\n');
const QString BLANK = QStringLiteral(" ");
// A line that begins with "<" and is shorter than this may still grow into a tag.
constexpr int FRAGMENT_LIMIT = 12;

// Equal texts, compared as they stand: cheaper than the general comparison for the short
// texts the framing compares most.
bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() &&
           std::memcmp(a.data(), b.data(), size_t(a.size()) * sizeof(QChar)) == 0;
}

} // namespace

pl_Framer::pl_Framer(const QStringList &commandTags)
    : tags(commandTags)
{
    closingSuffixes.reserve(size_t(tags.size()));
    for (const QString &tag : tags) {
        // The line scan keeps HEAD_KEEP and TAIL_KEEP characters; every tag must fit in them.
        Q_ASSERT(tag.size() + 2 <= TAIL_KEEP && tag.size() + 1 <= HEAD_KEEP);
        closingTags << tag.left(1) + QLatin1Char('/') + tag.mid(1);
        closingSuffixes.push_back(BAR + closingTags.last());
    }
}

void pl_Framer::setLimits(int heldChars, int fields)
{
    maxHeld = heldChars;
    maxFields = fields;
}

bool pl_Framer::append(const QString &text)
{
    if (buffer.size() - bufferHead > maxHeld - text.size()) {
        clear();
        return false;
    }
    buffer += text;
    return true;
}

QString pl_Framer::pendingText() const
{
    return buffer.mid(bufferHead);
}

void pl_Framer::clear()
{
    buffer = QString();
    bufferHead = scanPos = 0;
    scan = LineScan();
}

int pl_Framer::tagIndex(QStringView tag) const
{
    for (int i = 0; i < tags.size(); ++i) {
        if (sameText(tags.at(i), tag))
            return i;
    }
    return -1;
}

bool pl_Framer::isCommand(const QString &line, bool requireEnd) const
{
    const QStringView view(line);
    const int firstBar = line.indexOf(BAR);
    const int index = tagIndex(firstBar < 0 ? view : view.left(firstBar));
    if (index < 0)
        return false;
    if (!requireEnd)
        return true;
    const int lastBar = line.lastIndexOf(BAR);
    const QStringView last = lastBar < 0 ? view : view.mid(lastBar + 1);
    return last == QStringView(closingSuffixes[size_t(index)]).mid(1);
}

bool pl_Framer::splitFields(QStringView line, QStringList *fields, int tag) const
{
    // A line has at most one field more than characters: only a line that long is counted.
    if (line.size() >= maxFields) {
        const QChar *text = line.data();
        const int count = int(std::count(text, text + line.size(), BAR)) + 1;
        if (count > maxFields) {
            fields->clear();
            return false;
        }
    }
    int k = 0;
    for (int from = 0;; ++k) {
        const int bar = int(line.indexOf(BAR, from));
        const bool last = bar < 0;
        const QStringView part = line.mid(from, (last ? int(line.size()) : bar) - from).trimmed();
        if (k < fields->size()) {
            const QString &held = fields->at(k);
            const bool same = sameText(held, part.isEmpty() ? QStringView(BLANK) : part);
            if (!same)
                (*fields)[k] = fieldText(part, k == 0, last, tag);
        } else {
            fields->append(fieldText(part, k == 0, last, tag));
        }
        if (last)
            break;
        from = bar + 1;
    }
    if (fields->size() > k + 1)
        fields->erase(fields->begin() + k + 1, fields->end());
    return true;
}

QString pl_Framer::fieldText(QStringView part, bool first, bool last, int tag) const
{
    if (part.isEmpty())
        return BLANK;
    const bool known = tag >= 0 && tag < tags.size();
    if (first) {
        const int index = known && sameText(tags.at(tag), part) ? tag : tagIndex(part);
        if (index >= 0)
            return tags.at(index);
    } else if (last && known && sameText(closingTags.at(tag), part)) {
        return closingTags.at(tag);
    } else if (last && part.startsWith(QLatin1String("</"))) {
        for (const QString &closing : closingTags) {
            if (sameText(closing, part))
                return closing;
        }
    }
    return part.toString();
}

// Cuts complete lines from the head of the stream. Nothing but members carries the position
// from one call to the next, so a call made while the caller runs a line goes on where the
// stream stands.
bool pl_Framer::next(Line *line)
{
    for (;;) {
        const int lineBreak = buffer.indexOf(LINE_END, scanPos);
        const int end = lineBreak < 0 ? buffer.size() : lineBreak;
        if (end > scanPos)
            foldRange(scanPos, end);
        scanPos = end;

        if (lineBreak < 0) {
            if (scan.pieceChars == 0)
                break;
            // A crash report is acted on as soon as it is seen: the server may close right after
            // it, before any line end.
            if (scan.head[0] != TAG_BEGIN) {
                if (!restHoldsCrashMark(end))
                    break;
                *line = {CrashLine, -1, takeLine(end, end)};
                return true;
            }
            if (dropPendingBeforePiece(end))
                continue;
            // Any other unterminated rest is only taken when it is already a whole command line.
            const int tag = lineTag();
            if (tag < 0 || !lineEndsWithClosing(tag))
                break;
            *line = {CommandLine, tag, takeLine(end, end)};
            return true;
        }
        if (scan.pieceChars == 0) {
            // Empty piece: a break before any text moves the line start, inside a line it is
            // joined away.
            if (scan.chars == 0)
                bufferHead = lineBreak + 1;
            else
                scan.hasBreaks = true;
            scanPos = lineBreak + 1;
            continue;
        }
        if (dropPendingBeforePiece(end))
            continue;
        int tag = -1;
        switch (judgeLine(&tag)) {
        case KeepLine:
            scan.pieceChars = 0;
            scan.hasBreaks = true;
            scanPos = lineBreak + 1;
            continue;
        case DropLine:
            bufferHead = scanPos = lineBreak + 1;
            scan = LineScan();
            continue;
        case CrashFound:
            *line = {CrashLine, -1, takeLine(end, lineBreak + 1)};
            return true;
        case DispatchLine:
            *line = {CommandLine, tag, takeLine(end, lineBreak + 1)};
            return true;
        }
    }
    compact();
    return false;
}

// An unfinished line would swallow every later command until a line happened to end with its
// closing tag. When the text after its last line break is a whole command line by itself, the
// unfinished text is dropped and the scan starts over at that piece. True when it dropped.
bool pl_Framer::dropPendingBeforePiece(int end)
{
    const int pieceStart = end - scan.pieceChars;
    if (scan.pieceChars == 0 || pieceStart == bufferHead || !pieceIsWholeCommand(pieceStart, end))
        return false;
    qCWarning(jvLogDispatcher,
              "pl_Framer: unfinished command of %d characters dropped, a complete command line "
              "followed it",
              scan.chars - scan.pieceChars);
    bufferHead = scanPos = pieceStart;
    scan = LineScan();
    return true;
}

bool pl_Framer::pieceIsWholeCommand(int from, int to) const
{
    const QStringView piece = QStringView(buffer).mid(from, to - from);
    if (!piece.startsWith(TAG_BEGIN))
        return false;
    const QStringView head = piece.left(HEAD_KEEP);
    const int bar = head.indexOf(BAR);
    if (bar < 0 && piece.size() > HEAD_KEEP)
        return false;
    const int tag = tagIndex(bar < 0 ? head : head.left(bar));
    return tag >= 0 && piece.endsWith(QStringView(closingSuffixes[size_t(tag)]));
}

// Whether the unterminated rest [bufferHead, end) holds the crash mark. Only what arrived since
// the last look is searched (with an overlap of the mark's length), so a long rest stays linear.
bool pl_Framer::restHoldsCrashMark(int end)
{
    const int length = end - bufferHead;
    const int from = std::max(0, scan.crashSearched - (CRASH_MARK.size() - 1));
    scan.crashSearched = length;
    return QStringView(buffer).mid(bufferHead + from, length - from).contains(CRASH_MARK);
}

// Adds [from, to) of the buffer, which holds no line break, to the current line's scan state.
void pl_Framer::foldRange(int from, int to)
{
    const int n = to - from;
    const QChar *text = buffer.constData();
    scan.chars += n;
    scan.pieceChars += n;
    const int headTake = std::min(n, HEAD_KEEP - scan.headLength);
    for (int k = 0; k < headTake; ++k)
        scan.head[size_t(scan.headLength++)] = text[from + k];
    if (n >= TAIL_KEEP) {
        std::copy(text + to - TAIL_KEEP, text + to, scan.tail.begin());
        scan.tailLength = TAIL_KEEP;
    } else {
        const int keep = std::min(scan.tailLength, TAIL_KEEP - n);
        std::copy(scan.tail.begin() + (scan.tailLength - keep), scan.tail.begin() + scan.tailLength,
                  scan.tail.begin());
        std::copy(text + from, text + to, scan.tail.begin() + keep);
        scan.tailLength = keep + n;
    }
}

// The command number of the current line's first "|"-part, or -1 when it is no tag (or not
// known yet because the line is short and has no "|").
int pl_Framer::lineTag() const
{
    const auto headEnd = scan.head.begin() + scan.headLength;
    const auto bar = std::find(scan.head.begin(), headEnd, BAR);
    if (bar == headEnd && scan.chars > scan.headLength)
        return -1;
    return tagIndex(QStringView(scan.head.data(), int(bar - scan.head.begin())));
}

bool pl_Framer::lineEndsWithClosing(int tag) const
{
    const QString &suffix = closingSuffixes[size_t(tag)];
    const int n = suffix.size();
    return scan.tailLength >= n &&
           sameText(QStringView(scan.tail.data() + scan.tailLength - n, n), suffix);
}

bool pl_Framer::lineIsTagPrefix() const
{
    // Only asked for lines shorter than FRAGMENT_LIMIT, which the head holds whole.
    const QStringView line(scan.head.data(), scan.headLength);
    return std::any_of(tags.begin(), tags.end(),
                       [&line](const QString &tag) { return QStringView(tag).startsWith(line); });
}

pl_Framer::Verdict pl_Framer::judgeLine(int *tag) const
{
    if (scan.head[0] == TAG_BEGIN) {
        *tag = lineTag();
        if (*tag >= 0)
            return lineEndsWithClosing(*tag) ? DispatchLine : KeepLine;
        if (scan.chars < FRAGMENT_LIMIT)
            return lineIsTagPrefix() ? KeepLine : DropLine;
    }
    const QStringView raw = QStringView(buffer).mid(bufferHead, scanPos - bufferHead);
    if (!scan.hasBreaks)
        return raw.contains(CRASH_MARK) ? CrashFound : DropLine;
    QString joined = raw.toString();
    joined.remove(LINE_END);
    return joined.contains(CRASH_MARK) ? CrashFound : DropLine;
}

// Cuts the current line [bufferHead, end) out of the stream, consuming up to consumedTo.
QString pl_Framer::takeLine(int end, int consumedTo)
{
    QString line;
    if (bufferHead == 0 && consumedTo == buffer.size()) {
        // The line is all that is held (a long command): it takes the buffer over, uncopied.
        line = std::move(buffer);
        buffer = QString();
        line.truncate(end);
        consumedTo = 0;
    } else {
        line = buffer.mid(bufferHead, end - bufferHead);
    }
    if (scan.hasBreaks)
        line.remove(LINE_END);
    bufferHead = scanPos = consumedTo;
    scan = LineScan();
    return line;
}

void pl_Framer::compact()
{
    if (bufferHead == 0)
        return;
    if (bufferHead >= buffer.size())
        buffer.clear();
    else
        buffer.remove(0, bufferHead);
    scanPos -= bufferHead;
    bufferHead = 0;
}
