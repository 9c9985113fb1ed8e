#pragma once
// Advice for large in-memory buffers such as a long recording's point lists.

#include <cstddef>

// Asks the system to back the buffer with large pages where it can: filling hundreds of
// megabytes then takes a few hundred page faults instead of a hundred thousand. Only a hint;
// small buffers and systems without large pages are left alone.
void adviseLargeBuffer(void* data, std::size_t bytes);
