#pragma once
// A recording the program did not end (killed, or the machine lost power) leaves its raw
// capture behind. The capture is flushed every second, so converting it gives the plot up to
// the last second before the end.

#include "recording/RecordingOutcome.h"

#include <QString>
#include <functional>

// TemporaryRecording.tmp in the folder that keeps the capture.
QString recordingCapturePath(const QString& folder);

// True when the capture exists and holds at least one whole record.
bool unfinishedRecordingExists(const QString& capture);

// Converts the capture into plotFile (written beside it and renamed into place) and hands the
// plot to take (no take: taken). Taken: the capture is deleted (Opened). The conversion failed
// or the plot was not taken: the plot is removed and the capture kept (KeptForRecovery, with
// the failure's message as the cause).
RecordingOutcome convertCapture(const QString& capture, const QString& plotFile,
                                const std::function<bool(const QString&)>& take = {});
