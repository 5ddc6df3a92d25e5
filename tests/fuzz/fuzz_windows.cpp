// Feeds arbitrary command lines to a session's dispatcher with the window commands that exist
// built for real, on a session page as the main window makes it. Nothing is compared: any
// crash, sanitizer finding or hang is the finding. Each line of the input is one delivery.

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_Controller.h"
#include "forms/Form.h"

#include <QApplication>
#include <QWidget>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Kept for the whole run and never torn down, so that no exit-time leak check sees Qt's
    // platform objects half destroyed.
    static QApplication *app = new QApplication(*argc, *argv);
    Q_UNUSED(app);
    JVdialogs::setScripted(true);
    // Server text names programs to start: the fuzzer only records them.
    JVlauncher::setRecording(true);
    JVglobals::initResources();
    JVglobals::initThemes();
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    JVdialogs::clear();
    JVlauncher::clear();
    {
        auto page = std::make_unique<QWidget>();
        page->resize(1000, 800);
        new jvGridLayout(page.get(), 100, 100, 0, -1);
        auto controller = std::make_unique<pl_Controller>(nullptr, nullptr, QString(), QString());
        pl_SessionSetup setup;
        setup.sessionArea = page.get();
        setup.sessionIndex = 1;
        controller->attachSession(setup);
        for (const QString &line : input.split(QLatin1Char('\n'))) {
            if (controller->isStopped() || JVdialogs::fatalRaised())
                break;
            controller->processText(line + QLatin1Char('\n'));
            QCoreApplication::processEvents();
        }
    }
    // Windows without a parent (POPUP) outlive the page; the next input starts with none.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<Form *>(widget))
            delete widget;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
