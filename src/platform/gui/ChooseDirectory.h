#pragma once
// TChooseDirectory, "Choose Directory": a small folder picker that stays on top. A folder tree
// under "Directory :" and, under "Drive :", the mounted file systems; choosing one moves the
// tree to it.

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

class TChooseDirectory : public QDialog {
    Q_OBJECT
public:
    explicit TChooseDirectory(QWidget* parent = nullptr);

    // Opens the tree on the folder (and its file system in the drive list).
    void setDirectory(const QString& folder);
    // The folder selected in the tree, without a trailing separator (except the root "/").
    QString directory() const;

    QTreeView* DirectoryList;
    QComboBox* DriveList;

private:
    void driveChanged(int index);
    void fillDrives();
    QFileSystemModel* model;
};
