#pragma once
// The page widget of the print viewer: reads a print description file into pages of directives,
// draws a page on screen over an optional form image, and draws pages onto a printer.

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QLabel;
class QPainter;
class QPrinter;
class QScrollArea;
class JVpMain;

class JVprint : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MAX_PAGES = 10000;
    // Page space: a Letter sheet at 96 units per inch; on screen a page is 918 by 1188 pixels.
    static constexpr int PAGE_SPACE_WIDTH = 816;
    static constexpr int PAGE_SPACE_HEIGHT = 1056;
    static constexpr int SCREEN_PAGE_WIDTH = 918;
    static constexpr int SCREEN_PAGE_HEIGHT = 1188;
    // Zoom keeps the page between a quarter and three times its screen width, so that the page
    // buffer stays allocatable.
    static constexpr int MIN_ZOOM_WIDTH = SCREEN_PAGE_WIDTH / 4;
    static constexpr int MAX_ZOOM_WIDTH = SCREEN_PAGE_WIDTH * 3;

    JVprint(QWidget *parent, const QString &descriptionFile, int width = 0, int height = 0);
    ~JVprint() override;

    // Reads a description file and shows its first page: at construction, and again for each
    // job a reused viewer takes.
    void open(const QString &descriptionFile);
    void loadPages(const QString &descriptionFile);
    void drawPage(QPainter *painter, int index);
    void drawRotatedText(QPainter *painter, int angle, int x, int y, const QString &text);
    void mapPoint(int &x, int &y) const;
    void renderPage(int index);

    // The print run itself: draws pages first..last (0-based, clamped) onto `printer`. False when
    // the painter could not begin on it (nothing drawn).
    bool printPages(QPrinter *printer, int first, int last);

    void restorePageSize(int defaultWidth = SCREEN_PAGE_WIDTH);
    void savePageSize();
    void restorePrinterSettings();
    void savePrinterSettings();

    // The full path of a file a directive names inside the data location, or "" when the name
    // would leave it (absolute, "..", a drive or a backslash).
    static QString dataFilePath(const QString &name);
    // The raw print answer for a key and a printer name (the name escaped).
    static QString printedResponse(const QString &key, const QString &printer);

    // The viewer that shows this page: the window, its scroll area and its page label.
    void attachViewer(JVpMain *viewer, QScrollArea *area, QLabel *label);
    // The key the print answer carries; empty, a print answers nothing.
    void setResponseKey(const QString &key) { responseKey = key; }
    int pageCount() const { return lastPage + 1; }

signals:
    void zoomSignal(int width, int height);
    void printed(const QString &jvprintResponse);

public slots:
    void previousPage();
    void nextPage();
    void zoom(int increment);
    void zoom();
    void zoomIn();
    void zoomOut();
    void setPrinterName(const QString &pN);
    void horizontalAdjust(int hA);
    void verticalAdjust(int vA);
    void print();
    void printform();
    void printnoform();
    void printer_alignment();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The viewer passes its key presses on here.
    friend class JVpMain;
    friend class JVprintFixture;

    void updatePageLabel();
    // The form image, read again when it was released; false when it cannot be read.
    bool loadFormImage();
    // Drops the page and form images; a show builds them again.
    void releaseImages();
    void applyFont(const QString &line, const QString &defaultFamily);
    void drawGrid(QPainter *painter);

    QPointer<JVpMain> viewerWindow;
    QPointer<QScrollArea> scrollArea;
    QPointer<QLabel> pageLabel;
    QVector<QStringList> pages;
    int lastPage = 0;
    QString formFile;
    QString descriptionFile;
    QPixmap pageBuffer;
    QImage formImage;
    QFont pageFont;
    int pageWidth = SCREEN_PAGE_WIDTH;
    int pageHeight = SCREEN_PAGE_HEIGHT;
    int formX = 0;
    int formY = 0;
    int currentPage = 0;
    int bottomMargin = 0;
    int topMargin = 0;
    int leftMargin = 9;
    int rightMargin = 0;
    QString printerName;
    int horizontalAlignment = 0;
    int verticalAlignment = 0;
    bool printing = false;
    bool withForm = true;
    QString responseKey;
};
