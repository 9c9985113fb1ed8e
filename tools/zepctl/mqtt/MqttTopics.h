#pragma once
// Where a monitor's messages go: PREFIX/ID/state and PREFIX/ID/availability, and one discovery
// config per value under homeassistant/COMPONENT/ID/FIELD/config. Also the checks on a prefix
// and an id given by the user and the id a serial device gets by default.

#include <QString>

namespace zepctl {

struct MqttTopics {
    QString prefix = "zeplink";
    QString id = "zep60";

    QString state() const { return prefix + "/" + id + "/state"; }
    QString availability() const { return prefix + "/" + id + "/availability"; }
    // component is "sensor" or "binary_sensor".
    QString discovery(const QString& component, const QString& field) const {
        return "homeassistant/" + component + "/" + id + "/" + field + "/config";
    }
};

// One or more topic levels without wildcards, empty levels or a leading or trailing "/".
bool validTopicPrefix(const QString& prefix);
// Letters, digits, "_" and "-" only: the id is a topic level and part of the discovery ids.
bool validMonitorId(const QString& id);

// The id of the monitor on a serial device: the device's name under byIdFolder (the stable
// /dev/serial/by-id name of its adapter, found also when the device is given by another path
// to the same node), with characters an id cannot hold turned into "_"; "zep60" when the
// device has no such name.
QString defaultMonitorId(const QString& devicePath,
                         const QString& byIdFolder = QStringLiteral("/dev/serial/by-id"));

} // namespace zepctl
