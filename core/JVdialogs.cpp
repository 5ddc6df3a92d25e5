/*
 * Opens the program's message boxes, input, file, colour and font dialogs, its own dialogs and its
 * popup menus, each either shown for real or answered by a test script. In scripted-only mode a
 * call records a Request and takes its answer from the handler, else from the answer queue, and
 * shows nothing. In real-box mode the real dialog opens and answerLater applies the scripted
 * answer after a delay while it is still open. Each modal run counts as a nested loop through
 * LoopScope, and releaseWhenIdle holds back deleteLater until no nested loop runs, closing menus
 * of released objects first. All of this shares two function-local statics, state() and loops().
 */
#include "JVdialogs.h"
#include "core/widgets/FocusWayOut.h"
#include "core/widgets/JVFileDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QQueue>
#include <QTimer>

namespace {

// An object handed to releaseWhenIdle that is not freed yet.
struct PendingRelease
{
    // A QPointer, so an object freed by other means reads null and freeDue drops its entry.
    QPointer<QObject> object;
    bool due = false; // its delay has run out
};

// Test-scripting state. Both modes need scripted: a negative realBoxDelay shows no box at all,
// while zero or more shows the real box and answers it after that many milliseconds. The answer
// queue is read only when no handler is set, and requests keeps each Request recorded, in order.
struct ScriptState
{
    bool scripted = false;
    int realBoxDelay = -1;
    // Set by fatal() even when scripted; cleared only by clear() and resetFatal().
    bool fatalRaised = false;
    QQueue<QVariant> answers;
    JVdialogs::Handler handler;
    QList<JVdialogs::Request> requests;
};

// A popup menu that is open, and the object it was opened for.
struct OpenMenu
{
    // Weak pointers: a menu or owner deleted while the menu is listed reads null and is skipped or
    // pruned.
    QPointer<QMenu> menu;
    QPointer<QObject> owner;
    bool owned = false;
};

// A call waiting for the end of a nested loop.
struct LoopWaiter
{
    // Queued calls are invoked with this object as context and are dropped if it is gone when a
    // loop ends.
    QPointer<QObject> context;
    std::function<void()> call;
};

// Program-wide bookkeeping shared by LoopScope, releaseWhenIdle, isReleased and popup.
struct LoopState
{
    int running = 0;     // nested loops running now, program-wide
    quint64 changes = 0; // starts and ends of nested loops so far
    // Added by releaseWhenIdle; an entry leaves once its object is handed to deleteLater or has
    // been freed some other way.
    QList<PendingRelease> pending;
    // Every object released and not yet freed (until its deleteLater has run too): asked for
    // each command, where reading a property of every ancestor would cost more than the command.
    QList<QPointer<QObject>> released;
    // Filled by popup for the time of its exec, so releaseWhenIdle can close a menu whose owner it
    // releases.
    QList<OpenMenu> menus;
    // Filled by whenLoopEnds; the end of any nested loop queues all of them and empties the list,
    // so a call waits only for the next loop end, not for the outermost one.
    QList<LoopWaiter> waiters;
};

// Created on first use and kept for the life of the program.
ScriptState &state()
{
    static ScriptState s;
    return s;
}

LoopState &loops()
{
    static LoopState l;
    return l;
}

// Dynamic property that marks an object as released; setting it also sends the object a
// DynamicPropertyChange event, which isReleaseNotice recognises.
const char *const RELEASED = "jvReleased";

// Frees every pending object whose delay ran out, but only while no nested loop runs: a
// deleteLater issued inside a loop is carried out by that loop. A loop that runs now calls for
// the free again when it ends.
void freeDue()
{
    LoopState &l = loops();
    if (l.running > 0)
        return;
    // The index moves on only when the entry stays, since removeAt shifts the later entries down.
    for (int i = 0; i < l.pending.size();) {
        PendingRelease &entry = l.pending[i];
        if (!entry.object) {
            l.pending.removeAt(i);
        } else if (entry.due) {
            // The pointer is copied first because the entry reference is no longer valid after
            // removeAt.
            QObject *object = entry.object;
            l.pending.removeAt(i);
            // The object lives on until control reaches an event loop, which is the main loop here
            // since no nested loop runs.
            object->deleteLater();
        } else {
            ++i;
        }
    }
}

// Run by the timer releaseWhenIdle starts for a delayed release; marks each entry of the object
// due, and the free still waits if a nested loop runs.
void markDue(QObject *object)
{
    for (PendingRelease &entry : loops().pending) {
        if (entry.object == object)
            entry.due = true;
    }
    freeDue();
}

// Names the buttons by adding each flag's button to a throwaway box and reading its text without
// mnemonic ampersands; a flag for which Qt adds no button is named by its number.
QStringList standardButtonNames(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    QMessageBox probe;
    // Each standard button is a single bit, so doubling visits every flag from FirstButton to
    // LastButton.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons & b) {
            QAbstractButton *button = probe.addButton(QMessageBox::StandardButton(b));
            names << (button ? button->text().remove(QLatin1Char('&')) : QString::number(b));
        }
    }
    return names;
}

// The button a box closed by Escape reports: Cancel, a lone button, then the other refusals.
QMessageBox::StandardButton escapeAnswer(QMessageBox::StandardButtons buttons)
{
    if (buttons & QMessageBox::Cancel)
        return QMessageBox::Cancel;
    // A set that is exactly one flag is a lone button. For Ok alone this returns Ok; Ok|Help has
    // no Cancel, is not lone and has none of the refusals below, so it ends in NoButton.
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons == QMessageBox::StandardButtons(b))
            return QMessageBox::StandardButton(b);
    }
    for (QMessageBox::StandardButton b :
         {QMessageBox::Close, QMessageBox::Abort, QMessageBox::No, QMessageBox::Ignore}) {
        if (buttons & b)
            return b;
    }
    return QMessageBox::NoButton;
}

// Scripted with a negative delay: the answer comes from the script and no widget is built.
bool scriptedOnly()
{
    return state().scripted && state().realBoxDelay < 0;
}

// Scripted with a delay of zero or more: the real widget opens and answerLater answers it.
bool realBoxes()
{
    return state().scripted && state().realBoxDelay >= 0;
}

void pressKey(QWidget *target, Qt::Key key)
{
    // Sent synchronously, so the key is handled, and may close or delete the target, before
    // pressKey returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Closes a box or menu as the Escape key does; a box without an escape button is rejected.
void closeAsEscape(QWidget *box)
{
    // Guarded because handling Escape may delete the box.
    QPointer<QWidget> guard(box);
    pressKey(box, Qt::Key_Escape);
    // Done if Escape already closed it or deleted it.
    if (!guard || !guard->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
        dialog->reject();
    else
        guard->close();
}

using Apply = std::function<void(QWidget *, const QVariant &)>;

// Real-box mode: records the request and, after the delay, hands the answer of that moment to
// `apply` while the box is still open.
void answerLater(QWidget *box, const JVdialogs::Request &request, const Apply &apply)
{
    ScriptState &s = state();
    s.requests << request;
    const QPointer<QWidget> guard(box);
    // The timer's context is qApp, so it fires even when the box is gone; the guard then makes it
    // do nothing.
    QTimer::singleShot(s.realBoxDelay, qApp, [guard, request, apply] {
        if (!guard || !guard->isVisible())
            return;
        ScriptState &s = state();
        QVariant answer;
        // The handler comes first and gets the widget only if it is a QDialog, null for a menu.
        // With neither a handler nor a queued answer the answer stays invalid, which each apply
        // treats as a refusal.
        if (s.handler)
            answer = s.handler(request, qobject_cast<QDialog *>(guard.data()));
        else if (!s.answers.isEmpty())
            answer = s.answers.dequeue();
        // Checked again because the handler may have closed or deleted the box.
        if (guard && guard->isVisible())
            apply(guard, answer);
    });
}

// Set by runDialog on the module's own dialogs so InnerBoxWatch leaves them alone.
const char *const MODULE_DIALOG = "jvModuleDialog";

// While a dialog of the module runs, the boxes Qt opens inside it of its own (a print dialog's
// question before it overwrites a file, a file dialog's before it replaces one) are no boxes of
// the module: when one closes, the keyboard goes back to the window it came from, as after the
// module's own. Without a window manager nothing else would give it back.
class InnerBoxWatch : public QObject
{
public:
    // Filters the events of the whole application; the filter goes away with this object at the
    // end of runDialog's block.
    explicit InnerBoxWatch(QDialog *dialog)
        : dialog(dialog)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only Hide events while the watched dialog lives; every event is passed on unchanged,
        // since the filter always returns false.
        if (event->type() != QEvent::Hide || !dialog)
            return false;
        auto *box = qobject_cast<QDialog *>(watched);
        if (!box || box == dialog || !box->isWindow() || box->property(MODULE_DIALOG).toBool())
            return false;
        // The keyboard goes back to the box's parent window only when that window is the dialog or
        // lies inside it.
        QWidget *from = box->parentWidget() ? box->parentWidget()->window() : nullptr;
        for (QWidget *w = from; w; w = w->parentWidget()) {
            if (w == dialog) {
                JVdialogs::returnKeys(from, box);
                break;
            }
        }
        return false;
    }

private:
    QPointer<QDialog> dialog;
};

// Runs a dialog of the module modally; a dialog deleted meanwhile was rejected.
int runDialog(QDialog *dialog, const JVdialogs::Request &request, const Apply &apply)
{
    // The window active before the dialog is captured first, so returnKeys can hand the keyboard
    // back to it afterwards.
    const QPointer<QDialog> guard(dialog);
    const QPointer<QWidget> before = QApplication::activeWindow();
    dialog->setProperty(MODULE_DIALOG, true);
    // In real-box mode the timed answer is set up before exec starts the dialog's loop.
    if (realBoxes())
        answerLater(dialog, request, apply);
    int result = QDialog::Rejected;
    {
        // The dialog's exec counts as a nested loop, and inner boxes are watched only while it
        // runs; both end with the block, before returnKeys.
        const JVdialogs::LoopScope loop;
        const InnerBoxWatch watch(dialog);
        result = dialog->exec();
    }
    JVdialogs::returnKeys(before, dialog);
    // A dialog deleted during exec reports Rejected whatever exec returned.
    return guard ? result : int(QDialog::Rejected);
}

// Accepts a dialog with the answer put into it, or rejects it.
template<class D>
Apply acceptWith(void (*fill)(D *, const QVariant &))
{
    // An invalid answer rejects; a valid one is first put into the dialog by fill and then
    // accepted. Callers passing a lambda name D explicitly, since it cannot be deduced through the
    // conversion to a function pointer.
    return [fill](QWidget *shown, const QVariant &answer) {
        auto *dialog = static_cast<D *>(shown);
        if (!answer.isValid()) {
            dialog->reject();
            return;
        }
        fill(dialog, answer);
        dialog->accept();
    };
}

void fillText(QInputDialog *dialog, const QVariant &answer)
{
    dialog->setTextValue(answer.toString());
}

// Accepts a file dialog with the answered names selected (without its checks, which would open
// boxes of their own), or rejects it.
void acceptFiles(QWidget *shown, const QVariant &answer)
{
    // The dialog's directory comes from the first name only.
    auto *dialog = static_cast<QFileDialog *>(shown);
    const QStringList names = answer.toStringList();
    if (!answer.isValid() || names.isEmpty()) {
        dialog->reject();
        return;
    }
    // Names in the answered directory, as the user would type them there.
    dialog->setDirectory(QFileInfo(names.first()).absolutePath());
    // Worked example: /a/x.txt and /a/y.txt set directory /a and type "x.txt" "y.txt", each name
    // in quotes; a single /a/x.txt types x.txt without quotes.
    QStringList typed;
    for (const QString &name : names)
        typed << QFileInfo(name).fileName();
    const QString text =
        typed.size() == 1
            ? typed.first()
            : QLatin1Char('"') + typed.join(QStringLiteral("\" \"")) + QLatin1Char('"');
    // Typed into the name field: selectFile leaves a field that has the focus alone.
    if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        edit->setText(text);
    else
        dialog->selectFile(text);
    static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
}

// A file dialog as the program shows it; the selection when accepted, else nothing.
QStringList runFileDialog(QWidget *parent, const JVdialogs::Request &request,
                          QFileDialog::FileMode mode, QFileDialog::AcceptMode acceptMode)
{
    // A QPointer because the dialog may be deleted during exec. The request carries the directory
    // as its text and the filter as its first button.
    QPointer<QFileDialog> dialog =
        new QFileDialog(parent, request.title, request.text, request.buttons.value(0));
    dialog->setFileMode(mode);
    dialog->setAcceptMode(acceptMode);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    JVFileDialog::fitDetailColumns(dialog);
    const int result = runDialog(dialog, request, &acceptFiles);
    if (!dialog)
        return QStringList();
    // The selection is read before the dialog, owned here, is deleted.
    const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
    delete dialog.data();
    return files;
}

// Icon is stored as a plain int so one Request type serves each kind.
JVdialogs::Request makeRequest(JVdialogs::Kind kind, const QString &title, const QString &text,
                               const QStringList &buttons = {}, int icon = 0)
{
    JVdialogs::Request r;
    r.kind = kind;
    r.title = title;
    r.text = text;
    r.buttons = buttons;
    r.icon = icon;
    return r;
}
} // namespace

// ------------------------------------------------------------------- loops and deferred deletion

JVdialogs::LoopScope::LoopScope()
{
    // Each start and each end bumps changes, so a loopChanges value read before some code differs
    // afterwards if any nested loop began or ended in between.
    ++loops().running;
    ++loops().changes;
}

JVdialogs::LoopScope::~LoopScope()
{
    LoopState &l = loops();
    ++l.changes;
    // Kept from going below zero.
    if (l.running > 0)
        --l.running;
    // Copied and cleared first, so each waiter is queued once; a waiter whose context is gone is
    // dropped.
    const QList<LoopWaiter> waiters = l.waiters;
    l.waiters.clear();
    for (const LoopWaiter &waiter : waiters) {
        if (waiter.context)
            QMetaObject::invokeMethod(waiter.context, waiter.call, Qt::QueuedConnection);
    }
    // Back at the main loop's level: a deleteLater issued now waits for any loop begun later.
    if (l.running == 0)
        freeDue();
}

void JVdialogs::processEvents()
{
    // Events handled here count as a nested loop, so a deleteLater issued in the meantime is not
    // carried out by freeDue on the spot.
    const LoopScope loop;
    QCoreApplication::processEvents();
}

int JVdialogs::loopDepth()
{
    return loops().running;
}

quint64 JVdialogs::loopChanges()
{
    return loops().changes;
}

void JVdialogs::whenLoopEnds(QObject *context, const std::function<void()> &call)
{
    // A null context or an empty call is ignored.
    if (context && call)
        loops().waiters << LoopWaiter{context, call};
}

void JVdialogs::releaseWhenIdle(QObject *object, int afterMs)
{
    // A second release of the same object returns here, as the property is already set.
    if (!object || object->property(RELEASED).toBool())
        return;
    object->setProperty(RELEASED, true);
    loops().released << object;
    // Its menus act on nothing any more: they close before anything else happens to it.
    const QList<OpenMenu> menus = loops().menus;
    for (const OpenMenu &open : menus) {
        if (open.menu && open.menu->isVisible() &&
            (isReleased(open.menu) || (open.owned && isReleased(open.owner))))
            open.menu->close();
    }
    // A window that goes with the keyboard hands it on where Ctrl+Tab would, at once and to a
    // window the user sees, before its hiding leaves it to whatever follows in Qt's chain.
    if (object->isWidgetType())
        FocusWayOut::keyboardOutOf(static_cast<QWidget *>(object));
    PendingRelease entry;
    entry.object = object;
    // Worked example: afterMs 0 or less is due at once and freed now unless a loop runs; afterMs
    // 500 waits for a timer owned by the object, so the timer dies with it.
    entry.due = afterMs <= 0;
    loops().pending << entry;
    if (afterMs > 0)
        QTimer::singleShot(afterMs, object, [object] { markDue(object); });
    else
        freeDue();
}

// Null counts as released. Freed entries are pruned first; the walk then compares the object and
// each ancestor with every released object, which costs entries times depth.
bool JVdialogs::isReleased(const QObject *object)
{
    if (!object)
        return true;
    QList<QPointer<QObject>> &released = loops().released;
    released.removeAll(QPointer<QObject>());
    if (released.isEmpty())
        return false;
    for (const QObject *o = object; o; o = o->parent()) {
        for (const QPointer<QObject> &r : released) {
            if (r.data() == o)
                return true;
        }
    }
    return false;
}

bool JVdialogs::isReleaseNotice(const QEvent *event)
{
    // releaseWhenIdle marks the object with a dynamic property, and Qt tells the object so.
    return event && event->type() == QEvent::DynamicPropertyChange &&
           static_cast<const QDynamicPropertyChangeEvent *>(event)->propertyName() == RELEASED;
}

// Each pass closes the topmost popup or modal window, and a window still on top after that stops
// its pass.
void JVdialogs::closeAll()
{
    // Popups lie over the boxes they came from. One that will not close ends the sweep.
    while (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
}

// ------------------------------------------------------------------------------------ boxes

void JVdialogs::returnKeys(QWidget *before, const QWidget *closed)
{
    // Does nothing when another visible window already has the keyboard. Otherwise it prefers the
    // window from before, then the first visible, unminimized plain top-level window without a
    // parent, never the one just closed.
    const QWidget *now = QApplication::activeWindow();
    if (now && now != closed && now->isVisible())
        return;
    QWidget *target = before && before != closed && before->isVisible() ? before : nullptr;
    if (!target) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top != closed && !top->parentWidget() && top->isVisible() &&
                top->windowType() == Qt::Window && !top->isMinimized()) {
                target = top;
                break;
            }
        }
    }
    if (target)
        target->activateWindow();
}

void JVdialogs::showPlainText(QMessageBox *box)
{
    // Uses the default text format of a Request, for the box and for each of its labels.
    box->setTextFormat(Request().textFormat);
    // The box's own label opens the links of rich text by default.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        label->setTextFormat(Request().textFormat);
        label->setOpenExternalLinks(false);
    }
}

QVariant JVdialogs::scriptedAnswer(const Request &request, QDialog *dialog, bool *answered)
{
    ScriptState &s = state();
    // Each call is recorded, answered or not. A handler's result counts as answered even when it
    // is invalid; only an empty queue with no handler leaves answered false.
    s.requests << request;
    *answered = true;
    // The handler stands for the box's own loop.
    const LoopScope loop;
    if (s.handler)
        return s.handler(request, dialog);
    if (!s.answers.isEmpty())
        return s.answers.dequeue();
    *answered = false;
    return QVariant();
}

QMessageBox::StandardButton JVdialogs::message(QWidget *parent, QMessageBox::Icon icon,
                                               const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return message(parent, icon, title, text, buttons, defaultButton, BoxLook());
}

QMessageBox::StandardButton JVdialogs::message(QWidget *parent, QMessageBox::Icon icon,
                                               const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton,
                                               const BoxLook &look)
{
    Request request = makeRequest(MessageBox, title, text, standardButtonNames(buttons), icon);
    request.styleSheet = look.styleSheet;
    request.stayOnTop = look.stayOnTop;
    request.selectableText = look.selectableText;
    // A shortcut is recorded only for a button the box actually has.
    for (const auto &shortcut : look.shortcuts) {
        if (buttons & shortcut.first)
            request.shortcuts << shortcut.second.toString();
    }
    if (scriptedOnly()) {
        bool answered = false;
        // An invalid answer, even from a handler, falls to the default button and then to the list
        // below. With Yes|No and no default this gives No.
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (answered && a.isValid())
            return QMessageBox::StandardButton(a.toInt());
        if (defaultButton != QMessageBox::NoButton)
            return defaultButton;
        // Like a box closed by Escape: the escape-like button, or the first one.
        for (QMessageBox::StandardButton b :
             {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok, QMessageBox::Close}) {
            if (buttons & b)
                return b;
        }
        return QMessageBox::NoButton;
    }
    // The real box gets the parent passed in and is deleted here after its loop.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    showPlainText(box);
    if (defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(defaultButton);
    if (!look.styleSheet.isEmpty())
        box->setStyleSheet(look.styleSheet);
    if (look.stayOnTop)
        box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    // Selectable, still plain: the text opens nothing.
    if (look.selectableText)
        box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const auto &shortcut : look.shortcuts) {
        if (QAbstractButton *button = box->button(shortcut.first))
            button->setShortcut(shortcut.second);
    }
    // A valid answer clicks the button with that code; an invalid one, or a code the box lacks,
    // closes the box as Escape would.
    runDialog(box, request, [](QWidget *shown, const QVariant &answer) {
        auto *b = static_cast<QMessageBox *>(shown);
        QAbstractButton *button =
            answer.isValid() ? b->button(QMessageBox::StandardButton(answer.toInt())) : nullptr;
        if (button)
            button->click();
        else
            closeAsEscape(b);
    });
    if (!box)
        return escapeAnswer(buttons);
    // A box closed without a click has no clicked button, so it reads NoButton and escapeAnswer
    // chooses: Ok|Cancel gives Cancel.
    const QMessageBox::StandardButton pressed = box->standardButton(box->clickedButton());
    delete box.data();
    return pressed != QMessageBox::NoButton ? pressed : escapeAnswer(buttons);
}

QMessageBox::StandardButton JVdialogs::information(QWidget *parent, const QString &title,
                                                   const QString &text)
{
    return message(parent, QMessageBox::Information, title, text);
}

QMessageBox::StandardButton JVdialogs::warning(QWidget *parent, const QString &title,
                                               const QString &text)
{
    return message(parent, QMessageBox::Warning, title, text);
}

QMessageBox::StandardButton JVdialogs::critical(QWidget *parent, const QString &title,
                                                const QString &text)
{
    return message(parent, QMessageBox::Critical, title, text);
}

QMessageBox::StandardButton JVdialogs::question(QWidget *parent, const QString &title,
                                                const QString &text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    return message(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

int JVdialogs::choice(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text, const QStringList &buttonTexts, int defaultButton,
                      int escapeButton)
{
    // Returns a button index. An unanswered script gives defaultButton; a real box closed without
    // a click gives escapeButton, whatever value it has.
    const Request request = makeRequest(MessageBox, title, text, buttonTexts, icon);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (answered && a.isValid())
            return a.toInt();
        return defaultButton;
    }
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    showPlainText(box);
    QList<QPushButton *> added;
    // Each text becomes an ActionRole button, in order, so an index in added is an index into
    // buttonTexts.
    for (const QString &t : buttonTexts)
        added << box->addButton(t, QMessageBox::ActionRole);
    // Out-of-range indices set no default or escape button.
    if (defaultButton >= 0 && defaultButton < added.size())
        box->setDefaultButton(added.at(defaultButton));
    if (escapeButton >= 0 && escapeButton < added.size())
        box->setEscapeButton(added.at(escapeButton));
    runDialog(box, request, [added](QWidget *shown, const QVariant &answer) {
        const int index = answer.isValid() ? answer.toInt() : -1;
        if (index >= 0 && index < added.size())
            added.at(index)->click();
        else
            closeAsEscape(shown);
    });
    if (!box)
        return escapeButton;
    const int index = added.indexOf(qobject_cast<QPushButton *>(box->clickedButton()));
    delete box.data();
    return index >= 0 ? index : escapeButton;
}

void JVdialogs::about(QWidget *parent, const QString &title, const QString &text)
{
    // Any scripted mode, including real-box mode, records the box and shows nothing; the answer is
    // ignored.
    if (state().scripted) {
        bool answered = false;
        scriptedAnswer(makeRequest(MessageBox, title, text, standardButtonNames(QMessageBox::Ok)),
                       nullptr, &answered);
        return;
    }
    const LoopScope loop;
    QMessageBox::about(parent, title, text);
}

void JVdialogs::aboutQt(QWidget *parent)
{
    if (state().scripted) {
        bool answered = false;
        scriptedAnswer(makeRequest(MessageBox, QStringLiteral("About Qt"), QString(),
                                   standardButtonNames(QMessageBox::Ok)),
                       nullptr, &answered);
        return;
    }
    const LoopScope loop;
    QMessageBox::aboutQt(parent);
}

void JVdialogs::fatal(const QString &title, const QString &text, const QString &buttonText)
{
    ScriptState &s = state();
    // Set before anything else, so tests see it even when the box is only recorded.
    s.fatalRaised = true;
    const Request request =
        makeRequest(FatalError, title, text, {buttonText}, QMessageBox::Critical);
    if (scriptedOnly()) {
        bool answered = false;
        scriptedAnswer(request, nullptr, &answered);
        return;
    }
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, title, text, QMessageBox::NoButton, nullptr);
    showPlainText(box);
    QPushButton *button = box->addButton(buttonText, QMessageBox::AcceptRole);
    box->setDefaultButton(button);
    // The answer is ignored: the one button is always clicked.
    runDialog(box, request, [button](QWidget *, const QVariant &) { button->click(); });
    // Deleting a null pointer, for a box already deleted, does nothing.
    delete box.data();
    // A test records the box instead of quitting.
    if (!s.scripted)
        QCoreApplication::quit();
}

// --------------------------------------------------------------------------- input dialogs

namespace {
// An input dialog's label shows its text as it stands, as a box does.
void labelAsPlainText(QInputDialog *dialog)
{
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}
} // namespace

namespace {
// A progress dialog that can be kept from showing itself.
class HoldableProgressDialog : public QProgressDialog
{
public:
    using QProgressDialog::QProgressDialog;
    // While true, setVisible refuses any request to show the dialog.
    bool held = false;

    void setVisible(bool visible) override
    {
        if (visible && held)
            return;
        QProgressDialog::setVisible(visible);
    }
    // The show Qt keeps for later, run now: refused while held, and never run again.
    void useUpLateShow() { forceShow(); }
};
} // namespace

QProgressDialog *JVdialogs::progressDialog(const QString &label, const QString &cancelText,
                                           int minimum, int maximum, QWidget *parent)
{
    // The dialog's own plain QLabel takes the place of the default label, so label text is never
    // read as rich text. The caller or the parent owns the result.
    auto *dialog = new HoldableProgressDialog(parent);
    auto *plain = new QLabel(dialog);
    plain->setTextFormat(Qt::PlainText);
    plain->setOpenExternalLinks(false);
    dialog->setLabel(plain);
    dialog->setLabelText(label);
    dialog->setCancelButtonText(cancelText);
    dialog->setRange(minimum, maximum);
    return dialog;
}

void JVdialogs::holdHidden(QProgressDialog *dialog, bool held)
{
    // Only dialogs made by progressDialog can be held; any other is ignored.
    auto *holdable = dynamic_cast<HoldableProgressDialog *>(dialog);
    if (!holdable)
        return;
    holdable->held = held;
    // Letting go does not show the dialog; showing it is up to the caller.
    if (!held)
        return;
    holdable->hide();
    // Its late show is used up now, refused: nothing of the dialog's own shows it again.
    holdable->useUpLateShow();
}

QString JVdialogs::getText(QWidget *parent, const QString &title, const QString &label,
                           const QString &text, bool *ok, bool password)
{
    // A scripted answer takes the place of the dialog; the initial text is not recorded and plays
    // no part there.
    const Request request = makeRequest(InputText, title, label);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        return answered && a.isValid() ? a.toString() : QString();
    }
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    labelAsPlainText(dialog);
    dialog->setTextValue(text);
    dialog->setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    const int result = runDialog(dialog, request, acceptWith(&fillText));
    const bool accepted = dialog && result == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    const QString value = accepted ? dialog->textValue() : QString();
    delete dialog.data();
    return value;
}

QString JVdialogs::getItem(QWidget *parent, const QString &title, const QString &label,
                           const QStringList &items, int current, bool *ok)
{
    const Request request = makeRequest(InputItem, title, label, items);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        // Cancelling the real dialog gives back the item it started on.
        return answered && a.isValid() ? a.toString() : items.value(current);
    }
    // Not editable, so the answer must name one of the items; setTextValue picks the starting
    // item.
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    labelAsPlainText(dialog);
    dialog->setComboBoxItems(items);
    dialog->setComboBoxEditable(false);
    dialog->setTextValue(items.value(current));
    const int result = runDialog(dialog, request, acceptWith(&fillText));
    const bool accepted = dialog && result == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    // Cancelling gives back the starting item, or an empty string when current is out of range.
    const QString value = accepted ? dialog->textValue() : items.value(current);
    delete dialog.data();
    return value;
}

int JVdialogs::getInt(QWidget *parent, const QString &title, const QString &label, int value,
                      int minValue, int maxValue, bool *ok)
{
    const Request request = makeRequest(InputInt, title, label);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        // The answer is returned as it stands, without applying the range.
        return answered && a.isValid() ? a.toInt() : value;
    }
    QPointer<QInputDialog> dialog = new QInputDialog(parent);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    labelAsPlainText(dialog);
    dialog->setInputMode(QInputDialog::IntInput);
    dialog->setIntRange(minValue, maxValue);
    dialog->setIntStep(1);
    dialog->setIntValue(value);
    const int result =
        runDialog(dialog, request, acceptWith<QInputDialog>([](QInputDialog *d, const QVariant &a) {
                      d->setIntValue(a.toInt());
                  }));
    const bool accepted = dialog && result == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    // Cancelling gives back the starting value.
    const int chosen = accepted ? dialog->intValue() : value;
    delete dialog.data();
    return chosen;
}

// ---------------------------------------------------------------------------- file dialogs

QString JVdialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    // The filter travels as the request's only button and the directory as its text, which
    // runFileDialog reads back.
    const Request request = makeRequest(OpenFile, caption, dir, {filter});
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    // The first selected file, or an empty string when cancelled.
    return runFileDialog(parent, request, QFileDialog::ExistingFile, QFileDialog::AcceptOpen)
        .value(0);
}

QStringList JVdialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                        const QString &filter)
{
    const Request request = makeRequest(OpenFiles, caption, dir, {filter});
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        return answered && a.isValid() ? a.toStringList() : QStringList();
    }
    return runFileDialog(parent, request, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString JVdialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    const Request request = makeRequest(SaveFile, caption, dir, {filter});
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    return runFileDialog(parent, request, QFileDialog::AnyFile, QFileDialog::AcceptSave).value(0);
}

QString JVdialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    const Request request = makeRequest(Directory, caption, dir);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    return runFileDialog(parent, request, QFileDialog::Directory, QFileDialog::AcceptOpen).value(0);
}

// ------------------------------------------------------------------- colour and font dialogs

QColor JVdialogs::getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    // The request text is the initial colour's name; cancelling gives an invalid QColor.
    const Request request = makeRequest(Color, title, initial.name());
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        return answered && a.isValid() ? a.value<QColor>() : QColor();
    }
    QPointer<QColorDialog> dialog = new QColorDialog(initial, parent);
    dialog->setWindowTitle(title);
    const int result =
        runDialog(dialog, request, acceptWith<QColorDialog>([](QColorDialog *d, const QVariant &a) {
                      d->setCurrentColor(a.value<QColor>());
                  }));
    const QColor chosen =
        dialog && result == QDialog::Accepted ? dialog->selectedColor() : QColor();
    delete dialog.data();
    return chosen;
}

QFont JVdialogs::getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title)
{
    // The request text is the initial font as a string; cancelling gives back the initial font.
    const Request request = makeRequest(Font, title, initial.toString());
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        const bool accepted = answered && a.isValid();
        if (ok)
            *ok = accepted;
        return accepted ? a.value<QFont>() : initial;
    }
    QPointer<QFontDialog> dialog = new QFontDialog(initial, parent);
    dialog->setWindowTitle(title);
    const int result =
        runDialog(dialog, request, acceptWith<QFontDialog>([](QFontDialog *d, const QVariant &a) {
                      d->setCurrentFont(a.value<QFont>());
                  }));
    const bool accepted = dialog && result == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    const QFont chosen = accepted ? dialog->selectedFont() : initial;
    delete dialog.data();
    return chosen;
}

// ---------------------------------------------------------------- dialogs of ours and menus

int JVdialogs::exec(QDialog *dialog)
{
    // The dialog's class name is recorded so a handler can tell the program's dialogs apart.
    Request r = makeRequest(Dialog, dialog->windowTitle(), QString());
    r.className = QString::fromLatin1(dialog->metaObject()->className());
    if (scriptedOnly()) {
        bool answered = false;
        // As in a real dialog's loop, the dialog may be deleted meanwhile: it then was rejected.
        QPointer<QDialog> guard(dialog);
        const QVariant a = scriptedAnswer(r, dialog, &answered);
        if (!guard)
            return QDialog::Rejected;
        // The answer is the result code; setResult makes the dialog's own result() agree with what
        // is returned.
        const int result = answered && a.isValid() ? a.toInt() : int(QDialog::Rejected);
        dialog->setResult(result);
        return result;
    }
    // In real-box mode a valid answer ends the dialog with that code through done(); an invalid
    // one rejects it.
    return runDialog(dialog, r, [](QWidget *shown, const QVariant &answer) {
        auto *d = static_cast<QDialog *>(shown);
        if (answer.isValid())
            d->done(answer.toInt());
        else
            d->reject();
    });
}

QAction *JVdialogs::popup(QMenu *menu, const QPoint &globalPosition, QObject *owner)
{
    QPointer<QMenu> guard(menu);
    // The owner defaults to the menu's parent.
    if (!owner)
        owner = menu->parent();
    const QPointer<QObject> ownerGuard(owner);
    // A menu opened for something already gone does not open.
    if (owner && isReleased(owner))
        return nullptr;
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    const Request request = makeRequest(PopupMenu, menu->title(), QString(), texts);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        // The handler may have deleted or released the menu's owner, and the menu with it.
        if (!guard || !answered || !a.isValid() || (owner && isReleased(ownerGuard)))
            return nullptr;
        bool isNumber = false;
        // The answer is an index into the menu's actions; a non-number or an out-of-range index
        // chooses nothing.
        const int index = a.toInt(&isNumber);
        const QList<QAction *> actions = menu->actions();
        return isNumber && index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
    }
    if (realBoxes())
        answerLater(menu, request, [](QWidget *shown, const QVariant &answer) {
            auto *m = static_cast<QMenu *>(shown);
            bool isNumber = false;
            const int index = answer.toInt(&isNumber);
            const QList<QAction *> actions = m->actions();
            if (answer.isValid() && isNumber && index >= 0 && index < actions.size()) {
                // The action is made active, then Return triggers it as a user would.
                m->setActiveAction(actions.at(index));
                pressKey(m, Qt::Key_Return);
            } else {
                closeAsEscape(m);
            }
        });
    LoopState &l = loops();
    // Listed with the owned flag set when there is an owner, so releasing the owner closes the
    // menu.
    l.menus << OpenMenu{menu, owner, owner != nullptr};
    QAction *chosen = nullptr;
    {
        const LoopScope loop;
        chosen = menu->exec(globalPosition);
    }
    // Drops this menu's entries and those of deleted menus; i-- makes up for the shift after
    // removeAt.
    for (int i = 0; i < l.menus.size(); ++i) {
        if (l.menus.at(i).menu == guard || !l.menus.at(i).menu)
            l.menus.removeAt(i--);
    }
    // Closed because its owner went: no choice was made for it.
    if (!guard || isReleased(guard) || (owner && isReleased(ownerGuard)))
        return nullptr;
    return chosen;
}

// ------------------------------------------------------------------------------ scripted mode

void JVdialogs::setScripted(bool on)
{
    // Off leaves the other state as it is; with it off, the real-box delay has no effect.
    state().scripted = on;
}

void JVdialogs::setRealBoxes(int answerAfterMs)
{
    // Negative means scripted-only; it takes effect only while scripted is on.
    state().realBoxDelay = answerAfterMs;
}

bool JVdialogs::isScripted()
{
    return state().scripted;
}

void JVdialogs::queueAnswer(const QVariant &answer)
{
    state().answers.enqueue(answer);
}

void JVdialogs::setHandler(Handler handler)
{
    state().handler = std::move(handler);
}

QList<JVdialogs::Request> JVdialogs::requests()
{
    return state().requests;
}

JVdialogs::Request JVdialogs::lastRequest()
{
    // An empty list gives a default Request.
    return state().requests.isEmpty() ? Request() : state().requests.last();
}

void JVdialogs::clear()
{
    // Resets answers, handler, recorded requests, the fatal flag and the delay, but leaves the
    // scripted flag as it is.
    ScriptState &s = state();
    s.answers.clear();
    s.handler = nullptr;
    s.requests.clear();
    s.fatalRaised = false;
    s.realBoxDelay = -1;
}

bool JVdialogs::fatalRaised()
{
    return state().fatalRaised;
}

void JVdialogs::resetFatal()
{
    state().fatalRaised = false;
}
