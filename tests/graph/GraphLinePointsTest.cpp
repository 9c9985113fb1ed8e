// The screen points of a channel's line: where it enters, where it ends, and the fast form
// against visiting every point.

#include "graph/GraphLinePoints.h"

#include "../plot/PlotFixtures.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Plot area from x 30 to 130 (100 pixels), y 0 at the top, 100 at the bottom; voltage at
// scale 1 from 0, so y = 100 - value.
GraphView smallView(qint64 timeOrigin, qint32 timeScale) {
    GraphView v;
    v.PlotWidth = 130;
    // The plot area ends 40 pixels above this height, which puts value 0 at y 100.
    v.PlotHeight = 140;
    v.PlotLeft = 30;
    v.Ticked = channelBit(ChVoltage);
    // The maximum of 100000 lies far beyond the times used here, so it doesn't limit a view. A
    // positive scale is seconds per pixel, a negative one pixels per second.
    v.timeAxis() = {100000, 0, timeOrigin, timeScale};
    return v;
}

GraphPointList lineOf(std::initializer_list<TGraphPoint> points) {
    GraphPointList l;
    for (const TGraphPoint& p : points)
        l.AddPoint(p);
    return l;
}

} // namespace

TEST(GraphLinePoints, EdgesOfTheView) {
    struct Case {
        const char* name;
        GraphPointList line;
        qint64 origin;
        std::vector<TGraphPoint> expected;
    };
    // With origin 60 the value 20 from time 50 is still held, so the line enters at (30, 80), and
    // time 70 gives x 30 + 10 and y 100 - 40. The right edge is exclusive for records: with origin
    // 0, time 100 would fall on x 130, so its value 40 is not used and the line reaches the edge
    // at y 80.
    const Case cases[] = {
        {"only a record at time 0: no line", lineOf({{0, 10}}), 0, {}},
        {"enters at L at its first value",
         lineOf({{0, 10}, {20, 30}, {40, 30}}),
         0,
         {{30, 90}, {50, 70}, {70, 70}}},
        {"view past the end ends at the last record",
         lineOf({{0, 10}, {20, 30}}),
         0,
         {{30, 90}, {50, 70}}},
        {"plot going on runs to the right edge at the last visible value",
         lineOf({{0, 10}, {50, 20}, {100, 40}, {150, 50}}),
         0,
         {{30, 90}, {80, 80}, {130, 80}}},
        {"enters at the value held at the origin",
         lineOf({{0, 10}, {50, 20}, {70, 40}}),
         60,
         {{30, 80}, {40, 60}}},
        {"view wholly past the plot draws nothing", lineOf({{0, 10}, {50, 20}}), 60, {}},
        {"points on one pixel are kept once",
         lineOf({{0, 10}, {5, 10}, {5, 10}, {6, 10}}),
         0,
         {{30, 90}, {35, 90}, {36, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GraphView v = smallView(c.origin, 1);
        GraphLinePyramid pyramid;
        pyramid.Build(c.line);
        // So few points share a column that the fast form has nothing to drop, and both forms must
        // give the same list.
        EXPECT_EQ(pointsOf(lineScreenPointsAll(v, ChVoltage, c.line)), c.expected);
        EXPECT_EQ(pointsOf(lineScreenPoints(v, ChVoltage, c.line, pyramid)), c.expected);
    }
}

TEST(GraphLinePoints, AColumnOfManyPointsBecomesItsFirstExtremesAndLast) {
    // Scale 100: times 1..99 fall on x 30, 100..199 on x 31.
    GraphView v = smallView(0, 100);
    GraphPointList l;
    l.AddPoint({0, 50});
    // 37 and 41 have no common factor, so any 41 times in a row give every remainder from 0 to 40.
    // The column therefore surely holds both 30 and 70.
    for (int t = 1; t < 100; ++t)
        l.AddPoint({t, 50 + (t * 37) % 41 - 20}); // values 30..70
    l.AddPoint({100, 55});
    GraphLinePyramid pyramid;
    pyramid.Build(l);
    const std::vector<TGraphPoint> fast = pointsOf(lineScreenPoints(v, ChVoltage, l, pyramid));
    // Index and time are the same in this line, so index 99 is the last record on x 30. Its value
    // is 50 + 14 - 20 = 44, which gives y 56.
    const qint32 lastY = 100 - l[99].Y;
    // Enters at (30, 50); the column's first point; its extremes; its last; the next column.
    ASSERT_EQ(fast.size(), 6u);
    EXPECT_EQ(fast[0], (TGraphPoint{30, 50}));
    EXPECT_EQ(fast[1], (TGraphPoint{30, 100 - l[1].Y}));
    // The two extremes may come in either order, so they are compared as a pair. The smallest y,
    // 30, belongs to the highest value, 70.
    EXPECT_EQ(std::min(fast[2].Y, fast[3].Y), 30);
    EXPECT_EQ(std::max(fast[2].Y, fast[3].Y), 70);
    EXPECT_EQ(fast[4], (TGraphPoint{30, lastY}));
    EXPECT_EQ(fast[5], (TGraphPoint{31, 45}));
    // Every point visited draws a screen list as long as the column.
    EXPECT_GT(lineScreenPointsAll(v, ChVoltage, l).Count(), 50);
}

TEST(GraphLinePoints, BelowOneSecondPerPixelTheLineRunsInSteps) {
    // Voltage 100, 200, 150 at seconds 0, 1, 2 and 120 at 20, 8 pixels a second from 0:
    // x = 30 + 8 t, y = 100 - value.
    const GraphPointList line = lineOf({{0, 100}, {1, 200}, {2, 150}, {20, 120}});
    GraphLinePyramid pyramid;
    pyramid.Build(line);
    // In the first case the value 100 is held at y 0 until x 38, where the line drops or rises
    // straight to the next value. Values above 100 give a negative y, which is kept and not
    // clipped. The record at second 20 would be at x 190, so the line stops at the edge, x 130,
    // with value 150. In the last case second 20 is at 30 + 2 * 32 = 94, and the line ends there
    // because no record follows.
    struct Case {
        const char* what;
        qint64 origin;
        qint32 scale;
        std::vector<TGraphPoint> expected;
    } cases[] = {
        {"from the start: each value held to the next second, on to the right edge",
         0,
         -8,
         {{30, 0}, {38, 0}, {38, -100}, {46, -100}, {46, -50}, {130, -50}}},
        {"from second 1: enters with the value held there",
         1,
         -8,
         {{30, -100}, {38, -100}, {38, -50}, {130, -50}}},
        {"32 pixels a second: the line ends at its last record",
         18,
         -32,
         {{30, -50}, {94, -50}, {94, -20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GraphView v = smallView(c.origin, c.scale);
        const TGraphLine all = lineScreenPointsAll(v, ChVoltage, line);
        const TGraphLine fast = lineScreenPoints(v, ChVoltage, line, pyramid);
        const std::vector<TGraphPoint> got(all.Points().begin(), all.Points().end());
        EXPECT_EQ(got, c.expected);
        // Giving both ends of both lists makes a difference in length fail too, not only a
        // differing point.
        EXPECT_TRUE(std::equal(all.Points().begin(), all.Points().end(), fast.Points().begin(),
                               fast.Points().end()));
    }
}

TEST(GraphLinePyramid, RangesMatchAScanOfThePoints) {
    // The fixed seed repeats the same values and ranges on each run, so a failure can be
    // reproduced.
    std::mt19937 rng(7);
    // The sizes lie just below, at and just above 16, and a little past 4096, so the points often
    // don't fill a power of two. A single point is the smallest line tried.
    for (int n : {1, 15, 16, 17, 100, 1000, 4099}) {
        GraphPointList l;
        std::uniform_int_distribution<int> value(-30000, 30000);
        for (int i = 0; i < n; ++i)
            l.AddPoint({i, value(rng)});
        GraphLinePyramid pyramid;
        pyramid.Build(l);
        // The pyramid may take at most an eighth of the memory of the points themselves. The extra
        // 8 bytes leave room for the shortest lines, where an eighth is next to nothing.
        EXPECT_LE(pyramid.MemoryBytes(), qsizetype(n) * qsizetype(sizeof(TGraphPoint)) / 8 + 8);
        std::uniform_int_distribution<int> index(0, n - 1);
        for (int k = 0; k < 300; ++k) {
            // Both ends are drawn from valid indexes and may be equal, so ranges of one point are
            // tried as well.
            int a = index(rng), b = index(rng);
            if (a > b)
                std::swap(a, b);
            qint32 lo = l[a].Y, hi = l[a].Y;
            for (int i = a; i <= b; ++i) {
                lo = std::min(lo, l[i].Y);
                hi = std::max(hi, l[i].Y);
            }
            // The range excludes its end, while the scan above includes b, hence b + 1. Low and
            // High are values of the points, not screen positions.
            const auto e = pyramid.Range(l, a, b + 1);
            ASSERT_EQ(e.Low, lo) << n << " [" << a << ", " << b << "]";
            ASSERT_EQ(e.High, hi) << n << " [" << a << ", " << b << "]";
        }
    }
}
