#pragma once
// Every test process runs in a private world: its own HOME, XDG folders and working directory,
// the offscreen platform, scripted dialogs and a recording launcher.

#include <QApplication>
#include <QString>
#include <QtTest>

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

} // namespace JVtest

#define JV_TEST_MAIN(TestObject)                                                                   \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        JVtest::prepareEnvironment();                                                              \
        QApplication app(argc, argv);                                                              \
        JVtest::prepareApplication();                                                              \
        TestObject tc;                                                                             \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
