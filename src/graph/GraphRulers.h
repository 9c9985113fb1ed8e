#pragma once
// Where the rulers put their ticks, labels and grid dots, and what the labels say. Pure
// functions of the view, so that every position can be checked without painting.

#include "graph/GraphAxis.h"

#include <QString>
#include <vector>

// Time ticks every 30 pixels on multiples of 30 x scale, labelled every 120 pixels. Below
// one second per pixel: every 32 pixels on whole seconds, labelled every 128 pixels.
constexpr int TimeTickStep = 30;
constexpr int TimeLabelStep = 120;
// Value ticks every 25 pixels on multiples of 25 x scale, labelled every 50 pixels.
constexpr int ValueTickStep = 25;
constexpr int ValueLabelStep = 50;

struct RulerTick {
    int Pos = 0;           // time ruler: plot x; value ruler: pixels up from the plot bottom
    bool Labelled = false; // long tick with a label
    qint64 Value = 0;      // the time or value at the tick
    friend bool operator==(const RulerTick&, const RulerTick&) = default;
};

// Ticks of the time ruler, left to right, from L to W (exclusive).
std::vector<RulerTick> timeRulerTicks(const GraphView& v);
// Ticks of a channel's value ruler, bottom to top, below H pixels up.
std::vector<RulerTick> valueRulerTicks(const GraphView& v, int channel);

// Grid: columns (plot x) on the time ticks' multiples right of L, and rows (plot y) on the
// active channel's value ticks; no rows when the active channel has no axis.
std::vector<int> gridColumns(const GraphView& v);
std::vector<int> gridRows(const GraphView& v);

// Position on the overview bar of a time: W / PlotLength x t, rounded half away from zero.
int overviewPos(const GraphView& v, qint64 t);

// Label texts: the time as days:hours:minutes:seconds; a value in its channel's unit.
QString timeRulerLabel(qint64 t);
QString valueRulerLabel(int channel, qint64 value);
// "VOLTAGE (V)" ..., framed by "*** " and " ***" for the active channel.
QString valueRulerTitle(int channel, bool active);
