#pragma once
// A small picture viewer with its own menu bar: it opens an image file the user chooses, shows it
// in a scrollable area, zooms it in steps, fits it to the window and prints it.

#include <QMainWindow>
#include <QPrinter>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QScrollBar;

class ImageViewer : public QMainWindow
{
    Q_OBJECT
public:
    ImageViewer();
    ~ImageViewer() override;

    // Zoom In is offered below this factor, Zoom Out above the other.
    static constexpr double MAX_ZOOM = 3.0;
    static constexpr double MIN_ZOOM = 0.333;

    // Draws the picture onto `printer`, as large as its page allows with the proportions kept.
    // False when there is no picture or the printer could not be started.
    bool printTo(QPrinter *printer);

    double zoomFactor() const { return pictureScale; }
    QLabel *picture() const { return pictureLabel; }
    QScrollArea *area() const { return pictureArea; }
    // Held for the window's life, so that the settings chosen in the print dialog persist.
    QPrinter *printer() { return &pagePrinter; }

    QAction *openAction() const { return openAct; }
    QAction *printAction() const { return printAct; }
    QAction *exitAction() const { return exitAct; }
    QAction *zoomInAction() const { return zoomInAct; }
    QAction *zoomOutAction() const { return zoomOutAct; }
    QAction *normalSizeAction() const { return normalSizeAct; }
    QAction *fitToWindowAction() const { return fitToWindowAct; }
    QAction *aboutAction() const { return aboutAct; }
    QAction *aboutQtAction() const { return aboutQtAct; }

public slots:
    void open();
    void print();
    void zoomIn();
    void zoomOut();
    void normalSize();
    void fitToWindow();
    void about();

private:
    void makeActions();
    void makeMenus();
    void applyZoomFactor(double factor);
    void refreshZoomActions();
    static void moveScrollBar(QScrollBar *bar, double factor);

    QLabel *pictureLabel;
    QScrollArea *pictureArea;
    double pictureScale = 1.0;
    QPrinter pagePrinter;

    QAction *openAct = nullptr;
    QAction *printAct = nullptr;
    QAction *exitAct = nullptr;
    QAction *zoomInAct = nullptr;
    QAction *zoomOutAct = nullptr;
    QAction *normalSizeAct = nullptr;
    QAction *fitToWindowAct = nullptr;
    QAction *aboutAct = nullptr;
    QAction *aboutQtAct = nullptr;

    QMenu *fileMenu = nullptr;
    QMenu *viewMenu = nullptr;
    QMenu *helpMenu = nullptr;
};
