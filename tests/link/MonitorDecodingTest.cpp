/*
 * Checks how one monitor message changes the link's picture of the monitor. decodeMonitorMessage
 * takes the previous state and a message and returns a new state, an update flag and an optional
 * request code, leaving its input alone. The table test runs single messages against an empty
 * state, and the other tests start from a state with values in it. Numbers arrive in 7-bit groups,
 * highest first, so three payload bytes a, b, c stand for a * 16384 + b * 128 + c.
 */
#include "link/MonitorDecoding.h"
#include "LinkTestSupport.h"
#include "link/SettingsCodec.h"

#include <gtest/gtest.h>

namespace {

// expect turns an empty state into the one the message should produce. update and request have
// defaults, so a case names them only when it expects something else.
struct DecodeCase {
    const char* name;
    uint8_t code;
    std::initializer_list<uint8_t> payload;
    // What the message changes in a state that was all zero.
    std::function<void(MonitorState&)> expect;
    bool update = false;
    std::optional<uint8_t> request = std::nullopt;
};

} // namespace

// Each message kind changes exactly its own fields and flag, starting from an empty state.
TEST(MonitorDecoding, EveryMessageKindChangesOnlyItsOwnFields) {
    // payload does not own its bytes; they live as long as this array because the cases are
    // initialized in place. A case copied out of this function would be left with a dangling
    // payload.
    const DecodeCase cases[] = {
        {"voltage",
         0x60,
         {0x00, 0x05, 0x3C},
         [](auto& s) {
             // 5 * 128 + 60 = 700; the leading zero byte adds nothing.
             s.Voltage = 700;
             s.VoltageReceived = true;
         }},
        {"voltage modulo 65536",
         0x60,
         {0x04, 0x00, 0x05},
         [](auto& s) {
             // 4 * 16384 + 5 = 65541, and 65541 - 65536 = 5.
             s.Voltage = 5;
             s.VoltageReceived = true;
         }},
        {"negative current",
         0x61,
         {0x04, 0x00, 0x64},
         [](auto& s) {
             // Here the 4 in the first byte is a sign and not part of the value: the magnitude is
             // 0x64 = 100.
             s.Current = -100;
             s.CurrentReceived = true;
         }},
        {"positive current",
         0x61,
         {0x00, 0x00, 0x64},
         [](auto& s) {
             s.Current = 100;
             s.CurrentReceived = true;
         }},
        {"amphours",
         0x62,
         {0x04, 0x01, 0x00},
         [](auto& s) {
             // Sign and magnitude again: 1 * 128 + 0 = 128, negated.
             s.Amphours = -128;
             s.AmphoursReceived = true;
         }},
        {"kilowatthours",
         0x63,
         {0x03, 0x7F, 0x7F},
         [](auto& s) {
             // 3 * 16384 + 127 * 128 + 127 = 65535, the largest 16-bit value.
             s.KiloWatthours = 65535;
             s.KiloWatthoursReceived = true;
         }},
        {"state of charge",
         0x64,
         {0x00, 0x07, 0x68},
         [](auto& s) {
             // 7 * 128 + 104 = 1000.
             s.StateOfCharge = 1000;
             s.StateOfChargeReceived = true;
         }},
        {"time to go",
         0x65,
         {0x00, 0x01, 0x4D},
         [](auto& s) {
             // 1 * 128 + 77 = 205.
             s.TimeToGo = 205;
             s.TimeToGoReceived = true;
         }},
        {"temperature",
         0x66,
         {0x00, 0x32, 0x40},
         [](auto& s) {
             // The raw value is divided by 256 and kept in hundredths: 50 * 128 + 64 = 6464, and
             // 6464 * 100 / 256 = 2525.
             s.Temperature = 2525;
             s.TemperatureReceived = true;
         }},
        {"temperature tie down to even",
         0x66,
         {0x00, 50, 32},
         [](auto& s) {
             // 6432 * 100 / 256 = 2512.5. A tie goes to the even neighbour, here the lower one.
             s.Temperature = 2512;
             s.TemperatureReceived = true;
         }},
        {"temperature tie up to even",
         0x66,
         {0x00, 50, 96},
         [](auto& s) {
             // 6496 * 100 / 256 = 2537.5, where the even neighbour is the upper one. Rounding
             // halves up would pass this case but fail the one before it.
             s.Temperature = 2538;
             s.TemperatureReceived = true;
         }},
        {"temperature 62.5 hundredths",
         0x66,
         {0x00, 51, 32},
         [](auto& s) {
             // 51 * 128 + 32 = 6560, which gives 2562.5 and so the even 2562.
             s.Temperature = 2562;
             s.TemperatureReceived = true;
         }},
        {"status bits 2 3 4 6 7 8 11",
         0x67,
         {0x00, 0x13, 0x5C},
         [](auto& s) {
             // 0x13 * 128 + 0x5C = 0x9DC, which has exactly bits 2, 3, 4, 6, 7, 8 and 11 set. Bit
             // 8 is the one kept as SuperLockActive.
             s.StatusBit2 = s.StatusBit3 = s.StatusBit4 = s.StatusBit6 = s.StatusBit7 = true;
             s.SuperLockActive = s.StatusBit11 = true;
             s.StatusReceived = true;
         },
         true},
        {"status bits 0 1 5 9 10 are not kept",
         0x67,
         {0x00, 0x0C, 0x23},
         [](auto& s) { s.StatusReceived = true; },
         true},
        {"parameter select",
         0x70,
         {0x01, 0x02},
         [](auto& s) {
             // This value has only two bytes: 1 * 128 + 2 = 130.
             s.ParameterSelect = 130;
             s.ParameterSelectReceived = true;
         }},
        {"super-lock code",
         0x74,
         {0x04, 0x00, 0x01},
         [](auto& s) {
             // The 4 in the first byte falls away modulo 65536, as with the voltage, and is not
             // read as a sign.
             s.SuperLockCode = 1;
             s.SuperLockCodeReceived = true;
         }},
        {"voltage scaler", 0x78, {0x00, 0x01, 0x01}, [](auto& s) { s.VoltageScaler = 129; }},
        {"current zero scaler", 0x79, {0, 0, 2}, [](auto& s) { s.CurrentZeroScaler = 2; }},
        {"current positive scaler", 0x7A, {0, 0, 3}, [](auto& s) { s.CurrentPositiveScaler = 3; }},
        {"current negative scaler", 0x7B, {0, 0, 4}, [](auto& s) { s.CurrentNegativeScaler = 4; }},
        {"temperature zero scaler", 0x7C, {0, 0, 5}, [](auto& s) { s.TemperatureZeroScaler = 5; }},
        {"temperature full scaler ends the calibration",
         0x7D,
         {0, 0, 6},
         [](auto& s) {
             // The five scalers before this one set only their own value; this one also raises
             // CalibrationReceived.
             s.TemperatureFullScaler = 6;
             s.CalibrationReceived = true;
         }},
        {"firmware asks for the settings",
         0x7F,
         {0x00, 0x7B},
         [](auto& s) {
             // 0 * 128 + 0x7B = 123. This is the one case in the table that expects a request in
             // return.
             s.FirmwareVersion = 123;
             s.FirmwareVersionReceived = true;
         },
         false,
         uint8_t(0x51)},
        {"code 0", 0x00, {}, [](auto& s) { s.Code0Count = 1; }},
        {"code 1", 0x01, {}, [](auto& s) { s.Code1Count = 1; }},
        {"code 2", 0x02, {}, [](auto& s) { s.Code2Count = 1; }},
        {"unknown code", 0x55, {1, 2, 3}, [](auto&) {}},
        {"a request code coming back", 0x51, {}, [](auto&) {}},
    };
    for (const DecodeCase& c : cases) {
        MonitorState expected;
        c.expect(expected);
        const MonitorDecoding decoded =
            decodeMonitorMessage(MonitorState{}, monitorMessage(c.code, c.payload));
        // Compares whole states, so a field changed by mistake fails just like one that was
        // missed.
        EXPECT_TRUE(decoded.state == expected) << c.name;
        EXPECT_EQ(decoded.update, c.update) << c.name;
        EXPECT_EQ(decoded.request, c.request) << c.name;
    }
}

TEST(MonitorDecoding, BuildsOnThePreviousState) {
    MonitorState before;
    before.Voltage = 1234;
    before.VoltageReceived = true;
    before.SuperLockActive = true;
    before.Code1Count = 41;

    // A status value without bit 8 clears the lock; everything else stays as it was.
    MonitorDecoding d = decodeMonitorMessage(before, monitorMessage(0x67, {0, 0, 0}));
    EXPECT_FALSE(d.state.SuperLockActive);
    EXPECT_EQ(d.state.Voltage, 1234);
    EXPECT_TRUE(d.state.VoltageReceived) << "received flags stay set until a consumer clears them";

    // Decodes from before again and not from d.state, so the step above plays no part here.
    d = decodeMonitorMessage(before, monitorMessage(0x01, {}));
    EXPECT_EQ(d.state.Code1Count, 42);
    EXPECT_EQ(before.Code1Count, 41) << "the previous state is not touched";
}

TEST(MonitorDecoding, SettingsAndHistoryRecords) {
    MonitorState before;
    before.FunctionDump.Unused = 9;
    TFunctionDump r;
    // Capacity and OverVoltage are above 127, the largest value one 7-bit payload byte can hold,
    // so the encoder and decoder have to agree on how such values are carried.
    r.Capacity = 200;
    r.ChargedVoltage = 64;
    r.OverVoltage = 200;
    r.DisplayParameters = 0x7F;
    const auto payload = encodeFunctionDump(r);
    TKestrelLinkMessage m = monitorMessage(0x71, {});
    std::copy(payload.begin(), payload.end(), m.Payload);
    // monitorMessage counted an empty payload, so the length has to be set by hand after the copy.
    m.Length = 24;
    MonitorDecoding d = decodeMonitorMessage(before, m);
    EXPECT_TRUE(d.state.FunctionDumpReceived);
    EXPECT_TRUE(SameSettings(d.state.FunctionDump, r));
    EXPECT_EQ(d.state.FunctionDump.Unused, 9) << "byte 31 is not the monitor's to change";

    // A short answer is still read at the fixed positions (the rest of the buffer is zero).
    d = decodeMonitorMessage(before, monitorMessage(0x72, {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 4}));
    EXPECT_TRUE(d.state.HistoryDumpReceived);
    // Bytes 0 to 2 give 1, and the two bytes at positions 9 and 10 give ChargeCycles 0 * 128 + 4 =
    // 4.
    EXPECT_EQ(d.state.HistoryDump.MeasuredEfficiency, 1);
    EXPECT_EQ(d.state.HistoryDump.ChargeCycles, 4);
    EXPECT_EQ(d.state.HistoryDump.Synchronizations, 0);
}
