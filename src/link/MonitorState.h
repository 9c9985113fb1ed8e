#pragma once
// Everything the monitor's messages tell: the live values, the settings and history records,
// the answer values and one received flag per kind of answer. A plain value; the monitor
// component holds one and replaces it with each decoded message.

#include "link/FunctionDump.h"
#include "link/MonitorValues.h"

#include <cstdint>

struct MonitorState : MonitorValues {
    uint16_t ParameterSelect = 0;
    TFunctionDump FunctionDump;
    THistoryDump HistoryDump;
    uint16_t SuperLockCode = 0;
    uint16_t VoltageScaler = 0;
    uint16_t CurrentZeroScaler = 0;
    uint16_t CurrentPositiveScaler = 0;
    uint16_t CurrentNegativeScaler = 0;
    uint16_t TemperatureZeroScaler = 0;
    uint16_t TemperatureFullScaler = 0;
    uint16_t FirmwareVersion = 0; // hundredths: 123 is 1.23; 0 until known
    int32_t Code0Count = 0;
    int32_t Code1Count = 0;
    int32_t Code2Count = 0;

    // Set by the matching answer; cleared only by whoever waits for the next one.
    bool VoltageReceived = false;
    bool CurrentReceived = false;
    bool AmphoursReceived = false;
    bool KiloWatthoursReceived = false;
    bool StateOfChargeReceived = false;
    bool TimeToGoReceived = false;
    bool TemperatureReceived = false;
    bool StatusReceived = false;
    bool ParameterSelectReceived = false;
    bool FunctionDumpReceived = false;
    bool HistoryDumpReceived = false;
    bool SuperLockCodeReceived = false;
    bool CalibrationReceived = false;
    bool FirmwareVersionReceived = false;

    const MonitorValues& values() const { return *this; }

    bool operator==(const MonitorState&) const = default;
};
