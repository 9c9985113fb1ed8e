/*
 * Holds one table of boxes that describes how the monitor's settings are shown and entered, and
 * applies it to a settings record. Each box carries functions that turn the raw value into text or
 * a state and back; displayText and applyEntry find a field's boxes in the table and act by the
 * kind of the first one. Numbers out of range are clamped, while unknown words and disabled fields
 * are refused. Voltages are stored as steps scaled by the record's prescaler factor, so the
 * prescaler must be set before a voltage is entered.
 */
#include "config/SettingsFields.h"

#include "platform/FixedPointText.h"
#include "platform/TextRoutines.h"

#include <algorithm>

namespace {

// Rounds a / b half away from zero for a >= 0, b > 0, without leaving the integers.
int64_t roundedQuotient(int64_t a, int64_t b) {
    // Integer division drops the fraction, so half the divisor is added first: 25 / 10 becomes (50
    // + 10) / 20 = 3, while 24 / 10 becomes 58 / 20 = 2.
    return (2 * a + b) / (2 * b);
}

// The monitor keeps the charged- and alarm-voltage steps in 8 bits, so the typed volts are
// also held below the voltage of step 255 (this only bites with the 1-5 and 1-10 prescalers).
int64_t chargedVoltageTop(int f) {
    // All three tops are in tenths of a volt. With f = 1 this is min(330, 335) = 330, or 33.0 V;
    // with f = 5 it is min(1650, 1355) = 1355, which is exactly step 255.
    return std::min<int64_t>(330 * f, 80 + 255 * f);
}
int64_t underVoltageTop(int f) {
    // One step fewer than for the charged voltage, because a stored 0 means OFF and the steps are
    // stored from 1: step 254 is stored as 255.
    return std::min<int64_t>(330 * f, 80 + 254 * f);
}
int64_t overVoltageTop(int f) {
    // Steps start at 10.0 V here, and again one value is given up to OFF. With f = 5 the top is
    // min(1750, 1370) = 1370.
    return std::min<int64_t>(350 * f, 100 + 254 * f);
}

// Keywords in the boxes are found anywhere in the upper-cased text ("xOFFx" is OFF).
bool hasKeyword(const QString& text, const char* keyword) {
    // Only the text is upper-cased, so the keyword itself must be given in capitals.
    return TextContains(QLatin1String(keyword), text.toUpper());
}

// Words on the command line: any case, blanks ignored.
QString sameText(const QString& text) {
    // simplified() first turns tabs and line breaks into plain spaces, so that removing the spaces
    // catches them too. "1 - 5" and "1-5" both become "1-5".
    return text.simplified().remove(QLatin1Char(' ')).toUpper();
}

QString number(int v) {
    return QString::number(v);
}

// The position in this table is the enum value in both directions, for settingsFieldName and
// settingsFieldFromName, so a new field needs its name at the same place as in SettingsField.
const char* const fieldNames[SettingsFieldCount] = {
    "Capacity",          "ChargedVoltage",     "ChargedCurrent",    "ChargedTime",
    "LowBatteryAlarmOn", "LowBatteryAlarmOff", "UnderVoltage",      "OverVoltage",
    "ChargeEfficiency",  "PeukertExponent",    "ManualTemperature", "TemperatureCoefficient",
    "TimeToGoAveraging", "CurrentThreshold",   "CurrentFilter",     "VoltagePrescaler",
    "BacklightMode",     "ReservedWord",       "DisplayParameters", "SetupLock",
};

// In the order of SettingsPage, whose value is the index.
const char* const pageCaptions[SettingsPageCount] = {"System", "Alarm", "Readout", "Processing",
                                                     "Lock"};

using P = SettingsPage;
using F = SettingsField;
using R = TFunctionDump;

// Fills in what every kind of box has. The functions that read or change a record are added by the
// makers below, according to the kind.
SettingsBox makeBox(BoxKind kind, const QString& name, P page, const QString& group,
                    const QString& caption, const QString& hint, int help, F field) {
    SettingsBox b;
    b.name = name;
    b.page = page;
    b.group = group;
    b.kind = kind;
    b.caption = caption;
    b.hint = hint;
    b.helpContext = help;
    b.field = field;
    return b;
}

// An edit box with its display and entry rules.
SettingsBox edit(const char* name, P page, const char* group, const QString& caption,
                 const char* hint, int help, F field, std::function<QString(const R&)> display,
                 std::function<void(const QString&, R&)> entry) {
    SettingsBox b =
        makeBox(BoxKind::Edit, QString::fromLatin1(name), page, QString::fromLatin1(group), caption,
                QString::fromLatin1(hint), help, field);
    b.display = std::move(display);
    b.entry = std::move(entry);
    return b;
}

// setChecked may be null for a radio button whose value is typed in an edit box beside it. Such a
// button also has no command word, so applyEntry does not choose it and uses the edit box instead.
SettingsBox radio(const char* name, P page, const char* group, const QString& caption,
                  const char* hint, int help, F field, std::function<bool(const R&)> isChecked,
                  std::function<void(R&, bool)> setChecked, const char* commandWord = "") {
    SettingsBox b =
        makeBox(BoxKind::RadioButton, QString::fromLatin1(name), page, QString::fromLatin1(group),
                caption, QString::fromLatin1(hint), help, field);
    b.isChecked = std::move(isChecked);
    b.setChecked = std::move(setChecked);
    b.commandWord = QString::fromLatin1(commandWord);
    return b;
}

SettingsBox displayParameterCheck(const char* name, const char* caption, uint16_t bit) {
    SettingsBox b = makeBox(BoxKind::CheckBox, QString::fromLatin1(name), P::Readout,
                            QStringLiteral("Display parameter"), QString::fromLatin1(caption),
                            QString(), 22013, F::DisplayParameters);
    // Being disabled does not take the box out of the sum: displayText still counts its bit.
    b.enabled = bit != 8; // the monitor's display cannot offer kilowatthours
    b.bit = bit;
    b.isChecked = [bit](const R& r) { return (effectiveDisplayParameters(r) & bit) != 0; };
    // Unticking starts from what the boxes show (0 shows every bit ticked); ticking from the
    // stored bits, so that ticking one box after unticking all of them gives just that bit.
    b.setChecked = [bit](R& r, bool on) {
        // With 0 stored, unticking bit 1 gives 127 & ~1 = 126, while ticking it gives 0 | 1 = 1.
        // Unticking the last remaining bit stores 0, which the boxes then show as all ticked.
        r.DisplayParameters =
            uint16_t(on ? r.DisplayParameters | bit : effectiveDisplayParameters(r) & ~bit);
    };
    return b;
}

SettingsBox optionGroup(const char* name, const char* caption, int help, F field, QStringList items,
                        bool enabled, std::function<int(const R&)> selectedItem,
                        std::function<void(R&, int)> selectItem) {
    SettingsBox b = makeBox(BoxKind::OptionGroup, QString::fromLatin1(name), P::Processing,
                            QString(), QString::fromLatin1(caption), QString(), help, field);
    b.enabled = enabled;
    b.items = std::move(items);
    b.selectedItem = std::move(selectedItem);
    b.selectItem = std::move(selectItem);
    return b;
}

// The item an option value selects, or -1 when it is none of them.
int itemOf(int value, const QStringList& items) {
    // A record can hold a value that no item stands for, such as 3 with three prescalers. The -1
    // lets displayText fall back to the raw number instead of indexing past the list.
    return value >= 0 && value < items.size() ? value : -1;
}

// The boxes' display and entry rules that take more than a line.

QString voltageText(int tenths) {
    return FormatFixed(tenths, 1);
}

void enterChargedVoltage(const QString& text, R& r) {
    // Taken from the record being edited, so the same typed volts give another step under another
    // prescaler.
    const int f = r.PrescalerFactor();
    const int64_t t = Clamp64(ParseFixed(text, 1), 80, chargedVoltageTop(f));
    // The result is the nearest step, so the text shown afterwards can differ from the text typed.
    // With factor 5, "62.7" gives (627 - 80) / 5 = 109.4, stored as 109 and shown as 5 * 109 + 80
    // = 625, or 62.5 V.
    r.ChargedVoltage = uint16_t(roundedQuotient(t - 80, f));
}

void enterUnderVoltage(const QString& text, R& r) {
    // The keyword is tested before the text is read as a number, since OFF has a stored value that
    // no number leads to.
    if (hasKeyword(text, "OFF")) {
        r.UnderVoltage = 0;
        return;
    }
    const int f = r.PrescalerFactor();
    const int64_t t = Clamp64(ParseFixed(text, 1), 80, underVoltageTop(f));
    // The added 1 keeps the lowest voltage apart from OFF: 8.0 V is stored as 1. With factor 1,
    // "10.5" gives 105 - 80 + 1 = 26, and the display takes the 1 off again.
    r.UnderVoltage = uint16_t(roundedQuotient(t - 80, f) + 1);
}

void enterOverVoltage(const QString& text, R& r) {
    if (hasKeyword(text, "OFF")) {
        r.OverVoltage = 0;
        return;
    }
    const int f = r.PrescalerFactor();
    const int64_t t = Clamp64(ParseFixed(text, 1), 100, overVoltageTop(f));
    // The clamp already keeps the result within 8 bits, so the mask drops nothing: with factor 5
    // the top gives (1370 - 100) / 5 + 1 = 255.
    r.OverVoltage = uint8_t((roundedQuotient(t - 100, f) + 1) & 0xFF);
}

void enterChargeEfficiency(const QString& text, R& r) {
    // Percentages 50 to 99 are stored as 0 to 49, which leaves 50 and 51 free for the two
    // keywords. "95" is stored as 45, and "100" is held at 99 so that it cannot turn into AU.
    if (hasKeyword(text, "AU"))
        r.ChargeEfficiency = 50;
    else if (hasKeyword(text, "A90"))
        r.ChargeEfficiency = 51;
    else
        r.ChargeEfficiency = uint8_t(Clamp64(ParseFixed(text, 0), 50, 99) - 50);
}

void enterTemperatureCoefficient(const QString& text, R& r) {
    if (hasKeyword(text, "OFF")) {
        r.TemperatureCoefficient = 0;
        return;
    }
    // Hundredths in steps of 0.05. The lower limit of 5 gives step 1, so a number cannot store the
    // 0 that means OFF. "0.52" gives 52 / 5 = 10.4, stored as 10 and shown as 0.50.
    const int64_t t = Clamp64(ParseFixed(text, 2), 5, 95);
    r.TemperatureCoefficient = uint8_t(roundedQuotient(t, 5));
}

void enterLowBatteryAlarmOff(const QString& text, R& r) {
    // Levels 1 to 100 are stored one lower, as 0 to 99, so 100 is free to mean FULL. "80" is
    // stored as 79.
    if (hasKeyword(text, "FULL"))
        r.LowBatteryAlarmOff = 100;
    else
        r.LowBatteryAlarmOff = uint16_t(Clamp64(ParseFixed(text, 0), 1, 100) - 1);
}

// The order of the boxes matters. settingsBoxesOf keeps it, and the first box of a field decides
// how displayText and applyEntry treat that field, so a radio button must come before the edit box
// that shares its field. The lines using boxes.back() belong to the box pushed just before them
// and must move with it.
std::vector<SettingsBox> buildBoxes() {
    const QString degrees = QString::fromUtf8("\u00B0C");
    std::vector<SettingsBox> boxes;

    // System: the battery.
    boxes.push_back(edit(
        "CapacityEdit", P::System, "Battery", QStringLiteral("Capacity (Ah) :"),
        "Battery capacity.", 22001, F::Capacity, [](const R& r) { return number(r.Capacity); },
        [](const QString& t, R& r) {
            r.Capacity = uint16_t(Clamp64(ParseFixed(t, 0), 20, 2000));
        }));
    boxes.push_back(edit(
        "ChargedVoltageEdit", P::System, "Battery", QStringLiteral("Charged voltage (V) :"),
        "Charged voltage. Press Help or refer to to manual for additional info.", 22002,
        F::ChargedVoltage,
        [](const R& r) { return voltageText(r.PrescalerFactor() * r.ChargedVoltage + 80); },
        enterChargedVoltage));
    // The volts shown depend on the prescaler factor, so they change with the prescaler although
    // the stored step does not. The two alarm voltages are marked the same way.
    boxes.back().dependsOn = F::VoltagePrescaler;
    boxes.push_back(edit(
        "ChargedCurrentEdit", P::System, "Battery",
        QStringLiteral("Charged current (% of capacity) :"),
        "Charged current.  Press Help or refer to to manual for additional info.", 22003,
        F::ChargedCurrent, [](const R& r) { return FormatFixed((r.ChargedCurrent + 1) * 5, 1); },
        [](const QString& t, R& r) {
            // Tenths of a percent, from 0.5 to 10.0 in steps of 0.5, stored one lower so that they
            // start at 0. "2.0" gives 20 / 5 - 1 = 3, shown as (3 + 1) * 5 = 20, or 2.0.
            const int64_t v = Clamp64(ParseFixed(t, 1), 5, 100);
            r.ChargedCurrent = uint8_t(roundedQuotient(v, 5) - 1);
        }));
    boxes.push_back(edit(
        "ChargedTimeEdit", P::System, "Battery", QStringLiteral("Charged time (minutes) :"),
        "Time to meet the charged parameters.", 22004, F::ChargedTime,
        [](const R& r) { return number(r.ChargedTime + 1); },
        [](const QString& t, R& r) {
            r.ChargedTime = uint8_t(Clamp64(ParseFixed(t, 0), 1, 4) - 1);
        }));
    boxes.push_back(edit(
        "ChargeEfficiencyEdit", P::System, "Battery", QStringLiteral("Charge efficiency (%) :"),
        "Type AU for automatic charge-efficiency calculation. Type A90 to reset "
        "the automatic charge-efficiency calculation to 90%.",
        22005, F::ChargeEfficiency,
        [](const R& r) {
            // Both keyword values are tested first; as numbers they would show as 100 and 101.
            if (r.ChargeEfficiency == 50)
                return QStringLiteral("AU");
            if (r.ChargeEfficiency == 51)
                return QStringLiteral("A90");
            return number(r.ChargeEfficiency + 50);
        },
        enterChargeEfficiency));
    boxes.push_back(edit(
        "PeukertExponentEdit", P::System, "Battery", QStringLiteral("Peukert's exponent :"),
        "Peukert's efficiency. Don't change this parameter unless you're absolutely sure what "
        "you're doing.",
        22006, F::PeukertExponent,
        [](const R& r) { return FormatFixed(r.PeukertExponent + 100, 2); },
        [](const QString& t, R& r) {
            // Stored as the hundredths above 1.00: "1.25" gives 125 - 100 = 25.
            r.PeukertExponent = uint8_t(Clamp64(ParseFixed(t, 2), 100, 150) - 100);
        }));
    boxes.push_back(edit(
        "TemperatureCoefficientEdit", P::System, "Battery",
        QStringLiteral("Temperature coefficient (%/") + degrees + QStringLiteral(") :"),
        "Type OFF if you don't want temperature correction.", 22007, F::TemperatureCoefficient,
        [](const R& r) {
            return r.TemperatureCoefficient == 0 ? QStringLiteral("OFF")
                                                 : FormatFixed(r.TemperatureCoefficient * 5, 2);
        },
        enterTemperatureCoefficient));

    // System: temperature measurement, by the sensor or a manual value.
    const char* manualHint = "Use this setting if you don't have a temperature sensor connected. "
                             "Fill in the ambient temperature of the battery.";
    // The value 51 stands for automatic, one above the highest manual temperature. The flag passed
    // to setChecked is ignored: a call with false stores 51 as well.
    boxes.push_back(radio(
        "AutomaticTemperatureRadio", P::System, "Temperature measurement",
        QStringLiteral("Automatic (optional sensor needed)"),
        "Enable this setting only when you have a temperature sensor connected. Otherwise use "
        "the manual setting.",
        22008, F::ManualTemperature, [](const R& r) { return r.ManualTemperature == 51; },
        [](R& r, bool) { r.ManualTemperature = 51; }, "Auto"));
    // Checked for every value but 51. It has no setter because choosing it gives no temperature;
    // the edit box after it supplies one.
    boxes.push_back(radio(
        "ManualTemperatureRadio", P::System, "Temperature measurement",
        QStringLiteral("Manual set temperature (") + degrees + QStringLiteral(") :"), manualHint,
        22008, F::ManualTemperature, [](const R& r) { return r.ManualTemperature != 51; },
        nullptr));
    boxes.push_back(edit(
        "ManualTemperatureEdit", P::System, "Temperature measurement", QString(), manualHint, 22008,
        F::ManualTemperature,
        [](const R& r) {
            // While the sensor is selected there is no manual value to show, so 25 stands in the
            // box.
            return r.ManualTemperature == 51 ? QStringLiteral("25") : number(r.ManualTemperature);
        },
        [](const QString& t, R& r) {
            // The limit of 50 keeps a typed number from becoming 51 and switching to automatic.
            r.ManualTemperature = uint8_t(Clamp64(ParseFixed(t, 0), 0, 50));
        }));
    // This must spell the radio button's name exactly, because boxEnabledBy compares the two to
    // find the box that displayText shows for that button.
    boxes.back().enabledBy = QStringLiteral("ManualTemperatureRadio");

    // Alarm.
    boxes.push_back(edit(
        "LowBatteryAlarmOnEdit", P::Alarm, "Alarm", QStringLiteral("Low battery alarm on (%) :"),
        "Also known as discharge floor.", 22009, F::LowBatteryAlarmOn,
        [](const R& r) { return number(r.LowBatteryAlarmOn); },
        [](const QString& t, R& r) {
            // Stored as typed, without the offset of 1 that the alarm-off level has.
            // alarmLevelsInOrder relies on that difference.
            r.LowBatteryAlarmOn = uint16_t(Clamp64(ParseFixed(t, 0), 0, 99));
        }));
    boxes.push_back(edit(
        "LowBatteryAlarmOffEdit", P::Alarm, "Alarm", QStringLiteral("Low battery alarm off (%) :"),
        "Type FULL when you want the alarm contact to turn off when the charged "
        "parameters are met.",
        22010, F::LowBatteryAlarmOff,
        [](const R& r) {
            return r.LowBatteryAlarmOff == 100 ? QStringLiteral("FULL")
                                               : number(r.LowBatteryAlarmOff + 1);
        },
        enterLowBatteryAlarmOff));
    boxes.push_back(edit(
        "UnderVoltageEdit", P::Alarm, "Alarm", QStringLiteral("Under-voltage (V) :"),
        "Type OFF when you don't want to trigger the alarm contact on "
        "under-voltage.",
        22011, F::UnderVoltage,
        [](const R& r) {
            // Undoes enterUnderVoltage: 0 is OFF, and other values lose the 1 added on entry
            // before they are scaled.
            return r.UnderVoltage == 0
                       ? QStringLiteral("OFF")
                       : voltageText(r.PrescalerFactor() * (r.UnderVoltage - 1) + 80);
        },
        enterUnderVoltage));
    boxes.back().dependsOn = F::VoltagePrescaler;
    boxes.push_back(edit(
        "OverVoltageEdit", P::Alarm, "Alarm", QStringLiteral("Over-voltage (V) :"),
        "Type OFF when you don't want to trigger the alarm contact on "
        "over-voltage.",
        22012, F::OverVoltage,
        [](const R& r) {
            return r.OverVoltage == 0
                       ? QStringLiteral("OFF")
                       : voltageText(r.PrescalerFactor() * (r.OverVoltage - 1) + 100);
        },
        enterOverVoltage));
    boxes.back().dependsOn = F::VoltagePrescaler;

    // Readout: the readings the monitor's own display offers, one check box per bit.
    boxes.push_back(displayParameterCheck("VoltageCheck", "Voltage", 1));
    boxes.push_back(displayParameterCheck("CurrentCheck", "Current", 2));
    boxes.push_back(displayParameterCheck("AmpHoursCheck", "AmpHours", 4));
    boxes.push_back(displayParameterCheck("KiloWattHoursCheck", "KiloWattHours", 8));
    boxes.push_back(displayParameterCheck("StateOfChargeCheck", "State-of-charge", 16));
    boxes.push_back(displayParameterCheck("TimeToGoCheck", "Time-to-go", 32));
    boxes.push_back(displayParameterCheck("TemperatureCheck", "Temperature", 64));

    // Readout: backlight mode. The timed mode has no caption of its own: its seconds box and
    // the label "seconds" after it stand beside the radio button.
    const char* timedHint = "Backlight is turned on after keypress for ?? seconds.";
    // The four radio buttons share one number: 0 is off, 1 to 6 are tens of seconds, 7 is on and 8
    // is auto. The ranges must not overlap, or two buttons would be checked at once.
    boxes.push_back(radio(
        "BacklightOffRadio", P::Readout, "Backlight mode", QStringLiteral("Off"),
        "Backlight always off.", 22014, F::BacklightMode,
        [](const R& r) { return r.BacklightMode == 0; }, [](R& r, bool) { r.BacklightMode = 0; },
        "Off"));
    boxes.push_back(radio(
        "BacklightTimedRadio", P::Readout, "Backlight mode", QString(), timedHint, 22014,
        F::BacklightMode, [](const R& r) { return r.BacklightMode >= 1 && r.BacklightMode <= 6; },
        nullptr));
    boxes.push_back(edit(
        "BacklightSecondsEdit", P::Readout, "Backlight mode", QString(), timedHint, 22014,
        F::BacklightMode,
        [](const R& r) {
            // Outside the timed mode there are no seconds to show, so the box offers 30.
            return r.BacklightMode >= 1 && r.BacklightMode <= 6 ? number(r.BacklightMode * 10)
                                                                : QStringLiteral("30");
        },
        [](const QString& t, R& r) {
            // The clamp to 10 to 60 keeps the result within 1 to 6, clear of the other modes. "25"
            // gives 25 / 10 = 2.5, rounded to 3 and shown as 30.
            const int64_t s = Clamp64(ParseFixed(t, 0), 10, 60);
            r.BacklightMode = uint16_t(roundedQuotient(s, 10));
        }));
    boxes.back().trailingLabel = QStringLiteral("seconds");
    boxes.back().enabledBy = QStringLiteral("BacklightTimedRadio");
    boxes.push_back(radio(
        "BacklightOnRadio", P::Readout, "Backlight mode", QStringLiteral("On"),
        "Backlight always on. Not recommended when using small batteries.", 22014, F::BacklightMode,
        [](const R& r) { return r.BacklightMode == 7; }, [](R& r, bool) { r.BacklightMode = 7; },
        "On"));
    boxes.push_back(radio(
        "BacklightAutoRadio", P::Readout, "Backlight mode", QStringLiteral("Auto"),
        "Backlight is turned on when drawing a current higher than 1.0 A or when a key is "
        "pressed.",
        22014, F::BacklightMode, [](const R& r) { return r.BacklightMode == 8; },
        [](R& r, bool) { r.BacklightMode = 8; }, "Auto"));

    // Processing.
    boxes.push_back(edit(
        "CurrentThresholdEdit", P::Processing, "Current processing",
        QStringLiteral("Current threshold (A) :"), "Currents below this level are fixated at 0.0A.",
        22015, F::CurrentThreshold, [](const R& r) { return FormatFixed(r.CurrentThreshold, 1); },
        [](const QString& t, R& r) {
            // Tenths of an ampere, at most 2.0 A: "0.5" is stored as 5.
            r.CurrentThreshold = uint16_t(Clamp64(ParseFixed(t, 1), 0, 20));
        }));
    boxes.push_back(edit(
        "TimeToGoAveragingEdit", P::Processing, "Current processing",
        QStringLiteral("Time-to-go averaging period (min.) :"),
        "Time-to-go averaging period. Press Help or refer to to manual for additional info.", 22016,
        F::TimeToGoAveraging, [](const R& r) { return number(r.TimeToGoAveraging * 3); },
        [](const QString& t, R& r) {
            // Stored in units of three minutes, 0 to 4. "4" gives 1.33, stored as 1 and shown as
            // 3; "5" gives 1.67, stored as 2 and shown as 6.
            const int64_t m = Clamp64(ParseFixed(t, 0), 0, 12);
            r.TimeToGoAveraging = uint8_t(roundedQuotient(m, 3));
        }));
    const QStringList filters = {QStringLiteral("50 Hz"), QStringLiteral("60 Hz")};
    // Disabled, so applyEntry refuses this field, while displayText still shows its item. The
    // function keeps its own copy of the list because the table outlives this call.
    boxes.push_back(optionGroup(
        "CurrentFilterGroup", "Current filter", 22017, F::CurrentFilter, filters, false,
        [filters](const R& r) { return itemOf(r.CurrentFilter, filters); },
        [](R& r, int item) { r.CurrentFilter = uint16_t(item); }));
    const QStringList prescalers = {QStringLiteral("1 - 1"), QStringLiteral("1 - 5"),
                                    QStringLiteral("1 - 10")};
    // Another prescaler keeps the voltage steps: the boxes that depend on it show other volts.
    boxes.push_back(optionGroup(
        "VoltagePrescalerGroup", "Voltage prescaler", 22018, F::VoltagePrescaler, prescalers, true,
        [prescalers](const R& r) { return itemOf(r.VoltagePrescaler, prescalers); },
        [](R& r, int item) { r.VoltagePrescaler = uint16_t(item); }));

    // Lock.
    SettingsBox lock = makeBox(
        BoxKind::CheckBox, QStringLiteral("SetupLockCheck"), P::Lock, QStringLiteral("Lock"),
        QStringLiteral("Setup-lock"),
        QStringLiteral("Don't confuse this setting with the superlock setting. Setup-lock only "
                       "locks all functions locally on the ZEP-60."),
        22019, F::SetupLock);
    // Any nonzero value counts as locked, but only 1 or 0 is written.
    lock.isChecked = [](const R& r) { return r.SetupLock != 0; };
    lock.setChecked = [](R& r, bool on) { r.SetupLock = on ? 1 : 0; };
    boxes.push_back(std::move(lock));
    return boxes;
}

} // namespace

QString settingsFieldName(SettingsField field) {
    return QString::fromLatin1(fieldNames[static_cast<int>(field)]);
}

std::optional<SettingsField> settingsFieldFromName(const QString& name) {
    for (int i = 0; i < SettingsFieldCount; ++i) {
        // Case is ignored here, unlike in findSettingsBox, but blanks are not removed.
        if (name.compare(QLatin1String(fieldNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<SettingsField>(i);
    }
    return std::nullopt;
}

// Gives the raw stored number, without offsets or scaling. displayText uses it where no box can
// express the value.
uint16_t fieldValue(SettingsField field, const TFunctionDump& r) {
    switch (field) {
    case F::Capacity:
        return r.Capacity;
    case F::ChargedVoltage:
        return r.ChargedVoltage;
    case F::ChargedCurrent:
        return r.ChargedCurrent;
    case F::ChargedTime:
        return r.ChargedTime;
    case F::LowBatteryAlarmOn:
        return r.LowBatteryAlarmOn;
    case F::LowBatteryAlarmOff:
        return r.LowBatteryAlarmOff;
    case F::UnderVoltage:
        return r.UnderVoltage;
    case F::OverVoltage:
        return r.OverVoltage;
    case F::ChargeEfficiency:
        return r.ChargeEfficiency;
    case F::PeukertExponent:
        return r.PeukertExponent;
    case F::ManualTemperature:
        return r.ManualTemperature;
    case F::TemperatureCoefficient:
        return r.TemperatureCoefficient;
    case F::TimeToGoAveraging:
        return r.TimeToGoAveraging;
    case F::CurrentThreshold:
        return r.CurrentThreshold;
    case F::CurrentFilter:
        return r.CurrentFilter;
    case F::VoltagePrescaler:
        return r.VoltagePrescaler;
    case F::BacklightMode:
        return r.BacklightMode;
    case F::ReservedWord:
        return r.ReservedWord;
    case F::DisplayParameters:
        return r.DisplayParameters;
    case F::SetupLock:
        return r.SetupLock;
    }
    return 0;
}

QString settingsPageCaption(SettingsPage page) {
    return QString::fromLatin1(pageCaptions[static_cast<int>(page)]);
}

const std::vector<SettingsGroup>& settingsGroups() {
    // The current filter and the voltage prescaler are missing here because their boxes have an
    // empty group name.
    static const std::vector<SettingsGroup> groups = {
        {P::System, QStringLiteral("Battery"), 0},
        {P::System, QStringLiteral("Temperature measurement"), 22008},
        {P::Alarm, QStringLiteral("Alarm"), 0},
        {P::Readout, QStringLiteral("Display parameter"), 22013},
        {P::Readout, QStringLiteral("Backlight mode"), 22014},
        {P::Processing, QStringLiteral("Current processing"), 0},
        {P::Lock, QStringLiteral("Lock"), 0},
    };
    return groups;
}

const std::vector<SettingsBox>& settingsBoxes() {
    // Built on the first call and constant from then on, so the pointers handed out by
    // findSettingsBox and settingsBoxesOf stay valid while the program runs.
    static const std::vector<SettingsBox> boxes = buildBoxes();
    return boxes;
}

const SettingsBox* findSettingsBox(const QString& name) {
    for (const SettingsBox& b : settingsBoxes()) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

std::vector<const SettingsBox*> settingsBoxesOf(SettingsField field) {
    std::vector<const SettingsBox*> result;
    for (const SettingsBox& b : settingsBoxes()) {
        // Table order is kept. The result is empty for a field without a box, such as
        // ReservedWord.
        if (b.field == field)
            result.push_back(&b);
    }
    return result;
}

uint16_t effectiveDisplayParameters(const TFunctionDump& r) {
    // A stored 0 stands for all seven readings, not for none.
    return r.DisplayParameters == 0 ? 127 : r.DisplayParameters;
}

bool alarmLevelsInOrder(const TFunctionDump& r) {
    // The off level is stored one below what is shown, so >= on the stored values means strictly
    // greater on the shown ones. With 50 as the on level, off at 51 is stored as 50 and passes;
    // off at 50 is stored as 49 and fails. FULL passes with any on level.
    return r.LowBatteryAlarmOff == 100 || r.LowBatteryAlarmOff >= r.LowBatteryAlarmOn;
}

QString alarmOrderMessage() {
    return QStringLiteral(
        "'Low battery alarm on' level must be less then 'Low battery alarm off' level.");
}

namespace {

// The box a radio button enables, if any.
const SettingsBox* boxEnabledBy(const SettingsBox& radioButton) {
    for (const SettingsBox& b : settingsBoxes()) {
        if (b.kind == BoxKind::Edit && b.enabledBy == radioButton.name)
            return &b;
    }
    return nullptr;
}

} // namespace

QString displayText(SettingsField field, const TFunctionDump& r) {
    const auto boxes = settingsBoxesOf(field);
    // Without a box there is no display rule, so the raw number is shown.
    if (boxes.empty())
        return number(fieldValue(field, r));
    const SettingsBox& first = *boxes.front();
    switch (first.kind) {
    case BoxKind::Edit:
        return first.display(r);
    case BoxKind::OptionGroup: {
        const int item = first.selectedItem(r);
        // A value outside the items is shown as its number rather than hidden.
        return item >= 0 ? first.items[item] : number(fieldValue(field, r));
    }
    case BoxKind::RadioButton:
        // The checked button decides the text. Backlight mode 3 checks the timed button, whose
        // seconds box gives "30"; mode 7 has no such box and gives "On". Mode 9 checks no button
        // and falls through to the raw number.
        for (const SettingsBox* b : boxes) {
            if (b->kind != BoxKind::RadioButton || !b->isChecked(r))
                continue;
            if (const SettingsBox* box = boxEnabledBy(*b))
                return box->display(r);
            return b->commandWord;
        }
        return number(fieldValue(field, r));
    case BoxKind::CheckBox: {
        // A lone check box is a switch. Several boxes on one field are bits, shown as their sum,
        // so stored display parameters of 0 appear as 127.
        if (boxes.size() == 1)
            return first.isChecked(r) ? QStringLiteral("On") : QStringLiteral("Off");
        int bits = 0;
        for (const SettingsBox* b : boxes)
            bits |= b->isChecked(r) ? b->bit : 0;
        return number(bits);
    }
    }
    return QString();
}

bool applyEntry(SettingsField field, const QString& text, TFunctionDump& record) {
    const auto boxes = settingsBoxesOf(field);
    // Only the first box's enabled flag is looked at, so a disabled box further on does not block
    // the field.
    if (boxes.empty() || !boxes.front()->enabled)
        return false;
    TFunctionDump r = record; // changed only when the whole rule went through
    const SettingsBox& first = *boxes.front();
    // Used just for comparing words; the entry rules get the text as typed.
    const QString word = sameText(text);
    switch (first.kind) {
    case BoxKind::Edit:
        // Edit rules return no verdict: they clamp, and the entry counts as accepted.
        first.entry(text, r);
        break;
    case BoxKind::OptionGroup: {
        int item = -1;
        for (int i = 0; i < first.items.size() && item < 0; ++i) {
            // Both sides are normalized, so "1-5" finds the item "1 - 5".
            if (sameText(first.items[i]) == word)
                item = i;
        }
        if (item < 0)
            return false;
        first.selectItem(r, item);
        break;
    }
    case BoxKind::RadioButton: {
        const SettingsBox* chosen = nullptr;
        const SettingsBox* numberBox = nullptr;
        for (const SettingsBox* b : boxes) {
            if (b->kind == BoxKind::RadioButton && !b->commandWord.isEmpty() &&
                sameText(b->commandWord) == word)
                chosen = b;
            if (b->kind == BoxKind::Edit)
                numberBox = b;
        }
        // A command word takes precedence over a number. For the backlight, "auto" stores 8, while
        // "25" matches no word, goes to the seconds box and is stored as 3.
        if (chosen)
            chosen->setChecked(r, true);
        else if (numberBox)
            numberBox->entry(text, r);
        else
            return false;
        break;
    }
    case BoxKind::CheckBox:
        if (boxes.size() == 1) {
            if (word == QLatin1String("ON") || word == QLatin1String("1"))
                first.setChecked(r, true);
            else if (word == QLatin1String("OFF") || word == QLatin1String("0"))
                first.setChecked(r, false);
            else
                return false;
        } else {
            int all = 0;
            for (const SettingsBox* b : boxes)
                all |= b->bit;
            bool ok = false;
            // The text must be a whole number no larger than the sum of the bits, so 127 is
            // accepted and 128 is refused.
            const uint value = text.trimmed().toUInt(&ok);
            if (!ok || value > uint(all))
                return false;
            for (const SettingsBox* b : boxes)
                b->setChecked(r, (value & b->bit) != 0);
        }
        break;
    }
    // Every refusal above returns before this line, which leaves the caller's record as it was.
    record = r;
    return true;
}
