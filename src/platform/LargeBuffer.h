#pragma once
// Storage for large in-memory buffers such as a long recording's point lists.
//
// Small buffers come from malloc. Buffers of LargeBufferThreshold bytes and more are mapped
// from the system, so that growing or shrinking one moves page tables rather than bytes
// (malloc's own large blocks stop being mapped once it has raised its threshold, and
// realloc then copies them whole), and backed by large pages where the system has them.
// Either way, room reserved but never written costs address space only.

#include <cstddef>

inline constexpr std::size_t LargeBufferThreshold = std::size_t(1) << 20;

// A buffer of newBytes holding the first min(oldBytes, newBytes) bytes of data (a buffer of
// oldBytes from here, or nullptr with oldBytes 0). Returns nullptr, with data untouched,
// when the memory cannot be had; newBytes 0 frees the buffer and returns nullptr.
void* resizeLargeBuffer(void* data, std::size_t oldBytes, std::size_t newBytes);
// Gives back a buffer of bytes from resizeLargeBuffer.
void freeLargeBuffer(void* data, std::size_t bytes);
