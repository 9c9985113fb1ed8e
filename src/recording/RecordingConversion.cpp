#include "recording/RecordingConversion.h"

#include "plot/PlotStream.h"

#include <array>
#include <cstdlib>

namespace {

// The records of one second, at most one per channel (the first one read wins).
struct Collected {
    std::array<PlotRecord, PlotChannelCount> records;
    ChannelMask has = 0;

    void put(const PlotRecord& r) {
        if (!(has & channelBit(r.Channel))) {
            records[r.Channel] = r;
            has |= channelBit(r.Channel);
        }
    }
    void write(PlotChunkWriter& out) const {
        for (int c = 0; c < PlotChannelCount; ++c)
            if (has & channelBit(c))
                out.append(records[c]);
    }
};

class RawReader {
public:
    explicit RawReader(QIODevice& device) : in(device) {}

    // The next record with a channel code 0..7, without taking it; nullptr at the end.
    const PlotRecord* peek() {
        const PlotRecord* r = in.peek();
        while (r && r->Channel >= PlotChannelCount) {
            in.take();
            r = in.peek();
        }
        return r;
    }
    // The group for second t: empty when the next record lies after t, else the records up
    // to the time of its first one. True when the end of the capture has been reached.
    bool collect(qint64 t, Collected& group) {
        group.has = 0;
        const PlotRecord* r = peek();
        if (!r)
            return true;
        if (r->Time > t)
            return false;
        const qint32 first = r->Time;
        while (r && r->Time <= first) {
            group.put(*r);
            in.take();
            r = peek();
        }
        return r == nullptr;
    }
    bool failed() const { return in.failed(); }

private:
    PlotChunkReader in;
};

} // namespace

StreamResult convertRecording(QIODevice& raw, QIODevice& plot) {
    RawReader in(raw);
    PlotChunkWriter out(plot);
    std::array<qint32, PlotChannelCount> last{};
    const auto takeLastValues = [&](const Collected& g) {
        for (int c = 0; c < PlotChannelCount; ++c)
            if (g.has & channelBit(c))
                last[c] = plotChannelValue(c, g.records[c].Value);
    };

    Collected previous, current;
    bool end = in.collect(0, previous);
    takeLastValues(previous);
    for (qint64 t = 1; !end; ++t) {
        end = in.collect(t, current);
        for (int c = 0; c < ChMonitorStatus; ++c) {
            if (!(current.has & channelBit(c)))
                continue;
            const qint64 jump = qint64(plotChannelValue(c, current.records[c].Value)) - last[c];
            if (std::abs(jump) > 1 && !(previous.has & channelBit(c))) {
                PlotRecord hold;
                hold.Time = qint32(t - 1);
                hold.Channel = quint8(c);
                hold.Value = quint16(last[c]);
                previous.put(hold);
            }
        }
        previous.write(out);
        previous = current;
        takeLastValues(previous);
        // Seconds without records write nothing and change nothing: go straight to the
        // second before the next record.
        if (!end && previous.has == 0) {
            if (const PlotRecord* next = in.peek(); next && next->Time > t + 1)
                t = next->Time - 1;
        }
        if (out.failed())
            return StreamResult::WriteFailed;
    }
    previous.write(out);
    if (!out.flush())
        return StreamResult::WriteFailed;
    if (in.failed())
        return StreamResult::ReadFailed;
    return StreamResult::Ok;
}

void convertRecordingFile(const QString& rawFile, const QString& plotFile) {
    convertStreamFile(rawFile, plotFile, convertRecording);
}
