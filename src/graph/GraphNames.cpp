/*
 * Builds names from the folder, count or path passed in and keeps no state; only the working-file
 * search consults the disk.
 */
#include "graph/GraphNames.h"

#include <QDir>
#include <QFileInfo>

QString NewWorkingFileName(const QString& temporaryFolder) {
    const QDir folder(temporaryFolder);
    for (int i = 0; i < 1000; ++i) {
        const QString name = folder.filePath(QString("Temp%1.tmp").arg(i, 3, 10, QChar('0')));
        // Nothing is created here, so a repeated call yields the same name until that file exists.
        if (!QFileInfo::exists(name))
            return name;
    }
    return folder.filePath("Temp999.tmp");
}

QString NewDocumentName(int openGraphWindows) {
    return "Graph" + QString::number(openGraphWindows + 1);
}

QString documentFilePart(const QString& documentName) {
    return QFileInfo(documentName).fileName();
}

QString graphWindowListName(const QString& documentName) {
    return documentFilePart(documentName).remove('=');
}

void AddRecentFile(QStringList& recentFiles, const QString& path) {
    // Exact, case-sensitive match: another spelling of the same path stays as its own entry.
    recentFiles.removeAll(path);
    recentFiles.prepend(path);
    while (recentFiles.size() > MaxRecentFiles)
        recentFiles.removeLast();
}
