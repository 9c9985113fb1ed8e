/*
 * Hooks two document signals of whichever graph window is active and turns both of them, like a
 * switch of window, into the one signal changed.
 */
#include "mainwindow/ActiveGraph.h"

#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "plot/GraphDocument.h"

#include <QMdiArea>
#include <QMdiSubWindow>

ActiveGraph::ActiveGraph(GraphSlots& graphs, QObject* parent) : QObject(parent), graphs(graphs) {
    if (QMdiArea* area = graphs.mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &ActiveGraph::follow);
    follow();
}

void ActiveGraph::follow() {
    TGraph* graph = graphs.activeGraph();
    // Null never stops here, so listeners also hear that no graph window is active; a repeat of
    // the same graph ends early.
    if (graph && graph == followed)
        return;
    disconnect(states);
    disconnect(modified);
    followed = graph;
    if (graph) {
        GraphDocument* doc = &graph->document();
        const auto tell = [this] { emit changed(followed); };
        states = connect(doc, &GraphDocument::commandsChanged, this, tell);
        modified = connect(doc, &GraphDocument::modifiedChanged, this, tell);
    }
    emit changed(graph);
}
