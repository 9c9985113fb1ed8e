#include "plot/GroupCursor.h"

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
    const int n = in.buffered();
    const int limit = to ? std::min(n, to->out->room()) : n;
    if (limit <= 0)
        return;
    const char* p = in.bytes();

    // The longest run whose (time, channel) keys strictly increase from the current group's
    // time on: whole groups in channel order, each later than the one before.
    qint64 key = (qint64(t) << 8) | 0xFF;
    int i = 0, groupStart = 0;
    qint32 lastTime = 0;
    for (; i < limit; ++i) {
        const Word w = Word::at(p, i);
        const unsigned channel = w.channel();
        const qint32 time = w.time();
        if (channel >= PlotChannelCount || time >= X)
            break;
        const qint64 k = (qint64(time) << 8) | channel;
        if (k <= key)
            break;
        if (i == 0 || time != lastTime)
            groupStart = i;
        key = k;
        lastTime = time;
    }
    if (i == 0)
        return;
    // Only whole groups: the run's last group is whole when the next record, still in the
    // buffer, starts a new one. Otherwise it may go on (past the buffer, or after a record
    // that is skipped or out of order) and is left to the plain walk.
    bool whole = false;
    if (i < n) {
        const Word next = Word::at(p, i);
        whole = next.channel() < PlotChannelCount && next.time() != lastTime;
    }
    const int taken = whole ? i : groupStart;
    if (taken == 0)
        return;

    char* dst = to ? to->out->space() : nullptr;
    int written = 0;
    qint32 writtenTime = 0;
    for (int j = 0; j < taken; ++j) {
        const Word w = Word::at(p, j);
        const unsigned channel = w.channel();
        PlotRecord& slot = cur.Slots[channel];
        slot.Time = w.time();
        slot.Channel = quint8(channel);
        slot.Reserved = quint8(w.bits >> 40);
        slot.Value = quint16(w.bits >> 48);
        if (dst && (enabled & channelBit(int(channel)))) {
            writtenTime = qint32(quint32(qint64(w.time()) + to->shift));
            qToLittleEndian<quint64>((w.bits & 0xFFFFFFFF00000000ull) | quint32(writtenTime),
                                     dst + qsizetype(written) * PlotRecord::Size);
            ++written;
        }
    }
    if (to)
        to->out->commit(written, writtenTime);
    in.take(taken);

    // cur is now the run's last group.
    t = Word::at(p, taken - 1).time();
    ChannelMask filled = 0;
    for (int j = 0; j < taken; ++j)
        filled |= channelBit(int(Word::at(p, j).channel()));
    cur.Filled |= filled;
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
