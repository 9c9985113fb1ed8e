/*
 * Checks the table of setting boxes that the dialogs build their pages from. A row turns the
 * stored record into the text or state of its box and turns entries and clicks back into the
 * record. The tests first hold the rows to their structural rules, then run values both ways:
 * stored to shown, typed to stored, and through the monitor's wire format where the stored step
 * has to survive. They work on plain records, each starting from the same sample, without any
 * widgets. The history texts at the end are display only.
 */
#include "config/SettingsFields.h"
#include "SampleSettingsRecord.h"
#include "config/HistoryFields.h"
#include "link/SettingsCodec.h"
#include "platform/ZepError.h"

#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace {

// Throws on an unknown name, so a misspelt box fails its test with the name in the message instead
// of being used as a null pointer.
const SettingsBox& box(const char* name) {
    const SettingsBox* b = findSettingsBox(QString::fromLatin1(name));
    if (!b)
        throw std::runtime_error(std::string("no box ") + name);
    return *b;
}

// Writes a raw value into a field (the test's own way in, independent of the table).
void setField(TFunctionDump& r, SettingsField field, int v) {
    auto bytes = r.toBytes();
    // Byte offsets of the fields in enum order. A field's width is the distance to the next
    // offset: the first field lies at 0 and the next at 2, so it has two bytes; the third lies at
    // 4 and the next at 5, so it has one. A new field needs its offset here.
    const int offsets[SettingsFieldCount] = {0,  2,  4,  5,  6,  8,  10, 12, 13, 14,
                                             15, 16, 17, 18, 20, 22, 24, 26, 28, 30};
    const int offset = offsets[int(field)];
    bytes[size_t(offset)] = uint8_t(v & 0xFF);
    // The last field has no successor, so 31 closes it, which makes it one byte wide at offset 30.
    const int next = int(field) + 1 < SettingsFieldCount ? offsets[int(field) + 1] : 31;
    // The high byte is written for two-byte fields alone; in a one-byte field it would overwrite
    // the neighbour.
    if (next - offset == 2)
        bytes[size_t(offset + 1)] = uint8_t(v >> 8);
    r = TFunctionDump::fromBytes(bytes.data());
}

// Gives back the text for the value just stored, which is what a box shows after its rule has run,
// not what was typed.
QString entered(SettingsField field, const QString& text, TFunctionDump& r) {
    EXPECT_TRUE(applyEntry(field, text, r)) << qPrintable(text);
    return displayText(field, r);
}

} // namespace

// The rules the dialogs rely on when they build their pages from the rows.
TEST(SettingsTable, RowsAreCompleteForTheirKindAndReferToEachOther) {
    QSet<QString> names;
    int lastPage = 0;
    QList<int> helpContexts;
    for (const SettingsBox& b : settingsBoxes()) {
        const QString n = b.name;
        EXPECT_FALSE(names.contains(n)) << "duplicate " << qPrintable(n);
        names.insert(n);
        // The lookup must return the row itself and not a copy, so that pointers to rows can be
        // compared and kept.
        EXPECT_EQ(findSettingsBox(n), &b);
        EXPECT_GE(int(b.page), lastPage) << qPrintable(n) << ": pages in tab order";
        lastPage = int(b.page);
        // Neighbouring boxes that share a help context count once. A context that came back later
        // on the pages would be listed twice and break the comparison with the full run below.
        if (helpContexts.isEmpty() || helpContexts.last() != b.helpContext)
            helpContexts << b.helpContext;
        if (!b.group.isEmpty()) {
            const auto& groups = settingsGroups();
            const auto g = std::find_if(groups.begin(), groups.end(), [&](const SettingsGroup& g) {
                return g.caption == b.group && g.page == b.page;
            });
            ASSERT_NE(g, groups.end()) << qPrintable(n) << " names no group of its page";
            // A group with context 0 has none of its own and leaves its boxes free to differ.
            if (g->helpContext != 0) {
                EXPECT_EQ(b.helpContext, g->helpContext) << qPrintable(n);
            }
        }
        switch (b.kind) {
        case BoxKind::Edit:
            EXPECT_TRUE(b.display && b.entry) << qPrintable(n);
            // A box opened by a radio button shares its field and group. The radio button must
            // have no setChecked, because it cannot know the value: choosing it stores what the
            // box holds, such as 25 degrees or 30 s.
            if (!b.enabledBy.isEmpty()) {
                const SettingsBox* radio = findSettingsBox(b.enabledBy);
                ASSERT_TRUE(radio) << qPrintable(n);
                EXPECT_EQ(radio->kind, BoxKind::RadioButton);
                EXPECT_EQ(radio->group, b.group);
                EXPECT_EQ(radio->field, b.field);
                EXPECT_FALSE(radio->setChecked) << "the box supplies the radio button's value";
            }
            break;
        case BoxKind::CheckBox:
        case BoxKind::RadioButton:
            EXPECT_TRUE(b.isChecked) << qPrintable(n);
            // A radio button may go without a caption, as a label beside it can carry the text; a
            // check box may not.
            EXPECT_FALSE(b.caption.isEmpty() && b.kind == BoxKind::CheckBox) << qPrintable(n);
            break;
        case BoxKind::OptionGroup:
            EXPECT_TRUE(b.selectedItem && b.selectItem && !b.items.isEmpty()) << qPrintable(n);
            break;
        }
    }
    // The help contexts run 22001 to 22019 in the order the boxes stand on the pages.
    QList<int> expected;
    for (int c = 22001; c <= 22019; ++c)
        expected << c;
    EXPECT_EQ(helpContexts, expected);
    // Every field but the reserved word has a box.
    for (int i = 0; i < SettingsFieldCount; ++i) {
        const auto field = SettingsField(i);
        // Compares two truths, so it fails for a field without a box as well as for a reserved
        // word that gained one.
        EXPECT_EQ(settingsBoxesOf(field).empty(), field == SettingsField::ReservedWord)
            << qPrintable(settingsFieldName(field));
    }
    EXPECT_EQ(settingsPageCaption(SettingsPage::Processing), "Processing");
}

// Leaving a box untouched never changes the record: over the whole range each box can show,
// the shown text entered again gives back the stored value (for each prescaler where the
// volts depend on it).
TEST(SettingsTable, EveryEditBoxRoundTripsItsWholeRange) {
    // Ranges are in stored steps and leave out values that belong to other controls. The seconds
    // box covers 1 to 6, since 0, 7 and 8 are the off, on and auto radio buttons, and the manual
    // temperature ends at 50 because 51 means automatic. The two voltage alarms include 0, which
    // the box itself shows as OFF.
    struct Range {
        const char* box;
        int low, high;
    } ranges[] = {
        {"CapacityEdit", 20, 2000},
        {"ChargedVoltageEdit", 0, 250},
        {"ChargedCurrentEdit", 0, 19},
        {"ChargedTimeEdit", 0, 3},
        {"ChargeEfficiencyEdit", 0, 51},
        {"PeukertExponentEdit", 0, 50},
        {"TemperatureCoefficientEdit", 0, 19},
        {"ManualTemperatureEdit", 0, 50},
        {"LowBatteryAlarmOnEdit", 0, 99},
        {"LowBatteryAlarmOffEdit", 0, 100},
        {"UnderVoltageEdit", 0, 251},
        {"OverVoltageEdit", 0, 251},
        {"BacklightSecondsEdit", 1, 6},
        {"CurrentThresholdEdit", 0, 20},
        {"TimeToGoAveragingEdit", 0, 4},
    };
    int editBoxes = 0;
    for (const SettingsBox& b : settingsBoxes())
        editBoxes += b.kind == BoxKind::Edit;
    // A new edit box in the table fails here until its range is added, so it cannot miss the round
    // trip unnoticed.
    ASSERT_EQ(editBoxes, int(std::size(ranges))) << "every edit box has a range here";
    for (const Range& range : ranges) {
        const SettingsBox& b = box(range.box);
        for (uint16_t prescaler : {0, 1, 2}) {
            // A box that does not depend on the prescaler would just repeat the same run.
            if (prescaler > 0 && !b.dependsOn)
                continue;
            for (int v = range.low; v <= range.high; ++v) {
                TFunctionDump r = sampleSettingsRecord();
                r.VoltagePrescaler = prescaler;
                // Set through the raw bytes and not through the entry rule under test, so that a
                // wrong rule and a wrong display cannot cancel each other out.
                setField(r, b.field, v);
                const QString shown = b.display(r);
                TFunctionDump back = r;
                // For example step 64 with prescaler 2 is shown as "72.0", and entering "72.0" has
                // to give 64 again. A rounding slip in either direction would change a setting
                // just by passing through its box.
                b.entry(shown, back);
                ASSERT_EQ(fieldValue(b.field, back), v)
                    << range.box << " prescaler " << prescaler << " shown " << qPrintable(shown);
            }
        }
    }
}

TEST(SettingsTable, DisplayRules) {
    TFunctionDump r = sampleSettingsRecord();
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
    // One text for each field, so a new field has to be given its expected text here.
    ASSERT_EQ(int(expected.size()), SettingsFieldCount);
    for (const auto& [field, text] : expected)
        EXPECT_EQ(displayText(field, r), text) << qPrintable(settingsFieldName(field));

    // From here on the record holds the values that stand for words instead of numbers. Efficiency
    // 50 is AU and 51 is A90, an off level of 100 is FULL where 99 is "100", and 0 switches the
    // voltage alarms and the temperature coefficient off.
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
    EXPECT_TRUE(box("AutomaticTemperatureRadio").isChecked(r));
    EXPECT_FALSE(box("ManualTemperatureRadio").isChecked(r));
    // The box differs from the one-text form: while the field says automatic it offers 25, the
    // value that choosing manual would store.
    EXPECT_EQ(box("ManualTemperatureEdit").display(r), "25");
    EXPECT_EQ(displayText(SettingsField::DisplayParameters, r), "127");

    // Backlight: which radio button is checked, the seconds box, the one-text form.
    const char* radios[] = {"BacklightOffRadio", "BacklightTimedRadio", "BacklightOnRadio",
                            "BacklightAutoRadio"};
    // Modes 1 to 6 are tens of seconds. In the other modes the seconds box shows 30 as its
    // proposal. Mode 9 has no meaning in the table, so no radio button is checked and the text
    // falls back to the bare number.
    struct Mode {
        int mode;
        int radio; // index into radios, -1 none
        QString text, seconds;
    } modes[] = {{0, 0, "Off", "30"}, {1, 1, "10", "10"},   {6, 1, "60", "60"},
                 {7, 2, "On", "30"},  {8, 3, "Auto", "30"}, {9, -1, "9", "30"}};
    for (const Mode& m : modes) {
        r.BacklightMode = uint16_t(m.mode);
        // Checks all four radio buttons, not just the expected one, so two of them cannot be
        // checked for the same mode.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(box(radios[i]).isChecked(r), i == m.radio) << m.mode << " " << radios[i];
        EXPECT_EQ(displayText(SettingsField::BacklightMode, r), m.text);
        EXPECT_EQ(box("BacklightSecondsEdit").display(r), m.seconds);
    }
}

TEST(SettingsTable, EntryRulesClampRoundAndRewriteTheBox) {
    struct Case {
        SettingsField field;
        uint16_t prescaler;
        // Loose typing is accepted: a minus sign is dropped, a comma serves as the decimal point,
        // case does not matter, "O N" is read as On and "xOFFx" as OFF.
        const char* typed;
        // The raw step, which need not resemble the text. For the off level "100" is stored as 99
        // because that field is one below its percent, while "full" is 100. Averaging counts in
        // threes: "4" is 1.33 steps and becomes 1, "5" is 1.67 and becomes 2.
        uint16_t stored;
        // What the box is rewritten to, so the user sees the value really kept. Zero display
        // parameters are stored as 0 but shown as 127.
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
        {SettingsField::BacklightMode, 0, "O N", 7, "On"},
        {SettingsField::ManualTemperature, 0, "Auto", 51, "Auto"},
        {SettingsField::ManualTemperature, 0, "77", 50, "50"},
        {SettingsField::VoltagePrescaler, 0, "1-10", 2, "1 - 10"},
        {SettingsField::SetupLock, 0, "off", 0, "Off"},
        {SettingsField::SetupLock, 0, "1", 1, "On"},
        {SettingsField::DisplayParameters, 0, "5", 5, "5"},
        {SettingsField::DisplayParameters, 0, "0", 0, "127"},
        // The monitor keeps voltage steps in 8 bits: higher volts are held at step 255.
        {SettingsField::ChargedVoltage, 1, "200", 255, "135.5"},
        {SettingsField::ChargedVoltage, 2, "330", 255, "263.0"},
        {SettingsField::UnderVoltage, 1, "165", 255, "135.0"},
        {SettingsField::OverVoltage, 2, "350", 255, "264.0"},
    };
    for (const Case& c : cases) {
        TFunctionDump r = sampleSettingsRecord();
        // Must be set before the entry, because the rule reads it to turn volts into steps. With
        // prescaler 2, "330" would be 322 steps; it is held at 255, which shows as 8 + 255 =
        // 263.0.
        r.VoltagePrescaler = c.prescaler;
        EXPECT_EQ(entered(c.field, QString::fromLatin1(c.typed), r), QString::fromLatin1(c.shown))
            << qPrintable(settingsFieldName(c.field)) << " " << c.typed;
        EXPECT_EQ(fieldValue(c.field, r), c.stored)
            << qPrintable(settingsFieldName(c.field)) << " " << c.typed;
        // What was stored is what the monitor will give back.
        uint8_t d[128] = {};
        // Sends the record through the wire format and back. A step above 255 would not come back
        // as it was stored, and verifying after programming would then report a difference. The
        // buffer is the size of a whole payload, and the bytes beyond the encoded record stay
        // zero.
        const auto e = encodeFunctionDump(r);
        std::copy(e.begin(), e.end(), d);
        EXPECT_EQ(fieldValue(c.field, decodeFunctionDump(d)), c.stored) << c.typed;
    }
}

// Entries fail in two ways. A number rule given text without a digit throws EConvertError, while a
// field with fixed choices or a fixed range returns false. Callers have to handle both, and in
// both the record must be exactly as before.
TEST(SettingsTable, TextsThatFitNoRuleLeaveTheRecord) {
    TFunctionDump r = sampleSettingsRecord();
    EXPECT_THROW(applyEntry(SettingsField::Capacity, ".", r), EConvertError);
    EXPECT_THROW(applyEntry(SettingsField::BacklightMode, ",", r), EConvertError);
    EXPECT_THROW(box("ManualTemperatureEdit").entry(".", r), EConvertError);
    // Compares the whole record, so a rule that stored something before it threw would be noticed.
    EXPECT_EQ(r, sampleSettingsRecord());
    for (const auto& [field, text] : std::vector<std::pair<SettingsField, QString>>{
             {SettingsField::CurrentFilter, "50 Hz"},
             {SettingsField::ReservedWord, "1"},
             {SettingsField::VoltagePrescaler, "1 - 2"},
             {SettingsField::SetupLock, "maybe"},
             {SettingsField::DisplayParameters, "128"},
             {SettingsField::DisplayParameters, "all"},
         }) {
        // 128 is one past the seven display bits, whose sum is 127, and "1 - 2" is not among the
        // prescaler's items.
        EXPECT_FALSE(applyEntry(field, text, r)) << qPrintable(text);
        EXPECT_EQ(r, sampleSettingsRecord()) << qPrintable(text);
    }
}

// The reactions to clicks, as the rows hold them.
TEST(SettingsTable, ClicksChangeTheRecordAndTheBoxesThatDependOnIt) {
    TFunctionDump r = sampleSettingsRecord();
    // Switched off so that the prescaler's effect on OFF is seen beside the real voltages.
    r.UnderVoltage = 0;
    const SettingsBox& prescaler = box("VoltagePrescalerGroup");
    EXPECT_EQ(prescaler.selectedItem(r), 0);
    prescaler.selectItem(r, 2);
    EXPECT_EQ(r.ChargedVoltage, 64) << "the steps stay";
    // Collects each box that names the prescaler as its dependency. Comparing the whole map shows
    // that these three are rewritten and no others. OverVoltage step 51 becomes 10 + 50 x 1.0 =
    // 60.0 V.
    std::map<QString, QString> rewritten;
    for (const SettingsBox& b : settingsBoxes()) {
        if (b.dependsOn == SettingsField::VoltagePrescaler)
            rewritten[b.name] = b.display(r);
    }
    EXPECT_EQ(rewritten, (std::map<QString, QString>{{"ChargedVoltageEdit", "72.0"},
                                                     {"UnderVoltageEdit", "OFF"},
                                                     {"OverVoltageEdit", "60.0"}}));

    EXPECT_FALSE(box("CurrentFilterGroup").enabled);
    // The group cannot be changed by the user but still shows the stored filter.
    EXPECT_EQ(box("CurrentFilterGroup").selectedItem(r), 1);

    // Display parameters: a record's 0 shows every box ticked; unticking starts from there,
    // and ticking one box after unticking all gives just that bit.
    r.DisplayParameters = 0;
    std::vector<const SettingsBox*> checks = settingsBoxesOf(SettingsField::DisplayParameters);
    ASSERT_EQ(checks.size(), 7u);
    for (const SettingsBox* c : checks)
        EXPECT_TRUE(c->isChecked(r)) << qPrintable(c->name);
    EXPECT_FALSE(box("KiloWattHoursCheck").enabled);
    // Unticking first reads the stored 0 as 127 and then takes away this box's bit, 2, which
    // leaves 125. Clearing the bit in the 0 itself would leave 0, and every box would look ticked
    // again.
    box("CurrentCheck").setChecked(r, false);
    EXPECT_EQ(r.DisplayParameters, 125);
    for (const SettingsBox* c : checks)
        c->setChecked(r, false);
    // Ticking adds its bit, 64, to the value as stored. If it first turned 0 into 127, as
    // unticking does, the user could never go from none to a single reading.
    box("TemperatureCheck").setChecked(r, true);
    EXPECT_EQ(r.DisplayParameters, 64);

    box("SetupLockCheck").setChecked(r, false);
    EXPECT_EQ(r.SetupLock, 0);
    box("AutomaticTemperatureRadio").setChecked(r, true);
    EXPECT_EQ(r.ManualTemperature, 51);
    box("BacklightAutoRadio").setChecked(r, true);
    EXPECT_EQ(r.BacklightMode, 8);
}

TEST(SettingsTable, AlarmLevelOrder) {
    TFunctionDump r = sampleSettingsRecord();
    // One record serves all calls, since each call overwrites both levels. It takes the typed
    // texts, so the comparison has to allow for the off level being stored one lower: "51" is
    // stored as 50, equal to the on level, and is still in order.
    auto inOrder = [&](const char* on, const char* off) {
        applyEntry(SettingsField::LowBatteryAlarmOn, on, r);
        applyEntry(SettingsField::LowBatteryAlarmOff, off, r);
        return alarmLevelsInOrder(r);
    };
    EXPECT_FALSE(inOrder("50", "50"));
    EXPECT_TRUE(inOrder("50", "51"));
    // FULL ranks above 99, so the highest on level still has an off level that fits.
    EXPECT_TRUE(inOrder("99", "FULL"));
    EXPECT_FALSE(inOrder("60", "20"));
    EXPECT_EQ(alarmOrderMessage(),
              "'Low battery alarm on' level must be less then 'Low battery alarm off' level.");
    // The box named for the message must stand on the page that a refused Ok opens.
    EXPECT_EQ(box(alarmOrderBox).page, SettingsPage::Alarm);
}

TEST(SettingsTable, FieldNamesRoundTrip) {
    for (int i = 0; i < SettingsFieldCount; ++i) {
        const auto field = SettingsField(i);
        // The lookup ignores case, so names written in lower case are found; an unknown name gives
        // an empty optional instead of a default field.
        EXPECT_EQ(settingsFieldFromName(settingsFieldName(field).toLower()), field);
    }
    EXPECT_FALSE(settingsFieldFromName("Nonsense").has_value());
}

// The efficiency is a fraction of 65535, shown in tenths of a percent: 32768 x 1000 / 65535 is
// 500.0076 and shows as 50.0. The average discharge is already in tenths, so 123 becomes 12.3, and
// the cycles are a plain count.
TEST(HistoryFields, Display) {
    THistoryDump h;
    h.MeasuredEfficiency = 65535;
    h.AverageDischarge = 123;
    h.ChargeCycles = 130;
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, h), "100.0");
    EXPECT_EQ(historyText(HistoryField::AverageDischarge, h), "12.3");
    EXPECT_EQ(historyText(HistoryField::ChargeCycles, h), "130");
    h.MeasuredEfficiency = 32768; // 500.0076 tenths
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, h), "50.0");
    h.MeasuredEfficiency = 59642; // 910.08 tenths
    EXPECT_EQ(historyText(HistoryField::MeasuredEfficiency, h), "91.0");
    // Some history words have no known use for the display and are kept off it, while the alarm
    // counters are shown.
    EXPECT_FALSE(historyFieldShown(HistoryField::HistoryWord8));
    EXPECT_TRUE(historyFieldShown(HistoryField::OverVoltageAlarms));
}
