#pragma once
// A memo window: a longer text the server sends with "<MEMO>" EDIT, edited by the user and sent
// back whole as "<MEMO>" "CHANGED|" on submit, after which the dispatcher removes the window.

#include "Form.h"
#include "JVeditor.h"

#include "core/jvNetwork.h"
#include "core/widgets/FocusWayOut.h"

#include <QPointer>
#include <QPushButton>
#include <QString>

class QKeyEvent;

class JVmemo : public Form, public FocusStop
{
    Q_OBJECT
public:
    // Row span f5, column span f4, row f7, column f6; f9 is the text. `connection` may be null:
    // the answer then only leaves through Send.
    JVmemo(QWidget *parent, jvNetwork *connection, int f4, int f5, int f6, int f7, int unused,
           const QString &f8, const QString &f9);

    // The keyboard coming from another window lands in the text.
    bool landKeyboard(Qt::FocusReason reason) override;

    JVeditor *getEditor() const { return memoEditor; }
    QPushButton *getSubmitButton() const { return submitButton; }

    // The server's text as the editor shows it: "^" is a line break, references are decoded.
    static QString shownText(const QString &serverText);
    // The editor's text as the answer carries it: each line encoded, lines joined by "^".
    static QString answerText(const QString &plainText);

signals:
    void Send(const QString &tag, const QString &text);

public slots:
    void slot_Submit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static bool isSubmitKey(const QKeyEvent *event);

    QPointer<JVeditor> memoEditor;
    QPointer<QPushButton> submitButton;
    bool submitted = false;
};
