#pragma once
// Waits at least the given time while the program keeps handling its events: monitor input,
// the update cycle's timer and repaints go on during the wait.

#include <cstdint>

void WaitProcessingMessages(std::uint32_t milliseconds);
