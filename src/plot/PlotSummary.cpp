#include "plot/PlotSummary.h"

PlotSummary summarizePlot(QIODevice& device, bool* ok) {
    PlotSummary s;
    PlotChunkReader in(device);
    bool scanning = true; // presence is decided by the records up to the first non-zero time
    PlotRecord r;
    while (in.next(r)) {
        ++s.Records;
        if (r.Time != 0)
            scanning = false;
        if (r.Channel >= PlotChannelCount)
            continue;
        if (scanning)
            s.Mask |= channelBit(r.Channel);
        ++s.Counts[r.Channel];
        s.Length = r.Time;
    }
    if (ok)
        *ok = !in.failed();
    return s;
}
