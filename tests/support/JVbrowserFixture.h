#pragma once
// What the browser's tests read and set inside a wkBrowser: its page view, its tool bar and the
// state of its loads, searches, menus, sign-ins and prints.

#include "browser/module/JVwebView.h"
#include "browser/module/wkBrowser.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QString>

class JVbrowserFixture
{
public:
    static JVwebView *view(const wkBrowser *b) { return b->view.data(); }
    static QWidget *ownerWidget(const wkBrowser *b) { return b->ownerWidget.data(); }
    static QAction *zoomInAction(const wkBrowser *b) { return b->zoomInAction.data(); }
    static QAction *zoomOutAction(const wkBrowser *b) { return b->zoomOutAction.data(); }
    static QAction *findAction(const wkBrowser *b) { return b->findAction.data(); }
    static QAction *printAction(const wkBrowser *b) { return b->printAction.data(); }
    static QLabel *zoomLabel(const wkBrowser *b) { return b->zoomLabel.data(); }
    static QLineEdit *findEdit(const wkBrowser *b) { return b->findEdit.data(); }
    // The browser has put up its wait cursor.
    static bool busy(const wkBrowser *b) { return b->busy; }
    static QString lastFindText(const wkBrowser *b) { return b->lastFindText; }
    static bool contextMenuOpen(const wkBrowser *b) { return b->contextMenuOpen; }
    // As a PDF download leaves it: the context menu takes its document form.
    static void setPdfDownload(wkBrowser *b, bool on) { b->pdfDownload = on; }
    static int authAttempts(const wkBrowser *b) { return b->authAttempts; }
    // The printer of the page print in progress; null when none is.
    static QPrinter *printer(const wkBrowser *b) { return b->printer.get(); }
};
