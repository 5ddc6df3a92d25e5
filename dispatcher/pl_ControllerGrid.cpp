// The "<GEDIT>" command: grid editors are made in their form, and every later sub-command goes to
// the grid editor the number names in this session.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "forms/Form.h"
#include "lists/GEdit.h"

namespace {

// Both the CREATE path and the number check of doGEDIT report through this one message.
void reportFormZero()
{
    JVglobals::fatalError(QStringLiteral("plController: doGEDIT FORMNUMBER = 0!\n"));
}

} // namespace

// CREATE is handled before the number check, because for CREATE field 2 is a form number. For the
// other sub-commands it is the grid editor's number; any number below 1 is reported as form zero,
// and a number with no grid editor in this session is ignored.
void pl_Controller::doGEDIT(const QStringList &args)
{
    const int number = fieldNumber(args, 2);
    if (field(args, 1) == QLatin1String("CREATE")) {
        createGridEditor(args);
        return;
    }
    if (number < 1) {
        reportFormZero();
        return;
    }
    if (GEdit *grid = GEdit::getGEdit(number, this)) {
        // FOCUS also switches the session to showing keyboard focus before the grid editor acts.
        if (field(args, 1) == QLatin1String("FOCUS"))
            showFocusAsKeyboard();
        grid->doAction(args);
    }
}

void pl_Controller::createGridEditor(const QStringList &args)
{
    const int formNumber = fieldNumber(args, 2);
    if (formNumber == 0) {
        reportFormZero();
        return;
    }
    QPointer<Form> form = Form::getForm(formNumber, this);
    if (!form)
        return;
    if (!GEdit::hasFreeNumber()) {
        // The count in the warning and the box is one less than numberLimit; for example, a limit
        // of 100 reports 99.
        const int open = GEdit::numberLimit() - 1;
        qCWarning(jvLogDispatcher,
                  "pl_Controller::doGEDIT all %d grid editor numbers are in use, CREATE refused",
                  open);
        JVdialogs::message(mainWindow, QMessageBox::Critical, QStringLiteral("GEdit Critical!"),
                           QStringLiteral("%1 grid editors are open, as many as the program can "
                                          "hold: no other one can be opened.\n\nClose a screen "
                                          "with a grid editor and try again.")
                               .arg(open));
        return;
    }
    auto *grid = new GEdit(this, args, mainWindow, form, form->getFormType());
    // Added with stretch 0; a form without a box still shows the grid editor, but no layout places
    // it.
    if (QVBoxLayout *layout = form->getFormLayout())
        layout->addWidget(grid, 0);
    else
        qCWarning(jvLogDispatcher, "pl_Controller::doGEDIT form %d has no box for grid editor %d",
                  formNumber, grid->windowNumber());
    form->show();
    grid->show();
    connect(grid, &GEdit::GEditSend, this, &pl_Controller::windowAnswer);
    // A submit in the grid editor runs the form's own submit check.
    connect(grid, &GEdit::SubmitClick, form, &Form::SubmitCheck);
    // Made once, before the first SETCELLS can ask for a list.
    connect(this, &pl_Controller::gotList, grid,
            qOverload<ulong, int, int, QStringList *, bool>(&GEdit::gotList));
    connect(grid, &GEdit::getList, this, &pl_Controller::checkList);
    grid->settoSend();
}
