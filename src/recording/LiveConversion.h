#pragma once
// The conversion of a recording done while it is recorded: the records go in as the recorder
// writes them (their times never go back), and the plot records come out as soon as they are
// final — a second is final once a later one has begun, the last one at finish(). What comes
// out is, record for record, what convertRecording writes for the same capture (the records
// grouped per second, the hold records before each jump), so a graph drawn from it while
// recording shows what the plot will hold.

#include "plot/PlotStream.h"

#include <array>
#include <functional>

class LiveConversion {
public:
    using Sink = std::function<void(const PlotRecord&)>;
    explicit LiveConversion(Sink sink);

    void put(const PlotRecord& record);
    // The second still open is final: the recording has stopped.
    void finish();

private:
    // The records of one second, at most one per channel (the first one wins).
    struct Second {
        qint32 time = 0;
        std::array<PlotRecord, PlotChannelCount> records{};
        ChannelMask has = 0;
        void put(const PlotRecord& r);
    };
    void close(); // the open second is complete: convert it
    void write(const Second& second);
    void takeLastValues(const Second& second);

    Sink out;
    Second previous; // complete, waiting for the next second's hold records
    Second open;     // still taking records
    bool started = false;
    bool anyOpen = false;
    std::array<qint32, PlotChannelCount> last{};
};
