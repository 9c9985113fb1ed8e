#pragma once
// Hit-testing of the plot frame: which part of it lies under a point.

#include "graph/GraphAxis.h"

// -1 none, 0 the time ruler, 1..7 the value ruler of channel region - 1, 8 the overview bar,
// 9 the plot area.
enum GraphRegion : int {
    RegionNone = -1,
    RegionTimeRuler = 0,
    RegionOverviewBar = 8,
    RegionPlotArea = 9,
};
constexpr bool isValueRulerRegion(int region) {
    return region >= 1 && region <= 7;
}

// The region under (x, y), given relative to the plot frame's top-left corner. A value ruler
// slot belongs to the ((x div 30) + 1)-th ticked channel in code order. The slot of a ticked
// KiloWatthours channel gives 4, which names no axis (a click there makes the channel active);
// the slot of a ticked Monitor status channel is no region at all, since its number, 8, is the
// overview bar's and a click there would move the view.
int graphRegionAt(const GraphView& view, int x, int y);
