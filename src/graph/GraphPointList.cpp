/*
 * Stores points in blocks of 256 that begin with computed, evenly spaced times and move to stored
 * 16-bit offsets, or to full 32-bit times, once a point breaks the pattern. Within a block this
 * only goes towards the wider form. Appending writes straight into reserved room and advances only
 * the count, so the value arrays' own sizes lag until sync brings them into line before a
 * truncated or shrunk list is settled. The Appender caches pointers into these arrays and reloads
 * them after each point it hands to the list's own Put.
 */
#include "graph/GraphPointList.h"

#include <algorithm>
#include <limits>
#include <new>

void GraphPointList::growFor(qsizetype more) {
    if (!Reserve(std::max<qsizetype>({64, capacity + capacity / 2, count + more})))
        throw std::bad_alloc();
}

// The capacity is raised only once every array has its room, so a failed call leaves the old limit
// in force. Offsets and wide times are not reserved here; they grow a block at a time.
bool GraphPointList::Reserve(qsizetype n) {
    if (n <= capacity)
        return true;
    if (!values.Reserve(wideValues ? 0 : n) ||
        !blocks.Reserve((n >> BlockShift) + 1) || (wideValues && !values32.Reserve(n)))
        return false;
    capacity = n;
    return true;
}

void GraphPointList::startBlock(qint32 time) {
    blocks.Append({time, -1, 0, false});
}

// Must run before the count includes the new point, as the count gives the point's index k in the
// block. With base 100 and step 5, point 3 has to be at 115.
bool GraphPointList::continuesEvenly(qint64 t, qint32 step) {
    Block& b = blocks.MutableData()[blocks.Size() - 1];
    if (b.At >= 0)
        return false;
    const qsizetype k = count & (BlockSize - 1);
    if (k == 1 && t - b.Base == step) {
        b.Step = quint16(step);
        return true;
    }
    return k > 1 && b.Step == step && t == qint64(b.Base) + qint64(k) * step;
}

void GraphPointList::putTime(qsizetype n, qint32 time) {
    Block& b = blocks.MutableData()[blocks.Size() - 1];
    const qint32 k = qint32(n & (BlockSize - 1));
    const qint64 dt = qint64(time) - b.Base;
    if (b.At < 0) {
        // The second point sets the spacing; the others keep to it or end it.
        const qint64 step = k == 1 ? dt : b.Step;
        // A block may run evenly past 65535 s, since only its step has to fit 16 bits.
        if (step >= 0 && step <= 0xFFFF && continuesEvenly(time, qint32(step)))
            return;
        // The block keeps its times from here: as offsets while they fit, else whole.
        const bool fits = dt >= 0 && dt <= 0xFFFF && qint64(k - 1) * b.Step <= 0xFFFF;
        // The earlier points must fit as well: with step 300, a break at point 220 finds point 219
        // at offset 65700, so the block goes wide even if the new time is near the base.
        if (fits) {
            b.At = qint32(offsets.Size());
            quint16* out = offsets.BeginAppend(BlockSize);
            for (qint32 j = 0; j < k; ++j)
                out[j] = quint16(j * b.Step);
            // All 256 slots are taken at once, so later points of the block are written in place.
            offsets.EndAppend(out + BlockSize);
        } else {
            b.At = qint32(wideTimes.Size());
            b.Wide = true;
            qint32* out = wideTimes.BeginAppend(BlockSize);
            for (qint32 j = 0; j < k; ++j)
                out[j] = b.Base + j * qint32(b.Step);
            wideTimes.EndAppend(out + BlockSize);
        }
    } else if (!b.Wide && (dt < 0 || dt > 0xFFFF)) {
        // The offsets no longer reach: the block keeps its times whole. Its offsets were the
        // last ones taken, so their room goes back.
        const qint32 from = b.At;
        b.At = qint32(wideTimes.Size());
        b.Wide = true;
        qint32* out = wideTimes.BeginAppend(BlockSize);
        for (qint32 j = 0; j < k; ++j)
            out[j] = b.Base + qint32(offsets[from + j]);
        wideTimes.EndAppend(out + BlockSize);
        offsets.Truncate(from);
    }
    if (b.Wide)
        wideTimes.MutableData()[b.At + k] = time;
    else
        offsets.MutableData()[b.At + k] = quint16(dt);
}

void GraphPointList::putWideValue(qsizetype n, qint32 value) {
    if (!wideValues) {
        // Room for the full capacity, because later appends check only that limit.
        if (!values32.Reserve(capacity))
            throw std::bad_alloc();
        qint32* out = values32.MutableData();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = valueBase + qint32(values[i]);
        values.Clear();
        wideValues = true;
    }
    values32.MutableData()[n] = value;
}

void GraphPointList::sync() {
    // The side arrays end with the last block that keeps its times there.
    qsizetype offsetsEnd = 0, wideEnd = 0;
    // Blocks take side room in order, so the last block of each kind marks its array's end: At 512
    // gives 768.
    for (qsizetype b = blocks.Size() - 1; b >= 0 && (offsetsEnd == 0 || wideEnd == 0); --b) {
        const Block& k = blocks[b];
        if (k.At < 0)
            continue;
        qsizetype& end = k.Wide ? wideEnd : offsetsEnd;
        if (end == 0)
            end = k.At + BlockSize;
    }
    offsets.Resize(offsetsEnd);
    wideTimes.Resize(wideEnd);
    if (wideValues)
        values32.Resize(count);
    else
        values.Resize(count);
}

void GraphPointList::Clear() {
    offsets.Clear();
    values.Clear();
    blocks.Clear();
    wideTimes.Clear();
    values32.Clear();
    count = 0;
    capacity = 0;
    wideValues = false;
}

void GraphPointList::Truncate(qsizetype n) {
    if (n >= count)
        return;
    if (n <= 0) {
        const qint32 base = valueBase;
        Clear();
        valueBase = base;
        return;
    }
    count = n;
    // Blocks after the kept ones give back their times.
    blocks.Resize(((n - 1) >> BlockShift) + 1);
    sync();
}

void GraphPointList::ShrinkToFit() {
    if (count == 0) {
        const qint32 base = valueBase;
        Clear();
        valueBase = base;
        return;
    }
    sync();
    offsets.ShrinkToFit();
    values.ShrinkToFit();
    values32.ShrinkToFit();
    blocks.ShrinkToFit();
    wideTimes.ShrinkToFit();
    capacity = count;
}

void GraphPointList::Appender::load() {
    values = list->values.MutableData();
    n = list->count;
    valueBase = list->valueBase;
    narrowValues = !list->wideValues;
    blockOffsets = nullptr;
    // Stays unmatched for a block's second point, which has yet to set the spacing, and for blocks
    // with stored times.
    expected = std::numeric_limits<qint64>::min(); // no time is
    const qint32 k = qint32(n & (BlockSize - 1));
    if (k == 0)
        return; // the next point starts a block
    const Block& b = list->blocks.Back();
    base = b.Base;
    if (b.At < 0 && k > 1) {
        step = b.Step;
        expected = qint64(b.Base) + qint64(k) * b.Step;
    } else if (b.At >= 0 && !b.Wide) {
        blockOffsets = list->offsets.MutableData() + b.At;
    }
}

qint64 GraphPointList::MemoryBytes() const {
    return qint64(offsets.Capacity()) * 2 + qint64(values.Capacity()) * 2 +
           qint64(values32.Capacity()) * 4 + qint64(blocks.Capacity()) * qint64(sizeof(Block)) +
           qint64(wideTimes.Capacity()) * 4;
}
