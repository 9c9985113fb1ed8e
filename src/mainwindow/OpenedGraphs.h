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

// Opens the files of the entries from N = 0 up to the first missing one, while the graph table
// has room; an entry that does not read is skipped. Returns the files that could not be
// opened again, each with the reason (a name without its folder, as older versions kept a
// file opened from the command line, is one of them: it would open another folder's file),
// for the caller to tell in one message.
QStringList restoreOpenedGraphs(GraphSlots& graphs, const SettingsList& settings);
// Sets the entries in slot order (after the "Opened" block was removed). A document whose
// name cannot be kept in one entry (a line break, '<' or '>') is not kept.
void saveOpenedGraphs(const GraphSlots& graphs, SettingsList& settings);
// The message for the windows that could not be opened again (at most 20 named).
QString unopenedWindowsText(const QStringList& failures);

// Opens each file as it is named on disk; they do not join the recent files.
// Opens the files in graph windows; returns "FILE: cause" for each that could not be opened
// (shown together by the caller, in one message).
QStringList openPlotFiles(GraphSlots& graphs, const QStringList& files);
// The one message for files that could not be opened (the first twenty named).
QString unopenedFilesText(const QStringList& failures);
