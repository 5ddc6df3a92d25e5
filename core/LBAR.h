#pragma once
// The launch bar: a row or column of up to 100 buttons the server defines. A button starts a
// local program, opens a page in the embedded browser or asks for a further session; it may
// carry a popup of further launch items. One bar serves the whole program.

#include "core/LaunchEntry.h"
#include "core/widgets/AutoPopup.h"

#include <QBoxLayout>
#include <QColor>
#include <QGroupBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <array>

class LBarButton : public QPushButton, public LaunchTarget<LBarButton, AutoPopup>
{
    Q_OBJECT
    Q_PROPERTY(bool activated READ isActivated WRITE setActivated)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused)
public:
    explicit LBarButton(QWidget *parent = nullptr);

    // Each change of look re-polishes the button.
    void setActivated(bool on);
    void setFocused(bool on);

signals:
    void doClicked(int i);

public slots:
    void gotClicked(bool checked);
    void gotActivated() { setActivated(true); }
    // Follows the stack's switches, which change neither look: only a session's begin and end do.
    void sessionChange(int) {}
    // The session that begins is the button's when the button has the focus.
    void sessionBegin(int index) { beginSession(index, hasFocus()); }
    void sessionEnded(int index) { endSession(index); }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

class LBAR : public QGroupBox
{
    Q_OBJECT
public:
    static constexpr int BUTTON_COUNT = 100;

    LBAR(QWidget *parent, const QString &orientation, const QColor &background);
    ~LBAR() override;

    // The live launch bar of the program, or null.
    static LBAR *launchBarInstance();
    // Takes the bar out of use at once and deletes it later.
    void release();

    // "<LBAR>" BUTTON and ITEM, each given the whole field list.
    void setLBar(const QStringList &fields);
    void addPopupItem(const QStringList &fields);
    // The button with this id, null outside 0..99.
    QPointer<LBarButton> buttonAt(int id) const;

    int firstId = -1;
    QString orientation;
    const LaunchEntry &entry(int id) const { return entries[size_t(qBound(0, id, 99))]; }
    QProcess *process() const { return launchProcess; }
    QWidget *browser() const { return launchBrowser; }
    const LaunchItems &items() const { return popupItems; }

signals:
    void startSession(const QString &app, const QString &server, int buttonIndex);

public slots:
    void launch(int i);
    void doPopItemAction(QAction *action);
    void toggleView();

private:
    LaunchRule::Place place();
    void connectPopup(QMenu *menu);

    QBoxLayout *lbarLayout = nullptr;
    QPointer<QProcess> launchProcess;
    int buttonWidth = 0;
    std::array<LBarButton *, BUTTON_COUNT> buttons{};
    std::array<LaunchEntry, BUTTON_COUNT> entries;
    LaunchItems popupItems;
    QPointer<QWidget> launchBrowser;
    bool styleSheetMode = false;
};
