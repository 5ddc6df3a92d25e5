// The image preview: opening a picture (and a file that is none), the zoom steps and their limits,
// normal size, fitting to the window, and printing to PDF; every dialog through the seam.

#include "JVtestenv.h"
#include "core/JVdialogs.h"
#include "files/ImageViewer.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

namespace {

// A picture of this size, written once for the whole run.
QString picturePath(int width, int height)
{
    // The file name carries the size, so each size gets its own file, and a later call with the
    // same size reuses the file that is already there.
    const QString path = QDir(JVtest::rootDir())
                             .filePath(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
    if (!QFile::exists(path)) {
        // A solid fill in a fixed format makes the file a valid PNG of exactly width by height
        // pixels, which the tests compare against the label size.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path);
    }
    return path;
}

} // namespace

class ImageViewerTest : public JVtestCase
{
    Q_OBJECT

    std::unique_ptr<ImageViewer> viewer;

    // Opens `path` through the viewer's own Open, the dialog answering with it.
    void openPicture(const QString &path)
    {
        // The answer is queued before the trigger because the Open action asks its file dialog
        // inside the trigger call, and the seam hands that dialog the queued path.
        JVdialogs::queueAnswer(path);
        viewer->openAction()->trigger();
    }

    // This is the size the picture is shown at, after zooming or fitting, and not the size of the
    // pixmap it holds.
    QSize labelSize() const { return viewer->picture()->size(); }

    void initTest() override
    {
        // Each test starts with a new viewer. It is shown so that its scroll area and viewport
        // have a real geometry, which fitting to the window depends on.
        viewer = std::make_unique<ImageViewer>();
        viewer->show();
    }

private slots:
    void cleanup()
    {
        // The viewer goes first and the seam is cleared after it, so no queued answer or recorded
        // request carries over into the next test.
        viewer.reset();
        JVdialogs::clear();
    }

    void startsWithOnlyOpenExitAndAbout()
    {
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Image Viewer"));
        QCOMPARE(viewer->size(), QSize(500, 400));
        QVERIFY(viewer->openAction()->isEnabled());
        QVERIFY(viewer->exitAction()->isEnabled());
        QVERIFY(viewer->aboutAction()->isEnabled());
        QVERIFY(viewer->aboutQtAction()->isEnabled());
        // These five actions need a picture, so all of them stay off until one is loaded.
        for (QAction *off : {viewer->printAction(), viewer->zoomInAction(), viewer->zoomOutAction(),
                             viewer->normalSizeAction(), viewer->fitToWindowAction()})
            QVERIFY2(!off->isEnabled(), qPrintable(off->text()));
        QVERIFY(viewer->fitToWindowAction()->isCheckable());
        QCOMPARE(viewer->zoomInAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));
        QCOMPARE(viewer->normalSizeAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        // Nothing to print yet.
        QVERIFY(!viewer->printTo(viewer->printer()));
    }

    void openShowsThePictureAtNaturalSize()
    {
        openPicture(picturePath(40, 30));
        // The seam records each dialog that is asked for, and the last record here is the Open
        // dialog.
        const JVdialogs::Request asked = JVdialogs::lastRequest();
        QCOMPARE(asked.kind, JVdialogs::OpenFile);
        QCOMPARE(asked.title, QStringLiteral("Open File"));
        QCOMPARE(labelSize(), QSize(40, 30));
        QCOMPARE(viewer->zoomFactor(), 1.0);
        QVERIFY(viewer->printAction()->isEnabled());
        QVERIFY(viewer->fitToWindowAction()->isEnabled());
        QVERIFY(viewer->zoomInAction()->isEnabled());
        QVERIFY(viewer->zoomOutAction()->isEnabled());
        QVERIFY(viewer->normalSizeAction()->isEnabled());
    }

    void aFileThatIsNoPictureChangesNothing()
    {
        openPicture(picturePath(40, 30));
        // One zoom step, to 1.25, gives the viewer a state that a failed open could visibly
        // disturb.
        viewer->zoomIn();
        const QString notAPicture = QDir(JVtest::rootDir()).filePath(QStringLiteral("notes.png"));
        QVERIFY(JVtest::writeFile(notAPicture, "no picture at all"));
        // Clearing here drops the first open's requests, so the records that follow belong only to
        // the failed open.
        JVdialogs::clear();
        openPicture(notAPicture);
        const JVdialogs::Request box = JVdialogs::lastRequest();
        QCOMPARE(box.kind, JVdialogs::MessageBox);
        QCOMPARE(box.title, QStringLiteral("Image Viewer"));
        QCOMPARE(box.text, QStringLiteral("Cannot load %1.").arg(notAPicture));
        QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(viewer->zoomFactor(), 1.25);
        // 40 × 1.25 = 50 and 30 × 1.25 = 37.5. The label shows 38, so the scaled size is rounded
        // and not truncated.
        QCOMPARE(labelSize(), QSize(50, 38));
        // The label is scaled, but the pixmap keeps the first picture at its own 40×30 size.
        QCOMPARE(viewer->picture()->pixmap(Qt::ReturnByValue).size(), QSize(40, 30));
    }

    void cancelledOpenChangesNothing()
    {
        // No answer is queued, so the dialog comes back without a file. Only that one request is
        // recorded, with no message box after it.
        viewer->openAction()->trigger();
        QCOMPARE(JVdialogs::requests().size(), 1);
        QVERIFY(viewer->picture()->pixmap(Qt::ReturnByValue).isNull());
        QVERIFY(!viewer->printAction()->isEnabled());
    }

    void zoomStepsStopAtTheirLimits_data()
    {
        QTest::addColumn<bool>("in");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stillEnabled");
        // Each step multiplies by 1.25 upward and by 0.8 downward on an 80×40 picture. Four steps
        // in give 1.25⁴ = 2.4414, or 195.3×97.7, rounded to 195×98, and zooming in stays enabled.
        // The fifth gives 3.0518, or 244×122, and zooming in turns off. Four steps out give
        // 0.4096, or 33×16, and the fifth gives 0.32768, or 26×13, and zooming out turns off.
        QTest::newRow("four in") << true << 4 << 2.44140625 << QSize(195, 98) << true;
        QTest::newRow("five in") << true << 5 << 3.0517578125 << QSize(244, 122) << false;
        QTest::newRow("four out") << false << 4 << 0.4096 << QSize(33, 16) << true;
        QTest::newRow("five out") << false << 5 << 0.32768 << QSize(26, 13) << false;
    }
    void zoomStepsStopAtTheirLimits()
    {
        QFETCH(bool, in);
        QFETCH(int, steps);
        QFETCH(double, factor);
        QFETCH(QSize, size);
        QFETCH(bool, stillEnabled);
        openPicture(picturePath(80, 40));
        QAction *step = in ? viewer->zoomInAction() : viewer->zoomOutAction();
        for (int i = 0; i < steps; ++i)
            step->trigger();
        // The factor comes from repeated multiplication, so an exact floating-point comparison
        // would be fragile.
        QVERIFY(qFuzzyCompare(viewer->zoomFactor(), factor));
        QCOMPARE(labelSize(), size);
        QCOMPARE(step->isEnabled(), stillEnabled);
    }

    void zoomInThenOutReturnsAndMovesTheScrollBars()
    {
        // A 2000×1500 picture is larger than the 500×400 window, so the horizontal bar has a range
        // in which to move.
        openPicture(picturePath(2000, 1500));
        QScrollBar *bar = viewer->area()->horizontalScrollBar();
        bar->setValue(100);
        const int page = bar->pageStep();
        viewer->zoomIn();
        // The new value is factor × value + (factor − 1) × pageStep / 2, which keeps the point at
        // the middle of the view in place. With a page step of 400, for example, that is 125 + 50
        // = 175.
        QCOMPARE(bar->value(), int(1.25 * 100 + 0.25 * page / 2));
        viewer->zoomOut();
        QCOMPARE(viewer->zoomFactor(), 1.0);
        // 1.25 × 0.8 is exactly 1, so one step in and one step out return to the natural size.
        QCOMPARE(labelSize(), QSize(2000, 1500));
    }

    void normalSizeKeepsTheZoomLimits()
    {
        openPicture(picturePath(40, 30));
        // Five steps pass the upper limit, as in the data rows above.
        for (int i = 0; i < 5; ++i)
            viewer->zoomIn();
        QVERIFY(!viewer->zoomInAction()->isEnabled());
        viewer->normalSizeAction()->trigger();
        QCOMPARE(viewer->zoomFactor(), 1.0);
        QCOMPARE(labelSize(), QSize(40, 30));
        // Normal size resets the factor but leaves the zoom actions as they were. Only a zoom step
        // re-evaluates them, which the next step shows.
        QVERIFY(!viewer->zoomInAction()->isEnabled());
        viewer->zoomOut();
        QVERIFY(viewer->zoomInAction()->isEnabled());
    }

    void fitToWindowFillsTheAreaUntilUnchecked()
    {
        openPicture(picturePath(40, 30));
        viewer->zoomIn();
        // Zooming first shows later that leaving fit mode resets the factor and not just the size.
        viewer->fitToWindowAction()->trigger();
        QVERIFY(viewer->fitToWindowAction()->isChecked());
        for (QAction *off :
             {viewer->zoomInAction(), viewer->zoomOutAction(), viewer->normalSizeAction()})
            QVERIFY2(!off->isEnabled(), qPrintable(off->text()));
        // In fit mode the label takes the whole viewport, whatever the picture's own size is.
        QCOMPARE(labelSize(), viewer->area()->viewport()->size());

        // A new picture stays fitted.
        openPicture(picturePath(80, 40));
        QCOMPARE(labelSize(), viewer->area()->viewport()->size());
        QVERIFY(!viewer->zoomInAction()->isEnabled());

        // Unchecking brings the current picture back at its natural size, with factor 1.0 and the
        // zoom actions enabled again.
        viewer->fitToWindowAction()->trigger();
        QCOMPARE(labelSize(), QSize(80, 40));
        QCOMPARE(viewer->zoomFactor(), 1.0);
        QVERIFY(viewer->zoomInAction()->isEnabled());
        QVERIFY(viewer->normalSizeAction()->isEnabled());
    }

    void printDrawsThePictureOnTheChosenPrinter_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("printed");
        QTest::newRow("accepted") << int(QDialog::Accepted) << true;
        QTest::newRow("cancelled") << int(QDialog::Rejected) << false;
    }
    void printDrawsThePictureOnTheChosenPrinter()
    {
        QFETCH(int, answer);
        QFETCH(bool, printed);
        openPicture(picturePath(40, 30));
        const QString pdf = QDir(JVtest::rootDir()).filePath(QStringLiteral("picture.pdf"));
        // The old output is removed so that whether the file exists reflects only this print.
        QFile::remove(pdf);
        // PDF output lets printing run without a real printer, and the result can be checked as a
        // file.
        viewer->printer()->setOutputFormat(QPrinter::PdfFormat);
        viewer->printer()->setOutputFileName(pdf);
        // Clearing leaves the print dialog as the only request recorded from here on.
        JVdialogs::clear();
        // The queued integer becomes the print dialog's result, either Accepted or Rejected.
        JVdialogs::queueAnswer(answer);
        viewer->printAction()->trigger();
        QCOMPARE(JVdialogs::lastRequest().className, QStringLiteral("QPrintDialog"));
        QCOMPARE(QFile::exists(pdf), printed);
        if (printed)
            QVERIFY(JVtest::readFile(pdf).startsWith("%PDF"));
        // The same printer, with its settings, serves the next print.
        QCOMPARE(viewer->printer()->outputFileName(), pdf);
    }

    void aboutBoxesGoThroughTheSeam()
    {
        viewer->aboutAction()->trigger();
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("About Image Viewer"));
        QVERIFY(JVdialogs::lastRequest().text.contains(QLatin1String("scroll area")));
        viewer->aboutQtAction()->trigger();
        QCOMPARE(JVdialogs::lastRequest().title, QStringLiteral("About Qt"));
    }

    void exitHidesTheViewer()
    {
        // The guarded pointer turns null if the viewer is deleted, so the check further down can
        // tell hiding apart from destruction.
        QPointer<ImageViewer> alive(viewer.get());
        viewer->exitAction()->trigger();
        QVERIFY(viewer->isHidden());
        // Posted deferred deletions are flushed first, so a deleteLater issued by Exit would
        // already have run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive);
    }
};

JV_TEST_MAIN(ImageViewerTest)
#include "tst_imageviewer.moc"
