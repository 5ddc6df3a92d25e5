#pragma once
// The memo field's editor: plain text of several lines with a maximum length and an edit mode.
// Outside edit mode Return and Tab leave the field and End submits; in edit mode they edit.

#include "Latin1TextEdit.h"

#include <QPalette>
#include <QPointer>
#include <QString>

class TQuery;

class MemoQuery : public Latin1TextEdit
{
    Q_OBJECT
public:
    MemoQuery(const QString &text, TQuery *owner, QWidget *parent, const char *name = nullptr);

    // The too-long box for the text it was made with, at most once; the owner calls it once
    // the field is complete.
    void warnIfLongAtStart();
    void setEditMode(bool on);
    bool isEditMode() const { return editMode; }
    void setMaxLength(int length) { maxLength = length; }
    int getMaxLength() const { return maxLength; }
    void setStyleSheetIfLong(const QString &styleSheet);
    // The value before encoding: control characters as blanks, cut so that its encoded form
    // fits the maximum length without splitting a character reference.
    QString plainValue();

signals:
    void focusChange();
    void gotFocus(int qNumber);
    void returnPressed();

public slots:
    void setFocus();
    void setText(const QString &text);
    // The value as an answer carries it (encoded, cut to the maximum length).
    QString text();
    QString fixup();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    // A paste, a drop or the middle button is an edit like a typed key.
    void textInserted() override;
    // The key of Quit answers as the line editor's menu entry does.
    bool altChord(QKeyEvent *event) override;

private:
    void warnIfTooLong(const QString &text);
    void showTooLongBox(int limit);
    void setBase(const QColor &colour);
    void showTruncationWarning();
    // The cursor's 1-based paragraph and its column in that paragraph.
    QPair<int, int> cursorPlace() const;

    QPointer<TQuery> owner;
    int maxLength = 10000;
    // The length the text at construction went past, 0 when it fitted or was warned of.
    int startLimit = 0;
    bool truncated = false;
    // The focus went to the memo's own context menu: neither way is a focus change.
    bool inOwnPopup = false;
    bool editMode = false;
    QPalette savedPalette;
    // The sheet the server gave the field; a focus or edit ground is laid over it.
    QString ownSheet;
};
