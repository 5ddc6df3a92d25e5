// Feeds arbitrary server text to a session's dispatcher with every command's handler live, on a
// session page of a main window as the program makes it. What leaves the program goes through
// the seams: boxes and dialogs are answered by script, programs and URLs only recorded, browsers
// are stand-ins without a web engine, and the connection (so every file transfer's own data
// connection too) points at a loopback port where nothing listens. Fatal errors are recorded and
// end the input. Nothing is compared: a crash, a sanitizer finding or a hang is the finding.
// Each line of the input is one delivery.

#include "FuzzHome.h"
#include "JVsessionFixture.h"
#include "browser/JVbrowserFactory.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/SessionButton.h"
#include "core/jvNetwork.h"
#include "core/widgets/jvGridLayout.h"
#include "dispatcher/pl_AccountControl.h"
#include "dispatcher/pl_Controller.h"
#include "dispatcher/pl_ControllerCount.h"
#include "dispatcher/pl_Inactivity.h"
#include "dispatcher/pl_LookupStore.h"
#include "files/FileMove.h"
#include "print/JVprintSeam.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <cstdlib>
#include <memory>

namespace {

class StandInBrowser : public JVbrowserWidget
{
public:
    StandInBrowser(QWidget *parent, int number)
        : JVbrowserWidget(parent)
        , number(number)
    {
    }
    int id() const override { return number; }
    void navigate(const QUrl &, const QString &title, bool) override { setWindowTitle(title); }
    void applySavedZoom() override {}
    void setAuthUser(const QString &) override {}
    void setAuthRetryPassword(const QString &) override {}
    void setAuthPassword(const QString &) override {}
    void setSessionHost(const QString &) override {}

private:
    int number;
};

struct World
{
    QTemporaryDir home;
    QMainWindow *mainWindow = nullptr;
    QStackedWidget *stack = nullptr;
    QToolBar *toolbar = nullptr;
    SessionButton *button = nullptr;
    jvNetwork *connection = nullptr;
    QSet<QWidget *> kept;
    int answerCount = 0;
};

World *world = nullptr;

// Boxes take their default button; other requests are answered in turn with something to work on
// and with "cancelled", so that both roads of each dialog are taken.
QVariant answer(const JVdialogs::Request &request, QDialog *)
{
    const bool give = (world->answerCount++ % 2) == 0;
    const QString dir = world->home.path();
    switch (request.kind) {
    case JVdialogs::MessageBox:
    case JVdialogs::FatalError:
        return QVariant();
    case JVdialogs::InputText:
    case JVdialogs::InputItem:
        return give ? QVariant(QStringLiteral("fuzz|<x>^~")) : QVariant();
    case JVdialogs::InputInt:
        return give ? QVariant(7) : QVariant();
    case JVdialogs::OpenFile:
        return give ? QVariant(dir + QStringLiteral("/upload.txt")) : QVariant();
    case JVdialogs::OpenFiles:
        return give ? QVariant(QStringList{dir + QStringLiteral("/upload.txt")}) : QVariant();
    case JVdialogs::SaveFile:
        return give ? QVariant(dir + QStringLiteral("/saved.txt")) : QVariant();
    case JVdialogs::Directory:
        return give ? QVariant(dir) : QVariant();
    case JVdialogs::Dialog:
        return give ? QVariant(int(QDialog::Accepted)) : QVariant(int(QDialog::Rejected));
    case JVdialogs::PopupMenu:
        return give ? QVariant(0) : QVariant(-1);
    default:
        return QVariant();
    }
}

// Everything one input left behind goes before the next, so that each input starts alike.
void clearUp()
{
    for (FileMove *move : FileMove::liveTransfers())
        delete move;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (!world->kept.contains(widget))
            delete widget;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Kept for the whole run, like the application object. Transfers to a bare file name write
    // in the working directory, the home folder.
    world = new World;
    startInOwnHome(&world->home, argc, argv);
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
    JVbrowserFactory::setMaker([](QWidget *parent, const QString &, int) -> JVbrowserWidget * {
        static int count = 0;
        return new StandInBrowser(parent, ++count);
    });
    JVprintSeam::setViewerFactory(
        [](QWidget *, const QString &, const QString &) -> JVpMain * { return nullptr; });
    JVglobals::initResources();
    JVglobals::initThemes();
    QFile upload(world->home.path() + QStringLiteral("/upload.txt"));
    if (upload.open(QIODevice::WriteOnly))
        upload.write("a file to send\n");

    world->mainWindow = new QMainWindow;
    world->stack = new QStackedWidget(world->mainWindow);
    world->mainWindow->setCentralWidget(world->stack);
    world->toolbar = world->mainWindow->addToolBar(QStringLiteral("sessions"));
    world->button = new SessionButton(1, world->toolbar, QStringLiteral("Session"));
    world->toolbar->addWidget(world->button);
    world->mainWindow->resize(1000, 800);
    world->kept.insert(world->mainWindow);
    // Port 1 on loopback refuses at once: transfers fail on their own road.
    world->connection = new jvNetwork(QStringLiteral("127.0.0.1"), 1, nullptr, "fuzz", 0);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    JVdialogs::setHandler(answer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromLatin1(reinterpret_cast<const char *>(data), int(size));
    JVdialogs::clear();
    JVdialogs::setHandler(answer);
    JVlauncher::clear();
    pl_Inactivity::reset();
    pl_LookupStore::reset();
    pl_ControllerCount::reset();
    pl_AccountControl::reset();
    world->answerCount = 0;
    {
        auto *page = new QWidget;
        new jvGridLayout(page, 100, 100, 0, -1);
        world->stack->addWidget(page);
        world->stack->setCurrentWidget(page);
        QPointer<QWidget> pagePointer(page);
        // Without its own connection: answers go nowhere, and no socket ends the session.
        auto controller = std::make_unique<pl_Controller>(nullptr, nullptr, QString(), QString());
        JVsessionFixture::dispatcherConnection(controller.get()) = world->connection;
        pl_SessionSetup setup;
        setup.mainWindow = world->mainWindow;
        setup.sessionArea = page;
        setup.sessionStack = world->stack;
        setup.sessionToolbar = world->toolbar;
        setup.sessionButton = world->button;
        setup.sessionIndex = 1;
        controller->attachSession(setup);
        QPointer<pl_Controller> alive(controller.get());
        for (const QString &line : input.split(QLatin1Char('\n'))) {
            if (!alive || alive->isStopped() || JVdialogs::fatalRaised())
                break;
            alive->processText(line + QLatin1Char('\n'));
            QCoreApplication::processEvents();
        }
        if (!alive)
            controller.release();
        controller.reset();
        delete pagePointer.data();
    }
    clearUp();
    return 0;
}
