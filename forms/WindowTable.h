#pragma once
// What the numbered window tables of forms, tab forms and list windows share: entry 0 stays
// unused, so a window's number is never 0.

#include <QString>

#include <array>

template<typename Window, std::size_t Size>
int firstFreeEntry(const std::array<Window, Size> &table)
{
    for (int i = 1; i < int(Size); ++i) {
        if (!table[i])
            return i;
    }
    return 0;
}

// Ends the program on a full table; `what` names the table and opens the message.
void reportWindowTableFull(const QString &what);
