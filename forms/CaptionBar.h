#pragma once
// The caption bar that tab forms, list windows and grid editors put above their contents: a
// label in a row of its own with a box for the title-bar buttons at its right.

#include "Trigger.h"

#include <QFrame>
#include <QPointer>
#include <QStringList>

#include <array>

class QBoxLayout;
class QLabel;
class QWidget;

using TitleButtons = std::array<QPointer<Trigger>, Trigger::MAXTRIGGERS>;

struct CaptionBar
{
    QLabel *label = nullptr;
    QBoxLayout *buttonBox = nullptr;

    // An owner for makeTitleButtons that puts the buttons on this bar.
    TriggerOwner buttonOwner(TriggerOwner::Rule rule, const QString &number) const;
};

// Makes the caption label, a plain-text label of `window`, and appends its row to `frame`.
CaptionBar makeCaptionBar(QWidget *window, QBoxLayout *frame, int frameStyle = QFrame::NoFrame);

// Makes the title-bar buttons of `entries`, keeps each at its entry's index in `kept` and
// connects it to the window's handlers; a null handler leaves that signal unconnected.
template<typename Window>
void addTitleButtons(const QStringList &entries, const TriggerOwner &owner, TitleButtons &kept,
                     Window *window, void (Window::*send)(const QString &, const QString &),
                     void (Window::*quit)(int) = nullptr, void (Window::*submit)() = nullptr)
{
    const QVector<Trigger *> made = makeTitleButtons(entries, owner);
    for (int i = 0; i < made.size() && i < Trigger::MAXTRIGGERS; ++i) {
        Trigger *button = made.at(i);
        kept[i] = button;
        if (!button)
            continue;
        QObject::connect(button, &Trigger::sendTrigger, window, send);
        if (quit)
            QObject::connect(button, &Trigger::sendQuit, window, quit);
        if (submit)
            QObject::connect(button, &Trigger::sendSubmit, window, submit);
    }
}
