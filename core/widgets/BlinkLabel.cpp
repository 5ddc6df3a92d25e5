#include "BlinkLabel.h"

#include <QTimer>

BlinkLabel::BlinkLabel(QWidget *parent)
    : QLabel(parent)
    , owner(parent)
{
}

BlinkLabel::~BlinkLabel()
{
    if (timer) {
        timer->stop();
        timer->deleteLater();
    }
}

void BlinkLabel::setMaxBlinks(int blinks)
{
    maximum = blinks;
}

void BlinkLabel::setInterval(int milliseconds)
{
    intervalMs = milliseconds;
}

void BlinkLabel::setBlinkText(const QString &blink)
{
    message = blink;
}

bool BlinkLabel::isBlinking() const
{
    return timer && timer->isActive();
}

int BlinkLabel::maxBlinks() const
{
    return maximum;
}

int BlinkLabel::interval() const
{
    return intervalMs;
}

QString BlinkLabel::blinkText() const
{
    return message;
}

void BlinkLabel::startBlink()
{
    count = 0;
    // A timer that ran out may still wait for its deferred deletion: only a running one counts.
    if (isBlinking())
        return;
    // Without an owner the label itself keeps the timer, so that it cannot outlive both.
    timer = new QTimer(owner ? owner.data() : static_cast<QObject *>(this));
    connect(timer.data(), &QTimer::timeout, this, &BlinkLabel::tick);
    timer->start(intervalMs);
    tick();
    show();
}

void BlinkLabel::tick()
{
    if (maximum != 0 && count >= maximum) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
        timer = nullptr;
        clear();
        return;
    }
    setText(count % 2 ? QString() : message);
    ++count;
}
