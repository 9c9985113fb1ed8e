#pragma once
// zepctl monitor --device PATH record: headless recording into a plot file.

#include "MonitorSession.h"

#include <QStringList>

namespace zepctl {

extern const char* const MonitorRecordUsage;

// args: everything after the word "record".
int monitorRecord(MonitorSession& session, const QStringList& args);

} // namespace zepctl
