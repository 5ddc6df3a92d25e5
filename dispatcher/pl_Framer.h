#pragma once
// Cuts the text one session receives into command lines, on QtCore alone: text goes in as it
// arrives, complete lines come out one by one from the head of the stream. All of the stream's
// state lives here, so a caller that takes a line, runs something during which more text is
// appended (a handler's nested event loop) and then takes the next line continues exactly where
// the stream stands: nothing is reordered or lost.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <vector>

class pl_Framer
{
public:
    // Well above real use; past them the text is refused.
    static constexpr int MAX_HELD_CHARS = 64 * 1024 * 1024; // text received and not yet cut
    static constexpr int MAX_FIELDS = 100000;               // fields of one command line

    enum Kind {
        CommandLine, // a complete command line
        CrashLine    // a line that reports a crash of the server application
    };
    struct Line
    {
        Kind kind = CommandLine;
        int tag = -1; // the command number of a command line
        QString text; // the line, its inner line breaks removed
    };

    // `tags`: the command tags by number; a tag's closing tag has "/" after its first character.
    explicit pl_Framer(const QStringList &tags);

    // Adds received text to the stream. False when the text held would pass the cap: then
    // nothing is added and everything held is dropped.
    bool append(const QString &text);
    // Cuts the next finished line from the head of the stream; false when none is finished.
    bool next(Line *line);
    // Received text that is not cut yet.
    QString pendingText() const;
    void clear();

    // The caps in force (the defaults above); tests lower them.
    void setLimits(int heldChars, int fields);
    int heldLimit() const { return maxHeld; }
    int fieldLimit() const { return maxFields; }

    // The fields of a command line: split at "|" with empty parts kept, each trimmed, an empty
    // one holding one blank. False, with `fields` empty, when there are more than the cap; that
    // is known before anything is allocated. `fields` is written in place: a field equal to the
    // one at its place there keeps that one's text, so a caller that passes the list of the line
    // before makes no new text for what alike lines repeat; a tag and a closing tag share the
    // table's text. `tag`, when known, is the line's command number.
    bool splitFields(QStringView line, QStringList *fields, int tag = -1) const;

    // The number of `tag` in the table, or -1.
    int tagIndex(QStringView tag) const;
    // True when the first "|"-part of `line` is a tag and, with requireEnd, its last part is that
    // tag's closing tag. No trimming.
    bool isCommand(const QString &line, bool requireEnd) const;

private:
    enum Verdict { KeepLine, DropLine, DispatchLine, CrashFound };

    void foldRange(int from, int to);
    Verdict judgeLine(int *tag) const;
    int lineTag() const;
    bool lineEndsWithClosing(int tag) const;
    bool lineIsTagPrefix() const;
    bool dropPendingBeforePiece(int end);
    bool pieceIsWholeCommand(int from, int to) const;
    bool restHoldsCrashMark(int end);
    QString takeLine(int end, int consumedTo);
    QString fieldText(QStringView part, bool first, bool last, int tag) const;
    void compact();

    QStringList tags;
    QStringList closingTags;              // by command number
    std::vector<QString> closingSuffixes; // "|" + closing tag, by command number
    int maxHeld = MAX_HELD_CHARS;
    int maxFields = MAX_FIELDS;

    // Text before `bufferHead` is consumed; [bufferHead, scanPos) is the current, unfinished
    // line, already folded into the scan state below, so that each character is looked at once
    // however many deliveries a line takes.
    QString buffer;
    int bufferHead = 0;
    int scanPos = 0;
    static constexpr int HEAD_KEEP = 16;
    static constexpr int TAIL_KEEP = 16;
    struct LineScan
    {
        int chars = 0;      // characters of the joined line, line breaks removed
        int pieceChars = 0; // characters since the last line break
        bool hasBreaks = false;
        int crashSearched = 0; // characters of an unterminated rest already searched for a crash
        int headLength = 0;
        int tailLength = 0;
        std::array<QChar, HEAD_KEEP> head;
        std::array<QChar, TAIL_KEEP> tail;
    } scan;
};
