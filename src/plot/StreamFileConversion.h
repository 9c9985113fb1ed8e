#pragma once
// Runs a stream conversion (a recording's capture into a plot, a plot into export text) from
// one file into another. The output goes to a new file beside its target that replaces it
// only when complete, so a failed conversion leaves the target as it was. A pipe or a
// character device (a FIFO, /dev/stdout) is written straight into instead; any other file
// that is not a regular one is refused, never replaced.

#include "platform/DataFileError.h"

#include <QString>
#include <functional>

class QIODevice;

enum class StreamResult { Ok, ReadFailed, WriteFailed };

using StreamConversion = std::function<StreamResult(QIODevice& in, QIODevice& out)>;

// Throws DataFileError naming the file that failed.
void convertStreamFile(const QString& inFile, const QString& outFile,
                       const StreamConversion& convert);
