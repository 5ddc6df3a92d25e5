#include "Form.h"

#include "SubmitTarget.h"
#include "Trigger.h"
#include "WindowTable.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVtheme.h"
#include "core/JvTranslate.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QSplitter>

int Form::formCount = 0;
std::array<QPointer<Form>, Form::MAXFORMS> Form::formTable;

namespace {

// The 1-pixel splitter handles show black.
void giveSplitterLook(QSplitter *splitter)
{
    splitter->setHandleWidth(1);
    splitter->setChildrenCollapsible(false);
    QPalette palette = splitter->palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, Qt::gray);
    palette.setColor(QPalette::Active, QPalette::Window, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::Window, Qt::black);
    splitter->setPalette(palette);
}

Qt::Alignment captionAlignment(const QStringList &parts)
{
    if (parts.size() >= 2) {
        if (parts.at(1) == QLatin1String("L"))
            return Qt::AlignLeft | Qt::AlignVCenter;
        if (parts.at(1) == QLatin1String("R"))
            return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignHCenter | Qt::AlignVCenter;
}

// One direction of an edge resize: a pointer well inside the form moves the near edge, else the
// far edge follows it. True when the new length may be applied.
bool resizedSpan(int origin, int length, int pointer, int *newOrigin, int *newLength)
{
    *newOrigin = origin;
    *newLength = pointer;
    if (length > 150 && pointer < length - 150) {
        *newOrigin = origin + pointer;
        *newLength = length - pointer;
    }
    return *newLength > 100;
}

QPalette captionPalette(QPalette palette, const QColor &foreground, const QColor &background)
{
    palette.setColor(QPalette::Active, QPalette::WindowText, foreground);
    palette.setColor(QPalette::Active, QPalette::Window, background);
    palette.setColor(QPalette::Inactive, QPalette::Window, QColor(QStringLiteral("lightGray")));
    palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
    return palette;
}

// Brings a floating form on top whenever the keyboard goes into one of its windows (a walk
// between the windows, a click, the server's FOCUS): no key goes to a field the user cannot see.
void watchKeyboard()
{
    static QPointer<QObject> watch;
    if (watch || !qApp)
        return;
    watch = new QObject(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, watch,
                     [](QWidget *, QWidget *now) { Form::bringIntoView(now); });
}

} // namespace

Form::Form(int type, int rowSpan, int colSpan, int row, int col, const QStringList &args,
           QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("Form"));
    floating = !(rowSpan == 100 && colSpan == 100);
    const bool atOrigin = row == 0 && col == 0;
    if (atOrigin && ((rowSpan == 100 && colSpan == 100) || (rowSpan == 0 && colSpan == 0)))
        setProperty("mainForm", true);

    const bool fromCommand = args.size() > 1;
    QString captionText;
    if (fromCommand) {
        themeNumber = validTheme(fieldNumber(args, 9));
        applyThemeLook();
        captionText = field(args, 10);
    }
    formType = type;
    hide();

    ++formCount;
    registerForm();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFrameStyle(QFrame::Box | QFrame::Raised);
    if (formType > 0) {
        formLayout = new QVBoxLayout(this);
        formLayout->setObjectName(QStringLiteral("formLayout"));
        formLayout->setContentsMargins(0, 0, 0, 0);
        formLayout->setSpacing(0);
    }
    if (fromCommand && field(args, 11).trimmed().size() > 1)
        actionEntries = ActionEntry::splitEntries(field(args, 11));
    setCaption(captionText, Qt::white, COLOR_FORM_CAPTION);
    makeSplitters();

    setAutoFillBackground(true);
    connect(this, &Form::SubmitPressed, this, &Form::SubmitCheck);
    connect(this, &Form::sendTrigger, this, &Form::FormSend);
    if (JVglobals::isUsingStyleSheets())
        setStyleSheet(JVglobals::loadStyleSheet(QStringLiteral("form")));
    // The server may give the form itself the focus: its windows cover its face.
    FocusMark::keepShown(this);
    if (floating)
        watchKeyboard();
}

void Form::bringIntoView(const QWidget *widget)
{
    for (const QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        auto *form = qobject_cast<Form *>(const_cast<QWidget *>(w));
        if (form && form->floating)
            form->comeOnTop();
    }
}

void Form::comeOnTop()
{
    QWidget *page = parentWidget();
    if (!page || isWindow() || !isVisible())
        return;
    // Only a form lying over part of this one moves it: others keep their order. What is no
    // form and lies above this one (a curtain over a form being rebuilt) stays above it.
    const QObjectList &siblings = page->children();
    bool covered = false;
    QVector<QWidget *> keptAbove;
    for (int i = siblings.indexOf(this) + 1; i < siblings.size(); ++i) {
        auto *w = qobject_cast<QWidget *>(siblings.at(i));
        if (!w || !w->isVisible())
            continue;
        if (qobject_cast<Form *>(w))
            covered = covered || w->geometry().intersects(geometry());
        else
            keptAbove << w;
    }
    if (!covered)
        return;
    raise();
    for (QWidget *w : qAsConst(keptAbove))
        w->raise();
}

Form::~Form()
{
    takeOutOfTable();
}

void Form::takeOutOfTable()
{
    if (counted) {
        counted = false;
        --formCount;
    }
    if (formNumber > 0 && formTable[formNumber] == this)
        formTable[formNumber] = nullptr;
}

int Form::firstFreeSlot()
{
    return firstFreeEntry(formTable);
}

void Form::registerForm()
{
    formNumber = firstFreeSlot();
    if (formNumber > 0) {
        formTable[formNumber] = this;
        return;
    }
    // Not entered in the table: the form has no number and must not answer as one.
    reportTableFull();
}

void Form::resetTable()
{
    for (QPointer<Form> &entry : formTable)
        delete entry.data();
    formTable.fill(nullptr);
}

bool Form::hasFreeSlot()
{
    return firstFreeSlot() > 0;
}

void Form::reportTableFull()
{
    reportWindowTableFull(QStringLiteral("Form::Form form number exceeds MAXFORMS.   "));
}

bool Form::isRemovedEntry(int number)
{
    if (number < 1 || number >= MAXFORMS || !formTable[number])
        return false;
    if (!JVdialogs::isReleased(formTable[number]))
        return false;
    qCWarning(jvLogForms, "Form::getForm form %d is removed, refused", number);
    return true;
}

Form *Form::getForm(int number)
{
    // A removed form keeps its number until its time is up, but nothing reaches it any more.
    if (isRemovedEntry(number))
        return nullptr;
    if (number >= 1 && number < MAXFORMS && formTable[number])
        return formTable[number];
    JVglobals::fatalError(
        QStringLiteral("Form::getForm attempt to access invalid form =%1\n").arg(number));
    return nullptr;
}

Form *Form::getForm(int number, const QObject *session)
{
    if (number >= 1 && number < MAXFORMS && formTable[number] &&
        formTable[number]->owner != session) {
        qCWarning(jvLogForms, "Form::getForm window %d belongs to another session, refused",
                  number);
        return nullptr;
    }
    return getForm(number);
}

Form *Form::findForm(int number, const QObject *session)
{
    if (number < 1 || number >= MAXFORMS || !formTable[number])
        return nullptr;
    return getForm(number, session);
}

bool Form::isRemoved(int number)
{
    return number >= 1 && number < MAXFORMS && formTable[number] &&
           JVdialogs::isReleased(formTable[number]);
}

int Form::validTheme(int theme)
{
    return theme >= 0 && theme < THEME_COUNT ? theme : 0;
}

void Form::applyThemeLook()
{
    const JVtheme *theme = themeTable[themeNumber];
    if (!theme)
        return;
    setPalette(QPalette(theme->background));
    setFont(theme->foreFont);
}

void Form::setFormTheme(int theme)
{
    themeNumber = validTheme(theme);
    applyThemeLook();
    if (JVglobals::isUsingStyleSheets())
        setStyleSheet(JVglobals::loadNumberedStyleSheet(QStringLiteral("form."), themeNumber));
}

bool Form::hasSplitterSizes() const
{
    return formType == 3 || formType == 6 || formType == 7;
}

void Form::makeSplitters()
{
    if (!formLayout)
        return;
    if (formType == 3) {
        mainSplitter = new QSplitter(Qt::Vertical, this);
        formLayout->addWidget(mainSplitter, 30);
    } else if (formType == 6 || formType == 7 || formType == 22) {
        mainSplitter = new QSplitter(Qt::Horizontal, this);
        formLayout->addWidget(mainSplitter, 1);
    } else {
        return;
    }
    giveSplitterLook(mainSplitter);
    if (formType == 22) {
        leftPane = new QSplitter(Qt::Vertical, mainSplitter);
        rightPane = new QSplitter(Qt::Vertical, mainSplitter);
        mainSplitter->addWidget(leftPane);
        mainSplitter->addWidget(rightPane);
        giveSplitterLook(leftPane);
        giveSplitterLook(rightPane);
    }
}

// ------------------------------------------------------------------------------ caption bar

void Form::makeCaptionBar()
{
    titleLabel = new QLabel(this);
    // The server's caption is text: mark-up in it would load the files it names.
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFrameStyle(QFrame::NoFrame);
    titleLabel->setAutoFillBackground(true);
    titleLabel->setMouseTracking(true);
    titleLabel->setFont(JVglobals::getFont(NormalFont));
    const bool sheets = JVglobals::isUsingStyleSheets();
    titleLabel->setFixedHeight(QFontMetrics(titleLabel->font()).height() + (sheets ? 7 : 8));
    if (sheets) {
        QString sheet =
            JVglobals::loadNumberedStyleSheet(QStringLiteral("formtitle."), themeNumber);
        if (sheet.isEmpty())
            sheet = JVglobals::loadStyleSheet(QStringLiteral("formtitle1"));
        titleLabel->setStyleSheet(sheet);
    }

    auto *captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->addWidget(titleLabel);
    formLayout->insertLayout(0, captionRow, 0);
    // Held at the top while nothing else in the form takes the space.
    formLayout->setAlignment(captionRow, Qt::AlignTop);
    auto *onLabel = new QHBoxLayout(titleLabel);
    onLabel->setContentsMargins(0, 0, 0, 0);
    onLabel->addStretch(10);
    buttonsBox = new QHBoxLayout;
    buttonsBox->addStretch(20);
    onLabel->addLayout(buttonsBox);
    onLabel->setAlignment(buttonsBox, Qt::AlignVCenter);
}

void Form::setCaption(const QString &caption, const QColor &foreground, const QColor &background)
{
    if (caption.trimmed().isEmpty() || !formLayout)
        return;
    // Split before decoding, so that an encoded "@" stays a character of the caption.
    const QStringList parts = caption.split(QLatin1Char('@'));
    const bool firstCaption = !titleLabel;
    if (firstCaption)
        makeCaptionBar();
    titleLabel->setText(JvTranslate::translateText(JVglobals::unescapeText(parts.at(0))));
    titleLabel->setAlignment(captionAlignment(parts));
    titleLabel->setPalette(captionPalette(titleLabel->palette(), foreground, background));
    // A second caption changes the bar's text and colours; its buttons stay. The first makes
    // them once the bar has its colours, which they take on.
    if (!firstCaption)
        return;

    TriggerOwner owner;
    owner.rule = TriggerOwner::StandardRule;
    owner.command = commandTags[CMD_FORM];
    owner.number = QString::number(formNumber);
    owner.opaqueCancel = true;
    owner.caption = titleLabel;
    owner.buttonBox = buttonsBox;
    titleButtons.clear();
    for (Trigger *button : makeTitleButtons(actionEntries, owner)) {
        titleButtons << button;
        if (!button)
            continue;
        connect(button, &Trigger::sendTrigger, this, &Form::FormSend);
        connect(button, &Trigger::sendSubmit, this, &Form::SubmitPressed);
        connect(button, &Trigger::sendQuit, this, &Form::QuitPressed);
    }
}

Trigger *Form::titleButton(int index) const
{
    return index >= 0 && index < titleButtons.size() ? titleButtons.at(index).data() : nullptr;
}

void Form::doAction(const QStringList &args)
{
    if (field(args, 1) != QLatin1String("NEWTITLE"))
        return;
    if (!titleLabel) {
        qCWarning(jvLogForms, "Form::doAction NEWTITLE invalid No CAPTION BAR PRESENT!");
        return;
    }
    titleLabel->setText(JvTranslate::translateText(JVglobals::unescapeText(field(args, 4))));
}

// ------------------------------------------------------------------------------------ submit

void Form::SubmitCheck()
{
    QPointer<Form> self(this);
    // Settle which windows are active before any of them runs its submit.
    QList<QPointer<QWidget>> active;
    for (QWidget *child : findChildren<QWidget *>()) {
        const SubmitTarget *target = dynamic_cast<SubmitTarget *>(child);
        if (target && target->submitActive())
            active << child;
    }
    if (active.isEmpty()) {
        emit sendTrigger(commandTags[CMD_FORM], QStringLiteral("TRIGGER|") +
                                                    QString::number(formNumber) + QLatin1Char('|') +
                                                    AK_END + QLatin1Char('|'));
        return;
    }
    for (const QPointer<QWidget> &child : qAsConst(active)) {
        if (!self)
            return;
        if (auto *target = dynamic_cast<SubmitTarget *>(child.data()))
            target->doSubmit();
    }
}

// ------------------------------------------------------------------- slots and sections

int Form::slotStretch(int slot) const
{
    return slot >= 1 && slot < MAXSLOTS ? slotStretches[slot] : 0;
}

void Form::setSlotStretch(int slot, int value)
{
    if (slot < 1 || slot >= MAXSLOTS) {
        qCWarning(jvLogForms, "Form::setSlotStretch form %d: slot %d is outside 1..%d, refused",
                  formNumber, slot, MAXSLOTS - 1);
        return;
    }
    if (hasSplitterSizes())
        splitterPercentages << value;
    slotStretches[slot] = value;
}

void Form::addToLayout(QWidget *child, int slot)
{
    if (!formLayout) {
        qCWarning(jvLogForms, "Form::addToLayout form %d of type %d has no layout, refused",
                  formNumber, formType);
        return;
    }
    if (!child)
        return;
    int stretch = slotStretch(slot);
    if (stretch <= 0)
        stretch = formType == 20 && slot == 1 ? 10 : 100;
    formLayout->addWidget(child, stretch);
}

bool Form::isSectionIndex(int index, const char *operation) const
{
    if (index >= 0 && index < MAXSECTIONS)
        return true;
    qCWarning(jvLogForms, "Form::%s form %d: section %d is outside 0..%d, refused", operation,
              formNumber, index, MAXSECTIONS - 1);
    return false;
}

void Form::addSection(int index)
{
    if (!isSectionIndex(index, "addSection"))
        return;
    if (!mainSplitter) {
        qCWarning(jvLogForms, "Form::addSection form %d of type %d has no splitter, refused",
                  formNumber, formType);
        return;
    }
    auto *created = new QSplitter(Qt::Vertical);
    QSplitter *old = sections[index];
    const int position = old ? mainSplitter->indexOf(old) : -1;
    if (position >= 0 && old->count() == 0) {
        // An empty old section gives the new one its place, so that repeated commands do not
        // pile up sections.
        mainSplitter->replaceWidget(position, created);
        old->hide();
        JVdialogs::releaseWhenIdle(old);
    } else {
        // An old section with windows stays where it is: they are still named by the server
        // and by the window tables, and only a removal of their own may free them.
        mainSplitter->addWidget(created);
    }
    sections[index] = created;
    created->show();
}

QSplitter *Form::takeSection(int index)
{
    if (!isSectionIndex(index, "deleteSection"))
        return nullptr;
    QSplitter *old = sections[index];
    if (!old) {
        qCWarning(jvLogForms, "Form::deleteSection form %d has no section %d", formNumber, index);
        return nullptr;
    }
    sections[index] = nullptr;
    return old;
}

void Form::deleteSection(int index)
{
    // The windows inside go with it: out of every lookup now, freed once no loop runs. Released
    // before it hides, so that what hiding runs in them answers nobody.
    if (QSplitter *old = takeSection(index)) {
        JVdialogs::releaseWhenIdle(old);
        old->hide();
    }
}

QSplitter *Form::section(int index) const
{
    if (!isSectionIndex(index, "section"))
        return nullptr;
    return sections[index];
}

void Form::calcSplitter()
{
    if (!mainSplitter)
        return;
    const int w = width();
    // A stretch can be any number the server sends: each size stays one a widget can have.
    QList<int> sizes;
    for (const int percent : qAsConst(splitterPercentages))
        sizes << int(qBound(0.0, percent / 100.0 * w, double(QWIDGETSIZE_MAX)));
    if (formType != 7) {
        if (!sizes.isEmpty())
            mainSplitter->setSizes(sizes);
        return;
    }
    // The columns share the width equally whether or not the rows have sizes.
    const int n = mainSplitter->count();
    if (n < 1)
        return;
    QList<int> columns;
    for (int i = 0; i < n; ++i)
        columns << w / n;
    mainSplitter->setSizes(columns);
    if (sizes.isEmpty())
        return;
    for (int i = 0; i < n && i < MAXSECTIONS; ++i) {
        if (sections[i])
            sections[i]->setSizes(sizes);
    }
}

// ----------------------------------------------------------------------------------- events

void Form::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Meta) {
        focusNextPrevChild(true);
        return;
    }
    // End belongs to the fields; the form neither acts on it nor passes it up.
    if (event->key() == Qt::Key_End)
        return;
    QFrame::keyPressEvent(event);
}

void Form::resizeEvent(QResizeEvent *event)
{
    if (hasSplitterSizes()) {
        calcSplitter();
        return;
    }
    QFrame::resizeEvent(event);
}

void Form::mousePressEvent(QMouseEvent *event)
{
    if (floating) {
        const int titleHeight =
            titleLabel ? titleLabel->height() : QFontMetrics(font()).height() + 12;
        if (event->button() == Qt::LeftButton && event->pos().y() < titleHeight) {
            moving = true;
            resizeCorner = resizeEdge = resizeSide = false;
            setCursor(Qt::ArrowCursor);
            pressOffsetX = event->pos().x();
        } else {
            moving = false;
        }
        // From now on the form keeps its own geometry inside the page.
        if (QWidget *page = parentWidget()) {
            if (QLayout *layout = page->layout())
                layout->removeWidget(this);
        }
    }
    QFrame::mousePressEvent(event);
}

void Form::mouseMoveEvent(QMouseEvent *event)
{
    if (floating && moving) {
        moveFloating(event->globalPos());
    } else if (floating) {
        const int x = event->pos().x();
        const int y = event->pos().y();
        const int w = width();
        const int h = height();
        bool *flag = nullptr;
        if (y >= h - 8 && x >= w - 8) {
            setCursor(Qt::SizeFDiagCursor);
            flag = &resizeCorner;
        } else if (y <= 10 || y >= h - 4) {
            flag = &resizeEdge;
        } else if (x <= 5 || x >= w - 4) {
            setCursor(Qt::SizeHorCursor);
            flag = &resizeSide;
        } else {
            setCursor(Qt::ArrowCursor);
        }
        if (event->buttons() == Qt::LeftButton && flag)
            *flag = true;
        else if (event->buttons() != Qt::NoButton)
            setCursor(Qt::ArrowCursor);
        if (resizeCorner || resizeEdge || resizeSide)
            resizeFloating(x, y);
    }
    QFrame::mouseMoveEvent(event);
}

void Form::mouseReleaseEvent(QMouseEvent *event)
{
    if (floating && event->button() == Qt::LeftButton) {
        moving = resizeCorner = resizeEdge = resizeSide = false;
        setGeometry(geometry());
        setCursor(Qt::ArrowCursor);
    }
    QFrame::mouseReleaseEvent(event);
}

void Form::moveFloating(const QPoint &globalPosition)
{
    QPoint target = globalPosition - QPoint(pressOffsetX, 0);
    QRect bounds;
    if (QWidget *page = parentWidget()) {
        target = page->mapFromGlobal(target);
        bounds = QRect(QPoint(0, 0), page->size());
    } else if (const QScreen *display = screen()) {
        bounds = display->availableGeometry();
    } else {
        return;
    }
    // At least 100 pixels stay in view sideways, and the caption bar above the page's foot.
    const int y = qMax(bounds.top(), qMin(target.y(), bounds.top() + bounds.height() - 200));
    int x = target.x();
    if (x + width() < bounds.left() + 100)
        x = bounds.left() + 100 - width();
    if (x > bounds.left() + bounds.width() - 100)
        x = bounds.left() + bounds.width() - 100;
    move(x, y);
}

void Form::resizeFloating(int x, int y)
{
    const QRect g = geometry();
    if (resizeCorner) {
        if (x > 100 && y > 100)
            resize(x, y);
        return;
    }
    int origin = 0;
    int length = 0;
    if (resizeEdge) {
        if (resizedSpan(g.top(), g.height(), y, &origin, &length))
            setGeometry(g.left(), origin, g.width(), length);
    } else if (resizeSide) {
        if (resizedSpan(g.left(), g.width(), x, &origin, &length))
            setGeometry(origin, g.top(), length, g.height());
    }
}
