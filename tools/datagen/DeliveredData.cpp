#include "DeliveredData.h"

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

// A 12 V lead-acid bank of 200 Ah with the 1 - 1 prescaler. Steps as the monitor stores them.
TFunctionDump leadAcid12V() {
    TFunctionDump d;
    d.Capacity = 200;              // 200 Ah, a common house or service bank
    d.ChargedVoltage = 52;         // 13.2 V: above resting voltage, reached only while charging
    d.ChargedCurrent = 7;          // 4.0 % of capacity: the tail current of a full bank
    d.ChargedTime = 2;             // both held for 3 minutes before the bank counts as full
    d.LowBatteryAlarmOn = 50;      // alarm at 50 % state of charge, the usual floor for lead-acid
    d.LowBatteryAlarmOff = 79;     // and off again at 80 %
    d.UnderVoltage = 26;           // 10.5 V: a lead-acid battery is flat
    d.OverVoltage = 51;            // 15.0 V: above any charger's absorption voltage
    d.ChargeEfficiency = 35;       // 85 %, typical for flooded lead-acid
    d.PeukertExponent = 25;        // 1.25, typical for flooded lead-acid
    d.ManualTemperature = 25;      // 25 degC, the rating temperature (no sensor assumed)
    d.TemperatureCoefficient = 10; // 0.50 %/degC capacity change
    d.TimeToGoAveraging = 1;       // 3 minutes: steady but responsive
    d.CurrentThreshold = 1;        // 0.1 A: hides the noise of an idle bank
    d.CurrentFilter = 0;           // 50 Hz mains
    d.VoltagePrescaler = 0;        // "1 - 1" for 12 V
    d.BacklightMode = 3;           // 30 s after a key press
    d.DisplayParameters = 127;     // every reading on the monitor's own display
    return d;
}

TFunctionDump leadAcid24V() {
    TFunctionDump d = leadAcid12V();
    d.ChargedVoltage = 184; // 26.4 V
    d.UnderVoltage = 131;   // 21.0 V
    d.OverVoltage = 201;    // 30.0 V
    return d;
}

PresetRecord preset(const QString& name, const TFunctionDump& settings) {
    PresetRecord r;
    r.setPresetName(name);
    r.PresetSettings = settings;
    return r;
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

QList<PresetRecord> deliveredPresets() {
    return {
        preset(DefaultPresetName, leadAcid12V()),
        preset("Lead-acid 24 V, 200 Ah", leadAcid24V()),
    };
}
