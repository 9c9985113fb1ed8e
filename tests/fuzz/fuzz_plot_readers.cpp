// Every reader of plot streams over arbitrary bytes, whole and in trickles: they must agree
// with each other and never crash, hang or grow without bound.
#include "fuzz_plot_support.h"
#include "graph/GraphLine.h"
#include "plot/PlotSummary.h"

#include <QBuffer>

namespace {

// Hands out a few bytes per read, as a pipe may.
class TrickleDevice : public QIODevice {
public:
    // The device opens itself, so a reader can use it at once. The step must be at least 1, since
    // a step of 0 would look like the end of the data at the first read.
    TrickleDevice(const QByteArray& bytes, qint64 step) : data(bytes), step(step) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    // Gives the smallest of what is asked, the step and what is left, so 20 bytes at step 13 come
    // as 13, then 7, then 0. At the end it returns 0, not -1.
    qint64 readData(char* out, qint64 max) override {
        const qint64 n = std::min<qint64>({max, step, data.size() - at});
        if (n > 0)
            std::memcpy(out, data.constData() + at, size_t(n));
        at += std::max<qint64>(n, 0);
        return std::max<qint64>(n, 0);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data;
    qint64 step;
    qint64 at = 0;
};

struct Groups {
    std::vector<std::pair<qint32, PlotGroup>> list;
};

Groups readGroups(QIODevice& dev) {
    PlotChunkReader in(dev);
    Groups g;
    PlotGroup group;
    qint32 t = 0;
    bool more = true;
    while (more) {
        // A false return may still come with a last group, so the group is stored before the loop
        // ends.
        more = ReadGroup(in, group, t);
        // An empty group is accepted only together with the end. With more to come it would mean a
        // read that made no progress.
        if (group.Count == 0) {
            fuzzCheck(!more);
            break;
        }
        // Two neighbours of one time would be a single run split in two. A time may still return
        // later, as arbitrary bytes need not ascend.
        if (!g.list.empty())
            fuzzCheck(g.list.back().first != t);
        g.list.emplace_back(t, group);
    }
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto recs = plotfuzz::records(bytes);
    qint64 drawnPresent = 0;
    ChannelMask mask = 0;
    bool scanning = true;
    for (const PlotRecord& r : recs) {
        // The first record with a time other than 0 ends the scan for good, even if its channel is
        // out of range or time 0 comes back later.
        scanning = scanning && r.Time == 0;
        if (r.Channel < PlotChannelCount && scanning)
            mask |= channelBit(r.Channel);
    }
    // This needs a second walk, because the mask is complete only after the first one.
    for (const PlotRecord& r : recs)
        if (r.Channel < PlotChannelCount && plotChannelDrawn(r.Channel) &&
            (mask & channelBit(r.Channel)))
            ++drawnPresent;

    // The groups as the records show them: runs of one time among the channels 0..7.
    std::vector<std::pair<qint32, int>> expected;
    for (const PlotRecord& r : recs) {
        // A record of an unknown channel is skipped without ending the run around it.
        if (r.Channel >= PlotChannelCount)
            continue;
        if (expected.empty() || expected.back().first != r.Time)
            expected.emplace_back(r.Time, 0);
        ++expected.back().second;
    }

    QBuffer buf(&bytes);
    buf.open(QIODevice::ReadOnly);
    const Groups whole = readGroups(buf);
    fuzzCheck(whole.list.size() == expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        fuzzCheck(whole.list[i].first == expected[i].first);
        // The count of a group stops at 255, so a run of 300 records must report 255.
        fuzzCheck(whole.list[i].second.Count == std::min(expected[i].second, 255));
    }
    // Steps run from 1 to 13, and those that don't match the record size split records across
    // reads. Empty input has no first byte to take a step from.
    const qint64 step = size > 0 ? 1 + data[0] % 13 : 1;
    TrickleDevice trickle(bytes, step);
    const Groups trickled = readGroups(trickle);
    fuzzCheck(trickled.list.size() == whole.list.size());
    for (size_t i = 0; i < whole.list.size(); ++i) {
        fuzzCheck(trickled.list[i].first == whole.list[i].first);
        fuzzCheck(trickled.list[i].second.Slots == whole.list[i].second.Slots);
    }

    buf.seek(0);
    bool ok = false;
    fuzzCheck(ScanChannels(buf, &ok) == mask && ok);
    buf.seek(0);
    const PlotSummary s = summarizePlot(buf, &ok);
    fuzzCheck(ok && s.Mask == mask && s.Records == qint64(recs.size()));
    // The buffer is not rewound here, so the length must come out right from where the summary
    // left it.
    fuzzCheck(readPlotLength(buf, &ok) == s.Length && ok);

    buf.seek(0);
    GraphLineSet lines;
    qint32 length = -1;
    fuzzCheck(LoadGraphLines(buf, mask, lines, length));
    fuzzCheck(length == s.Length);
    qint64 points = 0;
    for (int c = 0; c < PlotChannelCount; ++c)
        if (const GraphPointList* line = lines.line(c))
            points += line->Count();
    // Each record of a drawn channel in the mask must become exactly one point, with none merged
    // or lost.
    fuzzCheck(points == drawnPresent);
    return 0;
}
