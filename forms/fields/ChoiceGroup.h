#pragma once
// What the yes/no, radio and check-box groups share: a group box on the field's page that keeps
// the keyboard focus for its buttons, the navigation keys, Tab as Enter, and the report when the
// focus leaves (Enter handling after Return, Enter or End, else the focus-change report).

#include <QGroupBox>
#include <QPalette>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class TQuery;

class ChoiceGroup : public QGroupBox
{
    Q_OBJECT
public:
    // A group holds at most this many buttons.
    static constexpr int MAXCHOICES = 20;
    struct Choice
    {
        QString text;
        QString value;
    };
    // The entries "text,value" of a choice list, each part decoded; `who` names the group in
    // the diagnostic lines. Entries past MAXCHOICES are refused.
    static QList<Choice> readChoices(const QStringList &entries, const char *who);

    ChoiceGroup(QWidget *page, TQuery *owner);

    virtual QString value() const = 0;
    virtual void setValue(const QString &text) = 0;

signals:
    void focusChange();
    void gotFocus(int qNumber);

public slots:
    void setFocus();
    void setFocus(bool);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

    // A fresh Space press (the group box would consume it); true when handled.
    virtual void spacePressed() = 0;
    // A key the navigation rows do not take.
    virtual void choiceKey(QKeyEvent *event) = 0;
    // The focus look of the group and its buttons.
    virtual void showFocusLook();
    virtual void showPageLook();

    // A button in the group's look: small font, the group as focus proxy.
    void adopt(QAbstractButton *button);
    // The button's character for a key: its Qt key code, so letters compare as upper case.
    static bool keyMatches(const QString &value, const QKeyEvent *event);
    int qn() const;
    void send(const QString &actionkey, const QString &text);

    QPointer<QWidget> page;
    QPointer<TQuery> owner;
    QList<QPointer<QAbstractButton>> buttons;
    bool enterPressed = false;
};
