#include "graph/GraphLine.h"

#include <QFile>

GraphLineFiller::GraphLineFiller(GraphLineSet& lines, qint64 room,
                                 std::optional<ChannelMask> present)
    : lines(lines), room(room), scanning(!present) {
    lastOf.fill(-1);
    if (present)
        for (int c = 0; c < PlotChannelCount; ++c)
            if (*present & channelBit(c))
                prepare(c);
}

GraphLineFiller::GraphLineFiller(GraphLineSet& lines, qint64 room, ChannelMask present,
                                 Resume resume)
    : lines(lines), room(room), scanning(false), keep(true), last(resume.LastTime) {
    // Records before the resume point are at or before its last time.
    lastOf.fill(resume.LastTime);
    for (int c = 0; c < PlotChannelCount; ++c)
        if (present & channelBit(c))
            prepare(c);
}

void GraphLineFiller::prepare(int channel) {
    present |= channelBit(channel);
    if (!plotChannelDrawn(channel))
        return;
    auto& line = lines.Lines[size_t(channel)];
    if (!line)
        line = std::make_unique<GraphPointList>();
    else if (!keep)
        line->Clear();
    // Every value of the channel fits in 16 bits above the lowest of its range.
    line->SetValueBase(plotChannelSigned(channel) ? GraphPointList::SignedValueBase : 0);
    // Without the room up front the list grows as it fills, which costs little more. A list
    // that goes on from its kept points grows only when it needs to: enlarging a block the
    // size of a list copies it here, and the rest of a plot after an edit mostly fits.
    if (!keep)
        line->Reserve(qsizetype(room));
    target[size_t(channel)] = line.get();
}

void GraphLineFiller::Feed(const char* bytes, qsizetype n) {
    qsizetype i = 0;
    for (; scanning && i < n; ++i) {
        const PlotRecord r = PlotRecord::fromBytes(bytes + i * PlotRecord::Size);
        if (r.Time != 0) {
            scanning = false;
            break;
        }
        if (r.Channel >= PlotChannelCount)
            continue;
        ordered = ordered && lastOf[r.Channel] != 0;
        lastOf[r.Channel] = 0;
        if (!(present & channelBit(r.Channel)))
            prepare(r.Channel);
        if (GraphPointList* line = target[r.Channel])
            line->AddPoint({r.Time, graphPointValue(r.Channel, r.Value)});
    }
    if (i == n)
        return;
    // The tight loop a long recording spends its loading time in: room for every record of
    // the batch is made first, so that each point goes straight into its list.
    std::array<GraphPointList::Appender, PlotChannelCount> to;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (GraphPointList* line = target[size_t(c)]) {
            line->ReserveMore(n - i);
            to[size_t(c)] = GraphPointList::Appender(*line);
        }
    qint32 time = last;
    bool inOrder = true;
    for (; i < n; ++i) {
        const PlotRecord r = PlotRecord::fromBytes(bytes + i * PlotRecord::Size);
        if (r.Channel >= PlotChannelCount)
            continue;
        inOrder &= r.Time >= time && r.Time != lastOf[r.Channel];
        lastOf[r.Channel] = r.Time;
        time = r.Time;
        if (target[r.Channel])
            to[r.Channel].Put(r.Time, graphPointValue(r.Channel, r.Value));
    }
    for (GraphPointList::Appender& a : to)
        a.Finish();
    last = time;
    ordered = ordered && inOrder;
}

void GraphLineFiller::Finish() {
    for (GraphPointList* line : target)
        if (line)
            line->ShrinkToFit();
}

bool LoadGraphLines(const QString& workingFile, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength) {
    QFile f(workingFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        GraphLineFiller(lines, 0, present); // the lists are cleared all the same
        return false;
    }
    return LoadGraphLines(f, present, lines, plotLength);
}

bool LoadGraphLines(QIODevice& device, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength) {
    GraphLineFiller filler(lines, device.isSequential() ? 0 : device.size() / PlotRecord::Size,
                           present);
    PlotChunkReader in(device, PlotPassRecords);
    while (const int n = in.buffered()) {
        filler.Feed(in.bytes(), n);
        in.take(n);
    }
    filler.Finish();
    plotLength = filler.PlotLength();
    return !in.failed();
}
