/*
 * Builds the server-defined launch bar and turns a button click or a popup choice into a
 * LaunchRule::run call. The constructor creates all 100 buttons hidden; setLBar fills one entry,
 * gives its button a picture or text and shows it, and addPopupItem adds to a popup. Both launch
 * and doPopItemAction hand LaunchRule the Place that place() builds. One bar is remembered in a
 * file-level pointer, which release clears before the bar is freed once idle.
 */
#include "LBAR.h"

#include "JVdialogs.h"
#include "JVglobals.h"
#include "JVlogging.h"

#include <QLabel>
#include <QMouseEvent>
#include <QStyle>

namespace {
// The one registered bar; the QPointer turns null by itself if the bar is deleted without going
// through release.
QPointer<LBAR> &instance()
{
    static QPointer<LBAR> bar;
    return bar;
}

// Style sheets read the dynamic properties: the look follows each change.
void repolish(QWidget *widget)
{
    // Unpolishing and polishing again makes the style re-read the sheet's property selectors;
    // without it a changed activated or focused value would not show.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}
} // namespace

// ---- LBarButton ----

LBarButton::LBarButton(QWidget *parent)
    : QPushButton(parent)
{
}

void LBarButton::setActivated(bool on)
{
    activatedState = on;
    repolish(this);
}

void LBarButton::setFocused(bool on)
{
    focusedState = on;
    repolish(this);
}

void LBarButton::gotClicked(bool)
{
    // Only in style-sheet mode: a button whose launch type has no 'M' is marked activated, and the
    // clicked button is marked focused.
    if (useStyleSheets) {
        if (!launchType.contains(QLatin1Char('M')))
            setActivated(true);
        setFocused(true);
    }
    emit doClicked(entryId);
}

void LBarButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton && popup) {
        QPointer<LBarButton> self(this);
        JVdialogs::popup(popup, event->globalPos());
        // The bar may have gone while its popup was open: it is only waiting to be freed.
        if (!self || JVdialogs::isReleased(self))
            return;
    }
    // Reached by every other press too, so a right press still gets the button's own handling once
    // its popup is done.
    QPushButton::mousePressEvent(event);
}

void LBarButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // QWidget's default turns a double click into a further press; accepting it without that keeps
    // a double click to a single launch.
    event->accept();
}

void LBarButton::enterEvent(QEvent *event)
{
    // Only a button of type exactly "M" opens its popup on hover, through popup() so no loop runs,
    // and closes it when the pointer leaves.
    if (launchType == QLatin1String("M") && popup)
        popup->popup(mapToGlobal(rect().bottomLeft()));
    QPushButton::enterEvent(event);
}

void LBarButton::leaveEvent(QEvent *event)
{
    if (launchType == QLatin1String("M") && popup)
        popup->close();
    QPushButton::leaveEvent(event);
}

// ---- LBAR ----

LBAR::LBAR(QWidget *parent, const QString &orientationText, const QColor &background)
    : QGroupBox(parent)
    , orientation(orientationText)
    , styleSheetMode(useStyleSheets)
{
    // styleSheetMode was read once from useStyleSheets, so the bar keeps the mode it was built in.
    if (styleSheetMode)
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("lbar-top1")));
    setAutoFillBackground(true);
    const bool vertical = orientation == QLatin1String("LEFT");
    lbarLayout = new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    lbarLayout->setObjectName(QStringLiteral("LBARLayout"));
    lbarLayout->setContentsMargins(0, 0, 0, 0);
    lbarLayout->setSpacing(0);
    QPalette colours = palette();
    colours.setBrush(backgroundRole(), background);
    setPalette(colours);

    // A stretch before the first button and one before each later one spread the shown buttons
    // evenly; hidden buttons take no room.
    lbarLayout->addStretch(1);
    for (int id = 0; id < BUTTON_COUNT; ++id) {
        lbarLayout->addStretch(1);
        auto *button = new LBarButton(this);
        button->hide();
        button->entryId = id;
        button->setFocusPolicy(Qt::ClickFocus);
        connect(button, &QPushButton::clicked, button, &LBarButton::gotClicked);
        connect(button, &LBarButton::doClicked, this, &LBAR::launch);
        if (!styleSheetMode) {
            button->setFlat(true);
            QPalette p = button->palette();
            p.setColor(QPalette::ButtonText, colours.color(QPalette::WindowText));
            p.setColor(QPalette::Button, colours.color(QPalette::Window));
            button->setPalette(p);
            QFont larger = button->font();
            if (larger.pointSizeF() > 0)
                larger.setPointSizeF(larger.pointSizeF() + 1);
            button->setFont(larger);
        }
        lbarLayout->addWidget(button, 0, Qt::AlignCenter);
        buttons[size_t(id)] = button;
    }
    if (!styleSheetMode) {
        const QString data = JVglobals::dataDirectory() + QLatin1Char('/');
        for (const char *name : {"lbarlogo.png", "lbarlogo.gif", "lbarlogo.xpm"}) {
            QPixmap logo;
            if (logo.load(data + QLatin1String(name))) {
                auto *label = new QLabel(this);
                label->setPixmap(logo);
                lbarLayout->addWidget(label, 0, Qt::AlignCenter);
                break;
            }
        }
        lbarLayout->addStretch(1);
    }
    // Parented to the bar's parent, not the bar, so the destructor schedules its deletion; the
    // QPointer is null if that parent went first.
    launchProcess = new QProcess(parent);
    instance() = this;
}

LBAR::~LBAR()
{
    if (launchProcess)
        launchProcess->deleteLater();
    if (instance() == this)
        instance() = nullptr;
}

LBAR *LBAR::launchBarInstance()
{
    LBAR *bar = instance();
    return JVdialogs::isReleased(bar) ? nullptr : bar;
}

void LBAR::release()
{
    // A CREATE that follows in the same read must build a new bar, not take this one over.
    if (instance() == this)
        instance() = nullptr;
    // Cut off at once: its popups close, nothing launches from it any more, and its launch
    // window goes with it. Only the free waits for the loops that run now.
    disconnect(this, &LBAR::startSession, nullptr, nullptr);
    for (QMenu *menu : findChildren<QMenu *>()) {
        if (menu->isVisible())
            menu->hide();
    }
    LaunchRule::releaseWindow(launchBrowser);
    hide();
    JVdialogs::releaseWhenIdle(this);
}

QPointer<LBarButton> LBAR::buttonAt(int id) const
{
    if (id < 0 || id >= BUTTON_COUNT)
        return nullptr;
    return buttons[size_t(id)];
}

void LBAR::connectPopup(QMenu *menu)
{
    connect(menu, &QMenu::triggered, this, &LBAR::doPopItemAction);
}

void LBAR::setLBar(const QStringList &fields)
{
    // Field 2 is the button id; an id outside 0..99 is only logged.
    const int id = fieldNumber(fields, 2);
    if (id < 0 || id >= BUTTON_COUNT) {
        qCWarning(jvLogCore, "LBAR::setLBar buttonID=%d *NOT DEFINED*", id);
        return;
    }
    if (firstId < 0)
        firstId = id;
    LaunchEntry &e = entries[size_t(id)];
    e = LaunchEntry::fromFields(fields);
    LBarButton *button = buttons[size_t(id)];

    const QString base = LaunchEntry::assetBase(e.label);
    QPixmap picture;
    if (!styleSheetMode && !base.isEmpty()) {
        // Pictures are tried only without style sheets, in this order; the first that loads wins.
        for (const char *suffix : {".xpm", ".png", ".gif", ".jpg"}) {
            if (picture.load(base + QLatin1String(suffix)))
                break;
        }
    }
    if (!picture.isNull()) {
        button->setIcon(QIcon(picture));
        button->setIconSize(picture.size());
        button->setText(QString());
    } else {
        const QString fileText =
            base.isEmpty() ? QString() : JVglobals::readTextFile(base + QStringLiteral(".txt"));
        // Without a picture, the text of "<base>.txt" wins over the label whenever that file has
        // any.
        button->setText(fileText.isEmpty() ? e.label : fileText);
        if (!styleSheetMode) {
            const int width = button->sizeHint().width();
            // All buttons share one width that only grows: a hint of 60 sets 70 for every button,
            // a later 65 changes nothing, an 80 sets 90.
            if (width > buttonWidth) {
                buttonWidth = width + 10;
                for (LBarButton *b : buttons)
                    b->setFixedWidth(buttonWidth);
            }
        }
    }
    if (!styleSheetMode) {
        if (!picture.isNull()) {
            setMinimumHeight(qMax(minimumHeight(), picture.height() + 1));
            if (minimumWidth() < picture.width() + 1)
                setMinimumWidth(picture.width() + 4);
        }
        setMinimumWidth(qMax(minimumWidth(), button->sizeHint().width()));
        // Any bar other than "TOP" is held to its widest content plus 7.
        if (orientation != QLatin1String("TOP"))
            setMaximumWidth(minimumWidth() + 7);
    }
    button->launchType = e.type;
    // An "M" button shows its popup on hover and gets no tool tip; other tool tips are escaped so
    // markup in the server's text is shown, not rendered.
    if (e.type == QLatin1String("M")) {
        button->setAttribute(Qt::WA_Hover);
        button->setToolTip(QString());
    } else {
        button->setToolTip(e.toolTip.toHtmlEscaped());
    }
    // An empty popup name leaves any earlier popup of the button in place.
    const QString popupName = field(fields, 4).trimmed();
    if (!popupName.isEmpty()) {
        // A redefinition replaces the button's popup; the items that follow go into the new one.
        popupItems.releasePopup(button->popup);
        auto *popup = new AutoPopup(button);
        popup->setObjectName(popupName);
        connectPopup(popup);
        connect(popup, &AutoPopup::activated, button, &LBarButton::gotActivated);
        button->popup = popup;
    }
    button->show();
}

void LBAR::addPopupItem(const QStringList &fields)
{
    // Each popup the shared helper makes is connected to doPopItemAction, as the buttons' own
    // popups are.
    addLaunchItem<AutoPopup>(
        this, popupItems, fields, [this](AutoPopup *popup) { connectPopup(popup); },
        "LBAR::addPopupItem");
}

LaunchRule::Place LBAR::place()
{
    LaunchRule::Place p;
    // Passed by address, so LaunchRule works on the bar's own launchBrowser slot, the window
    // release later hands to releaseWindow.
    p.browser = &launchBrowser;
    p.browserParent = parentWidget();
    p.browserName = QStringLiteral("lbarBrowser");
    p.process = launchProcess;
    p.failure = "LBAR::launch proc->start() reports error!";
    // Sessions start only through this signal, which release disconnects.
    p.startSession = [this](const QString &app, const QString &server, int index) {
        emit startSession(app, server, index);
    };
    return p;
}

void LBAR::launch(int i)
{
    if (i < 0 || i >= BUTTON_COUNT || JVdialogs::isReleased(this))
        return;
    for (LBarButton *button : buttons) {
        if (button->entryId != i && button->isFocused())
            button->setFocused(false);
    }
    const LaunchEntry &e = entries[size_t(i)];
    // Buttons pass their own index and 1; popup items pass the negated item index and 0.
    LaunchRule::run(e.type, e.program, e.arguments, i, 1, place());
}

void LBAR::doPopItemAction(QAction *action)
{
    if (JVdialogs::isReleased(this) || !LaunchRule::fromOwnMenu(sender(), action))
        return;
    const int index = popupItems.indexOf(action);
    if (index < 0)
        return;
    const QStringList &f = popupItems.popupItemFields[size_t(index)];
    // Item fields: 3 is the launch type, 6 the program and 7 the arguments, the last two
    // unescaped.
    LaunchRule::run(field(f, 3), JVglobals::unescapeText(field(f, 6)),
                    JVglobals::unescapeText(field(f, 7)), -index, 0, place());
}

void LBAR::toggleView()
{
    // A removed bar stays out of sight until it is freed.
    if (JVdialogs::isReleased(this))
        return;
    setVisible(!isVisible());
}
