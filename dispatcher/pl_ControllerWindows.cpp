// Creation, focus and removal of the session's windows.

#include "pl_Controller.h"

void pl_Controller::ApplyLayout(const QStringList &args)
{
    notBuiltYet("ApplyLayout", args);
}

void pl_Controller::focus(const QStringList &args)
{
    notBuiltYet("focus", args);
}

void pl_Controller::delwin(const QStringList &args)
{
    notBuiltYet("delwin", args);
}

void pl_Controller::deleteForm(int) {}

void pl_Controller::hideCurtain() {}

void pl_Controller::doSection(const QStringList &args, bool)
{
    notBuiltYet("doSection", args);
}

void pl_Controller::doCurtain(const QStringList &args)
{
    notBuiltYet("doCurtain", args);
}

void pl_Controller::formAction(const QStringList &args)
{
    notBuiltYet("formAction", args);
}
