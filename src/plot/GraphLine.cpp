/*
 * Turns a stream of plot records into one point list per drawn channel. Both loaders first create
 * or empty the lists of the channels present, then read the stream once, chunk by chunk, appending
 * points in record order.
 */
#include "plot/GraphLine.h"

#include <QFile>

namespace {

void prepareLines(ChannelMask present, GraphLineSet& lines,
                  const std::array<qint64, PlotChannelCount>* counts = nullptr) {
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!plotChannelDrawn(c) || !(present & channelBit(c)))
            continue;
        // An existing list is emptied in place, so pointers to it stay valid across a reload.
        auto& line = lines.Lines[size_t(c)];
        if (line)
            line->Clear();
        else
            line = std::make_unique<TGraphLine>();
        if (counts)
            line->Reserve(qsizetype((*counts)[size_t(c)]));
    }
}

bool fillLines(QIODevice& device, GraphLineSet& lines, qint32& plotLength) {
    // Large reads and a tight loop over each chunk's bytes: a long recording loads at the
    // speed of reading it.
    PlotChunkReader in(device, PlotPassRecords);
    std::array<TGraphLine*, PlotChannelCount> target{};
    for (int c = 0; c < PlotChannelCount; ++c)
        target[size_t(c)] = plotChannelDrawn(c) ? lines.line(c) : nullptr;
    qint32 last = 0;
    while (const int n = in.buffered()) {
        const char* b = in.bytes();
        for (int i = 0; i < n; ++i) {
            const PlotRecord r = PlotRecord::fromBytes(b + qsizetype(i) * PlotRecord::Size);
            if (r.Channel >= PlotChannelCount)
                continue;
            // Set before the list lookup, so a record of a channel that is not drawn still counts
            // towards the length.
            last = r.Time;
            // A raw temperature of 2345 is stored as 230, and 2350 as 240.
            if (TGraphLine* line = target[r.Channel])
                line->AddPoint({r.Time, graphPointValue(r.Channel, r.Value)});
        }
        in.take(n);
    }
    plotLength = last;
    // The loop ends on an empty buffer, so failed() is needed to tell a read error from the end of
    // the stream.
    return !in.failed();
}

} // namespace

bool LoadGraphLines(const QString& workingFile, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength) {
    // Done before opening, so these lists are empty rather than stale if the file cannot be
    // opened.
    prepareLines(present, lines);
    QFile f(workingFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return fillLines(f, lines, plotLength);
}

bool LoadGraphLines(QIODevice& device, ChannelMask present, GraphLineSet& lines, qint32& plotLength,
                    const std::array<qint64, PlotChannelCount>* counts) {
    prepareLines(present, lines, counts);
    return fillLines(device, lines, plotLength);
}
