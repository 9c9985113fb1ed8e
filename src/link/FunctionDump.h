#pragma once
// The monitor's settings record and history record. TFunctionDump is also stored byte for
// byte in the presets file, so its 32-byte little-endian layout is a file format.

#include <QByteArray>
#include <array>
#include <cstdint>

struct TFunctionDump {
    uint16_t Capacity = 0;              // offset 0: amphours
    uint16_t ChargedVoltage = 0;        // 2: step; (PrescalerFactor * step + 80) tenths of a volt
    uint8_t ChargedCurrent = 0;         // 4: (step + 1) * 0.5 % of capacity
    uint8_t ChargedTime = 0;            // 5: step + 1 minutes
    uint16_t LowBatteryAlarmOn = 0;     // 6: percent
    uint16_t LowBatteryAlarmOff = 0;    // 8: 100 = FULL, else value + 1 percent
    uint16_t UnderVoltage = 0;          // 10: 0 = OFF, else (F * (step - 1) + 80) tenths of a volt
    uint8_t OverVoltage = 0;            // 12: 0 = OFF, else (F * (step - 1) + 100) tenths of a volt
    uint8_t ChargeEfficiency = 0;       // 13: 50 = AU, 51 = A90, else value + 50 percent
    uint8_t PeukertExponent = 0;        // 14: (value + 100) hundredths
    uint8_t ManualTemperature = 0;      // 15: 51 = automatic, else degrees Celsius
    uint8_t TemperatureCoefficient = 0; // 16: 0 = OFF, else value * 0.05 %/degree
    uint8_t TimeToGoAveraging = 0;      // 17: value * 3 minutes
    uint16_t CurrentThreshold = 0;      // 18: tenths of an ampere
    uint16_t CurrentFilter = 0;         // 20: 0 = 50 Hz, 1 = 60 Hz
    uint16_t VoltagePrescaler = 0;      // 22: 0 = "1 - 1", 1 = "1 - 5", 2 = "1 - 10"
    uint16_t BacklightMode = 0;         // 24: 0 off, 1..6 value * 10 s, 7 on, 8 auto
    uint16_t ReservedWord = 0;          // 26: carried through unchanged
    uint16_t DisplayParameters = 0;     // 28: bits 1 V, 2 A, 4 Ah, 8 kWh, 16 SoC, 32 TtG, 64 T
    uint8_t SetupLock = 0;              // 30: non-zero = locked on the monitor
    uint8_t Unused = 0;                 // 31: never written by the decoder, copied unchanged

    static constexpr int Size = 32;

    // 1, 5 or 10 for VoltagePrescaler 0, 1 or any other value.
    int PrescalerFactor() const {
        return VoltagePrescaler == 0 ? 1 : VoltagePrescaler == 1 ? 5 : 10;
    }

    std::array<uint8_t, Size> toBytes() const;
    // Reads the first 32 bytes; missing bytes count as 0.
    static TFunctionDump fromBytes(const uint8_t* data, int size = Size);
    static TFunctionDump fromBytes(const QByteArray& bytes) {
        return fromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()),
                         static_cast<int>(bytes.size()));
    }

    bool operator==(const TFunctionDump&) const = default;
};

struct THistoryDump {
    uint16_t MeasuredEfficiency = 0; // 65535 = 100 %
    uint16_t AverageDischarge = 0;   // tenths of an amphour
    uint16_t DeepestDischarge = 0;   // tenths of an amphour
    uint16_t ChargeCycles = 0;
    uint16_t Synchronizations = 0;
    uint16_t FullDischarges = 0;
    uint16_t UnderVoltageAlarms = 0;
    uint16_t OverVoltageAlarms = 0;
    uint16_t HistoryWord8 = 0;
    uint16_t HistoryWord9 = 0;

    bool operator==(const THistoryDump&) const = default;
};

// True when the twenty settings fields are equal (byte 31 is not compared).
bool SameSettings(const TFunctionDump& a, const TFunctionDump& b);
