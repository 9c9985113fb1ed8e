#pragma once
// The ten items of an appearance scheme the environment dialog edits: the four frame colours
// and the colour and width of the six drawn channel lines. KiloWatthours and Monitor status
// are stored in the record but edited nowhere.

#include "appearance/AppearanceScheme.h"

#include <QString>
#include <optional>

// One item as the dialog shows it. Every item has a colour, the line items a size; no item has
// a style.
struct TItem {
    QString Name;
    bool HasSize = false;
    quint8 Size = 0;
    bool HasColor = false;
    quint32 Color = 0;
    bool HasStyle = false;
    quint8 Style = 0;
};

constexpr int AppearanceItemCount = 10;
// The first line item; items 4..9 are the lines of Voltage .. Temperature.
constexpr int FirstLineItem = 4;

// The plot channel a line item edits, -1 for the other items.
int itemChannel(int index);
// Item 0..9 of the scheme; nothing for any other index.
std::optional<TItem> GetItem(const TAppearanceScheme& scheme, int index);
// Stores an item: index 0..3 take the colour, 4..9 the size as line width and the colour as
// line colour. The style is accepted and ignored; other indexes change nothing.
void SetItem(TAppearanceScheme& scheme, int index, int size, int style, quint32 color);
