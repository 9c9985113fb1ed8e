/*
 * Keeps one plot's state beside its working file and lets a command through only when that state
 * allows it. Cut, delete, crop and paste fix their range first, then run a pass through edit(),
 * which records the view state for undo and marks the document modified on success. Undo and redo
 * bring back the recorded flag and selection but return the view's place to the caller, who must
 * reload the plot and report it through setLoaded(). Documents in the process share one clipboard
 * signal, and each answers it by looking at the disk again.
 */
#include "plot/GraphDocument.h"

#include "plot/PlotFileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <tuple>

QString graphClipboardFile(const QString& temporaryFolder) {
    return QDir(temporaryFolder).filePath(QStringLiteral("Clipboard.tmp"));
}

GraphClipboard& GraphClipboard::instance() {
    static GraphClipboard clipboard;
    return clipboard;
}

GraphDocument::GraphDocument(QString temporaryFolder, QObject* parent)
    : QObject(parent), temporary(std::move(temporaryFolder)) {
    // Read straight from disk, as a clipboard file may exist before this document does; later
    // changes arrive through the signal connected next.
    clipboardThere = QFileInfo::exists(clipboardFile());
    connect(&GraphClipboard::instance(), &GraphClipboard::changed, this,
            &GraphDocument::checkClipboard);
}

GraphDocument::~GraphDocument() {
    undoList.reset(); // deletes every snapshot
    if (!working.isEmpty())
        QFile::remove(working);
}

void GraphDocument::setName(const QString& name) {
    documentName = name;
    emit nameChanged(name);
}

bool GraphDocument::isFile() const {
    return QFileInfo(documentName).isFile();
}

void GraphDocument::setModified(bool flag) {
    if (flag == isModified)
        return;
    isModified = flag;
    emit modifiedChanged(flag);
    emit commandsChanged();
}

void GraphDocument::setWorkingFile(const QString& file) {
    working = file;
    // The steps of a former list belong to the former working file, so they are dropped with it.
    undoList = std::make_unique<PlotUndoList>(temporary, working);
    emit commandsChanged();
}

void GraphDocument::setLoaded(qint32 plotLength, ChannelMask present, bool inOrder) {
    // A negative length becomes 0, which writeTo() reports as an empty graph and which keeps the
    // clamp limits of the selection in order.
    length = std::max<qint32>(plotLength, 0);
    presentChannels = present;
    loadedInOrder = inOrder;
    // The selection stays within the plot.
    setSelection(selStart, selEnd);
    emit commandsChanged();
}

void GraphDocument::setDamaged(const QString& reason) {
    damage = reason;
    emit commandsChanged();
}

bool GraphDocument::wholePlotSelected() const {
    return hasSelection() && qint64(selEnd) - selStart == length;
}

namespace {
// The selection rule: ends within [-1, limit], in order; no start, or two equal ends, is no
// selection; a start alone stays.
std::pair<qint32, qint32> selectionWithin(qint32 start, qint32 end, qint32 limit) {
    // With a limit of 100, (80, 20) becomes (20, 80), (30, -1) stays a lone start, and (120, 150)
    // collapses to (100, 100) and so to no selection. The limit must be at least -1.
    start = std::clamp<qint32>(start, -1, limit);
    end = std::clamp<qint32>(end, -1, limit);
    // Only two set ends are swapped; otherwise the lone start (30, -1) would turn into (-1, 30)
    // and be dropped as having no start.
    if (start >= 0 && end >= 0 && end < start)
        std::swap(start, end);
    if (start < 0 || start == end)
        return {-1, -1};
    return {start, end};
}
} // namespace

void GraphDocument::setSelection(qint32 start, qint32 end) {
    std::tie(start, end) = selectionWithin(start, end, length);
    // Compared after clamping, so the call from setLoaded() signals a selection change only when
    // the new length really cut the selection.
    if (start == selStart && end == selEnd)
        return;
    selStart = start;
    selEnd = end;
    emit selectionChanged();
    emit commandsChanged();
}

void GraphDocument::checkClipboard() {
    const bool there = QFileInfo::exists(clipboardFile());
    // Only the file's appearing or vanishing matters here; new contents in an existing file leave
    // canPaste() as it was.
    if (there == clipboardThere)
        return;
    clipboardThere = there;
    emit commandsChanged();
}

namespace {
EditRange rangeOf(const GraphDocument& d, ChannelMask enabled) {
    EditRange r;
    r.Start = d.selectionStart();
    r.End = d.selectionEnd();
    r.Length = d.plotLength();
    r.Enabled = enabled;
    return r;
}

EditResult refused(const QString& why) {
    EditResult r;
    r.Error = why;
    return r;
}
} // namespace

EditResult GraphDocument::edit(const QString& command, const TimePlace& place,
                               const EditPass& pass) {
    if (readOnly())
        return refused(damage);
    if (!undoList)
        return refused(QStringLiteral("No working file to edit."));
    // Taken before the pass runs, so that undoing the first edit of an unmodified plot also brings
    // back the unmodified flag.
    const UndoViewState state{isModified, place.Origin, place.Scale, selStart, selEnd};
    const EditResult result = undoList->edit(command, state, pass, loadedInOrder);
    if (result.Done)
        setModified(true);
    // setModified() is silent when the flag was already set, yet the undo steps may have changed,
    // so this is emitted on every outcome.
    emit commandsChanged();
    return result;
}

EditResult GraphDocument::copy() {
    if (!canCopy())
        return refused(QStringLiteral("Nothing is selected."));
    // Goes round edit(), since the working file is only read: there is no undo step and the
    // modified flag stays.
    const EditResult r = plotCopy(working, clipboardFile(), rangeOf(*this, presentChannels));
    // Sent after a failed copy too, because the receivers, this document among them, test for the
    // file itself.
    emit GraphClipboard::instance().changed();
    return r;
}

EditResult GraphDocument::cut(const TimePlace& place) {
    if (!canCut())
        return refused(QStringLiteral("Cut needs a selection that leaves part of the plot."));
    const QString clipboard = clipboardFile();
    const EditRange range = rangeOf(*this, presentChannels);
    // The pass reads from the path it is handed and writes the result to the working file. The
    // range was copied beforehand, so it describes the plot as it was before the edit.
    const EditResult r = edit(QStringLiteral("Cut"), place, [&](const QString& in) {
        return plotCut(in, working, clipboard, range);
    });
    emit GraphClipboard::instance().changed();
    return r;
}

EditResult GraphDocument::deleteSelection(const TimePlace& place) {
    if (!canDelete())
        return refused(QStringLiteral("Delete needs a selection that leaves part of the plot."));
    const EditRange range = rangeOf(*this, presentChannels);
    return edit(QStringLiteral("Delete"), place,
                [&](const QString& in) { return plotDelete(in, working, range); });
}

EditResult GraphDocument::crop(const TimePlace& place) {
    // The whole plot may be cropped, unlike cut or deleted, because the selected part is what
    // remains.
    if (!canCrop())
        return refused(QStringLiteral("Crop needs a selection."));
    const EditRange range = rangeOf(*this, presentChannels);
    return edit(QStringLiteral("Crop"), place,
                [&](const QString& in) { return plotCrop(in, working, range); });
}

EditResult GraphDocument::paste(PasteMode mode, ChannelMask common, const TimePlace& place) {
    // The file may have gone without a signal, so the flag is refreshed before canPaste() relies
    // on it.
    checkClipboard();
    if (!canPaste())
        return refused(clipboardFile() + ": there is nothing to paste.");
    const QString clipboard = clipboardFile();
    const EditRange range = rangeOf(*this, common);
    return edit(QStringLiteral("Paste"), place, [&](const QString& in) {
        // Adjusted inside the pass, so that the undo list receives the corrected value as well as
        // the caller.
        EditResult r = plotPaste(mode, in, clipboard, working, range);
        // Channels the clipboard lacks leave the plot from its start.
        if (common != presentChannels)
            r.UnchangedBefore = 0;
        return r;
    });
}

void GraphDocument::applyUndoState(const UndoViewState& state) {
    // This may emit commandsChanged() while the old selection still stands; undo() and redo() emit
    // it again once everything is restored.
    setModified(state.Modified);
    // The snapshot's selection belongs to the plot as it was then; its length is known once
    // the window has reloaded (setLoaded keeps the ends within it).
    std::tie(selStart, selEnd) = selectionWithin(state.SelectionStart, state.SelectionEnd,
                                                 std::numeric_limits<qint32>::max());
    emit selectionChanged();
}

std::optional<TimePlace> GraphDocument::undo(const TimePlace& now, bool* copied,
                                             qint64* unchangedBefore) {
    if (!canUndo())
        return std::nullopt;
    // The present state is handed over here because redo() takes none from its caller.
    const UndoViewState current{isModified, now.Origin, now.Scale, selStart, selEnd};
    const auto state = undoList->undo(current, copied, unchangedBefore);
    if (!state)
        return std::nullopt;
    applyUndoState(*state);
    emit commandsChanged();
    return TimePlace{state->Origin, state->Scale};
}

std::optional<TimePlace> GraphDocument::redo(bool* copied, qint64* unchangedBefore) {
    if (!canRedo())
        return std::nullopt;
    const auto state = undoList->redo(copied, unchangedBefore);
    if (!state)
        return std::nullopt;
    applyUndoState(*state);
    emit commandsChanged();
    return TimePlace{state->Origin, state->Scale};
}

SaveResult GraphDocument::writeTo(const QString& fileName) {
    // The loaded length decides, before the disk is touched; this is the one failure flagged as
    // information rather than an error.
    if (length == 0)
        return {false, true, QStringLiteral("You cannot save an empty graph!")};
    if (working.isEmpty() || !QFileInfo::exists(working))
        return {false, false,
                QStringLiteral("Error saving the file (No temporary file available)!")};
    QString error;
    if (!copyPlotFile(working, fileName, &error, true))
        return {false, false, "Error saving the file (" + error + ")!"};
    return {true, false, QString()};
}

SaveResult GraphDocument::save() {
    if (readOnly())
        return {false, false, damage};
    const SaveResult r = writeTo(documentName);
    // A failed save keeps the flag, so canSave() still offers another try.
    if (r.Saved)
        setModified(false);
    return r;
}

// Not barred for a damaged plot. On failure the name, the damage text and the modified flag all
// stay as they were.
SaveResult GraphDocument::saveAs(const QString& fileName) {
    const SaveResult r = writeTo(fileName);
    if (!r.Saved)
        return r;
    // The readable part of a damaged plot, written whole, is a sound plot: it may be edited.
    if (readOnly())
        setDamaged(QString());
    // Made absolute so that a later save() does not depend on the current directory.
    setName(QFileInfo(fileName).absoluteFilePath());
    setModified(false);
    return r;
}
