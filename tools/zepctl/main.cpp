#include "Companion.h"
#include "ZepctlCommand.h"

#include "platform/ProgramLocations.h"
#include "platform/StandardOptions.h"
#include "plot/PlotOutputFile.h"

#ifdef ZEPCTL_FULL
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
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

// The usage of every command, as the help and the answer to a call without a command.
static QString usageText() {
    QString text = "usage: zepctl GROUP ...\n";
    for (const auto& [name, entry] : zepctl::registry())
        text += QString::fromUtf8(entry.usage) + '\n';
    return text;
}

static QString helpText() {
    return usageText() +
           "\n"
           "The command-line tool of ZEPLink: the monitor (live values, recording, MQTT, settings\n"
           "and presets), plot files (information, editing, export, conversion, printing) and\n"
           "the presets and schemes files. zepctl GROUP --help lists a group's commands.\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 refused (the monitor or the file said no), 2 wrong usage,\n"
           "3 a file or device could not be read or written.\n";
}

static void printUsage() {
    std::fputs(qPrintable(usageText()), stderr);
}

// The usage of every verb of a group registered verb by verb ("plot"); false when there is
// no such group.
static bool printGroupUsage(const QString& group) {
    const std::string prefix = group.toStdString() + ' ';
    bool any = false;
    for (const auto& [name, entry] : zepctl::registry()) {
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (!any)
            std::fprintf(stderr, "usage:\n");
        std::fprintf(stderr, "  %s\n", entry.usage);
        any = true;
    }
    return any;
}

#ifdef ZEPCTL_FULL
// The printed page needs fonts and a paint engine: a GUI application on the offscreen
// platform, so that printing works without a display. Every other command stays Core only.
static bool needsGui(int argc, char** argv) {
    return argc >= 3 && std::string(argv[1]) == "plot" && std::string(argv[2]) == "print";
}
#endif

int main(int argc, char** argv) {
    if (auto answered = answerStandardOptions(argc, argv, helpText()))
        return *answered;
#ifdef ZEPLINK_SYSTEM_LAYOUT
    setThisProgramLayout(ProgramLayout::System);
#endif
    // A file-size limit then fails the write with its cause named instead of ending us.
    std::signal(SIGXFSZ, SIG_IGN);
    zepctl::keepArguments(argc, argv);
    std::unique_ptr<QCoreApplication> application;
#ifdef ZEPCTL_FULL
    if (needsGui(argc, argv)) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    }
#endif
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
#if defined(ZEPCTL_FULL) && defined(ZEPLINK_SYSTEM_LAYOUT)
    // Installed away from the other programs; it reads and writes as zepctl does.
    setThisProgramFolder(zepctl::companionProgramFolder(QCoreApplication::applicationDirPath()));
#endif
    // An edit interrupted by a signal or stopped by the file-size limit leaves no part file.
    removePartFilesOnSignals();
    QStringList args = app.arguments();
    args.removeFirst();
    if (args.isEmpty()) {
        printUsage();
        return zepctl::ExitUsage;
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
    if (group == reg.end() && printGroupUsage(args.first())) {
        if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h"))
            return zepctl::ExitOk;
        if (args.size() >= 2)
            std::fprintf(stderr, "zepctl: unknown command '%s'\n", qPrintable(args.join(' ')));
        return zepctl::ExitUsage;
    }
    if (group == reg.end()) {
        std::fprintf(stderr, "zepctl: unknown command '%s'\n", qPrintable(args.join(' ')));
        printUsage();
        return zepctl::ExitUsage;
    }
    args.removeFirst();
    return group->second.fn(args);
}
