#pragma once
// The ways a recording ends and what must become of it, shared by the tests of the recording
// session and of its two front ends (the New Recording window, `zepctl monitor record`). Each
// front end runs the rows that can happen to it.

#include "recording/RecordingOutcome.h"

struct RecordingCase {
    enum class End {
        Stop,        // the person stops it (Stop, Ctrl+C, SIGTERM, SIGHUP)
        Count,       // after a number of update steps
        DiskFull,    // a write fails: the drive is full
        SlotsFull,   // stopped, but no graph window is free for the plot
        MonitorGone, // the monitor falls silent, then the recording is stopped
    };
    const char* name;
    End end;
    RecordingOutcome::Kind outcome;
    bool stopRecords;  // the plot ends with a record of every chosen channel at the stop
    const char* cause; // part of the message the person gets; "" for none
};

inline constexpr int RecordingCaseSteps = 3; // update steps before the end

inline const RecordingCase RecordingCases[] = {
    {"stopped", RecordingCase::End::Stop, RecordingOutcome::Kind::Opened, true, ""},
    {"a count of steps", RecordingCase::End::Count, RecordingOutcome::Kind::Opened, true, ""},
    {"the drive full", RecordingCase::End::DiskFull, RecordingOutcome::Kind::Opened, false,
     "cannot be written (File too large)"},
    {"every graph slot in use", RecordingCase::End::SlotsFull,
     RecordingOutcome::Kind::KeptForRecovery, true, ""},
    {"the monitor gone", RecordingCase::End::MonitorGone, RecordingOutcome::Kind::Opened, true, ""},
};
