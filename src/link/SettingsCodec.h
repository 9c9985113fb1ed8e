#pragma once
// How the settings and history records travel in monitor messages, and the conversions
// between their raw values and the texts the setup dialog, the batch programmer and zepctl
// show and accept.

#include "link/FunctionDump.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// --- Wire format -------------------------------------------------------------------------
// A number sent in two or three 7-bit groups, most significant first.
inline int twoGroups(const uint8_t* d) {
    return d[0] * 128 + d[1];
}
inline int threeGroups(const uint8_t* d) {
    return d[0] * 16384 + d[1] * 128 + d[2];
}

// Decoded from fixed positions whatever the message's length (the payload buffer is 128 bytes).
TFunctionDump decodeFunctionDump(const uint8_t* payload);
std::array<uint8_t, 24> encodeFunctionDump(const TFunctionDump& record);
THistoryDump decodeHistoryDump(const uint8_t* payload);

// --- Settings fields, in record order ------------------------------------------------------
enum class SettingsField {
    Capacity,
    ChargedVoltage,
    ChargedCurrent,
    ChargedTime,
    LowBatteryAlarmOn,
    LowBatteryAlarmOff,
    UnderVoltage,
    OverVoltage,
    ChargeEfficiency,
    PeukertExponent,
    ManualTemperature,
    TemperatureCoefficient,
    TimeToGoAveraging,
    CurrentThreshold,
    CurrentFilter,
    VoltagePrescaler,
    BacklightMode,
    ReservedWord,
    DisplayParameters,
    SetupLock,
};
inline constexpr int SettingsFieldCount = 20;

QString settingsFieldName(SettingsField field);                          // "Capacity", ...
std::optional<SettingsField> settingsFieldFromName(const QString& name); // case-insensitive
uint16_t fieldValue(SettingsField field, const TFunctionDump& record);

// The option captions of the dialogs.
QStringList voltagePrescalerCaptions(); // "1 - 1", "1 - 5", "1 - 10"
QStringList currentFilterCaptions();    // "50 Hz", "60 Hz"
QStringList displayParameterCaptions(); // "Voltage" .. "Temperature", bit 1 first

// One-line text of a field. For a box this is exactly the box's display text; option fields
// give their caption ("1 - 5", "50 Hz"), ManualTemperature gives "Auto" or the degrees,
// BacklightMode "Off", "On", "Auto" or the seconds, SetupLock "On" or "Off",
// DisplayParameters and ReservedWord the number (DisplayParameters 0 shown as 127).
QString displayText(SettingsField field, const TFunctionDump& record);

// Applies a field's entry rule to a typed text. Boxes follow their rules exactly (clamped,
// never refused); option fields take their captions as displayText gives them (any case, and
// for SetupLock also 1/0) and for ManualTemperature and BacklightMode a number too.
// Returns false, leaving the record unchanged, when an option text matches no caption or the
// field cannot be entered (CurrentFilter, ReservedWord). Throws EConvertError for a box text
// that keeps only a separator; the record is then unchanged.
bool applyEntry(SettingsField field, const QString& text, TFunctionDump& record);

// The two boxes that sit beside radio buttons in the dialogs.
QString manualTemperatureBoxText(const TFunctionDump& record); // "25" when automatic
void applyManualTemperatureBox(const QString& text, TFunctionDump& record);
QString backlightSecondsBoxText(const TFunctionDump& record); // "30" unless timed
void applyBacklightSecondsBox(const QString& text, TFunctionDump& record);

// A record value of 0 means every reading; the dialogs show and send it as 127.
uint16_t effectiveDisplayParameters(const TFunctionDump& record);

// Choosing another prescaler keeps the charged- and alarm-voltage steps; the boxes are then
// rewritten with displayText, so the volts shown change with the factor.
void changePrescaler(TFunctionDump& record, uint16_t prescaler);

// The alarm-on level must lie below the alarm-off level (FULL always passes).
bool alarmLevelsInOrder(const TFunctionDump& record);
QString alarmOrderMessage();

// --- History fields -------------------------------------------------------------------------
enum class HistoryField {
    MeasuredEfficiency,
    AverageDischarge,
    DeepestDischarge,
    ChargeCycles,
    Synchronizations,
    FullDischarges,
    UnderVoltageAlarms,
    OverVoltageAlarms,
    HistoryWord8,
    HistoryWord9,
};
inline constexpr int HistoryFieldCount = 10;

QString historyFieldName(HistoryField field);
uint16_t historyValue(HistoryField field, const THistoryDump& record);
// HistoryWord8 and HistoryWord9 are not shown to the user.
bool historyFieldShown(HistoryField field);
// Percent with one decimal for the efficiency, amphours with one decimal, else the count.
QString historyText(HistoryField field, const THistoryDump& record);
