#include "JVdialogs.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QQueue>

namespace {
struct ScriptState
{
    bool scripted = false;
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
    if (state().scripted) {
        Request request = makeRequest(MessageBox, title, text, standardButtonNames(buttons), icon);
        request.styleSheet = look.styleSheet;
        request.stayOnTop = look.stayOnTop;
        request.selectableText = look.selectableText;
        for (const auto &shortcut : look.shortcuts) {
            if (buttons & shortcut.first)
                request.shortcuts << shortcut.second.toString();
        }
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
    // Selectable, still plain: the text opens nothing.
    if (look.selectableText)
        box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const auto &shortcut : look.shortcuts) {
        if (QAbstractButton *button = box.button(shortcut.first))
            button->setShortcut(shortcut.second);
    }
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
    if (state().scripted) {
        bool answered = false;
        const QVariant a = scriptedAnswer(makeRequest(MessageBox, title, text, buttonTexts, icon),
                                          nullptr, &answered);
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
    if (state().scripted) {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << action->text();
        bool answered = false;
        const QVariant a = scriptedAnswer(makeRequest(PopupMenu, menu->title(), QString(), texts),
                                          nullptr, &answered);
        // The handler may have deleted the menu's owner, and the menu with it.
        if (!guard || !answered || !a.isValid())
            return nullptr;
        bool isNumber = false;
        const int index = a.toInt(&isNumber);
        const QList<QAction *> actions = menu->actions();
        return isNumber && index >= 0 && index < actions.size() ? actions.at(index) : nullptr;
    }
    QAction *chosen = menu->exec(globalPosition);
    return guard ? chosen : nullptr;
}

void JVdialogs::setScripted(bool on)
{
    state().scripted = on;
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
}

bool JVdialogs::fatalRaised()
{
    return state().fatalRaised;
}

void JVdialogs::resetFatal()
{
    state().fatalRaised = false;
}
