#include "link/SettingsCodec.h"
#include "link/CommonRoutines.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A record typical of a 12 V battery, every field inside the width the monitor keeps.
TFunctionDump sampleRecord() {
    TFunctionDump r;
    r.Capacity = 200;
    r.ChargedVoltage = 64;
    r.ChargedCurrent = 3;
    r.ChargedTime = 2;
    r.LowBatteryAlarmOn = 50;
    r.LowBatteryAlarmOff = 89;
    r.UnderVoltage = 26;
    r.OverVoltage = 51;
    r.ChargeEfficiency = 50;
    r.PeukertExponent = 25;
    r.ManualTemperature = 20;
    r.TemperatureCoefficient = 10;
    r.TimeToGoAveraging = 2;
    r.CurrentThreshold = 1;
    r.CurrentFilter = 1;
    r.VoltagePrescaler = 0;
    r.BacklightMode = 3;
    r.ReservedWord = 17;
    r.DisplayParameters = 0x5F;
    r.SetupLock = 1;
    return r;
}

QString entered(SettingsField field, const QString& text, TFunctionDump& r) {
    EXPECT_TRUE(applyEntry(field, text, r)) << qPrintable(text);
    return displayText(field, r);
}

} // namespace

TEST(SettingsRecord, FileLayoutIsLittleEndianAtFixedOffsets) {
    TFunctionDump r = sampleRecord();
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
    const QByteArray shortFile("\x10\x00", 2);
    EXPECT_EQ(TFunctionDump::fromBytes(shortFile).Capacity, 16);
}

TEST(SettingsRecord, SameSettingsComparesTheTwentyFieldsButNotByte31) {
    const TFunctionDump a = sampleRecord();
    TFunctionDump b = a;
    b.Unused = 7;
    EXPECT_TRUE(SameSettings(a, b));
    for (int i = 0; i < 31; ++i) {
        auto bytes = a.toBytes();
        bytes[size_t(i)] ^= 1;
        EXPECT_FALSE(SameSettings(a, TFunctionDump::fromBytes(bytes.data()))) << "offset " << i;
    }
}

TEST(SettingsRecord, WireRoundTripKeepsEveryFieldThatFitsItsWidth) {
    std::mt19937 rng(7);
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
        uint8_t message[128] = {};
        std::copy(payload.begin(), payload.end(), message);
        ASSERT_EQ(decodeFunctionDump(message), r) << "record " << n;
    }
}

TEST(SettingsRecord, DecoderKeepsOnlyTheWidthOfEachField) {
    uint8_t d[128];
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
    EXPECT_EQ(r.Unused, 0);
}

TEST(SettingsRecord, DisplayRules) {
    TFunctionDump r = sampleRecord();
    const std::vector<std::pair<SettingsField, QString>> expected = {
        {SettingsField::Capacity, "200"},         {SettingsField::ChargedVoltage, "14.4"},
        {SettingsField::ChargedCurrent, "2.0"},   {SettingsField::ChargedTime, "3"},
        {SettingsField::LowBatteryAlarmOn, "50"}, {SettingsField::LowBatteryAlarmOff, "90"},
        {SettingsField::UnderVoltage, "10.5"},    {SettingsField::OverVoltage, "15.0"},
        {SettingsField::ChargeEfficiency, "AU"},  {SettingsField::PeukertExponent, "1.25"},
        {SettingsField::ManualTemperature, "20"}, {SettingsField::TemperatureCoefficient, "0.50"},
        {SettingsField::TimeToGoAveraging, "6"},  {SettingsField::CurrentThreshold, "0.1"},
        {SettingsField::CurrentFilter, "60 Hz"},  {SettingsField::VoltagePrescaler, "1 - 1"},
        {SettingsField::BacklightMode, "30"},     {SettingsField::ReservedWord, "17"},
        {SettingsField::DisplayParameters, "95"}, {SettingsField::SetupLock, "On"},
    };
    ASSERT_EQ(int(expected.size()), SettingsFieldCount);
    for (const auto& [field, text] : expected)
        EXPECT_EQ(displayText(field, r), text) << qPrintable(settingsFieldName(field));

    r.ChargeEfficiency = 51;
    r.TemperatureCoefficient = 0;
    r.LowBatteryAlarmOff = 100;
    r.UnderVoltage = 0;
    r.OverVoltage = 0;
    r.ManualTemperature = 51;
    r.DisplayParameters = 0;
    EXPECT_EQ(displayText(SettingsField::ChargeEfficiency, r), "A90");
    EXPECT_EQ(displayText(SettingsField::TemperatureCoefficient, r), "OFF");
    EXPECT_EQ(displayText(SettingsField::LowBatteryAlarmOff, r), "FULL");
    EXPECT_EQ(displayText(SettingsField::UnderVoltage, r), "OFF");
    EXPECT_EQ(displayText(SettingsField::OverVoltage, r), "OFF");
    EXPECT_EQ(displayText(SettingsField::ManualTemperature, r), "Auto");
    EXPECT_EQ(manualTemperatureBoxText(r), "25");
    EXPECT_EQ(displayText(SettingsField::DisplayParameters, r), "127");
    for (const auto& [mode, text, box] :
         std::vector<std::tuple<int, QString, QString>>{{0, "Off", "30"},
                                                        {1, "10", "10"},
                                                        {6, "60", "60"},
                                                        {7, "On", "30"},
                                                        {8, "Auto", "30"}}) {
        r.BacklightMode = uint16_t(mode);
        EXPECT_EQ(displayText(SettingsField::BacklightMode, r), text);
        EXPECT_EQ(backlightSecondsBoxText(r), box);
    }
}

TEST(SettingsRecord, EntryRulesClampRoundAndRewriteTheBox) {
    struct Case {
        SettingsField field;
        uint16_t prescaler;
        const char* typed;
        uint16_t stored;
        const char* shown;
    } cases[] = {
        {SettingsField::Capacity, 0, "5", 20, "20"},
        {SettingsField::Capacity, 0, "5000", 2000, "2000"},
        {SettingsField::ChargedVoltage, 0, "40", 250, "33.0"},
        {SettingsField::ChargedVoltage, 0, "14.46", 65, "14.5"},
        {SettingsField::ChargedVoltage, 0, "20", 120, "20.0"},
        {SettingsField::ChargedVoltage, 1, "14.3", 13, "14.5"},
        {SettingsField::ChargedCurrent, 0, "3", 5, "3.0"},
        {SettingsField::ChargedCurrent, 0, "0", 0, "0.5"},
        {SettingsField::ChargedTime, 0, "9", 3, "4"},
        {SettingsField::LowBatteryAlarmOff, 0, "100", 99, "100"},
        {SettingsField::LowBatteryAlarmOff, 0, "full", 100, "FULL"},
        {SettingsField::ChargeEfficiency, 0, "a90", 51, "A90"},
        {SettingsField::ChargeEfficiency, 0, "AU90", 50, "AU"},
        {SettingsField::ChargeEfficiency, 0, "120", 49, "99"},
        {SettingsField::PeukertExponent, 0, "1,3", 30, "1.30"},
        {SettingsField::TemperatureCoefficient, 0, "0.07", 1, "0.05"},
        {SettingsField::TemperatureCoefficient, 0, "0.08", 2, "0.10"},
        {SettingsField::TemperatureCoefficient, 0, "off", 0, "OFF"},
        {SettingsField::LowBatteryAlarmOn, 0, "-7", 7, "7"},
        {SettingsField::UnderVoltage, 0, "10.5", 26, "10.5"},
        {SettingsField::UnderVoltage, 0, "xOFFx", 0, "OFF"},
        {SettingsField::UnderVoltage, 0, "1", 1, "8.0"},
        {SettingsField::OverVoltage, 0, "15", 51, "15.0"},
        {SettingsField::OverVoltage, 0, "99", 251, "35.0"},
        {SettingsField::TimeToGoAveraging, 0, "4", 1, "3"},
        {SettingsField::TimeToGoAveraging, 0, "5", 2, "6"},
        {SettingsField::TimeToGoAveraging, 0, "13", 4, "12"},
        {SettingsField::CurrentThreshold, 0, "9", 20, "2.0"},
        {SettingsField::BacklightMode, 0, "25", 3, "30"},
        {SettingsField::BacklightMode, 0, "5", 1, "10"},
        {SettingsField::BacklightMode, 0, "auto", 8, "Auto"},
        {SettingsField::ManualTemperature, 0, "Auto", 51, "Auto"},
        {SettingsField::ManualTemperature, 0, "77", 50, "50"},
        {SettingsField::VoltagePrescaler, 0, "1-10", 2, "1 - 10"},
        {SettingsField::SetupLock, 0, "off", 0, "Off"},
        {SettingsField::DisplayParameters, 0, "5", 5, "5"},
        // The monitor keeps voltage steps in 8 bits: higher volts are held at step 255.
        {SettingsField::ChargedVoltage, 1, "200", 255, "135.5"},
        {SettingsField::ChargedVoltage, 2, "330", 255, "263.0"},
        {SettingsField::UnderVoltage, 1, "165", 255, "135.0"},
        {SettingsField::OverVoltage, 2, "350", 255, "264.0"},
    };
    for (const Case& c : cases) {
        TFunctionDump r = sampleRecord();
        r.VoltagePrescaler = c.prescaler;
        EXPECT_EQ(entered(c.field, QString::fromLatin1(c.typed), r), QString::fromLatin1(c.shown))
            << qPrintable(settingsFieldName(c.field)) << " " << c.typed;
        EXPECT_EQ(fieldValue(c.field, r), c.stored)
            << qPrintable(settingsFieldName(c.field)) << " " << c.typed;
        // What was stored is what the monitor will give back.
        uint8_t d[128] = {};
        const auto e = encodeFunctionDump(r);
        std::copy(e.begin(), e.end(), d);
        EXPECT_EQ(fieldValue(c.field, decodeFunctionDump(d)), c.stored) << c.typed;
    }
}

TEST(SettingsRecord, EntryOfALoneSeparatorFailsAndKeepsTheRecord) {
    TFunctionDump r = sampleRecord();
    EXPECT_THROW(applyEntry(SettingsField::Capacity, ".", r), EConvertError);
    EXPECT_THROW(applyBacklightSecondsBox(",", r), EConvertError);
    EXPECT_EQ(r, sampleRecord());
    EXPECT_FALSE(applyEntry(SettingsField::CurrentFilter, "50 Hz", r));
    EXPECT_FALSE(applyEntry(SettingsField::ReservedWord, "1", r));
    EXPECT_FALSE(applyEntry(SettingsField::VoltagePrescaler, "1 - 2", r));
    EXPECT_FALSE(applyEntry(SettingsField::SetupLock, "maybe", r));
    EXPECT_EQ(r, sampleRecord());
}

TEST(SettingsRecord, PrescalerChangeKeepsTheStepsAndTheOffAlarms) {
    TFunctionDump r = sampleRecord();
    r.UnderVoltage = 0;
    changePrescaler(r, 2);
    EXPECT_EQ(r.ChargedVoltage, 64);
    EXPECT_EQ(displayText(SettingsField::ChargedVoltage, r), "72.0");
    EXPECT_EQ(displayText(SettingsField::UnderVoltage, r), "OFF");
    EXPECT_EQ(displayText(SettingsField::OverVoltage, r), "60.0");
    EXPECT_EQ(displayText(SettingsField::VoltagePrescaler, r), "1 - 10");
}

TEST(SettingsRecord, AlarmLevelOrder) {
    TFunctionDump r = sampleRecord();
    auto inOrder = [&](const char* on, const char* off) {
        applyEntry(SettingsField::LowBatteryAlarmOn, on, r);
        applyEntry(SettingsField::LowBatteryAlarmOff, off, r);
        return alarmLevelsInOrder(r);
    };
    EXPECT_FALSE(inOrder("50", "50"));
    EXPECT_TRUE(inOrder("50", "51"));
    EXPECT_TRUE(inOrder("99", "FULL"));
    EXPECT_FALSE(inOrder("60", "20"));
    EXPECT_EQ(alarmOrderMessage(),
              "'Low battery alarm on' level must be less then 'Low battery alarm off' level.");
}

TEST(SettingsRecord, FieldNamesRoundTrip) {
    for (int i = 0; i < SettingsFieldCount; ++i) {
        const auto field = SettingsField(i);
        EXPECT_EQ(settingsFieldFromName(settingsFieldName(field).toLower()), field);
    }
    EXPECT_FALSE(settingsFieldFromName("Nonsense").has_value());
}

TEST(HistoryRecord, DecodeAndDisplay) {
    // Efficiency 65535 (100 %), average 123 (12.3 Ah), deepest G3 of 2^16 + 5 (kept modulo).
    const uint8_t d[128] = {3, 127, 127, 0, 0, 123, 4, 0, 5, 1, 2, 0, 7,
                            0, 8,   0,   9, 0, 10,  0, 0, 1, 0, 0, 2};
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
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, h), "100.0");
    EXPECT_EQ(historyText(HistoryField::AverageDischarge, h), "12.3");
    EXPECT_EQ(historyText(HistoryField::ChargeCycles, h), "130");
    THistoryDump half;
    half.MeasuredEfficiency = 32768; // 500.0076 tenths
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, half), "50.0");
    half.MeasuredEfficiency = 59642; // 910.08 tenths
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, half), "91.0");
    EXPECT_FALSE(historyFieldShown(HistoryField::HistoryWord8));
}
