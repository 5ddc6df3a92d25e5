#pragma once
// A sub-field of a composite entry field: it marks its field current while it has the focus and
// says when it loses it. An edit that brings characters the answers cannot carry is undone; a
// line break becomes a blank.

#include <QLineEdit>
#include <QPointer>

class TQuery;

class JVLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    JVLineEdit(TQuery *owner, QWidget *parent, const char *name = nullptr);

signals:
    void lostFocus();
    void focusChange();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Every road an edit takes (keys, paste, drop, menu, input method) ends here.
    void refuseUncarried(const QString &edited);

    QPointer<TQuery> owner;
    // The text last shown that the answers can carry, and its cursor.
    QString carried;
    int carriedCursor = 0;
    // The focus went to the sub-field's own context menu: neither way is a focus change.
    bool inOwnPopup = false;
};
