#include "plot/PlotSummary.h"

PlotSummary summarizePlot(QIODevice& device, bool* ok) {
    PlotSummary s;
    // Large reads and a tight loop over each chunk's bytes: a long plot is summarized at the
    // speed of reading it.
    PlotChunkReader in(device, PlotPassRecords);
    bool scanning = true; // presence is decided by the records up to the first non-zero time
    while (const int n = in.buffered()) {
        const char* b = in.bytes();
        for (int i = 0; i < n; ++i) {
            const PlotRecord r = PlotRecord::fromBytes(b + qsizetype(i) * PlotRecord::Size);
            if (r.Time != 0)
                scanning = false;
            if (r.Channel >= PlotChannelCount)
                continue;
            if (scanning)
                s.Mask |= channelBit(r.Channel);
            ++s.Counts[r.Channel];
            s.Length = r.Time;
        }
        s.Records += n;
        in.take(n);
    }
    if (ok)
        *ok = !in.failed();
    return s;
}
