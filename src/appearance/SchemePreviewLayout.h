#pragma once
// Where the environment dialog's scheme preview (335 x 167 pixels) puts things: which item a
// click selects, and the sample line drawn for each channel row. Pure functions; the painting
// itself is done by the graph painter's side.

#include <QPoint>
#include <vector>

constexpr int SchemePreviewWidth = 335;
constexpr int SchemePreviewHeight = 167;

// The item (index into the appearance items) a click at (x, y) of the preview selects.
int previewItemAt(int x, int y);
// The points of the sample line of the row whose base line is at y = d.
std::vector<QPoint> sampleLinePoints(int d);
