#pragma once
// zepctl's workshop commands on a monitor: program and verify from a preset, super lock on
// and off, clear the history. MonitorCommands dispatches "monitor --device PATH VERB" here.

#include <QString>

namespace zepctl {

class MonitorSession;
using MonitorVerb = int (*)(MonitorSession& session, const QStringList& args);

// The command for a verb, or null when the verb is not a workshop command.
MonitorVerb workshopVerb(const QString& verb);
extern const char* const WorkshopUsage;

} // namespace zepctl
