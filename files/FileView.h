#pragma once
// The file viewer the server places in a form with "<FILEVIEW>" CREATE: a caption bar with
// title-bar buttons above an empty row.

#include "FileWindow.h"

#include "core/jvprotocol.h"

class FileView : public FileWindow
{
    Q_OBJECT
public:
    static constexpr int FILEVIEWOFFSET = windowRangeStarts[WINDOW_FILEVIEW];

    // `args` is the CREATE command's field list: 5 the caption, 6 the action entries. The form
    // type is not used.
    FileView(const QStringList &args, QPointer<QWidget> mainWindow, QWidget *parent, int formType);
    ~FileView() override;

    // The live viewer that `number` names and that `session` made, or null (one diagnostic line).
    static FileView *getFileView(int number, const QObject *session);
    // False once every instance of the run is taken.
    static bool hasRoom();
    // Forgets every viewer made so far (tests).
    static void resetTable();
    static int fileViewCount;
    static std::array<QPointer<FileView>, TABLE_SIZE> fileViewTable;

signals:
    void FileViewSend(const QString &TypeOut, const QString &OutStr);

public slots:
    void slotFileView(const QString &a, const QString &b, int row, int col);
};
