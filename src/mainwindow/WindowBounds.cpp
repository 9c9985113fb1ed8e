#include "mainwindow/WindowBounds.h"

#include <algorithm>

namespace {
// What of the title bar must lie on the screen for the window to be reachable: its height
// below the top edge, and this much of its width.
constexpr qint64 TitleBarHeight = 30;
constexpr qint64 GrabWidth = 100;
} // namespace

QRect fitWindowBounds(qint64 left, qint64 top, qint64 width, qint64 height,
                      const QRect& available) {
    const qint64 areaLeft = available.left(), areaTop = available.top();
    const qint64 areaWidth = std::max(available.width(), 1);
    const qint64 areaHeight = std::max(available.height(), 1);
    const qint64 w = std::clamp<qint64>(width, 1, areaWidth);
    const qint64 h = std::clamp<qint64>(height, 1, areaHeight);
    const qint64 onScreen =
        std::min(left + w, areaLeft + areaWidth) - std::max(left, areaLeft); // title bar width
    const bool reachable = onScreen >= std::min(w, GrabWidth) && top >= areaTop &&
                           top + std::min(h, TitleBarHeight) <= areaTop + areaHeight;
    if (reachable)
        return QRect(int(left), int(top), int(w), int(h));
    // Out of reach: moved as little as needed to lie wholly on the screen.
    const qint64 x = std::clamp<qint64>(left, areaLeft, areaLeft + areaWidth - w);
    const qint64 y = std::clamp<qint64>(top, areaTop, areaTop + areaHeight - h);
    return QRect(int(x), int(y), int(w), int(h));
}
