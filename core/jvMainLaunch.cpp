// The main window's side of a session's dispatcher: the set-up it is handed, the links to its
// signals, and the places of the launch bar and the drop menu that its server builds.

#include "jvMain.h"

#include "LBAR.h"
#include "SessionButton.h"
#include "dispatcher/pl_Controller.h"
#include "dropMenu.h"
#include "jvWidgetStack.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QVBoxLayout>

pl_SessionSetup jvMain::sessionSetupFor(int n, QWidget *page, SessionButton *button,
                                        int buttonIndex)
{
    pl_SessionSetup setup;
    setup.mainWindow = this;
    setup.sessionArea = page;
    setup.sessionStack = sessionStack;
    setup.sessionToolbar = sessionToolbar;
    setup.sessionButton = button;
    setup.sessionIndex = n;
    setup.lbarIndex = buttonIndex >= 0 ? buttonIndex : -1;
    setup.menuBarOff = menuBarOff;
    setup.helpOn = !helpOff;
    setup.launchPlaces = launchPlaces();
    const QPointer<jvMain> self(this);
    setup.sessionRuns = [self](const QString &startApplication) {
        return self && self->runsApplication(startApplication);
    };
    return setup;
}

void jvMain::linkController(pl_Controller *controller)
{
    connect(controller, &pl_Controller::jvDisconnect, this, &jvMain::jvDisconnect);
    connect(controller, &pl_Controller::sessionStarted, this, &jvMain::sessionStarted);
    connect(controller, &pl_Controller::sessionStopped, this, &jvMain::sessionStopped);
    connect(controller, &pl_Controller::serverREDIRECT, this, &jvMain::serverRedirect);
    connect(controller, &pl_Controller::applicationTimedOut, this, &jvMain::applicationTimedOut);
    // A server asks for a further session the way the launch bar does.
    connect(controller, &pl_Controller::startSession, this,
            [this](const QString &application, const QString &address) {
                connect_server(application, address, -1);
            });
}

int jvMain::sessionOfApplication(const QString &startApplication) const
{
    for (int n = 1; n <= sessionCount; ++n) {
        const QPointer<SessionButton> &button = sessionButtons[size_t(n)];
        // A session whose dispatcher has stopped is on its way out, in the event pass before
        // it is taken down: shown again it would vanish, and the application would have none.
        const pl_Controller *controller = controllers[size_t(n)];
        if (button && button->sessionText() == startApplication &&
            !(controller && controller->isStopped()))
            return n;
    }
    return 0;
}

bool jvMain::runsApplication(const QString &startApplication) const
{
    // The session connect_server switches to for this application, when it is still complete.
    const int n = sessionOfApplication(startApplication);
    return n > 0 && isSessionLive(n) && controllers[size_t(n)];
}

pl_LaunchPlaces jvMain::launchPlaces()
{
    const QPointer<jvMain> self(this);
    pl_LaunchPlaces places;
    places.placeLaunchBar = [self](bool left, const QString &orientation, const QColor &colour) {
        return self ? self->placeLaunchBar(left, orientation, colour) : nullptr;
    };
    places.placeDropMenu = [self](dropMenu *menu) {
        if (self)
            self->placeDropMenu(menu);
    };
    places.unplaceLaunchWidget = [self](QObject *launchWidget) {
        if (self)
            self->unplaceLaunchWidget(launchWidget);
    };
    // The bar is the program's, not this window's: it is read without the window.
    places.placedLaunchBar = [] { return lbarWidget.data(); };
    return places;
}

LBAR *jvMain::placeLaunchBar(bool left, const QString &orientation, const QColor &colour)
{
    QBoxLayout *box = left ? static_cast<QBoxLayout *>(lowerBox.data()) : upperBox.data();
    if (!mainWidget || !box)
        return nullptr;
    auto *bar = new LBAR(mainWidget, orientation, colour);
    box->insertWidget(0, bar);
    bar->show();
    // Linked here, not through the dispatcher that built the bar: the bar outlives that
    // dispatcher's signals, which are cut the moment its session ends, and a click on it then
    // must still open a session.
    connect(bar, &LBAR::startSession, this, &jvMain::connect_server);
    connect(this, &jvMain::toggleLbarView, bar, &LBAR::toggleView);
    setLbarWidget(bar);
    return bar;
}

void jvMain::placeDropMenu(dropMenu *menu)
{
    connect(menu, &dropMenu::startSession, this, &jvMain::connect_server);
    setDropMenu(menu);
}

void jvMain::unplaceLaunchWidget(QObject *launchWidget)
{
    if (!launchWidget)
        return;
    if (lbarWidget == launchWidget)
        setLbarWidget(nullptr);
    if (serverDropMenu == launchWidget)
        setDropMenu(nullptr);
}
