#pragma once
// The point data of an open graph: the drawn channels' point lists, a min/max pyramid per
// list, the plot's length and its present channels. Opening a plot file makes the window's
// working copy and loads all of this in one go.

#include "graph/GraphLinePyramid.h"
#include "plot/GraphLine.h"

#include <QString>
#include <array>

struct GraphPlotData {

    GraphLineSet Lines;
    std::array<GraphLinePyramid, PlotChannelCount> Pyramids;
    qint32 PlotLength = 0;
    ChannelMask Present = 0;

    // The list and pyramid of a channel that has a list, else nullptr.
    const TGraphLine* line(int channel) const { return Lines.line(channel); }
    const GraphLinePyramid* pyramid(int channel) const {
        return line(channel) ? &Pyramids[size_t(channel)] : nullptr;
    }
    // Lowest and highest value of a channel's points (for auto-scaling); false when the
    // channel has no list or no points.
    bool ValueRange(int channel, qint32& lowest, qint32& highest) const;
    // Rebuilds the pyramid of every list (after the lists were loaded by other means).
    void BuildPyramids();
    // Bytes held by the lists and pyramids.
    qint64 MemoryBytes() const;
};

// Reloads a graph's data from its working file (after it is opened, after every edit, undo
// and redo): rescans the present channels, loads the point lists of the present drawn
// channels in one pass (lists of absent channels stay as they were) and rebuilds the
// pyramids. Returns false, with error naming the file and cause, when the file cannot be
// opened or read (what was read is kept) or its lists do not fit in memory.
bool LoadGraphPlotData(const QString& workingFile, GraphPlotData& data, QString* error = nullptr);

// Opens a plot file for a new graph window: copies it to workingFile (written beside and
// renamed into place, private and writable whatever the plot file's permissions), checks its
// records against the stream rules an edit relies on and loads the copy as LoadGraphPlotData
// does, the three at once. Returns false, with error naming the file and cause, when the
// copy or the load fails or the plot is damaged ("PLOT: damaged plot, cannot be edited:
// record N ..."); no working file is then left behind.
bool OpenGraphPlotFile(const QString& plotFile, const QString& workingFile, GraphPlotData& data,
                       QString* error = nullptr);
