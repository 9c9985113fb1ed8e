// The compact point list gives back exactly the points appended, whatever their times and
// values: blocks whose times span too much, times going back, values beyond 16 bits, and
// lists cut back and filled on.

#include "graph/GraphPointList.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

std::vector<TGraphPoint> pointsIn(const GraphPointList& l) {
    std::vector<TGraphPoint> out;
    for (qsizetype i = 0; i < l.Count(); ++i)
        out.push_back({l.X(i), l.Y(i)});
    return out;
}

} // namespace

TEST(GraphPointList, HoldsEveryPointExactlyAsAppended) {
    struct Case {
        const char* what;
        qint32 valueBase;
        std::function<TGraphPoint(int)> point; // point i of 3000
    };
    std::mt19937 rng(7);
    const Case cases[] = {
        {"a point a second, unsigned values", 0,
         [](int i) {
             return TGraphPoint{i, 65535 - i};
         }},
        {"signed values", GraphPointList::SignedValueBase,
         [](int i) {
             return TGraphPoint{i, (i % 2 ? -32768 : 32767)};
         }},
        {"a point a minute: 256 of them span more than 16 bits of seconds", 0,
         [](int i) {
             return TGraphPoint{i * 60, i % 100};
         }},
        {"a long gap in one block only", 0,
         [](int i) {
             return TGraphPoint{i < 700 ? i : i + 100000, i};
         }},
        {"times going back", 0,
         [](int i) {
             return TGraphPoint{i % 300 == 299 ? i - 5000 : i, 7};
         }},
        {"times near the ends of the 32-bit range", 0,
         [](int i) {
             return TGraphPoint{i % 2 ? std::numeric_limits<qint32>::max() - i
                                      : std::numeric_limits<qint32>::min() + i,
                                1};
         }},
        {"values beyond 16 bits from the 2000th point on", 0,
         [](int i) {
             return TGraphPoint{i, i < 2000 ? i : -1000000 * i};
         }},
        {"random", GraphPointList::SignedValueBase,
         [&](int) {
             return TGraphPoint{qint32(rng() % 200000), qint32(rng() % 65536) - 32768};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TGraphPoint> expected;
        for (int i = 0; i < 3000; ++i)
            expected.push_back(c.point(i));
        // Appended one by one, and through the loader's way (room first, then Put).
        GraphPointList one, bulk;
        one.SetValueBase(c.valueBase);
        bulk.SetValueBase(c.valueBase);
        ASSERT_TRUE(bulk.Reserve(qsizetype(expected.size())));
        for (const TGraphPoint& p : expected) {
            one.AddPoint(p);
            bulk.Put(p.X, p.Y);
        }
        EXPECT_EQ(pointsIn(one), expected);
        EXPECT_EQ(pointsIn(bulk), expected);
        bulk.ShrinkToFit();
        EXPECT_EQ(pointsIn(bulk), expected);
        EXPECT_EQ(bulk.Capacity(), bulk.Count());

        // Cut back at a block's start, within a block, to nothing; filled on with other
        // points (those of the case reversed).
        for (qsizetype keep : {qsizetype(0), qsizetype(256), qsizetype(700), qsizetype(2999)}) {
            GraphPointList l;
            l.SetValueBase(c.valueBase);
            for (const TGraphPoint& p : expected)
                l.AddPoint(p);
            l.Truncate(keep);
            std::vector<TGraphPoint> want(expected.begin(), expected.begin() + keep);
            for (qsizetype i = qsizetype(expected.size()) - 1; i >= 1000; --i) {
                want.push_back(expected[size_t(i)]);
                l.AddPoint(expected[size_t(i)]);
            }
            EXPECT_EQ(pointsIn(l), want) << "kept " << keep;
        }
    }
}

// A recording-like list takes 4 bytes a point (and a little for the blocks).
TEST(GraphPointList, TakesFourBytesAPoint) {
    GraphPointList l;
    for (qint32 t = 0; t < 100000; ++t)
        l.AddPoint({t * 10, 1200 + t % 50});
    l.ShrinkToFit();
    EXPECT_LE(l.MemoryBytes(), 100000 * 4 + 100000 / 256 * 8 + 64);
}
