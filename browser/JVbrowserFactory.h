#pragma once
// The one road by which the program makes an embedded browser. The first browser loads the
// browser module (and with it the web engine); a test can put its own maker in place.

#include "JVbrowserWidget.h"
#include "core/LaunchEntry.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class JVbrowserFactory
{
public:
    using Maker = std::function<JVbrowserWidget *(QWidget *parent, const QString &objectName,
                                                  int skipWindowFlag)>;

    // A new browser, or null (with one diagnostic line) when the module cannot be loaded; the
    // first such failure of a run is also told to the user in a box, once the caller has
    // returned. The url, title and notFile are not used: the page and its title come with
    // navigate().
    static JVbrowserWidget *create(const QUrl &url, QWidget *parent, const QString &title,
                                   const QString &objectName, int notFile, int skipWindowFlag);

    // Shows url in the browser a caller keeps (the launch bar's and the drop menu's), making it
    // on first use; false when no browser could be made.
    static bool openInBrowser(QPointer<QWidget> &slot, const QUrl &url, const QString &title,
                              const QString &objectName);

    // The launch bar's and drop menu's "browser.bat" entries: navigates the browser they keep,
    // or makes one with their parent and window flag; the browser showing the page, or null.
    static QWidget *openLaunchPage(const LaunchRule::BrowserRequest &request);

    // Readies the web engine's start: run as root, it starts without its sandbox, which it
    // otherwise refuses to do, and says so in one diagnostic line. Gives why the engine cannot
    // start (its helper program is missing), empty when it can.
    static QString prepareEngine(bool runningAsRoot);

    // True once the module is loaded in this process.
    static bool moduleLoaded();
    // Why the module could not be loaded, empty when it could.
    static QString loadError();

    // ---- tests ----
    // No maker, and a load failure not yet told.
    static void resetProgramWide();
    // A maker in place of the module (an empty one restores the module).
    static void setMaker(Maker maker);
    // A folder searched before the program's own folder for the module.
    static void setModuleDirectory(const QString &directory);
};
