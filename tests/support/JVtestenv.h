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
