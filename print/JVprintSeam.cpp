#include "JVprintSeam.h"

#include "JVpMain.h"
#include "JVprint.h"

#include <QHash>

namespace {

struct PrintState
{
    JVprintSeam::ViewerFactory factory;
    QHash<QString, QIcon> icons;
};

PrintState &state()
{
    static PrintState s;
    return s;
}

} // namespace

JVpMain *JVprintSeam::createViewer(QWidget *parent, const QString &file, const QString &key)
{
    if (state().factory)
        return state().factory(parent, file, key);
    // A closed viewer is only hidden: the owner's next job takes it rather than adding one more
    // window for every job.
    if (parent) {
        for (JVpMain *viewer :
             parent->findChildren<JVpMain *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (viewer->isVisible() || !viewer->printView)
                continue;
            // The caller connects the answer of the new job.
            QObject::disconnect(viewer, &JVpMain::printed, nullptr, nullptr);
            viewer->openFile(file, key);
            return viewer;
        }
    }
    return new JVpMain(parent, file, key);
}

void JVprintSeam::setViewerFactory(ViewerFactory factory)
{
    state().factory = std::move(factory);
}

QIcon JVprintSeam::toolIcon(const QString &path)
{
    QHash<QString, QIcon> &icons = state().icons;
    auto it = icons.find(path);
    if (it == icons.end())
        it = icons.insert(path, QIcon(path));
    return it.value();
}

void JVprintSeam::reset()
{
    state() = PrintState();
}
