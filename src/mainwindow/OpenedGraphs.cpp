/*
 * Converts graph windows to settings entries and back, and opens plot files while collecting the
 * failures as text. Saving walks the open graphs, takes a snapshot of each and stores it under a
 * numbered key. Restoring reads the keys from 0 upwards, opens each document and then applies its
 * snapshot. The two directions share the axis order of entryAxes, so a change to it would give
 * stored ranges to the wrong axes.
 */
#include "mainwindow/OpenedGraphs.h"

#include "graph/gui/GraphPlacement.h"
#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "platform/SettingsList.h"
#include "platform/TextRoutines.h"
#include "platform/ZepError.h"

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
    // A maximized or minimized frame reports its present size, so the normal geometry is stored
    // instead; otherwise the window could not return to its former bounds.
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

// The document must be loaded already. The bounds are set before the window state, so a maximized
// or minimized window has them to return to.
void applyOpenedGraph(TGraph& graph, const OpenedGraph& e) {
    // Cleared first, as a pending auto-scale could replace the axes set below.
    graph.AutoScalePending = false;
    QMdiSubWindow* frame = graph.subWindow();
    // Bounds kept by a larger main window (or edited by hand) are fitted into the area.
    placeChildFrame(frame, QRect(e.left, e.top, e.width, e.height));
    // A state other than 0, 1 or 2 leaves the window as it was placed.
    if (e.state == 1)
        frame->showMinimized();
    else if (e.state == 2)
        frame->showMaximized();
    else if (e.state == 0)
        frame->showNormal();
    graph.setSelection(e.selectionStart, e.selectionEnd);
    for (int i = 0; i < 7; ++i)
        graph.setAxis(entryAxes[i], e.axes[size_t(i)].origin, e.axes[size_t(i)].scale);
    graph.setShownChannels(ChannelMask(e.channelMask));
}

QStringList restoreOpenedGraphs(GraphSlots& graphs, const SettingsList& settings) {
    QStringList failures;
    // The number goes up after a skipped or failed entry too, so one bad entry does not end the
    // loop; a missing key or a full graph table does.
    for (int n = 0; !graphs.full(); ++n) {
        const auto value = settings.value(openedGraphKey(n));
        if (!value)
            break;
        OpenedGraph entry;
        try {
            entry = parseOpenedGraph(*value);
        } catch (const EConvertError&) {
            continue; // an entry that does not read is skipped; the others still open
        }
        if (!QFileInfo(entry.documentName).isAbsolute()) {
            failures << entry.documentName + ": the name has no folder";
            continue;
        }
        QString failure;
        // A null graph with an empty failure text adds nothing to the list.
        if (TGraph* graph = graphs.OpenPlotFile(entry.documentName, &failure))
            applyOpenedGraph(*graph, entry);
        else if (!failure.isEmpty())
            failures << entry.documentName + ": " + failure;
    }
    return failures;
}

namespace {
// With 23 failures, the first 20 get a line each and the last line reads "... and 3 more."
QString failureListText(QString text, const QStringList& failures) {
    constexpr int Named = 20;
    for (const QString& line : failures.mid(0, Named))
        text += "\n" + line;
    if (failures.size() > Named)
        text += QString("\n... and %1 more.").arg(failures.size() - Named);
    return text;
}
} // namespace

QString unopenedWindowsText(const QStringList& failures) {
    return failureListText("These windows of the last session could not be opened again:\n",
                           failures);
}

QString unopenedFilesText(const QStringList& failures) {
    return failureListText("These plot files could not be opened:\n", failures);
}

// The number advances only when an entry is written, so skipped graphs leave no gap. Restoring
// stops at the first missing key and would lose the entries behind a gap.
void saveOpenedGraphs(const GraphSlots& graphs, SettingsList& settings) {
    int n = 0;
    for (TGraph* graph : graphs.openGraphs())
        if (graph->document().isFile() && fitsOpenedEntry(graph->DocumentName()))
            settings.setValue(openedGraphKey(n++), formatOpenedGraph(openedGraphOf(*graph)));
}

// A file that fails does not stop the ones after it. The failure line gives the absolute path, so
// a name typed relative to a folder can still be traced.
QStringList openPlotFiles(GraphSlots& graphs, const QStringList& files) {
    QStringList failures;
    for (const QString& file : files) {
        const QString name = ActualFileName(file);
        QString failure;
        if (!graphs.OpenPlotFile(name, &failure) && !failure.isEmpty())
            failures << QFileInfo(name).absoluteFilePath() + ": " + failure;
    }
    return failures;
}
