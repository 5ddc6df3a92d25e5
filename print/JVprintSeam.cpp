#include "JVprintSeam.h"

#include "JVpMain.h"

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
