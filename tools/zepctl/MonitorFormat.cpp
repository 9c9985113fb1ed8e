/*
 * Turns monitor values and records into text and prints nothing itself. The readable forms put one
 * reading or field together at a time; the JSON forms collect key and value pairs and pass them
 * through jsonObject, which nests because its result is itself a valid value. Everything is
 * computed from the arguments, apart from the clock time that opens a readings line.
 */
#include "MonitorFormat.h"

#include "config/HistoryFields.h"
#include "config/SettingsFields.h"
#include "link/ChannelText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTime>

namespace zepctl {

namespace {

QString jsonBool(bool b) {
    return b ? "true" : "false";
}

// {"key": value, ...} in the order given.
QString jsonObject(const QList<QPair<QString, QString>>& members) {
    QStringList parts;
    // Only the key is quoted and escaped here. The value goes in as it stands, so callers must
    // pass finished JSON: a number, a jsonBool word, a jsonString literal or another object.
    for (const auto& [key, value] : members)
        parts << jsonString(key) + ":" + value;
    return "{" + parts.join(",") + "}";
}

} // namespace

QString jsonString(const QString& text) {
    // The text is wrapped in a one-element array so that Qt does the escaping: the text abc
    // becomes ["abc"], and dropping the first and last byte leaves "abc".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)); // strip the brackets
}

QString readingsLine(const MonitorValues& v) {
    // The local time of formatting, not a time carried by the values.
    QString line = QTime::currentTime().toString("HH:mm:ss");
    // Each value right-aligned in a column of its own width and followed by its unit;
    // time-to-go after its name, as hours and minutes.
    const auto column = [&](int channel, const QString& text, int width) {
        // A positive width pads on the left, so "12.80" in width 6 gets one leading space. Longer
        // text is not cut and shifts the rest of the line.
        line += QString("  %1 ").arg(text, width) + QString::fromUtf8(channelFacts(channel).unit);
    };
    column(ChVoltage, monitorValueText(ChVoltage, v.Voltage), 6);
    column(ChCurrent, monitorValueText(ChCurrent, v.Current), 7);
    column(ChAmphours, monitorValueText(ChAmphours, v.Amphours), 7);
    column(ChStateOfCharge, monitorValueText(ChStateOfCharge, v.StateOfCharge), 5);
    line += QString("  TTG %1").arg(monitorValueText(ChTimeToGo, v.TimeToGo), 6);
    // Dashes while the monitor has no temperature sensor.
    column(ChTemperature,
           v.StatusBit11 ? QStringLiteral("--.--") : monitorValueText(ChTemperature, v.Temperature),
           6);
    QStringList flags;
    const std::pair<bool, int> bits[] = {{v.StatusBit2, 2}, {v.StatusBit3, 3}, {v.StatusBit4, 4},
                                         {v.StatusBit6, 6}, {v.StatusBit7, 7}, {v.StatusBit11, 11}};
    // Only set bits are listed, by number: bits 2 and 7 give "status 2,7", and with none set the
    // word is left out too.
    for (const auto& [set, bit] : bits)
        if (set)
            flags << QString::number(bit);
    if (!flags.isEmpty())
        line += "  status " + flags.join(',');
    if (v.SuperLockActive)
        line += "  super lock";
    return line;
}

// Numbers are the stored integers, without the scaling or units of the readable line. Temperature
// is written even when StatusBit11 is set, where readingsLine shows dashes, so a consumer has to
// check that flag.
QString readingsJson(const MonitorValues& v, bool monitorPresent) {
    const auto n = [](qint64 x) { return QString::number(x); };
    return jsonObject({{"Voltage", n(v.Voltage)},
                       {"Current", n(v.Current)},
                       {"Amphours", n(v.Amphours)},
                       {"KiloWatthours", n(v.KiloWatthours)},
                       {"StateOfCharge", n(v.StateOfCharge)},
                       {"TimeToGo", n(v.TimeToGo)},
                       {"Temperature", n(v.Temperature)},
                       {"StatusBit2", jsonBool(v.StatusBit2)},
                       {"StatusBit3", jsonBool(v.StatusBit3)},
                       {"StatusBit4", jsonBool(v.StatusBit4)},
                       {"StatusBit6", jsonBool(v.StatusBit6)},
                       {"StatusBit7", jsonBool(v.StatusBit7)},
                       {"SuperLockActive", jsonBool(v.SuperLockActive)},
                       {"StatusBit11", jsonBool(v.StatusBit11)},
                       {"MonitorPresent", jsonBool(monitorPresent)}});
}

QStringList settingsLines(const TFunctionDump& record) {
    QStringList lines;
    for (int i = 0; i < SettingsFieldCount; ++i) {
        // The cast relies on the fields being numbered from 0 without gaps. Line i belongs to
        // field i, and setSettings uses that to pick out the fields it was given, so no line may
        // be skipped here.
        const auto f = SettingsField(i);
        lines << settingsFieldName(f) + "=" + displayText(f, record);
    }
    return lines;
}

QString settingsJson(const TFunctionDump& record) {
    QList<QPair<QString, QString>> raw, text;
    for (int i = 0; i < SettingsFieldCount; ++i) {
        const auto f = SettingsField(i);
        raw.append({settingsFieldName(f), QString::number(fieldValue(f, record))});
        text.append({settingsFieldName(f), jsonString(displayText(f, record))});
    }
    return jsonObject({{"raw", jsonObject(raw)}, {"text", jsonObject(text)}});
}

QStringList historyLines(const THistoryDump& record) {
    QStringList lines;
    for (int i = 0; i < HistoryFieldCount; ++i) {
        const auto f = HistoryField(i);
        // Hidden fields are skipped, so a line's position is not its field number here, unlike in
        // settingsLines.
        if (historyFieldShown(f))
            lines << historyFieldName(f) + "=" + historyText(f, record);
    }
    return lines;
}

QString historyJson(const THistoryDump& record) {
    QList<QPair<QString, QString>> raw, text;
    for (int i = 0; i < HistoryFieldCount; ++i) {
        const auto f = HistoryField(i);
        raw.append({historyFieldName(f), QString::number(historyValue(f, record))});
        // A hidden field still has its integer under "raw"; only its text is left out.
        if (historyFieldShown(f))
            text.append({historyFieldName(f), jsonString(historyText(f, record))});
    }
    return jsonObject({{"raw", jsonObject(raw)}, {"text", jsonObject(text)}});
}

} // namespace zepctl
