#pragma once
// The one road to the world outside the program: starting programs, restarting ourselves and
// opening URLs with the default application. Tests replace the whole road with a recorder.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QProcess;

class JVlauncher
{
public:
    struct Started
    {
        QString program;
        QStringList arguments;
        QString workingDirectory;
    };

    // Starts a detached process from a program and an argument list (never through a shell).
    static bool startDetached(const QString &program, const QStringList &arguments,
                              const QString &workingDirectory = QString());
    // Starts a program the session waits for, from a program and an argument list (never through
    // a shell), in the process's own working directory, with stdin a pipe and its output sent to
    // the null device so that a chatty program never blocks. True once the program runs.
    static bool startProcess(QProcess *process, const QString &program,
                             const QStringList &arguments);
    // Starts a new copy of this program with the given arguments.
    static bool restartProgram(const QStringList &arguments);
    static bool openUrl(const QUrl &url);
    // Ends the program's event loop; the program exits with `status`.
    static void quitProgram(int status = 0);
    // The same, `msec` milliseconds from now.
    static void quitProgramAfter(int msec, int status = 0);

    // ---- tests ----
    // While recording, nothing is started; every request is kept and answered with `result`
    // (a recorded startProcess leaves its process not running).
    static void setRecording(bool on, bool result = true);
    static QList<Started> started();
    static QList<QUrl> openedUrls();
    static int restartCount();
    // While recording, quitProgram only counts: a test's own event loops keep running.
    static int quitCount();
    // The status the last recorded quit asked for.
    static int lastQuitStatus();
    // The delays of the recorded quitProgramAfter calls (each also counts as a quit at once).
    static QList<int> quitDelays();
    static void clear();
};
