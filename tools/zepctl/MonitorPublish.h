#pragma once
// zepctl monitor publish: the monitor's live values to an MQTT broker, as a long-running
// service.

#include "MonitorSession.h"

#include <QStringList>

namespace zepctl {

extern const char* const kPublishUsage;

int publish(MonitorSession& session, const QStringList& args);

} // namespace zepctl
