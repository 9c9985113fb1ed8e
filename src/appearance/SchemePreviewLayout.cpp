#include "appearance/SchemePreviewLayout.h"

#include "appearance/AppearanceItems.h"
#include "platform/FixedPointText.h"

namespace {
constexpr int ItemBackground = 0, ItemSelection = 1, ItemRulerLine = 2, ItemRulerValue = 3;

bool within(int v, int low, int high) {
    return v >= low && v <= high;
}
} // namespace

int previewItemAt(int x, int y) {
    // The plot area: value axis on the left, the channel rows, the selection band.
    if (within(y, 10, 148)) {
        if (within(x, 15, 19))
            return ItemRulerLine;
        if (within(x, 150, 258))
            return ItemSelection;
        if (within(y, 15, 134) && within(x, 20, 149))
            return FirstLineItem + (y - 15) / 20;
        return ItemBackground;
    }
    // The time axis with its ticks, then the three time labels under the long ticks.
    if (within(y, 149, 154) && within(x, 20, 314))
        return ItemRulerLine;
    if (within(y, 155, 162) && (within(x, 20, 69) || within(x, 140, 189) || within(x, 260, 309)))
        return ItemRulerValue;
    return ItemBackground;
}

std::vector<QPoint> sampleLinePoints(int d) {
    std::vector<QPoint> points{{20, d}, {120, d}};
    int y = d;
    for (int i = 0; i <= 7; ++i) {
        y += int(RoundHalfAway(static_cast<long double>(i) * (149 - d) / 75));
        points.emplace_back(120 + 14 * i, y);
    }
    points.emplace_back(305, 148);
    return points;
}
