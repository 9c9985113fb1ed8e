#pragma once
// A min/max pyramid over one point list: the lowest and highest value of any run of
// consecutive points in logarithmic time, so that a pixel column holding thousands of points
// costs a few look-ups. Level k holds the extremes of blocks of (32 << k) points; the
// points themselves serve below that, which keeps the pyramid near a quarter of a byte a
// point.

#include "graph/GraphLine.h"
#include "platform/LargeArray.h"

#include <vector>

class GraphLinePyramid {
public:
    static constexpr int BaseShift = 5; // 32 points per block of the lowest level

    struct Extremes {
        qint32 Low = 0;
        qint32 High = 0;
    };

    // Builds the levels for a list (replacing any earlier ones). Must be rebuilt whenever
    // the list changes.
    void Build(const GraphPointList& line);
    // Building while a list is filled, so that each point is read while it is still in the
    // cache: Start, then Extend after each batch of points appended (it adds the lowest
    // level's blocks those points complete), then Finish once the list is whole.
    // maxPoints bounds the points the list will hold.
    void Start(qsizetype maxPoints);
    void Extend(const GraphPointList& line);
    void Finish(const GraphPointList& line);
    // Building on after the list kept only its first `kept` points (a reload after an edit
    // that left them): the lowest level keeps the blocks those points fill, Extend and Finish
    // go on from there.
    void Resume(qsizetype kept);
    // Building on as a list grows without a bound (a recording's lists while it records):
    // after each batch of points appended, the pyramid covers every point of the list, all
    // levels included. Each level keeps room for twice its blocks, moved when it fills up:
    // amortised constant time a point, so the cost of a point does not grow with the list.
    // Starts a pyramid of its own after Clear (or on one built otherwise); Resume, Extend and
    // Finish go on from its lowest level as from any other.
    void Grow(const GraphPointList& line);
    void Clear();
    // Lowest and highest Y among the points [from, to) of the list it was built from;
    // from < to.
    Extremes Range(const GraphPointList& line, qsizetype from, qsizetype to) const;
    // Number of points of the list it was built from.
    qsizetype PointCount() const { return points; }
    qsizetype MemoryBytes() const { return qsizetype(blocks.Capacity() * sizeof(Extremes)); }

private:
    LargeArray<Extremes> blocks;       // all levels, lowest first
    std::vector<qsizetype> levelStart; // index of each level's first block in blocks
    qsizetype points = 0;
    // While growing: the blocks filled on each level (each level has room for levelStart's
    // spacing); empty otherwise.
    std::vector<qsizetype> grown;
    void growRoom(qsizetype lowest);
};
