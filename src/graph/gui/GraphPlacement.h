#pragma once
// Where a graph window lies in the main window's MDI area: wholly inside it, so that its
// rulers and channel boxes are in view and no scroll bar hides them (the rule that keeps the
// main window on its screen, applied to the child windows).

#include <QRect>

class QMdiArea;
class QMdiSubWindow;

// Bounds for wanted bounds in an area of that size: the size at most the area's (but not below
// the window's minimum), the place moved as little as needed to lie wholly inside the area,
// at its top-left corner when the window is larger.
QRect fitChildBounds(const QRect& wanted, const QSize& area, const QSize& minimum = QSize());

// Puts a frame at the wanted bounds, fitted to its MDI area's viewport.
void placeChildFrame(QMdiSubWindow* frame, const QRect& wanted);

// True when the area shows one of its windows maximized.
bool anyChildMaximized(const QMdiArea& area);
