#include "DeliveredData.h"

#include "config/PresetFile.h"

namespace {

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

QList<PresetRecord> deliveredPresets() {
    return {
        preset(DefaultPresetName, leadAcid12V()),
        preset("Lead-acid 24 V, 200 Ah", leadAcid24V()),
    };
}
