#pragma once
// A label that blinks a message: the text shows for one interval, hides for one, and so on until
// the number of blinks is reached (0 blinks on until the label goes).

#include <QLabel>
#include <QPointer>
#include <QString>

class QTimer;

class BlinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit BlinkLabel(QWidget *parent = nullptr);
    ~BlinkLabel() override;

    void setMaxBlinks(int blinks);
    void setInterval(int milliseconds);
    void setBlinkText(const QString &text);

    bool isBlinking() const;
    int maxBlinks() const;
    int interval() const;
    QString blinkText() const;

public slots:
    // Starts blinking, or restarts the count while it already blinks.
    void startBlink();

private slots:
    void tick();

private:
    QPointer<QWidget> owner;
    QString message;
    QPointer<QTimer> timer;
    int count = 0;
    int maximum = 10;
    int intervalMs = 1000;
};
