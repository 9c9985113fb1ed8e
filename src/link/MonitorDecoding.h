#pragma once
// Decoding one monitor message: from the message and the state before it to the state after
// it, what kind of answer it was and what it asks of the component (tell the listeners of a
// status update, send a request). Pure: no port, no timer, so every message kind can be
// checked on its own.

#include "link/FrameAssembler.h"
#include "link/MonitorState.h"

#include <cstdint>
#include <optional>

// What a message was: one of the live readings, the status that closes each second's batch,
// or the answer to one of the requests. Other: a code without meaning to the program.
enum class MonitorAnswer {
    Other,
    Voltage,
    Current,
    Amphours,
    KiloWatthours,
    StateOfCharge,
    TimeToGo,
    Temperature,
    Status,
    ParameterSelect,
    Settings,
    History,
    SuperLockCode,
    Calibration,
    FirmwareVersion,
};

struct MonitorDecoding {
    MonitorState state;
    MonitorAnswer answer = MonitorAnswer::Other;
    // A status message: listeners are told once the flags are in state.
    bool update = false;
    // A command code to send without payload (the firmware answer asks for the settings).
    std::optional<uint8_t> request;
};

// Payload bytes are read at fixed positions whatever the message's Length; unknown codes
// leave the state as it was.
MonitorDecoding decodeMonitorMessage(const MonitorState& previous,
                                     const TKestrelLinkMessage& message);

// The command code that asks for the settings record (answered by 0x71).
inline constexpr uint8_t GetFunctionDumpCode = 0x51;
