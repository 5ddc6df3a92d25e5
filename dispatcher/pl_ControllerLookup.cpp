// The "<LOOKUP>" command: the server's lookup lists, kept once for the whole program, and the
// road by which fields and grid cells ask for them.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"

#include <optional>

namespace {

// One entry per list number; an empty optional is a list the server has not created.
std::array<std::optional<QStringList>, LOOKUP_LIST_COUNT> &lookupLists()
{
    static std::array<std::optional<QStringList>, LOOKUP_LIST_COUNT> lists;
    return lists;
}

// The lists whose refused items were reported once already; a new list reports again.
std::array<bool, LOOKUP_LIST_COUNT> &fullReported()
{
    static std::array<bool, LOOKUP_LIST_COUNT> reported = {};
    return reported;
}

bool isListNumber(int n)
{
    return n >= 0 && n < LOOKUP_LIST_COUNT;
}

// The items of a list: its records without the CREATE record that heads it.
int itemCount(const QStringList &list)
{
    return list.isEmpty() || !list.first().startsWith(QLatin1String("CREATE|"))
               ? int(list.size())
               : int(list.size()) - 1;
}

} // namespace

const QStringList *pl_Controller::lookupList(int n)
{
    if (!isListNumber(n) || !lookupLists()[n])
        return nullptr;
    return &*lookupLists()[n];
}

void pl_Controller::resetLookupLists()
{
    for (auto &list : lookupLists())
        list.reset();
    fullReported().fill(false);
    lookupRequested.fill(false);
}

void pl_Controller::doLOOKUP(const QStringList &args)
{
    const int n = fieldNumber(args, 4);
    if (!isListNumber(n)) {
        JVdialogs::critical(mainWindow, QStringLiteral("Critical!"),
                            QStringLiteral("MAXLISTNUMBER EXCEEDED!"));
        return;
    }
    // The record is the command from its sub-command through its closing tag.
    QString record;
    for (int k = 1; k < args.size(); ++k)
        record += args.at(k) + QLatin1Char('|');

    std::optional<QStringList> &list = lookupLists()[n];
    const QString sub = field(args, 1);
    const QString askAgain = QStringLiteral("SENDCHOICE|0|") + QString::number(n);
    if (sub == QLatin1String("CREATE")) {
        list = QStringList{record};
        fullReported()[n] = false;
    } else if (sub == QLatin1String("CLEAR")) {
        if (list)
            list->clear();
        fullReported()[n] = false;
        respond(field(args, 0), askAgain);
    } else if (sub == QLatin1String("CLEARALL")) {
        resetLookupLists();
        respond(field(args, 0), QStringLiteral("ALLCLEARED"));
    } else if (sub == QLatin1String("ADDITEM")) {
        if (!list) {
            respond(field(args, 0), askAgain);
        } else if (itemCount(*list) < LOOKUP_LIST_ITEMS) {
            list->append(record);
        } else if (!fullReported()[n]) {
            fullReported()[n] = true;
            qCWarning(jvLogDispatcher,
                      "pl_Controller::doLOOKUP list %d holds %d items: further items refused", n,
                      LOOKUP_LIST_ITEMS);
        }
    } else if (sub == QLatin1String("ENDOFDATA")) {
        if (!list) {
            respond(field(args, 0), askAgain);
            return;
        }
        list->append(record);
        // Receivers take their own copy; the table may change while they hold it.
        QStringList copy = *list;
        emit gotList(0, 0, n, &copy, false);
    } else {
        JVglobals::fatalError(QStringLiteral("Unknown <LOOKUP> Subcommand Action=") + sub);
    }
}

void pl_Controller::checkList(ulong querId, int qNumber, int listnum)
{
    if (!isListNumber(listnum)) {
        qCWarning(jvLogDispatcher, "pl_Controller::checkList list %d is outside 0..%d, refused",
                  listnum, LOOKUP_LIST_COUNT - 1);
        return;
    }
    if (const QStringList *list = lookupList(listnum)) {
        QStringList copy = *list;
        emit gotList(querId, qNumber, listnum, &copy, true);
        return;
    }
    if (lookupRequested[listnum])
        return;
    // Set before the answer leaves: a nested request for the same list is already under way.
    lookupRequested[listnum] = true;
    respond(QStringLiteral("<LOOKUP>"),
            QStringLiteral("SENDCHOICE|%1|%2").arg(querId).arg(listnum));
}
