#pragma once
// The monitor's live readings in their fixed units and the status flags, as a plain value.
// Readings, the recorder and graphs take this, not the monitor component.

#include <cstdint>

struct MonitorValues {
    uint16_t Voltage = 0;       // hundredths of a volt
    int32_t Current = 0;        // hundredths of an ampere
    int32_t Amphours = 0;       // tenths of an amphour
    int32_t KiloWatthours = 0;  // decoded, neither shown nor recorded
    uint16_t StateOfCharge = 0; // tenths of a percent
    uint16_t TimeToGo = 0;      // as sent by the monitor
    uint16_t Temperature = 0;   // hundredths of a degree Celsius
    bool StatusBit2 = false;
    bool StatusBit3 = false;
    bool StatusBit4 = false;
    bool StatusBit6 = false;
    bool StatusBit7 = false;
    bool SuperLockActive = false; // status bit 8
    bool StatusBit11 = false;     // temperature sensor fault: dashes instead of digits

    bool operator==(const MonitorValues&) const = default;
};
