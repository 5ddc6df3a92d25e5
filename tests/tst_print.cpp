// The print viewer: description files, page drawing, pages and zoom, keys, printing to PDF
// files, printer alignment and the stored settings.

#include "JVprintFixture.h"
#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlauncher.h"
#include "print/AlignDialog.h"
#include "print/JVpMain.h"
#include "print/JVprint.h"
#include "print/JVprintSeam.h"

#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolBar>
#include <memory>

namespace {

// A pixel counts as dark in a screen rendering when its grey value is below 128, which suits the
// black lines drawn on screen.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

// A PDF rendering draws a thin line in grey.
bool isInked(QRgb pixel)
{
    // The threshold of 240 also catches the light grey of anti-aliased hairlines in a PDF
    // rendering.
    return qGray(pixel) < 240;
}

// A hairline at a whole coordinate inks the pixel on either side of it in a PDF rendering.
bool inkedAt(const QImage &image, int x, int y, bool horizontalLine)
{
    // Checks the pixel and its neighbour above for a horizontal line, or to its left for a
    // vertical line, because the hairline may land on either side.
    return isInked(image.pixel(x, y)) ||
           isInked(horizontalLine ? image.pixel(x, y - 1) : image.pixel(x - 1, y));
}

// Runs of dark (or inked) pixels along one column (vertical = true) or one row of an image.
int darkRuns(const QImage &image, int at, bool vertical, bool (*dark)(QRgb) = isDark)
{
    // Counts off-to-on transitions along the line of pixels. For example, white, black, black,
    // white, black gives 2 runs.
    const int length = vertical ? image.height() : image.width();
    int runs = 0;
    bool inRun = false;
    for (int i = 0; i < length; ++i) {
        const bool isOn = dark(vertical ? image.pixel(at, i) : image.pixel(i, at));
        runs += isOn && !inRun;
        inRun = isOn;
    }
    return runs;
}

// Compares every pixel against exact white, so a single anti-aliased pixel makes the image not all
// white.
bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

// Returns an empty string when the tool is not on PATH, and printPagesToPdf fails in that case.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// The number of pages pdfinfo reads in a PDF file, -1 when it cannot.
int pdfPages(const QString &pdf)
{
    // Waits at most 30 seconds. A timeout or a non-zero exit gives -1. Otherwise the number after
    // "Pages:" is read, so "Pages:   3" gives 3.
    QProcess info;
    info.start(tool(QStringLiteral("pdfinfo")), {pdf});
    if (!info.waitForFinished(30000) || info.exitCode() != 0)
        return -1;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// One page of a PDF rendered at 96 dots per inch, so that pixels are page-space units.
QImage pdfPageImage(const QString &pdf, int page)
{
    // With -singlefile, pdftoppm writes the image to base plus ".png" with no page number added.
    // At 96 dpi a Letter page comes out as 816 by 1056 pixels, which is 8.5 × 96 by 11 × 96.
    const QString base = pdf + QStringLiteral("-page");
    QProcess render;
    render.start(tool(QStringLiteral("pdftoppm")),
                 {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                  QStringLiteral("-l"), QString::number(page), pdf, base});
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        return QImage();
    // A failed run yields a null image. The conversion to RGB32 lets pixels be compared against
    // qRgb values.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class PrintTest : public JVtestCase
{
    Q_OBJECT

    QString work;
    // Incremented on each write, so every file gets a new name: page1.jvp, page2.jvp and so on.
    int fileCount = 0;

    QString writeJvp(const QString &text)
    {
        const QString path = work + QStringLiteral("/page%1.jvp").arg(++fileCount);
        JVtest::writeFile(path, text.toUtf8());
        return path;
    }

    // Path of a name under the program's data directory. dataFilePath expects exactly this path
    // for the names it accepts.
    static QString data(const QString &name)
    {
        return JVglobals::dataDirectory() + QLatin1Char('/') + name;
    }

    // The QVERIFY only returns from this helper on failure, so the calling test keeps running.
    static void writeImage(const QString &path, const QSize &size, const QColor &colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QVERIFY(image.save(path, "PNG"));
    }

    // The page widget alone, on a file of these lines.
    std::unique_ptr<JVprint> pageOf(const QString &text)
    {
        return std::make_unique<JVprint>(nullptr, writeJvp(text));
    }

    static QImage shown(JVprint *view)
    {
        // Converted to RGB32 so that the page buffer compares equal, format included, with the
        // reference images.
        return JVprintFixture::pageBuffer(*view).toImage().convertToFormat(QImage::Format_RGB32);
    }

    // What the screen drawing of a text gives when drawn by hand.
    static QImage screenReference(const std::function<void(QPainter &)> &draw)
    {
        // Reference page at the screen page size with a white background and a black pen. Callers
        // pass coordinates that are already mapped, for example page point (100, 100) drawn at
        // (110, 112).
        QPixmap pixmap(JVprint::SCREEN_PAGE_WIDTH, JVprint::SCREEN_PAGE_HEIGHT);
        pixmap.fill(Qt::white);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Qt4CompatiblePainting);
        painter.setPen(Qt::black);
        draw(painter);
        painter.end();
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A print dialog answer: PDF output to `pdf` on Letter paper with these margins in points,
    // pages from..to (0: all).
    static JVdialogs::Handler printTo(const QString &pdf, int from = 0, int to = 0,
                                      QStringList *seen = nullptr,
                                      const QMarginsF &margins = QMarginsF())
    {
        // Any dialog that is not a QPrintDialog gets an empty QVariant.
        return [=](const JVdialogs::Request &request, QDialog *dialog) -> QVariant {
            auto *printDialog = qobject_cast<QPrintDialog *>(dialog);
            if (!printDialog)
                return QVariant();
            // Records the dialog class and the page range offered, for example "QPrintDialog" and
            // "1-3" for a three-page file.
            if (seen)
                *seen << request.className
                      << QStringLiteral("%1-%2")
                             .arg(printDialog->minPage())
                             .arg(printDialog->maxPage());
            QPrinter *printer = printDialog->printer();
            printer->setOutputFileName(pdf);
            printer->setPageSize(QPageSize(QPageSize::Letter));
            printer->setPageMargins(margins, QPageLayout::Point);
            // A positive `from` selects a page range. Zero prints all pages with from-to reset to
            // 0, 0.
            if (from > 0) {
                printer->setPrintRange(QPrinter::PageRange);
                printer->setFromTo(from, to);
            } else {
                printer->setPrintRange(QPrinter::AllPages);
                printer->setFromTo(0, 0);
            }
            return int(QDialog::Accepted);
        };
    }

    // Every test starts from an empty settings store.
    void initTest() override { QSettings().clear(); }

private slots:
    void initTestCase()
    {
        work = JVtest::rootDir() + QStringLiteral("/print");
        QVERIFY(QDir().mkpath(work));
        QVERIFY(QDir().mkpath(JVglobals::dataDirectory()));
    }

    void cleanup()
    {
        // Drops the dialog answer set by a test so it cannot answer dialogs in later tests, then
        // destroys widgets scheduled for deletion.
        JVdialogs::setHandler(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---------------------------------------------------------------- the file

    void loadPages_data()
    {
        // Each ".newPage" line opens a new page and stays as that page's first line, even with
        // text after the colon, as in ".newPage:x". A file that begins with ".newPage:" leaves
        // page 0 empty.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastPage");
        QTest::addColumn<QStringList>("firstPage");
        QTest::newRow("no new page") << ".text:1,2,a\nplain line\n"
                                     << 0 << QStringList{".text:1,2,a", "plain line"};
        QTest::newRow("first line starts a page") << ".newPage:\n.text:1,2,a\n.newPage:x\n"
                                                  << 2 << QStringList();
        QTest::newRow("empty file") << "" << 0 << QStringList();
    }

    void loadPages()
    {
        QFETCH(QString, text);
        QFETCH(int, lastPage);
        QFETCH(QStringList, firstPage);
        auto view = pageOf(text);
        QCOMPARE(JVprintFixture::lastPage(*view), lastPage);
        QCOMPARE(JVprintFixture::pages(*view).at(0), firstPage);
        if (lastPage == 2) {
            QCOMPARE(JVprintFixture::pages(*view).at(1), (QStringList{".newPage:", ".text:1,2,a"}));
            QCOMPARE(JVprintFixture::pages(*view).at(2), QStringList{".newPage:x"});
        }
    }

    void missingFileIsOneEmptyPage()
    {
        // A missing file still gives a single page, so the label reads "1 of 1".
        JVpMain viewer(nullptr, work + QStringLiteral("/absent.jvp"), QString());
        QCOMPARE(JVprintFixture::lastPage(*viewer.printView), 0);
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("1 of 1"));
    }

    // Past 10000 pages the new pages are refused and their lines kept nowhere.
    void pageLimit()
    {
        // Page 0 stays empty and the text "page k" lands on page k. The last page kept, index
        // MAX_PAGES - 1, therefore holds "page 9999", and the four extra pages are dropped.
        QString text;
        for (int i = 0; i < JVprint::MAX_PAGES + 4; ++i)
            text += QStringLiteral(".newPage:\n.text:1,1,page %1\n").arg(i + 1);
        auto view = pageOf(text);
        QCOMPARE(JVprintFixture::lastPage(*view), JVprint::MAX_PAGES - 1);
        QCOMPARE(JVprintFixture::pages(*view).size(), JVprint::MAX_PAGES);
        QCOMPARE(JVprintFixture::pages(*view).at(JVprint::MAX_PAGES - 1),
                 (QStringList{".newPage:", ".text:1,1,page 9999"}));
    }

    void formLine()
    {
        // Each field is x, y, then the file name. The last ".form" line wins, so the first line's
        // values, comma included, are replaced by 3, 4 and "last.png".
        auto view = pageOf(".form:10,20,forms/a,b.png\n.form:3,4,last.png\n");
        QCOMPARE(JVprintFixture::formX(*view), 3);
        QCOMPARE(JVprintFixture::formY(*view), 4);
        QCOMPARE(JVprintFixture::formFile(*view), QStringLiteral("last.png"));
    }

    void dataFilePath_data()
    {
        // Only relative names that stay inside the data directory map to a path. Parent steps,
        // absolute paths, backslashes, drive prefixes and the empty name all give an empty string.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("used");
        QTest::newRow("plain") << "form.png" << true;
        QTest::newRow("subfolder") << "forms/form.png" << true;
        QTest::newRow("parent") << "../form.png" << false;
        QTest::newRow("parent inside") << "forms/../../form.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("backslash") << "..\\form.png" << false;
        QTest::newRow("drive") << "C:form.png" << false;
        QTest::newRow("empty") << "" << false;
    }

    void dataFilePath()
    {
        QFETCH(QString, name);
        QFETCH(bool, used);
        QCOMPARE(JVprint::dataFilePath(name), used ? data(name) : QString());
    }

    // ---------------------------------------------------------------- mapping and drawing

    void mapPoint_data()
    {
        // The rows pin the mapping by value. On screen, y scales by 1188 / 1056, so 1056 becomes
        // 1188 and 100 becomes 112. The printing row sets a Letter-sized page in page pixels with
        // no margin, plus an alignment of 2 and -1.
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QPoint>("in");
        QTest::addColumn<QPoint>("out");
        QTest::newRow("origin") << false << QPoint(0, 0) << QPoint(-1, 0);
        QTest::newRow("one unit") << false << QPoint(1, 0) << QPoint(0, 0);
        QTest::newRow("far corner") << false << QPoint(816, 1056) << QPoint(916, 1188);
        QTest::newRow("middle") << false << QPoint(100, 100) << QPoint(110, 112);
        QTest::newRow("printing, aligned") << true << QPoint(100, 100) << QPoint(84, 92);
    }

    void mapPoint()
    {
        QFETCH(bool, printing);
        QFETCH(QPoint, in);
        QFETCH(QPoint, out);
        auto view = pageOf(QString());
        if (printing) {
            JVprintFixture::setPrinting(*view, true);
            JVprintFixture::setPageSize(*view, 816, 1056);
            JVprintFixture::setLeftMargin(*view, 0);
            view->horizontalAdjust(2);
            view->verticalAdjust(-1);
        }
        int x = in.x(), y = in.y();
        view->mapPoint(x, y);
        QCOMPARE(QPoint(x, y), out);
    }

    // The whole page space as a rectangle starts at (-1, 0) and is 918 by 1188 page pixels.
    void wholePageRectangle()
    {
        // The view is 918 by 1188, and the reference rectangle starts one pixel left of the page,
        // at -1.
        auto view = pageOf(".drawRectangle:0,0,816,1056\n");
        QCOMPARE(view->size(), QSize(918, 1188));
        const QImage drawn = shown(view.get());
        const QImage expected = screenReference([](QPainter &p) { p.drawRect(-1, 0, 918, 1188); });
        QCOMPARE(drawn, expected);
        QVERIFY(isDark(drawn.pixel(400, 0)));
        QVERIFY(!isDark(drawn.pixel(400, 500)));
    }

    void lineAndRectangle()
    {
        // Each end is mapped on its own. The line at y 100 becomes row 112 from x -1 to 916. The
        // rectangle's corners (100, 200) and (200, 250) become (110, 225) and (223, 281).
        auto view = pageOf(".drawLine:0,100,816,100\n.drawRectangle:100,200,100,50\n");
        const QImage drawn = shown(view.get());
        const QImage expected = screenReference([](QPainter &p) {
            p.drawLine(-1, 112, 916, 112);
            p.drawRect(110, 225, 223 - 110 + 1, 281 - 225);
        });
        QCOMPARE(drawn, expected);
        // Column 400 lies right of the rectangle, which spans x 110 to 223, so only the line
        // crosses it.
        QCOMPARE(darkRuns(drawn, 400, true), 1);
    }

    void texts_data()
    {
        // Everything after x, y and the angle is the text, commas included.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("angle");
        QTest::addColumn<QString>("text");
        QTest::newRow("text with commas")
            << ".text:100,100,Total: 1,234,567" << -1 << "Total: 1,234,567";
        QTest::newRow("rotated") << ".rotateText:100,100,90,Up, the side" << 90 << "Up, the side";
        QTest::newRow("rotated backwards") << ".rotateText:100,100,-45,Tilted" << -45 << "Tilted";
    }

    void texts()
    {
        QFETCH(QString, line);
        QFETCH(int, angle);
        QFETCH(QString, text);
        auto view = pageOf(".font:DejaVu Sans,14,Bold\n" + line + "\n");
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSize(14);
        font.setWeight(QFont::Bold);
        const QImage expected = screenReference([&](QPainter &p) {
            p.setFont(font);
            // -1 marks the unrotated ".text" rows. Rotated text is drawn from the mapped point
            // after turning the painter by the angle.
            if (angle < -360 || angle == -1) {
                p.drawText(110, 112, text);
            } else {
                p.translate(110, 112);
                p.rotate(angle);
                p.drawText(0, 0, text);
            }
        });
        const QImage drawn = shown(view.get());
        QVERIFY(!allWhite(drawn));
        QCOMPARE(drawn, expected);
    }

    void images()
    {
        // A red 10 by 10 image goes in the data directory. A copy is placed just above it, so
        // "../outside.png" really exists and is refused because of its name, not because it is
        // absent.
        writeImage(data(QStringLiteral("red.png")), QSize(10, 10), Qt::red);
        writeImage(work + QStringLiteral("/outside.png"), QSize(10, 10), Qt::red);
        QFile::copy(work + QStringLiteral("/outside.png"),
                    JVglobals::dataDirectory() + QStringLiteral("/../outside.png"));
        auto view = pageOf(".image:100,100,red.png\n");
        const QImage drawn = shown(view.get());
        // The image is drawn unscaled at mapped (110, 112), so it covers x 110–119 and y 112–121,
        // with white just outside that area.
        QCOMPARE(drawn.pixel(110, 112), qRgb(255, 0, 0));
        QCOMPARE(drawn.pixel(119, 121), qRgb(255, 0, 0));
        QCOMPARE(drawn.pixel(109, 112), qRgb(255, 255, 255));
        QCOMPARE(drawn.pixel(120, 121), qRgb(255, 255, 255));

        // Names that leave the data location, and missing files, draw nothing.
        auto outside = pageOf(".image:100,100,../outside.png\n.image:10,10,absent.png\n"
                              ".image:10,10," +
                              work + "/outside.png\n");
        QVERIFY(allWhite(shown(outside.get())));
        // Refused and missing images draw nothing and request no message box.
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // The form image fills the page; a ".form:" offset shifts the drawing left and up.
    void formAndOffset()
    {
        // The form is 459 by 594, half the screen page. The stored image keeps that size while
        // pixel (5, 5) comes out blue. The offset (10, 20) moves the line from row 112 up to row
        // 92, leaving form blue at row 112.
        writeImage(data(QStringLiteral("form.png")), QSize(459, 594), QColor(0, 0, 255));
        auto view = pageOf(".form:10,20,form.png\n.drawLine:0,100,816,100\n");
        QCOMPARE(JVprintFixture::formImage(*view).size(), QSize(459, 594));
        const QImage drawn = shown(view.get());
        QCOMPARE(drawn.size(), QSize(918, 1188));
        QCOMPARE(drawn.pixel(5, 5), qRgb(0, 0, 255));
        QVERIFY(isDark(drawn.pixel(400, 92)));
        QCOMPARE(drawn.pixel(400, 112), qRgb(0, 0, 255));
        QCOMPARE(darkRuns(drawn, 400, true), 1);
        // Pending events are run first, so a message box queued during loading would show up in
        // the requests.
        QCoreApplication::processEvents();
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    // A hidden viewer lets go of its page and form images and draws the same page again when it
    // is shown, on the page it was at.
    void hiddenViewerReleasesItsImages()
    {
        writeImage(data(QStringLiteral("form.png")), QSize(459, 594), QColor(0, 0, 255));
        JVpMain viewer(nullptr,
                       writeJvp(".form:10,20,form.png\n.text:100,100,one\n.newPage:\n"
                                ".drawLine:0,100,816,100\n"),
                       QString());
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Moves to page 1, so the viewer must come back on page 1 after it is hidden and shown
        // again.
        viewer.printView->nextPage();
        const QImage before = shown(viewer.printView);
        viewer.hide();
        // Hiding releases both the page buffer and the form image.
        QVERIFY(JVprintFixture::pageBuffer(*viewer.printView).isNull());
        QVERIFY(JVprintFixture::formImage(*viewer.printView).isNull());
        viewer.show();
        QCOMPARE(JVprintFixture::formImage(*viewer.printView).size(), QSize(459, 594));
        QCOMPARE(JVprintFixture::currentPage(*viewer.printView), 1);
        QCOMPARE(shown(viewer.printView), before);
        QCoreApplication::processEvents();
        QVERIFY(JVdialogs::requests().isEmpty());
    }

    void missingForm_data()
    {
        QTest::addColumn<QString>("name");
        // A form name that leaves the data directory fails the same way as a missing file.
        QTest::newRow("absent") << "noform.png";
        QTest::newRow("outside the data location") << "../form.png";
    }

    // A form that cannot be read: the box, then pages without a form.
    void missingForm()
    {
        QFETCH(QString, name);
        auto view = pageOf(".form:10,20," + name + "\n.drawLine:0,100,816,100\n");
        // The box is only looked for after pending events run. Exactly one must have been
        // requested.
        QCoreApplication::processEvents();
        QCOMPARE(JVdialogs::requests().size(), 1);
        const JVdialogs::Request box = JVdialogs::requests().first();
        QCOMPARE(box.title, QStringLiteral("jvprint"));
        // The message names the path built under the data directory, even for "../form.png".
        QCOMPARE(box.text, QStringLiteral("Unable to load the form file: ") + data(name));
        QCOMPARE(box.buttons, QStringList{"OK"});
        const QImage drawn = shown(view.get());
        // Without the form, pixel (5, 5) stays white, but the offset still applies, so the line is
        // drawn at row 92.
        QCOMPARE(drawn.pixel(5, 5), qRgb(255, 255, 255));
        QVERIFY(isDark(drawn.pixel(400, 92)));
    }

    // "Default" keeps the painter's current family; INITIAL is replaced by that family in the
    // test. Weights 50 and 75 are normal and bold, and "Light" or an unknown word gives 50. Only
    // lower-case "italic" sets italic. Printing scales the size by 0.95, so 12 gives 11.4. Short
    // lines and empty fields keep the earlier values.
    void fonts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<bool>("printing");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        const QString initial = QStringLiteral("INITIAL");
        QTest::newRow("default family")
            << ".font:Default,12,Light" << false << initial << 12.0 << 50 << false;
        QTest::newRow("bold italic")
            << ".font:DejaVu Serif,10,Bold,italic" << false << "DejaVu Serif" << 10.0 << 75 << true;
        QTest::newRow("italic must be exact") << ".font:DejaVu Serif,10,Bold,Italic" << false
                                              << "DejaVu Serif" << 10.0 << 75 << false;
        QTest::newRow("printing 12")
            << ".font:Default,12,Bold" << true << initial << 11.4 << 75 << false;
        QTest::newRow("printing 10")
            << ".font:Default,10,x" << true << initial << 9.5 << 50 << false;
        QTest::newRow("short line keeps the rest")
            << ".font:DejaVu Serif,20,Bold,italic\n.font:DejaVu Sans" << false << "DejaVu Sans"
            << 20.0 << 75 << true;
        QTest::newRow("size alone kept") << ".font:DejaVu Serif,20,Bold\n.font:Default,,Bold"
                                         << false << initial << 20.0 << 75 << false;
    }

    void fonts()
    {
        QFETCH(QString, lines);
        QFETCH(bool, printing);
        QFETCH(QString, family);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        auto view = pageOf(lines + "\n");
        // drawPage runs on a small image whose painter starts in DejaVu Sans Mono. That family is
        // what "Default" must keep.
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter painter(&image);
        QFont start(QStringLiteral("DejaVu Sans Mono"));
        painter.setFont(start);
        if (family == QLatin1String("INITIAL"))
            family = painter.font().family();
        JVprintFixture::setPrinting(*view, printing);
        view->drawPage(&painter, 0);
        QCOMPARE(JVprintFixture::pageFont(*view).family(), family);
        QCOMPARE(JVprintFixture::pageFont(*view).pointSizeF(), size);
        QCOMPARE(JVprintFixture::pageFont(*view).weight(), weight);
        QCOMPARE(JVprintFixture::pageFont(*view).italic(), italic);
        QCOMPARE(painter.font().family(), family);
        QCOMPARE(painter.font().pointSizeF(), size);
    }

    // 53 horizontal lines (Y = 0 to 1040) and 21 vertical ones (X = 0 to 800).
    void grid()
    {
        // With the left margin at 0, column 830 crosses every horizontal line: 0 to 1040 in steps
        // of 20 is 1040 / 20 + 1 = 53. Row 5 crosses the verticals: 0 to 800 in steps of 40 is 21.
        auto view = pageOf(".grid:\n");
        JVprintFixture::setLeftMargin(*view, 0);
        QImage image(918, 1188, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->drawPage(&painter, 0);
        painter.end();
        QCOMPARE(darkRuns(image, 830, true), 53);
        QCOMPARE(darkRuns(image, 5, false), 21);
        // Labels: "Y=" at the left end of each line, "X=" turned along the bottom.
        QVERIFY(!allWhite(image.copy(0, 40, 40, 100)));
        QVERIFY(!allWhite(image.copy(0, 1135, 40, 40)));
    }

    // ---------------------------------------------------------------- the viewer

    void pagesAndLabel()
    {
        // The label reads "current of total". B on the first page and N on the last page leave the
        // page unchanged.
        const QString file = writeJvp(".text:1,1,one\n.newPage:\n.newPage:\n");
        JVpMain viewer(nullptr, file, QString());
        JVprint *view = viewer.printView;
        QCOMPARE(viewer.windowTitle(), QStringLiteral("jvprint V5"));
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("1 of 3"));
        QCOMPARE(viewer.pageLabel->styleSheet(), QStringLiteral("margin-left:0.5em;"));
        QTest::keyClick(view, Qt::Key_B);
        QCOMPARE(JVprintFixture::currentPage(*view), 0);
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("1 of 3"));
        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(JVprintFixture::currentPage(*view), 1);
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("2 of 3"));
        // Keys pressed on the window reach the page widget once.
        QTest::keyClick(&viewer, Qt::Key_N);
        QCOMPARE(JVprintFixture::currentPage(*view), 2);
        QTest::keyClick(view, Qt::Key_N);
        QCOMPARE(JVprintFixture::currentPage(*view), 2);
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("3 of 3"));
        view->previousPage();
        QCOMPARE(viewer.pageLabel->text(), QStringLiteral("2 of 3"));
        // Q ends nothing.
        QTest::keyClick(view, Qt::Key_Q);
        QVERIFY(viewer.isVisible());
        // Q neither hides the viewer nor asks the launcher to quit.
        QCOMPARE(JVlauncher::quitCount(), 0);
    }

    void toolBar()
    {
        JVpMain viewer(nullptr, writeJvp(QString()), QString());
        // The button tooltips are compared in child order. The scroll area is the central widget
        // and holds the page widget.
        QCOMPARE(viewer.toolBar->objectName(), QStringLiteral("jvPrintToolBar"));
        QVERIFY(!viewer.toolBar->isMovable());
        QStringList tips;
        for (QPushButton *b : viewer.toolBar->findChildren<QPushButton *>())
            tips << b->toolTip();
        QCOMPARE(tips, (QStringList{"Print with form background", "Print without form background",
                                    "Go back a page", "Advance to the next page", "Zoom in +10%",
                                    "Zoom out -10%", "Adjust printer alignment"}));
        QCOMPARE(viewer.centralWidget(), viewer.scrollArea.data());
        QCOMPARE(viewer.scrollArea->widget(), viewer.printView);
    }

    void zoom()
    {
        JVpMain viewer(nullptr, writeJvp(".drawLine:0,100,816,100\n"), QString());
        JVprint *view = viewer.printView;
        QSignalSpy zoomed(view, &JVprint::zoomSignal);
        // The + and - keys step the size 918 by 1188 to 927 by 1199 and back again. Each change
        // emits zoomSignal, three in total up to zoomIn.
        QTest::keyClick(view, Qt::Key_Plus);
        QCOMPARE(view->size(), QSize(927, 1199));
        QTest::keyClick(view, Qt::Key_Minus);
        QCOMPARE(view->size(), QSize(918, 1188));
        // zoomIn gives 1009 by 1306, which matches 918 × 1.1 = 1009.8 and 1188 × 1.1 = 1306.8 with
        // the fractions dropped.
        view->zoomIn();
        QCOMPARE(view->size(), QSize(1009, 1306));
        QCOMPARE(zoomed.size(), 3);
        QCOMPARE(zoomed.last(), (QList<QVariant>{1009, 1306}));
        // The page is drawn again at its new size.
        QCOMPARE(JVprintFixture::pageBuffer(*view).size(), QSize(1009, 1306));
        view->zoomOut();
        QCOMPARE(view->size(), QSize(909, 1176));
        // Zoom stops at its bounds.
        for (int i = 0; i < 40; ++i)
            view->zoomIn();
        // After repeated zooming the width stays within its bound and no more than one step away
        // from it.
        QVERIFY(view->width() <= JVprint::MAX_ZOOM_WIDTH);
        QVERIFY(view->width() > JVprint::MAX_ZOOM_WIDTH * 10 / 11);
        for (int i = 0; i < 60; ++i)
            view->zoomOut();
        QVERIFY(view->width() >= JVprint::MIN_ZOOM_WIDTH);
        QVERIFY(view->width() < JVprint::MIN_ZOOM_WIDTH * 10 / 9 + 1);
    }

    // A page wider than 85 % of the screen keeps the window's width.
    void zoomSlot()
    {
        // The requested height is also capped. The second call takes width 250 but keeps height
        // 150 for a height of 90 % of the screen.
        JVpMain viewer(nullptr, writeJvp(QString()), QString());
        viewer.resize(300, 200);
        viewer.zoomSlot(int(viewer.screenWidth * 0.9), 150);
        QCOMPARE(viewer.size(), QSize(300, 150));
        viewer.zoomSlot(250, int(viewer.screenHeight * 0.9));
        QCOMPARE(viewer.size(), QSize(250, 150));
    }

    // An empty store opens the window at half by three quarters of the screen, centred, and
    // stores that; closing hides the window and stores its geometry and the page size.
    void windowGeometry()
    {
        // Checks the first screen's available area against the default size, half the width by
        // three quarters of the height.
        const QRect area = QGuiApplication::screens().first()->availableGeometry();
        auto viewer = std::make_unique<JVpMain>(nullptr, writeJvp(QString()), QString());
        QCOMPARE(viewer->size(), QSize(area.width() / 2, area.height() * 3 / 4));
        QCOMPARE(viewer->screenWidth, area.width());
        QVERIFY(QSettings().contains(QStringLiteral("JVpMain/geometry")));
        QPointer<JVpMain> guard(viewer.get());
        // Zooms in before closing, so the stored page size is 1009 by 1306.
        viewer->printView->zoomIn();
        QVERIFY(viewer->close());
        // Closing hides the window without deleting it, so the QPointer stays valid.
        QVERIFY(guard);
        QVERIFY(!viewer->isVisible());
        QSettings settings;
        QVERIFY(settings.contains(QStringLiteral("JVpMain/windowState")));
        QCOMPARE(settings.value(QStringLiteral("jvPrint/geometry/width")).toInt(), 1009);
        QCOMPARE(settings.value(QStringLiteral("jvPrint/geometry/height")).toInt(), 1306);

        // The next page widget takes the stored width, its height from the sheet's shape.
        auto view = pageOf(QString());
        // Height follows the sheet's shape: 1009 × 1188 / 918 = 1305.8, which gives 1305.
        QCOMPARE(view->size(), QSize(1009, 1305));
        // An over-large stored width falls back to the default 918 by 1188.
        settings.setValue(QStringLiteral("jvPrint/geometry/width"), 1000000);
        auto huge = pageOf(QString());
        QCOMPARE(huge->size(), QSize(918, 1188));
    }

    // ---------------------------------------------------------------- printing

    void printPagesToPdf_data()
    {
        // Page k carries a line at y = 100k, so each row lists the line positions expected on the
        // printed sheets in order.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QList<int>>("lineRows");
        QTest::newRow("pages 2 to 3") << 2 << 3 << QList<int>{200, 300};
        QTest::newRow("all pages") << 0 << 0 << QList<int>{100, 200, 300};
        QTest::newRow("page 1") << 1 << 1 << QList<int>{100};
    }

    // The chosen pages reach the PDF file, one sheet each, with the printer's arithmetic.
    void printPagesToPdf()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QList<int>, lineRows);
        if (tool(QStringLiteral("pdfinfo")).isEmpty() || tool(QStringLiteral("pdftoppm")).isEmpty())
            QFAIL("pdfinfo and pdftoppm (poppler-utils) are needed");
        const QString file = writeJvp(".drawLine:100,100,700,100\n.newPage:\n"
                                      ".drawLine:100,200,700,200\n.newPage:\n"
                                      ".font:Default,12,Bold\n.drawLine:100,300,700,300\n");
        // The response key K9 must come back in the printed signal.
        JVpMain viewer(nullptr, file, QStringLiteral("K9"));
        QSignalSpy printed(&viewer, &JVpMain::printed);
        const QString pdf = work + QStringLiteral("/run-%1.pdf").arg(QTest::currentDataTag());
        QStringList seen;
        JVdialogs::setHandler(printTo(pdf, from, to, &seen));
        QTest::keyClick(viewer.printView, Qt::Key_P);
        // The dialog offers pages 1 to 3 for this three-page file.
        QCOMPARE(seen, (QStringList{"QPrintDialog", "1-3"}));
        QCOMPARE(pdfPages(pdf), lineRows.size());
        for (int i = 0; i < lineRows.size(); ++i) {
            const QImage page = pdfPageImage(pdf, i + 1);
            // Each PDF sheet renders at 816 by 1056, and exactly one line crosses column 400. The
            // line sits at its page-space row with no screen scaling. It starts at x 100, so x 101
            // is inked and x 98 is not.
            QCOMPARE(page.size(), QSize(816, 1056));
            QCOMPARE(darkRuns(page, 400, true, isInked), 1);
            QVERIFY(inkedAt(page, 400, lineRows.at(i), true));
            QVERIFY(inkedAt(page, 101, lineRows.at(i), true));
            QVERIFY(!inkedAt(page, 98, lineRows.at(i), true));
        }
        // The screen values are back after the run.
        QCOMPARE(JVprintFixture::pageWidth(*viewer.printView), 918);
        // After printing, the page width of 918, the left margin of 9 and the non-printing state
        // are back.
        QCOMPARE(JVprintFixture::leftMargin(*viewer.printView), 9);
        QVERIFY(!JVprintFixture::printing(*viewer.printView));
        QCOMPARE(printed.size(), 1);
        // The answer carries K9 and an empty field after it.
        QCOMPARE(printed.first().first().toString(),
                 QStringLiteral("<JVPRINT>|PRINTED|K9||</JVPRINT>"));
    }

    // The printer's alignment moves what is printed, not what is shown; the form is printed
    // only by "print with form".
    void alignmentAndForm()
    {
        // A white form with a blue lower right quarter.
        QImage form(408, 528, QImage::Format_RGB32);
        // The form is half of a Letter page in page pixels, 408 by 528, with blue in the lower
        // right quarter, where point (600, 700) falls.
        form.fill(Qt::white);
        QPainter(&form).fillRect(204, 264, 204, 264, QColor(0, 0, 255));
        QVERIFY(form.save(data(QStringLiteral("pform.png")), "PNG"));
        JVpMain viewer(nullptr, writeJvp(".form:30,40,pform.png\n.drawLine:400,100,400,900\n"),
                       QStringLiteral("K"));
        JVprint *view = viewer.printView;
        // One alignment step is 8 page units. verticalAdjust(-99) stores -792, and the later 0
        // clears it. horizontalAdjust(2) moves the vertical line at x 400 to 384.
        view->horizontalAdjust(2);
        view->verticalAdjust(-99);
        QCOMPARE(JVprintFixture::verticalAlignment(*view), -792);
        view->verticalAdjust(0);
        const QString withForm = work + QStringLiteral("/aligned-form.pdf");
        JVdialogs::setHandler(printTo(withForm));
        view->printform();
        QImage page = pdfPageImage(withForm, 1);
        QCOMPARE(darkRuns(page, 500, false, isInked), 1);
        QVERIFY(inkedAt(page, 384, 500, false));
        // Printing with the form puts the form's blue at (600, 700).
        QVERIFY(qBlue(page.pixel(600, 700)) > 240);
        QVERIFY(qRed(page.pixel(600, 700)) < 30);

        // The printer's margins count an eighth: 24 points move the drawing 3 pixels left.
        const QString noForm = work + QStringLiteral("/aligned-noform.pdf");
        JVdialogs::setHandler(printTo(noForm, 0, 0, nullptr, QMarginsF(24, 8, 0, 0)));
        view->printnoform();
        page = pdfPageImage(noForm, 1);
        // Printing without the form leaves (600, 700) white.
        QCOMPARE(page.pixel(600, 700), qRgb(255, 255, 255));
        QCOMPARE(darkRuns(page, 500, false, isInked), 1);
        QVERIFY(inkedAt(page, 381, 500, false));
    }

    void noAnswer_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("writable");
        // With no key, nothing is answered even though printing succeeds. A dialog without a
        // handler is not accepted. A missing output folder makes the printer fail.
        QTest::newRow("no key") << "" << true << true;
        QTest::newRow("cancelled") << "K" << false << true;
        QTest::newRow("printer error") << "K" << true << false;
    }

    // No key, a cancelled dialog or a printer that cannot start: no answer.
    void noAnswer()
    {
        QFETCH(QString, key);
        QFETCH(bool, accept);
        QFETCH(bool, writable);
        JVpMain viewer(nullptr, writeJvp(".drawLine:100,100,700,100\n"), key);
        QSignalSpy printed(&viewer, &JVpMain::printed);
        const QString pdf = writable ? work + QStringLiteral("/none.pdf")
                                     : work + QStringLiteral("/no/such/folder/none.pdf");
        QFile::remove(pdf);
        if (accept)
            JVdialogs::setHandler(printTo(pdf));
        viewer.printView->print();
        // Exactly one dialog request is made in every row.
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(printed.size(), 0);
        // A PDF file appears only when the dialog is accepted and the folder exists.
        QCOMPARE(QFileInfo::exists(pdf), writable && accept);
        QVERIFY(!JVprintFixture::printing(*viewer.printView));
        QCOMPARE(JVprintFixture::pageWidth(*viewer.printView), 918);
    }

    void printedResponse()
    {
        // The printer name is escaped as numeric entities: | becomes &#124;, < becomes &#060;, >
        // becomes &#062; and a newline becomes &#xA;.
        QCOMPARE(JVprint::printedResponse(QStringLiteral("K1"), QStringLiteral("Office")),
                 QStringLiteral("<JVPRINT>|PRINTED|K1|Office|</JVPRINT>"));
        QCOMPARE(JVprint::printedResponse(QStringLiteral("K1"), QStringLiteral("A|B<C>\n")),
                 QStringLiteral("<JVPRINT>|PRINTED|K1|A&#124;B&#060;C&#062;&#xA;|</JVPRINT>"));
    }

    // ---------------------------------------------------------------- alignment

    void alignmentDialog_data()
    {
        // The spin box shows the stored value divided by 8, so 20 shows 2. That 2 is applied
        // straight away as 16, which is what is kept. The spin is capped at 99, so 150 keeps 792.
        // -1000 means the spin is left alone.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("spin");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("kept");
        QTest::newRow("20 shows 2, kept as 16") << 20 << -1000 << 2 << 16;
        QTest::newRow("set to 99") << 0 << 99 << 0 << 792;
        QTest::newRow("set to -99") << 8 << -99 << 1 << -792;
        QTest::newRow("past the range") << 0 << 150 << 0 << 792;
    }

    // The dialog shows the stored alignment / 8; every change takes effect at once and the
    // values are stored when it closes.
    void alignmentDialog()
    {
        QFETCH(int, stored);
        QFETCH(int, spin);
        QFETCH(int, shown);
        QFETCH(int, kept);
        QSettings settings;
        settings.setValue(QStringLiteral("jvPrint/LastSelectedPrinter/name"),
                          QStringLiteral("Office"));
        settings.setValue(QStringLiteral("jvPrint/Office/printerAlignment/h"), stored);
        settings.setValue(QStringLiteral("jvPrint/Office/printerAlignment/v"), -stored);
        JVpMain viewer(nullptr, writeJvp(QString()), QString());
        JVprint *view = viewer.printView;
        QCOMPARE(JVprintFixture::printerName(*view), QStringLiteral("Office"));
        QCOMPARE(JVprintFixture::horizontalAlignment(*view), stored);
        int during = 0;
        QString className, title, edit, name;
        QList<int> spins;
        // The handler records the dialog's state and changes the horizontal spin. It reads the
        // page widget's alignment while the dialog is still open, then answers 0.
        JVdialogs::setHandler([&](const JVdialogs::Request &r, QDialog *dialog) -> QVariant {
            auto *align = qobject_cast<AlignDialog *>(dialog);
            if (!align)
                return QVariant();
            className = r.className;
            title = r.title;
            edit = align->printerEdit->text();
            name = align->objectName();
            spins << align->horizontalSpin->value() << align->verticalSpin->value()
                  << align->horizontalSpin->minimum() << align->horizontalSpin->maximum();
            if (spin != -1000)
                align->horizontalSpin->setValue(spin);
            during = JVprintFixture::horizontalAlignment(*view);
            return 0;
        });
        view->printer_alignment();
        QCOMPARE(className, QStringLiteral("AlignDialog"));
        QCOMPARE(name, QStringLiteral("Printer Alignment"));
        // Horizontal value, vertical value, then the horizontal range of -99 to 99. The vertical
        // value mirrors the horizontal one because it was stored negated.
        QCOMPARE(spins, (QList<int>{shown, -shown, -99, 99}));
        QCOMPARE(title, QStringLiteral("Printer Alignment"));
        QCOMPARE(edit, QStringLiteral("Office"));
        QCOMPARE(during, kept);
        QCOMPARE(JVprintFixture::horizontalAlignment(*view), kept);
        QCOMPARE(settings.value(QStringLiteral("jvPrint/Office/printerAlignment/h")).toInt(), kept);
        // The vertical value is stored as shown × 8. For example, stored 8 shows -1 and is saved
        // as -8.
        QCOMPARE(settings.value(QStringLiteral("jvPrint/Office/printerAlignment/v")).toInt(),
                 -shown * 8);
        QCOMPARE(settings.value(QStringLiteral("jvPrint/LastSelectedPrinter/name")).toString(),
                 QStringLiteral("Office"));
        // After closing, the cursor is an arrow again and the dialog is gone once deferred
        // deletions run.
        QCOMPARE(viewer.cursor().shape(), Qt::ArrowCursor);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view->findChild<AlignDialog *>());
    }

    // A printer's stored alignment reaches the page widget even when the spin boxes already
    // show the same values.
    void loadAlignment()
    {
        QSettings settings;
        settings.setValue(QStringLiteral("jvPrint/Back room/printerAlignment/h"), 24);
        settings.setValue(QStringLiteral("jvPrint/Back room/printerAlignment/v"), -16);
        auto view = pageOf(QString());
        // The widget starts at 27, -19 while the spins, set with signals blocked, already show 3
        // and -2, the eighths of the stored 24 and -16. Loading must still push 24 and -16.
        JVprintFixture::setAlignment(*view, 27, -19);
        AlignDialog dialog(nullptr, QStringLiteral("Printer Alignment"));
        {
            const QSignalBlocker bh(dialog.horizontalSpin), bv(dialog.verticalSpin);
            dialog.horizontalSpin->setValue(3);
            dialog.verticalSpin->setValue(-2);
        }
        connect(&dialog, &AlignDialog::horizontalAdjust, view.get(), &JVprint::horizontalAdjust);
        connect(&dialog, &AlignDialog::verticalAdjust, view.get(), &JVprint::verticalAdjust);
        QSignalSpy h(&dialog, &AlignDialog::horizontalAdjust);
        dialog.loadAlignment(QStringLiteral("Back room"));
        // Exactly one horizontalAdjust is emitted by the load.
        QCOMPARE(h.size(), 1);
        QCOMPARE(JVprintFixture::horizontalAlignment(*view), 24);
        QCOMPARE(JVprintFixture::verticalAlignment(*view), -16);
        // A printer with nothing stored loads 0 into both the spin and the page widget.
        dialog.loadAlignment(QStringLiteral("Unknown"));
        QCOMPARE(dialog.horizontalSpin->value(), 0);
        QCOMPARE(JVprintFixture::horizontalAlignment(*view), 0);
    }

    void alignDialogLayout()
    {
        AlignDialog dialog(nullptr, QStringLiteral("Printer Alignment"));
        QVERIFY(dialog.isModal());
        QStringList labels;
        for (QLabel *l : dialog.findChildren<QLabel *>())
            labels << l->text();
        QCOMPARE(labels, (QStringList{"Left Margin=0", "Top Margin=0", "Horizontal Alignment",
                                      "Vertical Alignment"}));
        QStringList buttons;
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            buttons << b->text();
        QCOMPARE(buttons, (QStringList{"Selected Printer", "Ok"}));
        QVERIFY(dialog.layout());
        QCOMPARE(dialog.layout()->objectName(), QStringLiteral("AlignmentLayout"));
        dialog.show();
        // done(1) hides the dialog, yet its result reads 0.
        dialog.done(1);
        QCOMPARE(dialog.result(), 0);
        QVERIFY(!dialog.isVisible());
    }

    // The printer choice inside the alignment dialog goes through the dialog seam.
    void printerSelection()
    {
        AlignDialog dialog(nullptr, QStringLiteral("Printer Alignment"));
        QSignalSpy selected(&dialog, &AlignDialog::printerSelected);
        // With no queued answer the print dialog is not accepted and printerSelected is not
        // emitted. A queued Accepted emits it once.
        dialog.printerSelection();
        QCOMPARE(JVdialogs::requests().size(), 1);
        QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("QPrintDialog"));
        QCOMPARE(selected.size(), 0);
        JVdialogs::queueAnswer(int(QDialog::Accepted));
        dialog.printerSelection();
        QCOMPARE(selected.size(), 1);
    }

    // The viewer factory can be replaced, and reset brings the real one back.
    void viewerFactory()
    {
        QStringList made;
        // The replacement factory records its arguments and returns null, so createViewer returns
        // null too. After reset, a real viewer passes the key on to its page widget.
        JVprintSeam::setViewerFactory([&](QWidget *, const QString &file, const QString &key) {
            made << file << key;
            return nullptr;
        });
        QVERIFY(!JVprintSeam::createViewer(nullptr, QStringLiteral("a.jvp"), QStringLiteral("k")));
        QCOMPARE(made, (QStringList{"a.jvp", "k"}));
        JVprintSeam::reset();
        std::unique_ptr<JVpMain> viewer(
            JVprintSeam::createViewer(nullptr, writeJvp(QString()), QStringLiteral("k")));
        QVERIFY(viewer);
        QCOMPARE(viewer->responseKey, QStringLiteral("k"));
        QCOMPARE(JVprintFixture::responseKey(*viewer->printView), QStringLiteral("k"));
    }
};

JV_TEST_MAIN(PrintTest)
#include "tst_print.moc"
