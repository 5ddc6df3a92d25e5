#pragma once
// The push button of button fields (and of the grid's typed cell editors): Tab acts as Enter,
// Enter and End report to the field, and with a field as owner it shows the focus in colour.

#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QString>

class TQButton : public QPushButton
{
    Q_OBJECT
public:
    // Without an owner; the focus proxy is `parent`.
    TQButton(const QString &text, QWidget *parent);
    // For an entry field.
    TQButton(const QString &text, QObject *owner, QWidget *parent);

    void setWidths(const QString &text);
    QString widths() const { return widthsText; }

signals:
    void returnPressed();
    void gotFocus(int queryNumber);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QPalette savedPalette;
    QPointer<QObject> owner;
    QString widthsText;
    int minimumCount = 0;
    int maximumCount = 0;
};
