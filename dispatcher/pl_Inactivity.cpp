/*
 * Resets the shared inactivity state, deleting any open inactivity question.
 */
#include "pl_Inactivity.h"

#include <QMessageBox>

void pl_Inactivity::reset()
{
    // The QPointer yields null once the box is gone, making this delete a no-op.
    delete box.data();
    activityMinute = 0;
    confirmedMinute = 0;
    shown = false;
}
