/*
 * Keeps one mark widget as a direct child of each editor it has marked, made on first use by
 * made() and found again by of(), so repeated calls reuse it. show() records the notice, whether
 * it is framed and the still-refused test, sets the editor's "entryError" property, and for a
 * frame lays the widget over the editor's face; takeBack() undoes all of it. Both announce the
 * change through the single EntryNotices object, where an empty text means the notice is gone. The
 * event filter and the editor's textChanged connection decide when takeBack() runs: at a change
 * that no longer stands refused, at a leave that is not into a popup, or when the editor hides.
 */
#include "EntryMark.h"

#include "core/JVglobals.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTextEdit>

namespace {

// The frame colour, and a red tint with alpha 40 of 255 filled under it; FRAME_WIDTH is the pen
// width in pixels.
const QColor FRAME(204, 0, 0);
const QColor TINT(255, 0, 0, 40);
constexpr int FRAME_WIDTH = 2;

// The editor's own face: a line editor that stands without a frame of its own draws its frame's
// face around it.
QRect markedRect(const QWidget *editor)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->contentsRect();
    return editor->rect();
}

} // namespace

// A function-local static, so the one EntryNotices is built on the first call and every mark emits
// through the same object.
EntryNotices *EntryNotices::instance()
{
    static EntryNotices notices;
    return &notices;
}

// The mark is a child of the editor it watches, so it is destroyed with it, and of() finds it
// among the editor's direct children.
EntryMark::EntryMark(QWidget *watched)
    : QWidget(watched)
    , editor(watched)
{
    setObjectName(QStringLiteral("entryMark"));
    // Clicks pass through to the editor beneath, and the mark never takes the focus, so it cannot
    // cause the FocusOut that would take it back.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Hidden until show() with a frame; a hint never shows the widget.
    QWidget::hide();
    // The filter follows the editor's resizes, focus losses and hides; see eventFilter().
    watched->installEventFilter(this);
    // Only a QLineEdit or a QTextEdit reports its changes here; on any other editor the mark goes
    // only by unmark(), a leave or a hide.
    if (auto *line = qobject_cast<QLineEdit *>(watched))
        connect(line, &QLineEdit::textChanged, this, &EntryMark::editorChanged);
    else if (auto *text = qobject_cast<QTextEdit *>(watched))
        connect(text, &QTextEdit::textChanged, this, &EntryMark::editorChanged);
}

EntryMark *EntryMark::of(const QWidget *editor)
{
    // A null editor gives null; FindDirectChildrenOnly keeps a mark on an editor nested inside
    // this one from being taken for this one's.
    return editor ? editor->findChild<EntryMark *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

EntryMark *EntryMark::made(QWidget *editor)
{
    EntryMark *mark = of(editor);
    // An existing mark is reused, so marking twice replaces the notice and never stacks widgets.
    return mark ? mark : new EntryMark(editor);
}

void EntryMark::mark(QWidget *editor, const QString &notice, const StillRefused &still)
{
    if (editor)
        made(editor)->show(notice, true, still);
}

void EntryMark::hint(QWidget *editor, const QString &notice)
{
    // A hint passes an empty still-refused test, so the editor's next change takes it back.
    if (editor)
        made(editor)->show(notice, false, {});
}

void EntryMark::unmark(QWidget *editor)
{
    if (EntryMark *mark = of(editor))
        mark->takeBack();
}

bool EntryMark::isMarked(const QWidget *editor)
{
    const EntryMark *mark = of(editor);
    // A hint is active but not framed, so it does not count as marked.
    return mark && mark->active && mark->framed;
}

QString EntryMark::noticeOf(const QWidget *editor)
{
    const EntryMark *mark = of(editor);
    return mark && mark->active ? mark->text : QString();
}

void EntryMark::show(const QString &notice, bool frame, const StillRefused &still)
{
    text = notice;
    framed = frame;
    stillRefused = still;
    active = true;
    // A hint clears the property, even when it replaces a framed mark.
    setErrorProperty(frame);
    if (frame) {
        // Raised so it paints above the editor's own children.
        setGeometry(markedRect(editor));
        raise();
        QWidget::show();
        update();
    } else {
        QWidget::hide();
    }
    // Emitted on every show, also when the notice is unchanged.
    emit EntryNotices::instance()->notice(editor, text);
}

void EntryMark::takeBack()
{
    // Only an active mark is taken back, so a repeated unmark, leave or hide emits no second empty
    // notice.
    if (!active)
        return;
    active = false;
    stillRefused = {};
    QWidget::hide();
    setErrorProperty(false);
    text.clear();
    emit EntryNotices::instance()->notice(editor, QString());
}

void EntryMark::setErrorProperty(bool on)
{
    // Skipped when the value already holds, which spares the repolish below; a destroyed editor,
    // whose QPointer is null, is skipped too.
    if (!editor || editor->property("entryError").toBool() == on)
        return;
    editor->setProperty("entryError", on);
    // Style-sheet rules that select on the property take effect at once.
    if (JVglobals::isUsingStyleSheets()) {
        editor->style()->unpolish(editor);
        editor->style()->polish(editor);
    }
}

// With no still-refused test any change takes the mark back; with one, the mark stays as long as
// the test returns true.
void EntryMark::editorChanged()
{
    // Mended, unless the text that was refused still stands.
    if (active && !(stillRefused && stillRefused()))
        takeBack();
}

bool EntryMark::eventFilter(QObject *watched, QEvent *event)
{
    // Events before show() or after takeBack() pass untouched.
    if (watched == editor && active) {
        switch (event->type()) {
        case QEvent::Resize:
            // Keeps the overlay fitted to the editor's face as it is resized.
            setGeometry(markedRect(editor));
            break;
        case QEvent::FocusOut:
            // A popup of the editor's own (its menu, the calendar) is no leaving, nor is the
            // focus it takes once open.
            if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason &&
                !QApplication::activePopupWidget())
                takeBack();
            break;
        case QEvent::Hide:
            takeBack();
            break;
        default:
            break;
        }
    }
    // No event is swallowed; the editor still gets every one.
    return QWidget::eventFilter(watched, event);
}

void EntryMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), TINT);
    QPen pen(FRAME);
    pen.setWidth(FRAME_WIDTH);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen straddles the drawn line, so insetting by half its width keeps the whole 2-pixel
    // frame inside the widget.
    const int inset = FRAME_WIDTH / 2;
    painter.drawRect(rect().adjusted(inset, inset, -inset, -inset));
}
