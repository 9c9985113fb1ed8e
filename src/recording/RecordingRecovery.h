#pragma once
// A recording the program did not end (killed, or the machine lost power) leaves its raw
// capture behind. The capture is flushed every second, so converting it gives the plot up to
// the last second before the end.

#include <QString>

// TemporaryRecording.tmp in the folder that keeps the capture.
QString recordingCapturePath(const QString& folder);

// True when the capture exists and holds at least one whole record.
bool unfinishedRecordingExists(const QString& capture);

// Converts the capture into the working file (written beside it and renamed into place) and
// then deletes the capture. Throws DataFileError naming the file that failed; the capture
// stays then.
void recoverRecording(const QString& capture, const QString& workingFile);
