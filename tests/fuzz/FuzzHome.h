#pragma once
// The start of a fuzz target that writes files or settings: the offscreen platform, HOME and the
// XDG folders inside a folder of its own that is also the working directory (so every path given
// to the fuzzer must be absolute) and is removed at exit, a silent message log, and the
// application object. The object is kept for the whole run and never torn down, so that no
// exit-time leak check sees Qt's platform objects half destroyed.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdlib>

inline void startInOwnHome(QTemporaryDir *home, int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QByteArray path = home->path().toLocal8Bit();
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    QDir::setCurrent(home->path());
    static QTemporaryDir *removed = home;
    std::atexit([] { removed->remove(); });
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}
