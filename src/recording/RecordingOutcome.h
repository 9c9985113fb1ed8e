#pragma once
// What became of a recording's capture: converted and taken, kept for recovery, or discarded.

#include <QString>

struct RecordingOutcome {
    enum class Kind {
        Opened,          // converted into the plot file, which was taken; the capture is gone
        KeptForRecovery, // the capture stays at capture, offered again later
        Discarded,       // cancelled, or nothing was captured: no capture is left
    };
    Kind kind = Kind::Discarded;
    QString plotFile; // Opened: the converted plot
    QString capture;  // KeptForRecovery: where the capture waits
    // Why the recording or its conversion did not go as asked (a full drive, a plot that could
    // not be written); empty when it did. A recording ended by a write error is still
    // converted, so Opened may carry a cause too.
    QString cause;
};
