// The "<LOOKUP>" command: the server's lookup lists, kept once for the whole program, and the
// road by which fields and grid cells ask for them.

#include "pl_Controller.h"
#include "pl_LookupStore.h"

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
std::array<bool, LOOKUP_LIST_COUNT> &reportedLists()
{
    static std::array<bool, LOOKUP_LIST_COUNT> reported = {};
    return reported;
}

// The lists a field asked the server for; each is asked once until it came or a reset.
std::array<bool, LOOKUP_LIST_COUNT> &requestedLists()
{
    static std::array<bool, LOOKUP_LIST_COUNT> requested = {};
    return requested;
}

// The items of a list: its records without the CREATE record that heads it.
int itemCount(const QStringList &list)
{
    return list.isEmpty() || !list.first().startsWith(QLatin1String("CREATE|"))
               ? int(list.size())
               : int(list.size()) - 1;
}

} // namespace

bool pl_LookupStore::isListNumber(int n)
{
    return n >= 0 && n < LOOKUP_LIST_COUNT;
}

const QStringList *pl_LookupStore::list(int n)
{
    if (!isListNumber(n) || !lookupLists()[n])
        return nullptr;
    return &*lookupLists()[n];
}

std::optional<QStringList> &pl_LookupStore::entry(int n)
{
    return lookupLists()[size_t(n)];
}

bool &pl_LookupStore::fullReported(int n)
{
    return reportedLists()[size_t(n)];
}

bool &pl_LookupStore::requested(int n)
{
    return requestedLists()[size_t(n)];
}

void pl_LookupStore::forgetRequests()
{
    requestedLists().fill(false);
}

void pl_LookupStore::reset()
{
    for (auto &list : lookupLists())
        list.reset();
    reportedLists().fill(false);
    forgetRequests();
}

const QStringList *pl_Controller::lookupList(int n)
{
    return pl_LookupStore::list(n);
}

void pl_Controller::doLOOKUP(const QStringList &args)
{
    const int n = fieldNumber(args, 4);
    if (!pl_LookupStore::isListNumber(n)) {
        JVdialogs::critical(mainWindow, QStringLiteral("Critical!"),
                            QStringLiteral("MAXLISTNUMBER EXCEEDED!"));
        return;
    }
    // The record is the command from its sub-command through its closing tag.
    QString record;
    for (int k = 1; k < args.size(); ++k)
        record += args.at(k) + QLatin1Char('|');

    std::optional<QStringList> &list = pl_LookupStore::entry(n);
    const QString sub = field(args, 1);
    const QString askAgain = QStringLiteral("SENDCHOICE|0|") + QString::number(n);
    if (sub == QLatin1String("CREATE")) {
        list = QStringList{record};
        pl_LookupStore::fullReported(n) = false;
    } else if (sub == QLatin1String("CLEAR")) {
        if (list)
            list->clear();
        pl_LookupStore::fullReported(n) = false;
        respond(field(args, 0), askAgain);
    } else if (sub == QLatin1String("CLEARALL")) {
        pl_LookupStore::reset();
        respond(field(args, 0), QStringLiteral("ALLCLEARED"));
    } else if (sub == QLatin1String("ADDITEM")) {
        if (!list) {
            respond(field(args, 0), askAgain);
        } else if (itemCount(*list) < LOOKUP_LIST_ITEMS) {
            list->append(record);
        } else if (!pl_LookupStore::fullReported(n)) {
            pl_LookupStore::fullReported(n) = true;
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
    if (!pl_LookupStore::isListNumber(listnum)) {
        qCWarning(jvLogDispatcher, "pl_Controller::checkList list %d is outside 0..%d, refused",
                  listnum, LOOKUP_LIST_COUNT - 1);
        return;
    }
    if (const QStringList *list = lookupList(listnum)) {
        QStringList copy = *list;
        emit gotList(querId, qNumber, listnum, &copy, true);
        return;
    }
    if (pl_LookupStore::requested(listnum))
        return;
    // Set before the answer leaves: a nested request for the same list is already under way.
    pl_LookupStore::requested(listnum) = true;
    respond(commandTags[CMD_LOOKUP], QStringLiteral("SENDCHOICE|%1|%2").arg(querId).arg(listnum));
}
