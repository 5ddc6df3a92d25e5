#include "DirectoryView.h"

#include "core/JvTranslate.h"
#include "core/widgets/FocusMark.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTreeView>

DirectoryView::DirectoryView(QWidget *parent, const QString &name)
    : JVHBox(parent)
    , directoryModel(nullptr)
    , tree(new QTreeView(this))
{
    // The model lives as long as the view that shows it.
    directoryModel = new QFileSystemModel(tree);
    setObjectName(name);
    // The root path only starts the model's watching; the tree's top is the file system's root.
    directoryModel->setRootPath(QDir::rootPath());
    tree->setModel(directoryModel);
    tree->setAnimated(false);
    tree->setIndentation(20);
    tree->setSortingEnabled(true);
    tree->setWindowTitle(JvTranslate::translateText(QStringLiteral("Dir View")));
    // The names come in batches as each folder is read, and are sorted after: their column
    // follows them.
    const auto fitNames = [this] { tree->resizeColumnToContents(0); };
    connect(directoryModel, &QAbstractItemModel::rowsInserted, tree, fitNames);
    connect(directoryModel, &QAbstractItemModel::layoutChanged, tree, fitNames);
    connect(tree, &QTreeView::expanded, tree, fitNames);
    connect(tree, &QTreeView::collapsed, tree, fitNames);
    addWidget(tree);
    FocusMark::keepShown(tree);
    tree->show();
    show();
}

DirectoryView::~DirectoryView() = default;

void DirectoryView::setDir(const QString &) {}
