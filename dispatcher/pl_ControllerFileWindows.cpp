// "<FILEPIK>" and "<FILEVIEW>": file pickers and file viewers made inside a form, and the later
// commands for them.

#include "pl_Controller.h"

#include "core/JVglobals.h"
#include "files/FilePik.h"
#include "files/FileView.h"
#include "forms/Form.h"

#include <QVBoxLayout>

namespace {
const QString FATAL_BUTTON =
    QStringLiteral("Please call technical support!\n\nApplication will now exit.");

// The form of this session that a CREATE names: form 0 is the fatal error named after the
// handler.
Form *hostForm(const QStringList &args, const char *handler, const QObject *session)
{
    const int number = fieldNumber(args, 2);
    if (number == 0) {
        JVglobals::fatalError(
            QStringLiteral("plController: %1 FORMNUMBER = 0!\n").arg(QLatin1String(handler)),
            FATAL_BUTTON);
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
        qWarning("pl_Controller: form %d has no layout for a file window", form->getFormNumber());
    form->show();
    window->show();
}
} // namespace

void pl_Controller::doFILEPIK(const QStringList &args)
{
    if (field(args, 1) != QLatin1String("CREATE")) {
        if (FilePik *picker = FilePik::getFilePik(fieldNumber(args, 2), this))
            picker->doAction(args);
        return;
    }
    Form *form = hostForm(args, "doFILEPIK", this);
    if (!form)
        return;
    if (!FilePik::hasRoom()) {
        qWarning("pl_Controller::doFILEPIK CREATE refused: no file picker number left");
        return;
    }
    auto *picker = new FilePik(args, mainWindow, form, form->getFormType());
    picker->setOwner(this);
    placeInForm(form, picker);
    if (connection)
        connect(picker, &FilePik::FilePikSend, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    picker->settoSend();
}

void pl_Controller::doFILEVIEW(const QStringList &args)
{
    if (field(args, 1) != QLatin1String("CREATE")) {
        if (FileView *viewer = FileView::getFileView(fieldNumber(args, 2), this))
            viewer->doAction(args);
        return;
    }
    Form *form = hostForm(args, "doFILEVIEW", this);
    if (!form)
        return;
    if (!FileView::hasRoom()) {
        qWarning("pl_Controller::doFILEVIEW CREATE refused: no file viewer number left");
        return;
    }
    auto *viewer = new FileView(args, mainWindow, form, form->getFormType());
    viewer->setOwner(this);
    placeInForm(form, viewer);
    if (connection)
        connect(viewer, &FileView::FileViewSend, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    viewer->settoSend();
}
