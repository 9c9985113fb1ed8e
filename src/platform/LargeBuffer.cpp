#include "platform/LargeBuffer.h"

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool mapped(std::size_t bytes) {
    return bytes >= LargeBufferThreshold;
}

std::size_t pageRounded(std::size_t bytes) {
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

// Asks the system to back a mapped buffer with large pages where it can: filling hundreds of
// megabytes then takes a few hundred page faults instead of a hundred thousand. The advice
// covers the whole mapping: a mapping split into parts with and without it could no longer
// be resized in one piece.
void* advised(void* p, std::size_t bytes) {
    if (p == MAP_FAILED)
        return nullptr;
#ifdef MADV_HUGEPAGE
    ::madvise(p, pageRounded(bytes), MADV_HUGEPAGE);
#endif
    return p;
}

void* mapFresh(std::size_t bytes) {
    return advised(::mmap(nullptr, pageRounded(bytes), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0),
                   bytes);
}

} // namespace

void* resizeLargeBuffer(void* data, std::size_t oldBytes, std::size_t newBytes) {
    if (newBytes == 0) {
        freeLargeBuffer(data, oldBytes);
        return nullptr;
    }
    if (!data || oldBytes == 0)
        return mapped(newBytes) ? mapFresh(newBytes) : std::malloc(newBytes);
    if (mapped(oldBytes) && mapped(newBytes)) {
        return advised(
            ::mremap(data, pageRounded(oldBytes), pageRounded(newBytes), MREMAP_MAYMOVE),
            newBytes);
    }
    if (!mapped(oldBytes) && !mapped(newBytes))
        return std::realloc(data, newBytes);
    // Across the threshold: the (small) kept part is copied.
    void* p = mapped(newBytes) ? mapFresh(newBytes) : std::malloc(newBytes);
    if (!p)
        return nullptr;
    std::memcpy(p, data, oldBytes < newBytes ? oldBytes : newBytes);
    freeLargeBuffer(data, oldBytes);
    return p;
}

void freeLargeBuffer(void* data, std::size_t bytes) {
    if (!data)
        return;
    if (mapped(bytes))
        ::munmap(data, pageRounded(bytes));
    else
        std::free(data);
}
