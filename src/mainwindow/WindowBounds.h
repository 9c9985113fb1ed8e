#pragma once
// Restored window bounds limited to the screen they are shown on: a configuration left by a
// larger monitor, or edited by hand, must neither put the window out of reach nor make it
// larger than the screen (a huge window costs memory for its back buffer).

#include <QRect>

// The bounds to apply for a stored left, top, width and height (any values, as read from the
// configuration) on a screen whose available area is `available`: the size at most the
// area's (at least 1 × 1); the place kept while the title bar can be reached (its top inside
// the area, at least 100 pixels of its width on it), else moved as little as needed to lie
// wholly inside the area.
QRect fitWindowBounds(qint64 left, qint64 top, qint64 width, qint64 height, const QRect& available);
