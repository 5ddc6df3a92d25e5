/*
 * Carries the behaviour that pickers and viewers share, shaped by the Kind each subclass passes
 * in. A subclass constructor calls readCommand, which keeps the action entries before it builds
 * the caption bar, because buttons are made only when entries exist. Every answer (CREATED,
 * SELECT, RESPONSE and the buttons' triggers) leaves through windowAnswer under the kind's command
 * tag. show_active and show_inactive switch the caption between the two palette groups chosen at
 * construction.
 */
#include "FileWindow.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "forms/Trigger.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>

FileWindow::FileWindow(const Kind &windowKind, QPointer<QWidget> mainWindowPointer, QWidget *parent)
    : JVVBox(parent)
    , FocusStop(this)
    , activeGroup(windowKind.activeGroup)
    , inactiveGroup(windowKind.inactiveGroup)
    , kind(windowKind)
    , mainWindow(mainWindowPointer)
{
}

FileWindow::~FileWindow() = default;

int FileWindow::windowNumber() const
{
    // Example: with an offset of 500 and instance 3 the number is 503, and a window that got no
    // instance answers 0.
    return instanceNumber > 0 ? kind.offset + instanceNumber : 0;
}

Trigger *FileWindow::titleButton(int index) const
{
    return index >= 0 && index < titleButtons.size() ? titleButtons.at(index).data() : nullptr;
}

void FileWindow::readCommand(const QStringList &args)
{
    // A field of one character or less after trimming counts as no entries and leaves any earlier
    // list in place.
    if (field(args, 6).trimmed().size() > 1)
        actionEntries = ActionEntry::splitEntries(field(args, 6));
    setCaption(JVglobals::unescapeText(field(args, 5)), Qt::white, COLOR_CAPTION);
}

void FileWindow::removeCaption()
{
    // Clears the old bar's actions, menu and label so that a second setCaption replaces the bar
    // instead of adding another; the QPointer fields turn null once their objects are deleted.
    for (const QPointer<QAction> &action : qAsConst(entryMenuActions))
        delete action;
    entryMenuActions.clear();
    delete entryMenu;
    titleButtons.clear();
    delete captionLabel;
}

void FileWindow::setCaption(const QString &caption, const QColor &foreground,
                            const QColor &background)
{
    removeCaption();
    if (caption.trimmed().isEmpty())
        return;

    auto *label = new QLabel(this);
    captionLabel = label;
    label->setTextFormat(Qt::PlainText);
    if (kind.pickerLook) {
        // With no entries the caption is centred; with entries it keeps to the left, and the
        // buttons sit on the right.
        label->setAlignment(actionEntries.isEmpty() ? Qt::AlignCenter
                                                    : Qt::AlignLeft | Qt::AlignVCenter);
        label->setMargin(0);
    }
    label->setFrameStyle(QFrame::WinPanel | QFrame::Raised);
    label->setLineWidth(kind.lineWidth);
    label->setText(caption);
    // A bar: as high as its text and buttons, whatever room the window has.
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setAutoFillBackground(true);

    QPalette palette = label->palette();
    // The inactive group gets the kind's colour with black text, and Active gets the caller's
    // colours; setCurrentGroup later picks which set shows.
    palette.setColor(inactiveGroup, QPalette::Window, QColor(kind.inactiveWindow));
    palette.setColor(inactiveGroup, QPalette::WindowText, QColor(QStringLiteral("Black")));
    palette.setColor(QPalette::Active, QPalette::Window, background);
    palette.setColor(QPalette::Active, QPalette::WindowText, foreground);
    label->setPalette(palette);

    // Index 0 puts the bar above the row even when setCaption runs again after the row was added.
    boxLayout()->insertWidget(0, label);
    if (!actionEntries.isEmpty())
        makeButtons();
}

void FileWindow::makeButtons()
{
    entryMenu = new QMenu(this);
    auto *outer = new QHBoxLayout(captionLabel);
    const int margin = int(JVglobals::widthScale() * 7);
    outer->setContentsMargins(margin, margin, margin, margin);
    auto *inner = new QHBoxLayout;
    inner->addStretch(1);

    // The owner has makeTitleButtons place each button in the inner box and name this window by
    // its command tag and number.
    TriggerOwner owner;
    owner.rule = TriggerOwner::FileWindowRule;
    owner.command = kind.command;
    owner.number = QString::number(windowNumber());
    owner.caption = captionLabel;
    owner.buttonBox = inner;
    const QVector<Trigger *> buttons = makeTitleButtons(actionEntries, owner);
    for (int i = 0; i < buttons.size(); ++i) {
        Trigger *button = buttons.at(i);
        // Nulls are kept too, so titleButtons stays aligned with actionEntries by index; the menu
        // gets an action only for a button that was made.
        titleButtons << button;
        if (!button)
            continue;
        if (kind.pickerLook)
            button->setMaximumHeight(QFontMetrics(button->font()).height());
        // Submit and quit buttons have nothing to submit or quit here.
        connect(button, &Trigger::sendTrigger, this, &FileWindow::windowAnswer);
        // All these stretches come before the inner box, so they push the buttons toward the bar's
        // right end.
        outer->addStretch(10);
        entryMenuActions << entryMenu->addAction(ActionEntry::parse(actionEntries.at(i)).text);
    }
    outer->addLayout(inner);
    if (kind.pickerLook)
        outer->setAlignment(inner, Qt::AlignVCenter);
    // A label measures only its text: the bar must also hold its buttons.
    captionLabel->setMinimumHeight(
        qMax(captionLabel->sizeHint().height(), outer->totalMinimumSize().height()));
}

void FileWindow::settoSend()
{
    emit windowAnswer(kind.command, QStringLiteral("CREATED|") + QString::number(windowNumber()));
}

bool FileWindow::landKeyboard(Qt::FocusReason reason)
{
    // Falls back to the whole window while it has no row.
    return landOnLastOrFirst(pickerRow ? static_cast<QWidget *>(pickerRow) : this, reason);
}

void FileWindow::doAction(const QStringList &args)
{
    // Field 1 holds the sub-command; NEWTITLE is tested before the quiet list, so listing it there
    // would change nothing.
    const QString sub = field(args, 1);
    if (sub == QLatin1String("NEWTITLE")) {
        if (!captionLabel) {
            qCWarning(jvLogFiles, "%s::doAction NEWTITLE: window %d has no caption bar",
                      kind.className, windowNumber());
            return;
        }
        captionLabel->setText(JVglobals::unescapeText(field(args, 4)));
        return;
    }
    if (kind.quietCommands.contains(sub))
        return;
    // Any other sub-command opens a critical message box with the kind's title.
    JVdialogs::message(mainWindow, QMessageBox::Critical,
                       JvTranslate::translateText(kind.criticalTitle),
                       JvTranslate::translateText(QStringLiteral("Unknown Action: ")) + sub,
                       QMessageBox::Ok, QMessageBox::Ok);
}

void FileWindow::slotSelected(const QString &fileName)
{
    const QFileInfo file(fileName);
    // Example: /tmp/a.png goes out as SELECT|/tmp|a.png, with each part passed through escapeText.
    emit windowAnswer(kind.command, QStringLiteral("SELECT|") +
                                        JVglobals::escapeText(file.absolutePath()) +
                                        QLatin1Char('|') + JVglobals::escapeText(file.fileName()));
}

void FileWindow::sendResponse(const QString &a, const QString &b, int row, int col)
{
    // a and b go out unescaped after the number, row and column, e.g. RESPONSE|503|2|4|a|b.
    emit windowAnswer(kind.command, QStringLiteral("RESPONSE|") + QString::number(windowNumber()) +
                                        QLatin1Char('|') + QString::number(row) + QLatin1Char('|') +
                                        QString::number(col) + QLatin1Char('|') + a +
                                        QLatin1Char('|') + b);
}

void FileWindow::setCurrentGroup(QPalette::ColorGroup group)
{
    if (!captionLabel)
        return;
    QPalette palette = captionLabel->palette();
    palette.setCurrentColorGroup(group);
    captionLabel->setPalette(palette);
}

void FileWindow::show_active()
{
    if (!captionLabel)
        return;
    captionLabel->setEnabled(true);
    setCurrentGroup(activeGroup);
}

void FileWindow::show_inactive()
{
    setCurrentGroup(inactiveGroup);
    // Repaints at once so that the inactive colours show without waiting for the next paint.
    if (captionLabel)
        captionLabel->repaint();
}
