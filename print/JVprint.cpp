/*
 * Reads a print description file of dot directives into pages of lines, draws one page at a time
 * into a pixmap over an optional form image, and paints that pixmap. open resets the form and
 * font, splits the file with loadPages, restores the page size and printer alignment from
 * settings, and renders page 0; every resize renders the page again at the new size. The file's
 * coordinates are in a fixed page space that mapPoint scales to pageWidth by pageHeight and shifts
 * by the margins. printPages swaps in the printer's size and margins and sets printing, which adds
 * the per-printer alignment and shrinks fonts, then restores the screen values. A finished print
 * that has a response key is reported through printed.
 */
#include "JVprint.h"

#include "AlignDialog.h"
#include "JVpMain.h"
#include "core/JVsettingsKeys.h"

#include "core/JVdialogs.h"
#include "core/JVglobals.h"
#include "core/JVlogging.h"
#include "core/jvprotocol.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTextStream>
#include <QTimer>
#include <QTransform>

namespace {

const QString NEW_PAGE = QStringLiteral(".newPage:");
const QString FORM = QStringLiteral(".form:");
const QString FONT = QStringLiteral(".font:");
const QString TEXT = QStringLiteral(".text:");
const QString ROTATE_TEXT = QStringLiteral(".rotateText:");
const QString IMAGE = QStringLiteral(".image:");
const QString DRAW_LINE = QStringLiteral(".drawLine:");
const QString DRAW_RECTANGLE = QStringLiteral(".drawRectangle:");
const QString GRID = QStringLiteral(".grid:");

const QString SETTINGS_GROUP = QLatin1Char('/') + QLatin1String(JVsettingsKeys::printView);

// The fields of a directive: after the first ":", split at ","; the last of `count` fields runs
// to the end of the line and keeps its commas. Missing fields are absent from the list.
QStringList directiveFields(const QString &line, int count)
{
    // When the line has no colon, indexOf gives -1 and the whole line is taken.
    const int colon = line.indexOf(QLatin1Char(':'));
    const QString rest = line.mid(colon + 1);
    QStringList fields;
    int from = 0;
    // For count 3, ".text:100,200,Hello, world" gives 100, 200 and "Hello, world"; for count 4,
    // ".font:Arial,12" gives only Arial and 12.
    while (fields.size() < count - 1) {
        const int comma = rest.indexOf(QLatin1Char(','), from);
        if (comma < 0)
            break;
        fields << rest.mid(from, comma - from);
        from = comma + 1;
    }
    // An empty rest gives an empty list, so every field is absent.
    if (!rest.isEmpty())
        fields << rest.mid(from);
    return fields;
}

int numberAt(const QStringList &fields, int index)
{
    return numberFrom(fields.value(index));
}

QString alignmentGroup(const QString &printer)
{
    // This is the same group AlignDialog::loadAlignment reads, one per printer name.
    return SETTINGS_GROUP + QLatin1Char('/') + printer;
}

} // namespace

JVprint::JVprint(QWidget *parent, const QString &file, int, int)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("jvprint"));
    // The pixmap stays blank at the first size until open renders page 0.
    pageBuffer = QPixmap(size());
    QPalette look = palette();
    // White shows wherever no form image is drawn, because renderPage fills the page with this
    // colour.
    look.setColor(QPalette::All, backgroundRole(), Qt::white);
    setPalette(look);
    open(file);
}

void JVprint::open(const QString &file)
{
    descriptionFile = file;
    // The form state is cleared first because loadPages sets it only when the new file has a .form
    // line; otherwise the previous file's form would stay.
    formFile.clear();
    formX = 0;
    formY = 0;
    formImage = QImage();
    // Each file starts with the default font, since drawPage carries pageFont from one drawn page
    // to the next.
    pageFont = QFont();
    loadPages(descriptionFile);

    if (!formFile.isEmpty() && !loadFormImage()) {
        const QString shown = JVglobals::dataDirectory() + QLatin1Char('/') + formFile;
        // The box runs its own event loop: it waits until the viewer is built.
        QTimer::singleShot(0, this, [shown] {
            JVdialogs::information(nullptr, QStringLiteral("jvprint"),
                                   QStringLiteral("Unable to load the form file: ") + shown);
        });
    }

    // These are set before restorePageSize because its resize renders through resizeEvent, which
    // scales by pageWidth and pageHeight.
    pageWidth = SCREEN_PAGE_WIDTH;
    pageHeight = SCREEN_PAGE_HEIGHT;
    restorePageSize(SCREEN_PAGE_WIDTH);
    restorePrinterSettings();
    // The resizes above rendered whichever page was current, so this makes page 0 current for a
    // reopened viewer.
    currentPage = 0;
    renderPage(0);
}

bool JVprint::loadFormImage()
{
    // A loaded image is kept; it is loaded again only after releaseImages drops it.
    if (!formImage.isNull())
        return true;
    const QString path = dataFilePath(formFile);
    // A name that dataFilePath refuses gives a null image, the same as an unreadable file.
    if (path.isEmpty() || !formImage.load(path))
        formImage = QImage();
    return !formImage.isNull();
}

void JVprint::releaseImages()
{
    // showEvent sees the null pageBuffer and renders again, reloading the form first.
    pageBuffer = QPixmap();
    formImage = QImage();
}

JVprint::~JVprint() = default;

void JVprint::attachViewer(JVpMain *viewer, QScrollArea *area, QLabel *label)
{
    viewerWindow = viewer;
    scrollArea = area;
    pageLabel = label;
}

// ------------------------------------------------------------------------------- the file

void JVprint::loadPages(const QString &file)
{
    // Page 0 always exists, so lines before any .newPage, or a file that cannot be opened, still
    // give one page.
    pages.clear();
    pages.resize(1);
    lastPage = 0;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream stream(&input);
    bool refused = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine();
        // The .newPage line itself falls through and becomes the first line of its page, where
        // drawPage draws nothing for it.
        if (line.startsWith(NEW_PAGE)) {
            // Past MAX_PAGES pages, every remaining line is skipped, further .newPage lines
            // included, and the warning is given only once.
            if (lastPage + 1 >= MAX_PAGES) {
                if (!refused)
                    qCWarning(jvLogPrint,
                              "jvprint: %s has more than %d pages; the rest is left out",
                              qPrintable(file), MAX_PAGES);
                refused = true;
                continue;
            }
            ++lastPage;
            pages.resize(lastPage + 1);
        }
        if (refused)
            continue;
        // The last .form line in the file wins, and its origin and image serve every page.
        if (line.startsWith(FORM)) {
            const QStringList f = directiveFields(line, 3);
            formX = numberAt(f, 0);
            formY = numberAt(f, 1);
            formFile = f.value(2);
        }
        pages[lastPage] << line;
    }
}

QString JVprint::dataFilePath(const QString &name)
{
    // Empty names, absolute paths, backslashes, colons and any ".." part are refused. Anything
    // else is joined to the data directory, so "forms/a.png" gives the data directory plus
    // "/forms/a.png", while "../a.png" gives an empty text.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1Char(':')))
        return QString();
    for (const QString &part : name.split(QLatin1Char('/'))) {
        if (part == QLatin1String(".."))
            return QString();
    }
    return JVglobals::dataDirectory() + QLatin1Char('/') + name;
}

// ------------------------------------------------------------------------------- drawing

void JVprint::mapPoint(int &x, int &y) const
{
    // The point is scaled from page space in proportion to the current page size, then shifted by
    // the margins in eighths: a left margin of 16 moves x 2 left, and a top margin of 16 moves y 2
    // down.
    x = int(double(pageWidth) * x / PAGE_SPACE_WIDTH);
    y = int(double(pageHeight) * y / PAGE_SPACE_HEIGHT);
    x = int(x - float(leftMargin) * 0.125);
    y = int(y + float(topMargin) * 0.125);
    // Only printing applies the alignment, in device pixels: a horizontal alignment of 16 moves x
    // 16 left, and a vertical one of 16 moves y 16 down.
    if (printing) {
        x -= horizontalAlignment;
        y += verticalAlignment;
    }
}

void JVprint::drawRotatedText(QPainter *painter, int angle, int x, int y, const QString &text)
{
    // The saved transform is put back afterwards, so the rotation applies to this text alone.
    const QTransform saved = painter->worldTransform();
    painter->translate(x, y);
    painter->rotate(angle);
    painter->drawText(0, 0, text);
    painter->setWorldTransform(saved);
}

void JVprint::applyFont(const QString &line, const QString &defaultFamily)
{
    const QStringList f = directiveFields(line, 4);
    // Fields a short line leaves out keep the font's present values.
    if (f.size() > 0) {
        const QString family = f.at(0);
        // The family "Default" means the family the painter had before the page font was set.
        pageFont.setFamily(family == QLatin1String("Default") ? defaultFamily : family);
    }
    if (f.size() > 1) {
        const int size = numberAt(f, 1);
        // A size of 0 or below keeps the present size; when printing, 12 becomes 11.4.
        if (size > 0)
            pageFont.setPointSizeF(printing ? size * 0.95 : size);
    }
    if (f.size() > 2) {
        // Any third field other than Bold gives normal weight, and only a fourth field of exactly
        // italic sets italics, so ".font:Arial,12,Bold" is bold and upright.
        pageFont.setWeight(f.at(2) == QLatin1String("Bold") ? QFont::Bold : QFont::Normal);
        pageFont.setItalic(f.value(3) == QLatin1String("italic"));
    }
}

void JVprint::drawGrid(QPainter *painter)
{
    // Horizontal lines run every 20 page-space units from 0 to 1040, each labelled with its Y
    // value.
    for (int gy = 0; gy <= 1040; gy += 20) {
        int x1 = 0, y1 = gy, x2 = 796, y2 = gy;
        mapPoint(x1, y1);
        mapPoint(x2, y2);
        painter->drawText(x1, y1, QStringLiteral("Y=") + QString::number(gy));
        painter->drawLine(x1, y1, x2, y2);
    }
    // Vertical lines run every 40 units from 0 to 800, each labelled with its X value turned 90
    // degrees near the bottom, at 1006.
    for (int gx = 0; gx <= 800; gx += 40) {
        int lx = gx, ly = 1006;
        mapPoint(lx, ly);
        drawRotatedText(painter, 90, lx, ly, QStringLiteral("X=") + QString::number(gx));
        int x1 = gx, y1 = 0, x2 = gx, y2 = 1036;
        mapPoint(x1, y1);
        mapPoint(x2, y2);
        painter->drawLine(x1, 0, x2, y2);
    }
}

void JVprint::drawPage(QPainter *painter, int index)
{
    // An index past the pages read draws nothing.
    if (index < 0 || index >= pages.size())
        return;
    painter->setPen(Qt::black);
    // This is taken before the page font is set, so it is the painter's own family.
    const QString defaultFamily = painter->font().family();
    // pageFont is a member that applyFont changes, so a page starts with whatever font the
    // previously drawn page left.
    painter->setFont(pageFont);
    for (const QString &line : qAsConst(pages.at(index))) {
        if (line.startsWith(FONT)) {
            applyFont(line, defaultFamily);
            painter->setFont(pageFont);
        } else if (line.startsWith(TEXT)) {
            const QStringList f = directiveFields(line, 3);
            int x = numberAt(f, 0), y = numberAt(f, 1);
            mapPoint(x, y);
            painter->drawText(x, y, f.value(2));
        } else if (line.startsWith(ROTATE_TEXT)) {
            const QStringList f = directiveFields(line, 4);
            int x = numberAt(f, 0), y = numberAt(f, 1);
            mapPoint(x, y);
            drawRotatedText(painter, numberAt(f, 2), x, y, f.value(3));
        } else if (line.startsWith(IMAGE)) {
            const QStringList f = directiveFields(line, 3);
            // Images are read anew on every draw, and a refused name or an unreadable file is
            // skipped.
            const QString path = dataFilePath(f.value(2));
            const QImage image = path.isEmpty() ? QImage() : QImage(path);
            if (image.isNull())
                continue;
            int x = numberAt(f, 0), y = numberAt(f, 1);
            mapPoint(x, y);
            painter->drawImage(x, y, image);
        } else if (line.startsWith(DRAW_LINE)) {
            const QStringList f = directiveFields(line, 4);
            int x1 = numberAt(f, 0), y1 = numberAt(f, 1), x2 = numberAt(f, 2), y2 = numberAt(f, 3);
            mapPoint(x1, y1);
            mapPoint(x2, y2);
            painter->drawLine(x1, y1, x2, y2);
        } else if (line.startsWith(DRAW_RECTANGLE)) {
            const QStringList f = directiveFields(line, 4);
            const int x = numberAt(f, 0), y = numberAt(f, 1);
            // The fields are a corner, a width and a height; both corners are mapped, so the size
            // scales with the page.
            int left = x, top = y, right = x + numberAt(f, 2), bottom = y + numberAt(f, 3);
            mapPoint(left, top);
            mapPoint(right, bottom);
            painter->drawRect(left, top, right - left + 1, bottom - top);
        } else if (line.startsWith(GRID)) {
            drawGrid(painter);
        }
    }
}

void JVprint::renderPage(int index)
{
    const QSize area = size();
    // The form is scaled to the widget keeping its aspect ratio, so in one direction it may cover
    // less than the whole widget.
    if (!formFile.isEmpty() && !formImage.isNull()) {
        pageBuffer = QPixmap::fromImage(
            formImage.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        pageBuffer = QPixmap(area);
        pageBuffer.fill(palette().color(backgroundRole()));
    }
    if (!pageBuffer.isNull()) {
        QPainter painter(&pageBuffer);
        painter.setRenderHint(QPainter::Qt4CompatiblePainting);
        // Drawing is scaled from pageWidth by pageHeight to the widget's size, and the window
        // origin moves to the form's .form offset.
        painter.scale(double(area.width()) / pageWidth, double(area.height()) / pageHeight);
        painter.setWindow(formX, formY, area.width(), area.height());
        painter.setViewport(0, 0, area.width(), area.height());
        drawPage(&painter, index);
    }
    // This schedules paintEvent, which copies the buffer onto the widget.
    update();
    setFocus();
}

// ------------------------------------------------------------------------------- pages, zoom

void JVprint::updatePageLabel()
{
    // Pages are shown one-based: currentPage 1 with lastPage 4 reads "2 of 5".
    if (pageLabel)
        pageLabel->setText(QString::number(currentPage + 1) + QStringLiteral(" of ") +
                           QString::number(lastPage + 1));
}

void JVprint::nextPage()
{
    // At the last page nothing is rendered, but the label is still refreshed.
    if (currentPage < lastPage) {
        ++currentPage;
        renderPage(currentPage);
    }
    updatePageLabel();
}

void JVprint::previousPage()
{
    if (currentPage > 0) {
        --currentPage;
        renderPage(currentPage);
    }
    updatePageLabel();
}

void JVprint::zoom(int increment)
{
    if (increment == 0)
        return;
    // The increment divides the size: on a width of 800, 10 gives 880, -10 gives 720 and 100 gives
    // 808.
    const int w = width() + int(double(width()) / increment);
    const int h = height() + int(double(height()) / increment);
    // A width outside the bounds leaves the widget, the scroll area and the window as they are.
    if (w < MIN_ZOOM_WIDTH || w > MAX_ZOOM_WIDTH) {
        qCDebug(jvLogPrint, "jvprint: zoom to a width of %d is past the page's bounds", w);
        return;
    }
    resize(w, h);
    // The scroll area follows the new size, and so does the viewer window through zoomSignal.
    if (scrollArea)
        scrollArea->resize(w, h);
    emit zoomSignal(w, h);
}

void JVprint::zoom()
{
    zoom(10);
}

void JVprint::zoomIn()
{
    zoom(10);
}

void JVprint::zoomOut()
{
    zoom(-10);
}

// ------------------------------------------------------------------------------- events

void JVprint::mousePressEvent(QMouseEvent *) {}

void JVprint::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        zoom(100);
        break;
    case Qt::Key_Minus:
        zoom(-100);
        break;
    case Qt::Key_B:
        previousPage();
        break;
    case Qt::Key_N:
        nextPage();
        break;
    case Qt::Key_P:
        print();
        break;
    default:
        // Q and every other key do nothing here.
        event->ignore();
        return;
    }
    event->accept();
}

void JVprint::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A closed viewer is only hidden: it keeps its pages, not their images.
    if (!printing)
        releaseImages();
}

void JVprint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a buffer that hideEvent dropped is rebuilt here.
    if (pageBuffer.isNull()) {
        if (!formFile.isEmpty())
            loadFormImage();
        renderPage(currentPage);
    }
}

void JVprint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pageBuffer);
}

void JVprint::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every size change redraws the page buffer at the new size, so zooming and restorePageSize
    // both render.
    renderPage(currentPage);
}

void JVprint::closeEvent(QCloseEvent *event)
{
    // The page size is saved when this widget closes, as well as when the viewer window closes.
    savePageSize();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------------------- settings

void JVprint::restorePageSize(int defaultWidth)
{
    QSettings settings;
    settings.beginGroup(SETTINGS_GROUP);
    const int x = settings.value(QStringLiteral("/geometry/x"), 0).toInt();
    const int y = settings.value(QStringLiteral("/geometry/y"), 0).toInt();
    const int w = settings.value(QStringLiteral("/geometry/width"), 0).toInt();
    settings.endGroup();
    // Height follows width in the 11 by 8.5 proportion, so a stored width of 850 gives a height of
    // 1100.
    const int h = int(w * 11 / 8.5);
    // A stored size outside the zoom's bounds is not one this viewer wrote.
    if (w != 0 && h != 0 && w >= MIN_ZOOM_WIDTH && w <= MAX_ZOOM_WIDTH) {
        move(x, y);
        resize(w, h);
    } else {
        resize(defaultWidth, int(defaultWidth * 11 / 8.5));
    }
}

void JVprint::savePageSize()
{
    QSettings settings;
    settings.beginGroup(SETTINGS_GROUP);
    settings.setValue(QStringLiteral("/geometry/x"), x());
    settings.setValue(QStringLiteral("/geometry/y"), y());
    settings.setValue(QStringLiteral("/geometry/width"), width());
    settings.setValue(QStringLiteral("/geometry/height"), height());
}

void JVprint::restorePrinterSettings()
{
    QSettings settings;
    // The last printer saved is the one whose alignment is read.
    printerName =
        settings.value(SETTINGS_GROUP + QStringLiteral("/LastSelectedPrinter/name")).toString();
    settings.beginGroup(alignmentGroup(printerName));
    // Alignment is stored in device pixels and reads as 0 when this printer has none.
    horizontalAlignment = settings.value(QStringLiteral("/printerAlignment/h"), 0).toInt();
    verticalAlignment = settings.value(QStringLiteral("/printerAlignment/v"), 0).toInt();
}

void JVprint::savePrinterSettings()
{
    QSettings settings;
    settings.setValue(SETTINGS_GROUP + QStringLiteral("/LastSelectedPrinter/name"), printerName);
    settings.beginGroup(alignmentGroup(printerName));
    settings.setValue(QStringLiteral("/printerAlignment/h"), horizontalAlignment);
    settings.setValue(QStringLiteral("/printerAlignment/v"), verticalAlignment);
}

void JVprint::setPrinterName(const QString &pN)
{
    printerName = pN;
}

void JVprint::horizontalAdjust(int hA)
{
    // Spin steps become device pixels, so 3 gives 24.
    horizontalAlignment = hA * 8;
}

void JVprint::verticalAdjust(int vA)
{
    verticalAlignment = vA * 8;
}

// ------------------------------------------------------------------------------- printing

QString JVprint::printedResponse(const QString &key, const QString &printer)
{
    // A key of 7 gives "<JVPRINT>|PRINTED|7|", then the escaped printer name, then "|</JVPRINT>".
    return QStringLiteral("<JVPRINT>|PRINTED|") + key + QLatin1Char('|') +
           JVglobals::escapeText(printer) + QStringLiteral("|</JVPRINT>");
}

void JVprint::printform()
{
    // printPages reads withForm. The two print buttons differ only here, and the P key prints with
    // whichever choice was made last.
    withForm = true;
    print();
}

void JVprint::printnoform()
{
    withForm = false;
    print();
}

void JVprint::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    // The printer chosen last is the one the dialog offers first.
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    printer.setFullPage(true);
    printer.setFromTo(1, lastPage + 1);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, lastPage + 1);
    QPointer<JVprint> self(this);
    const int result = JVdialogs::exec(&dialog);
    // The dialog runs its own event loop; if the widget was deleted or the user cancelled, the
    // method ends here without printing or answering.
    if (!self || result != QDialog::Accepted)
        return;
    // The one-based choice becomes indexes: with 5 pages, 2 to 3 gives 1 to 2, and a to-page of 5
    // fails the test against lastPage 4, which leaves end at 4, the same page.
    const int start = printer.fromPage() >= 1 ? printer.fromPage() - 1 : 0;
    int end = lastPage;
    if (printer.toPage() > 0 && printer.toPage() <= lastPage)
        end = printer.toPage() - 1;
    // Only a print that started is answered, and nothing is sent without a response key.
    if (!printPages(&printer, start, end))
        return;
    if (!responseKey.isEmpty())
        emit printed(printedResponse(responseKey, printer.printerName()));
}

bool JVprint::printPages(QPrinter *printer, int first, int last)
{
    // Out-of-range indexes are clamped to the pages read.
    first = qBound(0, first, lastPage);
    last = qBound(0, last, lastPage);
    // The screen size and margins are kept so they can be restored once printing ends, whether it
    // succeeded or not.
    const int screenWidth = pageWidth, screenHeight = pageHeight;
    const int screenLeft = leftMargin, screenTop = topMargin;

    const QPageLayout layout = printer->pageLayout();
    const QMarginsF margins = layout.margins();
    // The printer's margins become the ones mapPoint shifts by, in eighths, while the printer is
    // told to keep only the right and bottom margins.
    leftMargin = int(margins.left());
    rightMargin = int(margins.right());
    bottomMargin = int(margins.bottom());
    topMargin = int(margins.top());
    printer->setPageMargins(QMarginsF(0, 0, rightMargin, bottomMargin), layout.units());
    pageWidth = printer->width();
    pageHeight = printer->height();
    // printing makes mapPoint add the alignment, applyFont shrink fonts and hideEvent keep the
    // images.
    printing = true;

    QPainter painter;
    // A painter that began on a printer in the error state still counts as a failure.
    const bool began = painter.begin(printer) && printer->printerState() != QPrinter::Error;
    if (began) {
        QPixmap form;
        // The form is drawn under each page only when withForm is set, scaled to the printed page.
        if (withForm && !formFile.isEmpty() && loadFormImage())
            form =
                QPixmap::fromImage(formImage.scaled(printer->width(), printer->height(),
                                                    Qt::KeepAspectRatio, Qt::SmoothTransformation));
        for (int page = first; page <= last; ++page) {
            if (!form.isNull())
                painter.drawPixmap(0, 0, form);
            drawPage(&painter, page);
            // A new sheet is started between pages, but none after the last.
            if (page < last)
                printer->newPage();
        }
    }
    // The painter is ended even when the printer reported an error after the painter began.
    if (painter.isActive())
        painter.end();

    pageWidth = screenWidth;
    pageHeight = screenHeight;
    leftMargin = screenLeft;
    topMargin = screenTop;
    printing = false;
    if (!began)
        qCWarning(jvLogPrint, "jvprint: the printer could not start printing");
    return began;
}

void JVprint::printer_alignment()
{
    if (viewerWindow)
        viewerWindow->setCursor(Qt::WaitCursor);
    // The dialog is a child of this widget and is handed to releaseWhenIdle once it closes.
    auto *dialog = new AlignDialog(this, QStringLiteral("Printer Alignment"));
    dialog->setWindowTitle(QStringLiteral("Printer Alignment"));
    dialog->printerEdit->setText(printerName);
    if (!printerName.isEmpty())
        dialog->alignPrinter.setPrinterName(printerName);
    // The spin boxes show the stored pixels divided by 8, truncated.
    dialog->horizontalSpin->setValue(horizontalAlignment / 8);
    dialog->verticalSpin->setValue(verticalAlignment / 8);
    // What the dialog shows is what prints: a stored 20 shows 2 and becomes 16.
    horizontalAdjust(dialog->horizontalSpin->value());
    verticalAdjust(dialog->verticalSpin->value());
    // These are connected after the initial values are set, so from here on each spin change
    // adjusts printing at once, and a printer chosen in the dialog replaces printerName.
    connect(dialog, &AlignDialog::horizontalAdjust, this, &JVprint::horizontalAdjust);
    connect(dialog, &AlignDialog::verticalAdjust, this, &JVprint::verticalAdjust);
    connect(dialog, &AlignDialog::printerSelected, this, &JVprint::setPrinterName);
    if (viewerWindow)
        viewerWindow->setCursor(Qt::ArrowCursor);
    QPointer<JVprint> self(this);
    QPointer<AlignDialog> guard(dialog);
    JVdialogs::exec(dialog);
    // The dialog's event loop may delete this widget, so settings are saved only if it is still
    // there.
    if (!self)
        return;
    // This saves the printer and the alignment the dialog left, whichever button closed it.
    savePrinterSettings();
    if (guard) {
        guard->hide();
        JVdialogs::releaseWhenIdle(guard);
    }
}
