/*
 * Builds the JSON texts for MQTT: the state message with the monitor's current values, and the
 * discovery messages that tell a receiver how to read it. stateFields supplies the keys and values
 * that statePayload joins, and discoveredValues supplies the table that discoveryConfigs expands.
 * The two sides meet only in the key names, so a key renamed in one list must be renamed in the
 * other.
 */
#include "MonitorPayload.h"

#include "link/ChannelText.h"
#include "platform/FixedPointText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zepctl {

namespace {

// Bare JSON literals: statePayload inserts them without quotes, so they arrive as booleans and not
// as strings.
QString jsonBool(bool b) {
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QList<StateField> stateFields(const MonitorValues& v) {
    // The channel table's numbers with the monitor's decimals: a full stop for JSON, time-to-go
    // in minutes.
    const auto number = [](int channel, qint64 value) {
        return channelNumber(channel, value, channelFacts(channel).decimals);
    };
    // Each value is finished JSON text, and the list order is the order in the message. Fields
    // without an entry in discoveredValues, such as backlight, are still sent but are not
    // announced.
    return {
        {"voltage", number(ChVoltage, v.Voltage)},
        {"current", number(ChCurrent, v.Current)},
        {"amphours", number(ChAmphours, v.Amphours)},
        {"state_of_charge", number(ChStateOfCharge, v.StateOfCharge)},
        {"time_to_go", number(ChTimeToGo, v.TimeToGo)},
        // The monitor shows dashes instead of a temperature while status bit 11 is set.
        {"temperature",
         v.StatusBit11 ? QStringLiteral("null") : number(ChTemperature, v.Temperature)},
        {"alarm", jsonBool(v.StatusBit2)},
        {"synchronized", jsonBool(v.StatusBit3)},
        {"backlight", jsonBool(v.StatusBit4)},
        {"undervoltage_alarm", jsonBool(v.StatusBit6)},
        {"overvoltage_alarm", jsonBool(v.StatusBit7)},
        {"super_lock", jsonBool(v.SuperLockActive)},
        {"temperature_unavailable", jsonBool(v.StatusBit11)},
    };
}

// Joined by hand, without escaping, so keys and values must need none. Each field ends with a
// comma, which is valid only because the timestamp always follows as the last member. The time is
// sent in UTC: an arrival at 14:00:00.250 in a UTC+2 zone ends in T12:00:00.250Z.
QByteArray statePayload(const MonitorValues& v, const QDateTime& arrived) {
    QByteArray json = "{";
    for (const StateField& f : stateFields(v))
        json += '"' + f.key.toLatin1() + "\":" + f.json.toLatin1() + ',';
    json += "\"timestamp\":\"" + arrived.toUTC().toString(Qt::ISODateWithMs).toLatin1() + "\"}";
    return json;
}

const QList<DiscoveredValue>& discoveredValues() {
    // A sensor shows its channel's unit and decimals.
    const auto sensor = [](const char* key, int channel, const char* name,
                           const char* deviceClass) {
        // The decimals come from the same channel table that stateFields uses, so the announced
        // precision matches the number sent.
        const ChannelFacts& facts = channelFacts(channel);
        return DiscoveredValue{key, "sensor", name, deviceClass, facts.unit, facts.decimals};
    };
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<DiscoveredValue> values = {
        sensor("voltage", ChVoltage, "Voltage", "voltage"),
        sensor("current", ChCurrent, "Current", "current"),
        sensor("amphours", ChAmphours, "Amphours", nullptr),
        sensor("state_of_charge", ChStateOfCharge, "State of charge", "battery"),
        sensor("time_to_go", ChTimeToGo, "Time to go", "duration"),
        sensor("temperature", ChTemperature, "Temperature", "temperature"),
        // The alarm contact (closed on a low battery, under- or over-voltage alarm) and the two
        // voltage alarms that light the voltage window's indicators.
        {"alarm", "binary_sensor", "Alarm", "problem", nullptr, 0},
        {"undervoltage_alarm", "binary_sensor", "Under-voltage alarm", "problem", nullptr, 0},
        {"overvoltage_alarm", "binary_sensor", "Over-voltage alarm", "problem", nullptr, 0},
    };
    return values;
}

QList<RetainedMessage> discoveryConfigs(const MqttTopics& topics, int firmwareVersion) {
    // The same device object goes into every config, so a receiver can group all the values under
    // one device by its identifier.
    QJsonObject device{
        {"identifiers", QJsonArray{"zeplink_" + topics.id}},
        {"name",
         topics.id == "zep60" ? QStringLiteral("ZEP-60 battery monitor") : "ZEP-60 " + topics.id},
        {"manufacturer", "Kestrel Electronics"},
        {"model", "ZEP-60"},
    };
    // A version of zero or below counts as unknown, and the entry is left out.
    if (firmwareVersion > 0)
        device["sw_version"] = FormatFixed(firmwareVersion, 2);

    QList<RetainedMessage> configs;
    // The unique id joins the topic id and the key: id "zep60" with key "voltage" gives
    // "zeplink_zep60_voltage". Changing either part makes a receiver see a new entity.
    for (const DiscoveredValue& d : discoveredValues()) {
        const QString key = QString::fromLatin1(d.key);
        QJsonObject config{
            {"name", QString::fromUtf8(d.name)},
            {"unique_id", "zeplink_" + topics.id + "_" + key},
            {"state_topic", topics.state()},
            {"availability_topic", topics.availability()},
            {"payload_available", QString::fromLatin1(kOnline)},
            {"payload_not_available", QString::fromLatin1(kOffline)},
            {"device", device},
        };
        // A null device class, as for the amphours, leaves the entry out instead of sending an
        // empty one.
        if (d.deviceClass)
            config["device_class"] = QString::fromLatin1(d.deviceClass);
        if (QLatin1String(d.component) == "sensor") {
            config["value_template"] = "{{ value_json." + key + " }}";
            config["unit_of_measurement"] = QString::fromUtf8(d.unit);
            config["state_class"] = "measurement";
            config["suggested_display_precision"] = d.precision;
        } else {
            // The template turns the JSON boolean into the words ON and OFF, which must equal
            // payload_on and payload_off below.
            config["value_template"] = "{{ 'ON' if value_json." + key + " else 'OFF' }}";
            config["payload_on"] = "ON";
            config["payload_off"] = "OFF";
        }
        configs.append({topics.discovery(QString::fromLatin1(d.component), key),
                        QJsonDocument(config).toJson(QJsonDocument::Compact)});
    }
    return configs;
}

} // namespace zepctl
