#pragma once
// The line editor of an entry field: its own character mask ("#" digit, "_" any character,
// everything else shown as it stands), the keys that end an input with an action code, the
// context menu, the date and time popups and the focus colours.

#include "Calendar.h"
#include "JVTime.h"

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QMenu;
class TQuery;
class buttonEdit;

class TQueryEdit : public QLineEdit
{
    Q_OBJECT
public:
    TQueryEdit(const QString &value, TQuery *owner, QWidget *parent, const char *name = nullptr);
    ~TQueryEdit() override;

    void setMask(const QString &mask);
    QString mask() const { return editMask; }
    // Mask-aware: with a mask the text fills the mask's places.
    void setText(const QString &text);
    QString unmaskedText() const;
    void setExtraBox(QLineEdit *box) { extraBox = box; }
    // The 24-hour form of the editor's time, " " when it holds none.
    QString timeValue() const;
    void setNOEDIT(bool on);
    bool isNOEDIT() const { return noEdit; }
    Calendar *calendar() const { return calendarPopup; }
    // A line editor without a frame of its own stands where that frame would: `face` gives it
    // the frame's margins, and it draws the frame's face in them. Null: no face, no margins.
    // `ownHeight`, when known, is the height the editor asks for without margins: it spares
    // asking the style once more.
    void setFace(buttonEdit *face, int ownHeight = -1);
    buttonEdit *face() const;

    // The mask filled with a text, as setText shows it (no widget needed): empty when the text
    // does not fit.
    static QString maskedText(const QString &mask, const QString &text);
    // The mask with every place empty.
    static QString emptyMask(const QString &mask);
    // Fills the places of `shown` from mask position `from` on with `given`, all of it or
    // nothing: false when a character does not fit its place or the places run out. `end` is
    // the place after the last one filled.
    static bool fillPlaces(const QString &mask, QString *shown, int from, const QString &given,
                           int *end);
    static bool fitsPlace(QChar c, QChar place);
    // Text the user brings by a road other than typing (paste, drop, the middle button, a
    // lookup pick) goes in at the cursor, replacing a selection: whole, or refused with the
    // entry beep and nothing changed.
    bool insertText(const QString &given);
    // The characters of `text` at the mask's places, without placeholders; trimmed. A text not
    // laid out as the mask (a server value it could not take) is itself, trimmed.
    static QString unmasked(const QString &mask, const QString &text);
    // True when `text` has the mask's length and its literals where the mask has them.
    static bool laidOut(const QString &mask, const QString &text);

    // Closes the field's own popup (lookup, calendar, time picker, context menu) when one is
    // open; true when it did.
    bool closeOwnPopup();
    // A key, paste or drop was refused since the field last took its value.
    bool refusedInEdit() const { return refusedSinceTaken; }
    void forgetRefusals() { refusedSinceTaken = false; }

    // The context menu as it would open now (the caller owns it).
    QMenu *buildContextMenu();
    // A browse field opens web and mail addresses and document files only: never a program,
    // a script or a desktop entry.
    static bool isBrowsable(const QUrl &url);

signals:
    void sigF4();
    void bDate(int month, int day, int year);
    void ActionKeyPressed(const QString &actionkey);
    void gotFocus(int qNumber);
    void focusChange();

public slots:
    void popupActivated(QAction *action);
    void Click();
    void addClick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    bool hasMask() const { return editMask.size() > 1; }
    // A point on the frame's face around the editor: the frame's, not the editor's (a press
    // there goes to the page, as it went through the frame).
    bool onFace(const QPoint &pos) const;
    void placeInFace(int ownHeight = -1);
    // The text as the mask lays it out: an empty mask when it is not (a server value the mask
    // could not take is retyped whole).
    QString laidText() const;
    // A masked edit: the text and the cursor, kept for undo.
    void setMaskedText(const QString &shown, int cursor);
    void maskUndo(bool redo);
    // Blanks the places of `shown` between from and to.
    void clearPlaces(QString *shown, int from, int to) const;
    // Qt's own completion never runs on leaving: the field completes an edited text itself.
    void focusOutWithoutFixup(QFocusEvent *event);
    // Runs a base handler with no validator on the editor, which gets it back afterwards.
    void withoutValidator(const std::function<void()> &run);
    bool isPlace(int position) const;
    // The first place of the mask at or after `position` (the mask's length when none).
    int firstPlaceFrom(int position) const;
    // The mask's empty places shown, the cursor on the first.
    void showEmptyPlaces();
    // True when the key was one of the mask's own and is done.
    bool maskKey(QKeyEvent *event);
    // Paste, cut, undo and redo of a masked editor: true when the key was one of them.
    bool maskClipboardKey(QKeyEvent *event);
    // Text entering a masked editor by any road other than typing fills the places from the
    // cursor (a selection is replaced) exactly as typed characters would.
    bool insertThroughMask(const QString &text);
    // Whether an unmasked editor takes `incoming` at the cursor: characters the protocol
    // carries, within the maximum length, and a result its validator does not refuse.
    bool takesInsert(const QString &incoming);
    // What the field cannot take of `incoming`, as a refusal names it; empty when it takes it.
    QString insertRefusal(const QString &incoming);
    // A refused entry: the beep, the error mark and the notice of `what`.
    void refuse(const QString &what);
    // The menu's Clear and its key: an empty text, or a masked field's empty places.
    void clearField();
    void refusePasswordCopy();
    void cutThroughMask();
    void pasteText();
    void cutText();
    // A popup of this field's own (its context menu, calendar, time picker or lookup popup).
    bool isOwnPopup(const QWidget *popup) const;
    bool actionKey(QKeyEvent *event);
    void popUpSearch();
    // Escape, by its key or the menu: 888 with `given`, and a refused text gives way.
    void escape(const QString &given);
    void send(const QString &code, const QString &text);

    QPointer<TQuery> owner;
    QPointer<Calendar> calendarPopup;
    QPointer<JVTime> timePopup;
    QPointer<QLineEdit> extraBox;
    QPointer<buttonEdit> frameFace;
    QPalette savedPalette;
    QString editMask;
    struct MaskState
    {
        QString text;
        int cursor;
    };
    QList<MaskState> maskUndoStack, maskRedoStack;
    QPointer<QAction> helpAction, addAction, editAction, searchAction, submitAction, cancelAction,
        quitAction, cutAction, copyAction, pasteAction, clearAction, selectAllAction;
    bool noEdit = false;
    bool refusedSinceTaken = false;
    // The focus ground is laid: the editor has the keyboard.
    bool focusGround = false;
    // The focus went to a popup of the field's own: its return is no focus change either.
    bool inOwnPopup = false;
    // The mouse button went down on the face: what it does until it is released is not ours.
    bool pressOnFace = false;
};
