#include "plot/StreamFileConversion.h"

#include <QFile>
#include <QSaveFile>

void convertStreamFile(const QString& inFile, const QString& outFile,
                       const StreamConversion& convert) {
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        throw DataFileError(inFile, "cannot be opened (" + in.errorString() + ")");
    QSaveFile out(outFile);
    // Unbuffered: every block is written at once and a short write shows in its count.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw DataFileError(outFile, "cannot be created (" + out.errorString() + ")");
    switch (convert(in, out)) {
    case StreamResult::ReadFailed:
        throw DataFileError(inFile, "cannot be read (" + in.errorString() + ")");
    case StreamResult::WriteFailed:
        throw DataFileError(outFile, "cannot be written (" + out.errorString() + ")");
    case StreamResult::Ok:
        break;
    }
    if (!out.commit())
        throw DataFileError(outFile, "cannot be written (" + out.errorString() + ")");
}
