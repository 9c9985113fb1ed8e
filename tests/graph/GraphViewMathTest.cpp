// Zoom, pan, centre, auto-scale and fit on the view's axes.

#include "graph/GraphViewMath.h"

#include <gtest/gtest.h>

namespace {

// A frame whose plot area is `across` pixels wide and `up` pixels high, with one ruler.
GraphView viewWithArea(int across, int up, qint32 plotLength) {
    GraphView v;
    v.Ticked = channelBit(ChVoltage);
    v.PlotLeft = 30;
    v.PlotWidth = 30 + across;
    v.PlotHeight = up + 40;
    setPlotLength(v, plotLength);
    return v;
}

} // namespace

TEST(GraphViewMath, ZoomInAtTheMiddleKeepsTheTimeUnderThePointer) {
    GraphView v = viewWithArea(500, 260, 1000);
    v.timeAxis().Scale = 2;
    const int middle = 30 + 250; // time 500
    ASSERT_EQ(xToTime(v, middle), 500);
    EXPECT_TRUE(zoomAxisIn(v, TimeAxis, middle));
    EXPECT_EQ(v.timeAxis().Scale, 1);
    EXPECT_EQ(v.timeAxis().Origin, 250);
    // Below one second per pixel the time scale goes on to 32 pixels a second, the second
    // under the pointer staying under it; then nothing changes any more.
    const qint32 finer[] = {-2, -4, -8, -16, -32};
    for (qint32 scale : finer) {
        EXPECT_TRUE(zoomAxisIn(v, TimeAxis, middle));
        EXPECT_EQ(v.timeAxis().Scale, scale);
        EXPECT_EQ(xToTime(v, middle), 500);
    }
    EXPECT_EQ(v.timeAxis().Origin, 500 - 250 / 32);
    EXPECT_FALSE(zoomAxisIn(v, TimeAxis, middle));
    // Value axes stop at 1; left of the plot area nothing zooms.
    EXPECT_FALSE(zoomAxisIn(v, axisOfChannel(ChVoltage), 100));
    v.timeAxis().Scale = 4;
    EXPECT_FALSE(zoomAxisIn(v, TimeAxis, 29));
    EXPECT_EQ(v.timeAxis().Scale, 4);
}

TEST(GraphViewMath, ZoomingBelowOneSecondPerPixelKeepsTheSecondUnderThePointer) {
    struct Case {
        const char* what;
        qint32 scale; // before
        qint64 origin;
        int pixel; // pixels right of L (30)
        bool in;
        qint32 newScale;
        qint64 newOrigin;
    } cases[] = {
        {"the very first pixel keeps its second", 1, 100, 0, true, -2, 100},
        {"pixel 1 at 1 s/px: second 101 stays", 1, 100, 1, true, -2, 101},
        {"pixel 7: second 107, 3 whole seconds left of it", 1, 100, 7, true, -2, 104},
        {"2 to 4 px/s at pixel 250: second 225", -2, 100, 250, true, -4, 163},
        {"32 px/s is the finest", -32, 100, 250, true, -32, 100},
        {"out from 2 px/s to 1 s/px at pixel 251: second 225", -2, 100, 251, false, 1, -26},
        {"out from 8 to 4 px/s at the first pixel", -8, 40, 0, false, -4, 40},
        {"out from 8 to 4 px/s at pixel 31: second 43 from 40", -8, 40, 31, false, -4, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphView v = viewWithArea(500, 260, 100000);
        v.timeAxis().Scale = c.scale;
        v.timeAxis().Origin = c.origin;
        const qint64 second = xToTime(v, 30 + c.pixel);
        const bool changed =
            c.in ? zoomAxisIn(v, TimeAxis, 30 + c.pixel) : zoomAxisOut(v, TimeAxis, 30 + c.pixel);
        EXPECT_EQ(changed, c.scale != c.newScale);
        EXPECT_EQ(v.timeAxis().Scale, c.newScale);
        EXPECT_EQ(v.timeAxis().Origin, std::max<qint64>(c.newOrigin, 0));
        if (c.newOrigin >= 0 && c.newScale < 0) {
            EXPECT_EQ(xToTime(v, 30 + c.pixel), second);
        }
    }
}

TEST(GraphViewMath, FitTimeShowsAShortPlotAcrossThePlotArea) {
    struct Case {
        qint32 length;
        qint32 scale;
    } cases[] = {
        {0, -32},  {31, -32}, {32, -16}, {60, -16}, {62, -16},         {63, -8},
        {500, -2}, {501, 1},  {1000, 1}, {1001, 2}, {10000000, 16384},
    };
    for (const Case& c : cases) {
        GraphView v = viewWithArea(1000, 260, c.length);
        fitTime(v);
        EXPECT_EQ(v.timeAxis().Scale, c.scale) << c.length;
        EXPECT_LE(timeToX(v, c.length) - 30, 1000) << c.length;
        // A power of two away from the best fit: at least half the plot area is used.
        EXPECT_GE(2 * (timeToX(v, c.length) - 30), c.length == 0 ? 0 : 1000) << c.length;
    }
    // Panning at 32 pixels a second: a drag moves by the whole seconds it has passed, the
    // wheel by at least one.
    GraphView v = viewWithArea(1000, 260, 1000);
    v.timeAxis().Scale = -32;
    v.timeAxis().Origin = 100;
    EXPECT_FALSE(panAxis(v, TimeAxis, 100, 31, false));
    EXPECT_TRUE(panAxis(v, TimeAxis, 100, 64, false));
    EXPECT_EQ(v.timeAxis().Origin, 102);
    EXPECT_TRUE(panAxis(v, TimeAxis, 102, wheelPanPixels(-120), false, true));
    EXPECT_EQ(v.timeAxis().Origin, 101);
    EXPECT_TRUE(goToPlotEnd(v));
    EXPECT_EQ(v.timeAxis().Origin, 1000 - 32); // 1000 pixels: 32 seconds begun (31.25)
}

TEST(GraphViewMath, ZoomOutStopsWhereTheRangeIsShown) {
    struct Case {
        int axis;
        qint32 scale;
        bool allowed;
        qint64 origin; // after the zoom
    };
    // Plot area 500 x 260. Time: plot length 1000. Voltage Max 3500: span 260 x 8 = 2080 may
    // grow, 260 x 16 = 4160 may not. Current range 10000: the span reaching it centres on 0.
    const Case cases[] = {
        {TimeAxis, 1, true, 0},
        {TimeAxis, 2, false, 0},
        {axisOfChannel(ChVoltage), 8, true, 0},
        {axisOfChannel(ChVoltage), 16, false, 0},
        {axisOfChannel(ChCurrent), 32, true, -8320},
        {axisOfChannel(ChCurrent), 64, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " scale " << c.scale);
        GraphView v = viewWithArea(500, 260, 1000);
        v.Axes[size_t(c.axis)].Scale = c.scale;
        const int pixel = c.axis == TimeAxis ? 30 + 100 : 130;
        EXPECT_EQ(zoomAxisOut(v, c.axis, pixel), c.allowed);
        EXPECT_EQ(v.Axes[size_t(c.axis)].Scale, c.allowed ? c.scale * 2 : c.scale);
        EXPECT_EQ(v.Axes[size_t(c.axis)].Origin, c.origin);
    }
}

TEST(GraphViewMath, ZoomOutAnchorsAndSnaps) {
    GraphView v = viewWithArea(500, 260, 100000);
    v.timeAxis().Origin = 1000;
    // Time 1000 + 101 under pixel 101 of the area: at scale 2 the origin would be
    // 1101 - 202 = 899, snapped to 898.
    ASSERT_TRUE(zoomAxisOut(v, TimeAxis, 30 + 101));
    EXPECT_EQ(v.timeAxis().Scale, 2);
    EXPECT_EQ(v.timeAxis().Origin, 898);
}

TEST(GraphViewMath, PanStopsAtTheRangeEndsAndNotWhenTheViewIsTaller) {
    struct Case {
        qint64 base;
        int pixels;
        bool fast;
        qint64 origin;
    };
    // Voltage 0..3500, span 260 at scale 1: the origin stays in 0..3240.
    const Case cases[] = {
        {100, 10, false, 110},    {100, 10, true, 150}, {100, -200, false, 0},
        {3200, 100, false, 3240}, {0, -1, false, 0},
    };
    for (const Case& c : cases) {
        GraphView v = viewWithArea(500, 260, 1000);
        GraphAxis& a = v.valueAxis(ChVoltage);
        a.Origin = c.base;
        panAxis(v, axisOfChannel(ChVoltage), c.base, c.pixels, c.fast);
        EXPECT_EQ(a.Origin, c.origin) << c.base << " + " << c.pixels;
    }
    // Scale 16: 4160 > 3500, panning does nothing.
    GraphView v = viewWithArea(500, 260, 1000);
    v.valueAxis(ChVoltage).Scale = 16;
    v.valueAxis(ChVoltage).Origin = 0;
    EXPECT_FALSE(panAxis(v, axisOfChannel(ChVoltage), 0, 50, false));
    EXPECT_EQ(v.valueAxis(ChVoltage).Origin, 0);
    // A wheel notch with Shift over the time ruler moves by 50 x the time scale.
    GraphView t = viewWithArea(500, 260, 100000);
    t.timeAxis().Scale = 4;
    panAxis(t, TimeAxis, t.timeAxis().Origin, wheelPanPixels(120), true);
    EXPECT_EQ(t.timeAxis().Origin, 200);
}

TEST(GraphViewMath, AutoScalePutsTheDataInTheMiddle) {
    GraphView v = viewWithArea(500, 260, 1000); // PlotHeight 300
    autoScaleAxis(v, ChCurrent, -123, 457);
    EXPECT_EQ(v.valueAxis(ChCurrent).Scale, 4);
    EXPECT_EQ(v.valueAxis(ChCurrent).Origin, -352);
    // Voltage is range-clamped: values near 0 keep the origin at Min.
    autoScaleAxis(v, ChVoltage, 10, 20);
    EXPECT_EQ(v.valueAxis(ChVoltage).Scale, 1);
    EXPECT_EQ(v.valueAxis(ChVoltage).Origin, 0);
    autoScaleAxis(v, ChVoltage, 1200, 1300);
    EXPECT_EQ(v.valueAxis(ChVoltage).Origin, 1250 - 130);
    // No room: nothing changes and nothing loops.
    GraphView flat = viewWithArea(500, 0, 1000);
    autoScaleAxis(flat, ChCurrent, -123, 457);
    EXPECT_EQ(flat.valueAxis(ChCurrent).Scale, 1);
}

TEST(GraphViewMath, FitTimeAndCentreView) {
    GraphView v = viewWithArea(500, 260, 1000);
    v.timeAxis().Origin = 6;
    fitTime(v);
    EXPECT_EQ(v.timeAxis().Scale, 2); // 1000 / 2 = 500 fits
    EXPECT_EQ(v.timeAxis().Origin, 6);
    GraphView none = viewWithArea(0, 260, 1000);
    none.PlotWidth = 20; // a plot area of -10 pixels
    fitTime(none);
    EXPECT_GE(none.timeAxis().Scale, 1);

    GraphView c = viewWithArea(100, 260, 10000); // W 130, span 100
    centreView(c, 65);                           // time 5000
    EXPECT_EQ(c.timeAxis().Origin, 4950);
    centreView(c, 129); // time 9923
    EXPECT_EQ(c.timeAxis().Origin, 9873);
    c.timeAxis().Scale = 2;
    centreView(c, 130); // the end: range-clamped to Max - span
    EXPECT_EQ(c.timeAxis().Origin, 9800);
    centreView(c, 0);
    EXPECT_EQ(c.timeAxis().Origin, 0);
}

TEST(GraphViewMath, KeepViewInPlotAfterAnEdit) {
    GraphView v = viewWithArea(100, 260, 10000);
    v.timeAxis().Origin = 9950;
    keepViewInPlot(v);
    EXPECT_EQ(v.timeAxis().Origin, 9900);
    setPlotLength(v, 50);
    keepViewInPlot(v);
    EXPECT_EQ(v.timeAxis().Origin, 0);
}
