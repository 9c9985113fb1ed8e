#pragma once
// The monitor settings boxes as one table. The setup dialog and the batch programmer show the
// same five pages of boxes; each row here is one box of them: where it sits, what it says,
// which field of the settings record it shows, how it shows it and how a typed text or a
// click changes the record, and which other boxes it enables or rewrites. The dialogs build
// their pages from these rows, and zepctl reads and writes the settings through the same
// rules (displayText, applyEntry), so all three agree.

#include "link/FunctionDump.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// --- Settings record fields, in record order --------------------------------------------------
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

// --- Pages, group boxes and boxes -------------------------------------------------------------
enum class SettingsPage { System, Alarm, Readout, Processing, Lock };
inline constexpr int SettingsPageCount = 5;
QString settingsPageCaption(SettingsPage page); // the tab's caption: "System", "Alarm", ...

// The help context of the setup dialog itself (its Help button).
inline constexpr int SetupDialogHelpContext = 22000;

// A group box on a page; its boxes name it by caption. In table order within each page.
struct SettingsGroup {
    SettingsPage page;
    QString caption;     // "Battery", "Temperature measurement", ...
    int helpContext = 0; // 0: the group has none of its own
};
const std::vector<SettingsGroup>& settingsGroups();

enum class BoxKind {
    Edit,        // one-line text box, a caption label before it and optionally a label after it
    CheckBox,    // a check box captioned with its text
    RadioButton, // one radio button of its group box (the group box is the radio group)
    OptionGroup, // a captioned group of option buttons that is one control (items)
};

// One box. Members that do not apply to its kind stay empty.
struct SettingsBox {
    QString name; // unique and stable; the control's object name
    SettingsPage page = SettingsPage::System;
    QString group; // caption of its group box; empty: the box sits on the page itself
    BoxKind kind = BoxKind::Edit;
    QString caption;     // Edit: label before the box (may be empty: its radio button names it);
                         // CheckBox, RadioButton: its text; OptionGroup: the group's caption
    QString hint;        // tool tip; empty for none
    int helpContext = 0; // the box's own, or its group's when it has none
    SettingsField field = SettingsField::Capacity;
    bool enabled = true; // false: shown, never changed by the user (KiloWattHours, filter)

    // Edit: the box text for a record, and the entry rule applied when the user leaves the
    // box (parsed leniently and clamped, never refused; throws EConvertError when the text
    // keeps only a separator, leaving the record as it was). The box is then rewritten with
    // display.
    std::function<QString(const TFunctionDump&)> display;
    std::function<void(const QString& text, TFunctionDump&)> entry;
    QString trailingLabel; // Edit: label after the box ("seconds"); clicking it acts as a
                           // click on the radio button of enabledBy
    // Edit: the radio button (by name) that enables this box; empty: always enabled. Selecting
    // that radio button enables the box and applies its entry rule to the text it holds;
    // selecting another radio button of the same group disables it.
    QString enabledBy;
    // Edit: a field whose change rewrites this box with display (the voltages follow the
    // prescaler).
    std::optional<SettingsField> dependsOn;

    // CheckBox, RadioButton: whether the record checks it. CheckBox: setChecked(record, ticked)
    // is the click. RadioButton: setChecked(record, true) is the selection; empty when the box
    // that the radio button enables supplies the value.
    std::function<bool(const TFunctionDump&)> isChecked;
    std::function<void(TFunctionDump&, bool checked)> setChecked;
    uint16_t bit = 0;    // CheckBox of a bit set: the bit it stands for (else 0)
    QString commandWord; // RadioButton: the word zepctl takes and shows for it ("Auto")

    // OptionGroup: the items in order, the record's item (-1 when none fits) and the choice.
    QStringList items;
    std::function<int(const TFunctionDump&)> selectedItem;
    std::function<void(TFunctionDump&, int item)> selectItem;
};

// Every box, page by page in tab order, within a page in the order the dialog shows them.
const std::vector<SettingsBox>& settingsBoxes();
const SettingsBox* findSettingsBox(const QString& name);
// The boxes that show a field (several for radio buttons and bit check boxes).
std::vector<const SettingsBox*> settingsBoxesOf(SettingsField field);

// --- Whole-record rules ------------------------------------------------------------------------
// A record value of 0 means every reading; the dialogs show and send it as 127.
uint16_t effectiveDisplayParameters(const TFunctionDump& record);

// The alarm-on level must lie below the alarm-off level (FULL always passes). The dialog checks
// this on OK and then shows alarmOrderMessage on the page of alarmOrderBox, focused there.
bool alarmLevelsInOrder(const TFunctionDump& record);
QString alarmOrderMessage();
inline const char* const alarmOrderBox = "LowBatteryAlarmOnEdit";

// --- One text per field (zepctl) ----------------------------------------------------------------
// The field's boxes read as one text: an edit box gives its text; radio buttons the command
// word of the checked one or the text of the box it enables ("Auto", "Off", "30", "20"); an
// option group its item ("1 - 5"); a check box "On" or "Off"; bit check boxes the number of
// the checked bits (a record's 0 thus shows as 127); a field without box the number.
QString displayText(SettingsField field, const TFunctionDump& record);

// Applies a text to a field through its boxes: an edit box's entry rule; a radio button's
// command word (any case), else a number through the box a radio button enables; an option
// group's item (any case, blanks ignored); a check box On/Off or 1/0; bit check boxes a number
// of at most all their bits. Returns false, leaving the record unchanged, when the text fits
// none of these or the field cannot be changed (CurrentFilter, ReservedWord). Throws
// EConvertError for a box text that keeps only a separator; the record is then unchanged.
bool applyEntry(SettingsField field, const QString& text, TFunctionDump& record);
