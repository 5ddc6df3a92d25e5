#pragma once
// The program's inactivity state, shared by every session: when a command line last counted as
// activity, when the user last confirmed being there, and the one inactivity question while it
// is open.

#include <QPointer>
#include <QtGlobal>

class QMessageBox;

class pl_Inactivity
{
public:
    static qint64 lastActivityMinute() { return activityMinute; }
    static void setLastActivityMinute(qint64 minute) { activityMinute = minute; }
    static qint64 lastConfirmedMinute() { return confirmedMinute; }
    static void setLastConfirmedMinute(qint64 minute) { confirmedMinute = minute; }
    static bool warningShown() { return shown; }
    static void setWarningShown(bool on) { shown = on; }
    static QMessageBox *question() { return box; }
    static void setQuestion(QMessageBox *question) { box = question; }
    // Back to the start; an open question is closed.
    static void reset();

private:
    static inline qint64 activityMinute = 0;
    static inline qint64 confirmedMinute = 0;
    static inline bool shown = false;
    static inline QPointer<QMessageBox> box;
};
