#pragma once
// One button of a server menu: a left click sends its command, a right click opens its own
// menu of items, each with a command of its own.

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <array>

class JVmenuButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int MAXMENUITEMS = 25;

    // Units above 0 fix the width (times the width scale) and the height (times the screen
    // scale); a null icon sets none.
    JVmenuButton(QWidget *parent, const QIcon &icon, const QString &text, int widthUnits,
                 int heightUnits);

    // Whole pixels for a count of units at a scale; kept to what a widget can be.
    static int scaledPixels(int units, double scale);
    // The size of all screens together: no fixed button size goes past it.
    static QSize desktopSize();

    // Keeps the button's minimum and maximum size within `bound`.
    void keepWithin(const QSize &bound);

    void setCommand(const QString &commandText) { command = commandText; }
    QString getCommand() const { return command; }

    // Adds an item to the right-click menu; false when the button already holds MAXMENUITEMS.
    // A key of 0 gives the item no shortcut.
    bool addItem(const QString &text, int shortcutKey, const QString &itemCommand);
    int getItemCount() const { return itemCount; }
    QMenu *getItemMenu() const { return itemMenu; }

signals:
    void Send(const QString &command);

public slots:
    void sendCommand();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void runItemMenu(const QPoint &globalPosition);

    QString command;
    QPointer<QMenu> itemMenu;
    std::array<QPointer<QAction>, MAXMENUITEMS> itemActions;
    std::array<QString, MAXMENUITEMS> itemCommands;
    int itemCount = 0;
    // A right press has queued the item menu, or it is open.
    bool menuPending = false;
};
