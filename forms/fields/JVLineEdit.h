#pragma once
// A sub-field of a composite entry field: it marks its field current while it has the focus and
// says when it loses it.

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

private:
    QPointer<TQuery> owner;
    // The focus went to the sub-field's own context menu: neither way is a focus change.
    bool inOwnPopup = false;
};
