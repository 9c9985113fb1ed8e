#pragma once
// The graph window's edit commands (TGraph::Cut ... TGraph::EditRedo, defined in
// GraphEditing.cpp): each one a step of the window's GraphDocument (a streaming pass over the
// working file, the snapshot for undo taken by the undo list), then the window reloaded. An
// edit that fails changes neither the working file nor the undo list and says why. The Paste dialog
// is reached through a replaceable function so that tests can answer it.

#include "plot/EditPasses.h"
#include "plot/GraphDocument.h" // graphClipboardFile

#include <QString>
#include <functional>
#include <optional>

class TGraph;

// Asks where to paste into the graph (nothing: cancelled).
using PasteChooser = std::function<std::optional<PasteMode>(TGraph& graph)>;
// Replaces the Paste dialog (an empty function puts the dialog back).
void setPasteChooser(PasteChooser chooser);
