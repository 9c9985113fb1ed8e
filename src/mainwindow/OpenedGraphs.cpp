#include "mainwindow/OpenedGraphs.h"

#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "link/CommonRoutines.h"
#include "platform/SettingsList.h"

#include <QFileInfo>
#include <QMdiSubWindow>

namespace {
// The seven axes of an entry, in its order: time, then the drawn channels by code.
constexpr int entryAxes[7] = {TimeAxis,
                              axisOfChannel(ChVoltage),
                              axisOfChannel(ChCurrent),
                              axisOfChannel(ChAmphours),
                              axisOfChannel(ChStateOfCharge),
                              axisOfChannel(ChTimeToGo),
                              axisOfChannel(ChTemperature)};
} // namespace

OpenedGraph openedGraphOf(const TGraph& graph) {
    OpenedGraph e;
    e.documentName = graph.DocumentName();
    const QMdiSubWindow* frame = graph.subWindow();
    const QRect bounds =
        frame->isMaximized() || frame->isMinimized() ? frame->normalGeometry() : frame->geometry();
    e.left = bounds.x();
    e.top = bounds.y();
    e.width = bounds.width();
    e.height = bounds.height();
    e.state = frame->isMinimized() ? 1 : frame->isMaximized() ? 2 : 0;
    e.selectionStart = graph.SelectionStart();
    e.selectionEnd = graph.SelectionEnd();
    for (int i = 0; i < 7; ++i) {
        const GraphAxis& axis = graph.view().Axes[size_t(entryAxes[i])];
        e.axes[size_t(i)] = {axis.Origin, axis.Scale};
    }
    e.channelMask = graph.shownChannels();
    return e;
}

void applyOpenedGraph(TGraph& graph, const OpenedGraph& e) {
    graph.AutoScalePending = false;
    QMdiSubWindow* frame = graph.subWindow();
    frame->setGeometry(e.left, e.top, e.width, e.height);
    if (e.state == 1)
        frame->showMinimized();
    else if (e.state == 2)
        frame->showMaximized();
    else if (e.state == 0)
        frame->showNormal();
    graph.SetSelectionStart(e.selectionStart);
    graph.SetSelectionEnd(e.selectionEnd);
    for (int i = 0; i < 7; ++i)
        graph.setAxis(entryAxes[i], e.axes[size_t(i)].origin, e.axes[size_t(i)].scale);
    graph.setShownChannels(ChannelMask(e.channelMask));
}

void restoreOpenedGraphs(GraphSlots& graphs, const SettingsList& settings) {
    for (int n = 0;; ++n) {
        const auto value = settings.value(openedGraphKey(n));
        if (!value)
            break;
        OpenedGraph entry;
        try {
            entry = parseOpenedGraph(*value);
        } catch (const EConvertError&) {
            continue; // an entry that does not read is skipped; the others still open
        }
        graphs.OpenPlotFile(entry.documentName);
        const int slot = graphs.FindGraphSlot(entry.documentName);
        if (TGraph* graph = graphs.graph(slot))
            applyOpenedGraph(*graph, entry);
    }
}

void saveOpenedGraphs(const GraphSlots& graphs, SettingsList& settings) {
    int n = 0;
    for (TGraph* graph : graphs.openGraphs())
        if (QFileInfo(graph->DocumentName()).isFile())
            settings.setValue(openedGraphKey(n++), formatOpenedGraph(openedGraphOf(*graph)));
}

void openPlotFiles(GraphSlots& graphs, const QStringList& files) {
    for (const QString& file : files)
        graphs.OpenPlotFile(ActualFileName(file));
}
