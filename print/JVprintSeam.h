#pragma once
// The road by which the program opens a print viewer, and the program-wide state of printing,
// so that a test can stand in for the viewer and start every test from the same state.

#include <QIcon>
#include <QString>
#include <functional>

class QWidget;
class JVpMain;

class JVprintSeam
{
public:
    using ViewerFactory =
        std::function<JVpMain *(QWidget *parent, const QString &file, const QString &key)>;

    // A print viewer on a description file: a hidden one of the same parent when there is one,
    // else a new one; null when the stand-in made none.
    static JVpMain *createViewer(QWidget *parent, const QString &file, const QString &key);
    // An empty factory restores the real viewer.
    static void setViewerFactory(ViewerFactory factory);

    // The viewer's tool-bar icons, loaded once per program run.
    static QIcon toolIcon(const QString &path);

    // Back to the program's first state: the real viewer and no icons loaded.
    static void reset();
};
