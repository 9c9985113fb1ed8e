#pragma once
// One open plot, without any window: its working file, the document's name, the modified
// flag, the undo list, the selection and its rules, what may be edited now, the edit step and
// Save / Save As. A graph window shows a document and hands its input to it; the commands of
// the main window follow its signals.
//
// The view's place in time (origin and scale) belongs to the window; the document keeps it
// with each undo step and hands it back from Undo and Redo.

#include "plot/EditPasses.h"
#include "plot/UndoList.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The clipboard file shared by all graph windows, in the temporary folder.
QString graphClipboardFile(const QString& temporaryFolder);

// Tells every document when one of them wrote or removed the clipboard file, so that Paste
// follows in every window.
class GraphClipboard : public QObject {
    Q_OBJECT
public:
    static GraphClipboard& instance();
signals:
    void changed();
};

// The view's place in time, kept with each undo step.
struct TimePlace {
    qint64 Origin = 0;
    qint32 Scale = 1;
    friend bool operator==(const TimePlace&, const TimePlace&) = default;
};

// What Save and Save As did: saved, or the text to show (an information for an empty plot,
// else an error).
struct SaveResult {
    bool Saved = false;
    bool Information = false;
    QString Text;
};

class GraphDocument : public QObject {
    Q_OBJECT
public:
    // temporaryFolder holds the clipboard file and the undo snapshots.
    explicit GraphDocument(QString temporaryFolder, QObject* parent = nullptr);
    ~GraphDocument() override; // the working file and every undo snapshot are deleted

    // ---- the document ----
    // The plot file's full path, or "Graph" + number for a recording not yet saved.
    const QString& name() const { return documentName; }
    void setName(const QString& name);
    // The name is a file on disk (a plot opened or saved), not a new recording.
    bool isFile() const;
    bool modified() const { return isModified; }
    void setModified(bool flag);
    // The private copy the edits work on; a new one starts a new undo list.
    const QString& workingFile() const { return working; }
    void setWorkingFile(const QString& file);
    const QString& temporaryFolder() const { return temporary; }

    // The loaded plot's length and channels, as the window loaded them from the working file
    // (after an opening, an edit, an undo or a redo). The selection is kept within the length.
    // inOrder: its records were in order (GraphPlotData::Ordered), which lets an undo of the
    // next edit reload only what the edit changed.
    qint32 plotLength() const { return length; }
    ChannelMask present() const { return presentChannels; }
    void setLoaded(qint32 plotLength, ChannelMask present, bool inOrder = false);

    // A damaged plot opened for viewing: only its readable part was taken, the reason names the
    // first bad record. Nothing may be edited; Save As writes the readable part.
    bool readOnly() const { return !damage.isEmpty(); }
    const QString& damageText() const { return damage; }
    void setDamaged(const QString& reason);

    // ---- the selection: [start, end] in seconds, -1 for an end not set ----
    qint32 selectionStart() const { return selStart; }
    qint32 selectionEnd() const { return selEnd; }
    // Both ends set and apart.
    bool hasSelection() const { return selStart >= 0 && selEnd >= 0 && selStart != selEnd; }
    bool wholePlotSelected() const;
    // Both ends at once, each kept within [-1, length]. An end of -1, or two equal ends, is no
    // selection at all, except that a start without an end (while the mouse is still down)
    // stays a start.
    void setSelection(qint32 start, qint32 end);
    void clearSelection() { setSelection(-1, -1); }
    void selectAll() { setSelection(0, length); }

    // ---- what may be done now ----
    bool canCopy() const { return hasSelection(); }
    bool canCrop() const { return hasSelection() && !readOnly(); }
    bool canCut() const { return hasSelection() && !wholePlotSelected() && !readOnly(); }
    bool canDelete() const { return canCut(); }
    bool canPaste() const { return clipboardThere && !readOnly(); }
    bool canUndo() const { return undoList && undoList->canUndo() && !readOnly(); }
    bool canRedo() const { return undoList && undoList->canRedo() && !readOnly(); }
    // Save writes only what was changed; Save As any plot with a working file.
    bool canSave() const { return isModified && !readOnly(); }
    // Looks whether the clipboard file exists (another window may have made it).
    void checkClipboard();
    QString clipboardFile() const { return graphClipboardFile(temporary); }

    // ---- editing ----
    // One edit step through the undo list: snapshot, pass, and the step kept only when the
    // pass succeeded; then the document is modified. A failed edit leaves the working file,
    // the undo list and the document as they were; the result says why.
    using EditPass = PlotUndoList::EditPass;
    EditResult edit(const QString& command, const TimePlace& place, const EditPass& pass);
    // The passes of the edit commands on the present selection (no step when not allowed).
    EditResult copy();
    EditResult cut(const TimePlace& place);
    EditResult deleteSelection(const TimePlace& place);
    EditResult crop(const TimePlace& place);
    // plot and clipboard channels: the paste writes those they have in common.
    EditResult paste(PasteMode mode, ChannelMask common, const TimePlace& place);
    // Puts the working file back one step: the modified flag and the selection as they were,
    // and the view's place to apply (nothing when not available). copied is false when the
    // snapshot could not be copied back. unchangedBefore: the time before which the working
    // file's records are those it held before (a reload needs to read only the rest).
    std::optional<TimePlace> undo(const TimePlace& now, bool* copied = nullptr,
                                  qint64* unchangedBefore = nullptr);
    std::optional<TimePlace> redo(bool* copied = nullptr, qint64* unchangedBefore = nullptr);
    const PlotUndoList* undoSteps() const { return undoList.get(); }

    // ---- saving ----
    // Writes the working file over the document's file (beside it, forced to disk, renamed
    // into place) and clears the modified flag.
    SaveResult save();
    // The same to another file, which becomes the document's name (made absolute).
    SaveResult saveAs(const QString& fileName);

signals:
    void nameChanged(const QString& name);
    void modifiedChanged(bool modified);
    void selectionChanged();
    // Anything the can... states depend on may have changed.
    void commandsChanged();

private:
    void applyUndoState(const UndoViewState& state);
    SaveResult writeTo(const QString& fileName);

    QString temporary;
    QString documentName;
    QString working;
    QString damage;
    bool isModified = false;
    bool clipboardThere = false;
    qint32 length = 0;
    ChannelMask presentChannels = 0;
    qint32 selStart = -1;
    qint32 selEnd = -1;
    std::unique_ptr<PlotUndoList> undoList;
    bool loadedInOrder = false;
};
