/*
 * A file-picking window: it takes a slot in a table shared by all pickers, reads its command, then
 * lays out a directory tree and an image preview side by side in one row, each given an equal
 * stretch. Its window answers are forwarded to FilePikSend.
 */
#include "FilePik.h"

#include "DirectoryView.h"
#include "ImageViewer.h"
#include "core/jvprotocol.h"
#include "core/widgets/FocusMark.h"

int FilePik::filePikCount = 0;
// Shared by every picker; QPointer slots read null once their window is freed.
std::array<QPointer<FilePik>, FileWindow::TABLE_SIZE> FilePik::filePikTable;

namespace {
const FileWindow::Kind &pickerKind()
{
    // Built on first use and shared by every picker.
    static const FileWindow::Kind kind{"FilePik",
                                       commandTags[CMD_FILEPIK],
                                       FilePik::FILEPIKOFFSET,
                                       QPalette::Active,
                                       QPalette::Disabled,
                                       QStringLiteral("Grey"),
                                       1,
                                       true,
                                       QStringLiteral("FilePik Critical!"),
                                       {QStringLiteral("REREAD")}};
    return kind;
}
} // namespace

FilePik::FilePik(const QStringList &args, QPointer<QWidget> mainWindow, QWidget *parent, int)
    : FileWindow(pickerKind(), mainWindow, parent)
{
    enter(filePikTable, filePikCount, this);
    connect(this, &FileWindow::windowAnswer, this, &FilePik::FilePikSend);
    readCommand(args);

    pickerRow = new JVHBox(this);
    addWidget(pickerRow);
    directoryView = new DirectoryView(pickerRow, QString());
    directoryView->setWindowTitle(QStringLiteral("Directory Browser"));
    pickerRow->addWidget(directoryView);
    pickerRow->setStretchFactor(directoryView, 1);
    imagePreview = new ImageViewer;
    pickerRow->addWidget(imagePreview);
    imagePreview->setObjectName(QStringLiteral("Image Preview"));
    pickerRow->setStretchFactor(imagePreview, 1);

    // Only file selections reach the window; the tree's folder selections are not connected.
    connect(directoryView, &DirectoryView::fileSelected, this, &FileWindow::slotSelected);
    show();
    FocusMark::keepShown(this);
    setFocus();
}

FilePik::~FilePik() = default;

FilePik *FilePik::getFilePik(int number, const QObject *session)
{
    return lookUp(filePikTable, FILEPIKOFFSET, "FilePik::getFilePik", number, session);
}

bool FilePik::hasRoom()
{
    // One slot stays spare: with a table of 10, a picker fits while the count is 8 or less.
    return filePikCount < TABLE_SIZE - 1;
}

void FilePik::resetTable()
{
    filePikCount = 0;
    // Forgets every picker without closing any of them.
    filePikTable.fill(nullptr);
}

void FilePik::slotFilePik(const QString &a, const QString &b, int row, int col)
{
    sendResponse(a, b, row, col);
}
