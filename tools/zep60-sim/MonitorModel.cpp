/*
 * Plays the monitor around the simulated battery: it holds settings, history, alarms and lock
 * state, and speaks in command and answer frames. advance() steps the battery with parameters
 * derived from the settings record, folds the resulting events into the history and then refreshes
 * the alarms. handle() changes the same state or answers from it, so new settings reach the
 * battery on the next step. Readings are encoded on demand from the current state, both as frames
 * and as JSON.
 */
#include "MonitorModel.h"

#include <QJsonArray>
#include <algorithm>
#include <cstdlib>

namespace sim {

namespace {
// History counters travel in two 7-bit groups, so the monitor stops counting at 16383.
void bump(uint16_t& counter) {
    // 16383 is 2^14 - 1. Stopping there keeps the counter from wrapping to a small value when it
    // is sent.
    if (counter < 16383)
        ++counter;
}
} // namespace

// Reads the 24-byte layout that toAnswer() writes, so offsets here and the order there must change
// together. The caller checks the length first. The masks cut fields to their widths, for example
// 11 bits or at most 2047 for Capacity.
SettingsRecord SettingsRecord::fromCommand(const QByteArray& d) {
    SettingsRecord r;
    r.Capacity = g2(d, 0) & 0x7FF;
    r.ChargedVoltage = g2(d, 2) & 0xFF;
    r.ChargedCurrent = byteAt(d, 4) & 0x1F;
    r.ChargedTime = byteAt(d, 5) & 3;
    r.LowBatteryAlarmOn = byteAt(d, 6) & 0x7F;
    r.LowBatteryAlarmOff = byteAt(d, 7) & 0x7F;
    r.UnderVoltage = g2(d, 8) & 0xFF;
    r.OverVoltage = g2(d, 10) & 0xFF;
    r.ChargeEfficiency = byteAt(d, 12) & 0x3F;
    r.PeukertExponent = byteAt(d, 13) & 0x3F;
    r.ManualTemperature = byteAt(d, 14) & 0x3F;
    r.TemperatureCoefficient = byteAt(d, 15) & 0x1F;
    r.TimeToGoAveraging = byteAt(d, 16) & 0x0F;
    r.CurrentThreshold = byteAt(d, 17);
    r.CurrentFilter = byteAt(d, 18);
    r.VoltagePrescaler = byteAt(d, 19) & 0x7F;
    r.BacklightMode = byteAt(d, 20) & 0x7F;
    r.ReservedWord = byteAt(d, 21) & 0x7F;
    r.DisplayParameters = byteAt(d, 22) & 0x7F;
    r.SetupLock = byteAt(d, 23) & 1;
    return r;
}

// Four two-group values and sixteen single bytes make 24 bytes, the length handle() demands for a
// settings record. Single-byte values are cut to 7 bits.
QByteArray SettingsRecord::toAnswer() const {
    QByteArray e;
    e += groups2(Capacity);
    e += groups2(ChargedVoltage);
    e += char(ChargedCurrent & 0x7F);
    e += char(ChargedTime & 0x7F);
    e += char(LowBatteryAlarmOn & 0x7F);
    e += char(LowBatteryAlarmOff & 0x7F);
    e += groups2(UnderVoltage);
    e += groups2(OverVoltage);
    for (unsigned v :
         {unsigned(ChargeEfficiency), unsigned(PeukertExponent), unsigned(ManualTemperature),
          unsigned(TemperatureCoefficient), unsigned(TimeToGoAveraging), unsigned(CurrentThreshold),
          unsigned(CurrentFilter), unsigned(VoltagePrescaler), unsigned(BacklightMode),
          unsigned(ReservedWord), unsigned(DisplayParameters)})
        e += char(v & 0x7F);
    e += char(SetupLock ? 1 : 0);
    return e;
}

// Gives the stored codes as they are, without the conversion to volts, percent or minutes that
// batteryParameters() does.
QJsonObject SettingsRecord::toJson() const {
    return {{"Capacity", Capacity},
            {"ChargedVoltage", ChargedVoltage},
            {"ChargedCurrent", ChargedCurrent},
            {"ChargedTime", ChargedTime},
            {"LowBatteryAlarmOn", LowBatteryAlarmOn},
            {"LowBatteryAlarmOff", LowBatteryAlarmOff},
            {"UnderVoltage", UnderVoltage},
            {"OverVoltage", OverVoltage},
            {"ChargeEfficiency", ChargeEfficiency},
            {"PeukertExponent", PeukertExponent},
            {"ManualTemperature", ManualTemperature},
            {"TemperatureCoefficient", TemperatureCoefficient},
            {"TimeToGoAveraging", TimeToGoAveraging},
            {"CurrentThreshold", CurrentThreshold},
            {"CurrentFilter", CurrentFilter},
            {"VoltagePrescaler", VoltagePrescaler},
            {"BacklightMode", BacklightMode},
            {"ReservedWord", ReservedWord},
            {"DisplayParameters", DisplayParameters},
            {"SetupLock", SetupLock}};
}

// The five counters fit in two groups because bump() stops them at 16383; the other values take
// three. The order of the terms is the order on the wire.
QByteArray HistoryRecord::toAnswer() const {
    return groups3(MeasuredEfficiency) + groups3(AverageDischarge) + groups3(DeepestDischarge) +
           groups2(ChargeCycles) + groups2(Synchronizations) + groups2(FullDischarges) +
           groups2(UnderVoltageAlarms) + groups2(OverVoltageAlarms) + groups3(HistoryWord8) +
           groups3(HistoryWord9);
}

QJsonObject HistoryRecord::toJson() const {
    return {{"MeasuredEfficiency", MeasuredEfficiency},
            {"AverageDischarge", AverageDischarge},
            {"DeepestDischarge", DeepestDischarge},
            {"ChargeCycles", ChargeCycles},
            {"Synchronizations", Synchronizations},
            {"FullDischarges", FullDischarges},
            {"UnderVoltageAlarms", UnderVoltageAlarms},
            {"OverVoltageAlarms", OverVoltageAlarms},
            {"HistoryWord8", HistoryWord8},
            {"HistoryWord9", HistoryWord9}};
}

MonitorModel::MonitorModel(const ModelOptions& options)
    : opts(options), battery(options.startSoc), locked(options.locked), lockCode(options.lockCode) {
    // Sets the alarm flags from the starting state, so status() can be asked before the first
    // advance().
    updateAlarms();
}

// Turns the stored codes into real units. With a prescaler factor of 1, ChargedVoltage 64 becomes
// 14.4 V; ChargedCurrent 7 becomes 4.0 % and ChargedTime 2 becomes 3 minutes. A stored capacity of
// 0 counts as 1 Ah.
BatteryParameters MonitorModel::batteryParameters() const {
    BatteryParameters p;
    const int f = record.prescalerFactor();
    p.capacityAh = std::max<int>(1, record.Capacity);
    p.chargedVolts = (f * record.ChargedVoltage + 80) / 10.0;
    p.chargedCurrentPercent = (record.ChargedCurrent + 1) * 0.5;
    p.chargedMinutes = record.ChargedTime + 1;
    p.dischargeFloorPercent = record.LowBatteryAlarmOn;
    return p;
}

void MonitorModel::advance(double dt) {
    battery.advance(dt, batteryParameters());
    // Taking the events also clears them, so this must happen once per step and the copy must
    // serve all the counters below.
    const BatteryModel::Events e = battery.takeEvents();
    if (e.chargeStarted) {
        bump(hist.ChargeCycles);
        // History depths are in tenths of an amp-hour: 120 Ah is stored as 1200. The limit keeps
        // the conversion within 16 bits.
        const auto depth = uint16_t(std::min(65535.0, e.dischargedAh * 10.0));
        hist.DeepestDischarge = std::max(hist.DeepestDischarge, depth);
        // ChargeCycles already includes this discharge, so the old average weighs cycles - 1. With
        // 1000 as the average of two, a third of 1300 gives (1000 * 2 + 1300) / 3 = 1100. Once the
        // counter has stopped, its last value stays the weight.
        const int cycles = std::max<int>(1, hist.ChargeCycles);
        hist.AverageDischarge =
            uint16_t((int64_t(hist.AverageDischarge) * (cycles - 1) + depth) / cycles);
    }
    if (e.synchronised)
        bump(hist.Synchronizations);
    if (e.fullyDischarged)
        bump(hist.FullDischarges);
    updateAlarms();
}

void MonitorModel::updateAlarms() {
    const int soc = battery.stateOfChargeTenths();
    // The low battery alarm has hysteresis. With on at 50 and off at 80 it is set below 50.0 % and
    // cleared from 81.0 %; in between it keeps its state. An off level of 100 or more would need
    // over 100 % charge, so the alarm waits for a synchronisation instead.
    if (soc < int(record.LowBatteryAlarmOn) * 10)
        lowBatteryAlarm = true;
    else if (record.LowBatteryAlarmOff >= 100 ? battery.isFull()
                                              : soc >= (int(record.LowBatteryAlarmOff) + 1) * 10)
        lowBatteryAlarm = false;

    const int f = record.prescalerFactor();
    const int tenths = battery.voltageHundredths() / 10;
    // A stored 0 turns either voltage alarm off, and 1 stands for the lowest threshold: 8.0 V for
    // under, 10.0 V for over. With a factor of 1, UnderVoltage 26 alarms below 10.5 V and
    // OverVoltage 56 above 15.5 V.
    const bool under = record.UnderVoltage != 0 && tenths < f * (record.UnderVoltage - 1) + 80;
    const bool over = record.OverVoltage != 0 && tenths > f * (record.OverVoltage - 1) + 100;
    // Only the change from off to on is counted, so the old flags must be compared before they are
    // overwritten below. A lasting alarm counts once.
    if (under && !underVoltageAlarm)
        bump(hist.UnderVoltageAlarms);
    if (over && !overVoltageAlarm)
        bump(hist.OverVoltageAlarms);
    underVoltageAlarm = under;
    overVoltageAlarm = over;
}

int32_t MonitorModel::temperatureHundredths() const {
    // The value 51 selects the measured temperature; other values are themselves reported as whole
    // degrees, so 20 gives 2000.
    if (record.ManualTemperature != 51)
        return record.ManualTemperature * 100;
    if (opts.noSensor)
        return 0;
    // The upper limit keeps whole degrees at 255 or less, which is what fits in the high byte of
    // reading 0x66.
    return std::clamp(battery.temperatureHundredths(), 0, 25599);
}

uint32_t MonitorModel::status() const {
    uint32_t s = 0;
    // The sign is dropped so that backlight mode 8 lights up for charging and discharging alike,
    // once the current exceeds 1 A.
    const double amps = std::abs(battery.currentHundredths()) / 100.0;
    if (displayTest)
        s |= StatusDisplayTest;
    if (calibrationMode)
        s |= StatusCalibrationMode;
    // The contact closes for the switch command or for any of the three alarms, so turning the
    // switch off doesn't open it while an alarm stands.
    if (alarmSwitch || lowBatteryAlarm || underVoltageAlarm || overVoltageAlarm)
        s |= StatusAlarmContact;
    if (battery.isFull())
        s |= StatusSynchronised;
    if (backlight || record.BacklightMode == 7 || (record.BacklightMode == 8 && amps > 1.0))
        s |= StatusBacklight;
    if (underVoltageAlarm)
        s |= StatusUnderVoltage;
    if (overVoltageAlarm)
        s |= StatusOverVoltage;
    if (locked)
        s |= StatusSuperLock;
    if (opts.noSensor && record.ManualTemperature == 51)
        s |= StatusNoSensor;
    return s;
}

// Builds the frame for one reading code from 0x60 to 0x67. Codes outside the listed cases come
// back as the status frame 0x67, so callers must pass a code in that range.
Frame MonitorModel::reading(uint8_t code) const {
    switch (code) {
    case 0x60:
        return {code, groups3(uint32_t(battery.voltageHundredths()) & 0xFFFF)};
    case 0x61:
        return {code, signedGroups3(battery.currentHundredths())};
    case 0x62:
        return {code, signedGroups3(battery.amphoursTenths())};
    case 0x63:
        return {code, signedGroups3(battery.kilowatthoursHundredths())};
    case 0x64:
        return {code, groups3(uint32_t(battery.stateOfChargeTenths()))};
    case 0x65:
        return {code, groups3(uint32_t(battery.timeToGoMinutes(batteryParameters())))};
    case 0x66: {
        // Whole degrees in the high byte, 256ths of a degree in the low one.
        const int32_t t = temperatureHundredths();
        // Adding 50 before the division rounds to the nearest 256th. For 20.75 degrees, t is 2075
        // and the fraction 192, so the value sent is 0x14C0. The largest remainder, 99, gives 253,
        // so the fraction can't spill into the degrees.
        const uint32_t fraction = uint32_t((t % 100) * 256 + 50) / 100;
        return {code, groups3(uint32_t(t / 100) << 8 | fraction)};
    }
    default:
        return {0x67, groups3(status())};
    }
}

QList<Frame> MonitorModel::readings() const {
    QList<Frame> frames;
    for (uint8_t code = 0x60; code <= 0x67; ++code)
        frames << reading(code);
    return frames;
}

QJsonObject MonitorModel::readingsJson() const {
    // Masked like the 0x60 frame, so that both show the same number.
    return {{"Voltage", battery.voltageHundredths() & 0xFFFF},
            {"Current", battery.currentHundredths()},
            {"Amphours", battery.amphoursTenths()},
            {"KiloWatthours", battery.kilowatthoursHundredths()},
            {"StateOfCharge", battery.stateOfChargeTenths()},
            {"TimeToGo", battery.timeToGoMinutes(batteryParameters())},
            {"Temperature", temperatureHundredths()},
            {"Status", int(status())}};
}

// Carries out one command and returns its answer frames. An empty list with an empty refusal means
// the command was accepted without an answer; otherwise refusal tells why nothing was done. The
// text is cleared on entry, so it describes the latest command only.
QList<Frame> MonitorModel::handle(const Frame& cmd) {
    refusal.clear();
    if (!opts.answerCommands) {
        refusal = "commands are ignored";
        return {};
    }
    const QByteArray& d = cmd.payload;
    // Notes the reason and reports the lock state in one go, so a case can leave before it touches
    // anything protected.
    const auto refuseWhenLocked = [&]() {
        if (locked)
            refusal = "super lock is on";
        return locked;
    };
    switch (cmd.code) {
    case 0x12:
    case 0x13:
        // The switch commands come in pairs: the even code turns off, the odd one turns on.
        alarmSwitch = cmd.code == 0x13;
        break;
    case 0x20:
    case 0x21:
        displayTest = cmd.code == 0x21;
        break;
    case 0x22:
    case 0x23:
        backlight = cmd.code == 0x23;
        break;
    case 0x24:
    case 0x25:
        calibrationMode = cmd.code == 0x25;
        break;
    case 0x28: // store settings, history, calibration: everything is kept already
    case 0x29:
    case 0x2A:
        break;
    case 0x30:
        if (!refuseWhenLocked())
            record = SettingsRecord{};
        break;
    case 0x31:
        // Puts back the default of this one value and leaves the counters alone, while 0x32 below
        // sets all ten fields to zero.
        hist.MeasuredEfficiency = HistoryRecord{}.MeasuredEfficiency;
        break;
    case 0x32:
        hist = HistoryRecord{0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        break;
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
    case 0x44:
    case 0x45:
    case 0x46:
    case 0x47:
        // A query code plus 0x20 is the code of its answer: 0x43 is answered with 0x63. The other
        // single-frame queries below follow the same step.
        return {reading(cmd.code + 0x20)};
    case 0x50:
        return {{0x70, groups2(parameterSelect)}};
    case 0x51:
        return {{0x71, record.toAnswer()}};
    case 0x52:
        return {{0x72, hist.toAnswer()}};
    case 0x54:
        return {{0x74, groups3(lockCode)}};
    case 0x58: {
        QList<Frame> answers;
        // One query gives six frames, 0x78 to 0x7D, the same codes that set these values one at a
        // time.
        for (int i = 0; i < 6; ++i)
            answers << Frame{uint8_t(0x78 + i), groups3(calibration[i])};
        return answers;
    }
    case 0x5F:
        return {{0x7F, groups2(uint32_t(opts.firmware))}};
    case 0x70:
        if (d.size() < 2)
            refusal = "short parameter select";
        else
            parameterSelect = g2(d, 0) & 0xFF;
        break;
    case 0x71:
        if (refuseWhenLocked())
            break;
        // A short record is refused whole, so the old settings stay complete.
        if (d.size() < 24)
            refusal = "short settings record";
        else
            record = SettingsRecord::fromCommand(d);
        // Applies new thresholds at once; otherwise the status would follow the old ones until the
        // next advance().
        updateAlarms();
        break;
    case 0x73:
        if (!locked)
            refusal = "super lock is off";
        else if (d.size() < 3 || (g3(d, 0) & 0xFFFF) != lockCode)
            refusal = "wrong super lock code";
        else
            locked = false;
        break;
    case 0x74:
        // A new code is taken only while unlocked, or anyone could replace the owner's code.
        if (refuseWhenLocked())
            break;
        if (d.size() < 3) {
            refusal = "short super lock code";
        } else {
            // Storing a code also turns the lock on, so a further change needs 0x73 with this code
            // first.
            lockCode = uint16_t(g3(d, 0) & 0xFFFF);
            locked = true;
        }
        break;
    case 0x78:
    case 0x79:
    case 0x7A:
    case 0x7B:
    case 0x7C:
    case 0x7D:
        if (refuseWhenLocked())
            break;
        if (d.size() < 3)
            refusal = "short calibration value";
        else
            calibration[cmd.code - 0x78] = uint16_t(g3(d, 0) & 0xFFFF);
        break;
    default:
        refusal = "unknown command";
        break;
    }
    // Reached by commands that have no answer frame, whether they were carried out or refused.
    return {};
}

} // namespace sim
