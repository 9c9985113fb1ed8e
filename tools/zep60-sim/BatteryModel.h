#pragma once
// A lead-acid battery that the simulated monitor measures: it discharges under a varying load
// down to 40 % state-of-charge, is charged back at a fifth of its capacity until it reaches
// the charged voltage, then held there while the current tapers; once the current has stayed
// below the charged current for the charged time the monitor synchronises it to 100 % and
// the load takes over again.

#include <cstdint>

namespace sim {

// The parts of the monitor's settings the battery's behaviour depends on, in real units.
struct BatteryParameters {
    double capacityAh = 200;
    double chargedVolts = 14.4;
    double chargedCurrentPercent = 4.0;
    double chargedMinutes = 3;
    double dischargeFloorPercent = 50; // the low battery alarm level, for time-to-go
};

class BatteryModel {
public:
    enum class Phase { Discharging, Bulk, Absorption };

    explicit BatteryModel(double startSoc = 0.85);

    // Moves the battery on by dt seconds of battery time.
    void advance(double dt, const BatteryParameters& p);

    // Readings in the monitor's units.
    int32_t voltageHundredths() const;
    int32_t currentHundredths() const;
    int32_t amphoursTenths() const; // consumed since last full: 0 or negative
    int32_t kilowatthoursHundredths() const;
    int32_t stateOfChargeTenths() const;
    int32_t timeToGoMinutes(const BatteryParameters& p) const; // 0 while charging
    int32_t temperatureHundredths() const;                     // never below 0 °C
    Phase phase() const { return currentPhase; }
    bool isFull() const { return synchronized; }

    // Events since the last call, for the history counters.
    struct Events {
        bool chargeStarted = false; // a discharge ended; dischargedAh tells how deep
        double dischargedAh = 0;
        bool synchronised = false;
        bool fullyDischarged = false;
    };
    Events takeEvents();

private:
    double ocvPerCell() const;
    int cells(const BatteryParameters& p) const;

    Phase currentPhase = Phase::Discharging;
    double soc;
    double current = 0; // amperes, positive while charging
    double volts = 12.6;
    double kwh = 0;             // energy since last full, negative when taken out
    double clock = 0;           // battery time in seconds, drives the load and temperature
    double belowChargedFor = 0; // seconds the charge current has been below the charged current
    double temperature = 20.0;
    double lastCapacity = 200;
    bool started = false;
    bool synchronized = false;
    bool reachedEmpty = false;
    Events pending;
};

} // namespace sim
