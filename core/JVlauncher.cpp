/*
 * Routes every outside action (detached starts, waited-for processes, restarting this program,
 * opening URLs, quitting) through static functions that either perform it or, while recording is
 * on, only note it. All of them share one LauncherState reached through state(). A test calls
 * setRecording, then runs the code under test, then reads started(), openedUrls() and the
 * counters, and finally calls clear(). While recording, each call returns the stored result
 * instead of acting, and quits are only counted.
 */
#include "JVlauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <utility>

namespace {
// Every field keeps its value across calls until clear(); setRecording changes only recording and
// result.
struct LauncherState
{
    bool recording = false;
    bool result = true;
    QList<JVlauncher::Started> started;
    QList<QUrl> urls;
    int restarts = 0;
    int quits = 0;
    int lastQuitStatus = 0;
    QList<int> quitDelays;
    // A recorded process never runs, so its end never frees it: the recording does, when cleared.
    QList<QPointer<QProcess>> recordedProcesses;
};

LauncherState &state()
{
    // A function-local static is built on first use, so no order of start-up matters.
    static LauncherState s;
    return s;
}
} // namespace

bool JVlauncher::startDetached(const QString &program, const QStringList &arguments,
                               const QString &workingDirectory)
{
    LauncherState &s = state();
    if (s.recording) {
        s.started << Started{program, arguments, workingDirectory};
        return s.result;
    }
    return QProcess::startDetached(program, arguments, workingDirectory);
}

bool JVlauncher::startProcess(QProcess *process, const QString &program,
                              const QStringList &arguments)
{
    LauncherState &s = state();
    if (s.recording) {
        s.started << Started{program, arguments, process->workingDirectory()};
        s.recordedProcesses << process;
        return s.result;
    }
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments, QIODevice::ReadWrite);
    // Right after start() the process is only starting; it runs once the start is confirmed.
    return process->waitForStarted();
}

bool JVlauncher::restartProgram(const QStringList &arguments)
{
    LauncherState &s = state();
    if (s.recording) {
        ++s.restarts;
        s.started << Started{QCoreApplication::applicationFilePath(), arguments, QString()};
        return s.result;
    }
    // The start-up changes the working directory, so argv[0] may no longer resolve.
    return QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

bool JVlauncher::openUrl(const QUrl &url)
{
    LauncherState &s = state();
    if (s.recording) {
        s.urls << url;
        return s.result;
    }
    return QDesktopServices::openUrl(url);
}

void JVlauncher::quitProgram(int status)
{
    LauncherState &s = state();
    if (s.recording) {
        ++s.quits;
        s.lastQuitStatus = status;
        return;
    }
    // Queued, so that a quit asked for before the event loop runs still ends it.
    QMetaObject::invokeMethod(
        qApp, [status] { QCoreApplication::exit(status); }, Qt::QueuedConnection);
}

void JVlauncher::quitProgramAfter(int msec, int status)
{
    LauncherState &s = state();
    if (s.recording) {
        s.quitDelays << msec;
        // Going through quitProgram keeps the counters in step: quitProgramAfter(500, 2) leaves
        // quitDelays [500], quitCount 1 and lastQuitStatus 2 at once.
        quitProgram(status);
        return;
    }
    QTimer::singleShot(msec, qApp, [status] { QCoreApplication::exit(status); });
}

void JVlauncher::setRecording(bool on, bool result)
{
    state().recording = on;
    // The result is stored even when recording is switched off, where it has no effect until
    // recording is on again.
    state().result = result;
}

QList<JVlauncher::Started> JVlauncher::started()
{
    return state().started;
}

QList<QUrl> JVlauncher::openedUrls()
{
    return state().urls;
}

int JVlauncher::restartCount()
{
    return state().restarts;
}

int JVlauncher::quitCount()
{
    return state().quits;
}

int JVlauncher::lastQuitStatus()
{
    return state().lastQuitStatus;
}

QList<int> JVlauncher::quitDelays()
{
    return state().quitDelays;
}

void JVlauncher::clear()
{
    state().started.clear();
    state().urls.clear();
    state().restarts = 0;
    state().quits = 0;
    state().lastQuitStatus = 0;
    state().quitDelays.clear();
    // The list is taken out before any deletion, so the stored list is empty afterwards whatever
    // the loop skips.
    const QList<QPointer<QProcess>> recorded = std::exchange(state().recordedProcesses, {});
    for (const QPointer<QProcess> &process : recorded) {
        // A process already destroyed reads as null through QPointer and is skipped, and a running
        // one is left alone.
        if (process && process->state() == QProcess::NotRunning)
            delete process.data();
    }
}
