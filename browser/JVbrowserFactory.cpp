#include "JVbrowserFactory.h"

#include "core/JVdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QTimer>

JVbrowserWidget::~JVbrowserWidget() = default;

int JVbrowserWidget::accountLevel = 0;

namespace {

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

JVbrowserModule *loadedModule = nullptr;
// The user hears once per run that no page can be shown.
bool failureTold = false;

const char *const moduleBaseName = "jvbrowser";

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
    lastError() = errors.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

JVbrowserWidget *JVbrowserFactory::create(const QUrl &, QWidget *parent, const QString &,
                                          const QString &objectName, int, int skipWindowFlag)
{
    if (testMaker())
        return testMaker()(parent, objectName, skipWindowFlag);
    JVbrowserModule *module = loadModule();
    if (!module) {
        qWarning("JVbrowserFactory: the browser module cannot be loaded: %s",
                 qPrintable(lastError()));
        if (!failureTold) {
            failureTold = true;
            // After the caller is done: its own state must not change under the box's loop.
            const QString why = lastError();
            QTimer::singleShot(0, qApp, [why] {
                JVdialogs::warning(nullptr, QStringLiteral("Browser unavailable"),
                                   QStringLiteral("Web pages cannot be shown: the browser module "
                                                  "could not be loaded.\n\n") +
                                       why);
            });
        }
        return nullptr;
    }
    return module->createBrowser(parent, objectName, skipWindowFlag);
}

bool JVbrowserFactory::openInBrowser(QPointer<QWidget> &slot, const QUrl &url, const QString &title,
                                     const QString &objectName)
{
    auto *browser = qobject_cast<JVbrowserWidget *>(slot.data());
    if (!browser) {
        browser = create(url, nullptr, title, objectName, 0, 0);
        if (!browser)
            return false;
        slot = browser;
    } else {
        browser->applySavedZoom();
    }
    browser->navigate(url, title, true);
    return true;
}

QWidget *JVbrowserFactory::openLaunchPage(const LaunchRule::BrowserRequest &request)
{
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
