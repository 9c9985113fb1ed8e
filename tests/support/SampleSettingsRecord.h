#pragma once
// A settings record typical of a 12 V battery, every field inside the width the monitor keeps:
// the record the codec and the settings table tests start from.

#include "link/FunctionDump.h"

inline TFunctionDump sampleSettingsRecord() {
    TFunctionDump r;
    r.Capacity = 200;
    r.ChargedVoltage = 64;
    r.ChargedCurrent = 3;
    r.ChargedTime = 2;
    r.LowBatteryAlarmOn = 50;
    r.LowBatteryAlarmOff = 89;
    r.UnderVoltage = 26;
    r.OverVoltage = 51;
    r.ChargeEfficiency = 50;
    r.PeukertExponent = 25;
    r.ManualTemperature = 20;
    r.TemperatureCoefficient = 10;
    r.TimeToGoAveraging = 2;
    r.CurrentThreshold = 1;
    r.CurrentFilter = 1;
    r.VoltagePrescaler = 0;
    r.BacklightMode = 3;
    r.ReservedWord = 17;
    r.DisplayParameters = 0x5F;
    r.SetupLock = 1;
    return r;
}
