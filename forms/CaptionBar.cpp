/*
 * Builds a form window's caption bar and the owner that places title buttons on it. The label gets
 * a layout of its own holding a stretch and then the button box, so the buttons are drawn over the
 * label. Buttons made through buttonOwner answer under the form command tag.
 */
#include "CaptionBar.h"

#include "core/jvprotocol.h"

#include <QHBoxLayout>
#include <QLabel>

TriggerOwner CaptionBar::buttonOwner(TriggerOwner::Rule rule, const QString &number) const
{
    TriggerOwner owner;
    owner.rule = rule;
    owner.command = commandTags[CMD_FORM];
    owner.number = number;
    owner.caption = label;
    owner.buttonBox = buttonBox;
    return owner;
}

CaptionBar makeCaptionBar(QWidget *window, QBoxLayout *frame, int frameStyle)
{
    CaptionBar bar;
    bar.label = new QLabel(window);
    // The server's caption is text: mark-up in it would load the files it names.
    bar.label->setTextFormat(Qt::PlainText);
    bar.label->setFrameStyle(frameStyle);
    bar.label->setAutoFillBackground(true);
    bar.label->setMouseTracking(true);
    auto *captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addWidget(bar.label);
    frame->addLayout(captionRow, 0);
    auto *onLabel = new QHBoxLayout(bar.label);
    onLabel->setContentsMargins(0, 0, 0, 0);
    onLabel->addStretch(10);
    auto *buttonRow = new QHBoxLayout;
    // This stretch at the start of the box keeps the buttons at its right end.
    buttonRow->addStretch(20);
    onLabel->addLayout(buttonRow);
    onLabel->setAlignment(buttonRow, Qt::AlignVCenter);
    bar.buttonBox = buttonRow;
    return bar;
}
