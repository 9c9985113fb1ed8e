#include "link/SettingsCodec.h"

#include "link/CommonRoutines.h"

#include <algorithm>

namespace {

// Rounds a / b half away from zero for a >= 0, b > 0, without leaving the integers.
int64_t roundedQuotient(int64_t a, int64_t b) {
    return (2 * a + b) / (2 * b);
}

// The monitor keeps the charged- and alarm-voltage steps in 8 bits, so the typed volts are
// also held below the voltage of step 255 (this only bites with the 1-5 and 1-10 prescalers).
int64_t chargedVoltageTop(int f) {
    return std::min<int64_t>(330 * f, 80 + 255 * f);
}
int64_t underVoltageTop(int f) {
    return std::min<int64_t>(330 * f, 80 + 254 * f);
}
int64_t overVoltageTop(int f) {
    return std::min<int64_t>(350 * f, 100 + 254 * f);
}

QString sameText(const QString& text) {
    return text.simplified().remove(QLatin1Char(' ')).toUpper();
}

int captionIndex(const QStringList& captions, const QString& text) {
    for (int i = 0; i < captions.size(); ++i) {
        if (sameText(captions[i]) == sameText(text))
            return i;
    }
    return -1;
}

const char* const fieldNames[SettingsFieldCount] = {
    "Capacity",          "ChargedVoltage",     "ChargedCurrent",    "ChargedTime",
    "LowBatteryAlarmOn", "LowBatteryAlarmOff", "UnderVoltage",      "OverVoltage",
    "ChargeEfficiency",  "PeukertExponent",    "ManualTemperature", "TemperatureCoefficient",
    "TimeToGoAveraging", "CurrentThreshold",   "CurrentFilter",     "VoltagePrescaler",
    "BacklightMode",     "ReservedWord",       "DisplayParameters", "SetupLock",
};

const char* const historyNames[HistoryFieldCount] = {
    "MeasuredEfficiency", "AverageDischarge", "DeepestDischarge",   "ChargeCycles",
    "Synchronizations",   "FullDischarges",   "UnderVoltageAlarms", "OverVoltageAlarms",
    "HistoryWord8",       "HistoryWord9",
};

} // namespace

TFunctionDump decodeFunctionDump(const uint8_t* d) {
    TFunctionDump r;
    r.Capacity = uint16_t(twoGroups(d) & 0x7FF);
    r.ChargedVoltage = uint16_t(twoGroups(d + 2) & 0xFF);
    r.ChargedCurrent = uint8_t(d[4] & 0x1F);
    r.ChargedTime = uint8_t(d[5] & 3);
    r.LowBatteryAlarmOn = uint16_t(d[6] & 0x7F);
    r.LowBatteryAlarmOff = uint16_t(d[7] & 0x7F);
    r.UnderVoltage = uint16_t(twoGroups(d + 8) & 0xFF);
    r.OverVoltage = uint8_t(twoGroups(d + 10) & 0xFF);
    r.ChargeEfficiency = uint8_t(d[12] & 0x3F);
    r.PeukertExponent = uint8_t(d[13] & 0x3F);
    r.ManualTemperature = uint8_t(d[14] & 0x3F);
    r.TemperatureCoefficient = uint8_t(d[15] & 0x1F);
    r.TimeToGoAveraging = uint8_t(d[16] & 0x0F);
    r.CurrentThreshold = d[17];
    r.CurrentFilter = d[18];
    r.VoltagePrescaler = uint16_t(d[19] & 0x7F);
    r.BacklightMode = uint16_t(d[20] & 0x7F);
    r.ReservedWord = uint16_t(d[21] & 0x7F);
    r.DisplayParameters = uint16_t(d[22] & 0x7F);
    r.SetupLock = uint8_t(d[23] & 1);
    return r;
}

std::array<uint8_t, 24> encodeFunctionDump(const TFunctionDump& r) {
    std::array<uint8_t, 24> e{};
    auto low7 = [](unsigned v) { return uint8_t(v & 0x7F); };
    e[0] = low7(r.Capacity >> 7);
    e[1] = low7(r.Capacity);
    e[2] = low7(r.ChargedVoltage >> 7);
    e[3] = low7(r.ChargedVoltage);
    e[4] = low7(r.ChargedCurrent);
    e[5] = low7(r.ChargedTime);
    e[6] = low7(r.LowBatteryAlarmOn);
    e[7] = low7(r.LowBatteryAlarmOff);
    e[8] = low7(r.UnderVoltage >> 7);
    e[9] = low7(r.UnderVoltage);
    e[10] = uint8_t(r.OverVoltage >> 7);
    e[11] = low7(r.OverVoltage);
    e[12] = low7(r.ChargeEfficiency);
    e[13] = low7(r.PeukertExponent);
    e[14] = low7(r.ManualTemperature);
    e[15] = low7(r.TemperatureCoefficient);
    e[16] = low7(r.TimeToGoAveraging);
    e[17] = low7(r.CurrentThreshold);
    e[18] = low7(r.CurrentFilter);
    e[19] = low7(r.VoltagePrescaler);
    e[20] = low7(r.BacklightMode);
    e[21] = low7(r.ReservedWord);
    e[22] = low7(r.DisplayParameters);
    e[23] = r.SetupLock != 0 ? 1 : 0;
    return e;
}

THistoryDump decodeHistoryDump(const uint8_t* d) {
    THistoryDump h;
    h.MeasuredEfficiency = uint16_t(threeGroups(d) % 65536);
    h.AverageDischarge = uint16_t(threeGroups(d + 3) % 65536);
    h.DeepestDischarge = uint16_t(threeGroups(d + 6) % 65536);
    h.ChargeCycles = uint16_t(twoGroups(d + 9));
    h.Synchronizations = uint16_t(twoGroups(d + 11));
    h.FullDischarges = uint16_t(twoGroups(d + 13));
    h.UnderVoltageAlarms = uint16_t(twoGroups(d + 15));
    h.OverVoltageAlarms = uint16_t(twoGroups(d + 17));
    h.HistoryWord8 = uint16_t(threeGroups(d + 19) % 65536);
    h.HistoryWord9 = uint16_t(threeGroups(d + 22) % 65536);
    return h;
}

QString settingsFieldName(SettingsField field) {
    return QString::fromLatin1(fieldNames[static_cast<int>(field)]);
}

std::optional<SettingsField> settingsFieldFromName(const QString& name) {
    for (int i = 0; i < SettingsFieldCount; ++i) {
        if (name.compare(QLatin1String(fieldNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<SettingsField>(i);
    }
    return std::nullopt;
}

uint16_t fieldValue(SettingsField field, const TFunctionDump& r) {
    switch (field) {
    case SettingsField::Capacity:
        return r.Capacity;
    case SettingsField::ChargedVoltage:
        return r.ChargedVoltage;
    case SettingsField::ChargedCurrent:
        return r.ChargedCurrent;
    case SettingsField::ChargedTime:
        return r.ChargedTime;
    case SettingsField::LowBatteryAlarmOn:
        return r.LowBatteryAlarmOn;
    case SettingsField::LowBatteryAlarmOff:
        return r.LowBatteryAlarmOff;
    case SettingsField::UnderVoltage:
        return r.UnderVoltage;
    case SettingsField::OverVoltage:
        return r.OverVoltage;
    case SettingsField::ChargeEfficiency:
        return r.ChargeEfficiency;
    case SettingsField::PeukertExponent:
        return r.PeukertExponent;
    case SettingsField::ManualTemperature:
        return r.ManualTemperature;
    case SettingsField::TemperatureCoefficient:
        return r.TemperatureCoefficient;
    case SettingsField::TimeToGoAveraging:
        return r.TimeToGoAveraging;
    case SettingsField::CurrentThreshold:
        return r.CurrentThreshold;
    case SettingsField::CurrentFilter:
        return r.CurrentFilter;
    case SettingsField::VoltagePrescaler:
        return r.VoltagePrescaler;
    case SettingsField::BacklightMode:
        return r.BacklightMode;
    case SettingsField::ReservedWord:
        return r.ReservedWord;
    case SettingsField::DisplayParameters:
        return r.DisplayParameters;
    case SettingsField::SetupLock:
        return r.SetupLock;
    }
    return 0;
}

QStringList voltagePrescalerCaptions() {
    return {QStringLiteral("1 - 1"), QStringLiteral("1 - 5"), QStringLiteral("1 - 10")};
}
QStringList currentFilterCaptions() {
    return {QStringLiteral("50 Hz"), QStringLiteral("60 Hz")};
}
QStringList displayParameterCaptions() {
    return {QStringLiteral("Voltage"),         QStringLiteral("Current"),
            QStringLiteral("AmpHours"),        QStringLiteral("KiloWattHours"),
            QStringLiteral("State-of-charge"), QStringLiteral("Time-to-go"),
            QStringLiteral("Temperature")};
}

uint16_t effectiveDisplayParameters(const TFunctionDump& r) {
    return r.DisplayParameters == 0 ? 127 : r.DisplayParameters;
}

QString displayText(SettingsField field, const TFunctionDump& r) {
    const int f = r.PrescalerFactor();
    auto number = [](int v) { return QString::number(v); };
    auto caption = [&](const QStringList& captions, int v) {
        return v >= 0 && v < captions.size() ? captions[v] : number(v);
    };
    switch (field) {
    case SettingsField::Capacity:
        return number(r.Capacity);
    case SettingsField::ChargedVoltage:
        return FormatFixed(f * r.ChargedVoltage + 80, 1);
    case SettingsField::ChargedCurrent:
        return FormatFixed((r.ChargedCurrent + 1) * 5, 1);
    case SettingsField::ChargedTime:
        return number(r.ChargedTime + 1);
    case SettingsField::ChargeEfficiency:
        if (r.ChargeEfficiency == 50)
            return QStringLiteral("AU");
        if (r.ChargeEfficiency == 51)
            return QStringLiteral("A90");
        return number(r.ChargeEfficiency + 50);
    case SettingsField::PeukertExponent:
        return FormatFixed(r.PeukertExponent + 100, 2);
    case SettingsField::TemperatureCoefficient:
        return r.TemperatureCoefficient == 0 ? QStringLiteral("OFF")
                                             : FormatFixed(r.TemperatureCoefficient * 5, 2);
    case SettingsField::ManualTemperature:
        return r.ManualTemperature == 51 ? QStringLiteral("Auto") : number(r.ManualTemperature);
    case SettingsField::LowBatteryAlarmOn:
        return number(r.LowBatteryAlarmOn);
    case SettingsField::LowBatteryAlarmOff:
        return r.LowBatteryAlarmOff == 100 ? QStringLiteral("FULL")
                                           : number(r.LowBatteryAlarmOff + 1);
    case SettingsField::UnderVoltage:
        return r.UnderVoltage == 0 ? QStringLiteral("OFF")
                                   : FormatFixed(f * (r.UnderVoltage - 1) + 80, 1);
    case SettingsField::OverVoltage:
        return r.OverVoltage == 0 ? QStringLiteral("OFF")
                                  : FormatFixed(f * (r.OverVoltage - 1) + 100, 1);
    case SettingsField::BacklightMode:
        switch (r.BacklightMode) {
        case 0:
            return QStringLiteral("Off");
        case 7:
            return QStringLiteral("On");
        case 8:
            return QStringLiteral("Auto");
        default:
            return r.BacklightMode <= 6 ? number(r.BacklightMode * 10) : number(r.BacklightMode);
        }
    case SettingsField::CurrentThreshold:
        return FormatFixed(r.CurrentThreshold, 1);
    case SettingsField::TimeToGoAveraging:
        return number(r.TimeToGoAveraging * 3);
    case SettingsField::CurrentFilter:
        return caption(currentFilterCaptions(), r.CurrentFilter);
    case SettingsField::VoltagePrescaler:
        return caption(voltagePrescalerCaptions(), r.VoltagePrescaler);
    case SettingsField::ReservedWord:
        return number(r.ReservedWord);
    case SettingsField::DisplayParameters:
        return number(effectiveDisplayParameters(r));
    case SettingsField::SetupLock:
        return r.SetupLock != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    }
    return QString();
}

QString manualTemperatureBoxText(const TFunctionDump& r) {
    return r.ManualTemperature == 51 ? QStringLiteral("25") : QString::number(r.ManualTemperature);
}

void applyManualTemperatureBox(const QString& text, TFunctionDump& r) {
    r.ManualTemperature = uint8_t(Clamp64(ParseFixed(text, 0), 0, 50));
}

QString backlightSecondsBoxText(const TFunctionDump& r) {
    return r.BacklightMode >= 1 && r.BacklightMode <= 6 ? QString::number(r.BacklightMode * 10)
                                                        : QStringLiteral("30");
}

void applyBacklightSecondsBox(const QString& text, TFunctionDump& r) {
    const int64_t s = Clamp64(ParseFixed(text, 0), 10, 60);
    r.BacklightMode = uint16_t(roundedQuotient(s, 10));
}

void changePrescaler(TFunctionDump& r, uint16_t prescaler) {
    r.VoltagePrescaler = prescaler;
}

bool applyEntry(SettingsField field, const QString& text, TFunctionDump& record) {
    TFunctionDump r = record; // changed only when the whole rule went through
    const int f = r.PrescalerFactor();
    const QString up = text.toUpper();
    switch (field) {
    case SettingsField::Capacity:
        r.Capacity = uint16_t(Clamp64(ParseFixed(text, 0), 20, 2000));
        break;
    case SettingsField::ChargedVoltage: {
        const int64_t t = Clamp64(ParseFixed(text, 1), 80, chargedVoltageTop(f));
        r.ChargedVoltage = uint16_t(roundedQuotient(t - 80, f));
        break;
    }
    case SettingsField::ChargedCurrent: {
        const int64_t t = Clamp64(ParseFixed(text, 1), 5, 100);
        r.ChargedCurrent = uint8_t(roundedQuotient(t, 5) - 1);
        break;
    }
    case SettingsField::ChargedTime:
        r.ChargedTime = uint8_t(Clamp64(ParseFixed(text, 0), 1, 4) - 1);
        break;
    case SettingsField::ChargeEfficiency:
        if (TextContains(QStringLiteral("AU"), up))
            r.ChargeEfficiency = 50;
        else if (TextContains(QStringLiteral("A90"), up))
            r.ChargeEfficiency = 51;
        else
            r.ChargeEfficiency = uint8_t(Clamp64(ParseFixed(text, 0), 50, 99) - 50);
        break;
    case SettingsField::PeukertExponent:
        r.PeukertExponent = uint8_t(Clamp64(ParseFixed(text, 2), 100, 150) - 100);
        break;
    case SettingsField::TemperatureCoefficient:
        if (TextContains(QStringLiteral("OFF"), up)) {
            r.TemperatureCoefficient = 0;
        } else {
            const int64_t t = Clamp64(ParseFixed(text, 2), 5, 95);
            r.TemperatureCoefficient = uint8_t(roundedQuotient(t, 5));
        }
        break;
    case SettingsField::ManualTemperature:
        if (sameText(text) == QLatin1String("AUTO"))
            r.ManualTemperature = 51;
        else
            applyManualTemperatureBox(text, r);
        break;
    case SettingsField::LowBatteryAlarmOn:
        r.LowBatteryAlarmOn = uint16_t(Clamp64(ParseFixed(text, 0), 0, 99));
        break;
    case SettingsField::LowBatteryAlarmOff:
        if (TextContains(QStringLiteral("FULL"), up))
            r.LowBatteryAlarmOff = 100;
        else
            r.LowBatteryAlarmOff = uint16_t(Clamp64(ParseFixed(text, 0), 1, 100) - 1);
        break;
    case SettingsField::UnderVoltage:
        if (TextContains(QStringLiteral("OFF"), up)) {
            r.UnderVoltage = 0;
        } else {
            const int64_t t = Clamp64(ParseFixed(text, 1), 80, underVoltageTop(f));
            r.UnderVoltage = uint16_t(roundedQuotient(t - 80, f) + 1);
        }
        break;
    case SettingsField::OverVoltage:
        if (TextContains(QStringLiteral("OFF"), up)) {
            r.OverVoltage = 0;
        } else {
            const int64_t t = Clamp64(ParseFixed(text, 1), 100, overVoltageTop(f));
            r.OverVoltage = uint8_t((roundedQuotient(t - 100, f) + 1) & 0xFF);
        }
        break;
    case SettingsField::BacklightMode: {
        const QString word = sameText(text);
        if (word == QLatin1String("OFF"))
            r.BacklightMode = 0;
        else if (word == QLatin1String("ON"))
            r.BacklightMode = 7;
        else if (word == QLatin1String("AUTO"))
            r.BacklightMode = 8;
        else
            applyBacklightSecondsBox(text, r);
        break;
    }
    case SettingsField::CurrentThreshold:
        r.CurrentThreshold = uint16_t(Clamp64(ParseFixed(text, 1), 0, 20));
        break;
    case SettingsField::TimeToGoAveraging: {
        const int64_t m = Clamp64(ParseFixed(text, 0), 0, 12);
        r.TimeToGoAveraging = uint8_t(roundedQuotient(m, 3));
        break;
    }
    case SettingsField::VoltagePrescaler: {
        const int index = captionIndex(voltagePrescalerCaptions(), text);
        if (index < 0)
            return false;
        changePrescaler(r, uint16_t(index));
        break;
    }
    case SettingsField::DisplayParameters: {
        bool ok = false;
        const uint value = text.trimmed().toUInt(&ok);
        if (!ok || value > 127)
            return false;
        r.DisplayParameters = uint16_t(value);
        break;
    }
    case SettingsField::SetupLock: {
        const QString word = sameText(text);
        if (word == QLatin1String("ON") || word == QLatin1String("1"))
            r.SetupLock = 1;
        else if (word == QLatin1String("OFF") || word == QLatin1String("0"))
            r.SetupLock = 0;
        else
            return false;
        break;
    }
    case SettingsField::CurrentFilter:
    case SettingsField::ReservedWord:
        return false;
    }
    record = r;
    return true;
}

bool alarmLevelsInOrder(const TFunctionDump& r) {
    return r.LowBatteryAlarmOff == 100 || r.LowBatteryAlarmOff >= r.LowBatteryAlarmOn;
}

QString alarmOrderMessage() {
    return QStringLiteral(
        "'Low battery alarm on' level must be less then 'Low battery alarm off' level.");
}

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
    return 0;
}

bool historyFieldShown(HistoryField field) {
    return field != HistoryField::HistoryWord8 && field != HistoryField::HistoryWord9;
}

QString historyText(HistoryField field, const THistoryDump& h) {
    const uint16_t v = historyValue(field, h);
    switch (field) {
    case HistoryField::MeasuredEfficiency:
        // v / 65.535 in tenths of a percent, halves away from zero.
        return FormatFixed(int(roundedQuotient(int64_t(v) * 1000, 65535)), 1);
    case HistoryField::AverageDischarge:
    case HistoryField::DeepestDischarge:
        return FormatFixed(v, 1);
    default:
        return QString::number(v);
    }
}
