#pragma once
// Every test process runs in a private world: its own HOME, XDG folders and working directory,
// the offscreen platform, scripted dialogs and a recording launcher.

#include <QApplication>
#include <QString>
#include <QtTest>
#include <type_traits>

namespace JVtest {

// Before the application object: private folders and environment.
void prepareEnvironment();
// After the application object: scripted boxes, recorded launches, identity.
void prepareApplication();

// The private root folder of this test process.
QString rootDir();
QString sourceDir();
QString buildDir();
// Where the build put the test certificates (CA, server, and the bad ones), and one of them.
QString certDir();
QString certFile(const QString &name);
// Points the client's settings at the test CA and accepts "localhost" certificates, and gives
// the program its client name, as for a real login against the test server.
void trustTestServer();

// Whole-file helpers for tests that check bytes on disk: an unreadable file reads as empty, and
// writeFile reports whether every byte was written.
QByteArray readFile(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// How many times longer than on a plain build a wait may take before it gives up: the build's
// own factor (the sanitizer build runs several times slower), or the environment's
// JV_TEST_WAIT_SCALE when that holds a positive number. Only limits scale; a wait still ends as
// soon as its cause is seen.
double waitScale();
// The limit of a wait that takes `ms` on a plain build, scaled.
int waitLimit(int ms);

// Returns once every event posted so far has been delivered: a call queued now has run (false
// when it did not within the limit). Proves that nothing an event already queued would do is
// still to come.
bool postedEventsDelivered();

// Empties the scripted dialog and launcher records.
void resetSeams();

// Puts every program-wide value back to its start: windows on their way out freed, the window
// tables, the session counters and flags, the settings copies, the clock, the seams (scripted
// boxes, recorded launches, plain saves) and the wait cursor. Runs before each test function.
void resetProgramState();

// Runs the test functions, then frees what is still under way (file transfers waiting out their
// delays, windows on their way out, recorded processes), so that a leak check at exit sees only
// leaks. Gives qExec's status.
int runTests(QObject *testObject, int argc, char **argv);

// Fails the run when a test class would skip the reset: its own init() slot hides the base's.
void checkTestCase(const QObject *testObject);

} // namespace JVtest

// Qt's tries give up after a fixed 5 s; here the limit scales like every other wait.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define QTRY_VERIFY(expr) QTRY_VERIFY_WITH_TIMEOUT((expr), JVtest::waitLimit(5000))
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    QTRY_VERIFY2_WITH_TIMEOUT((expr), (messageExpression), JVtest::waitLimit(5000))
#define QTRY_COMPARE(expr, expected)                                                               \
    QTRY_COMPARE_WITH_TIMEOUT((expr), expected, JVtest::waitLimit(5000))

// The base of every test class. QtTest runs init() before each test function: it resets the
// program and then runs initTest(), the test class's own preparation. A test class therefore
// never declares an init() slot of its own.
class JVtestCase : public QObject
{
    Q_OBJECT
protected:
    virtual void initTest() {}

private slots:
    void init();
};

#define JV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        JVtest::prepareEnvironment();                                                              \
        QApplication app(argc, argv);                                                              \
        JVtest::prepareApplication();                                                              \
        static_assert(std::is_base_of<JVtestCase, TestObject>::value,                              \
                      "test classes derive from JVtestCase");                                      \
        TestObject tc;                                                                             \
        JVtest::checkTestCase(&tc);                                                                \
        return JVtest::runTests(&tc, argc, argv);                                                  \
    }
