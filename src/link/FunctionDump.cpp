/*
 * Converts the settings record to and from its 32-byte stored form. toBytes and fromBytes name the
 * same offsets field by field, so a layout change has to be made in both, and struct padding or
 * host byte order never reaches the bytes.
 */
#include "link/FunctionDump.h"

namespace {

struct Writer {
    uint8_t* out;
    void u8(int offset, uint8_t v) { out[offset] = v; }
    // Low byte first: 0x1234 is stored as 0x34, 0x12.
    void u16(int offset, uint16_t v) {
        out[offset] = uint8_t(v & 0xFF);
        out[offset + 1] = uint8_t(v >> 8);
    }
};

struct Reader {
    const uint8_t* data;
    int size;
    // The bounds check is per byte, so a 16-bit field cut in half keeps its low byte and gets a
    // zero high byte.
    uint8_t u8(int offset) const { return offset < size ? data[offset] : 0; }
    uint16_t u16(int offset) const { return uint16_t(u8(offset) | (u8(offset + 1) << 8)); }
};

} // namespace

std::array<uint8_t, TFunctionDump::Size> TFunctionDump::toBytes() const {
    std::array<uint8_t, Size> bytes{};
    Writer w{bytes.data()};
    w.u16(0, Capacity);
    w.u16(2, ChargedVoltage);
    w.u8(4, ChargedCurrent);
    w.u8(5, ChargedTime);
    w.u16(6, LowBatteryAlarmOn);
    w.u16(8, LowBatteryAlarmOff);
    w.u16(10, UnderVoltage);
    w.u8(12, OverVoltage);
    w.u8(13, ChargeEfficiency);
    w.u8(14, PeukertExponent);
    w.u8(15, ManualTemperature);
    w.u8(16, TemperatureCoefficient);
    w.u8(17, TimeToGoAveraging);
    w.u16(18, CurrentThreshold);
    w.u16(20, CurrentFilter);
    w.u16(22, VoltagePrescaler);
    w.u16(24, BacklightMode);
    w.u16(26, ReservedWord);
    w.u16(28, DisplayParameters);
    w.u8(30, SetupLock);
    w.u8(31, Unused);
    return bytes;
}

TFunctionDump TFunctionDump::fromBytes(const uint8_t* data, int size) {
    // Null data is given size 0, so each read returns 0 without touching the pointer.
    const Reader r{data, data ? size : 0};
    TFunctionDump d;
    d.Capacity = r.u16(0);
    d.ChargedVoltage = r.u16(2);
    d.ChargedCurrent = r.u8(4);
    d.ChargedTime = r.u8(5);
    d.LowBatteryAlarmOn = r.u16(6);
    d.LowBatteryAlarmOff = r.u16(8);
    d.UnderVoltage = r.u16(10);
    d.OverVoltage = r.u8(12);
    d.ChargeEfficiency = r.u8(13);
    d.PeukertExponent = r.u8(14);
    d.ManualTemperature = r.u8(15);
    d.TemperatureCoefficient = r.u8(16);
    d.TimeToGoAveraging = r.u8(17);
    d.CurrentThreshold = r.u16(18);
    d.CurrentFilter = r.u16(20);
    d.VoltagePrescaler = r.u16(22);
    d.BacklightMode = r.u16(24);
    d.ReservedWord = r.u16(26);
    d.DisplayParameters = r.u16(28);
    d.SetupLock = r.u8(30);
    d.Unused = r.u8(31);
    return d;
}

// Byte 31 is made equal in a local copy, leaving both arguments untouched; the defaulted
// comparison then covers the other fields, including any added later.
bool SameSettings(const TFunctionDump& a, const TFunctionDump& b) {
    TFunctionDump x = a;
    x.Unused = b.Unused;
    return x == b;
}
