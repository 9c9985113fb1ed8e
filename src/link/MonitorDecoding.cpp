/*
 * Turns one monitor message into the state that follows it, without touching the state passed in.
 * decodeMonitorMessage copies the earlier state, picks the case by message code and overwrites
 * just the fields that code carries, so all other values and received flags pass through. Numbers
 * arrive as 7-bit groups, joined by the helpers of SettingsCodec; two local helpers then give
 * readings their sign or scale. The result also tells the caller, TZEP60::DecodeMessage, which
 * signals to emit and whether to send a command.
 */
#include "link/MonitorDecoding.h"

#include "link/SettingsCodec.h"

namespace {

// A signed reading: magnitude in the low 16 bits, negative when bit 16 is set.
int32_t signedReading(int v) {
    // The sign is a separate bit, not two's complement: 0x00005 gives 5, 0x10005 gives -5 and
    // 0x10000 gives plain 0. Bits above 16 are dropped.
    const int32_t magnitude = v & 0xFFFF;
    return (v & 0x10000) ? -magnitude : magnitude;
}

// Whole degrees in bits 8..15, 256ths in bits 0..7; hundredths, ties to even.
uint16_t temperatureFrom(int v) {
    const int whole = (v >> 8) & 0xFF;
    const int fraction = v & 0xFF;
    const int scaled = fraction * 100; // in 256ths of a hundredth
    // Integer arithmetic keeps the rounding exact. A fraction of 32 gives 3200, which is 12 rest
    // 128, a tie that stays at the even 12; 96 gives 9600, 37 rest 128, and goes up to 38.
    int hundredths = scaled / 256;
    const int rest = scaled % 256;
    if (rest > 128 || (rest == 128 && (hundredths & 1)))
        ++hundredths;
    // The fraction may round up to a full 100 (255 gives 99 rest 156), so it is added and not
    // placed as two digits: the carry then reaches the degrees. The largest result, 25600, fits 16
    // bits.
    return uint16_t(whole * 100 + hundredths);
}

} // namespace

MonitorDecoding decodeMonitorMessage(const MonitorState& previous,
                                     const TKestrelLinkMessage& message) {
    MonitorDecoding result{previous, MonitorAnswer::Other, false, std::nullopt};
    MonitorState& s = result.state;
    const uint8_t* d = message.Payload;
    switch (message.Code) {
    case 0x00:
        // The three counters change the state, yet the answer stays Other.
        ++s.Code0Count;
        break;
    case 0x01:
        ++s.Code1Count;
        break;
    case 0x02:
        ++s.Code2Count;
        break;
    case 0x60:
        // Three groups carry 21 bits and the cast keeps the low 16. Bytes 1, 2, 3 give 16384 + 256
        // + 3 = 16643.
        s.Voltage = uint16_t(threeGroups(d));
        s.VoltageReceived = true;
        result.answer = MonitorAnswer::Voltage;
        break;
    case 0x61:
        s.Current = signedReading(threeGroups(d));
        s.CurrentReceived = true;
        result.answer = MonitorAnswer::Current;
        break;
    case 0x62:
        s.Amphours = signedReading(threeGroups(d));
        s.AmphoursReceived = true;
        result.answer = MonitorAnswer::Amphours;
        break;
    case 0x63:
        s.KiloWatthours = signedReading(threeGroups(d));
        s.KiloWatthoursReceived = true;
        result.answer = MonitorAnswer::KiloWatthours;
        break;
    case 0x64:
        s.StateOfCharge = uint16_t(threeGroups(d));
        s.StateOfChargeReceived = true;
        result.answer = MonitorAnswer::StateOfCharge;
        break;
    case 0x65:
        s.TimeToGo = uint16_t(threeGroups(d));
        s.TimeToGoReceived = true;
        result.answer = MonitorAnswer::TimeToGo;
        break;
    case 0x66:
        s.Temperature = temperatureFrom(threeGroups(d));
        s.TemperatureReceived = true;
        result.answer = MonitorAnswer::Temperature;
        break;
    case 0x67: {
        const int v = threeGroups(d);
        // Each masked bit becomes a bool, so every status message both sets and clears the flags.
        // Bit 8 travels in the middle byte: 0, 2, 0 joins to 256 and turns SuperLockActive on.
        s.StatusBit2 = v & (1 << 2);
        s.StatusBit3 = v & (1 << 3);
        s.StatusBit4 = v & (1 << 4);
        s.StatusBit6 = v & (1 << 6);
        s.StatusBit7 = v & (1 << 7);
        s.SuperLockActive = v & (1 << 8);
        s.StatusBit11 = v & (1 << 11);
        s.StatusReceived = true;
        result.answer = MonitorAnswer::Status;
        result.update = true;
        break;
    }
    case 0x70:
        s.ParameterSelect = uint16_t(twoGroups(d));
        s.ParameterSelectReceived = true;
        result.answer = MonitorAnswer::ParameterSelect;
        break;
    case 0x71:
        s.FunctionDump = decodeFunctionDump(d);
        s.FunctionDump.Unused = previous.FunctionDump.Unused; // byte 31 is never the monitor's
        s.FunctionDumpReceived = true;
        result.answer = MonitorAnswer::Settings;
        break;
    case 0x72:
        s.HistoryDump = decodeHistoryDump(d);
        s.HistoryDumpReceived = true;
        result.answer = MonitorAnswer::History;
        break;
    case 0x74:
        s.SuperLockCode = uint16_t(threeGroups(d));
        s.SuperLockCodeReceived = true;
        result.answer = MonitorAnswer::SuperLockCode;
        break;
    case 0x78:
        // This code and the next four store a scaler but raise no flag and leave the answer at
        // Other. The calibration is reported once, with 0x7D.
        s.VoltageScaler = uint16_t(threeGroups(d));
        break;
    case 0x79:
        s.CurrentZeroScaler = uint16_t(threeGroups(d));
        break;
    case 0x7A:
        s.CurrentPositiveScaler = uint16_t(threeGroups(d));
        break;
    case 0x7B:
        s.CurrentNegativeScaler = uint16_t(threeGroups(d));
        break;
    case 0x7C:
        s.TemperatureZeroScaler = uint16_t(threeGroups(d));
        break;
    case 0x7D:
        s.TemperatureFullScaler = uint16_t(threeGroups(d));
        s.CalibrationReceived = true;
        result.answer = MonitorAnswer::Calibration;
        break;
    case 0x7F:
        s.FirmwareVersion = uint16_t(twoGroups(d));
        s.FirmwareVersionReceived = true;
        result.answer = MonitorAnswer::FirmwareVersion;
        // Each firmware answer triggers a settings request; its reply comes back later as a
        // separate 0x71 message.
        result.request = GetFunctionDumpCode;
        break;
    default:
        break;
    }
    return result;
}
