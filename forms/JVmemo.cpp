#include "JVmemo.h"

#include "core/JVglobals.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"
#include "core/widgets/FocusWayOut.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

JVmemo::JVmemo(QWidget *parent, jvNetwork *connection, int f4, int f5, int f6, int f7, int unused,
               const QString &f8, const QString &f9)
    : Form(1, f5, f4, f7, f6, QStringList{commandTags[CMD_MEMO]}, parent)
    , FocusStop(this)
{
    Q_UNUSED(unused);
    Q_UNUSED(f8);
    if (connection) {
        connect(this, &JVmemo::Send, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    }

    memoEditor = new JVeditor(this);
    // Shown as it stands: a text that looks like mark-up is still the user's text.
    memoEditor->setAcceptRichText(false);
    memoEditor->setPlainText(shownText(f9));
    memoEditor->setWordWrapMode(QTextOption::WordWrap);
    memoEditor->setLineWrapMode(QTextEdit::WidgetWidth);
    getFormLayout()->addWidget(memoEditor, 0);
    FocusMark::keepShown(memoEditor);

    submitButton = new QPushButton(JvTranslate::translateText(QStringLiteral("Submit")), this);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(submitButton);
    getFormLayout()->addLayout(buttonRow);
    connect(submitButton.data(), &QPushButton::clicked, this, &Form::SubmitPressed);
    FocusMark::keepShown(submitButton);
    // Return breaks a line in the text; Ctrl+Return (or Ctrl+Enter) submits, as the button does.
    submitButton->setToolTip(
        JvTranslate::translateText(QStringLiteral("Submit")) + QStringLiteral(" (") +
        QKeySequence(Qt::CTRL | Qt::Key_Return).toString(QKeySequence::NativeText) +
        QLatin1Char(')'));
    memoEditor->installEventFilter(this);

    // The memo's submit is its own: no tab form to look for, no "TRIGGER|" answer.
    disconnect(this, &Form::SubmitPressed, this, &Form::SubmitCheck);
    connect(this, &Form::SubmitPressed, this, &JVmemo::slot_Submit);
    memoEditor->setFocus();
}

bool JVmemo::isSubmitKey(const QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return enter && modifiers == Qt::ControlModifier;
}

bool JVmemo::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != memoEditor || event->type() != QEvent::KeyPress)
        return Form::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (isSubmitKey(key)) {
        emit SubmitPressed();
        return true;
    }
    // Tab is a character of the text; Ctrl+Tab and Ctrl+Shift+Tab, the windows' walk, never
    // reach the text. Shift+Tab leaves it the way Tab came in.
    if (FocusWayOut::isBacktab(key)) {
        FocusWayOut::tabOn(memoEditor, false);
        return true;
    }
    return Form::eventFilter(watched, event);
}

bool JVmemo::landKeyboard(Qt::FocusReason reason)
{
    return landOn(memoEditor, reason);
}

QString JVmemo::shownText(const QString &serverText)
{
    // Line breaks first: an encoded "^" is a character of the text, not a line break.
    QString text = serverText;
    text.replace(QLatin1Char('^'), QLatin1Char('\n'));
    return JVglobals::unescapeText(text);
}

QString JVmemo::answerText(const QString &plainText)
{
    QStringList lines = plainText.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = JVglobals::escapeText(line);
    return lines.join(QLatin1Char('^'));
}

void JVmemo::slot_Submit()
{
    // Once only: a second click or submit must not send the text again.
    if (submitted)
        return;
    submitted = true;
    if (submitButton)
        submitButton->setEnabled(false);
    const QString text = memoEditor ? memoEditor->toPlainText() : QString();
    emit Send(commandTags[CMD_MEMO], QStringLiteral("CHANGED|") + answerText(text));
    if (isRegistered())
        emit sendFormNumber(getFormNumber());
}
