#pragma once
// The table of open graph windows: 100 slots, each free or holding one graph window. The main
// window reaches its graph windows only through it: the File commands act on the active one,
// the update cycle redraws those whose NeedsRedraw is set, the configuration saves and
// restores them. It also opens graph windows, for a recording or for a plot file.

#include <QList>
#include <QPointer>
#include <QString>
#include <array>

class GraphHost;
class QMdiArea;
class TGraph;
struct GraphPlotData;

constexpr int GraphSlotCount = 100;
// Graph windows carry tags from 10 up; reading windows use 1..6.
constexpr int FirstGraphTag = 10;

class GraphSlots {
public:
    explicit GraphSlots(GraphHost& host);
    GraphSlots(const GraphSlots&) = delete;
    GraphSlots& operator=(const GraphSlots&) = delete;

    // Takes the lowest free slot and opens a graph window on the working file under that
    // document name. Null (and nothing done) when all slots are used. When the working file
    // cannot be read the reason is shown, the window closes again and null is returned.
    TGraph* OpenGraphWindow(const QString& documentName, const QString& workingFile,
                            GraphPlotData* loaded = nullptr);
    // Copies the plot file to a new working file and opens it (document name: the path made
    // absolute). A file that is open already is not opened again: its window comes forward
    // and is returned. On failure shows a message that names the file (or, given failure,
    // puts the reason there instead), leaves no working file and returns null; with all slots
    // used it does nothing at all.
    TGraph* OpenPlotFile(const QString& path, QString* failure = nullptr);
    // The graph window whose document is that file (by the file itself, whatever the path
    // that names it), or null.
    TGraph* graphOfFile(const QString& path) const;
    // Makes the window the active child window, restored when it was minimized.
    void bringForward(TGraph* graph);

    // The document name of a new recording: "Graph" + (1 + the number of graph windows).
    QString NewDocumentName() const;
    void ReleaseGraphSlot(TGraph* graph);

    TGraph* graph(int slot) const;
    bool full() const;
    // The graph windows of the used slots, in slot order.
    QList<TGraph*> openGraphs() const;
    // The graph window of a used slot that is the active child window, or null.
    TGraph* activeGraph() const;

    // The main window's MDI area the graph windows open in.
    QMdiArea* mdiArea() const;

    // Paints the graph window of that slot (nothing when the slot is free).
    void DrawGraphFrame(int slot);
    // The update cycle's step: every graph window whose NeedsRedraw is set.
    void redrawPending();

private:
    int freeTag() const;

    GraphHost& host;
    std::array<QPointer<TGraph>, GraphSlotCount> graphSlots;
};
