/*
 * Turns a history record's raw 16-bit values into names and display text. Callers pick a
 * HistoryField; historyValue is the one place that maps it to a member of the record, and
 * historyText formats what it returns. Nothing is stored between calls, and historyFieldShown is
 * left to the caller: a hidden field still yields its value and text.
 */
#include "config/HistoryFields.h"

#include "link/ChannelText.h"
#include "platform/FixedPointText.h"

namespace {

// Indexed by the enum value, so the order must follow HistoryField exactly.
const char* const historyNames[HistoryFieldCount] = {
    "MeasuredEfficiency", "AverageDischarge", "DeepestDischarge",   "ChargeCycles",
    "Synchronizations",   "FullDischarges",   "UnderVoltageAlarms", "OverVoltageAlarms",
    "HistoryWord8",       "HistoryWord9",
};

// Rounds a / b half away from zero for a >= 0, b > 0, without leaving the integers.
int64_t roundedQuotient(int64_t a, int64_t b) {
    // Doubling both sides keeps half of an odd b exact: 8 / 5 gives (16 + 5) / 10 = 2, 7 / 5 gives
    // 19 / 10 = 1.
    return (2 * a + b) / (2 * b);
}

} // namespace

QString historyFieldName(HistoryField field) {
    return QString::fromLatin1(historyNames[static_cast<int>(field)]);
}

uint16_t historyValue(HistoryField field, const THistoryDump& h) {
    switch (field) {
    case HistoryField::MeasuredEfficiency:
        return h.MeasuredEfficiency;
    case HistoryField::AverageDischarge:
        return h.AverageDischarge;
    case HistoryField::DeepestDischarge:
        return h.DeepestDischarge;
    case HistoryField::ChargeCycles:
        return h.ChargeCycles;
    case HistoryField::Synchronizations:
        return h.Synchronizations;
    case HistoryField::FullDischarges:
        return h.FullDischarges;
    case HistoryField::UnderVoltageAlarms:
        return h.UnderVoltageAlarms;
    case HistoryField::OverVoltageAlarms:
        return h.OverVoltageAlarms;
    case HistoryField::HistoryWord8:
        return h.HistoryWord8;
    case HistoryField::HistoryWord9:
        return h.HistoryWord9;
    }
    // Reached only with a value outside the enumerators.
    return 0;
}

bool historyFieldShown(HistoryField field) {
    return field != HistoryField::HistoryWord8 && field != HistoryField::HistoryWord9;
}

QString historyText(HistoryField field, const THistoryDump& h) {
    const uint16_t v = historyValue(field, h);
    switch (field) {
    // Full scale is 100 percent: 65535 gives 1000, and 32768 gives 500 after rounding.
    case HistoryField::MeasuredEfficiency:
        // v / 65.535 in tenths of a percent, halves away from zero.
        return FormatFixed(int(roundedQuotient(int64_t(v) * 1000, 65535)), 1);
    case HistoryField::AverageDischarge:
    case HistoryField::DeepestDischarge:
        // Amphours in the monitor's tenths, as the amphour channel shows them.
        return monitorValueText(ChAmphours, v);
    default:
        return QString::number(v);
    }
}
