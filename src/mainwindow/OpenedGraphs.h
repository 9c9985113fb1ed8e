#pragma once
// The graph windows kept from one run to the next ("Opened graph N" in ZEPLink.ini): written
// at exit for every graph window whose document is a file on disk, re-opened at start with
// their frames, selections, axes and shown channels. Also the opening of the plot files named
// on the command line (or handed over by a second copy of the program).

#include "mainwindow/ConfigEntries.h"

#include <QStringList>

class GraphSlots;
class SettingsList;
class TGraph;

OpenedGraph openedGraphOf(const TGraph& graph);
// Puts the window in the saved state; the auto-scale of a fresh load is dropped.
void applyOpenedGraph(TGraph& graph, const OpenedGraph& entry);

// Opens the files of the entries from N = 0 up to the first missing one; an entry that does
// not read is skipped, a file that cannot be opened is reported and skipped.
void restoreOpenedGraphs(GraphSlots& graphs, const SettingsList& settings);
// Sets the entries in slot order (after the "Opened" block was removed).
void saveOpenedGraphs(const GraphSlots& graphs, SettingsList& settings);

// Opens each file as it is named on disk; they do not join the recent files.
void openPlotFiles(GraphSlots& graphs, const QStringList& files);
