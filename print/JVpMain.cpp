/*
 * Wraps a JVprint page widget in a main window with a fixed tool bar and a scroll area, and keeps
 * the window's geometry and state in settings. The constructor builds the page widget for the
 * description file and hands it the window, scroll area and page label through attachViewer. It
 * wires the tool bar buttons straight to JVprint's paging, zoom, print and alignment slots.
 * JVprint's zoomSignal comes back to zoomSlot to size the window, and its printed signal is passed
 * on unchanged. openFile reuses the same window and page widget for another file, and closing
 * saves the layout and hands the keyboard back to the parent's window.
 */
#include "JVpMain.h"
#include "core/JVdialogs.h"
#include "core/JVsettingsKeys.h"

#include "JVprint.h"
#include "JVprintSeam.h"
#include "core/JVlogging.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QToolBar>

namespace {

const QString WINDOW_GROUP = QLatin1Char('/') + QLatin1String(JVsettingsKeys::printWindow);

QRect availableArea()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // When no screen is reported, a 1024 by 768 area at the origin is assumed.
    return screens.isEmpty() ? QRect(0, 0, 1024, 768) : screens.first()->availableGeometry();
}

} // namespace

JVpMain::JVpMain(QWidget *parent, const QString &descriptionFile, const QString &key)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("jvprint V5"));
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("jvPrintToolBar"));
    toolBar->setMovable(false);
    toolBar->toggleViewAction()->setEnabled(false);
    toolBar->toggleViewAction()->setVisible(false);
    addToolBar(toolBar);
    setWindowFlags(windowFlags() | Qt::Window);
    setMouseTracking(true);
    raise();
    setVisible(true);

    // The screen size is kept for zoomSlot, which will not grow the window past 85% of it.
    const QRect area = availableArea();
    screenWidth = area.width();
    screenHeight = area.height();

    scrollArea = new QScrollArea(this);
    // The window geometry is restored before the page widget exists; the page widget's own size
    // comes from its settings in JVprint::open.
    restoreWindow();
    responseKey = key;

    printView = new JVprint(scrollArea->viewport(), descriptionFile);
    printView->setResponseKey(responseKey);
    connect(printView, &JVprint::printed, this, &JVpMain::printed);
    connect(printView, &JVprint::zoomSignal, this, &JVpMain::zoomSlot);

    // The label starts at page 1 of the count JVprint read, and JVprint::updatePageLabel rewrites
    // it while paging.
    pageLabel =
        new QLabel(QStringLiteral("1 of ") + QString::number(printView->pageCount()), toolBar);
    pageLabel->setObjectName(QStringLiteral("pageLabel"));
    pageLabel->setTextFormat(Qt::PlainText);
    pageLabel->setStyleSheet(QStringLiteral("margin-left:0.5em;"));
    toolBar->addWidget(pageLabel);
    printView->attachViewer(this, scrollArea, pageLabel);
    printView->show();
    scrollArea->setWidget(printView);
    setCentralWidget(scrollArea);
    scrollArea->show();
    scrollArea->setGeometry(0, 0, printView->width(), printView->height());
    toolBar->addSeparator();

    struct Tool
    {
        const char *icon;
        const char *tip;
        // Each entry holds a pointer to a JVprint slot that takes no arguments, so every button is
        // connected the same way.
        void (JVprint::*action)();
    };
    const Tool tools[] = {
        {":/images/printform.png", "Print with form background", &JVprint::printform},
        {":/images/printer.png", "Print without form background", &JVprint::printnoform},
        {":/images/previous.png", "Go back a page", &JVprint::previousPage},
        {":/images/next.png", "Advance to the next page", &JVprint::nextPage},
        {":/images/zoomin.png", "Zoom in +10%", &JVprint::zoomIn},
        {":/images/zoomout.png", "Zoom out -10%", &JVprint::zoomOut},
    };
    for (const Tool &tool : tools) {
        auto *button =
            new QPushButton(JVprintSeam::toolIcon(QString::fromLatin1(tool.icon)), QString());
        button->setToolTip(QString::fromLatin1(tool.tip));
        // Each button calls its JVprint slot directly; printform and printnoform set whether the
        // form is printed before opening the print dialog.
        connect(button, &QPushButton::clicked, printView, tool.action);
        toolBar->addWidget(button);
    }
    toolBar->addSeparator();
    auto *alignment = new QPushButton(QStringLiteral("Alignment"));
    alignment->setToolTip(QStringLiteral("Adjust printer alignment"));
    connect(alignment, &QPushButton::clicked, printView, &JVprint::printer_alignment);
    toolBar->addWidget(alignment);

    printView->setFocus();
    show();
    activateWindow();
    raise();
}

JVpMain::~JVpMain() = default;

void JVpMain::openFile(const QString &descriptionFile, const QString &key)
{
    // The key is set before open, so a print from the new file answers with it.
    responseKey = key;
    printView->setResponseKey(key);
    restoreWindow();
    printView->open(descriptionFile);
    // The label goes back to page 1, because open makes the first page current.
    pageLabel->setText(QStringLiteral("1 of ") + QString::number(printView->pageCount()));
    show();
    activateWindow();
    raise();
    printView->setFocus();
}

void JVpMain::restoreWindow()
{
    QSettings settings;
    settings.beginGroup(WINDOW_GROUP);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    } else {
        qCDebug(jvLogPrint, " geometry is empty so need to initialize to rasonable size");
        const QRect area = availableArea();
        resize(area.width() / 2, area.height() * 3 / 4);
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
    }
    restoreState(settings.value(QStringLiteral("windowState")).toByteArray());
}

void JVpMain::closeEvent(QCloseEvent *event)
{
    {
        QSettings settings;
        settings.beginGroup(WINDOW_GROUP);
        settings.setValue(QStringLiteral("geometry"), saveGeometry());
        settings.setValue(QStringLiteral("windowState"), saveState());
    }
    // The page widget's position and size are saved along with the window.
    if (printView)
        printView->savePageSize();
    // Closing only hides the viewer.
    QMainWindow::closeEvent(event);
    // The keyboard goes back to the window the viewer came from, as after a box.
    if (event->isAccepted() && parentWidget())
        JVdialogs::returnKeys(parentWidget()->window(), this);
}

void JVpMain::moveEvent(QMoveEvent *event)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    // The window's top is kept at least 100 pixels above the primary screen's bottom. With a
    // bottom of 1079 the limit is 979, so a move to y 1000 is pulled back to 979; with no screen
    // there is no limit.
    const int limit = screen ? screen->geometry().bottom() - 100 : INT_MAX;
    if (event->pos().y() < limit) {
        QMainWindow::moveEvent(event);
        return;
    }
    move(event->pos().x(), limit);
}

void JVpMain::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the viewer, as it does any viewer window.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        close();
        return;
    }
    // Keys reach the page widget first and then the main window, whether or not the page widget
    // used them.
    if (printView)
        printView->keyPressEvent(event);
    QMainWindow::keyPressEvent(event);
}

void JVpMain::zoomSlot(int width, int height)
{
    // A zoom wider or taller than 85% of the screen keeps the window's present size in that
    // direction; on a 1920-wide screen, anything over 1632 keeps the width.
    if (width > 0.85 * screenWidth)
        width = this->width();
    if (height > 0.85 * screenHeight)
        height = this->height();
    resize(width, height);
}
