/*
 * Builds a modal-style dialog around a folder tree and a list of mount points, and keeps the two
 * in step. Picking a drive moves the tree, while setDirectory sets both from a path. The result is
 * not stored anywhere: directory() reads it from the tree's current index, so it can be asked
 * after the dialog is accepted.
 */
#include "platform/gui/ChooseDirectory.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

TChooseDirectory::TChooseDirectory(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Choose Directory");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    model = new QFileSystemModel(this);
    model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model->setRootPath(QDir::rootPath());

    DirectoryList = new QTreeView(this);
    DirectoryList->setModel(model);
    // Column 0 holds the folder name; the model's further columns are details a picker does not
    // need.
    for (int column = 1; column < model->columnCount(); ++column)
        DirectoryList->hideColumn(column);
    DirectoryList->setHeaderHidden(true);
    DirectoryList->setMinimumSize(300, 260);
    auto* directoryLabel = new QLabel("&Directory :", this);
    directoryLabel->setBuddy(DirectoryList);

    DriveList = new QComboBox(this);
    auto* driveLabel = new QLabel("Dri&ve :", this);
    driveLabel->setBuddy(DriveList);
    fillDrives();
    // The activated signal comes only from a choice by the user, so setDirectory can change the
    // current drive without driveChanged moving the tree off its folder.
    connect(DriveList, &QComboBox::activated, this, &TChooseDirectory::driveChanged);

    auto* ok = new QPushButton("&Ok", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(directoryLabel);
    layout->addWidget(DirectoryList, 1);
    layout->addWidget(driveLabel);
    layout->addWidget(DriveList);
    layout->addLayout(buttons);
}

// The mounted file systems that hold folders a user works in (no pseudo file systems).
void TChooseDirectory::fillDrives() {
    DriveList->clear();
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = volume.rootPath();
        if (root.startsWith("/proc") || root.startsWith("/sys") || root.startsWith("/dev") ||
            root.startsWith("/run"))
            continue;
        // The mount point is stored as item data as well as text; the lookups elsewhere read the
        // data.
        DriveList->addItem(root, root);
    }
    // The root is put in if the scan did not list it, so the list is never empty and setDirectory
    // has an entry to fall back on.
    if (DriveList->findData(QDir::rootPath()) < 0)
        DriveList->insertItem(0, QDir::rootPath(), QDir::rootPath());
}

void TChooseDirectory::driveChanged(int index) {
    const QString root = DriveList->itemData(index).toString();
    const QModelIndex at = model->index(root);
    DirectoryList->setCurrentIndex(at);
    DirectoryList->expand(at);
    DirectoryList->scrollTo(at, QAbstractItemView::PositionAtTop);
}

void TChooseDirectory::setDirectory(const QString& folder) {
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Climbs to the nearest folder that exists: with "/home/a/x/y" given and "x" missing, the path
    // becomes "/home/a". The root ends the climb.
    while (!path.isEmpty() && !QDir(path).exists() && path != QDir::rootPath())
        path = QFileInfo(path).absolutePath();
    // The drive: the longest mount point the folder lies under.
    int best = 0, bestLength = -1;
    for (int i = 0; i < DriveList->count(); ++i) {
        const QString root = DriveList->itemData(i).toString();
        // The added slash keeps "/mnt/usb2" from counting as under "/mnt/usb". The root needs its
        // own test, as adding a slash to it would give "//".
        const bool under = root == "/" || path == root || path.startsWith(root + '/');
        // For "/home/a" both "/" (length 1) and "/home" (length 5) match, and the longer one is
        // the file system that holds the folder.
        if (under && root.length() > bestLength) {
            best = i;
            bestLength = int(root.length());
        }
    }
    DriveList->setCurrentIndex(best);
    const QModelIndex at = model->index(path);
    DirectoryList->setCurrentIndex(at);
    DirectoryList->expand(at);
    DirectoryList->scrollTo(at);
}

QString TChooseDirectory::directory() const {
    const QModelIndex at = DirectoryList->currentIndex();
    // With nothing selected in the tree the answer is the root, not an empty path.
    if (!at.isValid())
        return QDir::rootPath();
    return QDir::cleanPath(model->filePath(at));
}
