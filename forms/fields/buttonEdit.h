#pragma once
// The frame of a line-editor entry field: the line editor, an optional read-only extra box
// (day name, age or description), up to two image buttons and, for the composite type, three
// short sub-fields. A line editor without any of them stands in its page's grid itself; one
// frame of its page, never shown, gives it the margins and the face a frame of its own would
// give it.

#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include "JVLineEdit.h"
#include "TQueryEdit.h"

class QPainter;
class Tab;
class TQuery;

class buttonEdit : public QFrame
{
    Q_OBJECT
public:
    buttonEdit(const QString &value, TQuery *owner, const char *name, const QString &toolTip);

    // The frame of `page` that stands for the frames its line editors have not: framed or not
    // (a display's), in the NOEDIT state or not. Made on first need, never shown.
    static buttonEdit *faceOn(Tab *page, bool framed, bool noEdit);
    // What this frame draws of itself (its background and its frame) at `rect`, in the state
    // of `shownAs`, the widget it is drawn for.
    void paintFace(QPainter *painter, const QRect &rect, const QWidget *shownAs);
    // The room the frame takes around what it holds.
    QMargins faceMargins();

    QPushButton *addActionButton(const QString &image, const QString &toolTip);
    QPushButton *addOpenButton(const QString &image, const QString &toolTip);
    void setDescription(const QString &text);
    void setSubField1(const QString &text);
    void setSubField2(const QString &text);
    void setSubField3(const QString &text);
    void setText(const QString &text);
    // A composite value as the server sends it: its "^"-parts, each decoded, go to the line
    // editor and the three sub-fields in turn.
    void setCompositeText(const QString &value);
    // The composite: the four texts trimmed and joined with "^"; else the unmasked text.
    QString rawText() const;
    // What an answer carries: each part encoded (so a typed "^" or "|" stays a character),
    // the composite's parts then joined with "^".
    QString wireText() const;
    void setStyleSheet(const QString &text);
    void setNOEDIT(bool on);
    bool isNOEDIT() const { return noEdit; }

    TQueryEdit *lineEditor() const { return lineEdit; }
    QLineEdit *extra() const { return extraBox; }
    JVLineEdit *subField(int index) const;

public slots:
    void calcAge(int month, int day, int year);
    void calcDOW(int month, int day, int year);
    void stylePolish();
    void delayedPolish();

private:
    // A frame holding nothing: the face of a page's line editors.
    explicit buttonEdit(Tab *page);
    // The row and all the type puts into it, around the line editor.
    void build(const char *name);
    QPushButton *imageButton(const QString &image, const QString &toolTip, int maximumWidth);

    QPointer<QHBoxLayout> layout;
    QPointer<TQuery> owner;
    QPointer<TQueryEdit> lineEdit;
    QPointer<QLineEdit> extraBox;
    QPointer<JVLineEdit> sub1, sub2, sub3;
    QPointer<QPushButton> action;
    QPointer<QPushButton> open;
    bool noEdit = false;
    QString sheet;
};
