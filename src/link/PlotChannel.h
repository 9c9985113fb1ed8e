#pragma once
// The monitor's eight channels by code: the Channel byte of a plot record, the bit in a
// ChannelMask and the row of the channel table (link/ChannelText.h).

#include <QtGlobal>

enum PlotChannel : quint8 {
    ChVoltage = 0,       // unsigned, 0.01 V
    ChCurrent = 1,       // signed, 0.1 A
    ChAmphours = 2,      // signed, 0.1 Ah
    ChKiloWatthours = 3, // signed, 0.1 kWh (carried, never drawn)
    ChStateOfCharge = 4, // unsigned, 0.1 %
    ChTimeToGo = 5,      // unsigned, minutes
    ChTemperature = 6,   // unsigned, 0.01 degC
    ChMonitorStatus = 7, // unsigned, status bits (carried, never drawn)
};
constexpr int PlotChannelCount = 8;
