/*
 * Builds a server menu's floating panel of command buttons and answers the server with their
 * commands. buildButtons must run once before setButton and setItem, which find buttons by index
 * among those it made and otherwise only log. A button click or a chosen item reaches prepCommand,
 * which sends it under the menu tag. Grid rows and columns are kept to 1..MAXGRID, and the panel's
 * gaps, then its buttons, shrink to fit the screens.
 */
#include "JVmenu.h"

#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/JVtheme.h"
#include "core/jvNetwork.h"
#include "core/jvprotocol.h"

#include <QPixmap>

JVmenu::JVmenu(QWidget *parent, int theme, const QString &unusedText, jvNetwork *connection,
               const QString &text)
    : Form(0, 0, 0, 0, 0, QStringList{commandTags[CMD_MENU]}, parent)
    , FocusStop(this)
{
    Q_UNUSED(unusedText);
    setFormTheme(theme);
    menuText = JVglobals::unescapeText(text);
    if (connection) {
        connect(this, &JVmenu::Send, connection,
                qOverload<const QString &, const QString &>(&jvNetwork::ClientResponse));
    }
}

// Rows or columns below 1 become 1 without a warning; above MAXGRID they are logged and capped, so
// 150 columns become 100.
int JVmenu::gridSize(int value, const char *what)
{
    if (value < 1)
        return 1;
    if (value > MAXGRID) {
        qCWarning(jvLogForms, "JVmenu::buildButtons %d %s capped at %d", value, what, MAXGRID);
        return MAXGRID;
    }
    return value;
}

// Example: 1920 pixels for 3 cells needs 4 gaps of 50 plus 3 pixels, so the gap stays 50 and each
// cell gets (1920 - 200) / 3 = 573; 100 pixels shrinks the gap to (100 - 3) / 4 = 24 and the cell
// to 1.
JVmenu::PanelFit JVmenu::fitPanel(int length, int cells)
{
    // Margins and spacing are the same gap: cells + 1 gaps and the cells share the length.
    PanelFit fit;
    fit.gap = PANEL_GAP;
    if (qint64(cells + 1) * fit.gap + cells > length)
        fit.gap = qMax(0, (length - cells) / (cells + 1));
    fit.cell = qMax(1, (length - (cells + 1) * fit.gap) / cells);
    return fit;
}

void JVmenu::buildButtons(int count, int rows, int columns, int layoutA, int layoutB, int width,
                          int height)
{
    // Buttons are made once per menu; a second call is logged and changes nothing.
    if (menuPanel) {
        qCWarning(jvLogForms, "JVmenu::buildButtons menu %d already has its buttons",
                  getFormNumber());
        return;
    }
    // No count gives four buttons; a count above MAXBUTTONS gives none, as menuButtons holds only
    // MAXBUTTONS slots.
    if (count < 1)
        count = 4;
    if (count > MAXBUTTONS) {
        qCWarning(jvLogForms, "%d exceeds MAXBUTTONS=%d!", count, MAXBUTTONS);
        count = 0;
    }
    rows = gridSize(rows, "rows");
    columns = gridSize(columns, "columns");

    const JVtheme *theme = themeTable[getThemeNumber()];
    menuPanel = new QFrame(this);
    menuPanel->setWindowTitle(menuText);
    menuPanel->setFrameStyle(QFrame::Panel | QFrame::Plain);
    QFont buttonFont = font();
    if (theme) {
        menuPanel->setPalette(QPalette(theme->background));
        QFont bold = theme->foreFont;
        // On QFont's weight scale 75 is bold, for the panel's text; 50 is normal, for the buttons.
        bold.setWeight(75);
        menuPanel->setFont(bold);
        buttonFont = theme->foreFont;
    }
    buttonFont.setWeight(50);
    auto *panelGrid = new jvGridLayout(menuPanel, rows, columns, layoutA, layoutB);
    // The panel as a whole stays within the screens, as each button does: past them the gaps
    // and then the buttons shrink.
    const QSize screens = JVmenuButton::desktopSize();
    const int frame = 2 * menuPanel->frameWidth();
    const PanelFit across = fitPanel(screens.width() - frame, columns);
    const PanelFit down = fitPanel(screens.height() - frame, rows);
    panelGrid->setContentsMargins(across.gap, down.gap, across.gap, down.gap);
    panelGrid->setHorizontalSpacing(across.gap);
    panelGrid->setVerticalSpacing(down.gap);
    const QSize cell(across.cell, down.cell);

    // Buttons fill the grid row by row: with 3 columns, button 7 goes to column 1, row 2. Caption,
    // command and tool tip are placeholders until setButton.
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = (i - column) / columns;
        auto *button =
            new JVmenuButton(menuPanel, QIcon(), QStringLiteral("B# %1").arg(i), width, height);
        button->setCommand(QStringLiteral("Command%1").arg(i));
        button->setToolTip(QStringLiteral("Tool Tip for button number =%1").arg(i));
        if (theme)
            button->setPalette(QPalette(theme->background));
        button->setFont(buttonFont);
        // Shrinks any fixed width or height the button took from its units to the cell.
        button->keepWithin(cell);
        panelGrid->addWidget(button, row, column, Qt::AlignCenter);
        // A click goes through the button's sendCommand to prepCommand, which answers the server.
        connect(button, &QPushButton::clicked, button, &JVmenuButton::sendCommand);
        connect(button, &JVmenuButton::Send, this, &JVmenu::prepCommand);
        menuButtons[i] = button;
    }
    menuButtonCount = count;
    // The server's FOCUS on a menu puts the keyboard on its first button, where Space presses it.
    if (count > 0)
        setFocusProxy(menuButtons[0]);

    menuGrid = new jvGridLayout(this, rows * 8, columns * 8, layoutA, layoutB);
    menuGrid->addWidget(menuPanel, 1, 1, rows * 7, columns * 7);
    menuGrid->activate();
}

JVmenuButton *JVmenu::button(int index) const
{
    // An index outside 0..menuButtonCount - 1, or a button already deleted, gives null.
    return index >= 0 && index < menuButtonCount ? menuButtons[index].data() : nullptr;
}

JVmenuButton *JVmenu::existingButton(int index, const char *operation) const
{
    JVmenuButton *found = button(index);
    if (!found)
        qCWarning(jvLogForms, "JVmenu::%s menu %d has no button %d", operation, getFormNumber(),
                  index);
    return found;
}

void JVmenu::setButton(int index, const QString &name, const QString &toolTip,
                       const QString &command)
{
    JVmenuButton *target = existingButton(index, "setButton");
    if (!target)
        return;
    const QString shownName = JVglobals::unescapeText(name);
    // Pictures come from the assets directory, by a plain name only; its path may be absolute.
    QIcon icon;
    if (JVglobals::isPlainFileName(shownName)) {
        const QString base = JVglobals::assetPath(shownName);
        // The .xpm picture is tried before the .png and the first that loads is used; an empty
        // asset path tries neither.
        for (const char *suffix : {".xpm", ".png"}) {
            if (base.isEmpty())
                break;
            const QPixmap picture(base + QLatin1String(suffix));
            if (!picture.isNull()) {
                icon = QIcon(picture);
                break;
            }
        }
    }
    // A picture replaces the caption; otherwise the decoded name is the caption and any earlier
    // icon is cleared.
    if (!icon.isNull()) {
        target->setIcon(icon);
        target->setText(QString());
    } else {
        target->setIcon(QIcon());
        target->setText(shownName);
    }
    target->setToolTip(plainToolTip(JVglobals::unescapeText(toolTip)));
    target->setCommand(command);
}

void JVmenu::setItem(int index, const QString &text, const QString &shortcutCode,
                     const QString &command)
{
    JVmenuButton *target = existingButton(index, "setItem");
    if (!target)
        return;
    if (text == QLatin1String("END"))
        return;
    // addItem refuses once the button holds MAXMENUITEMS items, and also without an item menu;
    // both are logged alike.
    if (!target->addItem(JVglobals::unescapeText(text), JVglobals::keyFromCode(shortcutCode),
                         command))
        qCWarning(jvLogForms, "JVmenu::setItem MAXMENUITEMS = %d exceeded!",
                  JVmenuButton::MAXMENUITEMS);
}

void JVmenu::prepCommand(const QString &command)
{
    emit Send(commandTags[CMD_MENU], QStringLiteral("ACTION|") + command);
}
