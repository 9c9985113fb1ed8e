/*
 * Maps the ten numbered appearance items onto the fields of a scheme, for reading and for writing.
 * Both directions split on the index: the first four reach a frame colour through frameColor, the
 * rest a channel's width and colour through itemChannel. The name table, the channel table and the
 * header's index constants must stay in step.
 */
#include "appearance/AppearanceItems.h"

#include <array>

namespace {

const std::array<const char*, AppearanceItemCount> itemNames = {
    "Background",   "Selection",     "Ruler line",           "Ruler value",     "Voltage line",
    "Current line", "Amphours line", "State-of-charge line", "Time-to-go line", "Temperature line"};

// Voltage, Current, Amphours, State-of-charge, Time-to-go, Temperature.
constexpr std::array<int, 6> lineChannels = {0, 1, 2, 4, 5, 6};

quint32* frameColor(TAppearanceScheme& s, int index) {
    switch (index) {
    case 0:
        return &s.BackgroundColor;
    case 1:
        return &s.SelectionColor;
    case 2:
        return &s.RulerLineColor;
    case 3:
        return &s.RulerValueColor;
    default:
        return nullptr;
    }
}

} // namespace

int itemChannel(int index) {
    if (index < FirstLineItem || index >= AppearanceItemCount)
        return -1;
    // Item 7 gives entry 7 - 4 = 3, which holds channel 4; channels 3 and 7 belong to no item.
    return lineChannels[size_t(index - FirstLineItem)];
}

std::optional<TItem> GetItem(const TAppearanceScheme& scheme, int index) {
    if (index < 0 || index >= AppearanceItemCount)
        return std::nullopt;
    TItem item;
    item.Name = QString::fromLatin1(itemNames[size_t(index)]);
    item.HasColor = true;
    if (const int channel = itemChannel(index); channel >= 0) {
        item.HasSize = true;
        item.Size = scheme.LineWidth[size_t(channel)];
        item.Color = scheme.LineColor[size_t(channel)];
    } else {
        // frameColor cannot return null here: the range check passed and itemChannel gave -1, so
        // the index is 0..3. The cast lets this read share the writer's lookup.
        item.Color = *frameColor(const_cast<TAppearanceScheme&>(scheme), index);
    }
    return item;
}

void SetItem(TAppearanceScheme& scheme, int index, int size, int /*style*/, quint32 color) {
    if (quint32* c = frameColor(scheme, index)) {
        *c = color;
    } else if (const int channel = itemChannel(index); channel >= 0) {
        scheme.LineWidth[size_t(channel)] = quint8(size);
        scheme.LineColor[size_t(channel)] = color;
    }
}
