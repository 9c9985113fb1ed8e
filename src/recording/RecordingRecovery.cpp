/*
 * Finds a capture on disk and converts it, deleting it only after the plot has been taken.
 */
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

RecordingOutcome convertCapture(const QString& capture, const QString& plotFile,
                                const std::function<bool(const QString&)>& take) {
    RecordingOutcome outcome;
    // Starts out as kept, so both early returns below report the capture as still there; only a
    // failed conversion adds a cause.
    outcome.capture = capture;
    outcome.kind = RecordingOutcome::Kind::KeptForRecovery;
    try {
        convertRecordingFile(capture, plotFile);
    } catch (const DataFileError& e) {
        outcome.cause = e.message();
        return outcome;
    }
    if (take && !take(plotFile)) {
        QFile::remove(plotFile);
        return outcome;
    }
    outcome.kind = RecordingOutcome::Kind::Opened;
    outcome.plotFile = plotFile;
    outcome.capture.clear();
    // A failed removal matters only while the file still exists. The plot was taken, so the kind
    // stays Opened.
    if (!QFile::remove(capture) && QFile::exists(capture))
        outcome.cause = capture + ": cannot be deleted";
    return outcome;
}
