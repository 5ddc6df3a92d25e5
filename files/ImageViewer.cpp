/*
 * Builds a main window with no parent that shows a picture in a scaled-contents label inside a
 * scroll area; its menus and shortcuts come from one set of actions. A successful open resets the
 * zoom to 1 and enables printing and fitting. Zooming multiplies pictureScale and resizes the
 * label from the pixmap's natural size. Fit to window hands the label's size to the scroll area
 * and turns the zoom actions off. Printing uses a printer the window keeps, so choices made in the
 * print dialog carry over.
 */
#include "ImageViewer.h"

#include "core/JVdialogs.h"
#include "core/JVlogging.h"
#include "core/widgets/FocusMark.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>

ImageViewer::ImageViewer()
    : QMainWindow(nullptr)
    , pictureLabel(new QLabel)
    , pictureArea(new QScrollArea)
    , pagePrinter(QPrinter::ScreenResolution)
{
    pictureLabel->setBackgroundRole(QPalette::Base);
    // The Ignored policy lets resize set the label to any size, and scaled contents stretch the
    // picture with it.
    pictureLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    pictureLabel->setScaledContents(true);

    pictureArea->setBackgroundRole(QPalette::Dark);
    pictureArea->setWidget(pictureLabel);
    // The picture fills the area: the area that has the keyboard shows it over the picture.
    FocusMark::keepShown(pictureArea);
    setCentralWidget(pictureArea);

    makeActions();
    makeMenus();

    setWindowTitle(QStringLiteral("Image Viewer"));
    resize(500, 400);
}

ImageViewer::~ImageViewer() = default;

void ImageViewer::makeActions()
{
    // Each action is also added to the window itself, so its shortcut works without opening the
    // menu.
    const auto make = [this](const QString &text, const QString &keys, bool enabled) {
        auto *action = new QAction(text, this);
        if (!keys.isEmpty())
            action->setShortcut(QKeySequence(keys));
        // The preview sits inside a bigger window, maybe beside others: its keys act while
        // the focus is in it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setEnabled(enabled);
        addAction(action);
        return action;
    };
    openAct = make(QStringLiteral("&Open..."), QStringLiteral("Ctrl+O"), true);
    connect(openAct, &QAction::triggered, this, &ImageViewer::open);
    // Print, zoom, normal size and fit stay disabled until open loads a picture.
    printAct = make(QStringLiteral("&Print..."), QStringLiteral("Ctrl+P"), false);
    connect(printAct, &QAction::triggered, this, &ImageViewer::print);
    exitAct = make(QStringLiteral("E&xit"), QStringLiteral("Ctrl+Q"), true);
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    zoomInAct = make(QStringLiteral("Zoom &In (25%)"), QStringLiteral("Ctrl++"), false);
    connect(zoomInAct, &QAction::triggered, this, &ImageViewer::zoomIn);
    zoomOutAct = make(QStringLiteral("Zoom &Out (25%)"), QStringLiteral("Ctrl+-"), false);
    connect(zoomOutAct, &QAction::triggered, this, &ImageViewer::zoomOut);
    normalSizeAct = make(QStringLiteral("&Normal Size"), QStringLiteral("Ctrl+S"), false);
    connect(normalSizeAct, &QAction::triggered, this, &ImageViewer::normalSize);
    fitToWindowAct = make(QStringLiteral("&Fit to Window"), QStringLiteral("Ctrl+F"), false);
    fitToWindowAct->setCheckable(true);
    connect(fitToWindowAct, &QAction::triggered, this, &ImageViewer::fitToWindow);
    aboutAct = make(QStringLiteral("&About"), QString(), true);
    connect(aboutAct, &QAction::triggered, this, &ImageViewer::about);
    aboutQtAct = make(QStringLiteral("About &Qt"), QString(), true);
    connect(aboutQtAct, &QAction::triggered, this, [this] { JVdialogs::aboutQt(this); });
}

void ImageViewer::makeMenus()
{
    fileMenu = new QMenu(QStringLiteral("&File"), this);
    fileMenu->addAction(openAct);
    fileMenu->addAction(printAct);
    fileMenu->addSeparator();
    fileMenu->addAction(exitAct);

    viewMenu = new QMenu(QStringLiteral("&View"), this);
    viewMenu->addAction(zoomInAct);
    viewMenu->addAction(zoomOutAct);
    viewMenu->addAction(normalSizeAct);
    viewMenu->addSeparator();
    viewMenu->addAction(fitToWindowAct);

    helpMenu = new QMenu(QStringLiteral("&Help"), this);
    helpMenu->addAction(aboutAct);
    helpMenu->addAction(aboutQtAct);

    menuBar()->addMenu(fileMenu);
    menuBar()->addMenu(viewMenu);
    menuBar()->addMenu(helpMenu);
}

void ImageViewer::open()
{
    // The file dialog runs its own event loop; the guard shows whether this viewer was destroyed
    // meanwhile, in which case nothing more is touched.
    QPointer<ImageViewer> self(this);
    // No parent: the picker holding this viewer may be removed while the dialog is open.
    const QString path =
        JVdialogs::getOpenFileName(nullptr, QStringLiteral("Open File"), QDir::currentPath());
    if (!self || path.isEmpty())
        return;
    QImage image;
    // On a failed load the previous picture, scale and action states stay as they were.
    if (!image.load(path)) {
        JVdialogs::information(nullptr, QStringLiteral("Image Viewer"),
                               QStringLiteral("Cannot load %1.").arg(path));
        return;
    }
    pictureLabel->setPixmap(QPixmap::fromImage(image));
    pictureScale = 1.0;
    printAct->setEnabled(true);
    fitToWindowAct->setEnabled(true);
    // Here the zoom actions follow only the fit state, not the MIN_ZOOM and MAX_ZOOM limits, since
    // the scale was just reset to 1.
    refreshZoomActions();
    // While fitting, the scroll area sizes the label; otherwise the label takes the picture's
    // natural size.
    if (!fitToWindowAct->isChecked())
        pictureLabel->adjustSize();
}

void ImageViewer::print()
{
    QPointer<ImageViewer> self(this);
    QPointer<QPrintDialog> dialog = new QPrintDialog(&pagePrinter, this);
    const int result = JVdialogs::exec(dialog);
    // The dialog is a child: when this viewer went during its loop, it went too.
    if (!self)
        return;
    delete dialog;
    if (result == QDialog::Accepted && !printTo(&pagePrinter))
        qCWarning(jvLogFiles, "ImageViewer::print nothing printed");
}

bool ImageViewer::printTo(QPrinter *printer)
{
    const QPixmap shown = pictureLabel->pixmap(Qt::ReturnByValue);
    if (shown.isNull() || !printer)
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // Example: a 400×200 picture on an 800×1000 page is scaled to 800×400 at the page's top-left,
    // and setWindow maps the pixmap's own coordinates onto that area.
    const QRect page = painter.viewport();
    QSize size = shown.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(shown.rect());
    painter.drawPixmap(0, 0, shown);
    return painter.end();
}

void ImageViewer::zoomIn()
{
    applyZoomFactor(1.25);
}

void ImageViewer::zoomOut()
{
    // 0.8 is the reciprocal of 1.25, so one Zoom Out undoes one Zoom In.
    applyZoomFactor(0.8);
}

void ImageViewer::normalSize()
{
    pictureLabel->adjustSize();
    pictureScale = 1.0;
}

void ImageViewer::fitToWindow()
{
    const bool fit = fitToWindowAct->isChecked();
    // When resizable, the scroll area stretches the label to its viewport, so the picture fills
    // the window.
    pictureArea->setWidgetResizable(fit);
    if (!fit)
        normalSize();
    refreshZoomActions();
}

void ImageViewer::about()
{
    JVdialogs::about(
        this, QStringLiteral("About Image Viewer"),
        QStringLiteral("<p>The <b>Image Viewer</b> shows a picture in a label that sits inside a "
                       "scroll area.</p>"
                       "<p>Zooming and fitting to the window use the label's scaled contents and "
                       "the scroll area's resizing of its widget.</p>"
                       "<p>Printing draws the picture onto the page with a painter.</p>"));
}

void ImageViewer::applyZoomFactor(double factor)
{
    // Each step scales from the natural size, not from the label's current size. Example: five
    // Zoom In steps give 1.25^5 ≈ 3.05, past MAX_ZOOM, so Zoom In turns off; five Zoom Out steps
    // from 1 give 0.8^5 ≈ 0.328, below MIN_ZOOM.
    pictureScale *= factor;
    const QSize natural = pictureLabel->pixmap(Qt::ReturnByValue).size();
    pictureLabel->resize(qRound(natural.width() * pictureScale),
                         qRound(natural.height() * pictureScale));
    moveScrollBar(pictureArea->horizontalScrollBar(), factor);
    moveScrollBar(pictureArea->verticalScrollBar(), factor);
    zoomInAct->setEnabled(pictureScale < MAX_ZOOM);
    zoomOutAct->setEnabled(pictureScale > MIN_ZOOM);
}

void ImageViewer::moveScrollBar(QScrollBar *bar, double factor)
{
    // Keeps the middle of the visible part where it was.
    bar->setValue(int(factor * bar->value() + ((factor - 1) * bar->pageStep() / 2)));
}

void ImageViewer::refreshZoomActions()
{
    // While fitting, the scroll area owns the label's size, so zoom and normal size are turned
    // off.
    const bool free = !fitToWindowAct->isChecked();
    zoomInAct->setEnabled(free);
    zoomOutAct->setEnabled(free);
    normalSizeAct->setEnabled(free);
}
