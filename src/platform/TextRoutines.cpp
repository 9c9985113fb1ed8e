/*
 * Small helpers for searching and trimming text and for finding how a folder spells a file name.
 */
#include "platform/TextRoutines.h"

#include <QDir>
#include <QFileInfo>

bool TextContains(const QString& pattern, const QString& text) {
    // Qt finds an empty pattern in every text; here it counts as not contained.
    if (text.isEmpty() || pattern.isEmpty())
        return false;
    return text.contains(pattern, Qt::CaseSensitive);
}

QString RemoveChar(QChar c, const QString& text) {
    QString result = text;
    result.remove(c);
    return result;
}

QString ActualFileName(const QString& path) {
    const QFileInfo info(path);
    // A link whose target is missing fails exists() but still has a name on disk.
    if (!info.exists() && !info.isSymLink())
        return path;
    // On a file system that ignores case the name found may be spelt differently on disk.
    const QDir dir = info.dir();
    const QString name = info.fileName();
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // An exact match wins, so where "a" and "A" both exist neither is swapped for the other.
    if (entries.contains(name))
        return path;
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            const int cut = path.lastIndexOf(QLatin1Char('/'));
            return cut < 0 ? entry : path.left(cut + 1) + entry;
        }
    }
    return path;
}
