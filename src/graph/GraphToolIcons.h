#pragma once
// The pictures of the graph window's tool buttons, drawn as small line drawings (the disabled
// look is made from them by the toolkit).

#include <QIcon>

enum class GraphToolIcon {
    Pointer,
    ZoomIn,
    ZoomOut,
    AutoScale,
    Cut,
    Copy,
    Paste,
    Delete,
    Crop,
    Undo,
    Redo
};

QIcon graphToolIcon(GraphToolIcon which);
