/*
 * Converts the settings record to and from its 24 payload bytes and reads the history record from
 * 25. Fields sit at fixed offsets, and those wider than seven bits take two or three bytes, high
 * group first. The two settings functions must agree on every offset, since the same layout is
 * received and sent under code 0x71.
 */
#include "link/SettingsCodec.h"

// The masks cut each field to its own width, so stray high bits in a payload byte are ignored.
// Capacity keeps 11 bits: bytes 3 and 72 give 3 * 128 + 72 = 456, and 2047 is the most it can
// hold. Unused is not read from the payload; decodeMonitorMessage carries it over from the state
// before.
TFunctionDump decodeFunctionDump(const uint8_t* d) {
    TFunctionDump r;
    r.Capacity = uint16_t(twoGroups(d) & 0x7FF);
    r.ChargedVoltage = uint16_t(twoGroups(d + 2) & 0xFF);
    r.ChargedCurrent = uint8_t(d[4] & 0x1F);
    r.ChargedTime = uint8_t(d[5] & 3);
    r.LowBatteryAlarmOn = uint16_t(d[6] & 0x7F);
    r.LowBatteryAlarmOff = uint16_t(d[7] & 0x7F);
    r.UnderVoltage = uint16_t(twoGroups(d + 8) & 0xFF);
    r.OverVoltage = uint8_t(twoGroups(d + 10) & 0xFF);
    r.ChargeEfficiency = uint8_t(d[12] & 0x3F);
    r.PeukertExponent = uint8_t(d[13] & 0x3F);
    r.ManualTemperature = uint8_t(d[14] & 0x3F);
    r.TemperatureCoefficient = uint8_t(d[15] & 0x1F);
    r.TimeToGoAveraging = uint8_t(d[16] & 0x0F);
    // These two bytes are taken whole, without a mask.
    r.CurrentThreshold = d[17];
    r.CurrentFilter = d[18];
    r.VoltagePrescaler = uint16_t(d[19] & 0x7F);
    r.BacklightMode = uint16_t(d[20] & 0x7F);
    r.ReservedWord = uint16_t(d[21] & 0x7F);
    r.DisplayParameters = uint16_t(d[22] & 0x7F);
    r.SetupLock = uint8_t(d[23] & 1);
    return r;
}

std::array<uint8_t, 24> encodeFunctionDump(const TFunctionDump& r) {
    std::array<uint8_t, 24> e{};
    // Keeps each byte below 0x80 by cutting, not clamping: 200 in a one-byte field would go out as
    // 72.
    auto low7 = [](unsigned v) { return uint8_t(v & 0x7F); };
    // The reverse of twoGroups: 456 is sent as 3 and 72.
    e[0] = low7(r.Capacity >> 7);
    e[1] = low7(r.Capacity);
    e[2] = low7(r.ChargedVoltage >> 7);
    e[3] = low7(r.ChargedVoltage);
    e[4] = low7(r.ChargedCurrent);
    e[5] = low7(r.ChargedTime);
    e[6] = low7(r.LowBatteryAlarmOn);
    e[7] = low7(r.LowBatteryAlarmOff);
    e[8] = low7(r.UnderVoltage >> 7);
    e[9] = low7(r.UnderVoltage);
    e[10] = uint8_t(r.OverVoltage >> 7);
    e[11] = low7(r.OverVoltage);
    // An 8-bit value shifted by 7 leaves 0 or 1, so this needs no mask.
    e[12] = low7(r.ChargeEfficiency);
    e[13] = low7(r.PeukertExponent);
    e[14] = low7(r.ManualTemperature);
    e[15] = low7(r.TemperatureCoefficient);
    e[16] = low7(r.TimeToGoAveraging);
    e[17] = low7(r.CurrentThreshold);
    e[18] = low7(r.CurrentFilter);
    e[19] = low7(r.VoltagePrescaler);
    e[20] = low7(r.BacklightMode);
    e[21] = low7(r.ReservedWord);
    e[22] = low7(r.DisplayParameters);
    e[23] = r.SetupLock != 0 ? 1 : 0;
    return e;
}

THistoryDump decodeHistoryDump(const uint8_t* d) {
    THistoryDump h;
    // Three groups can exceed 16 bits, and the remainder keeps the low 16: bytes 4, 0, 1 join to
    // 65537 and yield 1. The two-group fields below need no such step.
    h.MeasuredEfficiency = uint16_t(threeGroups(d) % 65536);
    h.AverageDischarge = uint16_t(threeGroups(d + 3) % 65536);
    h.DeepestDischarge = uint16_t(threeGroups(d + 6) % 65536);
    h.ChargeCycles = uint16_t(twoGroups(d + 9));
    h.Synchronizations = uint16_t(twoGroups(d + 11));
    h.FullDischarges = uint16_t(twoGroups(d + 13));
    h.UnderVoltageAlarms = uint16_t(twoGroups(d + 15));
    h.OverVoltageAlarms = uint16_t(twoGroups(d + 17));
    h.HistoryWord8 = uint16_t(threeGroups(d + 19) % 65536);
    h.HistoryWord9 = uint16_t(threeGroups(d + 22) % 65536);
    return h;
}
