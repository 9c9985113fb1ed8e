#pragma once
// Paints a frame of a recording's live graph: the graph painter's lines and rulers, and
// each line's last value held on to the recording's newest second (a channel that did not
// move is written only when it moves, or at Stop). Draws into any QPainter with the plot
// frame's top-left corner at its origin.

#include "appearance/AppearanceScheme.h"
#include "graph/LiveGraphView.h"

class QPainter;

void paintLiveGraphFrame(QPainter& p, const LiveGraphView& live, const GraphPlotData& data,
                         const TAppearanceScheme& scheme);
