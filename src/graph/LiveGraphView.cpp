#include "graph/LiveGraphView.h"

#include "graph/GraphViewMath.h"

#include <algorithm>

namespace {

// Lowest and highest value of a channel's line in view: the value held at the left edge and
// the points up to the right edge. False when the line has no point in or before the view.
bool valuesInView(const GraphView& v, const GraphPlotData& data, int channel, qint32& low,
                  qint32& high) {
    const GraphPointList* line = data.line(channel);
    if (!line || line->Count() == 0)
        return false;
    const qsizetype from = std::max<qsizetype>(line->FirstAfter(v.timeAxis().Origin) - 1, 0);
    const qsizetype to = std::max(line->FirstAfter(v.rightEdgeTime()), from + 1);
    return data.ValueRange(channel, low, high, from, to);
}

} // namespace

LiveGraphView::LiveGraphView(QObject* parent) : QObject(parent) {
    reset();
}

void LiveGraphView::reset() {
    const int width = View.PlotWidth, height = View.PlotHeight;
    View = GraphView{};
    View.PlotWidth = width;
    View.PlotHeight = height;
    View.OverviewBarShown = true;
    Data = nullptr;
    Now = 0;
    Scaled = 0;
    FollowScale = InitialFollowScale;
    setFollowingState(true);
}

void LiveGraphView::setAreaSize(int width, int height) {
    View.PlotWidth = plotWidthFor(width);
    View.PlotHeight = plotHeightFor(height);
    if (Following)
        follow();
    if (Data)
        scaleValues(*Data, Following);
}

void LiveGraphView::update(const GraphPlotData& data, qint32 now) {
    Data = &data;
    Now = std::max(now, data.PlotLength);
    // The drawn channels recorded, each with its ruler; the highest one is the active one, as
    // in a graph window.
    ChannelMask shown = 0;
    for (int c = 0; c < PlotChannelCount; ++c)
        if ((data.Present & channelBit(c)) && plotChannelDrawn(c)) {
            shown |= channelBit(c);
            View.ActiveChannel = c;
        }
    View.Present = data.Present;
    View.Ticked = shown;
    View.PlotLeft = plotLeftFor(tickedChannelCount(shown));
    setPlotLength(View, Now);
    if (Following)
        follow();
    scaleValues(data, false);
}

void LiveGraphView::setFollowing(bool follow) {
    if (follow == Following)
        return;
    setFollowingState(follow);
    if (follow) {
        this->follow();
        if (Data)
            scaleValues(*Data, true);
    }
}

bool LiveGraphView::zoomTime(int x, bool in) {
    if (!(in ? zoomAxisIn(View, TimeAxis, x) : zoomAxisOut(View, TimeAxis, x)))
        return false;
    // The scale chosen is the one following keeps from now on.
    FollowScale = View.timeAxis().Scale;
    setFollowingState(false);
    return true;
}

bool LiveGraphView::panTime(int pixelDelta) {
    if (!panAxis(View, TimeAxis, View.timeAxis().Origin, pixelDelta, false, true))
        return false;
    setFollowingState(false);
    return true;
}

bool LiveGraphView::dragTime(qint64 startOrigin, int pixelDelta) {
    if (!panAxis(View, TimeAxis, startOrigin, pixelDelta, false))
        return false;
    setFollowingState(false);
    return true;
}

void LiveGraphView::follow() {
    // The whole recording at the finest scale that holds it, but no coarser than the follow
    // scale: then the newest second stays at the right edge and the view scrolls.
    fitTime(View);
    GraphAxis& time = View.timeAxis();
    time.Scale = std::min(time.Scale, FollowScale); // finer scales are the lower numbers
    goToPlotEnd(View);
}

void LiveGraphView::scaleValues(const GraphPlotData& data, bool always) {
    if (View.plotAreaHeight() <= 0)
        return;
    for (int c = 0; c < PlotChannelCount; ++c) {
        qint32 low = 0, high = 0;
        if (!(View.Ticked & channelBit(c)) || !valuesInView(View, data, c, low, high))
            continue;
        const GraphAxis& axis = View.valueAxis(c);
        const bool outside = low < axis.Origin || high > axis.Origin + View.visibleValueSpan(c);
        const bool first = !(Scaled & channelBit(c));
        if (first || outside || always) {
            autoScaleAxis(View, c, low, high);
            Scaled |= channelBit(c);
        }
    }
}

void LiveGraphView::setFollowingState(bool follow) {
    if (follow == Following)
        return;
    Following = follow;
    emit followingChanged(follow);
}
