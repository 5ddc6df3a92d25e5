#pragma once
// A session's button on the main window's toolbar: a click switches to its session. Index 0 is
// the Menu button, which opens the launch menu as soon as the pointer enters it.

#include <QMenu>
#include <QPointer>
#include <QString>
#include <QToolButton>

class SessionButton : public QToolButton
{
    Q_OBJECT
public:
    SessionButton(int index, QWidget *parent, const QString &text, const char *name = nullptr);
    ~SessionButton() override;

    int index() const { return sessionIndex; }
    QString sessionText() const;
    QString secondText() const { return infoText; }
    QMenu *popupMenu() const { return menuShown; }
    void setPopupMenu(QMenu *menu);
    void setSessionInfo(int index, const QString &startApplication, const QString &second);

signals:
    void switchSession(int i);

public slots:
    void Clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void menuClosing();

private:
    void showPopupMenu();

    int sessionIndex = 0;
    QString startApplication;
    QString infoText;
    QPointer<QMenu> menuShown;
    // The menu closed while the pointer was on the button, which it has not left since.
    bool pointerStayed = false;
};
