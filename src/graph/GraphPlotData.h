#pragma once
// The point data of an open graph: the drawn channels' point lists, a min/max pyramid per
// list, the plot's length and its present channels. Opening a plot file makes the window's
// working copy and loads all of this in one go.

#include "graph/GraphLine.h"
#include "graph/GraphLinePyramid.h"

#include <QString>
#include <array>

struct GraphPlotData {

    GraphLineSet Lines;
    std::array<GraphLinePyramid, PlotChannelCount> Pyramids;
    qint32 PlotLength = 0;
    ChannelMask Present = 0;
    // The records loaded were in order (times never going back, no channel with two records
    // at one time): a reload after an edit may then keep what the edit left unchanged.
    bool Ordered = false;

    // The list and pyramid of a channel that has a list, else nullptr.
    const GraphPointList* line(int channel) const { return Lines.line(channel); }
    const GraphLinePyramid* pyramid(int channel) const {
        return line(channel) ? &Pyramids[size_t(channel)] : nullptr;
    }
    // Lowest and highest value of a channel's points [from, to) (to -1: all of them from
    // `from`), for auto-scaling; false when the channel has no list or the range no points.
    bool ValueRange(int channel, qint32& lowest, qint32& highest, qsizetype from = 0,
                    qsizetype to = -1) const;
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
//
// unchangedBefore > 0 says that the file's records before that time are those the data was
// loaded from (an edit's EditResult::UnchangedBefore): the lists and pyramids then keep their
// points before it and only the rest of the file is read, with the same result as a whole
// reload. Where that cannot be relied on (records loaded out of order, lists loaded without
// their pyramids) the whole file is read.
bool LoadGraphPlotData(const QString& workingFile, GraphPlotData& data, QString* error = nullptr,
                       qint64 unchangedBefore = 0);

// Opens a plot file for a new graph window: copies it to workingFile (written beside and
// renamed into place, private and writable whatever the plot file's permissions), checks its
// records against the stream rules an edit relies on and loads the copy as LoadGraphPlotData
// does, the three at once. Returns false, with error naming the file and cause, when the
// copy or the load fails or the plot is damaged ("PLOT: damaged plot, cannot be edited:
// record N ..."); no working file is then left behind.
bool OpenGraphPlotFile(const QString& plotFile, const QString& workingFile, GraphPlotData& data,
                       QString* error = nullptr);
