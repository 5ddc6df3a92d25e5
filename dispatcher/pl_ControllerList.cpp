// The "<LV>" command: list windows are made in a form or across a tab page, and every later
// sub-command goes to the list window the number names in this session.

#include "pl_Controller.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "forms/Form.h"
#include "forms/Tab.h"
#include "forms/TabForm.h"
#include "lists/LView.h"

#include <QSplitter>

namespace {

// The container inside a form that a list window of this form type goes into; null when the
// form has none there.
QWidget *listContainer(Form *form, int place)
{
    // Form types 3 and 6 use the main splitter, and type 7 uses the section that place names. Type
    // 22 uses the right pane for any nonzero place and the left pane for 0; any other type uses
    // the form itself. For example, type 22 with place 2 gives the right pane.
    switch (form->getFormType()) {
    case 3:
    case 6:
        return form->getMainSplitter();
    case 7:
        return form->section(place);
    case 22:
        return place != 0 ? form->getRightPane() : form->getLeftPane();
    default:
        return form;
    }
}

// These are the types whose list goes into a splitter rather than a layout; createListWindow still
// checks that the container really is a QSplitter.
bool inSplitter(int formType)
{
    return formType == 3 || formType == 6 || formType == 7 || formType == 22;
}

} // namespace

void pl_Controller::doLView(const QStringList &args)
{
    if (field(args, 1) == QLatin1String("CREATE")) {
        createListWindow(args);
        return;
    }
    // A number with no list window in this session is ignored without a message.
    if (LView *list = LView::getLView(fieldNumber(args, 2), this))
        list->doAction(args);
}

void pl_Controller::createListWindow(const QStringList &args)
{
    const QString where = field(args, 2);
    // Field 2 is either a form number or a page address. For example, "12" means form 12; "4@2"
    // means page 2 of tab form 4; "4@2@*" makes that page's splitter vertical.
    const QStringList address = where.split(QLatin1Char('@'));
    const int place = fieldNumber(args, 3);
    const bool onPage = address.size() >= 2;

    QPointer<Form> form;
    QPointer<QWidget> container;
    QSplitter *pageSplitter = nullptr;
    Tab *page = nullptr;
    if (!onPage) {
        const int formNumber = numberFrom(where);
        if (formNumber == 0) {
            JVglobals::fatalError(QStringLiteral("plController: doLView FORMNUMBER = 0!\n"));
            return;
        }
        form = Form::getForm(formNumber, this);
        if (!form)
            return;
        container = listContainer(form, place);
        if (!container) {
            qCWarning(jvLogDispatcher,
                      "pl_Controller::doLView form %d of type %d has no pane %d, refused",
                      formNumber, form->getFormType(), place);
            return;
        }
    } else {
        TabForm *tabForm = TabForm::getTabForm(numberFrom(address.at(0)), this);
        page = tabForm ? tabForm->gettab(numberFrom(address.at(1))) : nullptr;
        if (!page) {
            qCWarning(jvLogDispatcher,
                      "pl_Controller::doLView no tab page %s for a list window, refused",
                      qPrintable(where));
            return;
        }
        const QString share = address.size() > 2 ? address.at(2) : QString();
        // The splitter is named after the whole address and looked up among the page's direct
        // children, so later lists with the same address join it. The share part counts only when
        // the splitter is first made.
        pageSplitter = page->findChild<QSplitter *>(where, Qt::FindDirectChildrenOnly);
        if (!pageSplitter) {
            pageSplitter = new QSplitter(page);
            pageSplitter->setObjectName(where);
            if (share == QLatin1String("*"))
                pageSplitter->setOrientation(Qt::Vertical);
            page->addSpanningWidget(pageSplitter, share);
        }
        container = pageSplitter;
    }
    // Asked before anything is made: a full table ends the command after the box.
    if (!LView::hasFreeSlot()) {
        LView::reportTableFull();
        return;
    }

    // A list on a page is given form type 0.
    auto *list = new LView(args, mainWindow, container, onPage ? 0 : form->getFormType());
    list->setOwner(this);
    connect(list, &LView::busyStatus, this, &pl_Controller::setBusy);
    if (onPage) {
        // The container field holds the splitter or the form, not the pane or section that
        // listContainer chose.
        list->container = pageSplitter;
        pageSplitter->addWidget(list);
        pageSplitter->show();
    } else {
        list->container = form;
        const int type = form->getFormType();
        // For splitter types the list is added only when the container is a QSplitter; otherwise
        // no layout or splitter takes it.
        if (inSplitter(type)) {
            if (auto *splitter = qobject_cast<QSplitter *>(container.data()))
                splitter->addWidget(list);
        } else if (form->slotStretch(place) >= 1) {
            form->addToLayout(list, place);
        } else if (QVBoxLayout *layout = form->getFormLayout()) {
            layout->addWidget(list, 50);
        }
    }
    connect(list, &LView::LViewSend, this, &pl_Controller::windowAnswer);
    list->settoSend();
}
