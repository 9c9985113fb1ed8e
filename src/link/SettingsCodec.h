#pragma once
// How the settings and history records travel in monitor messages. What their fields mean to
// the user, the boxes and texts, is in config/SettingsFields.h and config/HistoryFields.h.

#include "link/FunctionDump.h"

#include <array>
#include <cstdint>

// --- Wire format -------------------------------------------------------------------------
// A number sent in two or three 7-bit groups, most significant first.
inline int twoGroups(const uint8_t* d) {
    return d[0] * 128 + d[1];
}
inline int threeGroups(const uint8_t* d) {
    return d[0] * 16384 + d[1] * 128 + d[2];
}

// Decoded from fixed positions whatever the message's length (the payload buffer is 128 bytes).
TFunctionDump decodeFunctionDump(const uint8_t* payload);
std::array<uint8_t, 24> encodeFunctionDump(const TFunctionDump& record);
THistoryDump decodeHistoryDump(const uint8_t* payload);
