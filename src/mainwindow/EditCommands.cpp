#include "mainwindow/EditCommands.h"

#include "graph/GraphSlots.h"
#include "graph/TGraph.h"
#include "platform/gui/HelpWindow.h"

#include <QAction>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

namespace {

struct EditItem {
    const char* caption;
    QKeySequence shortcut;
    int helpContext;
    const char* hint; // the graph window's tool button
    void (EditCommands::*handler)();
};

const EditItem editItems[EditCommands::ItemCount] = {
    {"&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), 10101, "Undo", &EditCommands::Undo1Click},
    {"&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), 10102, "Redo",
     &EditCommands::Redo1Click},
    {"Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), 10103, "Cut", &EditCommands::Cut1Click},
    {"&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), 10104, "Copy", &EditCommands::Copy1Click},
    {"&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), 10105, "Paste", &EditCommands::Paste1Click},
    {"&Delete", QKeySequence(Qt::CTRL | Qt::Key_Delete), 10106, "Delete",
     &EditCommands::Delete1Click},
    {"Cr&op", QKeySequence(), 10107, "Trim/Crop", &EditCommands::Crop1Click},
    {"Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), 0, nullptr, &EditCommands::SelectAll1Click},
};

} // namespace

EditCommands::EditCommands(QMenu* editMenu, GraphSlots& graphs, QMdiArea& area)
    : QObject(editMenu), graphs(graphs) {
    connect(editMenu, &QMenu::aboutToShow, this, &EditCommands::Edit1Click);
    for (int i = 0; i < ItemCount; ++i) {
        const EditItem& item = editItems[i];
        QAction* action = editMenu->addAction(QString::fromLatin1(item.caption));
        action->setShortcut(item.shortcut);
        if (item.helpContext)
            setHelpContext(action, item.helpContext);
        action->setEnabled(false);
        connect(action, &QAction::triggered, this, item.handler);
        Actions[size_t(i)] = action;
        if (i == Redo)
            editMenu->addSeparator();
    }
    connect(&area, &QMdiArea::subWindowActivated, this,
            [this] { follow(this->graphs.activeGraph()); });
}

void EditCommands::Edit1Click() {
    Actions[SelectAll]->setEnabled(false);
    if (TGraph* graph = graphs.activeGraph()) {
        graph->updatePasteEnabled(); // tests the clipboard file
        takeStates(*graph);
        Actions[SelectAll]->setEnabled(true);
    }
}

void EditCommands::takeStates(TGraph& graph) {
    for (int i = 0; i < SelectAll; ++i)
        if (QToolButton* b = graph.toolButton(editItems[i].hint))
            Actions[size_t(i)]->setEnabled(b->isEnabled());
}

// The items watch the active window's buttons: a selection made with the mouse enables Cut
// and Copy at once, for the shortcuts too.
void EditCommands::follow(TGraph* graph) {
    if (graph == followed)
        return;
    if (followed)
        for (int i = 0; i < SelectAll; ++i)
            if (QToolButton* b = followed->toolButton(editItems[i].hint))
                b->removeEventFilter(this);
    followed = graph;
    if (!graph)
        return;
    for (int i = 0; i < SelectAll; ++i)
        if (QToolButton* b = graph->toolButton(editItems[i].hint))
            b->installEventFilter(this);
    graph->updatePasteEnabled();
    takeStates(*graph);
    Actions[SelectAll]->setEnabled(true);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange && followed && followed == graphs.activeGraph())
        takeStates(*followed);
    return QObject::eventFilter(watched, event);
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
        g->SetSelectionStart(0);
        g->SetSelectionEnd(g->PlotLength());
        g->NeedsRedraw = true;
    }
}
