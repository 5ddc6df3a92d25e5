#pragma once
// The server's lookup lists, kept once for the whole program, and the lists a field has asked
// the server for. Defined beside the "<LOOKUP>" command that fills them.

#include <QStringList>
#include <optional>

class pl_LookupStore
{
public:
    // The list of number n as the server sent it so far, or null when there is none (never
    // created, removed, or n outside the table).
    static const QStringList *list(int n);
    // The table entry of list n, empty when the server has not created it; n must be a list
    // number.
    static std::optional<QStringList> &entry(int n);
    // Whether the refused items of list n were reported already; a new list reports again.
    static bool &fullReported(int n);
    // Whether list n was asked of the server since the last reset.
    static bool &requested(int n);
    // Every request forgotten (a new session asks afresh).
    static void forgetRequests();
    // Forgets every list and every outstanding request.
    static void reset();
    static bool isListNumber(int n);
};
