#include "graph/GraphViewMath.h"

#include "platform/FixedPointText.h"

#include <algorithm>

namespace {

// Scales stop doubling here, so that a frame with no room (a plot area of zero or fewer
// pixels) cannot make a doubling loop run away.
constexpr qint32 MaxScale = qint32(1) << 30;

bool isTimeAxis(int axis) {
    return axis == TimeAxis;
}
int channelOfAxis(int axis) {
    return axis - 1;
}
// Current and Amphours range around zero; the other value axes start at their Min.
bool centredAxis(int axis) {
    const int c = channelOfAxis(axis);
    return c == ChCurrent || c == ChAmphours;
}
// Pixel distance of a pixel from the axis start (left edge of the plot area, or its bottom).
qint64 pixelDistance(const GraphView& v, int axis, int pixel) {
    return isTimeAxis(axis) ? qint64(pixel) - v.PlotLeft : qint64(v.plotAreaHeight()) - pixel;
}
qint64 valueAt(const GraphView& v, int axis, int pixel) {
    return isTimeAxis(axis) ? xToTime(v, pixel) : yToValue(v, channelOfAxis(axis), pixel);
}
qint64 pixelsOf(const GraphView& v, int axis) {
    return isTimeAxis(axis) ? v.plotAreaWidth() : v.plotAreaHeight();
}

} // namespace

qint64 rangeClampOrigin(const GraphAxis& a, qint64 candidate, qint64 span) {
    if (a.Max - span > a.Min && candidate >= a.Min)
        return std::min(candidate, a.Max - span);
    return a.Min;
}

qint64 panClampOrigin(const GraphAxis& a, qint64 candidate, qint64 span) {
    if (a.Max - span > a.Min)
        return std::clamp(candidate, a.Min, a.Max - span);
    return a.Origin;
}

qint64 snapOrigin(qint64 origin, qint32 scale) {
    // Below one unit per pixel every whole unit lies on a pixel's edge.
    return scale > 1 ? origin / scale * scale : origin;
}

qint64 visibleSpan(const GraphView& v, int axis) {
    return isTimeAxis(axis) ? v.visibleTimeSpan() : pixelsOf(v, axis) * v.Axes[size_t(axis)].Scale;
}

void setPlotLength(GraphView& v, qint32 length) {
    v.PlotLength = length;
    v.timeAxis().Max = length;
}

bool zoomAxisIn(GraphView& v, int axis, int pixel) {
    if (!graphAxisUsed(axis))
        return false;
    if (isTimeAxis(axis) && pixel < v.PlotLeft)
        return false;
    GraphAxis& a = v.Axes[size_t(axis)];
    if (isTimeAxis(axis) ? a.Scale == FinestTimeScale : a.Scale <= 1)
        return false;
    const qint64 anchor = valueAt(v, axis, pixel);
    a.Scale = isTimeAxis(axis) ? finerScale(a.Scale) : a.Scale / 2;
    // The unit under the pixel stays under it (below one unit a pixel: its whole unit).
    const qint64 candidate = anchor - pixelsToUnits(a.Scale, pixelDistance(v, axis, pixel));
    a.Origin = snapOrigin(rangeClampOrigin(a, candidate, visibleSpan(v, axis)), a.Scale);
    return true;
}

bool zoomAxisOut(GraphView& v, int axis, int pixel) {
    if (!graphAxisUsed(axis))
        return false;
    GraphAxis& a = v.Axes[size_t(axis)];
    const qint64 span = visibleSpan(v, axis);
    bool allowed;
    if (isTimeAxis(axis))
        allowed = span < v.PlotLength && pixel >= v.PlotLeft;
    else if (centredAxis(axis))
        allowed = span < a.Max - a.Min;
    else
        allowed = span < a.Max;
    if (!allowed || a.Scale >= MaxScale)
        return false;
    const qint64 anchor = valueAt(v, axis, pixel);
    a.Scale = coarserScale(a.Scale);
    const qint64 newSpan = visibleSpan(v, axis);
    if (centredAxis(axis) && newSpan >= a.Max - a.Min) {
        a.Origin = qint64(a.Scale) * ((-newSpan / 2) / a.Scale);
    } else {
        const qint64 candidate = anchor - pixelsToUnits(a.Scale, pixelDistance(v, axis, pixel));
        a.Origin = snapOrigin(rangeClampOrigin(a, candidate, newSpan), a.Scale);
    }
    return true;
}

bool panAxis(GraphView& v, int axis, qint64 baseOrigin, int pixelDelta, bool fast,
             bool atLeastOneUnit) {
    if (!graphAxisUsed(axis))
        return false;
    GraphAxis& a = v.Axes[size_t(axis)];
    const qint64 pixels = qint64(pixelDelta) * (fast ? 5 : 1);
    // Below one unit a pixel the origin moves by whole units: a drag by those it has passed.
    qint64 delta = a.Scale > 0 ? pixels * a.Scale : pixels / pixelsPerUnit(a.Scale);
    if (delta == 0 && atLeastOneUnit)
        delta = pixels > 0 ? 1 : pixels < 0 ? -1 : 0;
    const qint64 origin =
        snapOrigin(panClampOrigin(a, baseOrigin + delta, visibleSpan(v, axis)), a.Scale);
    const bool changed = origin != a.Origin;
    a.Origin = origin;
    return changed;
}

bool goToPlotStart(GraphView& v) {
    GraphAxis& a = v.timeAxis();
    const bool changed = a.Origin != a.Min;
    a.Origin = a.Min;
    return changed;
}

bool goToPlotEnd(GraphView& v) {
    GraphAxis& a = v.timeAxis();
    const qint64 span = v.visibleTimeSpan();
    qint64 origin = a.Min;
    if (v.PlotLength - span > a.Min) {
        // Rounded up to the scale, so the last record stays in view.
        origin = a.Scale > 1 ? snapOrigin(v.PlotLength - span + a.Scale - 1, a.Scale)
                             : v.PlotLength - span;
    }
    const bool changed = a.Origin != origin;
    a.Origin = origin;
    return changed;
}

void centreView(GraphView& v, int overviewX) {
    if (v.PlotWidth <= 0)
        return;
    GraphAxis& a = v.timeAxis();
    const qint64 t = RoundHalfAway((long double)overviewX / v.PlotWidth * v.PlotLength);
    const qint64 span = v.visibleTimeSpan();
    a.Origin = snapOrigin(rangeClampOrigin(a, t - span / 2, span), a.Scale);
}

void autoScaleAxis(GraphView& v, int channel, qint64 lowest, qint64 highest) {
    const int axis = axisOfChannel(channel);
    if (!plotChannelDrawn(channel) || v.plotAreaHeight() <= 0)
        return;
    GraphAxis& a = v.Axes[size_t(axis)];
    const qint64 pixels = v.plotAreaHeight();
    a.Scale = 1;
    while (pixels * a.Scale < highest - lowest && a.Scale < MaxScale)
        a.Scale *= 2;
    const qint64 span = pixels * a.Scale;
    const qint64 excess = span + lowest - highest;
    qint64 origin = lowest - excess / 2;
    if (!centredAxis(axis))
        origin = rangeClampOrigin(a, origin, span);
    a.Origin = snapOrigin(origin, a.Scale);
}

void fitTime(GraphView& v) {
    GraphAxis& a = v.timeAxis();
    // From the finest scale on, so that a short plot fills the plot area too.
    const auto fits = [&v](qint32 scale) {
        return scale > 0 ? v.PlotLength / scale <= v.plotAreaWidth()
                         : qint64(v.PlotLength) * pixelsPerUnit(scale) <= v.plotAreaWidth();
    };
    a.Scale = FinestTimeScale;
    while (!fits(a.Scale) && a.Scale < MaxScale)
        a.Scale = coarserScale(a.Scale);
}

void keepViewInPlot(GraphView& v) {
    GraphAxis& a = v.timeAxis();
    const qint64 span = v.visibleTimeSpan();
    if (a.Origin + span > v.PlotLength)
        a.Origin = std::max<qint64>(v.PlotLength - span, 0);
}
