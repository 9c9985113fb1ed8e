#pragma once
// Paints the environment dialog's preview of an appearance scheme: a small fixed picture of a
// graph (axes with ticks, time labels, a selection band and one labelled sample line per
// channel) in the scheme's colours and line widths. The lines are drawn with the graph
// painter's pens, so they look as they will in a graph window.

#include "appearance/AppearanceScheme.h"

class QPainter;

// Into (0, 0)-(SchemePreviewWidth, SchemePreviewHeight) of the painter.
void paintSchemePreview(QPainter& p, const TAppearanceScheme& scheme);
