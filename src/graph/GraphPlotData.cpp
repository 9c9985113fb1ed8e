#include "graph/GraphPlotData.h"

#include "platform/ReadAt.h"
#include "plot/BackgroundPlotCopy.h"

#include <QFile>
#include <algorithm>
#include <new>
#include <optional>
#include <vector>

void GraphPlotData::BuildPyramids() {
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (const GraphPointList* l = line(c))
            Pyramids[size_t(c)].Build(*l);
        else
            Pyramids[size_t(c)].Clear();
    }
}

bool GraphPlotData::ValueRange(int channel, qint32& lowest, qint32& highest, qsizetype from,
                               qsizetype to) const {
    const GraphPointList* l = line(channel);
    if (!l)
        return false;
    if (to < 0 || to > l->Count())
        to = l->Count();
    if (from < 0 || from >= to)
        return false;
    const GraphLinePyramid& p = Pyramids[size_t(channel)];
    GraphLinePyramid::Extremes e{l->Y(from), l->Y(from)};
    if (p.PointCount() == l->Count()) {
        e = p.Range(*l, from, to);
    } else { // lists loaded without their pyramid
        for (qsizetype i = from + 1; i < to; ++i)
            e = {std::min(e.Low, l->Y(i)), std::max(e.High, l->Y(i))};
    }
    lowest = e.Low;
    highest = e.High;
    return true;
}

qint64 GraphPlotData::MemoryBytes() const {
    qint64 bytes = 0;
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (const GraphPointList* l = line(c))
            bytes += l->MemoryBytes();
        bytes += Pyramids[size_t(c)].MemoryBytes();
    }
    return bytes;
}

namespace {

// Loads the records of a plot that arrive through read(offset, bytes) once available(bytes)
// says they are there, from the byte offset from on. One pass fills the lists and builds the
// pyramids' lowest levels from each batch of points while it is still in the cache. resume
// carries on lists that hold the points of the records before from.
enum class LoadOutcome { Loaded, Unreadable, OutOfMemory };

struct LoadStart {
    qint64 From = 0;
    std::optional<GraphLineFiller::Resume> Resume;
};

template <typename Available, typename Read>
LoadOutcome loadPlotData(qint64 size, Available available, Read read, GraphPlotData& data,
                         const LoadStart& start = {}) {
    try {
        const qint64 whole = size / PlotRecord::Size * PlotRecord::Size;
        const qint64 room = (whole - start.From) / PlotRecord::Size;
        std::optional<GraphLineFiller> filler;
        std::array<bool, PlotChannelCount> started{}; // pyramids started by this load
        if (start.Resume) {
            filler.emplace(data.Lines, room, data.Present, *start.Resume);
            for (int c = 0; c < PlotChannelCount; ++c)
                if (filler->Fills(c)) {
                    data.Pyramids[size_t(c)].Resume(data.line(c)->Count());
                    started[size_t(c)] = true;
                }
        } else {
            filler.emplace(data.Lines, room);
        }
        std::vector<char> buf(size_t(PlotPassRecords) * PlotRecord::Size);
        LoadOutcome outcome = LoadOutcome::Loaded;
        for (qint64 at = start.From; at < whole;) {
            const qint64 want = std::min(at + qint64(buf.size()), whole);
            const qint64 ready = std::min(available(want), want);
            const qint64 records = (ready - at) / PlotRecord::Size;
            if (records <= 0 || !read(buf.data(), at, records * PlotRecord::Size)) {
                outcome = LoadOutcome::Unreadable;
                break;
            }
            filler->Feed(buf.data(), qsizetype(records));
            for (int c = 0; c < PlotChannelCount; ++c) {
                if (!filler->Fills(c))
                    continue;
                if (!started[size_t(c)])
                    data.Pyramids[size_t(c)].Start(room);
                started[size_t(c)] = true;
                data.Pyramids[size_t(c)].Extend(*data.line(c));
            }
            at += records * PlotRecord::Size;
        }
        filler->Finish();
        if (!start.Resume)
            data.Present = filler->Present();
        data.PlotLength = filler->PlotLength();
        data.Ordered =
            outcome == LoadOutcome::Loaded && filler->Ordered() && (!start.Resume || data.Ordered);
        // A list this load filled gets its pyramid's upper levels; lists kept from an earlier
        // load keep their pyramids.
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (filler->Fills(c))
                data.Pyramids[size_t(c)].Finish(*data.line(c));
            else if (!data.line(c))
                data.Pyramids[size_t(c)].Clear();
        }
        return outcome;
    } catch (const std::bad_alloc&) {
        data.Ordered = false;
        return LoadOutcome::OutOfMemory;
    }
}

// Where a reload after an edit may start: the first record from unchangedBefore on, with
// every present drawn list cut back to its points before that time. Nothing when the data
// cannot be kept (then the whole file is read).
std::optional<LoadStart> resumePoint(int fd, qint64 size, GraphPlotData& data,
                                     qint64 unchangedBefore) {
    if (unchangedBefore <= 0 || !data.Ordered || data.Present == 0)
        return std::nullopt;
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!(data.Present & channelBit(c)) || !plotChannelDrawn(c))
            continue;
        const GraphPointList* l = data.line(c);
        if (!l || data.Pyramids[size_t(c)].PointCount() != l->Count())
            return std::nullopt;
    }
    const qint64 records = size / PlotRecord::Size;
    // The record at index i, or the first one after it of a channel 0..7 (records of other
    // codes count for nothing); its time, or nothing at the end or on a read failure.
    auto timeFrom = [&](qint64 i, qint64 step) -> std::optional<qint32> {
        char b[PlotRecord::Size];
        for (; i >= 0 && i < records; i += step) {
            if (!readFullyAt(fd, b, PlotRecord::Size, i * PlotRecord::Size))
                return std::nullopt;
            const PlotRecord r = PlotRecord::fromBytes(b);
            if (r.Channel < PlotChannelCount)
                return r.Time;
        }
        return std::nullopt;
    };
    // The first record at or after unchangedBefore: the times only rise.
    qint64 lo = 0, hi = records;
    while (lo < hi) {
        const qint64 mid = lo + (hi - lo) / 2;
        const auto t = timeFrom(mid, 1);
        if (!t || *t >= unchangedBefore)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == 0)
        return std::nullopt; // nothing kept
    LoadStart start;
    start.From = lo * PlotRecord::Size;
    const auto lastTime = timeFrom(lo - 1, -1);
    if (!lastTime)
        return std::nullopt;
    start.Resume = GraphLineFiller::Resume{*lastTime};
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!(data.Present & channelBit(c)) || !plotChannelDrawn(c))
            continue;
        GraphPointList& l = *data.Lines.Lines[size_t(c)];
        l.Truncate(l.FirstAtOrAfter(unchangedBefore));
    }
    return start;
}

QString loadFailure(LoadOutcome outcome) {
    return outcome == LoadOutcome::OutOfMemory ? "not enough memory to show it" : "cannot be read";
}

} // namespace

bool LoadGraphPlotData(const QString& workingFile, GraphPlotData& data, QString* error,
                       qint64 unchangedBefore) {
    QFile f(workingFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = workingFile + ": " + f.errorString();
        return false;
    }
    const int fd = f.handle();
    const qint64 size = f.size();
    const LoadOutcome outcome = loadPlotData(
        size, [](qint64 bytes) { return bytes; },
        [fd](char* to, qint64 offset, qint64 bytes) { return readFullyAt(fd, to, bytes, offset); },
        data, resumePoint(fd, size, data, unchangedBefore).value_or(LoadStart{}));
    if (outcome != LoadOutcome::Loaded && error)
        *error = workingFile + ": " + loadFailure(outcome);
    return outcome == LoadOutcome::Loaded;
}

bool OpenGraphPlotFile(const QString& plotFile, const QString& workingFile, GraphPlotData& data,
                       QString* error) {
    // The copy is made and checked on a thread of its own while this one loads what is
    // already copied and checked.
    BackgroundPlotCopy copy(plotFile, workingFile, true);
    if (!copy.Start(error))
        return false;
    const LoadOutcome outcome = loadPlotData(
        copy.Size(), [&](qint64 bytes) { return copy.WaitFor(bytes); },
        [&](char* to, qint64 offset, qint64 bytes) { return copy.Read(to, offset, bytes); }, data);
    // A failed copy or a damaged plot is the cause to report even when the load stopped first.
    if (!copy.Commit(error))
        return false;
    if (outcome != LoadOutcome::Loaded) {
        QFile::remove(workingFile);
        // A plot too large for the memory is the plot's matter; a failed read, the copy's.
        if (error)
            *error = (outcome == LoadOutcome::OutOfMemory ? plotFile : workingFile) + ": " +
                     loadFailure(outcome);
        return false;
    }
    // The working copy is the window's own: private, and writable for the edits whatever the
    // plot file's permissions.
    QFile::setPermissions(workingFile, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}
