#pragma once
// A channel's point list in a compact form: 2 to 4 bytes a point instead of 8, so that opening
// a long recording writes a quarter to half as much fresh memory.
//
// Points come in blocks of 256. A block keeps the time of its first point; the times of its
// points are either evenly spaced from it (a channel recorded every second, or every n
// seconds: nothing more is kept), or 16-bit offsets from it in a side array, or, when they
// span more than 65535 s (a channel recorded rarely, or times going back in a damaged file),
// whole in another. Values are 16-bit offsets from the list's value base (the lowest value of
// the channel's range: -32768 for signed channels, 0 for the others), which holds every value
// a plot record can give; a value outside base .. base + 65535 (only a list filled by hand
// can have one) turns the list to full 32-bit values. X and Y give back exactly the points
// appended, so what is drawn from the list does not change by a pixel.
//
// It has no point limit and takes its storage from LargeArray.

#include "platform/LargeArray.h"

#include <algorithm>

#include <QtGlobal>

struct TGraphPoint {
    qint32 X = 0;
    qint32 Y = 0;
    friend bool operator==(const TGraphPoint&, const TGraphPoint&) = default;
};

class GraphPointList {
public:
    static constexpr int BlockShift = 8;
    static constexpr qsizetype BlockSize = qsizetype(1) << BlockShift;
    static constexpr qint32 SignedValueBase = -32768;

    GraphPointList() = default;
    GraphPointList(const GraphPointList&) = delete;
    GraphPointList& operator=(const GraphPointList&) = delete;
    GraphPointList(GraphPointList&&) = default;
    GraphPointList& operator=(GraphPointList&&) = default;

    qsizetype Count() const { return count; }
    qint32 X(qsizetype i) const {
        const Block& b = blocks[i >> BlockShift];
        const qint32 k = qint32(i & (BlockSize - 1));
        if (b.At < 0)
            return b.Base + k * qint32(b.Step);
        return b.Wide ? wideTimes[b.At + k] : b.Base + qint32(offsets[b.At + k]);
    }
    qint32 Y(qsizetype i) const { return wideValues ? values32[i] : valueBase + qint32(values[i]); }
    TGraphPoint operator[](qsizetype i) const { return {X(i), Y(i)}; }
    TGraphPoint Back() const { return (*this)[count - 1]; }

    // Searches of points whose times never go back: the index of the first point later than
    // t, or at or after t, among the points [from, to) (to -1: the end); to when none is.
    qsizetype FirstAfter(qint64 t, qsizetype from = 0, qsizetype to = -1) const {
        return firstWhere(from, to, [t](qint32 x) { return x > t; });
    }
    qsizetype FirstAtOrAfter(qint64 t, qsizetype from = 0, qsizetype to = -1) const {
        return firstWhere(from, to, [t](qint32 x) { return x >= t; });
    }

    // The values as stored, for loops over many points: when ValuesAre16Bit, value i is
    // ValueBase() + Values16()[i].
    bool ValuesAre16Bit() const { return !wideValues; }
    const quint16* Values16() const { return values.Data(); }
    qint32 ValueBase() const { return valueBase; }

    void AddPoint(TGraphPoint p) {
        if (count == capacity)
            grow();
        Put(p.X, p.Y);
    }
    // Appends unless the last point is the same point.
    void AddPointIfChanged(TGraphPoint p) {
        if (count == 0 || !(Back() == p))
            AddPoint(p);
    }
    // Appends within the room reserved (Reserve): the loader's loop.
    void Put(qint32 time, qint32 value) {
        const qsizetype n = count;
        if ((n & (BlockSize - 1)) == 0)
            startBlock(time);
        else
            putTime(n, time);
        const qint64 v = qint64(value) - valueBase;
        if (wideValues || quint64(v) > 0xFFFF)
            putWideValue(n, value);
        else
            values.MutableData()[n] = quint16(v);
        count = n + 1;
    }

    // Appends m points at the times first, first + step, ... (0 < step <= 65535) with the
    // values value(0), ..., value(m - 1): a loader's way for a stretch of a recording whose
    // channel came at even spaces. The points go in as Put would put them one by one, a block's
    // worth of values at a time where the times continue evenly spaced blocks.
    template <typename Value> void PutEven(qint32 first, qint32 step, qsizetype m, Value value);

    // A loader's way in for many points (after ReserveMore): keeps the list's cursor in
    // registers and takes the common point (within a block, its time the block's next evenly
    // spaced one or fitting its 16-bit offsets, its value fitting 16 bits) without calling
    // out; Finish hands the count back to the list.
    class Appender {
    public:
        Appender() = default;
        explicit Appender(GraphPointList& l) : list(&l) { load(); }
        void Put(qint32 time, qint32 value) {
            const qint64 dv = qint64(value) - valueBase;
            if ((n & (BlockSize - 1)) != 0 && narrowValues && quint64(dv) <= 0xFFFF) {
                if (time == expected) {
                    values[n++] = quint16(dv);
                    expected += step;
                    return;
                }
                const qint64 dt = qint64(time) - base;
                if (blockOffsets && quint64(dt) <= 0xFFFF) {
                    blockOffsets[n & (BlockSize - 1)] = quint16(dt);
                    values[n++] = quint16(dv);
                    return;
                }
            }
            list->count = n;
            list->Put(time, value);
            load();
        }
        void Finish() {
            if (list)
                list->count = n;
        }

    private:
        void load();
        GraphPointList* list = nullptr;
        quint16* values = nullptr;
        quint16* blockOffsets = nullptr; // the last block's offsets, when it keeps them
        qsizetype n = 0;
        qint64 expected = 0; // the next evenly spaced time of the last block, else none
        qint64 step = 0;
        qint32 base = 0;
        qint32 valueBase = 0;
        bool narrowValues = false;
    };

    // The lowest value the list holds in 16 bits; set while the list is empty (else ignored).
    void SetValueBase(qint32 base) {
        if (count == 0)
            valueBase = base;
    }
    void Clear();
    // Keeps the first n points.
    void Truncate(qsizetype n);
    // Room for n points in all; false when the memory cannot be had.
    bool Reserve(qsizetype n);
    // Room for `more` points beyond those held (growing by half at least); throws
    // std::bad_alloc when the memory cannot be had.
    void ReserveMore(qsizetype more) {
        if (count + more > capacity)
            growFor(more);
    }
    // Gives back the room beyond the points held.
    void ShrinkToFit();
    qsizetype Capacity() const { return capacity; }
    // Bytes of memory held.
    qint64 MemoryBytes() const;

private:
    template <typename Later> qsizetype firstWhere(qsizetype lo, qsizetype hi, Later later) const {
        if (hi < 0)
            hi = count;
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (later(X(mid)))
                hi = mid;
            else
                lo = mid + 1;
        }
        return lo;
    }

    struct Block {
        qint32 Base = 0; // time of the block's first point
        // -1: point k's time is Base + k * Step; else the index of the block's BlockSize
        // times in wideTimes (Wide) or of their offsets from Base in offsets.
        qint32 At = -1;
        quint16 Step = 0;
        bool Wide = false;
    };
    // Whether the last block continues evenly spaced by step with a point at time t (setting
    // the spacing when t is its second point).
    bool continuesEvenly(qint64 t, qint32 step);
    void grow() { growFor(1); }
    void growFor(qsizetype more);
    void startBlock(qint32 time);
    void putTime(qsizetype n, qint32 time);
    void putWideValue(qsizetype n, qint32 value);
    void sync(); // the arrays' sizes from count and the blocks

    LargeArray<quint16> offsets;  // BlockSize entries per block with offsets
    LargeArray<qint32> wideTimes; // BlockSize entries per wide block
    LargeArray<quint16> values;
    LargeArray<Block> blocks;
    LargeArray<qint32> values32; // every value, once the list holds one beyond 16 bits
    qsizetype count = 0;
    qsizetype capacity = 0;
    qint32 valueBase = SignedValueBase;
    bool wideValues = false;
};

template <typename Value>
void GraphPointList::PutEven(qint32 first, qint32 step, qsizetype m, Value value) {
    ReserveMore(m);
    for (qsizetype g = 0; g < m;) {
        const qsizetype k = count & (BlockSize - 1);
        const qint64 t = qint64(first) + qint64(g) * step;
        if (k == 0) {
            startBlock(qint32(t));
            blocks.MutableData()[blocks.Size() - 1].Step = quint16(step);
        } else if (!continuesEvenly(t, step)) {
            Put(qint32(t), value(g++));
            continue;
        }
        // The rest of the block: times evenly spaced, nothing to keep for them.
        const qsizetype stretch = std::min(m - g, BlockSize - k);
        if (wideValues) {
            qint32* out = values32.MutableData() + count;
            for (qsizetype x = 0; x < stretch; ++x)
                out[x] = value(g + x);
            count += stretch;
            g += stretch;
            continue;
        }
        quint16* out = values.MutableData() + count;
        qsizetype x = 0;
        for (; x < stretch; ++x) {
            const qint64 v = qint64(value(g + x)) - valueBase;
            if (quint64(v) > 0xFFFF)
                break;
            out[x] = quint16(v);
        }
        count += x;
        g += x;
        if (x < stretch) { // a value beyond 16 bits: the list keeps its values whole from here
            putWideValue(count, value(g));
            ++count;
            ++g;
        }
    }
}
