#pragma once
// The graph window's own mouse cursors: "ZOOMIN" and "ZOOMOUT" (a magnifier with a plus or a
// minus) for the zoom tools, "EXTENDSELECTION" (a two-headed arrow through a bar) over either
// edge of the selection. Drawn once, in black with a white outline so they show on every
// background.

#include <QCursor>

enum class GraphCursor { ZoomIn, ZoomOut, ExtendSelection };

const QCursor& graphCursor(GraphCursor which);
