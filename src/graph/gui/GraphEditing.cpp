/*
 * Carries out the graph window's edit commands: each asks the document whether it may run, lets it
 * act on the files, and reports a failure in a message box. Cut, Delete, Crop and Paste end in
 * finishEdit, Undo and Redo in putBack, and both lead to ReloadAfterEdit, which brings data,
 * channel boxes, view and selection back in line with the working file. A failed edit stops before
 * the reload, while a failed undo or redo still reloads. The view's time place is handed over
 * before an edit changes it.
 */
#include "graph/gui/GraphEditing.h"

#include "graph/GraphHost.h"
#include "graph/GraphViewMath.h"
#include "graph/gui/PasteProperties.h"
#include "graph/gui/TGraph.h"
#include "platform/MessageBox.h"

#include <QCheckBox>
#include <QPointer>

namespace {

// Made on first use, so a chooser can be set at any time; while it is empty, Paste asks with the
// dialog.
PasteChooser& pasteChooser() {
    static PasteChooser chooser;
    return chooser;
}

// The dialog is made once, on the first paste, and keeps its remembered choice.
std::optional<PasteMode> askPasteDialog(TGraph& graph) {
    // QPointer turns null when the dialog is destroyed, so the next paste makes a new one instead
    // of using a dangling pointer.
    static QPointer<TPasteProperties> dialog;
    if (!dialog)
        dialog = new TPasteProperties(graph.window());
    return dialog->Execute(graph.PlotLength(), graph.view().hasSelection());
}

void showEditError(const QString& text) {
    showMessageBox(MsgIcon::Error, MsgButtons::Ok, text);
}

} // namespace

void setPasteChooser(PasteChooser chooser) {
    pasteChooser() = std::move(chooser);
}

TimePlace TGraph::timePlace() const {
    return {View.timeAxis().Origin, View.timeAxis().Scale};
}

// Bounds of -1 mean that no new selection is set. Returns false, with the view untouched, when the
// edit failed.
bool TGraph::finishEdit(const EditResult& result, qint64 selectionStart, qint64 selectionEnd) {
    if (!result.Done) {
        showEditError(result.Error);
        return false;
    }
    ReloadAfterEdit(selectionStart, selectionEnd, result.UnchangedBefore);
    return true;
}

void TGraph::Copy() {
    if (!Doc->canCopy())
        return;
    const EditResult r = Doc->copy();
    if (!r.Done)
        showEditError(r.Error);
}

// Cut and Delete take the selected time out, and the selection goes with it.
void TGraph::Cut() {
    if (!Doc->canCut())
        return;
    const EditResult r = Doc->cut(timePlace());
    // The -1 bounds passed below do not clear a selection, so it is cleared here, before the
    // reload shows it.
    if (r.Done)
        Doc->clearSelection();
    finishEdit(r, -1, -1);
}

void TGraph::Delete() {
    if (!Doc->canDelete())
        return;
    const EditResult r = Doc->deleteSelection(timePlace());
    if (r.Done)
        Doc->clearSelection();
    finishEdit(r, -1, -1);
}

void TGraph::Crop() {
    if (!Doc->canCrop())
        return;
    // Taken before the crop changes the document. A selection from 300 to 500 gives 200, and the
    // kept part is then selected as 0 to 200.
    const qint64 kept = qint64(Doc->selectionEnd()) - Doc->selectionStart();
    const EditResult r = Doc->crop(timePlace());
    if (r.Done)
        View.timeAxis().Origin = 0;
    finishEdit(r, 0, kept);
}

void TGraph::Paste() {
    Doc->checkClipboard();
    if (!Doc->canPaste())
        return;
    const QString clipboard = Doc->clipboardFile();
    PasteMode mode = PasteMode::Replace;
    // An empty plot has nothing to choose about, so it is pasted into with Replace and no
    // question. Dismissing the question ends the paste with nothing changed.
    if (View.PlotLength > 0) {
        const PasteChooser& chooser = pasteChooser();
        const auto chosen = chooser ? chooser(*this) : askPasteDialog(*this);
        if (!chosen)
            return;
        mode = *chosen;
    }
    bool plotRead = false, clipRead = false;
    const ChannelMask c = ScanChannels(Doc->workingFile(), &plotRead);
    const ChannelMask d = ScanChannels(clipboard, &clipRead);
    if (!clipRead) {
        showEditError(clipboard + ": the clipboard cannot be read.");
        return;
    }
    switch (checkPasteChannels(c, d)) {
    case PasteCheck::NoCommonChannels:
        showMessageBox(MsgIcon::Error, MsgButtons::Ok, NoCommonGraphlinesText);
        return;
    case PasteCheck::NonCommonLost:
        // Any answer but Yes, closing the box included, cancels before the document is touched.
        if (showMessageBox(MsgIcon::Question, MsgButtons::YesNo, NonCommonLostText) !=
            MsgResult::Yes)
            return;
        break;
    case PasteCheck::Ok:
        break;
    }
    // Only channels found in both files are pasted: masks 0111 and 0110 give 0110.
    const EditResult r = Doc->paste(mode, ChannelMask(c & d), timePlace());
    finishEdit(r, r.SelectionStart, r.SelectionEnd);
}

void TGraph::EditUndo() {
    if (!Doc->canUndo())
        return;
    bool copied = true;
    qint64 unchangedBefore = 0;
    const auto place = Doc->undo(timePlace(), &copied, &unchangedBefore);
    putBack(copied, place, unchangedBefore);
}

void TGraph::EditRedo() {
    if (!Doc->canRedo())
        return;
    bool copied = true;
    qint64 unchangedBefore = 0;
    const auto place = Doc->redo(&copied, &unchangedBefore);
    putBack(copied, place, unchangedBefore);
}

// After an undo or redo: the view's place as it was at that state, the file reloaded from the
// first time the step changed (the document has put back its modified flag and selection).
void TGraph::putBack(bool copied, const std::optional<TimePlace>& place, qint64 unchangedBefore) {
    if (!copied)
        showEditError(Doc->workingFile() + ": the graph could not be put back.");
    // Set before the reload, whose check of the right edge then works on the restored origin and
    // scale.
    if (place) {
        View.timeAxis().Origin = place->Origin;
        View.timeAxis().Scale = validAxisScale(true, place->Scale);
    }
    ReloadAfterEdit(-1, -1, unchangedBefore);
}

// The order matters: the new length and channels go into the view first, the ticks decide the
// ruler width, and that width decides how much time is visible when the origin is checked.
void TGraph::ReloadAfterEdit(qint64 selectionStart, qint64 selectionEnd, qint64 unchangedBefore) {
    const ChannelMask wasTicked = View.Ticked;
    if (!LoadGraphPlotData(Doc->workingFile(), Data, nullptr, unchangedBefore))
        showEditError("The working copy '" + Doc->workingFile() + "' cannot be read.");
    View.Present = Data.Present;
    setPlotLength(View, Data.PlotLength);
    Doc->setLoaded(Data.PlotLength, Data.Present, Data.Ordered);
    ChannelMask ticked = wasTicked & Data.Present;
    // If only channel 3 was ticked and the edit left channels 1 and 5, channel 1 is ticked. With
    // no channel present the mask stays 0.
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
    // The loop runs on to the end, so the highest ticked channel becomes the active one; with none
    // ticked the old one stays.
    if (!(ticked & channelBit(View.ActiveChannel)))
        for (int c = 0; c < PlotChannelCount; ++c)
            if (ticked & channelBit(c))
                View.ActiveChannel = c;
    GraphAxis& time = View.timeAxis();
    const qint64 span = View.visibleTimeSpan();
    // Moves a view that reaches past the end back: origin 500 with a span of 200 and a new length
    // of 600 becomes 400. A plot shorter than the span starts at 0.
    if (time.Origin + span > View.PlotLength)
        time.Origin = std::max<qint64>(0, View.PlotLength - span);
    // The selection was kept within the new length; a pending one replaces it.
    if (selectionStart >= 0 && selectionEnd >= 0)
        Doc->setSelection(qint32(selectionStart), qint32(selectionEnd));
    showSelection();
    Legend->update();
    redraw();
}
