#pragma once
// A graph window's view: the time axis and the six value axes with origin and scale, the
// frame's measures, the selection and the channels shown, and the mapping between plot
// values and pixels of the plot frame. Plain data and pure functions, shared by the window,
// the painter and the printed picture.

#include "plot/PlotStream.h"

#include <array>

// One axis. Origin is the value at the left edge (time) or at the bottom edge (values) of the
// plot area; Scale is plot units per pixel, a power of two, at least 1. The time axis also
// zooms below one second per pixel, so that a short recording fills the window: there Scale is
// the negated number of pixels per second, -2 ... -32 (as the stored windows keep it), and the
// origin stays a whole second.
struct GraphAxis {
    qint64 Max = 0;
    qint64 Min = 0;
    qint64 Origin = 0;
    qint32 Scale = 1;
    friend bool operator==(const GraphAxis&, const GraphAxis&) = default;
};

// The finest time scale: 32 pixels a second.
constexpr qint32 FinestTimeScale = -32;
// Pixels per plot unit (1 at a scale of 1 or more).
constexpr qint64 pixelsPerUnit(qint32 scale) {
    return scale < 0 ? -qint64(scale) : 1;
}
// The next finer and the next coarser scale: ... 4, 2, 1, -2, -4 ... -32.
constexpr qint32 finerScale(qint32 scale) {
    return scale > 1 ? scale / 2 : scale == 1 ? -2 : scale * 2;
}
constexpr qint32 coarserScale(qint32 scale) {
    return scale >= 1 ? scale * 2 : scale == -2 ? 1 : scale / 2;
}
// Plot units across a number of pixels: exact at a scale of 1 or more; below, whole units
// rounded toward minus infinity (the unit a pixel lies in).
qint64 pixelsToUnits(qint32 scale, qint64 pixels);
// A scale as an axis may have it: a power of two, at least 1, or for the time axis down to
// FinestTimeScale; others are rounded down to a power of two (toward 1 pixel a second below
// one second per pixel), and 0, -1 and the value axes' negative scales read as 1.
qint32 validAxisScale(bool timeAxis, qint32 scale);

// Axis indexes: the time axis is 0, a drawn channel's axis is its code + 1 (index 4, the
// KiloWatthours slot, is never used).
constexpr int TimeAxis = 0;
constexpr int GraphAxisCount = PlotChannelCount; // indexes 0..7
constexpr int axisOfChannel(int channel) {
    return channel + 1;
}
// True for the axes that exist: time and the six drawn channels.
constexpr bool graphAxisUsed(int axis) {
    return axis == TimeAxis || (axis >= 1 && axis <= 7 && plotChannelDrawn(axis - 1));
}

// Fixed measures of the plot frame, in pixels.
constexpr int GraphFrameMargin = 10;     // frame offset inside the drawing area
constexpr int GraphFrameSlack = 22;      // drawing area minus frame size
constexpr int GraphTimeRulerHeight = 40; // time ruler at the frame's bottom
constexpr int GraphOverviewHeight = 17;  // overview bar inside the time ruler
constexpr int GraphRulerWidth = 30;      // one value ruler
constexpr qint32 GraphTimeMaxUnloaded = 10000;

// The axes as a new graph window has them.
std::array<GraphAxis, GraphAxisCount> initialGraphAxes();

// Everything a frame is painted from besides the point data. Coordinates are relative to
// the plot frame's top-left corner.
struct GraphView {
    int PlotWidth = 0;  // W: drawing area width - 22
    int PlotHeight = 0; // H: drawing area height - 22
    int PlotLeft = 0;   // L: 30 per ticked channel
    std::array<GraphAxis, GraphAxisCount> Axes = initialGraphAxes();
    qint32 SelectionStart = -1; // -1: none
    qint32 SelectionEnd = -1;
    int ActiveChannel = 0;
    ChannelMask Ticked = 0;  // check boxes ticked (shown channels)
    ChannelMask Present = 0; // channels the plot has (check boxes enabled)
    qint32 PlotLength = 0;
    bool OverviewBarShown = true;

    GraphAxis& timeAxis() { return Axes[TimeAxis]; }
    const GraphAxis& timeAxis() const { return Axes[TimeAxis]; }
    GraphAxis& valueAxis(int channel) { return Axes[size_t(axisOfChannel(channel))]; }
    const GraphAxis& valueAxis(int channel) const { return Axes[size_t(axisOfChannel(channel))]; }

    // Pixels of the plot area: across (W - L) and up (H - 40).
    int plotAreaWidth() const { return PlotWidth - PlotLeft; }
    int plotAreaHeight() const { return PlotHeight - GraphTimeRulerHeight; }
    // Plot time shown across the plot area, and the value span of a channel's axis.
    // Below one second per pixel: the seconds begun across the plot area (its last one may
    // reach past the right edge).
    qint64 visibleTimeSpan() const {
        const qint32 scale = timeAxis().Scale;
        if (scale > 0)
            return qint64(plotAreaWidth()) * scale;
        const qint64 p = pixelsPerUnit(scale);
        return plotAreaWidth() > 0 ? (plotAreaWidth() + p - 1) / p : 0;
    }
    qint64 visibleValueSpan(int channel) const {
        return qint64(plotAreaHeight()) * valueAxis(channel).Scale;
    }
    // Time at the plot area's right edge.
    qint64 rightEdgeTime() const { return timeAxis().Origin + visibleTimeSpan(); }
    // A selection exists when both ends are set and differ.
    bool hasSelection() const {
        return SelectionStart >= 0 && SelectionEnd >= 0 && SelectionStart != SelectionEnd;
    }
};

// Frame measures for a drawing area of the given size (may be zero or negative when the
// area is 22 pixels or less: nothing is then painted).
constexpr int plotWidthFor(int drawingAreaWidth) {
    return drawingAreaWidth - GraphFrameSlack;
}
constexpr int plotHeightFor(int drawingAreaHeight) {
    return drawingAreaHeight - GraphFrameSlack;
}
// True when the drawing area is large enough to paint in.
constexpr bool graphDrawable(int drawingAreaWidth, int drawingAreaHeight) {
    return drawingAreaWidth > GraphFrameSlack && drawingAreaHeight > GraphFrameSlack;
}

// Number of ticked channels, and PlotLeft for them (KiloWatthours and Monitor status count).
int tickedChannelCount(ChannelMask ticked);
constexpr int plotLeftFor(int tickedCount) {
    return GraphRulerWidth * tickedCount;
}
// Left edge of a channel's value ruler: 30 per ticked channel with a lower code.
int valueRulerLeft(ChannelMask ticked, int channel);

// The mapping. Divisions truncate toward zero; below one second per pixel a time's x is the
// left edge of its second, and the time under x is the second x lies in.
// x of time t.
qint64 timeToX(const GraphView& v, qint64 t);
// y of value of a channel.
qint64 valueToY(const GraphView& v, int channel, qint64 value);
// Time under plot x and value of a channel at plot y.
qint64 xToTime(const GraphView& v, qint64 x);
qint64 yToValue(const GraphView& v, int channel, qint64 y);
