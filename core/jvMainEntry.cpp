// The program's start: application object, widget style, identity, the main window and the
// event loop.

#include "jvMain.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "jvNetwork.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QVersionNumber>
#include <cstdio>
#include <memory>

bool jvMain::qtVersionSupported(const QString &version)
{
    const QVersionNumber number = QVersionNumber::fromString(version);
    return !number.isNull() && number >= QVersionNumber(5, 0);
}

ProgramIdentity jvMain::identityFor(const QString &programName, const QString &applicationDir)
{
    const QString version = JVglobals::clientVersion();
    if (programName.contains(QLatin1String("Ruq")) ||
        programName.contains(QLatin1String("Jolvane"))) {
        return {QStringLiteral("JolvaneLLC"),
                programName + QStringLiteral(" V") + version +
                    QStringLiteral(" Powered by Jolvane Technology, LLC")};
    }
    const QString organisation = QStringLiteral("Halvoren");
    if (programName == QLatin1String("Orlaxis"))
        return {organisation,
                programName + QStringLiteral(" by Halvoren V") + version + QStringLiteral(" ")};
    if (programName == QLatin1String("jvDebug"))
        return {organisation, programName + QStringLiteral(" V") + version +
                                  QStringLiteral(" appPath=") + applicationDir};
    return {organisation,
            programName + QStringLiteral(" V") + version + QStringLiteral(" Powered by Halvoren")};
}

int jvMain::programMain(int &argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    // The web engine is loaded only with the first browser; it needs shared contexts from the
    // start.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);

    if (!qtVersionSupported(QString::fromLatin1(qVersion()))) {
        std::fprintf(stderr, "Need Qt 5.9.1 or later, not %s\n", qVersion());
        return 1;
    }

    QApplication app(argc, argv);

    const bool windowsLook = JVglobals::isWindowsAppearance();
    // Where the platform has no such style (everywhere but Windows) Fusion stands in.
    if (!QApplication::setStyle(windowsLook ? QStringLiteral("windowsvista")
                                            : QStringLiteral("windows")))
        QApplication::setStyle(QStringLiteral("Fusion"));
    JVglobals::setWindowsThemed(windowsLook);

    const QStringList arguments = QCoreApplication::arguments();
    const QString programName = QFileInfo(arguments.value(0)).baseName();
    const ProgramIdentity identity =
        identityFor(programName, QCoreApplication::applicationDirPath());
    QCoreApplication::setOrganizationName(identity.organisation);
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setAttribute(Qt::AA_DontShowShortcutsInContextMenus, false);
    jvNetwork::prepareTrust();

    std::unique_ptr<jvMain> window(new jvMain(nullptr, programName, arguments));
    // A fatal error while the window was built has been shown: the program must not go on.
    if (JVdialogs::fatalRaised())
        return 1;

    window->setWindowTitle(identity.caption);
    if (window->sessionToolbar)
        window->sessionToolbar->hide();
    window->focusLoginField();
    window->show();

    const int result = app.exec();
    window.reset();
    // What went with the main window, and the windows of their own still left (a browser's), are
    // freed while the application still stands: the web engine's end frees every profile left,
    // and a page that outlives its profile is a fault.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QList<QPointer<QWidget>> left;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->parentWidget())
            left << top;
    }
    for (const QPointer<QWidget> &top : left)
        delete top.data();
    return JVdialogs::fatalRaised() ? 1 : result;
}
