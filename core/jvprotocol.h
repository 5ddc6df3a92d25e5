#pragma once
// The screen protocol's fixed vocabulary: command tags, action codes, the marker text, caption
// colours, and the field accessors every handler reads through.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

// The command numbers: a tag's number selects its handler.
enum CommandNumber {
    CMD_OPERATE = 0,
    CMD_FORM,
    CMD_LV,
    CMD_TF,
    CMD_LOOKUP,
    CMD_DBFIND,
    CMD_MENU,
    CMD_MEMO,
    CMD_LBAR,
    CMD_SBAR,
    CMD_GEDIT,
    CMD_FILEPIK,
    CMD_FILEMOVE,
    CMD_FILEVIEW,
    CMD_PBAR,
    CMD_SQUERY,
    CMD_BROWSE,
    CMD_FILEDIR,
    CMD_SYS,
    CMD_JVSERVER,
    CMD_UPGRADE,
    CMD_REDIRECT,
    CMD_COUNT
};

struct CommandTagEntry
{
    CommandNumber number;
    const char *tag;
};

// The one table of command tags, in command-number order.
inline constexpr CommandTagEntry commandTagTable[] = {{CMD_OPERATE, "<OPERATE>"},
                                                      {CMD_FORM, "<FORM>"},
                                                      {CMD_LV, "<LV>"},
                                                      {CMD_TF, "<TF>"},
                                                      {CMD_LOOKUP, "<LOOKUP>"},
                                                      {CMD_DBFIND, "<DBFIND>"},
                                                      {CMD_MENU, "<MENU>"},
                                                      {CMD_MEMO, "<MEMO>"},
                                                      {CMD_LBAR, "<LBAR>"},
                                                      {CMD_SBAR, "<SBAR>"},
                                                      {CMD_GEDIT, "<GEDIT>"},
                                                      {CMD_FILEPIK, "<FILEPIK>"},
                                                      {CMD_FILEMOVE, "<FILEMOVE>"},
                                                      {CMD_FILEVIEW, "<FILEVIEW>"},
                                                      {CMD_PBAR, "<PBAR>"},
                                                      {CMD_SQUERY, "<SQUERY>"},
                                                      {CMD_BROWSE, "<BROWSE>"},
                                                      {CMD_FILEDIR, "<FILEDIR>"},
                                                      {CMD_SYS, "<SYS>"},
                                                      {CMD_JVSERVER, "<JVSERVER>"},
                                                      {CMD_UPGRADE, "<UPGRADE>"},
                                                      {CMD_REDIRECT, "<REDIRECT>"}};

constexpr bool commandTagTableInOrder()
{
    for (int i = 0; i < CMD_COUNT; ++i) {
        if (commandTagTable[i].number != i)
            return false;
    }
    return true;
}
static_assert(sizeof(commandTagTable) / sizeof(commandTagTable[0]) == CMD_COUNT,
              "one tag for every command number");
static_assert(commandTagTableInOrder(), "the tag table follows the command numbers");

// The tags as texts, indexed by command number.
inline const QStringList commandTags = [] {
    QStringList tags;
    for (const CommandTagEntry &entry : commandTagTable)
        tags.append(QLatin1String(entry.tag));
    return tags;
}();

// Every tag begins with this character; the dispatcher compares a line's first character with it.
inline const QString TAG_START = QStringLiteral("<");

// "<FORM>" -> "</FORM>": "/" after the first character. Both directions use the same rule.
inline QString closingTag(const QString &tag)
{
    QString closing = tag;
    closing.insert(1, QLatin1Char('/'));
    return closing;
}

// Action codes: decimal numbers held as text naming the key or event that ended an input.
inline const QString AK_ENTER = QStringLiteral("13");
inline const QString AK_NOCHANGE = QStringLiteral("000");
inline const QString AK_QUIT = QStringLiteral("417");
inline const QString AK_F1 = QStringLiteral("501");
inline const QString AK_F2 = QStringLiteral("502");
inline const QString AK_F3 = QStringLiteral("503");
inline const QString AK_F4 = QStringLiteral("504");
inline const QString AK_F5 = QStringLiteral("505");
inline const QString AK_F6 = QStringLiteral("506");
inline const QString AK_F7 = QStringLiteral("507");
inline const QString AK_F8 = QStringLiteral("508");
inline const QString AK_F9 = QStringLiteral("509");
inline const QString AK_F10 = QStringLiteral("510");
inline const QString AK_F11 = QStringLiteral("511");
inline const QString AK_F12 = QStringLiteral("512");
inline const QString AK_LV_SELECT = QStringLiteral("560");
inline const QString AK_LV_CHANGED = QStringLiteral("561");
inline const QString AK_UP = QStringLiteral("603");
inline const QString AK_DOWN = QStringLiteral("604");
inline const QString AK_RIGHT = QStringLiteral("605");
inline const QString AK_LEFT = QStringLiteral("606");
inline const QString AK_DELETE = QStringLiteral("666");
inline const QString AK_ESCAPE = QStringLiteral("888");
inline const QString AK_SPACER = QStringLiteral("900");
inline const QString AK_SPACE = QStringLiteral("901");
inline const QString AK_LV_ACTIVATE = QStringLiteral("902");
inline const QString AK_LV_HEADER = QStringLiteral("903");
inline const QString AK_BACKTAB = QStringLiteral("997");
inline const QString AK_TAB = QStringLiteral("998");
inline const QString AK_END = QStringLiteral("999");

// The fatal-error box's button, unless a caller names another.
inline const QString FATAL_BUTTON_TEXT =
    QStringLiteral("Please call technical support!\n\nApplication will now exit.");

// A text given to an entry field may carry this marker.
inline const QString NLMODEON = QStringLiteral("^NLMODEON^");

inline const QColor COLOR_CAPTION(75, 100, 255);
inline const QColor COLOR_FORM_CAPTION(0, 84, 166);
inline const QColor COLOR_CAPTION_TEXT(255, 255, 255);
inline const QColor COLOR_TRIGGER(235, 235, 235);
inline const QColor COLOR_TRIGGER_TEXT(0, 0, 0);

// Window numbers: the range a number falls in tells the kind of window it names. A kind's range
// starts at its entry of windowRangeStarts and ends where the next kind's begins; forms also
// take every number below their start, negative ones included. Each kind with windows numbers
// them from its start: start + slot, grid number or instance.
enum WindowKind {
    WINDOW_FORM = 0, // forms (1..99), server menus, memo windows
    WINDOW_LVIEW,    // list windows
    WINDOW_UNUSED_2,
    WINDOW_TABFORM,  // tab forms
    WINDOW_GEDIT,    // grid editors
    WINDOW_FILEPIK,  // file pickers
    WINDOW_FILEVIEW, // file viewers
    WINDOW_UNUSED_7,
    WINDOW_UNUSED_8,
    WINDOW_UNUSED_9,
    WINDOW_KIND_COUNT
};

inline constexpr int windowRangeStarts[WINDOW_KIND_COUNT] = {0,     1000,  2000,  5000,  10000,
                                                             11000, 12000, 14000, 15000, 16000};
// From here on a number names no window at all.
constexpr int WINDOW_NUMBER_END = 20000;

constexpr bool windowRangesAscend()
{
    for (int kind = 1; kind < WINDOW_KIND_COUNT; ++kind) {
        if (windowRangeStarts[kind] <= windowRangeStarts[kind - 1])
            return false;
    }
    return windowRangeStarts[WINDOW_KIND_COUNT - 1] < WINDOW_NUMBER_END;
}
static_assert(windowRangesAscend(), "each window range starts above the one before it");

// The kind of window a number names, or -1 from WINDOW_NUMBER_END on.
constexpr int windowKindOf(int number)
{
    if (number >= WINDOW_NUMBER_END)
        return -1;
    int kind = WINDOW_KIND_COUNT - 1;
    while (kind > 0 && number < windowRangeStarts[kind])
        --kind;
    return kind;
}

// The lookup lists the server can fill, numbered 0..LOOKUP_LIST_COUNT-1; a grid's cells name the
// same numbers.
constexpr int LOOKUP_LIST_COUNT = 2500;

// What a text field holds unless its "=" option says otherwise.
constexpr int TEXT_FIELD_MAX_LENGTH = 5000;

// Size of the key-code table: codes 0..999.
constexpr int KEYMAP_SIZE = 1000;
extern int keyMap[KEYMAP_SIZE];

// The one conversion of server numbers: a text that is no decimal number reads as 0.
int numberFrom(const QString &text);

// The value of a text of 1 to `maxDigits` (at most 18) plain decimal digits, worked out directly;
// false for any other text, which the general conversion then reads. Most numbers in commands are
// such texts.
bool plainDigits(QStringView text, int maxDigits, qlonglong *value);

// Data field k of a command line: the blank " " when it is missing or is the closing tag.
QString field(const QStringList &args, int k);

// numberFrom(field(args, k)).
int fieldNumber(const QStringList &args, int k);
