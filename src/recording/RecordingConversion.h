#pragma once
// Turns the raw capture of a recording (TemporaryRecording.tmp) into a plot stream: the
// records are grouped per second, and wherever a channel's value jumps by more than one unit a
// hold record (the previous value, one second before the change) is put in, so that the graph
// draws the hold as a step rather than a ramp.

#include "plot/StreamFileConversion.h"

#include <QString>

class QIODevice;

StreamResult convertRecording(QIODevice& raw, QIODevice& plot);

// Converts the raw capture file into the plot file, which is written beside its place and
// renamed into it when complete. Throws DataFileError naming the file that failed.
void convertRecordingFile(const QString& rawFile, const QString& plotFile);
