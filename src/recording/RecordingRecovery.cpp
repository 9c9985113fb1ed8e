#include "recording/RecordingRecovery.h"

#include "plot/PlotStream.h"
#include "recording/RecordingConversion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString recordingCapturePath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("TemporaryRecording.tmp"));
}

bool unfinishedRecordingExists(const QString& capture) {
    const QFileInfo info(capture);
    return info.isFile() && info.size() >= PlotRecord::Size;
}

void recoverRecording(const QString& capture, const QString& workingFile) {
    convertRecordingFile(capture, workingFile);
    if (!QFile::remove(capture) && QFile::exists(capture))
        throw DataFileError(capture, QStringLiteral("cannot be deleted"));
}
