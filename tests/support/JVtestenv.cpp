/*
 * Builds the private world each test process runs in, plus helpers the tests share.
 * prepareEnvironment must run before the QApplication exists, because it sets HOME, the XDG
 * folders, the working directory and the platform plugin through environment variables.
 * prepareApplication runs after it and switches the program's seams to scripted boxes and recorded
 * launches. waitScale is computed once and feeds waitLimit, which the redefined QTRY macros and
 * postedEventsDelivered use. checkTestCase inspects the test object's meta-object so that
 * JVtestCase::init, the reset before each test function, cannot be hidden.
 */
#include "JVtestenv.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "core/jvNetwork.h"
#ifdef JV_WITH_TESTSERVER
#include "JVtestServer.h"
#endif

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <limits>
#include <memory>

namespace JVtest {

namespace {
// Points at the static folder made in prepareEnvironment; null until then, so rootDir gives an
// empty string before that call.
QTemporaryDir *root = nullptr;

// Creates the folder with its parents and exports it in the file-name encoding; a failed mkpath is
// not reported.
void setPath(const char *variable, const QString &path)
{
    QDir().mkpath(path);
    qputenv(variable, QFile::encodeName(path));
}
} // namespace

void prepareEnvironment()
{
    // Static, so the folder lasts until process exit and is removed then; the XXXXXX part becomes
    // a unique name, and a second call reuses the same folder.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/jvtest-XXXXXX"));
    root = &dir;
    const QString base = dir.path();
    setPath("HOME", base + QStringLiteral("/home"));
    setPath("XDG_CONFIG_HOME", base + QStringLiteral("/config"));
    setPath("XDG_DATA_HOME", base + QStringLiteral("/data"));
    setPath("XDG_CACHE_HOME", base + QStringLiteral("/cache"));
    const QString runtime = base + QStringLiteral("/runtime");
    setPath("XDG_RUNTIME_DIR", runtime);
    // Owner-only rights, which Qt expects of XDG_RUNTIME_DIR and warns about otherwise.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString work = base + QStringLiteral("/work");
    QDir().mkpath(work);
    // Relative paths a test uses, such as a FIFO it makes, land inside the private tree.
    QDir::setCurrent(work);
    // A platform the caller already chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

void prepareApplication()
{
    JVglobals::initResources();
    JVdialogs::setScripted(true);
    JVlauncher::setRecording(true);
#ifdef JV_WITH_TESTSERVER
    JVtestServer::setWaitScale(waitScale());
#endif
    // With these names QSettings keeps its file under the private XDG_CONFIG_HOME set above.
    QCoreApplication::setOrganizationName(QStringLiteral("JolvaneLLC"));
    QCoreApplication::setApplicationName(QStringLiteral("Jolvane"));
}

QString rootDir()
{
    return root ? root->path() : QString();
}

QString sourceDir()
{
    return QStringLiteral(JV_SOURCE_DIR);
}

QString buildDir()
{
    return QStringLiteral(JV_BUILD_DIR);
}

QString certDir()
{
    return QStringLiteral(JV_BUILD_DIR) + QStringLiteral("/certs");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // Gives the same empty result for an unreadable file and an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write returns false but leaves the partly written file behind.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QString certFile(const QString &name)
{
    return certDir() + QLatin1Char('/') + name;
}

void trustTestServer()
{
    clientName = QStringLiteral("JolvaneV5");
    QSettings settings;
    settings.setValue(jvNetwork::extraCaCertificatesKey, certFile(QStringLiteral("ca.pem")));
    settings.setValue(jvNetwork::allowedCertDomainsKey, QStringLiteral("localhost"));
}

double waitScale()
{
    static const double scale = [] {
        bool ok = false;
        const double fromEnvironment = qEnvironmentVariable("JV_TEST_WAIT_SCALE").toDouble(&ok);
        // Falls back to the build's factor when the variable is unset, not a number, zero or
        // negative: "2.5" gives 2.5, "-1" gives JV_TEST_WAIT_SCALE.
        return ok && fromEnvironment > 0 ? fromEnvironment : double(JV_TEST_WAIT_SCALE);
    }();
    return scale;
}

int waitLimit(int ms)
{
    // Clamped so no wait is shorter than 1 ms and none overflows int: 5000 ms at scale 3 gives
    // 15000, and at scale 0.0001 gives 1.
    return int(qBound(1.0, ms * waitScale(), double(std::numeric_limits<int>::max())));
}

bool postedEventsDelivered()
{
    // Shared: a call that comes after the limit still finds its flag.
    const auto delivered = std::make_shared<bool>(false);
    // The lambda is queued behind the events already posted to the application object's thread, so
    // its flag turning true shows those have been delivered.
    QMetaObject::invokeMethod(
        qApp, [delivered] { *delivered = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&delivered] { return *delivered; }, waitLimit(5000));
}

void resetSeams()
{
    JVdialogs::clear();
    JVlauncher::clear();
}

void checkTestCase(const QObject *testObject)
{
    // Slots of JVtestCase come before those of the classes derived from it.
    const int own = JVtestCase::staticMetaObject.methodCount();
    // indexOfMethod returns the most derived declaration, so an index at or past JVtestCase's
    // method count means a derived class declared init().
    if (testObject->metaObject()->indexOfMethod("init()") >= own)
        qFatal("%s declares init(): it hides the program reset, override initTest() instead",
               testObject->metaObject()->className());
    // QtTest calls only the most derived of these: one a base class declares as well would be
    // skipped without a word.
    for (const char *slot : {"initTestCase()", "cleanup()", "cleanupTestCase()"}) {
        const QMetaObject *found = testObject->metaObject();
        const int index = found->indexOfMethod(slot);
        if (index < 0)
            continue;
        // Climbs to the class whose own methods hold the index, the one that declared the slot.
        while (found->methodOffset() > index)
            found = found->superClass();
        // Any ancestor that also has the slot would have its version hidden by the one found.
        for (const QMetaObject *base = found->superClass(); base; base = base->superClass()) {
            if (base->indexOfMethod(slot) >= 0)
                qFatal("%s declares %s: it hides the one of %s, override its hook instead",
                       found->className(), slot, base->className());
        }
    }
}

} // namespace JVtest

void JVtestCase::init()
{
    // The reset comes first so that initTest starts from a fresh program.
    JVtest::resetProgramState();
    initTest();
}
