#include "plot/PlotOutputFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

PlotOutputFile::PlotOutputFile(const QString& target) : targetPath(target) {
    // Through a symbolic link, the file it points at is replaced, not the link.
    const QFileInfo info(target);
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        targetPath = info.canonicalFilePath();
}

PlotOutputFile::~PlotOutputFile() {
    discard();
}

bool PlotOutputFile::open() {
    const QFileInfo info(targetPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = info.absolutePath() + "/." + info.fileName() + ".~" +
                             QString::number(QRandomGenerator::global()->generate(), 16);
        file.setFileName(name);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (info.exists())
                file.setPermissions(QFile::permissions(targetPath));
            return true;
        }
        if (QFile::exists(name))
            continue; // taken by chance: draw again
        break;
    }
    error = file.errorString();
    return false;
}

bool PlotOutputFile::commit(bool syncToDisk) {
    if (!file.isOpen()) {
        error = "not open";
        return false;
    }
    if (syncToDisk && ::fdatasync(file.handle()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return false;
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        discard();
        return false;
    }
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(targetPath).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return false;
    }
    committed = true;
    return true;
}

void PlotOutputFile::discard() {
    if (committed || file.fileName().isEmpty())
        return;
    file.close();
    QFile::remove(file.fileName());
    file.setFileName(QString());
}
