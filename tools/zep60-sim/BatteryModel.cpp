/*
 * Steps a simulated battery through time and reports its state as rounded integers. Each advance()
 * lets the current phase set current, volts and charge, then derives energy and temperature from
 * those results, so the switch has to run first. Phase changes take effect on the following step.
 * The readers only convert stored state, and events collect in pending until takeEvents() hands
 * them over and clears them.
 */
#include "BatteryModel.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {
constexpr double kSocChargeStart = 0.40; // the load hands over to the charger here
constexpr double kChargeEfficiency = 0.9;

int32_t rounded(double x) {
    return int32_t(std::lround(x));
}
} // namespace

BatteryModel::BatteryModel(double startSoc) : soc(std::clamp(startSoc, 0.0, 1.0)) {}

double BatteryModel::ocvPerCell() const {
    return 1.95 + 0.18 * soc;
}

int BatteryModel::cells(const BatteryParameters& p) const {
    // One cell per 2.4 V of charged voltage: 14.4 V gives 6 cells. The lower bound keeps one cell
    // for very low settings.
    return std::max(1, int(std::lround(p.chargedVolts / 2.4)));
}

void BatteryModel::advance(double dt, const BatteryParameters& p) {
    const double capacity = std::max(1.0, p.capacityAh);
    lastCapacity = capacity;
    // The energy start needs capacity and cell count, which the constructor doesn't get. A start
    // at 0.85 with 200 Ah and 6 cells gives -0.378 kWh.
    if (!started) {
        // Whatever was taken out since the last full charge, at a nominal voltage.
        kwh = -(1.0 - soc) * capacity * cells(p) * 2.1 / 1000.0;
        started = true;
    }
    const int n = cells(p);
    const double resistancePerCell = 0.1 / capacity; // ohms
    clock += dt;

    switch (currentPhase) {
    case Phase::Discharging: {
        // A household load: a base draw with a slow swell and a faster flicker.
        const double load =
            capacity * (0.05 + 0.02 * std::sin(clock / 600.0) + 0.005 * std::sin(clock / 37.0));
        current = -load;
        soc = std::max(0.0, soc + current * dt / 3600.0 / capacity);
        volts = n * (ocvPerCell() - load * resistancePerCell - (soc < 0.2 ? 0.1 * (0.2 - soc) : 0));
        if (soc < 0.995)
            synchronized = false;
        // The latch counts an empty battery once per cycle; only a synchronisation clears it.
        if (soc <= 0.0 && !reachedEmpty) {
            reachedEmpty = true;
            pending.fullyDischarged = true;
        }
        if (soc <= kSocChargeStart) {
            currentPhase = Phase::Bulk;
            pending.chargeStarted = true;
            pending.dischargedAh = (1.0 - soc) * capacity;
        }
        break;
    }
    case Phase::Bulk:
        current = 0.2 * capacity;
        soc = std::min(1.0, soc + current * kChargeEfficiency * dt / 3600.0 / capacity);
        // The eighth power stays small until the battery is nearly full, then lifts the voltage
        // steeply. With 6 cells, 14.4 V is reached at about 90 % charge.
        volts = n * (ocvPerCell() + 0.12 + 0.35 * std::pow(soc, 8) + current * resistancePerCell);
        if (volts >= p.chargedVolts) {
            volts = p.chargedVolts;
            currentPhase = Phase::Absorption;
            belowChargedFor = 0;
        }
        break;
    case Phase::Absorption: {
        // Held at the charged voltage, the current falls with the remaining room.
        current = std::max(0.2 * capacity * (1.0 - soc) / 0.08, 0.005 * capacity);
        // The bulk current is the ceiling while more than 8 % is missing. At 200 Ah, the 4 %
        // charged current of 8 A is reached with 1.6 % missing.
        current = std::min(current, 0.2 * capacity);
        soc = std::min(1.0, soc + current * kChargeEfficiency * dt / 3600.0 / capacity);
        volts = p.chargedVolts;
        if (current <= capacity * p.chargedCurrentPercent / 100.0)
            belowChargedFor += dt;
        if (belowChargedFor >= p.chargedMinutes * 60.0) {
            soc = 1.0;
            // The energy line after the switch still adds this step's charge, and the clamp below
            // it brings the sum back to 0.
            kwh = 0;
            synchronized = true;
            reachedEmpty = false;
            pending.synchronised = true;
            currentPhase = Phase::Discharging;
        }
        break;
    }
    }
    kwh += volts * current * dt / 3600.0 / 1000.0;
    // Counted since the last full charge: charging losses never make it positive.
    kwh = std::min(0.0, kwh);
    // Ambient swing over the day plus a little warmth from heavy currents.
    temperature = std::max(0.0, 20.0 + 3.0 * std::sin(clock / 14400.0) +
                                    0.01 * std::abs(current) * 100.0 / capacity);
}

int32_t BatteryModel::voltageHundredths() const {
    return rounded(volts * 100.0);
}
int32_t BatteryModel::currentHundredths() const {
    return rounded(current * 100.0);
}

int32_t BatteryModel::amphoursTenths() const {
    // Uses the capacity of the last step, as no parameters are passed in.
    return -rounded((1.0 - soc) * lastCapacity * 10.0);
}

int32_t BatteryModel::kilowatthoursHundredths() const {
    return rounded(kwh * 100.0);
}
int32_t BatteryModel::stateOfChargeTenths() const {
    return rounded(soc * 1000.0);
}

int32_t BatteryModel::timeToGoMinutes(const BatteryParameters& p) const {
    if (current >= 0)
        return 0;
    const double leftAh = (soc - p.dischargeFloorPercent / 100.0) * p.capacityAh;
    if (leftAh <= 0)
        return 0;
    // With 70 Ah above the floor and a 10 A load this gives 420 minutes; the cap keeps the result
    // within 16 bits.
    return std::min(rounded(leftAh / -current * 60.0), 65535);
}

int32_t BatteryModel::temperatureHundredths() const {
    return rounded(temperature * 100.0);
}

BatteryModel::Events BatteryModel::takeEvents() {
    Events e = pending;
    pending = Events{};
    return e;
}

} // namespace sim
