/*
 * Wraps the Linux calls that copy or share file data without a user-space buffer, and sorts their
 * errors into those that call for an ordinary copy and those that are real failures.
 */
#include "platform/KernelFileCopy.h"

#include <cerrno>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

bool cloneFile(int fromFd, int toFd) {
    return ::ioctl(toFd, FICLONE, fromFd) == 0;
}

KernelCopyResult kernelCopyFile(int fromFd, int toFd) {
    bool copiedAny = false;
    for (;;) {
        // Null offsets make the call use and advance both file positions, so each round of up to 1
        // GiB continues where the last one ended.
        const ssize_t n = ::copy_file_range(fromFd, nullptr, toFd, nullptr, size_t(1) << 30, 0);
        if (n == 0)
            return KernelCopyResult::Done;
        if (n > 0) {
            copiedAny = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Once data has moved, the same errors count as Failed: both positions have advanced, and
        // Unsupported promises that nothing was copied.
        if (!copiedAny && kernelCopyUnsupported(errno))
            return KernelCopyResult::Unsupported;
        return KernelCopyResult::Failed;
    }
}

qint64 kernelCopyRange(int fromFd, qint64* fromOffset, int toFd, qint64* toOffset, qint64 length) {
    loff_t from = *fromOffset;
    loff_t to = *toOffset;
    ssize_t n;
    do
        n = ::copy_file_range(fromFd, &from, toFd, &to, size_t(length), 0);
    while (n < 0 && errno == EINTR);
    *fromOffset = from;
    *toOffset = to;
    return n;
}

bool kernelCopyUnsupported(int error) {
    // Kernels without the call, file systems and pairs of files it does not serve.
    return error == ENOSYS || error == EXDEV || error == EINVAL || error == EOPNOTSUPP ||
           error == EBADF;
}
