/*
 * Finds the region by elimination: outside the frame, the bottom strips, then the plot area, so
 * what remains lies over the value rulers.
 */
#include "graph/GraphRegion.h"

int graphRegionAt(const GraphView& v, int x, int y) {
    if (x <= 0 || x >= v.PlotWidth || y <= 0 || y >= v.PlotHeight)
        return RegionNone;
    if (v.OverviewBarShown && y > v.PlotHeight - GraphOverviewHeight)
        return RegionOverviewBar;
    if (y > v.PlotHeight - GraphTimeRulerHeight)
        return RegionTimeRuler;
    if (x >= v.PlotLeft)
        return RegionPlotArea;
    int wanted = x / GraphRulerWidth; // ticked channels to pass over
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!(v.Ticked & channelBit(c)))
            continue;
        // With 30-pixel slots, x = 65 passes over two ticked channels and stops at the third.
        if (wanted-- == 0)
            return c == ChMonitorStatus ? RegionNone : c + 1;
    }
    return RegionNone;
}
