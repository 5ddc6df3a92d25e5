// The "<TF>" command: tab forms are made in their form, entry fields are added to their pages,
// and every later sub-command goes to the tab form the number names in this session.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"

#include <QScrollArea>
#include <QSplitter>

namespace {

// A server text shown as it is meant: decoded once, then translated.
QString shownText(const QString &serverText)
{
    return JvTranslate::translateText(JVglobals::unescapeText(serverText));
}

} // namespace

void pl_Controller::doTABFORM(const QStringList &args)
{
    const QString sub = field(args, 1);
    if (sub == QLatin1String("CREATE")) {
        createTabForm(args);
        return;
    }
    if (sub == QLatin1String("ADD")) {
        ADDTabQuery(args);
        return;
    }
    if (sub == QLatin1String("CACHE")) {
        respond(field(args, 0), QStringLiteral("CACHE|0"));
        return;
    }
    TabForm *tabForm = TabForm::getTabForm(fieldNumber(args, 2), this);
    if (!tabForm)
        return;
    if (sub == QLatin1String("SD")) {
        QPointer<Form> form = tabForm->parentForm;
        const bool sectioned = form && form->getFormType() == 7;
        if (sectioned)
            tabForm->hide();
        tabForm->setBusy(false);
        const QPointer<TabForm> kept(tabForm);
        tabForm->setQueryData(args);
        // A value's warning box may have run while the server removed the tab form.
        if (JVdialogs::isReleased(kept))
            return;
        if (sectioned && form) {
            // One pixel wider and back: the sections lay themselves out again.
            const int width = form->width();
            form->resize(width + 1, form->height());
            form->resize(width, form->height());
        }
        if (sectioned)
            tabForm->show();
    } else if (sub == QLatin1String("SETDISPLAY")) {
        tabForm->setDispaly(args);
    } else if (sub == QLatin1String("REFRESH")) {
        tabForm->refreshQueries(args);
    } else {
        tabForm->doAction(args);
    }
}

void pl_Controller::createTabForm(const QStringList &args)
{
    const int formNumber = fieldNumber(args, 2);
    QPointer<Form> form = Form::getForm(formNumber, this);
    // A removed form takes nothing new; its refusal is logged.
    if (!form && Form::isRemoved(formNumber))
        return;
    if (!form) {
        JVdialogs::critical(mainWindow,
                            QStringLiteral("doTABFORM Null Window pointer=") + field(args, 2),
                            QStringLiteral("pl_Controller::doTABFORM: Call your support "
                                           "representative."));
        return;
    }
    // Asked before anything is made: a full table ends the command after the box.
    if (!TabForm::hasFreeSlot()) {
        TabForm::reportTableFull();
        return;
    }
    const int type = form->getFormType();
    const int place = fieldNumber(args, 3);
    QWidget *parent = form;
    QSplitter *splitter = nullptr;
    if (type == 3 || type == 6) {
        splitter = form->getMainSplitter();
    } else if (type == 7) {
        splitter = form->section(place);
    }
    if ((type == 3 || type == 6 || type == 7) && !splitter) {
        qCWarning(jvLogDispatcher,
                  "pl_Controller::doTABFORM form %d has no %s %d for a tab form, refused",
                  formNumber, type == 7 ? "section" : "splitter", place);
        return;
    }
    if (splitter)
        parent = splitter;

    auto *tabForm = new TabForm(this, args, parent);
    // One switch for the whole session: the last tab form made decides.
    if (connection)
        connection->setFlushAfterWrite(tabForm->reportsFocus());
    if (type == 1 || splitter) {
        auto *area = new QScrollArea(parent);
        // The area only frames the tab form: a stop of its own would take keys and show nothing.
        area->setFocusPolicy(Qt::NoFocus);
        area->setWidget(tabForm);
        area->setWidgetResizable(true);
        if (splitter)
            splitter->addWidget(area);
        else if (QVBoxLayout *layout = form->getFormLayout())
            layout->addWidget(area, 0);
    }
    tabForm->parentForm = form;
    tabForm->popupParent = sessionArea;
    tabForm->createTabs(args);
    if (type != 1 && !splitter)
        form->addToLayout(tabForm, place);

    connect(tabForm, &TabForm::TabFormSend, this, &pl_Controller::windowAnswer);
    connect(tabForm, &TabForm::QuitPressed, this, &pl_Controller::QuitPressed);
    connect(tabForm, &TabForm::SubmitClick, form, &Form::SubmitCheck);
    connect(this, &pl_Controller::validationMessageArrived, tabForm,
            &TabForm::onValidationMessageBox);
    tabForm->settoSend();
}

void pl_Controller::ADDTabQuery(const QStringList &args)
{
    TabForm *tabForm = TabForm::getTabForm(fieldNumber(args, 2), this);
    if (!tabForm)
        return;
    const int group = fieldNumber(args, 3);
    const int qn = fieldNumber(args, 4);
    const int pageIndex = fieldNumber(args, 5);
    int type = fieldNumber(args, 6);
    if (!Tab::isGroup(group)) {
        qCWarning(jvLogDispatcher,
                  "pl_Controller::ADDTabQuery column group %d is outside 0..%d, refused", group,
                  Tab::MAXGROUPS - 1);
        return;
    }
    if (qn < 0 || qn >= TabForm::MAXQUERIES) {
        qCWarning(jvLogDispatcher, "pl_Controller::ADDTabQuery query %d is outside 0..%d, refused",
                  qn, TabForm::MAXQUERIES - 1);
        return;
    }
    QString styleSheet;
    if (args.size() > 17 && field(args, 17).trimmed().size() > 3)
        styleSheet = field(args, 17);
    if (!TQuery::isValid(type))
        return;
    if (type == TQuery::TextAlias)
        type = TQuery::Text;
    // A choice prompt is split into its label and choices before anything is decoded.
    const bool choices = type == TQuery::Radio || type == TQuery::CheckBoxes;
    const QString prompt = choices ? field(args, 7) : shownText(field(args, 7));
    const QString toolTip = shownText(field(args, 14));
    Tab *page = tabForm->gettab(pageIndex);
    if (!page)
        return;

    auto *query = new TQuery(qn, type, tabForm, page, pageIndex, group);
    query->setStyleSheet(styleSheet);
    query->setPrompt(prompt, field(args, 8), toolTip);
    query->setText(query->serverValue(field(args, 10)), JVglobals::unescapeText(field(args, 9)),
                   field(args, 11), toolTip);
    query->setDescription(JVglobals::unescapeText(field(args, 12)), field(args, 13));
    if (type == TQuery::Lookup) {
        const QString list = field(args, 15).section(QLatin1Char('-'), 0, 0);
        connect(this, &pl_Controller::gotList, query, &TQuery::popupChoice);
        connect(query, &TQuery::getList, this, &pl_Controller::checkList);
        query->setListNumber(numberFrom(list));
    }
    tabForm->AddTabQuery(query);
    // Last: the box's loop may see the tab form removed, and nothing here touches it after.
    if (MemoQuery *memo = query->getMemo())
        memo->warnIfLongAtStart();
}
