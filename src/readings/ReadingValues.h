#pragma once
// What the readings show: the monitor's live values and the few fields of its settings record
// the voltage and temperature readings use. The main window copies them from its monitor
// component before every paint; all are fixed point in the monitor's units.

#include "link/FunctionDump.h"
#include "link/MonitorValues.h"

#include <QtGlobal>

struct ReadingValues {
    quint16 Voltage = 0;       // hundredths of a volt
    qint32 Current = 0;        // hundredths of an ampere
    qint32 Amphours = 0;       // tenths of an amphour
    quint16 StateOfCharge = 0; // tenths of a percent, 1000 = full
    quint16 TimeToGo = 0;      // minutes, shown as hours and minutes
    quint16 Temperature = 0;   // hundredths of a degree Celsius
    bool StatusBit6 = false;   // first voltage alarm indicator
    bool StatusBit7 = false;   // second voltage alarm indicator
    bool StatusBit11 = false;  // no temperature: dashes instead of digits
    // From the monitor's settings record.
    quint16 VoltagePrescaler = 0; // 0, 1, 2 for "1 - 1", "1 - 5", "1 - 10"
    quint16 UnderVoltage = 0;     // 0 = off
    quint8 OverVoltage = 0;       // 0 = off
    quint8 ManualTemperature = 0; // 51 = measured by a sensor

    bool operator==(const ReadingValues&) const = default;
};

// The values as the monitor component holds them.
inline ReadingValues readingValuesOf(const MonitorValues& monitor, const TFunctionDump& settings) {
    ReadingValues v;
    v.Voltage = monitor.Voltage;
    v.Current = monitor.Current;
    v.Amphours = monitor.Amphours;
    v.StateOfCharge = monitor.StateOfCharge;
    v.TimeToGo = monitor.TimeToGo;
    v.Temperature = monitor.Temperature;
    v.StatusBit6 = monitor.StatusBit6;
    v.StatusBit7 = monitor.StatusBit7;
    v.StatusBit11 = monitor.StatusBit11;
    v.VoltagePrescaler = settings.VoltagePrescaler;
    v.UnderVoltage = settings.UnderVoltage;
    v.OverVoltage = settings.OverVoltage;
    v.ManualTemperature = settings.ManualTemperature;
    return v;
}
