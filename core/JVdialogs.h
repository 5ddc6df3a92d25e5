#pragma once
// The one road by which the program opens message boxes and dialogs. In normal operation each call
// runs the real modal window; a test switches on scripted mode, queues answers and reads back what
// was asked for, so that no test ever blocks on a window.
//
// Every box, dialog and popup menu runs a nested event loop, and the session's commands go on
// inside it: the server may delete the window that opened the box, or the connection may end,
// before the box returns. So a box is made on the heap and watched, never put on the stack with a
// server window as its parent; a box that died with its parent reads as closed with its escape
// answer. The rule for removed objects: nothing handed to releaseWhenIdle is freed while any
// nested loop of the program runs, whenever that loop began. This module counts every nested
// loop (its own boxes and menus, and those announced with LoopScope or run through
// processEvents), and issues the deleteLater of a removed object only once that count is back to
// zero, at the main loop's level: one issued inside a nested loop is carried out by that loop,
// one issued outside waits for every loop begun after it. After any box the caller re-tests its
// own objects (a QPointer, and isReleased for a window the server removed meanwhile) before it
// uses them again.

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QAction;
class QDialog;
class QEvent;
class QMenu;
class QPoint;
class QProgressDialog;
class QWidget;

class JVdialogs
{
public:
    enum Kind {
        MessageBox,
        FatalError,
        InputText,
        InputItem,
        InputInt,
        OpenFile,
        OpenFiles,
        SaveFile,
        Directory,
        Color,
        Font,
        Dialog,
        PopupMenu
    };

    // One request as the program made it.
    struct Request
    {
        Kind kind = MessageBox;
        QString title;
        QString text;
        QStringList buttons; // button labels, items of a choice, or filters
        int icon = 0;        // QMessageBox::Icon for message boxes
        QString className;   // the dialog's class for Dialog requests
        QString styleSheet;  // a message box's own style sheet
        bool stayOnTop = false;
        QStringList shortcuts; // a message box's single-key shortcuts, in button order
        // How a box shows its text: always as plain characters, so that mark-up in a server's
        // text neither loads the files it names nor opens links.
        Qt::TextFormat textFormat = Qt::PlainText;
        // The box lets the mouse select its text (to copy an address, say).
        bool selectableText = false;
    };

    // What a message box adds to its texts: its own style sheet, staying above other windows,
    // a key for each of some of its buttons, and text the mouse can select.
    struct BoxLook
    {
        QString styleSheet;
        bool stayOnTop = false;
        QList<QPair<QMessageBox::StandardButton, QKeySequence>> shortcuts;
        bool selectableText = false;
    };

    // Message box with standard buttons; returns the button pressed.
    static QMessageBox::StandardButton
    message(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton message(QWidget *parent, QMessageBox::Icon icon,
                                               const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton,
                                               const BoxLook &look);

    static QMessageBox::StandardButton information(QWidget *parent, const QString &title,
                                                   const QString &text);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title,
                                               const QString &text);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title,
                                                const QString &text);
    static QMessageBox::StandardButton
    question(QWidget *parent, const QString &title, const QString &text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Message box with buttons of our own texts; returns the index of the button pressed, or
    // escapeButton when the box was closed otherwise (-1 when there is none).
    static int choice(QWidget *parent, QMessageBox::Icon icon, const QString &title,
                      const QString &text, const QStringList &buttonTexts, int defaultButton = 0,
                      int escapeButton = -1);

    // The standard About boxes: one with our own (rich) text, and Qt's own. Scripted, each is
    // recorded as a message box.
    static void about(QWidget *parent, const QString &title, const QString &text);
    static void aboutQt(QWidget *parent);

    // The program-ending box: shows the message and quits the event loop once it is closed.
    static void fatal(const QString &title, const QString &text, const QString &buttonText);

    static QString getText(QWidget *parent, const QString &title, const QString &label,
                           const QString &text = QString(), bool *ok = nullptr,
                           bool password = false);
    static QString getItem(QWidget *parent, const QString &title, const QString &label,
                           const QStringList &items, int current = 0, bool *ok = nullptr);
    static int getInt(QWidget *parent, const QString &title, const QString &label, int value,
                      int minValue, int maxValue, bool *ok = nullptr);
    static QString getOpenFileName(QWidget *parent, const QString &caption,
                                   const QString &dir = QString(),
                                   const QString &filter = QString());
    static QStringList getOpenFileNames(QWidget *parent, const QString &caption,
                                        const QString &dir = QString(),
                                        const QString &filter = QString());
    static QString getSaveFileName(QWidget *parent, const QString &caption,
                                   const QString &dir = QString(),
                                   const QString &filter = QString());
    static QString getExistingDirectory(QWidget *parent, const QString &caption,
                                        const QString &dir = QString());
    static QColor getColor(const QColor &initial, QWidget *parent, const QString &title);
    static QFont getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title);

    // A progress dialog as QProgressDialog makes one, but with a label that shows its text as it
    // stands, as a box does: the dialog's own label takes text that looks like mark-up as rich
    // text, and would load the files it names.
    static QProgressDialog *progressDialog(const QString &label, const QString &cancelText,
                                           int minimum, int maximum, QWidget *parent = nullptr);
    // A progress dialog shows itself: after a value, and a few seconds after it was made even
    // when it was hidden since. Held, one made above is hidden and stays hidden whatever shows
    // it, its own timer included; let go, it shows again only when it is shown (not by itself,
    // nor by this call).
    static void holdHidden(QProgressDialog *dialog, bool held);

    // Runs a dialog of ours modally (QDialog::exec) and returns its result.
    static int exec(QDialog *dialog);

    // Runs a popup menu modally at a global position (QMenu::exec); returns the chosen action,
    // or null when the menu was closed without a choice or was deleted while it was open.
    // Scripted: the request lists the action texts; the answer is the index of the action to
    // choose, and anything else (nothing queued, -1) closes the menu as Escape does.
    // The menu is opened for `owner` (its parent when none is given): once the owner, or a
    // window around it, is released, the menu closes without a choice.
    static QAction *popup(QMenu *menu, const QPoint &globalPosition, QObject *owner = nullptr);

    // ---- nested loops and deferred deletion ----
    // Marks a nested event loop the module does not run itself (a progress dialog's setValue,
    // an event pass) for as long as it lives.
    class LoopScope
    {
    public:
        LoopScope();
        ~LoopScope();
        LoopScope(const LoopScope &) = delete;
        LoopScope &operator=(const LoopScope &) = delete;
    };
    // One pass of the event loop, counted as a nested loop.
    static void processEvents();
    // Nested loops running now.
    static int loopDepth();
    // Counts every start and every end of a nested loop: a change tells that one began or ended
    // meanwhile, and time may have gone by.
    static quint64 loopChanges();
    // Calls `call` once, queued on `context`, after the next nested loop has ended; dropped with
    // `context`.
    static void whenLoopEnds(QObject *context, const std::function<void()> &call);
    // Frees `object` `afterMs` from now (at once when 0 or less), but never while any nested
    // loop runs: then once the last of them has ended. The free is issued from the main loop.
    // The object counts as released from this call on, and the popup menus opened for it or for
    // anything inside it close now; a window holding the keyboard hands it on to the window
    // Ctrl+Tab reaches from it.
    static void releaseWhenIdle(QObject *object, int afterMs = 0);
    // True for a null object and for one that, or whose parent, was handed to releaseWhenIdle.
    static bool isReleased(const QObject *object);
    // True for the event an object gets, at once, when it is handed to releaseWhenIdle: an
    // event filter on a window (or on any window around one) learns of its removal by it.
    static bool isReleaseNotice(const QEvent *event);
    // Closes every open box, dialog and popup menu as Escape does, innermost first: the program
    // is ending and must not wait for them.
    static void closeAll();
    // After a window of ours has gone (`closed`, hidden already): the keyboard goes back to
    // `before`, the window that had it, or, when that has gone too, to a window of the program's
    // own (one without a parent) still shown, unless another window has taken the keyboard
    // meanwhile. Without a window manager nothing else would give it back, and keys would only
    // reach the window under the pointer, with no focus shown.
    static void returnKeys(QWidget *before, const QWidget *closed);

    // ---- scripted mode, for tests ----
    // A handler sees each request (and, for exec, the dialog itself) and returns the answer:
    // a StandardButton / button index (int), a text, a string list, a colour, a font, or an
    // invalid QVariant for "cancelled". Without a handler queued answers are used in order;
    // with nothing queued the answer is the default button, or "cancelled".
    using Handler = std::function<QVariant(const Request &, QDialog *)>;

    static void setScripted(bool on);
    static bool isScripted();
    // Real-box mode (inside scripted mode): every box, dialog and popup menu is built and shown
    // as the program makes it, the request is recorded, and `answerAfterMs` later the answer
    // (from the handler, which also gets the dialog, or the queue, taken at that moment) presses
    // the box's button, picks the menu entry or fills and accepts the dialog; no answer closes it
    // as Escape does. A negative delay turns the mode off.
    static void setRealBoxes(int answerAfterMs);
    static void queueAnswer(const QVariant &answer);
    static void setHandler(Handler handler);
    static QList<Request> requests();
    static Request lastRequest();
    static void clear();

    // True once fatal() was called (scripted mode records instead of quitting).
    static bool fatalRaised();
    static void resetFatal();

private:
    // Shows the box's text as it stands: no rich text, no links to open.
    static void showPlainText(QMessageBox *box);
    static QVariant scriptedAnswer(const Request &request, QDialog *dialog, bool *answered);
};
