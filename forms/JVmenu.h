#pragma once
// A server menu: a floating panel of command buttons, opened by "<MENU>" CREATE and filled by
// BUTTON and ITEM. Buttons and their items answer "ACTION|" + command under "<MENU>".

#include "Form.h"
#include "JVmenuButton.h"

#include "core/widgets/FocusWayOut.h"
#include "core/widgets/jvGridLayout.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <array>

class jvNetwork;

class JVmenu : public Form, public FocusStop
{
    Q_OBJECT
public:
    static constexpr int MAXBUTTONS = 100;
    // Rows and columns of the button grid are kept to 1..MAXGRID.
    static constexpr int MAXGRID = 100;

    // `connection` may be null: the answers then only leave through Send.
    JVmenu(QWidget *parent, int theme, const QString &unusedText, jvNetwork *connection,
           const QString &menuText);

    void buildButtons(int count, int rows, int columns, int layoutA, int layoutB, int width,
                      int height);
    void setButton(int index, const QString &name, const QString &toolTip, const QString &command);
    void setItem(int index, const QString &text, const QString &shortcutCode,
                 const QString &command);

    int buttonCount() const { return menuButtonCount; }
    JVmenuButton *button(int index) const;
    QFrame *getPanel() const { return menuPanel; }
    jvGridLayout *getGrid() const { return menuGrid; }
    QString getMenuText() const { return menuText; }

signals:
    void Send(const QString &actionkey, const QString &text);

public slots:
    void prepCommand(const QString &command);

private:
    // The panel's margins and spacing, and the largest button, along one side.
    static constexpr int PANEL_GAP = 50;
    struct PanelFit
    {
        int gap = PANEL_GAP;
        int cell = 1;
    };
    static PanelFit fitPanel(int length, int cells);

    JVmenuButton *existingButton(int index, const char *operation) const;
    static int gridSize(int value, const char *what);

    QPointer<jvGridLayout> menuGrid;
    QPointer<QFrame> menuPanel;
    std::array<QPointer<JVmenuButton>, MAXBUTTONS> menuButtons;
    QString menuText;
    int menuButtonCount = 0;
};
