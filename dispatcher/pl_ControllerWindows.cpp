// Creation, focus and removal of the session's windows, their sections and the curtain.

#include "pl_Controller.h"

#include "core/JVdialogs.h"
#include "core/JVlogging.h"
#include "forms/Form.h"
#include "forms/TabForm.h"
#include "forms/fields/TQuery.h"
#include "lists/LView.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>

namespace {
// A removed form is freed a little later, once whatever it started has run out.
constexpr int FORM_RELEASE_MS = 600;
constexpr int CURTAIN_RELEASE_MS = 1;
// The session page's grid has 100 x 100 cells; a server's placement never grows it.
constexpr int GRID_CELLS = 100;
// Stretch slots 1..MAX_SLOT.
constexpr int MAX_SLOT = Form::MAXSLOTS - 1;

int cellIn(int value)
{
    return qBound(0, value, GRID_CELLS - 1);
}

int spanIn(int value)
{
    return qBound(1, value, GRID_CELLS);
}

int spanOrWhole(int value)
{
    return value == 0 ? GRID_CELLS : value;
}

void releaseLabel(QLabel *label)
{
    if (!label)
        return;
    label->hide();
    JVdialogs::releaseWhenIdle(label);
}
} // namespace

QRect pl_Controller::cellRect(int row, int column, int rowSpan, int columnSpan) const
{
    if (!sessionArea)
        return QRect();
    const QSize page = sessionArea->size();
    const auto at = [](int cells, int length) { return int(qint64(cells) * length / GRID_CELLS); };
    const int top = at(cellIn(row), page.height());
    const int left = at(cellIn(column), page.width());
    const int bottom =
        at(qMin(cellIn(row) + spanIn(spanOrWhole(rowSpan)), GRID_CELLS), page.height());
    const int right =
        at(qMin(cellIn(column) + spanIn(spanOrWhole(columnSpan)), GRID_CELLS), page.width());
    return QRect(left, top, right - left, bottom - top);
}

QGridLayout *pl_Controller::sessionGrid() const
{
    return sessionArea ? qobject_cast<QGridLayout *>(sessionArea->layout()) : nullptr;
}

void pl_Controller::connectForm(Form *form)
{
    connect(form, &Form::FormSend, this, &pl_Controller::windowAnswer);
    connect(form, &Form::QuitPressed, this, &pl_Controller::QuitPressed);
    connect(form, &Form::busyStatus, this, &pl_Controller::setBusy);
}

bool pl_Controller::roomForAForm()
{
    // Asked before construction: the fatal box's loop then never runs under a half-built form.
    if (Form::hasFreeSlot())
        return true;
    Form::reportTableFull();
    return false;
}

bool pl_Controller::keepRegistered(Form *form)
{
    // A full form table raised the fatal box inside the constructor: the form has no number.
    if (form && form->isRegistered()) {
        // Only this session's commands reach it.
        form->setOwner(this);
        return true;
    }
    if (form)
        releaseWindow(form);
    return false;
}

namespace {

// Windows placed below a form's first row lie over the form: however small the page, that row
// stays as high as the form's caption, which they would cover otherwise.
void keepCaptionInSight(QGridLayout *grid, const Form *form, int row, int rowSpan)
{
    const QLabel *caption = form->getTitleLabel();
    if (!caption || rowSpan < 2)
        return;
    const int top = form->layout() ? form->layout()->contentsMargins().top() : 0;
    const int height = top + caption->sizeHint().height();
    if (height > grid->rowMinimumHeight(row))
        grid->setRowMinimumHeight(row, height);
}

} // namespace

void pl_Controller::ApplyLayout(const QStringList &args)
{
    const QString tag = field(args, 0);
    const int number = fieldNumber(args, 2);
    if (number >= 1) {
        if (Form::getForm(number, this))
            respond(tag, QStringLiteral("LAYOUT|") + QString::number(number));
        return;
    }

    const QString kindField = field(args, 4);
    const int at = kindField.indexOf(QLatin1Char('@'));
    const int kind = numberFrom(at < 0 ? kindField : kindField.left(at));
    const QStringList sizes =
        at < 0 ? QStringList() : kindField.mid(at + 1).split(QLatin1Char(','));
    const int rowSpan = spanOrWhole(fieldNumber(args, 5));
    const int columnSpan = spanOrWhole(fieldNumber(args, 6));
    const int row = fieldNumber(args, 7);
    const int column = fieldNumber(args, 8);

    QGridLayout *grid = sessionGrid();
    if (!grid) {
        qCDebug(jvLogDispatcher, "pl_Controller::ApplyLayout no session page for a new form");
        return;
    }
    const bool popup = field(args, 1) == QLatin1String("POPUP");
    if (!roomForAForm())
        return;
    QPointer<pl_Controller> self(this);
    QPointer<Form> form = new Form(kind, rowSpan, columnSpan, row, column, args,
                                   popup ? nullptr : sessionArea.data());
    if (!self || !keepRegistered(form))
        return;
    if (firstFormNumber < 0)
        firstFormNumber = form->getFormNumber();
    if (sizes.size() >= 2) {
        if (sizes.size() > MAX_SLOT)
            qCDebug(jvLogDispatcher, "pl_Controller::ApplyLayout %d sizes, only %d slots",
                    int(sizes.size()), MAX_SLOT);
        for (int i = 0; i < sizes.size() && i < MAX_SLOT; ++i)
            form->setSlotStretch(i + 1, numberFrom(sizes.at(i)));
    }
    grid->addWidget(form, cellIn(row), cellIn(column), spanIn(rowSpan), spanIn(columnSpan));
    keepCaptionInSight(grid, form, cellIn(row), spanIn(rowSpan));
    connectForm(form);
    respond(tag, QStringLiteral("LAYOUT|") + QString::number(form->getFormNumber()));
}

void pl_Controller::showFocusAsKeyboard()
{
    // The style draws the focus frame only after a focus change by the keyboard; the user did
    // not see the server move the focus, so the frame must show where it went. A click hides it
    // again, as after Tab.
    if (!sessionArea)
        return;
    QWidget *window = sessionArea->window();
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget *focused = window->focusWidget())
        focused->update();
}

void pl_Controller::focus(const QStringList &args)
{
    const int number = fieldNumber(args, 2);
    switch (WinType(number)) {
    case WINDOW_FORM:
        if (Form *form = Form::getForm(number, this)) {
            form->show();
            form->setFocus(Qt::OtherFocusReason);
            // The keyboard may have been there already: the form comes into view all the same.
            Form::bringIntoView(form);
        }
        break;
    case WINDOW_LVIEW:
        if (LView *list = LView::getLView(number, this)) {
            if (list->container)
                list->container->show();
            list->show();
            const QPointer<LView> guard(list);
            list->focusItem(field(args, 4));
            if (guard)
                Form::bringIntoView(list);
        }
        break;
    case WINDOW_TABFORM:
        if (TabForm *tabForm = TabForm::getTabForm(number, this)) {
            // The tab form shows even when the page or the field is not there; the lookups
            // log what they miss.
            const int pageIndex = fieldNumber(args, 3);
            QPointer<TabForm> guard(tabForm);
            // Its form, as a value given with the focus shows it: the parent widget may be a
            // scroll area's viewport inside a form still hidden.
            if (tabForm->parentForm)
                tabForm->parentForm->show();
            if (QWidget *parent = tabForm->parentWidget())
                parent->show();
            tabForm->show();
            if (guard)
                tabForm->focusFromServer(pageIndex, fieldNumber(args, 4));
            if (guard)
                Form::bringIntoView(tabForm);
        }
        break;
    default:
        break;
    }
}

void pl_Controller::releaseWindow(QWidget *window, int afterMs)
{
    // Cut off first: hiding moves the keyboard and runs focus-out reports, and none of them may
    // reach the server. From here the answer road drops whatever comes from inside, and its
    // menus are closed.
    JVdialogs::releaseWhenIdle(window, afterMs);
    // Its list windows leave their table now and give back their busy counts.
    for (LView *list : window->findChildren<LView *>())
        list->release();
    // No part of the window is linked to the session any more.
    QList<QObject *> parts = window->findChildren<QObject *>();
    parts.prepend(window);
    for (QObject *part : qAsConst(parts)) {
        disconnect(part, nullptr, this, nullptr);
        disconnect(this, nullptr, part, nullptr);
        if (connection)
            disconnect(part, nullptr, connection, nullptr);
    }
    window->hide();
}

void pl_Controller::removeTabForm(TabForm *tabForm)
{
    tabForm->takeOutOfTable();
    if (tabForm->parentForm)
        disconnect(tabForm, nullptr, tabForm->parentForm, nullptr);
    // A tab form shown in a scroll area goes with its pane.
    QWidget *viewport = tabForm->parentWidget();
    auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    releaseWindow(area && area->widget() == tabForm ? static_cast<QWidget *>(area) : tabForm);
}

bool pl_Controller::removeWindow(int number)
{
    switch (WinType(number)) {
    case WINDOW_FORM: {
        Form *form = Form::getForm(number, this);
        if (!form)
            return false;
        if (curtainForm == form)
            hideCurtain();
        if (sessionArea)
            sessionArea->updateGeometry();
        // Out of sight and cut off from the session at once; its number is free once its time
        // is up, and it is freed then or, while any nested loop runs, once the last has ended.
        QTimer::singleShot(FORM_RELEASE_MS, form, [form] { form->takeOutOfTable(); });
        releaseWindow(form, FORM_RELEASE_MS);
        return true;
    }
    case WINDOW_LVIEW: {
        LView *list = LView::getLView(number, this);
        if (!list)
            return false;
        list->release();
        return true;
    }
    case WINDOW_TABFORM: {
        TabForm *tabForm = TabForm::getTabForm(number, this);
        if (!tabForm)
            return false;
        removeTabForm(tabForm);
        return true;
    }
    case -1:
        return false;
    default:
        return true;
    }
}

void pl_Controller::delwin(const QStringList &args)
{
    const int number = fieldNumber(args, 2);
    if (!removeWindow(number))
        return;
    if (number == firstFormNumber)
        sessionActive = false;
    if (args.size() >= 5 && field(args, 3).contains(QLatin1String("TIMEOUT"))) {
        for (const QPointer<QWidget> &browser : browsers) {
            if (browser)
                browser->close();
            if (browser)
                JVdialogs::releaseWhenIdle(browser);
        }
        emit applicationTimedOut(fieldNumber(args, 4), sessionIndex);
    }
}

void pl_Controller::deleteForm(int Win)
{
    removeWindow(Win);
}

void pl_Controller::doSection(const QStringList &args, bool add)
{
    Form *form = Form::getForm(fieldNumber(args, 2), this);
    if (!form)
        return;
    const int index = fieldNumber(args, 3);
    if (add) {
        form->addSection(index);
        return;
    }
    // The section's windows are cut off with it; only their free waits.
    if (QSplitter *old = form->takeSection(index))
        releaseWindow(old);
}

void pl_Controller::formAction(const QStringList &args)
{
    if (Form *form = Form::getForm(fieldNumber(args, 2), this))
        form->doAction(args);
}

// ---- curtain ----

void pl_Controller::doCurtain(const QStringList &args)
{
    Form *form = Form::getForm(fieldNumber(args, 2), this);
    if (!form)
        return;
    const QString word = field(args, 3);
    if (word == QLatin1String("CREATE")) {
        hideCurtain();
        // The picture is taken while the form still paints; the server then rebuilds it unseen.
        const QPixmap picture = form->grab();
        form->setUpdatesEnabled(false);
        if (!sessionArea)
            return;
        auto *label = new QLabel(sessionArea);
        label->setAutoFillBackground(false);
        const QPoint origin = sessionArea->isAncestorOf(form)
                                  ? form->mapTo(sessionArea, QPoint(0, 0))
                                  : sessionArea->mapFromGlobal(form->mapToGlobal(QPoint(0, 0)));
        label->setGeometry(QRect(origin, form->size()));
        label->setPixmap(picture);
        label->raise();
        label->show();
        curtainLabel = label;
        curtainForm = form;
    } else if (word == QLatin1String("DELETE")) {
        form->setUpdatesEnabled(true);
        // Only this curtain goes: one made meanwhile by another CREATE stays.
        const QPointer<QLabel> label = curtainLabel;
        if (label)
            QTimer::singleShot(CURTAIN_RELEASE_MS, this, [this, label] {
                if (label && curtainLabel == label)
                    hideCurtain();
                else
                    releaseLabel(label);
            });
    }
}

void pl_Controller::hideCurtain()
{
    releaseLabel(curtainLabel);
    curtainLabel = nullptr;
    curtainForm = nullptr;
}
