#pragma once
// A graph window's undo list: snapshots of its working file taken before each edit, with the
// view state of that moment. Needs no window: it works on a working file and a folder for the
// snapshots, and hands back the view state the window applies.

#include "plot/EditPasses.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct UndoViewState {
    bool Modified = false;
    qint64 Origin = 0; // time origin
    qint32 Scale = 1;  // time scale
    qint32 SelectionStart = -1;
    qint32 SelectionEnd = -1;
    friend bool operator==(const UndoViewState&, const UndoViewState&) = default;
};

struct UndoEntry {
    QString Path; // the snapshot file
    QString Name; // "Cut", "Paste", "Delete", "Crop", or "Last"
    UndoViewState State;
    // The records before this time are the same in the snapshot and in the state the edit
    // that followed it made (that edit's EditResult::UnchangedBefore; 0: none known). An undo
    // or redo between the two reloads only the rest. Kept in memory only.
    qint64 UnchangedBefore = 0;

    // "<path> <name> modified origin scale start end"
    QString toLine() const;
    static std::optional<UndoEntry> fromLine(const QString& line);
    friend bool operator==(const UndoEntry&, const UndoEntry&) = default;
};

class PlotUndoList {
public:
    PlotUndoList(QString tempFolder, QString workingFile);
    ~PlotUndoList(); // deletes every snapshot
    PlotUndoList(const PlotUndoList&) = delete;
    PlotUndoList& operator=(const PlotUndoList&) = delete;

    // Before an edit: copies the working file to a new snapshot and pushes an entry for the
    // command. Returns the snapshot, the edit's input. The entry is pushed even when the copy
    // fails (copied false); the edit then finds no input and changes nothing.
    QString pushSnapshot(const QString& command, const UndoViewState& state,
                         bool* copied = nullptr);
    // Drops a trailing "Last" entry and every entry after the position, then appends.
    void push(const UndoEntry& entry);

    // One edit step: the working file is renamed to a new snapshot (copied, as pushSnapshot
    // copies it, only when the rename fails), the pass runs from that snapshot and writes the
    // working file anew, and the entry is pushed only when the pass succeeded. A snapshot that
    // cannot be written or a pass that fails leaves the working file, the list and its folder
    // as they were; the result then says why.
    // inOrder: the working file's records are in order (times never going back, no channel
    // twice at one time); only then are its records before the edit's UnchangedBefore those
    // of the result (a pass writes a channel's repeated time once), so that undo and redo
    // may tell it.
    using EditPass = std::function<EditResult(const QString& snapshot)>;
    EditResult edit(const QString& command, const UndoViewState& state, const EditPass& pass,
                    bool inOrder = false);

    bool canUndo() const { return position > 0; }
    bool canRedo() const { return position < qsizetype(list.size()) - 1; }

    // Puts the working file back to the previous state; the first undo after an edit keeps
    // the newest state as a "Last" entry (the working file renamed to it, copied only where
    // the rename fails) so that redo can return to it. Returns the view state to apply, or
    // nothing when undo is not available. copied is false when the snapshot could not be
    // copied over the working file (the state is returned all the same; the working file then
    // holds what it held). unchangedBefore receives the time before which the working file's
    // records are those it held before the step (0 when unknown or when the copy failed).
    std::optional<UndoViewState> undo(const UndoViewState& current, bool* copied = nullptr,
                                      qint64* unchangedBefore = nullptr);
    std::optional<UndoViewState> redo(bool* copied = nullptr, qint64* unchangedBefore = nullptr);

    // The folder + a five-digit number not yet taken + ".undo".
    QString newSnapshotName() const;

    const std::vector<UndoEntry>& entries() const { return list; }
    qsizetype undoPosition() const { return position; }
    QStringList lines() const;
    // Removes every entry and its snapshot.
    void clear();

private:
    void removeFrom(qsizetype index);
    // Copies the entry's snapshot over the working file; copied and unchangedBefore as undo
    // and redo hand them back (unchanged: the edit's first changed time).
    bool restore(const UndoEntry& entry, qint64 unchanged, bool* copied, qint64* unchangedBefore);

    QString folder;
    QString workingFile;
    std::vector<UndoEntry> list;
    qsizetype position = 0;
};
