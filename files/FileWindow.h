#pragma once
// What file pickers and file viewers share: a server-driven window inside a form, with a caption
// bar carrying title-bar buttons above a row, a number of its own (a program-wide offset plus
// its instance in creation order), the session that made it, and the commands it takes.

#include "JVHBox.h"
#include "JVVBox.h"

#include "core/JVdialogs.h"
#include "core/JVlogging.h"
#include "core/widgets/FocusWayOut.h"

#include <QAction>
#include <QColor>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>

class Trigger;

class FileWindow : public JVVBox, public FocusStop
{
    Q_OBJECT
public:
    // Instances are 1..TABLE_SIZE-1 and are never reused within a run.
    static constexpr int TABLE_SIZE = 100;

    // Where the two kinds of window differ.
    struct Kind
    {
        const char *className;
        QString command;
        int offset;
        QPalette::ColorGroup activeGroup;
        QPalette::ColorGroup inactiveGroup;
        QString inactiveWindow;
        int lineWidth;
        // Pickers align the caption (left with buttons, else centred) and centre the buttons
        // vertically, and keep the buttons' height at the font's line.
        bool pickerLook;
        QString criticalTitle;
        // Sub-commands that change nothing, besides NEWTITLE.
        QStringList quietCommands;
    };

    ~FileWindow() override;

    int getInstanceNumber() const { return instanceNumber; }
    // The window number the server names this window by; 0 when it got no instance.
    int windowNumber() const;
    bool isRegistered() const { return instanceNumber > 0; }

    // The session (its controller) that made the window.
    void setOwner(QObject *session) { owner = session; }
    QObject *getOwner() const { return owner; }

    QLabel *getCaptionLabel() const { return captionLabel; }
    JVHBox *getPickerRow() const { return pickerRow; }
    QStringList getActionEntries() const { return actionEntries; }
    Trigger *titleButton(int index) const;
    QMenu *getEntryMenu() const { return entryMenu; }
    QPalette::ColorGroup getActiveGroup() const { return activeGroup; }
    QPalette::ColorGroup getInactiveGroup() const { return inactiveGroup; }

    // The keyboard coming from another window lands where it was in the window's row, else on
    // the row's first widget that takes keys (a picker's directory tree).
    bool landKeyboard(Qt::FocusReason reason) override;

    // Later commands of the window's tag: NEWTITLE (field 4), the quiet ones, and a box for
    // anything else.
    void doAction(const QStringList &args);

signals:
    // Every answer of the window; each kind passes it on under its own signal.
    void windowAnswer(const QString &TypeOut, const QString &OutStr);

public slots:
    void settoSend();
    // `caption` is already decoded; a blank caption builds no bar and no buttons.
    void setCaption(const QString &caption, const QColor &foreground, const QColor &background);
    void slotSelected(const QString &fileName);
    void show_active();
    void show_inactive();

protected:
    FileWindow(const Kind &kind, QPointer<QWidget> mainWindow, QWidget *parent);

    // Takes the next instance from a kind's table; false (and no instance) once it is full.
    template<class Window>
    bool enter(std::array<QPointer<Window>, TABLE_SIZE> &table, int &count, Window *window)
    {
        if (count >= TABLE_SIZE - 1) {
            qCWarning(jvLogFiles, "%s: %d windows made in this run, no room for another",
                      kind.className, count);
            return false;
        }
        instanceNumber = ++count;
        table[instanceNumber] = window;
        setObjectName(QString::number(instanceNumber));
        return true;
    }

    // The live window of a kind's table that `number` names for `session`; otherwise null
    // with one diagnostic line.
    template<class Window>
    static Window *lookUp(const std::array<QPointer<Window>, TABLE_SIZE> &table, int offset,
                          const char *who, int number, const QObject *session)
    {
        const int instance = number - offset;
        Window *window = instance >= 1 && instance < TABLE_SIZE ? table[instance].data() : nullptr;
        if (!window || window->getOwner() != session) {
            qCWarning(jvLogFiles, "%s: no window %d in this session", who, number);
            return nullptr;
        }
        // One in a removed form waits to be freed: nothing reaches it any more.
        if (JVdialogs::isReleased(window)) {
            qCWarning(jvLogFiles, "%s: window %d is removed, refused", who, number);
            return nullptr;
        }
        return window;
    }

    // The first command fields the windows read: 6 the action entries, 5 the caption.
    void readCommand(const QStringList &args);
    void sendResponse(const QString &a, const QString &b, int row, int col);

    JVHBox *pickerRow = nullptr;
    QStringList actionEntries;
    QVector<QPointer<QAction>> entryMenuActions;
    QPalette::ColorGroup activeGroup;
    QPalette::ColorGroup inactiveGroup;
    QPointer<QLabel> captionLabel;
    int instanceNumber = 0;
    QPointer<QMenu> entryMenu;
    QVector<QPointer<Trigger>> titleButtons;

private:
    void removeCaption();
    void makeButtons();
    void setCurrentGroup(QPalette::ColorGroup group);

    const Kind kind;
    QPointer<QWidget> mainWindow;
    QPointer<QObject> owner;
};
