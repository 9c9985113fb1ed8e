/*
 * Builds the menu from a table whose rows tie a caption and shortcut to the document query that
 * enables the item and to the handler that runs it. States arrive through ActiveGraph, which calls
 * takeStates when the window or its document's states change. A triggered handler does not use
 * that graph but asks GraphSlots for the active one again, and does nothing when there is none.
 */
#include "mainwindow/EditCommands.h"

#include "graph/gui/GraphSlots.h"
#include "graph/gui/TGraph.h"
#include "mainwindow/ActiveGraph.h"
#include "platform/gui/HelpWindow.h"
#include "plot/GraphDocument.h"

#include <QAction>
#include <QMenu>

namespace {

// A helpContext of 0 means the item gets no help context. A null allowed means no document query
// decides the state, so it must never be called.
struct EditItem {
    const char* caption;
    QKeySequence shortcut;
    int helpContext;
    bool (GraphDocument::*allowed)() const;
    void (EditCommands::*handler)();
};

// The rows must stand in the order of EditCommands::Item: the same index picks the row, its action
// and its query. SelectAll has to stay last, since takeStates runs the queries of the rows before
// it.
const EditItem editItems[EditCommands::ItemCount] = {
    {"&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), 10101, &GraphDocument::canUndo,
     &EditCommands::Undo1Click},
    {"&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 10102, &GraphDocument::canRedo,
     &EditCommands::Redo1Click},
    {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), 10103, &GraphDocument::canCut,
     &EditCommands::Cut1Click},
    {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), 10104, &GraphDocument::canCopy,
     &EditCommands::Copy1Click},
    {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), 10105, &GraphDocument::canPaste,
     &EditCommands::Paste1Click},
    {"&Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete), 10106, &GraphDocument::canDelete,
     &EditCommands::Delete1Click},
    {"Cr&op", QKeySequence(), 10107, &GraphDocument::canCrop, &EditCommands::Crop1Click},
    {"Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), 0, nullptr, &EditCommands::SelectAll1Click},
};

} // namespace

// The menu is the parent, so this object and the ActiveGraph below it are destroyed with the menu.
EditCommands::EditCommands(QMenu* editMenu, GraphSlots& graphs)
    : QObject(editMenu), graphs(graphs) {
    connect(editMenu, &QMenu::aboutToShow, this, &EditCommands::Edit1Click);
    for (int i = 0; i < ItemCount; ++i) {
        const EditItem& item = editItems[i];
        QAction* action = editMenu->addAction(QString::fromLatin1(item.caption));
        // The shortcut works with the menu closed, so the enabled state has to be right at all
        // times and not just while the menu is open.
        action->setShortcut(item.shortcut);
        if (item.helpContext)
            setHelpContext(action, item.helpContext);
        // Starts disabled; if no graph window is active yet, takeStates leaves it so.
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, item.handler);
        Actions[size_t(i)] = action;
        if (i == Redo)
            editMenu->addSeparator();
    }
    auto* active = new ActiveGraph(graphs, this);
    connect(active, &ActiveGraph::changed, this, &EditCommands::takeStates);
    // ActiveGraph sends its first changed from its constructor, before the connection above
    // exists, so the starting state is fetched by hand.
    takeStates(active->graph());
}

// The clipboard file is shared with every window and lies in a folder anybody may tidy: the
// menu looks whether it is still there, and Paste follows through the document.
void EditCommands::Edit1Click() {
    if (TGraph* graph = graphs.activeGraph())
        graph->document().checkClipboard();
}

// Without an active graph window Select All goes off and the others keep their state.
void EditCommands::takeStates(TGraph* graph) {
    Actions[SelectAll]->setEnabled(graph != nullptr);
    // An item left enabled does nothing when triggered, as its handler finds no active graph.
    if (!graph)
        return;
    const GraphDocument& doc = graph->document();
    // Stops before SelectAll, whose query is null.
    for (int i = 0; i < SelectAll; ++i)
        Actions[size_t(i)]->setEnabled((doc.*editItems[i].allowed)());
}

void EditCommands::Undo1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->EditUndo();
}
void EditCommands::Redo1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->EditRedo();
}
void EditCommands::Cut1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->Cut();
}
void EditCommands::Copy1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->Copy();
}
void EditCommands::Paste1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->Paste();
}
void EditCommands::Delete1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->Delete();
}
void EditCommands::Crop1Click() {
    if (TGraph* g = graphs.activeGraph())
        g->Crop();
}

void EditCommands::SelectAll1Click() {
    if (TGraph* g = graphs.activeGraph()) {
        g->SelectAll();
        // Of the eight handlers only this one asks for the redraw itself.
        g->NeedsRedraw = true;
    }
}
