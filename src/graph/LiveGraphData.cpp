#include "graph/LiveGraphData.h"

#include <algorithm>
#include <new>

namespace {
// Points a list has room for beyond its own at least, and at first.
constexpr qsizetype RoomAhead = 1024;
constexpr qsizetype FirstRoom = 64 * 1024;
} // namespace

LiveGraphData::LiveGraphData()
    : conversion([this](const PlotRecord& r) {
          const size_t at = pending.size();
          pending.resize(at + PlotRecord::Size);
          r.toBytes(pending.data() + at);
          ++converted;
      }) {
    clear();
}

void LiveGraphData::clear() {
    conversion.finish(); // what the last recording left in it ends here, unused
    pending.clear();
    converted = 0;
    filler.reset();
    Data = GraphPlotData{};
    // The lists grow as the recording goes: no room is reserved up front.
    filler.emplace(Data.Lines, 0);
    failed = false;
    finished = false;
}

void LiveGraphData::put(const QList<PlotRecord>& captured) {
    if (failed || finished)
        return;
    for (const PlotRecord& r : captured)
        conversion.put(r);
    feed();
}

void LiveGraphData::finish() {
    if (failed || finished)
        return;
    conversion.finish();
    feed();
    finished = true;
}

void LiveGraphData::feed() {
    const qsizetype n = qsizetype(pending.size() / PlotRecord::Size);
    if (n == 0)
        return;
    try {
        filler->Feed(pending.data(), n);
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!filler->Fills(c))
                continue;
            GraphPointList& line = *Data.Lines.Lines[size_t(c)];
            Data.Pyramids[size_t(c)].Grow(line);
            // Room ahead, doubling from a first block of room: a list grows in a few large
            // steps rather than the filler's many small ones.
            if (line.Capacity() - line.Count() < RoomAhead &&
                !line.Reserve(std::max(2 * line.Count(), FirstRoom)))
                throw std::bad_alloc();
        }
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    pending.clear();
    Data.Present = filler->Present();
    Data.PlotLength = filler->PlotLength();
    Data.Ordered = filler->Ordered();
}

std::optional<GraphPlotData> LiveGraphData::take() {
    if (failed || !finished)
        return std::nullopt;
    filler->Finish();
    std::optional<GraphPlotData> taken(std::move(Data));
    clear();
    return taken;
}
