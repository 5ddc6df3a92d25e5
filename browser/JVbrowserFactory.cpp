/*
 * Makes embedded browsers for the rest of the program by loading a browser plugin on first need
 * and asking it for a widget, unless a test maker is in place. Until some browser has been made,
 * create() first checks that the web engine's helper program exists. It then loads the module from
 * an optional test folder or the program's folder and keeps it for the run. Every failure is
 * logged, and only the first one per run is shown to the user. openInBrowser() and
 * openLaunchPage() reuse a caller's browser or make one through create(), then navigate it.
 */
#include "JVbrowserFactory.h"

#include "core/JVdialogs.h"
#include "core/JVlogging.h"
#include "core/platform/JVplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QTimer>

JVbrowserWidget::JVbrowserWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , FocusStop(this)
{
}

JVbrowserWidget::~JVbrowserWidget() = default;

int JVbrowserWidget::accountLevel = 0;

namespace {

// These are function-local statics, so they are built on first use; an empty maker means the
// module is used.
JVbrowserFactory::Maker &testMaker()
{
    static JVbrowserFactory::Maker maker;
    return maker;
}

QString &moduleDirectory()
{
    static QString directory;
    return directory;
}

QString &lastError()
{
    static QString error;
    return error;
}

// The plugin instance is set only on a successful load and never cleared, so later calls return it
// at once.
JVbrowserModule *loadedModule = nullptr;
// The user hears once per run that no page can be shown.
bool failureTold = false;
// The web engine runs once a browser was made; it is readied only before that.
bool engineStarted = false;

const char *const moduleBaseName = "jvbrowser";

// Tries each folder in order and returns the first plugin that casts to JVbrowserModule; each miss
// adds a reason, and if none works the reasons are joined into lastError().
JVbrowserModule *loadModule()
{
    if (loadedModule)
        return loadedModule;
    QStringList folders;
    if (!moduleDirectory().isEmpty())
        folders << moduleDirectory();
    folders << QCoreApplication::applicationDirPath();
    QStringList errors;
    for (const QString &folder : qAsConst(folders)) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(moduleBaseName));
        QPluginLoader loader(path);
        // A missing file is reported as "not found" instead of with the loader's message, and the
        // next folder is tried.
        if (!QFileInfo::exists(loader.fileName())) {
            errors << QStringLiteral("%1: not found").arg(path);
            continue;
        }
        QObject *instance = loader.instance();
        auto *module = qobject_cast<JVbrowserModule *>(instance);
        if (module) {
            loadedModule = module;
            lastError().clear();
            return module;
        }
        errors << loader.errorString();
    }
    // With two folders that both lack the file, the error reads "<testdir>/jvbrowser: not found;
    // <appdir>/jvbrowser: not found".
    lastError() = errors.join(QStringLiteral("; "));
    return nullptr;
}

// Tells the user, once the caller is done (its own state must not change under the box's
// loop), that no page can be shown, and why.
void tellUnavailable(const QString &text)
{
    if (failureTold)
        return;
    failureTold = true;
    // A zero-delay timer shows the box from the event loop after the current call chain has
    // returned; failureTold is already set, so a second failure before then posts nothing.
    QTimer::singleShot(0, qApp, [text] {
        JVdialogs::warning(nullptr, QStringLiteral("Browser unavailable"), text);
    });
}

// Where the web engine looks for its helper program, in its own order.
QStringList engineHelperCandidates()
{
    const QString helper = QStringLiteral("QtWebEngineProcess");
    const QString fromEnvironment = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    return {QLibraryInfo::location(QLibraryInfo::LibraryExecutablesPath) + QLatin1Char('/') +
                helper,
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + helper};
}

} // namespace

QString JVbrowserFactory::prepareEngine(bool runningAsRoot)
{
    // The variable is set only when it is not already "1", so later calls in the same process log
    // no further warning.
    if (runningAsRoot &&
        qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QLatin1String("1")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qCWarning(jvLogBrowser,
                  "JVbrowserFactory::prepareEngine running as root: the web engine starts without "
                  "its sandbox");
    }
    // Without its helper the engine ends the whole program at its start.
    const QStringList candidates = engineHelperCandidates();
    // One executable candidate is enough; a path from the environment replaces both default
    // locations.
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isExecutable())
            return QString();
    }
    return QStringLiteral("The web engine's helper program is missing: ") +
           candidates.join(QStringLiteral(", "));
}

JVbrowserWidget *JVbrowserFactory::create(const QUrl &, QWidget *parent, const QString &,
                                          const QString &objectName, int, int skipWindowFlag)
{
    // A test maker skips both the engine check and the module.
    if (testMaker())
        return testMaker()(parent, objectName, skipWindowFlag);
    // This check runs on each call until some browser has been made; a failed check returns before
    // the module is loaded.
    if (!engineStarted) {
        const QString problem = prepareEngine(JVplatform::runsAsRoot());
        if (!problem.isEmpty()) {
            qCWarning(jvLogBrowser, "JVbrowserFactory: the web engine cannot start: %s",
                      qPrintable(problem));
            tellUnavailable(
                QStringLiteral("Web pages cannot be shown: the web engine cannot start.\n\n") +
                problem);
            return nullptr;
        }
    }
    JVbrowserModule *module = loadModule();
    if (!module) {
        qCWarning(jvLogBrowser, "JVbrowserFactory: the browser module cannot be loaded: %s",
                  qPrintable(lastError()));
        tellUnavailable(QStringLiteral("Web pages cannot be shown: the browser module could not "
                                       "be loaded.\n\n") +
                        lastError());
        return nullptr;
    }
    JVbrowserWidget *browser = module->createBrowser(parent, objectName, skipWindowFlag);
    // Once any call has returned a browser, this stays true.
    engineStarted = engineStarted || browser;
    return browser;
}

bool JVbrowserFactory::openInBrowser(QPointer<QWidget> &slot, const QUrl &url, const QString &title,
                                     const QString &objectName)
{
    // The slot may be empty, already deleted, or hold a widget of another type; in each case a new
    // browser takes its place.
    auto *browser = qobject_cast<JVbrowserWidget *>(slot.data());
    if (!browser) {
        browser = create(url, nullptr, title, objectName, 0, 0);
        if (!browser)
            return false;
        slot = browser;
    } else {
        // A reused browser picks up the saved zoom before navigating; a new one skips this step.
        browser->applySavedZoom();
    }
    browser->navigate(url, title, true);
    return true;
}

QWidget *JVbrowserFactory::openLaunchPage(const LaunchRule::BrowserRequest &request)
{
    // request.existing is left unchanged; the caller gets the browser only through the return
    // value.
    auto *browser = qobject_cast<JVbrowserWidget *>(request.existing);
    if (!browser) {
        browser = create(request.url, request.parent, request.title, request.objectName, 0,
                         request.windowFlag);
        if (!browser)
            return nullptr;
    } else {
        browser->applySavedZoom();
    }
    browser->navigate(request.url, request.title, true);
    return browser;
}

bool JVbrowserFactory::moduleLoaded()
{
    return loadedModule != nullptr;
}

QString JVbrowserFactory::loadError()
{
    return lastError();
}

// The cached module, the module folder, the last error and the engine state are kept.
void JVbrowserFactory::resetProgramWide()
{
    testMaker() = Maker();
    failureTold = false;
}

void JVbrowserFactory::setMaker(Maker maker)
{
    testMaker() = std::move(maker);
}

void JVbrowserFactory::setModuleDirectory(const QString &directory)
{
    moduleDirectory() = directory;
}
