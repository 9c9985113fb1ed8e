#pragma once
// What `zepctl monitor publish` sends for a monitor: the state object of one status message and
// the discovery configs that make its values appear in a home-automation hub. Text building
// only; numbers go from the monitor's fixed-point integers straight to decimal text.

#include "MqttTopics.h"

#include "link/MonitorValues.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zepctl {

// One member of the state object: its key and its JSON value as text.
struct StateField {
    QString key;
    QString json;
};

// The members for one set of monitor values, in publishing order: voltage (V), current (A,
// signed), amphours (Ah), state_of_charge (%), time_to_go (minutes), temperature (°C, null
// while the monitor has no temperature) and the status flags as booleans. The one place that
// reads MonitorValues.
QList<StateField> stateFields(const MonitorValues& v);

// The state object: the fields and "timestamp", when the values arrived (ISO 8601, UTC).
QByteArray statePayload(const MonitorValues& v, const QDateTime& arrived);

// How a hub shows one state field.
struct DiscoveredValue {
    const char* key;       // the state field
    const char* component; // "sensor" or "binary_sensor"
    const char* name;
    const char* deviceClass; // nullptr: none fits
    const char* unit;        // sensors only
    int precision;           // decimals shown, sensors only
};
const QList<DiscoveredValue>& discoveredValues();

struct RetainedMessage {
    QString topic;
    QByteArray payload;
};

// One retained config per discovered value, naming the monitor and, once known (non-zero), its
// firmware version in hundredths.
QList<RetainedMessage> discoveryConfigs(const MqttTopics& topics, int firmwareVersion);

inline const QByteArray kOnline = QByteArrayLiteral("online");
inline const QByteArray kOffline = QByteArrayLiteral("offline");

} // namespace zepctl
