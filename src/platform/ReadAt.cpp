/*
 * Fills a buffer from a file position by repeating pread, which may return short, and retries
 * calls a signal interrupts.
 */
#include "platform/ReadAt.h"

#include <cerrno>
#include <unistd.h>

bool readFullyAt(int fd, char* data, qint64 length, qint64 offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, data, size_t(length), offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        length -= n;
    }
    return true;
}
