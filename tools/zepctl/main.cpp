#include "ZepctlCommand.h"

#include <QCoreApplication>
#include <cstdio>
#include <map>
#include <string>

namespace zepctl {
namespace {
struct Entry {
    const char* usage;
    CommandFn fn;
};
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> r;
    return r;
}
} // namespace

ZepctlCommand::ZepctlCommand(const char* name, const char* usage, CommandFn fn) {
    registry()[name] = {usage, fn};
}
} // namespace zepctl

static void printUsage() {
    std::fprintf(stderr, "usage: zepctl GROUP ...\n");
    for (const auto& [name, entry] : zepctl::registry())
        std::fprintf(stderr, "%s\n", entry.usage);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h") {
        printUsage();
        return args.isEmpty() ? zepctl::ExitUsage : zepctl::ExitOk;
    }
    auto& reg = zepctl::registry();
    if (args.size() >= 2) {
        const auto verb = reg.find((args[0] + ' ' + args[1]).toStdString());
        if (verb != reg.end()) {
            args.remove(0, 2);
            return verb->second.fn(args);
        }
    }
    const auto group = reg.find(args.first().toStdString());
    if (group == reg.end()) {
        std::fprintf(stderr, "zepctl: unknown command '%s'\n", qPrintable(args.join(' ')));
        printUsage();
        return zepctl::ExitUsage;
    }
    args.removeFirst();
    return group->second.fn(args);
}
