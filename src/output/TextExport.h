#pragma once
// Export of a plot stream as a delimited text table: one line per second (or per N-th
// second), each channel's value held from its last record, CRLF line ends. The stream is read
// a chunk at a time and the text is written as it is made, so any plot size needs the same
// small memory.

#include "plot/StreamFileConversion.h"

#include <QString>
#include <functional>

class QIODevice;

// The options dialog's items: delimiter 0 tab, 1 comma, 2 semicolon; compression 0..5 for
// every 1, 6, 10, 60, 100, 600 seconds. Items out of range give the first item's value.
char exportDelimiter(int item);
int exportCompression(int item);

// Told now and then how much of the plot is done (0..1); returning false cancels the export,
// which then throws ExportCancelled.
using ExportProgress = std::function<bool(double done)>;
struct ExportCancelled {};

// Writes the table for the records in `plot` to `text`. every >= 1.
StreamResult exportPlotText(QIODevice& plot, QIODevice& text, char delimiter, int every,
                            const ExportProgress& progress = {});

// Exports the plot file to the text file. The text goes to a new file beside the target that
// replaces it only when complete, so a failed export leaves the target as it was. Throws
// DataFileError naming the file that failed.
// A cancelled export leaves the target as it was, too.
void exportPlotTextFile(const QString& plotFile, const QString& textFile, char delimiter, int every,
                        const ExportProgress& progress = {});
