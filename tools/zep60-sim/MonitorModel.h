#pragma once
// The simulated monitor's state and its answers: settings record, history counters, super
// lock, calibration values, test switches and the battery it measures. No I/O: the channel
// feeds it commands and sends what it returns.

#include "BatteryModel.h"
#include "Wire.h"

#include <QJsonObject>
#include <QList>
#include <array>
#include <cstdint>

namespace sim {

// The settings record as the monitor keeps it, each field in the width its answer carries.
struct SettingsRecord {
    uint16_t Capacity = 200;
    uint16_t ChargedVoltage = 64; // 14.4 V with prescaler 1 - 1
    uint8_t ChargedCurrent = 7;   // 4 % of capacity
    uint8_t ChargedTime = 2;      // 3 minutes
    uint16_t LowBatteryAlarmOn = 50;
    uint16_t LowBatteryAlarmOff = 89; // off at 90 %
    uint16_t UnderVoltage = 26;       // 10.5 V
    uint8_t OverVoltage = 51;         // 15.0 V
    uint8_t ChargeEfficiency = 50;    // automatic
    uint8_t PeukertExponent = 25;     // 1.25
    uint8_t ManualTemperature = 51;   // measured by the sensor
    uint8_t TemperatureCoefficient = 10;
    uint8_t TimeToGoAveraging = 1;
    uint16_t CurrentThreshold = 1;
    uint16_t CurrentFilter = 0;
    uint16_t VoltagePrescaler = 0;
    uint16_t BacklightMode = 8;
    uint16_t ReservedWord = 0;
    uint16_t DisplayParameters = 119; // everything but kilowatthours
    uint8_t SetupLock = 0;

    // From the 24 bytes of a settings command, keeping what the monitor can store.
    static SettingsRecord fromCommand(const QByteArray& d);
    // The 24 bytes of the settings answer.
    QByteArray toAnswer() const;
    QJsonObject toJson() const;
    int prescalerFactor() const {
        return VoltagePrescaler == 0 ? 1 : VoltagePrescaler == 1 ? 5 : 10;
    }
};

struct HistoryRecord {
    uint16_t MeasuredEfficiency = 58982; // 90 %
    uint16_t AverageDischarge = 423;     // tenths of an amphour
    uint16_t DeepestDischarge = 1185;
    uint16_t ChargeCycles = 37;
    uint16_t Synchronizations = 35;
    uint16_t FullDischarges = 1;
    uint16_t UnderVoltageAlarms = 2;
    uint16_t OverVoltageAlarms = 0;
    uint16_t HistoryWord8 = 0;
    uint16_t HistoryWord9 = 0;

    QByteArray toAnswer() const;
    QJsonObject toJson() const;
};

// Bits of the status word. Bit 8 (super lock) and bit 11 (no temperature sensor) are read
// by the program; the others are this simulator's choice.
enum StatusBit : uint32_t {
    StatusDisplayTest = 1u << 0,
    StatusCalibrationMode = 1u << 1,
    StatusAlarmContact = 1u << 2,
    StatusSynchronised = 1u << 3,
    StatusBacklight = 1u << 4,
    StatusUnderVoltage = 1u << 6,
    StatusOverVoltage = 1u << 7,
    StatusSuperLock = 1u << 8,
    StatusNoSensor = 1u << 11,
};

struct ModelOptions {
    double startSoc = 0.85;
    int firmware = 123;
    bool answerCommands = true;
    bool noSensor = false;
    bool locked = false;
    uint16_t lockCode = 0;
};

class MonitorModel {
public:
    explicit MonitorModel(const ModelOptions& options);

    // Moves the battery on by dt seconds of battery time and updates alarms and history.
    void advance(double dt);
    // The unasked readings 0x60..0x67, status last.
    QList<Frame> readings() const;
    // Carries out one command; returns the answer frames (none for most writes).
    QList<Frame> handle(const Frame& command);

    // What the readings carry, in the monitor's units, for the log.
    QJsonObject readingsJson() const;
    uint32_t status() const;
    const SettingsRecord& settings() const { return record; }
    const HistoryRecord& history() const { return hist; }
    bool superLocked() const { return locked; }
    // Why the last command was refused, empty when it was carried out.
    const QString& lastRefusal() const { return refusal; }

private:
    BatteryParameters batteryParameters() const;
    int32_t temperatureHundredths() const;
    Frame reading(uint8_t code) const;
    void updateAlarms();

    ModelOptions opts;
    BatteryModel battery;
    SettingsRecord record;
    HistoryRecord hist;
    std::array<uint16_t, 6> calibration = {10000, 2048, 10000, 10000, 512, 10000};
    uint16_t parameterSelect = 0;
    bool locked = false;
    uint16_t lockCode = 0;
    bool alarmSwitch = false, displayTest = false, backlight = false, calibrationMode = false;
    bool lowBatteryAlarm = false, underVoltageAlarm = false, overVoltageAlarm = false;
    QString refusal;
};

} // namespace sim
