#include "graph/GraphPointList.h"

#include <algorithm>
#include <new>

void GraphPointList::growFor(qsizetype more) {
    if (!Reserve(std::max<qsizetype>({64, capacity + capacity / 2, count + more})))
        throw std::bad_alloc();
}

bool GraphPointList::Reserve(qsizetype n) {
    if (n <= capacity)
        return true;
    if (!offsets.Reserve(n) || !values.Reserve(wideValues ? 0 : n) ||
        !blocks.Reserve((n >> BlockShift) + 1) || (wideValues && !values32.Reserve(n)))
        return false;
    capacity = n;
    return true;
}

void GraphPointList::startBlock(qint32 time) {
    blocks.Append({time, -1});
    lastBase = time;
    lastWide = false;
}

void GraphPointList::putWideTime(qsizetype n, qint32 time) {
    Block& b = blocks.MutableData()[blocks.Size() - 1];
    if (!lastWide) {
        // The block's times no longer fit in offsets from its first: it keeps them whole.
        b.Wide = qint32(wideTimes.Size());
        qint32* out = wideTimes.BeginAppend(BlockSize);
        const qsizetype first = n & ~(BlockSize - 1);
        for (qsizetype i = first; i < n; ++i)
            *out++ = b.Base + qint32(offsets[i]);
        wideTimes.EndAppend(out + (BlockSize - (n - first)));
        lastWide = true;
    }
    wideTimes.MutableData()[b.Wide + (n & (BlockSize - 1))] = time;
    offsets.MutableData()[n] = 0;
}

void GraphPointList::putWideValue(qsizetype n, qint32 value) {
    if (!wideValues) {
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
    offsets.Resize(count);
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
    lastBase = 0;
    lastWide = false;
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
    const qsizetype kept = ((n - 1) >> BlockShift) + 1;
    blocks.Resize(kept);
    // Wide blocks after the kept ones give back their times.
    qsizetype wideEnd = 0;
    for (qsizetype b = 0; b < kept; ++b)
        if (blocks[b].Wide >= 0)
            wideEnd = blocks[b].Wide + BlockSize;
    wideTimes.Resize(wideEnd);
    lastBase = blocks[kept - 1].Base;
    lastWide = blocks[kept - 1].Wide >= 0;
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

qint64 GraphPointList::MemoryBytes() const {
    return qint64(offsets.Capacity()) * 2 + qint64(values.Capacity()) * 2 +
           qint64(values32.Capacity()) * 4 + qint64(blocks.Capacity()) * qint64(sizeof(Block)) +
           qint64(wideTimes.Capacity()) * 4;
}
