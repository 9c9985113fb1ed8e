#include "graph/GraphLinePyramid.h"

#include "platform/LargeBuffer.h"

#include <algorithm>

namespace {

GraphLinePyramid::Extremes merge(GraphLinePyramid::Extremes a, GraphLinePyramid::Extremes b) {
    return {std::min(a.Low, b.Low), std::max(a.High, b.High)};
}

} // namespace

void GraphLinePyramid::Build(const TGraphLine& line) {
    Clear();
    points = line.Count();
    const TGraphPoint* p = line.Points().data();
    // Exact sizes up front: the levels together hold at most points / 8 blocks.
    qsizetype total = 0;
    for (qsizetype n = points >> BaseShift; n > 0; n /= 2)
        total += n;
    blocks.reserve(size_t(total));
    adviseLargeBuffer(blocks.data(), blocks.capacity() * sizeof(Extremes));
    const qsizetype base = points >> BaseShift;
    if (base == 0)
        return;
    levelStart.push_back(0);
    for (qsizetype b = 0; b < base; ++b) {
        const TGraphPoint* q = p + (b << BaseShift);
        Extremes e{q[0].Y, q[0].Y};
        for (int i = 1; i < (1 << BaseShift); ++i)
            e = {std::min(e.Low, q[i].Y), std::max(e.High, q[i].Y)};
        blocks.push_back(e);
    }
    for (qsizetype below = base; below / 2 > 0; below /= 2) {
        const qsizetype from = levelStart.back();
        levelStart.push_back(qsizetype(blocks.size()));
        for (qsizetype b = 0; b < below / 2; ++b)
            blocks.push_back(merge(blocks[size_t(from + 2 * b)], blocks[size_t(from + 2 * b + 1)]));
    }
}

void GraphLinePyramid::Clear() {
    std::vector<Extremes>().swap(blocks);
    levelStart.clear();
    points = 0;
}

GraphLinePyramid::Extremes GraphLinePyramid::Range(const TGraphLine& line, qsizetype from,
                                                   qsizetype to) const {
    constexpr qsizetype blockSize = qsizetype(1) << BaseShift;
    const TGraphPoint* p = line.Points().data();
    Extremes e{p[from].Y, p[from].Y};
    auto take = [&](qsizetype i) { e = {std::min(e.Low, p[i].Y), std::max(e.High, p[i].Y)}; };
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
        e = merge(e, blocks[size_t(levelStart[size_t(k)] + (i >> (BaseShift + k)))]);
        i += blockSize << k;
    }
    while (i < to)
        take(i++);
    return e;
}
