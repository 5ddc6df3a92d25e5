#pragma once
// The directory tree of a file picker: the whole file system from its root.

#include "JVHBox.h"

#include <QString>

class QFileSystemModel;
class QTreeView;

class DirectoryView : public JVHBox
{
    Q_OBJECT
public:
    DirectoryView(QWidget *parent, const QString &name);
    ~DirectoryView() override;

    QTreeView *treeView() const { return tree; }
    QFileSystemModel *model() const { return directoryModel; }

signals:
    void folderSelected(const QString &folder);
    void fileSelected(const QString &file);

public slots:
    // The tree always shows the whole file system; a directory named here changes nothing.
    void setDir(const QString &directory);

private:
    QFileSystemModel *directoryModel;
    QTreeView *tree;
};
