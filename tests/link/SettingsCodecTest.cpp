/*
 * Pins down the two encodings of a settings record and the decoding of a history record. In a
 * file, TFunctionDump is 16-bit words and single bytes at fixed offsets; on the wire, each field
 * is cut into 7-bit groups, high group first. The tests check both directions, the loss of bits
 * beyond a field's width, and which bytes count when two records are compared.
 */
#include "link/SettingsCodec.h"
#include "SampleSettingsRecord.h"

#include <gtest/gtest.h>
#include <random>

TEST(SettingsRecord, FileLayoutIsLittleEndianAtFixedOffsets) {
    TFunctionDump r = sampleSettingsRecord();
    // 0x1234 and 0xBEEF have two different bytes each, so a swapped byte order shows: 0x34 must
    // come first at offset 0 and 0xEF first at offset 26.
    r.Capacity = 0x1234;
    r.ReservedWord = 0xBEEF;
    r.Unused = 0xA5;
    const auto bytes = r.toBytes();
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[2], 64);
    EXPECT_EQ(bytes[4], 3);
    EXPECT_EQ(bytes[12], 51);
    EXPECT_EQ(bytes[26], 0xEF);
    EXPECT_EQ(bytes[27], 0xBE);
    EXPECT_EQ(bytes[28], 0x5F);
    EXPECT_EQ(bytes[30], 1);
    EXPECT_EQ(bytes[31], 0xA5);
    EXPECT_EQ(TFunctionDump::fromBytes(bytes.data()), r);
    // The length 2 is given explicitly because the second byte is a NUL. A file that ends after
    // Capacity can still be read, here as 0x0010 = 16.
    const QByteArray shortFile("\x10\x00", 2);
    EXPECT_EQ(TFunctionDump::fromBytes(shortFile).Capacity, 16);
}

TEST(SettingsRecord, SameSettingsComparesTheTwentyFieldsButNotByte31) {
    const TFunctionDump a = sampleSettingsRecord();
    TFunctionDump b = a;
    b.Unused = 7;
    EXPECT_TRUE(SameSettings(a, b));
    // The twenty compared fields fill bytes 0 to 30: eleven words and nine single bytes, 22 + 9 =
    // 31. Flipping the lowest bit of each byte in turn proves that no field, and neither half of a
    // word, is left out of the comparison.
    for (int i = 0; i < 31; ++i) {
        auto bytes = a.toBytes();
        bytes[size_t(i)] ^= 1;
        EXPECT_FALSE(SameSettings(a, TFunctionDump::fromBytes(bytes.data()))) << "offset " << i;
    }
}

TEST(SettingsRecord, WireRoundTripKeepsEveryFieldThatFitsItsWidth) {
    // The fixed seed gives the same 500 records on each run, so a failing record number can be
    // reproduced.
    std::mt19937 rng(7);
    // Gives a value of at most the stated number of bits, for example 0 to 2047 for 11. A wider
    // value would lose its upper bits in encoding and the round trip would not match.
    auto pick = [&](int bits) { return uint16_t(rng() & ((1u << bits) - 1)); };
    for (int n = 0; n < 500; ++n) {
        TFunctionDump r;
        r.Capacity = pick(11);
        r.ChargedVoltage = pick(8);
        r.ChargedCurrent = uint8_t(pick(5));
        r.ChargedTime = uint8_t(pick(2));
        r.LowBatteryAlarmOn = pick(7);
        r.LowBatteryAlarmOff = pick(7);
        r.UnderVoltage = pick(8);
        r.OverVoltage = uint8_t(pick(8));
        r.ChargeEfficiency = uint8_t(pick(6));
        r.PeukertExponent = uint8_t(pick(6));
        r.ManualTemperature = uint8_t(pick(6));
        r.TemperatureCoefficient = uint8_t(pick(5));
        r.TimeToGoAveraging = uint8_t(pick(4));
        r.CurrentThreshold = pick(7);
        r.CurrentFilter = pick(7);
        r.VoltagePrescaler = pick(7);
        r.BacklightMode = pick(7);
        r.ReservedWord = pick(7);
        r.DisplayParameters = pick(7);
        r.SetupLock = uint8_t(pick(1));
        const auto payload = encodeFunctionDump(r);
        for (const uint8_t b : payload)
            ASSERT_LT(b, 0x80) << "every payload byte must keep bit 7 clear";
        // The decoder is handed a full 128-byte message buffer, so the shorter payload is put at
        // its start and the rest stays zero.
        uint8_t message[128] = {};
        std::copy(payload.begin(), payload.end(), message);
        ASSERT_EQ(decodeFunctionDump(message), r) << "record " << n;
    }
}

TEST(SettingsRecord, DecoderKeepsOnlyTheWidthOfEachField) {
    uint8_t d[128];
    // All seven usable bits are set in every byte, so each result shows the field's mask. Capacity
    // gets 14 one bits from two groups and keeps the lower 11, which is 0x7FF.
    std::fill(std::begin(d), std::end(d), 0x7F);
    const TFunctionDump r = decodeFunctionDump(d);
    EXPECT_EQ(r.Capacity, 0x7FF);
    EXPECT_EQ(r.ChargedVoltage, 0xFF);
    EXPECT_EQ(r.ChargedCurrent, 0x1F);
    EXPECT_EQ(r.ChargedTime, 3);
    EXPECT_EQ(r.OverVoltage, 0xFF);
    EXPECT_EQ(r.ChargeEfficiency, 0x3F);
    EXPECT_EQ(r.TemperatureCoefficient, 0x1F);
    EXPECT_EQ(r.TimeToGoAveraging, 0x0F);
    EXPECT_EQ(r.CurrentThreshold, 0x7F);
    EXPECT_EQ(r.SetupLock, 1);
    // Zero despite an input full of ones: the message does not supply this byte.
    EXPECT_EQ(r.Unused, 0);
}

TEST(HistoryRecord, Decode) {
    // Efficiency 65535 (100 %), average 123 (12.3 Ah), deepest G3 of 2^16 + 5 (kept modulo).
    const uint8_t d[128] = {3, 127, 127, 0, 0, 123, 4, 0, 5, 1, 2, 0, 7,
                            0, 8,   0,   9, 0, 10,  0, 0, 1, 0, 0, 2};
    // The first three values take three 7-bit groups each: 3 * 16384 + 127 * 128 + 127 = 65535.
    // The five counters that follow take two groups, so 1, 2 gives 128 + 2 = 130 charge cycles.
    // The last two words take three groups again.
    const THistoryDump h = decodeHistoryDump(d);
    EXPECT_EQ(h.MeasuredEfficiency, 65535);
    EXPECT_EQ(h.AverageDischarge, 123);
    EXPECT_EQ(h.DeepestDischarge, 5);
    EXPECT_EQ(h.ChargeCycles, 130);
    EXPECT_EQ(h.Synchronizations, 7);
    EXPECT_EQ(h.FullDischarges, 8);
    EXPECT_EQ(h.UnderVoltageAlarms, 9);
    EXPECT_EQ(h.OverVoltageAlarms, 10);
    EXPECT_EQ(h.HistoryWord8, 1);
    EXPECT_EQ(h.HistoryWord9, 2);
}
