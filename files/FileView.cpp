/*
 * Builds the file viewer on FileWindow with the viewer's Kind and registers each instance in the
 * class's own table. Every windowAnswer is forwarded as FileViewSend. The constructor reads the
 * CREATE fields before it adds the empty row, so the caption bar comes first, and getFileView
 * later finds the viewer again by number and session.
 */
#include "FileView.h"

#include "core/jvprotocol.h"

int FileView::fileViewCount = 0;
std::array<QPointer<FileView>, FileWindow::TABLE_SIZE> FileView::fileViewTable;

namespace {
const FileWindow::Kind &viewerKind()
{
    static const FileWindow::Kind kind{"FileView",
                                       commandTags[CMD_FILEVIEW],
                                       FileView::FILEVIEWOFFSET,
                                       QPalette::Active,
                                       QPalette::Inactive,
                                       QStringLiteral("Gray"),
                                       2,
                                       false,
                                       QStringLiteral("FileView Critical!"),
                                       {QStringLiteral("SHOW"), QStringLiteral("REREAD")}};
    return kind;
}
} // namespace

FileView::FileView(const QStringList &args, QPointer<QWidget> mainWindow, QWidget *parent, int)
    : FileWindow(viewerKind(), mainWindow, parent)
{
    // When the table is full, enter leaves the instance at 0: the window still shows, but
    // windowNumber gives 0 and getFileView never finds it.
    enter(fileViewTable, fileViewCount, this);
    connect(this, &FileWindow::windowAnswer, this, &FileView::FileViewSend);
    readCommand(args);
    // Empty; below the caption, so that it does not lie over the caption's buttons.
    pickerRow = new JVHBox(this);
    addWidget(pickerRow);
    show();
}

FileView::~FileView() = default;

FileView *FileView::getFileView(int number, const QObject *session)
{
    return lookUp(fileViewTable, FILEVIEWOFFSET, "FileView::getFileView", number, session);
}

bool FileView::hasRoom()
{
    // Same limit as enter: with a size of 100, the 99th viewer made fills the table.
    return fileViewCount < TABLE_SIZE - 1;
}

void FileView::resetTable()
{
    fileViewCount = 0;
    fileViewTable.fill(nullptr);
}

void FileView::slotFileView(const QString &a, const QString &b, int row, int col)
{
    sendResponse(a, b, row, col);
}
