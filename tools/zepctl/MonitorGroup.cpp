// zepctl monitor --device PATH VERB ...: the group every monitor command belongs to. It takes
// the device (and --help) off the arguments, finds the verb among those registered with a
// MonitorCommand object and runs it on a session for that device.

#include "MonitorSession.h"
#include "ZepctlCommand.h"

#include <cstdio>
#include <map>

namespace zepctl {

const char* const MonitorUsage =
    "zepctl monitor --device PATH watch [--count N] [--json] [--timeout S]\n"
    "zepctl monitor --device PATH settings [--json]\n"
    "zepctl monitor --device PATH settings set Field=Text [Field=Text ...]\n"
    "zepctl monitor --device PATH history [--json]\n"
    "zepctl monitor --device PATH firmware\n"
    "zepctl monitor --device PATH publish --broker HOST[:PORT] ...\n"
    "zepctl monitor --device PATH record OUT.zpf [--count N] [--channels LIST] "
    "[--sensitivity K] [--verbose]\n"
    "zepctl monitor --device PATH program PRESET [--presets FILE]\n"
    "        [--lock PASSWORD | --lock-file FILE | --lock-env]\n"
    "zepctl monitor --device PATH verify PRESET [--presets FILE]\n"
    "zepctl monitor --device PATH lock|unlock [PASSWORD | --password-file FILE | --password-env]\n"
    "zepctl monitor --device PATH clear-history\n"
    "(--lock-env, --password-env: the password is in ZEPLINK_SUPERLOCK_PASSWORD)";

namespace {

// Commands register from constructors of namespace-scope objects in several source files, whose
// order of initialization is not fixed. A local static is built on first use, so the table exists
// whichever of them runs first.
std::map<QString, MonitorCommandFn>& verbs() {
    static std::map<QString, MonitorCommandFn> table;
    return table;
}

int monitorGroup(const QStringList& all) {
    QString device;
    QStringList args;
    // The group's options are recognized at any position, even after the verb: "watch --device X
    // --count 3" leaves "watch --count 3". A repeated --device overrides the earlier one.
    for (int i = 0; i < all.size(); ++i) {
        if (all[i] == "--device") {
            if (i + 1 >= all.size())
                return printUsageError("--device needs a path", MonitorUsage);
            // The next argument is taken as the path whatever it looks like, even if it starts
            // with dashes.
            device = all[++i];
        } else if (all[i].startsWith("--device=")) {
            // Skips the 9 characters of "--device="; an empty rest is caught by the device check
            // below.
            device = all[i].mid(9);
        } else if (all[i] == "--help" || all[i] == "-h") {
            // Help ends the parsing at once, so it works without a verb or a device.
            std::printf("%s\n", MonitorUsage);
            return ExitOk;
        } else {
            args << all[i];
        }
    }
    if (args.isEmpty())
        return printUsageError(
            "monitor needs a command: watch, settings, history, firmware, publish, "
            "record, program, verify, lock, unlock or clear-history",
            MonitorUsage);
    if (device.isEmpty())
        return printUsageError("monitor needs --device PATH", MonitorUsage);
    // Removes the verb, so the command sees only its own arguments.
    const QString verb = args.takeFirst();
    const auto found = verbs().find(verb);
    if (found == verbs().end())
        return printUsageError(QString("unknown monitor command '%1'").arg(verb), MonitorUsage);
    // The session lives on this stack frame and ends when the command returns, so a command must
    // not leave anything behind that still refers to it.
    MonitorSession session(device);
    return found->second(session, args);
}

const ZepctlCommand group("monitor", MonitorUsage, &monitorGroup);

} // namespace

MonitorCommand::MonitorCommand(const char* verb, MonitorCommandFn fn) {
    // Registering a verb twice keeps the later function without any message, so a program should
    // hold one registration for each verb.
    verbs()[QString::fromLatin1(verb)] = fn;
}

} // namespace zepctl
