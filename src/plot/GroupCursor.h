#pragma once
// The edit passes' walk over a plot stream, group by group, with the held state. Used only by
// EditPasses.cpp (and its tests).

#include "plot/PlotStream.h"

#include <limits>

namespace plotpass {

constexpr qint64 EndOfStream = std::numeric_limits<qint64>::max();

// One output of a write: where to, and shifted by how much.
struct Target {
    PlotChunkWriter* out;
    qint64 shift;
};

// t is the current group's time, EndOfStream once the stream is used up; cur then keeps the
// final held state, so loops of the form "while t < T" end on any stream.
class GroupCursor {
public:
    GroupCursor(PlotChunkReader& reader, bool bulk);

    // prev := cur, then the next group into cur.
    void advance();
    // The values held at time T: the group at T itself, or else the state before the first
    // group after T.
    bool heldIsCur(qint64 T) const { return t == T; }
    const PlotGroup& held(qint64 T) const { return heldIsCur(T) ? cur : prev; }

    // The current group, shifted.
    void writeCur(Target to, ChannelMask enabled) const;
    // while (t < X) { writeCur(to, enabled); advance(); }
    void copyBefore(qint64 X, Target to, ChannelMask enabled);
    // while (t < X) advance();
    void skipBefore(qint64 X);

    qint64 t = EndOfStream;
    PlotGroup cur;
    PlotGroup prev;
    qint64 lastGroupTime = 0; // of the last group read (0 before any)

private:
    void read();
    // Takes the whole groups that follow cur in the reader's buffer while they are
    // well-formed (channels ascending within a group, times rising) and before X, in one
    // word-at-a-time loop, writing them to `to` if given. cur becomes the last of them and
    // prev equals cur, ready for advance(). Exactly what the plain walk would do.
    void bulk(qint64 X, const Target* to, ChannelMask enabled);
    template <bool Write>
    void bulkRun(qint64 X, PlotChunkWriter* out, qint64 shift, ChannelMask enabled);

    PlotChunkReader& in;
    bool useBulk;
    bool more = true;
    bool rising = true; // every group so far later than all before it
    qint64 latest = std::numeric_limits<qint64>::min();
};

} // namespace plotpass
