#pragma once
// Qt's own widgets run nested event loops of their own: a scroll bar's context menu, a spin
// box's context menu and a tool button's menu (a tool bar's overflow button among them) each run
// QMenu::exec. The session's commands go on inside them, and a window removed then must not be
// freed under them. One filter on the application switches off the loop the program does not
// need (the scroll bars' menu) and counts the others as the dialog module's nested loops, so
// that frees wait for them; a drag started by any widget of ours (QDrag::exec: an editor's text,
// a web page's link) counts from the moment it reaches one of our windows. It also closes Qt's own
// popup menus (an editor's standard menu) of a window that is removed, as the program's own menus
// close.

#include <QObject>

class JVqtLoops : public QObject
{
    Q_OBJECT
public:
    // Installs the filter on the application once; later calls do nothing.
    static void install();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    // True for an event the receiver may answer with a nested loop of Qt's own.
    static bool runsQtLoop(const QObject *watched, const QEvent *event);
    // Counts the loop of every drag `source` has under way until the drag is freed.
    static void countDragsOf(QObject *source);
    // Closes the open popup menus that belong to `removed` (it or a window inside it).
    static void closeMenusOf(const QObject *removed);
};
