/*
 * Ends the program through the global fatal error, adding a call-support notice after the table's
 * name.
 */
#include "WindowTable.h"

#include "core/JVglobals.h"

void reportWindowTableFull(const QString &what)
{
    JVglobals::fatalError(what + QStringLiteral("An internal error occurred. Please call technical "
                                                "support!\n\n\nApplication will now exit."));
}
