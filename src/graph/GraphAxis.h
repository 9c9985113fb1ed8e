#pragma once
// A graph window's view: the time axis and the six value axes with origin and scale, the
// frame's measures, the selection and the channels shown, and the mapping between plot
// values and pixels of the plot frame. Plain data and pure functions, shared by the window,
// the painter and the printed picture.

#include "plot/PlotStream.h"

#include <array>

// One axis. Origin is the value at the left edge (time) or at the bottom edge (values) of the
// plot area; Scale is plot units per pixel, a power of two, at least 1.
struct GraphAxis {
    qint64 Max = 0;
    qint64 Min = 0;
    qint64 Origin = 0;
    qint32 Scale = 1;
    friend bool operator==(const GraphAxis&, const GraphAxis&) = default;
};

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
    qint64 visibleTimeSpan() const { return qint64(plotAreaWidth()) * timeAxis().Scale; }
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

// The mapping. Divisions truncate toward zero.
// x of time t.
qint64 timeToX(const GraphView& v, qint64 t);
// y of value of a channel.
qint64 valueToY(const GraphView& v, int channel, qint64 value);
// Time under plot x and value of a channel at plot y.
qint64 xToTime(const GraphView& v, qint64 x);
qint64 yToValue(const GraphView& v, int channel, qint64 y);
