#pragma once
// What the graph windows need from the main window. The main window implements it; tests may
// give a fake.

#include <QString>

class DisplaySurfaces;
class QMdiArea;
class TGraph;

class GraphHost {
public:
    virtual ~GraphHost() = default;

    // The frame's MDI area, in which graph windows are opened.
    virtual QMdiArea* mdiArea() = 0;
    // The display surfaces made at start; null when there are none (nothing is painted then).
    virtual DisplaySurfaces* displaySurfaces() = 0;
    // The window list: sets the line of the window with that tag to name=tag, in place when it
    // has one (a renamed document keeps its place), else at the end.
    virtual void setWindowListEntry(const QString& name, int tag) = 0;
    virtual void removeFromWindowList(int tag) = 0;
    // The folder of working files, the clipboard and undo snapshots, with its separator.
    virtual QString temporaryFolder() const = 0;
    // The appearance schemes file.
    virtual QString schemesFile() const = 0;
    // Save As for that window (its close query asks for it); true when it was saved.
    virtual bool saveGraphAs(TGraph& graph) = 0;
};
