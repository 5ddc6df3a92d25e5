#include "JVFileDialog.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QUrl>

JVFileDialog::JVFileDialog(QWidget *parent)
    : QFileDialog(parent, Qt::Dialog)
{
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    // The first combo box is the "look in" path box above the file list.
    if (QComboBox *pathBox = findChild<QComboBox *>()) {
        pathBox->setEditable(true);
        pathEdit = pathBox->lineEdit();
        if (pathEdit)
            connect(pathEdit.data(), &QLineEdit::returnPressed, this,
                    &JVFileDialog::myReturnPressed);
    }
    setSidebarUrls({QUrl(QStringLiteral("file://"))});
}

JVFileDialog::~JVFileDialog() = default;

QLineEdit *JVFileDialog::pathLineEdit() const
{
    return pathEdit;
}

void JVFileDialog::myReturnPressed()
{
    if (!pathEdit)
        return;
    const QString path = pathEdit->text();
    const QFileInfo info(path);
    if (!info.exists()) {
        qWarning("JVFileDialog::myReturnPressed %s IS NOT VALID PATH", qPrintable(path));
        return;
    }
    // A file is shown in its directory and picked, rather than opened as if it were a folder.
    if (info.isDir())
        setDirectory(path);
    else
        selectFile(info.absoluteFilePath());
}
