/*
 * Fits child window frames into the MDI area they lie in. placeChildFrame measures the viewport
 * and the frame's minimum, and fitChildBounds does the arithmetic; a frame outside an MDI area
 * gets the wanted bounds unchanged.
 */
#include "graph/gui/GraphPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

QRect fitChildBounds(const QRect& wanted, const QSize& area, const QSize& minimum) {
    const int w = std::max(std::min(wanted.width(), area.width()), minimum.width());
    const int h = std::max(std::min(wanted.height(), area.height()), minimum.height());
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow. A
    // frame 720 wide wanted at x 500 in a 1000 wide area moves to 280.
    const int x = std::clamp(wanted.x(), 0, std::max(0, area.width() - w));
    const int y = std::clamp(wanted.y(), 0, std::max(0, area.height() - h));
    return QRect(x, y, w, h);
}

void placeChildFrame(QMdiSubWindow* frame, const QRect& wanted) {
    QMdiArea* area = frame->mdiArea();
    if (!area) {
        frame->setGeometry(wanted);
        return;
    }
    frame->setGeometry(fitChildBounds(wanted, area->viewport()->size(), frame->minimumSizeHint()));
}

bool anyChildMaximized(const QMdiArea& area) {
    const QList<QMdiSubWindow*> windows = area.subWindowList();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QMdiSubWindow* w) { return w->isVisible() && w->isMaximized(); });
}
