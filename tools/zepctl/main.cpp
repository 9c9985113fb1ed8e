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

ZepctlCommand::ZepctlCommand(const char* group, const char* usage, CommandFn fn) {
    registry()[group] = {usage, fn};
}
} // namespace zepctl

static void printUsage() {
    std::fprintf(stderr, "usage: zepctl GROUP ...\n");
    for (const auto& [group, entry] : zepctl::registry())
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
    const auto it = zepctl::registry().find(args.first().toStdString());
    if (it == zepctl::registry().end()) {
        std::fprintf(stderr, "zepctl: unknown command group '%s'\n", qPrintable(args.first()));
        printUsage();
        return zepctl::ExitUsage;
    }
    args.removeFirst();
    return it->second.fn(args);
}
