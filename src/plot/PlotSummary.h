#pragma once
// What a plot stream holds, counted in one pass (zepctl plot info).

#include "plot/PlotStream.h"

#include <array>

struct PlotSummary {
    qint64 Records = 0;   // whole records in the file, whatever their channel code
    qint32 Length = 0;    // PlotLength: time of the last record with a channel 0..7
    ChannelMask Mask = 0; // channels present (a record at time 0)
    std::array<qint64, PlotChannelCount> Counts{}; // records per channel code
};

// ok (if given) is false when the device could not be read to its end.
PlotSummary summarizePlot(QIODevice& device, bool* ok = nullptr);
