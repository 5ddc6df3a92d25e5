// "<FILEPIK>" and "<FILEVIEW>": file pickers and file viewers made inside a form, and the later
// commands for them.

#include "pl_Controller.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "files/FilePik.h"
#include "files/FileView.h"
#include "forms/Form.h"

#include <QVBoxLayout>

namespace {
// The form of this session that a CREATE names: form 0 is the fatal error named after the
// handler.
Form *hostForm(const QStringList &args, const char *handler, const QObject *session)
{
    const int number = fieldNumber(args, 2);
    if (number == 0) {
        JVglobals::fatalError(
            QStringLiteral("plController: %1 FORMNUMBER = 0!\n").arg(QLatin1String(handler)));
        return nullptr;
    }
    return Form::getForm(number, session);
}

// Puts a new file window at the end of its form's own box and shows both.
void placeInForm(Form *form, QWidget *window)
{
    if (QVBoxLayout *layout = form->getFormLayout())
        layout->addWidget(window, 0);
    else
        qCWarning(jvLogDispatcher, "pl_Controller: form %d has no layout for a file window",
                  form->getFormNumber());
    form->show();
    window->show();
}
// CREATE for either kind of file window: made in the session's form, answering through the
// session.
template<class Window, class Signal>
void createFileWindow(const QStringList &args, const char *handler, const char *kindName,
                      pl_Controller *session, QWidget *mainWindow, Signal answer)
{
    Form *form = hostForm(args, handler, session);
    if (!form)
        return;
    if (!Window::hasRoom()) {
        qCWarning(jvLogDispatcher, "pl_Controller::%s CREATE refused: no %s number left", handler,
                  kindName);
        return;
    }
    auto *window = new Window(args, mainWindow, form, form->getFormType());
    window->setOwner(session);
    placeInForm(form, window);
    QObject::connect(window, answer, session, &pl_Controller::windowAnswer);
    window->settoSend();
}
} // namespace

void pl_Controller::doFILEPIK(const QStringList &args)
{
    if (field(args, 1) == QLatin1String("CREATE")) {
        createFileWindow<FilePik>(args, "doFILEPIK", "file picker", this, mainWindow,
                                  &FilePik::FilePikSend);
    } else if (FilePik *picker = FilePik::getFilePik(fieldNumber(args, 2), this)) {
        picker->doAction(args);
    }
}

void pl_Controller::doFILEVIEW(const QStringList &args)
{
    if (field(args, 1) == QLatin1String("CREATE")) {
        createFileWindow<FileView>(args, "doFILEVIEW", "file viewer", this, mainWindow,
                                   &FileView::FileViewSend);
    } else if (FileView *viewer = FileView::getFileView(fieldNumber(args, 2), this)) {
        viewer->doAction(args);
    }
}
