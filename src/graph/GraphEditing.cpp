/*
 * Carries out the graph window's edit commands on its working file and brings the view back in
 * line afterwards. Cut, Paste, Delete and Crop hand a pass to runEdit(), which copies the working
 * file to an undo snapshot; the pass reads that snapshot and writes the working file. Undo and
 * redo go through putBack() instead. Each of these paths ends in ReloadAfterEdit(), which loads
 * the file and refits channels, time origin and selection. Copy only writes the clipboard file, so
 * it makes no undo entry and needs no reload.
 */
#include "graph/GraphEditing.h"

#include "graph/GraphHost.h"
#include "graph/GraphViewMath.h"
#include "graph/PasteProperties.h"
#include "graph/TGraph.h"
#include "platform/MessageBox.h"
#include "plot/UndoList.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QToolButton>

namespace {

// An empty chooser means that the paste dialog is asked. Being a function-local static, it exists
// from its first use on.
PasteChooser& pasteChooser() {
    static PasteChooser chooser;
    return chooser;
}

// The dialog is made once, on the first paste, and keeps its remembered choice.
std::optional<PasteMode> askPasteDialog(TGraph& graph) {
    // The dialog belongs to the window of the graph that first pasted and is deleted with it.
    // QPointer then turns null, so the next paste makes a new dialog instead of using a dangling
    // pointer.
    static QPointer<TPasteProperties> dialog;
    if (!dialog)
        dialog = new TPasteProperties(graph.window());
    return dialog->Execute(graph.PlotLength(), graph.view().hasSelection());
}

void showEditError(const QString& text) {
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, text);
}

} // namespace

// The name is fixed, so graph windows with the same temporary folder share one clipboard: Copy and
// Cut write it, Paste reads it.
QString graphClipboardFile(const QString& temporaryFolder) {
    return QDir(temporaryFolder).filePath(QStringLiteral("Clipboard.tmp"));
}

void setPasteChooser(PasteChooser chooser) {
    pasteChooser() = std::move(chooser);
}

void TGraph::connectEditButtons() {
    connect(CutButton, &QToolButton::clicked, this, &TGraph::Cut);
    connect(CopyButton, &QToolButton::clicked, this, &TGraph::Copy);
    connect(PasteButton, &QToolButton::clicked, this, &TGraph::Paste);
    connect(DeleteButton, &QToolButton::clicked, this, &TGraph::Delete);
    connect(CropButton, &QToolButton::clicked, this, &TGraph::Crop);
    connect(UndoButton, &QToolButton::clicked, this, &TGraph::EditUndo);
    connect(RedoButton, &QToolButton::clicked, this, &TGraph::EditRedo);
}

// The common frame of Cut, Paste, Delete and Crop. The snapshot is taken first and the entry
// pushed only when the pass succeeded, so that a failed edit leaves the undo list as it was.
bool TGraph::runEdit(const char* command,
                     const std::function<EditResult(const QString& snapshot)>& pass,
                     qint64* selectionStart, qint64* selectionEnd) {
    if (!Undo)
        return false;
    const QString snapshot = Undo->newSnapshotName();
    // QFile::copy never overwrites, so the snapshot name must be unused. No pass runs without a
    // snapshot, since the pass takes its input from it.
    if (!QFile::copy(workingFile, snapshot)) {
        QFile::remove(snapshot);
        showEditError(snapshot + ": the undo copy of the graph cannot be written.");
        return false;
    }
    // Taken before the pass and before SetModified(true), so the entry holds the modified flag,
    // time axis and selection from before the edit.
    const UndoViewState state{modified, View.timeAxis().Origin, View.timeAxis().Scale,
                              View.SelectionStart, View.SelectionEnd};
    const EditResult result = pass(snapshot);
    if (!result.Done) {
        QFile::remove(snapshot);
        showEditError(result.Error);
        return false;
    }
    Undo->push(UndoEntry{snapshot, QString::fromLatin1(command), state});
    *selectionStart = result.SelectionStart;
    *selectionEnd = result.SelectionEnd;
    SetModified(true);
    return true;
}

namespace {
// Callers choose the channels: Copy, Cut, Delete and Crop give all present ones, ticked or not,
// while Paste gives just those common to the plot and the clipboard.
EditRange rangeOf(const GraphView& v, ChannelMask enabled) {
    EditRange r;
    r.Start = v.SelectionStart;
    r.End = v.SelectionEnd;
    r.Length = v.PlotLength;
    r.Enabled = enabled;
    return r;
}
} // namespace

void TGraph::Copy() {
    if (!CopyButton->isEnabled())
        return;
    const EditResult r = plotCopy(workingFile, graphClipboardFile(host.temporaryFolder()),
                                  rangeOf(View, View.Present));
    if (!r.Done)
        showEditError(r.Error);
    updatePasteEnabled();
}

// Cut and Delete: the pass takes the selected time out, and the selection goes with it.
void TGraph::takeOutSelection(const char* command,
                              const std::function<EditResult(const QString& snapshot)>& pass) {
    qint64 s = -1, e = -1;
    if (!runEdit(command, pass, &s, &e))
        return;
    // ReloadAfterEdit() sets the view's own selection again when it is given none, so the old one
    // must be cleared first or it would come back over time that has been taken out.
    SetSelectionStart(-1);
    SetSelectionEnd(-1);
    ReloadAfterEdit();
}

void TGraph::Cut() {
    if (!CutButton->isEnabled())
        return;
    const QString clipboard = graphClipboardFile(host.temporaryFolder());
    // The range is copied out of the view before the edit. The pass may capture it by reference
    // because runEdit() calls it before returning.
    const EditRange range = rangeOf(View, View.Present);
    takeOutSelection("Cut",
                     [&](const QString& in) { return plotCut(in, workingFile, clipboard, range); });
}

void TGraph::Delete() {
    if (!DeleteButton->isEnabled())
        return;
    const EditRange range = rangeOf(View, View.Present);
    takeOutSelection("Delete",
                     [&](const QString& in) { return plotDelete(in, workingFile, range); });
}

void TGraph::Crop() {
    if (!CropButton->isEnabled())
        return;
    const EditRange range = rangeOf(View, View.Present);
    qint64 s = -1, e = -1;
    if (!runEdit(
            "Crop", [&](const QString& in) { return plotCrop(in, workingFile, range); }, &s, &e))
        return;
    // The kept part now starts at time 0 and becomes the selection: cropping to 300 to 500 leaves
    // 0 to 200 selected.
    View.timeAxis().Origin = 0;
    ReloadAfterEdit(0, range.End - range.Start);
}

void TGraph::Paste() {
    // The clipboard file may have been written by another graph window since the button was last
    // updated.
    updatePasteEnabled();
    if (!PasteButton->isEnabled())
        return;
    const QString clipboard = graphClipboardFile(host.temporaryFolder());
    PasteMode mode = PasteMode::Replace;
    // An empty plot has nothing to insert into or mix with, so the mode stays Replace and no
    // question is asked.
    if (View.PlotLength > 0) {
        const PasteChooser& chooser = pasteChooser();
        const auto chosen = chooser ? chooser(*this) : askPasteDialog(*this);
        if (!chosen)
            return;
        mode = *chosen;
    }
    bool plotRead = false, clipRead = false;
    const ChannelMask c = ScanChannels(workingFile, &plotRead);
    const ChannelMask d = ScanChannels(clipboard, &clipRead);
    if (!clipRead) {
        showEditError(clipboard + ": the clipboard cannot be read.");
        return;
    }
    // The channels are checked before runEdit(), so a refused or declined paste makes no snapshot
    // and changes nothing.
    switch (checkPasteChannels(c, d)) {
    case PasteCheck::NoCommonChannels:
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, NoCommonGraphlinesText);
        return;
    case PasteCheck::NonCommonLost:
        if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo, NonCommonLostText) !=
            MsgResult::Yes)
            return;
        break;
    case PasteCheck::Ok:
        break;
    }
    const EditRange range = rangeOf(View, ChannelMask(c & d));
    qint64 s = -1, e = -1;
    if (!runEdit(
            "Paste",
            [&](const QString& in) { return plotPaste(mode, in, clipboard, workingFile, range); },
            &s, &e))
        return;
    // The pass reports where the pasted time lies, and that becomes the selection.
    ReloadAfterEdit(s, e);
}

void TGraph::EditUndo() {
    if (!UndoButton->isEnabled() || !Undo)
        return;
    const UndoViewState now{modified, View.timeAxis().Origin, View.timeAxis().Scale,
                            View.SelectionStart, View.SelectionEnd};
    bool copied = true;
    const auto state = Undo->undo(now, &copied);
    putBack(copied, state);
}

void TGraph::EditRedo() {
    if (!RedoButton->isEnabled() || !Undo)
        return;
    bool copied = true;
    const auto state = Undo->redo(&copied);
    putBack(copied, state);
}

// After an undo or redo: the view as it was at that state, the file reloaded.
void TGraph::putBack(bool copied, const std::optional<UndoViewState>& state) {
    if (!copied)
        showEditError(workingFile + ": the graph could not be put back.");
    if (state) {
        SetModified(state->Modified);
        View.timeAxis().Origin = state->Origin;
        View.timeAxis().Scale = state->Scale;
        // If the restored state had no selection, the reload receives -1 and falls back on the
        // view's own. Clearing it here makes that none too, rather than the selection of the state
        // just left.
        SetSelectionStart(-1);
        SetSelectionEnd(-1);
    }
    ReloadAfterEdit(state ? state->SelectionStart : -1, state ? state->SelectionEnd : -1);
}

void TGraph::ReloadAfterEdit(qint64 selectionStart, qint64 selectionEnd) {
    const ChannelMask wasTicked = View.Ticked;
    if (!LoadGraphPlotData(workingFile, Data))
        showEditError("The working copy '" + workingFile + "' cannot be read.");
    View.Present = Data.Present;
    // The new length must be in place before the origin and the selection are fitted to it below.
    setPlotLength(View, Data.PlotLength);
    // Channels the edit removed lose their tick. If none is left, the lowest present channel is
    // ticked: with 2 ticked and just 0 and 1 now present, 0 is shown.
    ChannelMask ticked = wasTicked & Data.Present;
    if (ticked == 0) // at least one present channel stays shown
        for (int c = 0; c < PlotChannelCount && ticked == 0; ++c)
            if (Data.Present & channelBit(c))
                ticked = channelBit(c);
    for (int c = 0; c < PlotChannelCount; ++c) {
        boxes[size_t(c)]->setEnabled(Data.Present & channelBit(c));
        boxes[size_t(c)]->setChecked(ticked & channelBit(c));
    }
    View.Ticked = ticked;
    View.PlotLeft = plotLeftFor(tickedChannelCount(ticked));
    // An active channel that is no longer shown gives way to the highest ticked one, as the loop
    // runs on to the end: with 0 and 2 ticked it becomes 2.
    if (!(ticked & channelBit(View.ActiveChannel)))
        for (int c = 0; c < PlotChannelCount; ++c)
            if (ticked & channelBit(c))
                View.ActiveChannel = c;
    GraphAxis& time = View.timeAxis();
    const qint64 span = View.visibleTimeSpan();
    // Moves the view back so that it does not run past the end. With length 1000 and span 600, an
    // origin of 700 becomes 400; with a span of 1500 it becomes 0.
    if (time.Origin + span > View.PlotLength)
        time.Origin = std::max<qint64>(0, View.PlotLength - span);
    // The selection is clamped to the new length, or replaced by the pending one.
    if (selectionStart >= 0 && selectionEnd >= 0) {
        // Both ends are cleared first, so that a new end is never paired with an old one.
        SetSelectionStart(-1);
        SetSelectionEnd(-1);
        SetSelectionStart(qint32(selectionStart));
        SetSelectionEnd(qint32(selectionEnd));
    } else {
        // Read before the clearing below, then set again through the setters against the new
        // length.
        const qint32 s = View.SelectionStart, e = View.SelectionEnd;
        SetSelectionStart(-1);
        SetSelectionEnd(-1);
        SetSelectionStart(s);
        SetSelectionEnd(e);
    }
    Legend->update();
    updateSelectionPanels();
    updatePasteEnabled(); // and the Undo and Redo buttons
    redraw();
}
