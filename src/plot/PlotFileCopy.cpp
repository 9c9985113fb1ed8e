/*
 * Both public functions run through one helper: it opens the source, has PlotOutputFile create a
 * part file beside the target, fills that and commits it. A whole-file copy tries a clone, then a
 * copy by the kernel, then a loop through a 64 KB buffer; a partial copy goes straight to the
 * loop. Failures before the commit leave the part file to the destructor of PlotOutputFile, which
 * discards it.
 */
#include "plot/PlotFileCopy.h"

#include "platform/KernelFileCopy.h"
#include "plot/PlotOutputFile.h"
#include "plot/PlotStream.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

// Copies the first `limit` bytes of from (all of it when negative: then through the kernel
// where it can) into to, written beside it and renamed into place.
bool copyBytes(const QString& from, const QString& to, qint64 limit, QString* error,
               bool syncToDisk) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(from + ": " + in.errorString());
    PlotOutputFile out(to);
    if (!out.open())
        return fail(out.errorString());
    if (limit < 0) {
        // A clone that fails is no error: the kernel copy is tried next on the same two
        // descriptors.
        if (cloneFile(in.handle(), out.handle()))
            return out.commit(syncToDisk) || fail(out.errorString());
        switch (kernelCopyFile(in.handle(), out.handle())) {
        case KernelCopyResult::Done:
            return out.commit(syncToDisk) || fail(out.errorString());
        case KernelCopyResult::Failed:
            return fail(to + ": " + qt_error_string(errno));
        case KernelCopyResult::Unsupported:
            break; // copied below through the program
        }
    }
    char buf[1 << 16];
    // Without a limit the end of the source ends the loop. A limit of 100000 asks for 65536 and
    // then 34464 bytes; a source shorter than its limit is committed as far as it goes.
    for (qint64 left = limit < 0 ? std::numeric_limits<qint64>::max() : limit; left > 0;) {
        const qint64 n = in.read(buf, std::min<qint64>(left, sizeof buf));
        if (n == 0)
            break;
        if (n < 0)
            return fail(from + ": " + in.errorString());
        if (!writeFully(out.device(), buf, n))
            return fail(to + ": " + out.device().errorString());
        left -= n;
    }
    if (!out.commit(syncToDisk))
        return fail(out.errorString());
    return true;
}

} // namespace

bool copyPlotFile(const QString& from, const QString& to, QString* error, bool syncToDisk) {
    return copyBytes(from, to, -1, error, syncToDisk);
}

bool copyPlotFilePart(const QString& from, const QString& to, qint64 bytes, QString* error) {
    return copyBytes(from, to, bytes, error, false);
}
