#pragma once
// What a recording records, as the New Recording setup dialog or zepctl's command line
// chooses it: the channels, one sensitivity for channels 0..6 and the event mask of the
// Monitor status channel. The same table of channels serves both.

#include "plot/PlotStream.h"

#include <QString>
#include <array>
#include <optional>

class Recorder;

struct RecordingChoice {
    std::array<bool, PlotChannelCount> Channels{true}; // voltage alone at first
    quint16 Sensitivity = 1;                           // 1 (high) .. 10 (low)
    quint16 EventMask = 0;

    static constexpr int MinSensitivity = 1;
    static constexpr int MaxSensitivity = 10;

    // Copies the choice into the recorder before a recording is opened.
    void applyTo(Recorder& recorder) const;
};

// The channels a user can choose: kilowatt-hours and the monitor status are carried in plot
// files but not recorded (their boxes stay disabled).
constexpr bool recordableChannel(int channel) {
    return channel >= 0 && channel < PlotChannelCount && channel != ChKiloWatthours &&
           channel != ChMonitorStatus;
}

// The event boxes beneath "Monitor status", in their order.
inline constexpr const char* RecordingEventNames[] = {"Undervoltage", "Overvoltage", "Battery low",
                                                      "Battery full"};
constexpr int RecordingEventCount = 4;

// A comma-separated list of channel captions ("Voltage,time-to-go"), case-insensitive, each
// a recordable channel. Nothing, with the offending word in error, otherwise.
std::optional<std::array<bool, PlotChannelCount>> parseRecordingChannels(const QString& list,
                                                                         QString* error);
