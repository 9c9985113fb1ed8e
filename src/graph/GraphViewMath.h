#pragma once
// The arithmetic of moving a graph view: zooming an axis in and out at a pixel, panning,
// centring the view on an overview bar position, auto-scaling a channel to its data and
// fitting the time axis to the plot. Pure functions on a GraphView; the window calls them
// from its mouse, wheel and menu handlers and then redraws.

#include "graph/GraphAxis.h"

// The two clamps of an origin for a visible span. Range clamp: the candidate kept within
// [Min, Max - span], or Min when the span does not fit the range or the candidate is below
// Min. Pan clamp: the candidate kept within [Min, Max - span], or the current origin when the
// span does not fit.
qint64 rangeClampOrigin(const GraphAxis& a, qint64 candidate, qint64 span);
qint64 panClampOrigin(const GraphAxis& a, qint64 candidate, qint64 span);
// The origin rounded to a multiple of the scale, toward zero.
qint64 snapOrigin(qint64 origin, qint32 scale);

// The visible span of an axis (time across the plot area, values up it).
qint64 visibleSpan(const GraphView& v, int axis);

// Sets the plot's length, which is also the time axis's Max.
void setPlotLength(GraphView& v, qint32 length);

// Zoom an axis in or out at a pixel: a plot x for the time axis, a plot y for a value axis.
// The value under the pixel stays under it. Returns false when the axis does not change
// (value scale 1, time scale FinestTimeScale, a zoom-out that would show more than the range, a
// time pixel left of the plot area, an axis that does not exist).
bool zoomAxisIn(GraphView& v, int axis, int pixel);
bool zoomAxisOut(GraphView& v, int axis, int pixel);

// Pans an axis by a pixel delta (5 times as far when fast) from a base origin: the origin
// saved at mouse-down while dragging, the current origin for the wheel. Positive deltas move
// the origin up (later times, higher values). Below one second per pixel the time origin moves
// by the whole seconds the pixels cover; atLeastOneUnit (the wheel, the keys) makes that at
// least one. Returns whether the origin changed.
bool panAxis(GraphView& v, int axis, qint64 baseOrigin, int pixelDelta, bool fast,
             bool atLeastOneUnit = false);
// A wheel notch, in the wheel's units.
constexpr int WheelNotch = 120;
// Pixel delta of a wheel turn (120 a notch, 10 pixels a notch).
constexpr int wheelPanPixels(int wheelDelta) {
    return wheelDelta / 12;
}
// Whole notches of a zooming wheel's turn, signed: fine-stepped wheels send parts of a notch
// and zoom once a whole notch has come. rest keeps the part short of a notch between calls; a
// turn the other way starts afresh.
constexpr int wheelNotches(int& rest, int wheelDelta) {
    if ((rest > 0) != (wheelDelta > 0))
        rest = 0;
    rest += wheelDelta;
    const int notches = rest / WheelNotch;
    rest -= notches * WheelNotch;
    return notches;
}

// The view's start and end: the time origin at the plot's start, or so that the plot's last
// record is in view at the right edge. Return whether the origin changed.
bool goToPlotStart(GraphView& v);
bool goToPlotEnd(GraphView& v);

// Centres the time axis on the time under overview bar pixel x.
void centreView(GraphView& v, int overviewX);

// Auto-scales a channel's axis to values from lowest to highest (the smallest power-of-two
// scale that shows them all, data in the middle). Does nothing for a channel without an axis
// or while the plot area has no height.
void autoScaleAxis(GraphView& v, int channel, qint64 lowest, qint64 highest);

// Fits the time scale to the plot's length: the finest scale, down to FinestTimeScale, at
// which the whole plot fits the plot area (the origin is kept).
void fitTime(GraphView& v);

// After an edit: a view whose right edge lies beyond the new length is moved back so that
// it ends at the plot's end (not before time 0).
void keepViewInPlot(GraphView& v);
