#pragma once
// What the print viewer's tests read and set inside its page widget: the pages read from the
// description file, the images, the page geometry and the printer's alignment.

#include "print/JVprint.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVector>

class JVprintFixture
{
public:
    static const QVector<QStringList> &pages(const JVprint &p) { return p.pages; }
    static int lastPage(const JVprint &p) { return p.lastPage; }
    static int currentPage(const JVprint &p) { return p.currentPage; }
    static QString descriptionFile(const JVprint &p) { return p.descriptionFile; }
    static QString responseKey(const JVprint &p) { return p.responseKey; }
    // The form directive's offset and file.
    static int formX(const JVprint &p) { return p.formX; }
    static int formY(const JVprint &p) { return p.formY; }
    static QString formFile(const JVprint &p) { return p.formFile; }
    // The page as last drawn on screen, and the form image under it.
    static const QPixmap &pageBuffer(const JVprint &p) { return p.pageBuffer; }
    static const QImage &formImage(const JVprint &p) { return p.formImage; }
    static const QFont &pageFont(const JVprint &p) { return p.pageFont; }
    static int pageWidth(const JVprint &p) { return p.pageWidth; }
    static int leftMargin(const JVprint &p) { return p.leftMargin; }
    static bool printing(const JVprint &p) { return p.printing; }
    static QString printerName(const JVprint &p) { return p.printerName; }
    static int horizontalAlignment(const JVprint &p) { return p.horizontalAlignment; }
    static int verticalAlignment(const JVprint &p) { return p.verticalAlignment; }

    // Drawing as a print run draws: printer coordinates and the printer's alignment.
    static void setPrinting(JVprint &p, bool on) { p.printing = on; }
    static void setPageSize(JVprint &p, int width, int height)
    {
        p.pageWidth = width;
        p.pageHeight = height;
    }
    static void setLeftMargin(JVprint &p, int margin) { p.leftMargin = margin; }
    static void setAlignment(JVprint &p, int horizontal, int vertical)
    {
        p.horizontalAlignment = horizontal;
        p.verticalAlignment = vertical;
    }
};
