#pragma once
// The sign of a refused entry on the editor that refused it: a red frame drawn over the editor
// (the same in the style-sheet and the palette look, whatever either sets), the dynamic property
// "entryError" for style sheets that add to it, and a notice for the status line. The notice
// travels through EntryNotices, whose signal the session's dispatcher connects. A hint is a
// notice without the frame. Either goes at the editor's next change, unless the text it was
// about still stands refused, and when the editor is left or hidden.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class EntryNotices : public QObject
{
    Q_OBJECT
public:
    static EntryNotices *instance();

signals:
    // `text` is to be told about `editor` on its session's status line; an empty text takes the
    // notice of that editor back.
    void notice(QWidget *editor, const QString &text);
};

class EntryMark : public QWidget
{
    Q_OBJECT
public:
    // Tells whether the editor's text still is the one refused; while it says so a change
    // keeps the mark.
    using StillRefused = std::function<bool()>;

    static void mark(QWidget *editor, const QString &notice, const StillRefused &still = {});
    static void hint(QWidget *editor, const QString &notice);
    static void unmark(QWidget *editor);
    // True while `editor` shows the error frame.
    static bool isMarked(const QWidget *editor);
    // The notice shown for `editor`, empty when none.
    static QString noticeOf(const QWidget *editor);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EntryMark(QWidget *editor);
    static EntryMark *of(const QWidget *editor);
    static EntryMark *made(QWidget *editor);
    void show(const QString &notice, bool frame, const StillRefused &still);
    void takeBack();
    void editorChanged();
    void setErrorProperty(bool on);

    QPointer<QWidget> editor;
    QString text;
    StillRefused stillRefused;
    bool framed = false;
    bool active = false;
};
