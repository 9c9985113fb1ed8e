#pragma once
// The fields of the monitor's history record and how the history dialog and zepctl show them.

#include "link/FunctionDump.h"

#include <QString>
#include <cstdint>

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
