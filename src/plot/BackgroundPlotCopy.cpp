/*
 * Copies a plot file on a worker thread while the owner already reads the part written. run moves
 * pieces with kernelCopyRange, or leaves the work to copyByReading where that is unsupported;
 * after each piece publish checks the records if asked, then raises the count that WaitFor waits
 * on. finish records how the copy ended. The owner calls Start first, then WaitFor before each
 * Read, and Commit last.
 */
#include "plot/BackgroundPlotCopy.h"

#include "platform/KernelFileCopy.h"
#include "platform/ReadAt.h"
#include "plot/PlotStream.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Pieces small enough for the loader to start early and follow closely, large enough that
// the hand-over costs nothing.
constexpr qint64 PieceBytes = qint64(8) << 20;

} // namespace

BackgroundPlotCopy::BackgroundPlotCopy(const QString& from, const QString& to,
                                       bool checkStreamRules)
    : fromPath(from), in(from), out(to), checking(checkStreamRules) {}

BackgroundPlotCopy::~BackgroundPlotCopy() {
    {
        // The lock is released before the join: the worker takes the same mutex, so joining while
        // holding it would deadlock.
        std::lock_guard lock(mutex);
        stop = true;
    }
    if (worker.joinable())
        worker.join();
}

bool BackgroundPlotCopy::Start(QString* error) {
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = fromPath + ": " + in.errorString();
        return false;
    }
    if (!out.open()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    // Set before the thread starts and not changed afterwards, so both threads read it without the
    // mutex.
    size = in.size();
    try {
        worker = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        run(); // no thread to be had: the copy is made before the caller reads it
    }
    return true;
}

bool BackgroundPlotCopy::stopRequested() {
    std::lock_guard lock(mutex);
    return stop;
}

void BackgroundPlotCopy::run() {
    qint64 from = 0;
    qint64 to = 0;
    while (from < size) {
        if (stopRequested())
            break;
        const qint64 n = kernelCopyRange(in.handle(), &from, out.handle(), &to,
                                         std::min(PieceBytes, size - from));
        if (n < 0) {
            const int e = errno;
            // Only a refusal at the very start switches to reading, which then begins at offset 0;
            // a later failure ends the copy.
            if (from == 0 && kernelCopyUnsupported(e))
                return copyByReading(0);
            return finish(e);
        }
        if (n == 0)
            return finish(EIO); // the plot file got shorter while it was copied
        if (!publish(from))
            return;
    }
    // A stop request also ends here without an error code, but copied is then below size, which
    // Commit treats as a failure.
    finish(0);
}

void BackgroundPlotCopy::copyByReading(qint64 from) {
    std::vector<char> buf(size_t(PlotChunkBytes) * 16);
    while (from < size) {
        if (stopRequested())
            break;
        const ssize_t n = ::pread(in.handle(), buf.data(),
                                  size_t(std::min<qint64>(qint64(buf.size()), size - from)), from);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return finish(n < 0 ? errno : EIO);
        // pwrite may take fewer bytes than asked, so it is repeated from the first unwritten byte.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w =
                ::pwrite(out.handle(), buf.data() + done, size_t(n - done), from + done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return finish(w < 0 ? errno : EIO);
            done += w;
        }
        from += n;
        if (!publish(from))
            return;
    }
    finish(0);
}

bool BackgroundPlotCopy::publish(qint64 end) {
    if (checking) {
        // The piece just copied is still in the page cache: reading it back is cheap, and
        // the caller never reads a record the check has not passed.
        const qint64 whole = end / PlotRecord::Size * PlotRecord::Size;
        if (checkBuffer.empty())
            checkBuffer.resize(size_t(PlotPassRecords) * PlotRecord::Size);
        // Only whole records are checked: if a record had 10 bytes, an end of 25 would check up to
        // 20 and leave 5 for the next piece.
        while (checkedTo < whole) {
            const qint64 n = std::min(qint64(checkBuffer.size()), whole - checkedTo);
            if (!readFullyAt(out.handle(), checkBuffer.data(), n, checkedTo)) {
                finish(EIO);
                return false;
            }
            if (!checker.Feed(checkBuffer.data(), n / PlotRecord::Size)) {
                // Damage is not a system error, so the code stays 0 and the text alone marks the
                // failure.
                finish(0, checker.Damage());
                return false;
            }
            checkedTo += n;
        }
    }
    // Taken only after the check, so that a caller in WaitFor or stopRequested is not held up by
    // the reading.
    std::lock_guard lock(mutex);
    copied = end;
    progress.notify_all();
    return true;
}

void BackgroundPlotCopy::finish(int errorCode, const QString& damaged) {
    std::lock_guard lock(mutex);
    failure = errorCode;
    damage = damaged;
    ended = true;
    progress.notify_all();
}

qint64 BackgroundPlotCopy::WaitFor(qint64 bytes) {
    std::unique_lock lock(mutex);
    // Testing ended as well keeps a failed copy from blocking the caller forever; the result can
    // then be less than asked for, so the caller must compare it.
    progress.wait(lock, [&] { return copied >= bytes || ended; });
    return copied;
}

bool BackgroundPlotCopy::Read(char* data, qint64 offset, qint64 length) {
    return readFullyAt(out.handle(), data, length, offset);
}

bool BackgroundPlotCopy::Commit(QString* error) {
    // Once joined, the worker changes nothing more, so the results below are read without the
    // mutex. There is nothing to join when Start made the copy itself.
    if (worker.joinable())
        worker.join();
    if (!damage.isEmpty()) {
        if (error)
            *error = fromPath + ": " + damage;
        out.discard();
        return false;
    }
    // Damage was handled first because it leaves failure at 0; a short copy without an error code
    // is reported as EIO.
    if (failure != 0 || copied != size) {
        if (error)
            *error = out.target() + ": " + qt_error_string(failure ? failure : EIO);
        out.discard();
        return false;
    }
    if (!out.commit(false)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}
