// The texts `zepctl monitor publish` sends: exact decimal numbers from the monitor's fixed-point
// values, the flags, the timestamp, discovery configs that fit the state object, and the topic
// and id rules.

#include "MonitorPayload.h"
#include "MqttTopics.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace zepctl;

namespace {

// Returns the raw JSON text, not a parsed number, so that "12.75" and "12.750" count as different.
// A key that is absent gives a text no value can have, which makes the failure readable.
QString field(const MonitorValues& v, const QString& key) {
    for (const StateField& f : stateFields(v))
        if (f.key == key)
            return f.json;
    return "(missing)";
}

// Each row: values set, the member expected and its exact text. Values a binary floating
// point cannot hold (12.75 is fine, 0.1 and -10.4 are not) come out digit for digit.
TEST(MonitorPayload, NumbersAreTheFixedPointValuesScaledExactly) {
    // The lambdas in the table capture nothing, so they convert to plain function pointers. Each
    // one sets just the member its row is about.
    struct Case {
        void (*set)(MonitorValues&);
        const char* key;
        const char* text;
    };
    // Voltage, current and temperature have two decimals, amphours and state of charge one, and
    // time to go none. The small negative row guards the sign: -5 divided by 100 is 0 in whole
    // numbers, which has no sign, so "-0.05" needs it added separately. 65535 is the largest
    // 16-bit value and must not turn negative.
    const Case cases[] = {
        {[](MonitorValues& v) { v.Voltage = 1275; }, "voltage", "12.75"},
        {[](MonitorValues& v) { v.Voltage = 5; }, "voltage", "0.05"},
        {[](MonitorValues& v) { v.Voltage = 65535; }, "voltage", "655.35"},
        {[](MonitorValues& v) { v.Current = -1040; }, "current", "-10.40"},
        {[](MonitorValues& v) { v.Current = -5; }, "current", "-0.05"},
        {[](MonitorValues& v) { v.Current = 10; }, "current", "0.10"},
        {[](MonitorValues& v) { v.Amphours = -302; }, "amphours", "-30.2"},
        {[](MonitorValues& v) { v.Amphours = 0; }, "amphours", "0.0"},
        {[](MonitorValues& v) { v.StateOfCharge = 1000; }, "state_of_charge", "100.0"},
        {[](MonitorValues& v) { v.StateOfCharge = 1; }, "state_of_charge", "0.1"},
        {[](MonitorValues& v) { v.TimeToGo = 65535; }, "time_to_go", "65535"},
        {[](MonitorValues& v) { v.Temperature = 2525; }, "temperature", "25.25"},
        {[](MonitorValues& v) { v.Temperature = 7; }, "temperature", "0.07"},
        {[](MonitorValues& v) {
             // A valid-looking temperature is set on purpose: the flag alone has to turn it into
             // null.
             v.Temperature = 2525;
             v.StatusBit11 = true;
         },
         "temperature", "null"},
    };
    for (const Case& c : cases) {
        // A new object for each row, so nothing set by an earlier row can influence this one.
        MonitorValues v;
        c.set(v);
        EXPECT_EQ(field(v, c.key), c.text) << c.key << " " << c.text;
    }
}

TEST(MonitorPayload, EachStatusFlagHasItsOwnMember) {
    // Pointers to members let one loop set each flag and compare it with every key. The keys are
    // written out here, so a flag published under another flag's name shows up.
    const std::pair<bool MonitorValues::*, const char*> flags[] = {
        {&MonitorValues::StatusBit2, "alarm"},
        {&MonitorValues::StatusBit3, "synchronized"},
        {&MonitorValues::StatusBit4, "backlight"},
        {&MonitorValues::StatusBit6, "undervoltage_alarm"},
        {&MonitorValues::StatusBit7, "overvoltage_alarm"},
        {&MonitorValues::SuperLockActive, "super_lock"},
        {&MonitorValues::StatusBit11, "temperature_unavailable"},
    };
    for (const auto& [member, key] : flags) {
        MonitorValues v;
        v.*member = true;
        // All seven keys are read for each flag set, 49 checks in all. Looking only at the flag
        // just set would miss one that switches on a second member too.
        for (const auto& [other, otherKey] : flags)
            EXPECT_EQ(field(v, otherKey), other == member ? "true" : "false")
                << key << " set, " << otherKey;
    }
}

TEST(MonitorPayload, StateIsOneJsonObjectWithAUtcTimestamp) {
    MonitorValues v;
    v.Voltage = 1259;
    v.Current = -1040;
    // 14:03:22.5 at UTC+2 is 12:03:22.5 UTC.
    const QDateTime arrived(QDate(2026, 7, 1), QTime(14, 3, 22, 500), QTimeZone(7200));
    // The arrival time is passed in, so the timestamp can be compared exactly, down to the
    // milliseconds and the closing Z.
    const QByteArray payload = statePayload(v, arrived);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(payload, &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << payload.constData();
    EXPECT_EQ(o.value("timestamp").toString(), "2026-07-01T12:03:22.500Z");
    // One more than the fields, for the timestamp. A parsed object holds each key once, so a key
    // written twice would make the size too small.
    EXPECT_EQ(o.size(), stateFields(v).size() + 1);
    EXPECT_TRUE(o.value("temperature").isDouble());
    // Looked up in the raw text because parsing gives a double, in which -10.40 and -10.4 are the
    // same. It also shows that the number stands there without quotes.
    EXPECT_TRUE(payload.contains("\"current\":-10.40,"));
}

TEST(MonitorPayload, DiscoveryConfigsDescribeEveryPublishedValue) {
    const MqttTopics topics{"home/boat", "house-bank"};
    // 123 is the firmware number times 100 and has to appear as "1.23" in each device block.
    const QList<RetainedMessage> configs = discoveryConfigs(topics, 123);
    // The loop pairs both lists by index, so they must have the same length and the same order.
    ASSERT_EQ(configs.size(), discoveredValues().size());
    const QList<StateField> fields = stateFields(MonitorValues{});
    // What a hub needs to show each value without any typing.
    const QMap<QString, QPair<QString, QString>> expected = {
        {"voltage", {"voltage", "V"}},
        {"current", {"current", "A"}},
        {"amphours", {"", "Ah"}},
        {"state_of_charge", {"battery", "%"}},
        {"time_to_go", {"duration", "min"}},
        {"temperature", {"temperature", "°C"}},
        {"alarm", {"problem", ""}},
        {"undervoltage_alarm", {"problem", ""}},
        {"overvoltage_alarm", {"problem", ""}},
    };
    QSet<QString> uniqueIds;
    for (int i = 0; i < configs.size(); ++i) {
        const DiscoveredValue& d = discoveredValues()[i];
        SCOPED_TRACE(d.key);
        const bool sensor = QLatin1String(d.component) == "sensor";
        // The topic is built from the component, the monitor id and the key. A hub finds the
        // entities by this pattern, so each part has its fixed place.
        EXPECT_EQ(configs[i].topic, QString("homeassistant/%1/house-bank/%2/config")
                                        .arg(sensor ? "sensor" : "binary_sensor", d.key));
        const QJsonObject c = QJsonDocument::fromJson(configs[i].payload).object();
        ASSERT_FALSE(c.isEmpty());
        // Has to hold before the lookups below: a value added to the discovery list needs a row in
        // the table first.
        ASSERT_TRUE(expected.contains(d.key));
        EXPECT_EQ(c.value("device_class").toString(), expected[d.key].first);
        EXPECT_EQ(c.value("unit_of_measurement").toString(), expected[d.key].second);
        EXPECT_EQ(c.value("state_class").toString(), sensor ? "measurement" : "");
        EXPECT_EQ(c.value("state_topic").toString(), "home/boat/house-bank/state");
        EXPECT_EQ(c.value("availability_topic").toString(), "home/boat/house-bank/availability");
        EXPECT_EQ(c.value("payload_available").toString(), "online");
        EXPECT_EQ(c.value("payload_not_available").toString(), "offline");
        EXPECT_FALSE(c.value("name").toString().isEmpty());
        // Ties the two lists together: a config for a key the state object does not carry would
        // leave the hub with a value that never arrives.
        EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
                                [&](const StateField& f) { return f.key == d.key; }));
        EXPECT_TRUE(c.value("value_template").toString().contains(QString("value_json.") + d.key));
        const QJsonObject device = c.value("device").toObject();
        EXPECT_EQ(device.value("sw_version").toString(), "1.23");
        EXPECT_EQ(device.value("identifiers").toArray().first().toString(), "zeplink_house-bank");
        EXPECT_EQ(device.value("name").toString(), "ZEP-60 house-bank");
        uniqueIds.insert(c.value("unique_id").toString());
    }
    // The set drops duplicates, so equal sizes mean that no two configs share a unique_id. A hub
    // tells entities apart by it.
    EXPECT_EQ(uniqueIds.size(), configs.size());
    // Firmware not known: no version rather than "0.00".
    const QJsonObject unknown = QJsonDocument::fromJson(discoveryConfigs(topics, 0)[0].payload)
                                    .object()
                                    .value("device")
                                    .toObject();
    EXPECT_FALSE(unknown.contains("sw_version"));
}

// A prefix may have several levels and any letters, but no empty level, no slash at either end, no
// wildcard and no control character. The id is held to one level of ASCII letters, digits, hyphen
// and underscore, because it also becomes part of the discovery topics.
TEST(MqttTopics, PrefixAndIdRules) {
    for (const char* good : {"zeplink", "home/boat", "a/b/c", "with space", "ünïcode"})
        EXPECT_TRUE(validTopicPrefix(QString::fromUtf8(good))) << good;
    for (const char* bad : {"", "/zeplink", "zeplink/", "a//b", "a/+/b", "a/#", "#", "home\nboat",
                            "home/boat\r", "tab\there"})
        EXPECT_FALSE(validTopicPrefix(bad)) << bad;
    // Built from pieces because a C string would end at the NUL, and the test would then see only
    // the valid "home".
    EXPECT_FALSE(validTopicPrefix(QString("home") + QChar(0) + "boat")) << "a NUL";
    for (const char* good : {"zep60", "house-bank", "Van_2"})
        EXPECT_TRUE(validMonitorId(good)) << good;
    for (const char* bad : {"", "a b", "a/b", "a+b", "a#", "ä", "a.b"})
        EXPECT_FALSE(validMonitorId(QString::fromUtf8(bad))) << bad;
}

TEST(MqttTopics, DefaultIdIsTheDevicesByIdName) {
    // A small device tree in a temporary folder takes the place of the real one, so the test needs
    // no hardware and no rights on the system's device files.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("dev/serial/by-id"));
    const QString byId = dir.filePath("dev/serial/by-id");
    const QString node = dir.filePath("dev/ttyUSB0");
    QFile(node).open(QIODevice::WriteOnly);
    const QString name = "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    ASSERT_TRUE(QFile::link(node, byId + "/" + name));
    // A second link outside the by-id folder: the name has to be found by comparing what the links
    // lead to, not by comparing paths.
    ASSERT_TRUE(QFile::link(node, dir.filePath("zep")));
    QFile(dir.filePath("dev/ttyUSB1")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(dir.filePath("dev/ttyUSB1"), byId + "/usb-Odd:Name.1"));

    EXPECT_EQ(defaultMonitorId(byId + "/" + name, byId), name);
    EXPECT_EQ(defaultMonitorId(node, byId), name);                // the node itself
    EXPECT_EQ(defaultMonitorId(dir.filePath("zep"), byId), name); // another link to it
    // The colon and the dot are not allowed in an id, so each becomes an underscore and the result
    // passes validMonitorId.
    EXPECT_EQ(defaultMonitorId(dir.filePath("dev/ttyUSB1"), byId), "usb-Odd_Name_1");
    // The fixed name is the fallback when no by-id link leads to the device, here because the
    // device does not exist, and in the next line because the folder itself is absent.
    EXPECT_EQ(defaultMonitorId(dir.filePath("nothing"), byId), "zep60");
    EXPECT_EQ(defaultMonitorId(node, dir.filePath("missing")), "zep60");
}

} // namespace
