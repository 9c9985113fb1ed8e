#pragma once
// zepctl's command groups ("monitor", "plot", "schemes", "presets") each live in their own
// file and register themselves here with a static ZepctlCommand object.

#include <QStringList>

namespace zepctl {

// Exit codes shared by every command group.
enum ExitCode { ExitOk = 0, ExitRefused = 1, ExitUsage = 2, ExitIoError = 3 };

using CommandFn = int (*)(const QStringList& args); // args: everything after the group word

struct ZepctlCommand {
    ZepctlCommand(const char* group, const char* usage, CommandFn fn);
};

} // namespace zepctl
