#pragma once
// Copies the rest of one open file into another inside the kernel, without passing the data
// through the program: a large plot file is then copied at the cost of cp.

#include <QtGlobal>

enum class KernelCopyResult {
    Done,        // everything from the input's position to its end was copied
    Unsupported, // nothing was copied; the caller copies by reading and writing
    Failed,      // an input or output error after part of the data may have been copied
};

// Both are file descriptors positioned where the copy starts (and moved past it).
KernelCopyResult kernelCopyFile(int fromFd, int toFd);

// Makes toFd (an empty file) share fromFd's data where the file system can (a reflink: no
// byte moves until one of them is written). False, with nothing changed, where it cannot.
bool cloneFile(int fromFd, int toFd);

// Copies up to length bytes from fromFd at *fromOffset to toFd at *toOffset inside the kernel,
// moving both offsets past what was copied. Returns the bytes copied (0 at the input's end)
// or -1 with errno set; where kernelCopyUnsupported(errno) before any byte was copied, the
// caller copies by reading and writing instead.
qint64 kernelCopyRange(int fromFd, qint64* fromOffset, int toFd, qint64* toOffset, qint64 length);

// The errors of a system, file system or pair of files that does not copy inside the kernel.
bool kernelCopyUnsupported(int error);
