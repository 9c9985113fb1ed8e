#include "appearance/DeliveredSchemes.h"

#include "appearance/SchemeFile.h"

namespace {

constexpr quint32 rgb(quint32 hex) {
    return schemeColor(quint8(hex >> 16), quint8(hex >> 8), quint8(hex));
}

// Line colours per channel (Voltage, Current, Amphours, KiloWatthours, State-of-charge,
// Time-to-go, Temperature, Monitor status). One hue per channel on both backgrounds, from a
// palette that stays apart for the common colour-vision deficiencies: light tints on the dark
// background, deep shades on white paper and light screens.
constexpr quint32 DarkLines[8] = {0x56B4E9, 0xE69F00, 0xF0E442, 0xB0B0B0,
                                  0x2EC4A0, 0xE58FC8, 0xFF5A36, 0x8C96A0};
constexpr quint32 LightLines[8] = {0x0072B2, 0xC77C00, 0x8C7A00, 0x606060,
                                   0x007A5A, 0xB0568E, 0xC73E00, 0x909090};

struct Look {
    quint32 background, selection, rulerLine, rulerValue;
    const quint32* lines;
};
constexpr Look Dark = {0x101820, 0x2A3B55, 0x7A8899, 0xD0D8E0, DarkLines};
constexpr Look Light = {0xFFFFFF, 0xD6E4F0, 0x404040, 0x000000, LightLines};

// Widths: pixels on screen; tenths of a millimetre on paper. Drawn channels a little
// heavier than the two that are only carried.
TAppearanceScheme scheme(const QString& name, const Look& look, quint8 drawnWidth) {
    TAppearanceScheme s;
    s.setSchemeName(name);
    s.BackgroundColor = rgb(look.background);
    s.SelectionColor = rgb(look.selection);
    s.RulerLineColor = rgb(look.rulerLine);
    s.RulerValueColor = rgb(look.rulerValue);
    for (int c = 0; c < 8; ++c) {
        s.LineColor[c] = rgb(look.lines[c]);
        const bool drawn = c != 3 && c != 7;
        s.LineWidth[c] = drawn ? drawnWidth : quint8(drawnWidth > 1 ? drawnWidth - 1 : 1);
    }
    return s;
}

} // namespace

QList<TAppearanceScheme> deliveredSchemes() {
    return {
        scheme(DefaultSchemeName, Dark, 2),
        scheme("Light", Light, 2),
        scheme("Print", Light, 4),
        scheme(LastUsedForViewing, Dark, 2),
        scheme(LastUsedForPrinting, Light, 4),
    };
}

TAppearanceScheme deliveredScheme(const QString& name) {
    for (const TAppearanceScheme& s : deliveredSchemes())
        if (s.schemeName() == name)
            return s;
    TAppearanceScheme none;
    none.setSchemeName(name);
    return none;
}
