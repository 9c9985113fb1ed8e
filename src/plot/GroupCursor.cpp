#include "plot/GroupCursor.h"

#include "plot/RunCheck.h"

#include <algorithm>
#include <bit>

namespace plotpass {

namespace {

struct Word {
    quint64 bits;
    qint32 time() const { return qint32(quint32(bits)); }
    unsigned channel() const { return unsigned(bits >> 32) & 0xFF; }
    static Word at(const char* p, int i) {
        return {qFromLittleEndian<quint64>(p + qsizetype(i) * PlotRecord::Size)};
    }
};

} // namespace

GroupCursor::GroupCursor(PlotChunkReader& reader, bool bulk) : in(reader), useBulk(bulk) {
    read();
    prev = cur;
}

void GroupCursor::advance() {
    // prev and cur differ only in the slots the last read placed.
    for (ChannelMask m = cur.Placed; m; m &= ChannelMask(m - 1)) {
        const int c = std::countr_zero(unsigned(m));
        prev.Slots[size_t(c)] = cur.Slots[size_t(c)];
    }
    prev.Filled = cur.Filled;
    read();
}

void GroupCursor::read() {
    if (!more) {
        t = EndOfStream;
        cur.Count = 0;
        cur.Placed = 0;
        return;
    }
    qint32 groupTime = 0;
    more = ReadGroup(in, cur, groupTime);
    if (cur.Count == 0) {
        t = EndOfStream;
        return;
    }
    t = groupTime;
    lastGroupTime = t;
    rising = rising && t > latest;
    latest = std::max(latest, t);
}

void GroupCursor::writeCur(Target to, ChannelMask enabled) const {
    PlotChunkWriter& w = *to.out;
    // While times only rise, the slots carrying the group's time are exactly those it placed.
    if (!rising || w.room() < PlotChannelCount) {
        WriteGroup(w, cur, qint32(t), to.shift, enabled);
        return;
    }
    char* dst = w.space();
    const qint32 time = qint32(quint32(qint64(t) + to.shift));
    int n = 0;
    for (ChannelMask m = cur.Placed & enabled; m; m &= ChannelMask(m - 1), ++n) {
        PlotRecord r = cur.Slots[size_t(std::countr_zero(unsigned(m)))];
        r.Time = time;
        r.toBytes(dst + n * PlotRecord::Size);
    }
    w.commit(n, time);
}

void GroupCursor::copyBefore(qint64 X, Target to, ChannelMask enabled) {
    while (t < X) {
        writeCur(to, enabled);
        if (useBulk && rising)
            bulk(X, &to, enabled);
        advance();
    }
}

void GroupCursor::skipBefore(qint64 X) {
    while (t < X) {
        if (useBulk && rising)
            bulk(X, nullptr, 0);
        advance();
    }
}

void GroupCursor::bulk(qint64 X, const Target* to, ChannelMask enabled) {
    if (to)
        bulkRun<true>(X, to->out, to->shift, enabled);
    else
        bulkRun<false>(X, nullptr, 0, 0);
}

template <bool Write>
void GroupCursor::bulkRun(qint64 X, PlotChunkWriter* out, qint64 shift, ChannelMask enabled) {
    const int n = in.buffered();
    const int limit = Write ? std::min(n, out->room()) : n;
    if (limit <= 0)
        return;
    const char* p = in.bytes();
    char* dst = Write ? out->space() : nullptr;
    const quint32 shift32 = quint32(quint64(shift));
    const unsigned allowed = Write ? enabled : 0xFF;

    // One pass over the longest run whose (time, channel) keys strictly increase from the
    // current group's time on (whole groups in channel order, each later than the one
    // before) and whose channels are all written. Every record is written as it comes; only
    // those of whole groups are committed. Few live values and no branch on group starts, as
    // group sizes follow no pattern.
    // Whole blocks that pass are checked and moved in one call; the first block that does not
    // is left to the record-by-record loop below, from its start.
    const RunBlockCheck check{runKey(qint32(t), 0xFF), runEndKey(X), ChannelMask(allowed), shift32};
    const RunBlockResult blocks = checkRunBlocks(p, dst, limit, check);
    bool usable[256] = {};
    for (int c = 0; c < PlotChannelCount; ++c)
        usable[c] = (allowed >> c) & 1;
    int i = blocks.records;
    ChannelMask seen = blocks.seen;
    qint64 key = blocks.lastKey;
    for (; i < limit; ++i) {
        const Word w = Word::at(p, i);
        const unsigned channel = w.channel();
        const qint64 k = runKey(w.time(), channel);
        // k lies strictly between key and the end key: one unsigned comparison.
        if (!usable[channel] |
            (quint64(k) - quint64(key) - 1 >= quint64(check.endKey) - quint64(key) - 1))
            break;
        seen |= ChannelMask(1u << channel);
        key = k;
        if constexpr (Write)
            qToLittleEndian<quint64>((w.bits & 0xFFFFFFFF00000000ull) |
                                         quint32(quint32(w.bits) + shift32),
                                     dst + qsizetype(i) * PlotRecord::Size);
    }
    if (i == 0)
        return;
    const qint32 lastTime = qint32(key >> 32);
    int groupStart = i - 1; // of the group that record i - 1 belongs to
    while (groupStart > 0 && Word::at(p, groupStart - 1).time() == lastTime)
        --groupStart;
    // The run's last group is whole when the next record, still in the buffer, starts a new
    // one. Otherwise it may go on (past the buffer, or after a record that is skipped, out of
    // order or not written) and is left to the plain walk.
    int taken = groupStart;
    if (i < n) {
        const Word next = Word::at(p, i);
        if (next.channel() < PlotChannelCount && next.time() != lastTime)
            taken = i;
    }
    if (taken == 0)
        return;
    const Word last = Word::at(p, taken - 1);
    if constexpr (Write)
        out->commit(taken, qint32(quint32(last.bits) + shift32));
    in.take(taken);

    // The held state: every channel's last record in the run (a channel seen only in the
    // part left over is looked for down to the run's start, and not found).
    ChannelMask missing = seen;
    ChannelMask found = 0;
    for (int j = taken - 1; j >= 0 && missing; --j) {
        const Word w = Word::at(p, j);
        const unsigned channel = w.channel();
        if (!(missing & channelBit(int(channel))))
            continue;
        missing &= ChannelMask(~channelBit(int(channel)));
        found |= channelBit(int(channel));
        PlotRecord& slot = cur.Slots[channel];
        slot.Time = w.time();
        slot.Channel = quint8(channel);
        slot.Reserved = quint8(w.bits >> 40);
        slot.Value = quint16(w.bits >> 48);
    }
    cur.Filled |= found;
    // cur is now the run's last group.
    t = last.time();
    cur.Placed = 0;
    cur.Count = 0;
    for (int j = taken - 1; j >= 0 && Word::at(p, j).time() == t; --j) {
        cur.Placed |= channelBit(int(Word::at(p, j).channel()));
        ++cur.Count;
    }
    lastGroupTime = t;
    latest = t;
    prev = cur;
}

} // namespace plotpass
