#include "graph/GraphLine.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <limits>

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
    // Room for every record of the batch is made first, so that each point goes straight
    // into its list.
    for (int c = 0; c < PlotChannelCount; ++c)
        if (GraphPointList* line = target[size_t(c)])
            line->ReserveMore(n - i);
    qint32 time = last;
    bool inOrder = true;
    while (i < n) {
        // Stretches of a recorder's plot go a channel at a time; the rest record by record,
        // a little at a time before a stretch is looked for again.
        i = feedEvenGroups(bytes, i, n, time);
        const qsizetype end = std::min(n, i + EvenGroupsRetry);
        std::array<GraphPointList::Appender, PlotChannelCount> to;
        for (int c = 0; c < PlotChannelCount; ++c)
            if (GraphPointList* line = target[size_t(c)])
                to[size_t(c)] = GraphPointList::Appender(*line);
        for (; i < end; ++i) {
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
    }
    last = time;
    ordered = ordered && inOrder;
}

qsizetype GraphLineFiller::feedEvenGroups(const char* bytes, qsizetype i, qsizetype n,
                                          qint32& time) {
    auto word = [bytes](qsizetype k) {
        return qFromLittleEndian<quint64>(bytes + k * PlotRecord::Size);
    };
    auto timeOf = [](quint64 w) { return qint32(quint32(w)); };
    // The first group: the records at one time later than all before, channels rising. A
    // group that may go on past the batch is left to the record-by-record loop.
    const qint32 first = timeOf(word(i));
    if (first <= time)
        return i;
    std::array<unsigned, PlotChannelCount> channels{};
    qsizetype size = 0;
    qsizetype k = i;
    for (; k < n && timeOf(word(k)) == first; ++k) {
        const unsigned c = unsigned(word(k) >> 32) & 0xFF;
        if (c >= PlotChannelCount || (size > 0 && c <= channels[size_t(size - 1)]))
            return i;
        channels[size_t(size++)] = c;
    }
    if (k == n)
        return i;
    const qint64 step = qint64(timeOf(word(k))) - first;
    if (step <= 0 || step > 0xFFFF)
        return i;
    // The groups that follow with the same channels, each step seconds after the one before.
    const qsizetype most = (n - i) / size;
    qsizetype groups = 1;
    for (; groups < most; ++groups) {
        const qint64 t = first + groups * step;
        if (t > std::numeric_limits<qint32>::max())
            break;
        const qsizetype at = i + groups * size;
        bool same = true;
        for (qsizetype j = 0; j < size; ++j)
            same &= (word(at + j) & 0xFFFFFFFFFFull) ==
                    (quint64(quint32(qint32(t))) | quint64(channels[size_t(j)]) << 32);
        if (!same)
            break;
    }
    if (groups < 2)
        return i;
    // Each channel's points in one stretch: the same points in the same order as record by
    // record, every channel's times rising.
    const qint32 lastTime = qint32(first + (groups - 1) * step);
    for (qsizetype j = 0; j < size; ++j) {
        const unsigned c = channels[size_t(j)];
        lastOf[c] = lastTime;
        GraphPointList* line = target[c];
        if (!line)
            continue;
        const char* raw = bytes + (i + j) * PlotRecord::Size + 6;
        const qsizetype stride = size * PlotRecord::Size;
        line->PutEven(first, qint32(step), groups, [c, raw, stride](qsizetype g) {
            return graphPointValue(int(c), qFromLittleEndian<quint16>(raw + g * stride));
        });
    }
    time = lastTime;
    return i + groups * size;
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
