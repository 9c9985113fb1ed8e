// The lines every zepctl command prints the same way.

#include "ZepctlCommand.h"

#include <cstdio>

namespace zepctl {

void printError(const QString& text) {
    std::fprintf(stderr, "zepctl: %s\n", qPrintable(text));
    std::fflush(stderr);
}

int printUsageError(const QString& text, const char* usage) {
    printError(text);
    std::fprintf(stderr, "usage:\n%s\n", usage);
    return ExitUsage;
}

void printLine(const QString& line) {
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace zepctl
