#include "graph/gui/GraphSlots.h"

#include "graph/GraphHost.h"
#include "graph/GraphNames.h"
#include "graph/GraphPlotData.h"
#include "graph/gui/GraphPlacement.h"
#include "graph/gui/TGraph.h"
#include "platform/MessageBox.h"
#include "plot/PlotFileCopy.h"
#include "plot/PlotStreamCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <algorithm>

namespace {
// A new graph window takes most of the frame's area, at least this much where the area has
// room for it, and never more than the area.
constexpr QSize SmallestInitialSize(720, 440);
QSize initialGraphSize(const QMdiArea& area) {
    const QSize viewport = area.viewport()->size();
    return (viewport * 9 / 10).expandedTo(SmallestInitialSize).boundedTo(viewport);
}
} // namespace

GraphSlots::GraphSlots(GraphHost& host) : host(host) {}

int GraphSlots::freeTag() const {
    QSet<int> taken;
    if (QMdiArea* area = host.mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (!sub->isHidden())
                taken.insert(sub->property("tag").toInt());
    for (TGraph* graph : openGraphs())
        taken.insert(graph->Tag());
    int tag = FirstGraphTag;
    while (taken.contains(tag))
        ++tag;
    return tag;
}

TGraph* GraphSlots::OpenGraphWindow(const QString& documentName, const QString& workingFile,
                                    GraphPlotData* loaded) {
    int slot = 0;
    while (slot < GraphSlotCount && graphSlots[size_t(slot)])
        ++slot;
    QMdiArea* area = host.mdiArea();
    if (slot == GraphSlotCount || !area)
        return nullptr;
    const int tag = freeTag();
    auto* graph = new TGraph(host, *this, tag, slot);
    auto* frame = new QMdiSubWindow;
    frame->setWidget(graph);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setProperty("tag", tag);
    graph->setSubWindow(frame);
    graph->SetDocumentName(documentName);
    QString error;
    if (!graph->SetWorkingFile(workingFile, &error, loaded)) {
        // Nothing half-open stays behind: no window, no list entry, no working file.
        host.removeFromWindowList(tag);
        delete frame;
        showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                       "Unable to open '" + documentName + "'. " + error);
        return nullptr;
    }
    graph->AutoScalePending = true;
    graphSlots[size_t(slot)] = graph;
    // While the area shows a window maximized, it shows the one added maximized too: at the
    // area's size, so that its first paint fits the plot to that.
    const bool maximized = anyChildMaximized(*area);
    if (maximized)
        frame->resize(initialGraphSize(*area)); // what it is restored to
    area->addSubWindow(frame);
    if (maximized) {
        frame->showMaximized();
    } else {
        // Placed where the area puts a new window, then moved and sized to lie inside it.
        frame->resize(initialGraphSize(*area));
        frame->show();
        placeChildFrame(frame, frame->geometry());
    }
    // Paste follows the clipboard file each time the window becomes the active one.
    QObject::connect(frame, &QMdiSubWindow::windowStateChanged, graph,
                     [graph](Qt::WindowStates before, Qt::WindowStates now) {
                         if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                             graph->updatePasteEnabled();
                     });
    return graph;
}

bool GraphSlots::full() const {
    return std::all_of(graphSlots.begin(), graphSlots.end(),
                       [](const QPointer<TGraph>& slot) { return !slot.isNull(); });
}

TGraph* GraphSlots::graphOfFile(const QString& path) const {
    const QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty())
        return nullptr;
    for (TGraph* graph : openGraphs()) {
        const QFileInfo document(graph->DocumentName());
        // A recording not yet saved ("Graph2") names no file, whatever the current folder has.
        if (document.isAbsolute() && document.canonicalFilePath() == file)
            return graph;
    }
    return nullptr;
}

void GraphSlots::bringForward(TGraph* graph) {
    QMdiSubWindow* frame = graph->subWindow();
    if (frame->isMinimized())
        frame->showNormal();
    if (QMdiArea* area = host.mdiArea())
        area->setActiveSubWindow(frame);
    frame->raise();
}

TGraph* GraphSlots::OpenPlotFile(const QString& name, QString* failure) {
    // The document names the file wherever the program runs later (the windows kept for the
    // next start): the path is made absolute against the folder it was given in.
    const QString path = QFileInfo(name).absoluteFilePath();
    // One window per file: two would each save over the other's edits.
    if (TGraph* open = graphOfFile(path)) {
        bringForward(open);
        return open;
    }
    if (full())
        return nullptr; // no window and no working file: the table is full
    auto refuse = [&path, failure](QString error) {
        if (error.startsWith(path + ": "))
            error.remove(0, path.size() + 2);
        if (failure)
            *failure = error;
        else
            showMessageBox(MsgIcon::Error, MsgButtons::Ok,
                           "Unable to open the plot file '" + path + "': " + error + '.');
        return nullptr;
    };
    // Opening a pipe waits for a writer, for ever; a device or a folder is no plot either.
    if (const QFileInfo info(path); info.exists() && !info.isFile())
        return refuse("not a regular file");
    // The working copy is made, checked and loaded in one go. A damaged stream (times going
    // back, a late first record) would be drawn wrongly and cut down by the first edit: it is
    // refused, and no working file is left.
    const QString workingFile = NewWorkingFileName(host.temporaryFolder());
    GraphPlotData data;
    QString error;
    if (OpenGraphPlotFile(path, workingFile, data, &error))
        return OpenGraphWindow(path, workingFile, &data);
    // A damaged plot can still be looked at: the records before the first bad one, read-only.
    QString damage;
    const qint64 readable = readablePlotRecords(path, &damage);
    if (damage.isEmpty() || readable <= 0)
        return refuse(error);
    if (!copyPlotFilePart(path, workingFile, readable * PlotRecord::Size, &error) ||
        !LoadGraphPlotData(workingFile, data, &error)) {
        QFile::remove(workingFile);
        return refuse(error);
    }
    QFile::setPermissions(workingFile, QFile::ReadOwner | QFile::WriteOwner);
    TGraph* graph = OpenGraphWindow(path, workingFile, &data);
    if (!graph)
        return nullptr;
    graph->document().setDamaged(damage);
    if (damage.startsWith(path + ": "))
        damage.remove(0, path.size() + 2);
    showMessageBox(MsgIcon::Warning, MsgButtons::Ok,
                   "The plot file '" + path + "' is damaged (" + damage +
                       "). What comes before that record is shown for viewing only: it cannot be "
                       "edited, and Save As writes it to a file of its own.");
    return graph;
}

QString GraphSlots::NewDocumentName() const {
    return ::NewDocumentName(int(openGraphs().size()));
}

void GraphSlots::ReleaseGraphSlot(TGraph* graph) {
    for (auto& slot : graphSlots)
        if (slot == graph)
            slot = nullptr;
}

TGraph* GraphSlots::graph(int slot) const {
    return slot >= 0 && slot < GraphSlotCount ? graphSlots[size_t(slot)].data() : nullptr;
}

QList<TGraph*> GraphSlots::openGraphs() const {
    QList<TGraph*> open;
    for (const auto& slot : graphSlots)
        if (slot)
            open << slot.data();
    return open;
}

QMdiArea* GraphSlots::mdiArea() const {
    return host.mdiArea();
}

TGraph* GraphSlots::activeGraph() const {
    QMdiArea* area = host.mdiArea();
    QMdiSubWindow* active = area ? area->activeSubWindow() : nullptr;
    if (!active)
        return nullptr;
    for (TGraph* graph : openGraphs())
        if (graph->subWindow() == active)
            return graph;
    return nullptr;
}

void GraphSlots::DrawGraphFrame(int slot) {
    TGraph* g = graph(slot);
    DisplaySurfaces* surfaces = host.displaySurfaces();
    if (g && surfaces)
        g->DrawGraphFrame(*surfaces);
}

void GraphSlots::redrawPending() {
    for (int slot = 0; slot < GraphSlotCount; ++slot)
        if (graphSlots[size_t(slot)] && graphSlots[size_t(slot)]->NeedsRedraw)
            DrawGraphFrame(slot);
}
