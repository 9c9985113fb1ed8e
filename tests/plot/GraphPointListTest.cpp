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
        {"a point every 300 s: evenly spaced, spanning far more than 16 bits", 0,
         [](int i) {
             return TGraphPoint{i * 300, i};
         }},
        {"evenly spaced, then not, within 16 bits and beyond", 0,
         [](int i) {
             const int k = i % 256;
             return TGraphPoint{i * 10 + (k == 100 ? 3 : 0) + (k > 200 ? 70000 : 0), i};
         }},
        {"evenly spaced beyond 16 bits, then not", 0,
         [](int i) {
             return TGraphPoint{i * 1000 + (i % 256 == 128 ? 1 : 0), i};
         }},
        {"two points at one time, then a second apart", 0,
         [](int i) {
             return TGraphPoint{i % 256 < 2 ? i - i % 256 : i, i};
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
        // Appended one by one, through the loader's ways (room first, then Put or an
        // Appender).
        GraphPointList one, bulk, appended;
        one.SetValueBase(c.valueBase);
        bulk.SetValueBase(c.valueBase);
        appended.SetValueBase(c.valueBase);
        ASSERT_TRUE(bulk.Reserve(qsizetype(expected.size())));
        appended.ReserveMore(qsizetype(expected.size()));
        GraphPointList::Appender to(appended);
        for (const TGraphPoint& p : expected) {
            one.AddPoint(p);
            bulk.Put(p.X, p.Y);
            to.Put(p.X, p.Y);
        }
        to.Finish();
        EXPECT_EQ(pointsIn(one), expected);
        EXPECT_EQ(pointsIn(bulk), expected);
        EXPECT_EQ(pointsIn(appended), expected);
        bulk.ShrinkToFit();
        EXPECT_EQ(pointsIn(bulk), expected);
        EXPECT_EQ(bulk.Capacity(), bulk.Count());

        // Cut back at a block's start, within a block, to nothing; filled on with other
        // points (those of the case reversed, then the case again), one by one or through an
        // Appender.
        for (qsizetype keep : {qsizetype(0), qsizetype(1), qsizetype(256), qsizetype(257),
                               qsizetype(700), qsizetype(2999)})
            for (bool appender : {false, true}) {
                GraphPointList l;
                l.SetValueBase(c.valueBase);
                for (const TGraphPoint& p : expected)
                    l.AddPoint(p);
                l.Truncate(keep);
                std::vector<TGraphPoint> more(expected.rbegin(), expected.rbegin() + 2000);
                more.insert(more.end(), expected.begin() + keep, expected.end());
                std::vector<TGraphPoint> want(expected.begin(), expected.begin() + keep);
                want.insert(want.end(), more.begin(), more.end());
                if (appender) {
                    l.ReserveMore(qsizetype(more.size()));
                    GraphPointList::Appender a(l);
                    for (const TGraphPoint& p : more)
                        a.Put(p.X, p.Y);
                    a.Finish();
                } else {
                    for (const TGraphPoint& p : more)
                        l.AddPoint(p);
                }
                EXPECT_EQ(pointsIn(l), want) << "kept " << keep << (appender ? ", appender" : "");
            }
    }
}

// A recording-like list takes 2 bytes a point when its channel was recorded at even spaces,
// 4 when not (and a little for the blocks).
TEST(GraphPointList, TakesTwoToFourBytesAPoint) {
    GraphPointList even, uneven;
    for (qint32 t = 0; t < 100000; ++t) {
        even.AddPoint({t * 10, 1200 + t % 50});
        uneven.AddPoint({t * 10 + t % 3, 1200 + t % 50});
    }
    even.ShrinkToFit();
    uneven.ShrinkToFit();
    const qint64 blocks = 100000 / 256 + 1;
    EXPECT_LE(even.MemoryBytes(), 100000 * 2 + blocks * 12 + 64);
    EXPECT_LE(uneven.MemoryBytes(), 100000 * 2 + blocks * (256 * 2 + 12) + 64);
}
