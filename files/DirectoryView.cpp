#include "DirectoryView.h"

#include "core/JvTranslate.h"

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
    // The names come in as each folder is read: their column follows them.
    connect(directoryModel, &QFileSystemModel::directoryLoaded, tree,
            [this] { tree->resizeColumnToContents(0); });
    addWidget(tree);
    tree->show();
    show();
}

DirectoryView::~DirectoryView() = default;

void DirectoryView::setDir(const QString &) {}
