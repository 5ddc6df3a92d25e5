#include "JVFileDialog.h"
#include "core/JVlogging.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QTreeView>
#include <QUrl>

namespace {

void fitColumnsNow(QFileDialog *dialog, QTreeView *tree)
{
    QHeaderView *header = tree->header();
    const QScreen *screen = dialog->screen();
    const int available = screen ? screen->availableGeometry().width() : 1024;
    const int frame = dialog->frameGeometry().width() - dialog->width();
    const int outside = dialog->width() - tree->viewport()->width();
    header->resizeSections(QHeaderView::ResizeToContents);
    int rest = 0; // every column but the name
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const int width = qMax(header->sectionSize(column), header->sectionSizeHint(column));
        header->resizeSection(column, width);
        rest += width;
    }
    // The name takes what the screen leaves: long names are cut before sizes and dates.
    const int nameWidth = qMax(qMin(header->sectionSize(0), available - frame - outside - rest),
                               header->sectionSizeHint(0));
    header->resizeSection(0, nameWidth);
    const int wanted = qMin(outside + nameWidth + rest, available - frame);
    if (wanted > dialog->width())
        dialog->resize(wanted, dialog->height());
}

// Fits the columns when the dialog shows (its views laid out) and for each directory read.
class ColumnFitter : public QObject
{
public:
    ColumnFitter(QFileDialog *dialog, QTreeView *tree)
        : QObject(dialog)
        , dialog(dialog)
        , tree(tree)
    {
        dialog->installEventFilter(this);
    }
    void fit()
    {
        if (dialog->isVisible() && tree)
            fitColumnsNow(dialog, tree);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == dialog && event->type() == QEvent::Show)
            fit();
        return false;
    }

private:
    QFileDialog *dialog;
    QPointer<QTreeView> tree;
};

} // namespace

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
    fitDetailColumns(this);
}

void JVFileDialog::fitDetailColumns(QFileDialog *dialog)
{
    auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog->findChild<QFileSystemModel *>();
    if (!tree || !model)
        return;
    auto *fitter = new ColumnFitter(dialog, tree);
    // The sizes and dates are known once the model has read the directory.
    QObject::connect(model, &QFileSystemModel::directoryLoaded, fitter, &ColumnFitter::fit);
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
        qCWarning(jvLogCore, "JVFileDialog::myReturnPressed %s IS NOT VALID PATH",
                  qPrintable(path));
        return;
    }
    // A file is shown in its directory and picked, rather than opened as if it were a folder.
    if (info.isDir())
        setDirectory(path);
    else
        selectFile(info.absoluteFilePath());
}
