#pragma once
// zepctl's commands live in their own files and register themselves here with a static
// object: a ZepctlCommand for a group ("presets") or one verb of a group ("plot export"); a
// MonitorCommand for a verb of the monitor group, which all take the device first
// ("monitor --device PATH watch") and share one session.

#include <QStringList>

namespace zepctl {

// Exit codes shared by every command group.
enum ExitCode { ExitOk = 0, ExitRefused = 1, ExitUsage = 2, ExitIoError = 3 };

// args: everything after the words the command was registered under.
using CommandFn = int (*)(const QStringList& args);

struct ZepctlCommand {
    // name is "group" or "group verb"; a "group verb" entry wins over a "group" entry.
    ZepctlCommand(const char* name, const char* usage, CommandFn fn);
};

class MonitorSession;
// args: everything after the verb; the session is opened by the command itself.
using MonitorCommandFn = int (*)(MonitorSession& session, const QStringList& args);

struct MonitorCommand {
    MonitorCommand(const char* verb, MonitorCommandFn fn);
};

// The monitor group's usage, every verb's lines in their order (MonitorGroup.cpp).
extern const char* const MonitorUsage;

// Prints "zepctl: " and the text as one line on standard error.
void printError(const QString& text);
// The text as printError does, then the usage lines; returns ExitUsage.
int printUsageError(const QString& text, const char* usage);
// One line on standard output, at once (a script or a terminal reads it as it comes).
void printLine(const QString& line);

} // namespace zepctl
