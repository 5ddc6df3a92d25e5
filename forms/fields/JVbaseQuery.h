#pragma once
// What every input that a popup can serve offers: the object it works for, a program-wide serial
// number, and five operations on its editor.

#include <QObject>
#include <QString>

class QWidget;

class JVbaseQuery : public QObject
{
    Q_OBJECT
public:
    JVbaseQuery(QObject *owner, QObject *parent, const char *name = nullptr);
    // With a serial number taken earlier (takeQueryId): an input made only when first needed
    // keeps the number of the moment it came to be.
    JVbaseQuery(QObject *owner, QObject *parent, unsigned long serial, const char *name);
    ~JVbaseQuery() override;

    virtual int editorHeight() = 0;
    virtual int editorWidth() = 0;
    virtual void setEditorText(const QString &text) = 0;
    virtual QWidget *editorWidget() = 0;
    virtual void focusChange() = 0;

    // The parent of the field's popups: a tab form's popup parent, else the owner itself
    // when it is a widget.
    QWidget *popupParent() const;

    // True when `popup` is a popup window made on `widget` (a context menu): a popup is a
    // window of its own, so isAncestorOf stops at it. A focus change to it is none of the field.
    static bool isPopupOf(const QWidget *popup, const QWidget *widget);

    QObject *owner = nullptr;
    unsigned long queryId = 0;

    // The next serial number; never reused while the program runs (tests start over).
    static unsigned long nextQueryId;
    static unsigned long takeQueryId() { return nextQueryId++; }
    static void resetQueryIds() { nextQueryId = 0; }
};
