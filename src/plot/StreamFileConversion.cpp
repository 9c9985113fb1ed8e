/*
 * Opens the input, picks one of two kinds of output device, hands both to the caller's conversion
 * and turns its result into a commit or an exception. Both outputs sit behind one QFileDevice
 * pointer, so only the last step has to tell them apart. The input comes first, so one that cannot
 * be opened fails before the output is touched.
 */
#include "plot/StreamFileConversion.h"

#include "platform/SharedFolderLinks.h"
#include "plot/PlotOutputFile.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

void convertStreamFile(const QString& inFile, const QString& outFile,
                       const StreamConversion& convert) {
    QFile in(inFile);
    if (!in.open(QIODevice::ReadOnly))
        throw DataFileError(inFile, "cannot be opened (" + in.errorString() + ")");

    if (const QString link = untrustedLinkOnPath(outFile); !link.isEmpty())
        throw DataFileError(link, "refused: a link another user placed in a shared folder");
    const OutputKind kind = outputKind(outFile);
    if (kind == OutputKind::Other)
        throw DataFileError(outFile, "cannot be created (not a regular file)");
    std::unique_ptr<QFileDevice> out;
    if (kind == OutputKind::Stream) {
        // Without O_CREAT, a pipe that vanished after its kind was determined gives an error here,
        // not a new regular file.
        const int fd = ::open(QFile::encodeName(outFile).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0)
            throw DataFileError(outFile, "cannot be opened (" +
                                             QString::fromLocal8Bit(std::strerror(errno)) + ")");
        auto stream = std::make_unique<QFile>();
        // AutoCloseHandle hands the descriptor to the QFile only when open succeeds; on failure it
        // must be closed by hand.
        if (!stream->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                          QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw DataFileError(outFile, "cannot be opened (" + stream->errorString() + ")");
        }
        out = std::move(stream);
    } else {
        auto file = std::make_unique<QSaveFile>(outFile);
        // Unbuffered: every block is written at once and a short write shows in its count.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            throw DataFileError(outFile, "cannot be created (" + file->errorString() + ")");
        out = std::move(file);
    }
    // Both throws leave before the commit, and a QSaveFile destroyed uncommitted discards its
    // temporary file.
    switch (convert(in, *out)) {
    case StreamResult::ReadFailed:
        throw DataFileError(inFile, "cannot be read (" + in.errorString() + ")");
    case StreamResult::WriteFailed:
        throw DataFileError(outFile, "cannot be written (" + out->errorString() + ")");
    case StreamResult::Ok:
        break;
    }
    // The cast gives null for a stream, which has nothing to commit.
    if (auto* file = qobject_cast<QSaveFile*>(out.get()); file && !file->commit())
        throw DataFileError(outFile, "cannot be written (" + file->errorString() + ")");
}
