#pragma once
// The graph window's edit commands as single streaming passes from input files to output
// files: nothing of a plot is held in memory beyond a few PlotGroups. Outputs are written
// beside their targets and renamed into place only when the whole pass succeeded, so a file
// that cannot be opened, read or written leaves every file of the pass as it was.

#include "plot/PlotStream.h"

#include <QString>

// The selection [Start, End], the plot's length before the pass and the channels written
// (the present ones; for a paste, those common to plot and clipboard).
struct EditRange {
    qint64 Start = -1;
    qint64 End = -1;
    qint64 Length = 0;
    ChannelMask Enabled = 0;
    // Force the outputs to disk before they replace their targets: for a user's files. The
    // graph window's working file and clipboard live in the temporary folder and skip it.
    bool SyncToDisk = false;
    // Hold every input to the stream rules while the pass reads it, to its end: a damaged
    // record fails the pass ("FILE: damaged plot, cannot be edited: record N ...") and nothing
    // changes. For files nobody checked before; the graph window checks its plot when it opens.
    bool CheckStreams = false;
};

struct EditResult {
    bool Done = false; // false: nothing was changed; Error names the file and the cause
    QString Error;
    // Time of the last record written to the edited plot (Copy: to the clipboard).
    qint32 Length = 0;
    // The selection the window applies after reloading; -1 when the pass leaves none.
    qint64 SelectionStart = -1;
    qint64 SelectionEnd = -1;
    // The edited plot's records before this time are the input's own, those of the channels
    // written in the order read (a channel's second record at one time aside); 0 when the
    // edit changed the plot from its start. A reload may keep what it built from them.
    qint64 UnchangedBefore = 0;
};

// The clipboard gets [S, E] moved to start at 0, beginning and ending with the held values of
// every enabled channel.
EditResult plotCopy(const QString& plot, const QString& clipboard, const EditRange& range);

// The plot loses (S, E]: it keeps [0, S], then the values held at E one second later and the
// rest. Cutting from 0 starts the plot with the values held at E. The clipboard gets what
// plotCopy gives.
EditResult plotCut(const QString& input, const QString& output, const QString& clipboard,
                   const EditRange& range);
// plotCut without the clipboard.
EditResult plotDelete(const QString& input, const QString& output, const EditRange& range);

// The plot becomes [S, E] moved to start at 0; the pending selection is all of it.
EditResult plotCrop(const QString& input, const QString& output, const EditRange& range);

enum class PasteMode { Replace, BeforeStart, AfterEnd, OverSelection };

// Writes the clipboard into the plot; the pending selection is the pasted piece (none for
// Replace, which copies the clipboard byte for byte).
EditResult plotPaste(PasteMode mode, const QString& plot, const QString& clipboard,
                     const QString& output, const EditRange& range);

// For tests and fuzzing: the records the passes move per read and per write, and whether runs
// of well-formed groups take the word-at-a-time path (off: every group goes the plain
// group-by-group way; the two must give the same bytes).
struct PassTuning {
    int BufferRecords = PlotPassRecords;
    bool Bulk = true;
};
void setPassTuning(const PassTuning& tuning);
PassTuning passTuning();

// The channel check that comes before a paste.
enum class PasteCheck { NoCommonChannels, NonCommonLost, Ok };
PasteCheck checkPasteChannels(ChannelMask plot, ChannelMask clipboard);
inline const char* const NoCommonGraphlinesText =
    "Unable to paste! There are no common graphlines.";
inline const char* const NonCommonLostText =
    "All non-common graphlines will be lost. Do you wish to continue?";
