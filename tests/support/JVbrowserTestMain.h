#pragma once
// The start of a browser test: the web engine wants shared contexts before the application
// object, and is loaded from the build's own browser module.

#include "JVtestenv.h"
#include "browser/JVbrowserFactory.h"

#define JV_BROWSER_TEST_MAIN(TestObject)                                                           \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        JVtest::prepareEnvironment();                                                              \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);                          \
        QApplication app(argc, argv);                                                              \
        JVtest::prepareApplication();                                                              \
        JVbrowserFactory::setModuleDirectory(JVtest::buildDir());                                  \
        TestObject tc;                                                                             \
        return JVtest::runTests(&tc, argc, argv);                                                  \
    }
