#pragma once
// The screen points of one channel's line in a view. A line enters at the plot area's left
// edge at the value held there, joins its points in view and runs on at its last value to
// the right edge when the plot goes on; consecutive points on the same pixel are kept once.

#include "graph/GraphAxis.h"
#include "graph/GraphLinePyramid.h"

// Every point of the list visited in turn: the reference the fast form is checked against.
TGraphLine lineScreenPointsAll(const GraphView& v, int channel, const GraphPointList& line);

// The same pixels from the visible points only: the range in view is found by binary search
// and a pixel column holding many points contributes its first, lowest, highest and last
// point, the extremes taken from the list's pyramid. The cost depends on the width of the
// view, not on the length of the list.
TGraphLine lineScreenPoints(const GraphView& v, int channel, const GraphPointList& line,
                            const GraphLinePyramid& pyramid);
