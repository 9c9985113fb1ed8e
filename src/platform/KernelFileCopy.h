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
