#pragma once
// The file picker the server places in a form with "<FILEPIK>" CREATE: a caption bar with
// title-bar buttons above a row holding a directory tree and an image preview.

#include "FileWindow.h"

#include "core/jvprotocol.h"

class DirectoryView;
class ImageViewer;

class FilePik : public FileWindow
{
    Q_OBJECT
public:
    static constexpr int FILEPIKOFFSET = windowRangeStarts[WINDOW_FILEPIK];

    // `args` is the CREATE command's field list: 5 the caption, 6 the action entries. The form
    // type is not used.
    FilePik(const QStringList &args, QPointer<QWidget> mainWindow, QWidget *parent, int formType);
    ~FilePik() override;

    // The live picker that `number` names and that `session` made, or null (one diagnostic line).
    static FilePik *getFilePik(int number, const QObject *session);
    // False once every instance of the run is taken.
    static bool hasRoom();
    // Forgets every picker made so far (tests).
    static void resetTable();
    static int filePikCount;
    static std::array<QPointer<FilePik>, TABLE_SIZE> filePikTable;

    DirectoryView *getDirectoryView() const { return directoryView; }
    ImageViewer *getImagePreview() const { return imagePreview; }

signals:
    void FilePikSend(const QString &TypeOut, const QString &OutStr);

public slots:
    void slotFilePik(const QString &a, const QString &b, int row, int col);

private:
    DirectoryView *directoryView = nullptr;
    ImageViewer *imagePreview = nullptr;
};
