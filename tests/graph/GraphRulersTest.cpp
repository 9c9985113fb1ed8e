// Tick, label and grid positions of the rulers, and their texts.

#include "graph/GraphRulers.h"

#include <gtest/gtest.h>

namespace {

// H covers more than the plot area: 40 of its pixels lie outside, so 140 gives an area 100 high. W
// is counted from the left edge of the view and so includes the L pixels before the plot area.
GraphView frame(int W, int H, int L) {
    GraphView v;
    v.PlotWidth = W;
    v.PlotHeight = H;
    v.PlotLeft = L;
    return v;
}

} // namespace

TEST(GraphRulers, TimeTicksFallOnMultiplesOfThirtyScaleAndLabelsOnOneHundredTwenty) {
    GraphView v = frame(400, 300, 60);
    v.timeAxis().Origin = 45;
    const auto ticks = timeRulerTicks(v);
    ASSERT_GE(ticks.size(), 4u);
    // A tick lies at L + (time - origin) / scale. With origin 45 the first multiple of 30 is 60,
    // 15 pixels right of L.
    EXPECT_EQ(ticks[0], (RulerTick{60 + 15, false, 60}));
    EXPECT_EQ(ticks[1], (RulerTick{60 + 45, false, 90}));
    EXPECT_EQ(ticks[2], (RulerTick{60 + 75, true, 120}));
    for (const RulerTick& t : ticks) {
        EXPECT_EQ(t.Value % 30, 0);
        EXPECT_EQ(t.Labelled, t.Value % 120 == 0);
        // PlotWidth is an exclusive limit for positions that already include L.
        EXPECT_LT(t.Pos, 400);
    }
    // Scale 4, origin 0: a tick at L itself, labels every 120 pixels (480 time units).
    v.timeAxis() = {100000, 0, 0, 4};
    const auto scaled = timeRulerTicks(v);
    EXPECT_EQ(scaled[0], (RulerTick{60, true, 0}));
    // Four ticks of 30 pixels are 120 pixels, at scale 4 a time of 480, so the step is fixed in
    // pixels and the times grow with the scale.
    EXPECT_EQ(scaled[4], (RulerTick{180, true, 480}));
    // 60 + 11 x 30 = 390; the next tick would be at 420, past the width of 400.
    EXPECT_EQ(scaled.back().Pos, 390);
}

TEST(GraphRulers, ValueTicksEveryTwentyFivePixelsLabelsEveryFifty) {
    struct Case {
        qint64 origin;
        qint32 scale;
        std::vector<RulerTick> first; // the first ticks from the bottom
    };
    // Positions count upwards from the bottom, and a tick's value is (origin / scale + position) x
    // scale: in the second case (-88 + 13) x 4 = -300. Labels need a multiple of 50 before
    // scaling, so -50 (value -200) has one and -75 does not.
    const Case cases[] = {
        {0,
         4,
         {{0, true, 0}, {25, false, 100}, {50, true, 200}, {75, false, 300}, {100, true, 400}}},
        // Origin below zero: -352 / 4 = -88; ticks where -88 + d is a multiple of 25.
        {-352, 4, {{13, false, -300}, {38, true, -200}, {63, false, -100}, {88, true, 0}}},
        {10, 1, {{15, false, 25}, {40, true, 50}}},
    };
    for (const Case& c : cases) {
        GraphView v = frame(400, 300, 60);
        v.valueAxis(ChCurrent).Origin = c.origin;
        v.valueAxis(ChCurrent).Scale = c.scale;
        const auto ticks = valueRulerTicks(v, ChCurrent);
        // ASSERT ends the test here, so the indexing below cannot run past the end; further ticks
        // are allowed.
        ASSERT_GE(ticks.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(ticks[i], c.first[i]) << "origin " << c.origin << " tick " << i;
        EXPECT_LT(ticks.back().Pos, 300);
    }
    EXPECT_TRUE(valueRulerTicks(frame(400, 300, 60), ChKiloWatthours).empty());
}

TEST(GraphRulers, GridFollowsTheTicksAndTheActiveChannel) {
    GraphView v = frame(200, 140, 30); // plot area 170 x 100
    v.timeAxis().Origin = 45;
    // The whole list is compared, so it also fixes the end: 195 is the last column below the width
    // of 200.
    EXPECT_EQ(gridColumns(v), (std::vector<int>{45, 75, 105, 135, 165, 195}));
    v.ActiveChannel = ChVoltage;
    v.valueAxis(ChVoltage).Origin = 10; // r = 10
    const std::vector<int> rows = gridRows(v);
    ASSERT_FALSE(rows.empty());
    // Rows are measured from the top, y = 100 - (value - 10). The grid starts at the multiple of
    // 25 at or below the origin, here 0, which gives 110.
    EXPECT_EQ(rows[0], 110); // under the plot area, hidden by the time ruler
    EXPECT_EQ(rows[1], 85);  // value 25
    EXPECT_EQ(rows[2], 60);
    v.ActiveChannel = ChKiloWatthours;
    EXPECT_TRUE(gridRows(v).empty());
}

TEST(GraphRulers, OverviewPositionsAndLabels) {
    GraphView v = frame(300, 200, 30);
    v.PlotLength = 1000;
    EXPECT_EQ(overviewPos(v, 0), 0);
    EXPECT_EQ(overviewPos(v, 5), 2); // 1.5 rounds away from zero
    // The overview spans the full PlotWidth of 300, not just the part right of L.
    EXPECT_EQ(overviewPos(v, 1000), 300);
    v.PlotLength = 0;
    // An empty plot must give 0, as there is no length to divide by.
    EXPECT_EQ(overviewPos(v, 10), 0);

    // 3725 s is 1 h, 2 min and 5 s, with the days in front.
    EXPECT_EQ(timeRulerLabel(3725), "0:01:02:05");
    EXPECT_EQ(valueRulerLabel(ChVoltage, 1250), "12.50");
    // The sign must survive although the whole part is zero.
    EXPECT_EQ(valueRulerLabel(ChCurrent, -5), "-0.5");
    EXPECT_EQ(valueRulerLabel(ChTimeToGo, 125), "2:05");
    EXPECT_EQ(valueRulerLabel(ChTemperature, 215), "21.5");
    EXPECT_EQ(valueRulerTitle(ChVoltage, false), "VOLTAGE (V)");
    EXPECT_EQ(valueRulerTitle(ChTemperature, true), QString::fromUtf8("*** TEMPERATURE (°C) ***"));
    EXPECT_TRUE(valueRulerTitle(ChMonitorStatus, false).isEmpty());
}

TEST(GraphRulers, TimeTicksAtOriginsOffTheTickStepAndBelowOneSecondPerPixel) {
    struct Case {
        const char* what;
        qint64 origin;
        qint32 scale;
        std::vector<RulerTick> first; // the first ticks, left to right (L is 60)
        std::vector<int> columns;     // the first grid columns
    };
    // A negative scale -n means n pixels a second. Ticks are then 32 pixels apart, 32 / n seconds,
    // with a label at every fourth: at -4 the step is 8 s, so from origin 10 the first tick is 16,
    // at 60 + 6 x 4 = 84.
    const Case cases[] = {
        {"origin 10: the first tick 20 pixels right, at 30",
         10,
         1,
         {{80, false, 30}, {110, false, 60}, {140, false, 90}, {170, true, 120}},
         {80, 110}},
        {"origin 16 at scale 2: the first tick 22 pixels right, at 60",
         16,
         2,
         {{82, false, 60}, {112, false, 120}, {142, false, 180}, {172, true, 240}},
         {82, 112}},
        {"origin on a tick: a tick at L, no grid column there",
         0,
         1,
         {{60, true, 0}, {90, false, 30}},
         {90, 120}},
        {"32 pixels a second: a tick a second, labels on multiples of 4 s",
         3,
         -32,
         {{60, false, 3},
          {92, true, 4},
          {124, false, 5},
          {156, false, 6},
          {188, false, 7},
          {220, true, 8}},
         {92, 124}},
        {"4 pixels a second: a tick every 8 s, labels on multiples of 32 s",
         10,
         -4,
         {{84, false, 16}, {116, false, 24}, {148, true, 32}},
         {84, 116}},
        {"2 pixels a second from a label", 64, -2, {{60, true, 64}, {92, false, 80}}, {92, 124}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphView v = frame(400, 300, 60);
        v.timeAxis() = {100000, 0, c.origin, c.scale};
        const auto ticks = timeRulerTicks(v);
        ASSERT_GE(ticks.size(), c.first.size());
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(ticks[i], c.first[i]) << i;
        for (const RulerTick& t : ticks) {
            EXPECT_LT(t.Pos, 400);
            // Converting back must be exact: at scale 2 and origin 16, x = 82 gives 16 + 22 x 2 =
            // 60.
            EXPECT_EQ(xToTime(v, t.Pos), t.Value) << "a tick names the time at it";
        }
        const auto columns = gridColumns(v);
        ASSERT_GE(columns.size(), c.columns.size());
        for (size_t i = 0; i < c.columns.size(); ++i)
            EXPECT_EQ(columns[i], c.columns[i]) << i;
    }
}
