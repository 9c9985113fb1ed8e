#include "graph/GraphLinePyramid.h"

#include <algorithm>
#include <new>

namespace {

GraphLinePyramid::Extremes merge(GraphLinePyramid::Extremes a, GraphLinePyramid::Extremes b) {
    return {std::min(a.Low, b.Low), std::max(a.High, b.High)};
}

// The lowest level's blocks [from, to) of a list: the extremes of its points, block by block.
void lowestLevel(const GraphPointList& line, qsizetype from, qsizetype to,
                 GraphLinePyramid::Extremes* out) {
    constexpr int size = 1 << GraphLinePyramid::BaseShift;
    if (line.ValuesAre16Bit()) {
        // The stored 16-bit values keep their order: their extremes, moved by the base.
        const quint16* v = line.Values16();
        const qint32 base = line.ValueBase();
        for (qsizetype b = from; b < to; ++b) {
            const quint16* q = v + (b << GraphLinePyramid::BaseShift);
            quint16 low = q[0], high = q[0];
            for (int i = 1; i < size; ++i) {
                low = std::min(low, q[i]);
                high = std::max(high, q[i]);
            }
            *out++ = {base + qint32(low), base + qint32(high)};
        }
        return;
    }
    for (qsizetype b = from; b < to; ++b) {
        const qsizetype q = b << GraphLinePyramid::BaseShift;
        qint32 low = line.Y(q), high = line.Y(q);
        for (int i = 1; i < size; ++i) {
            low = std::min(low, line.Y(q + i));
            high = std::max(high, line.Y(q + i));
        }
        *out++ = {low, high};
    }
}

} // namespace

void GraphLinePyramid::Build(const GraphPointList& line) {
    Start(line.Count());
    Extend(line);
    Finish(line);
}

void GraphLinePyramid::Start(qsizetype maxPoints) {
    Clear();
    // Room for the lowest level: what it does not use costs address space only.
    blocks.Reserve(maxPoints >> BaseShift);
}

void GraphLinePyramid::Resume(qsizetype kept) {
    const qsizetype base = points >> BaseShift; // the lowest level's blocks, stored first
    // The upper levels' room serves the lowest level's new blocks.
    blocks.Truncate(std::min(base, kept >> BaseShift));
    levelStart.clear();
    grown.clear();
    points = 0; // not usable until Finish
}

void GraphLinePyramid::Extend(const GraphPointList& line) {
    const qsizetype done = blocks.Size();
    const qsizetype whole = line.Count() >> BaseShift;
    if (whole <= done)
        return;
    Extremes* out = blocks.BeginAppend(whole - done);
    lowestLevel(line, done, whole, out);
    out += whole - done;
    blocks.EndAppend(out);
}

void GraphLinePyramid::Finish(const GraphPointList& line) {
    Extend(line);
    points = line.Count();
    levelStart.clear();
    grown.clear();
    const qsizetype base = points >> BaseShift;
    if (base == 0) {
        blocks.Clear();
        return;
    }
    // The levels together hold at most 2 * points / 32 blocks: exactly that much room.
    qsizetype total = 0;
    for (qsizetype n = base; n > 0; n /= 2)
        total += n;
    if (!blocks.Reserve(total))
        throw std::bad_alloc();
    levelStart.push_back(0);
    for (qsizetype below = base; below / 2 > 0; below /= 2) {
        const qsizetype from = levelStart.back();
        levelStart.push_back(blocks.Size());
        Extremes* out = blocks.BeginAppend(below / 2);
        const Extremes* in = blocks.Data() + from;
        for (qsizetype b = 0; b < below / 2; ++b)
            *out++ = merge(in[2 * b], in[2 * b + 1]);
        blocks.EndAppend(out);
    }
    blocks.ShrinkToFit();
}

void GraphLinePyramid::Clear() {
    blocks.Clear();
    levelStart.clear();
    grown.clear();
    points = 0;
}

void GraphLinePyramid::growRoom(qsizetype lowest) {
    // Room for `lowest` blocks on the lowest level (a power of two) and half as many on each
    // level above, the levels one after the other as Range reads them.
    std::vector<qsizetype> starts;
    qsizetype total = 0;
    for (qsizetype n = lowest; n > 0; n /= 2) {
        starts.push_back(total);
        total += n;
    }
    LargeArray<Extremes> next;
    if (!next.Reserve(total))
        throw std::bad_alloc();
    next.Resize(total);
    grown.resize(starts.size(), 0);
    for (size_t k = 0; k < levelStart.size(); ++k)
        std::copy_n(blocks.Data() + levelStart[k], grown[k], next.MutableData() + starts[k]);
    blocks = std::move(next);
    levelStart = std::move(starts);
}

void GraphLinePyramid::Grow(const GraphPointList& line) {
    if (grown.empty()) {
        Clear();
        growRoom(64);
    }
    const qsizetype whole = line.Count() >> BaseShift;
    if (whole > grown[0]) {
        qsizetype room = qsizetype(1) << (levelStart.size() - 1);
        if (whole > room) {
            while (room < whole)
                room *= 2;
            growRoom(room);
        }
        Extremes* level = blocks.MutableData();
        lowestLevel(line, grown[0], whole, level + grown[0]);
        grown[0] = whole;
        // Each level above takes the pairs below it that are now complete; a level that
        // gains none leaves those above it as they are (half the batches stop at the
        // second level, a quarter at the third...: constant work a block on average).
        for (size_t k = 1; k < levelStart.size(); ++k) {
            const qsizetype complete = grown[k - 1] / 2;
            if (complete == grown[k])
                break;
            const Extremes* below = level + levelStart[k - 1];
            Extremes* here = level + levelStart[k];
            for (qsizetype b = grown[k]; b < complete; ++b)
                here[b] = merge(below[2 * b], below[2 * b + 1]);
            grown[k] = complete;
        }
    }
    points = line.Count();
}

GraphLinePyramid::Extremes GraphLinePyramid::Range(const GraphPointList& line, qsizetype from,
                                                   qsizetype to) const {
    constexpr qsizetype blockSize = qsizetype(1) << BaseShift;
    Extremes e{line.Y(from), line.Y(from)};
    auto take = [&](qsizetype i) {
        const qint32 y = line.Y(i);
        e = {std::min(e.Low, y), std::max(e.High, y)};
    };
    qsizetype i = from;
    // Loose points up to the first block boundary.
    while (i < to && (i & (blockSize - 1)) != 0)
        take(i++);
    const int levels = int(levelStart.size());
    while (levels > 0 && i + blockSize <= to) {
        // The largest block that starts at i and ends by to.
        int k = 0;
        while (k + 1 < levels && (i & ((blockSize << (k + 1)) - 1)) == 0 &&
               i + (blockSize << (k + 1)) <= to)
            ++k;
        e = merge(e, blocks[levelStart[size_t(k)] + (i >> (BaseShift + k))]);
        i += blockSize << k;
    }
    while (i < to)
        take(i++);
    return e;
}
