#pragma once
// zepctl's commands live in their own files and register themselves here with a static
// ZepctlCommand object: either a whole group ("monitor") or one verb of a group ("plot export").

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

} // namespace zepctl
