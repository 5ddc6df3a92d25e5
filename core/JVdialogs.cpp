#include "JVdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QQueue>
#include <QTimer>

namespace {
struct ScriptState
{
    bool scripted = false;
    int realBoxDelay = -1;
    bool fatalRaised = false;
    QQueue<QVariant> answers;
    JVdialogs::Handler handler;
    QList<JVdialogs::Request> requests;
};

ScriptState &state()
{
    static ScriptState s;
    return s;
}

QStringList standardButtonNames(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    QMessageBox probe;
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1) {
        if (buttons & b) {
            QAbstractButton *button = probe.addButton(QMessageBox::StandardButton(b));
            names << (button ? button->text().remove(QLatin1Char('&')) : QString::number(b));
        }
    }
    return names;
}

bool scriptedOnly()
{
    return state().scripted && state().realBoxDelay < 0;
}

bool realBoxes()
{
    return state().scripted && state().realBoxDelay >= 0;
}

void pressKey(QWidget *target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

// Closes a box or menu as the Escape key does; a box without an escape button is rejected.
void closeAsEscape(QWidget *box)
{
    QPointer<QWidget> guard(box);
    pressKey(box, Qt::Key_Escape);
    if (!guard || !guard->isVisible())
        return;
    if (auto *dialog = qobject_cast<QDialog *>(guard.data()))
        dialog->reject();
    else
        guard->close();
}

// Real-box mode: records the request and, after the delay, hands the answer of that moment to
// `apply` while the box is still open.
void answerLater(QWidget *box, const JVdialogs::Request &request,
                 const std::function<void(QWidget *, const QVariant &)> &apply)
{
    ScriptState &s = state();
    s.requests << request;
    const QPointer<QWidget> guard(box);
    QTimer::singleShot(s.realBoxDelay, qApp, [guard, request, apply] {
        if (!guard || !guard->isVisible())
            return;
        ScriptState &s = state();
        QVariant answer;
        if (s.handler)
            answer = s.handler(request, qobject_cast<QDialog *>(guard.data()));
        else if (!s.answers.isEmpty())
            answer = s.answers.dequeue();
        if (guard && guard->isVisible())
            apply(guard, answer);
    });
}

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

void JVdialogs::showPlainText(QMessageBox &box)
{
    box.setTextFormat(Request().textFormat);
    // The box's own label opens the links of rich text by default.
    for (QLabel *label : box.findChildren<QLabel *>()) {
        label->setTextFormat(Request().textFormat);
        label->setOpenExternalLinks(false);
    }
}

QVariant JVdialogs::scriptedAnswer(const Request &request, QDialog *dialog, bool *answered)
{
    ScriptState &s = state();
    s.requests << request;
    *answered = true;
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
    for (const auto &shortcut : look.shortcuts) {
        if (buttons & shortcut.first)
            request.shortcuts << shortcut.second.toString();
    }
    if (scriptedOnly()) {
        bool answered = false;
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
    QMessageBox box(icon, title, text, buttons, parent);
    showPlainText(box);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!look.styleSheet.isEmpty())
        box.setStyleSheet(look.styleSheet);
    if (look.stayOnTop)
        box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    for (const auto &shortcut : look.shortcuts) {
        if (QAbstractButton *button = box.button(shortcut.first))
            button->setShortcut(shortcut.second);
    }
    if (realBoxes())
        answerLater(&box, request, [](QWidget *shown, const QVariant &answer) {
            auto *b = static_cast<QMessageBox *>(shown);
            if (QAbstractButton *button =
                    answer.isValid() ? b->button(QMessageBox::StandardButton(answer.toInt()))
                                     : nullptr)
                button->click();
            else
                closeAsEscape(b);
        });
    return QMessageBox::StandardButton(box.exec());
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
    const Request request = makeRequest(MessageBox, title, text, buttonTexts, icon);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        if (answered && a.isValid())
            return a.toInt();
        return defaultButton;
    }
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    showPlainText(box);
    QList<QPushButton *> added;
    for (const QString &t : buttonTexts)
        added << box.addButton(t, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added.at(defaultButton));
    if (escapeButton >= 0 && escapeButton < added.size())
        box.setEscapeButton(added.at(escapeButton));
    if (realBoxes())
        answerLater(&box, request, [added](QWidget *shown, const QVariant &answer) {
            const int index = answer.isValid() ? answer.toInt() : -1;
            if (index >= 0 && index < added.size())
                added.at(index)->click();
            else
                closeAsEscape(shown);
        });
    box.exec();
    const int index = added.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return index >= 0 ? index : escapeButton;
}

void JVdialogs::about(QWidget *parent, const QString &title, const QString &text)
{
    if (state().scripted) {
        bool answered = false;
        scriptedAnswer(makeRequest(MessageBox, title, text, standardButtonNames(QMessageBox::Ok)),
                       nullptr, &answered);
        return;
    }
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
    QMessageBox::aboutQt(parent);
}

void JVdialogs::fatal(const QString &title, const QString &text, const QString &buttonText)
{
    ScriptState &s = state();
    s.fatalRaised = true;
    if (s.scripted) {
        bool answered = false;
        scriptedAnswer(makeRequest(FatalError, title, text, {buttonText}, QMessageBox::Critical),
                       nullptr, &answered);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::NoButton, nullptr);
    showPlainText(box);
    QPushButton *button = box.addButton(buttonText, QMessageBox::AcceptRole);
    box.setDefaultButton(button);
    box.exec();
    QCoreApplication::quit();
}

QString JVdialogs::getText(QWidget *parent, const QString &title, const QString &label,
                           const QString &text, bool *ok, bool password)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a = scriptedAnswer(makeRequest(InputText, title, label), nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        return answered && a.isValid() ? a.toString() : QString();
    }
    return QInputDialog::getText(parent, title, label,
                                 password ? QLineEdit::Password : QLineEdit::Normal, text, ok);
}

QString JVdialogs::getItem(QWidget *parent, const QString &title, const QString &label,
                           const QStringList &items, int current, bool *ok)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(InputItem, title, label, items), nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        // Cancelling the real dialog gives back the item it started on.
        return answered && a.isValid() ? a.toString() : items.value(current);
    }
    return QInputDialog::getItem(parent, title, label, items, current, false, ok);
}

int JVdialogs::getInt(QWidget *parent, const QString &title, const QString &label, int value,
                      int minValue, int maxValue, bool *ok)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a = scriptedAnswer(makeRequest(InputInt, title, label), nullptr, &answered);
        if (ok)
            *ok = answered && a.isValid();
        return answered && a.isValid() ? a.toInt() : value;
    }
    return QInputDialog::getInt(parent, title, label, value, minValue, maxValue, 1, ok);
}

QString JVdialogs::getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(OpenFile, caption, dir, {filter}), nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QStringList JVdialogs::getOpenFileNames(QWidget *parent, const QString &caption, const QString &dir,
                                        const QString &filter)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(OpenFiles, caption, dir, {filter}), nullptr, &answered);
        return answered && a.isValid() ? a.toStringList() : QStringList();
    }
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter);
}

QString JVdialogs::getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                                   const QString &filter)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(SaveFile, caption, dir, {filter}), nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

QString JVdialogs::getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a = scriptedAnswer(makeRequest(Directory, caption, dir), nullptr, &answered);
        return answered && a.isValid() ? a.toString() : QString();
    }
    return QFileDialog::getExistingDirectory(parent, caption, dir);
}

QColor JVdialogs::getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(Color, title, initial.name()), nullptr, &answered);
        return answered && a.isValid() ? a.value<QColor>() : QColor();
    }
    return QColorDialog::getColor(initial, parent, title);
}

QFont JVdialogs::getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title)
{
    if (state().scripted) {
        bool answered = false;
        const QVariant a =
            scriptedAnswer(makeRequest(Font, title, initial.toString()), nullptr, &answered);
        const bool accepted = answered && a.isValid();
        if (ok)
            *ok = accepted;
        return accepted ? a.value<QFont>() : initial;
    }
    return QFontDialog::getFont(ok, initial, parent, title);
}

int JVdialogs::exec(QDialog *dialog)
{
    if (state().scripted) {
        Request r = makeRequest(Dialog, dialog->windowTitle(), QString());
        r.className = QString::fromLatin1(dialog->metaObject()->className());
        bool answered = false;
        // As in a real dialog's loop, the dialog may be deleted meanwhile: it then was rejected.
        QPointer<QDialog> guard(dialog);
        const QVariant a = scriptedAnswer(r, dialog, &answered);
        if (!guard)
            return QDialog::Rejected;
        const int result = answered && a.isValid() ? a.toInt() : int(QDialog::Rejected);
        dialog->setResult(result);
        return result;
    }
    return dialog->exec();
}

QAction *JVdialogs::popup(QMenu *menu, const QPoint &globalPosition)
{
    QPointer<QMenu> guard(menu);
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << action->text();
    const Request request = makeRequest(PopupMenu, menu->title(), QString(), texts);
    if (scriptedOnly()) {
        bool answered = false;
        const QVariant a = scriptedAnswer(request, nullptr, &answered);
        // The handler may have deleted the menu's owner, and the menu with it.
        if (!guard || !answered || !a.isValid())
            return nullptr;
        bool isNumber = false;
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
                m->setActiveAction(actions.at(index));
                pressKey(m, Qt::Key_Return);
            } else {
                closeAsEscape(m);
            }
        });
    QAction *chosen = menu->exec(globalPosition);
    return guard ? chosen : nullptr;
}

void JVdialogs::setScripted(bool on)
{
    state().scripted = on;
}

void JVdialogs::setRealBoxes(int answerAfterMs)
{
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
    return state().requests.isEmpty() ? Request() : state().requests.last();
}

void JVdialogs::clear()
{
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
