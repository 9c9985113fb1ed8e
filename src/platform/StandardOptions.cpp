/*
 * Answers a version or help request found in the first argument and gives the caller an exit code;
 * in all other cases the caller gets nothing and goes on.
 */
#include "platform/StandardOptions.h"

#include "platform/ProgramVersion.h"

#include <cstdio>
#include <cstring>

namespace {

int printed(const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    // A buffered write can fail only when flushed, so both results count towards the exit code.
    return std::fflush(stdout) == 0 && written ? 0 : 1;
}

} // namespace

std::optional<int> answerStandardOptions(int argc, char** argv, const QString& help) {
    if (argc < 2)
        return std::nullopt;
    const char* first = argv[1];
    if (std::strcmp(first, "--version") == 0 || std::strcmp(first, "-V") == 0) {
        // An argv[0] of "/usr/bin/prog" gives "prog"; one without a slash is used whole.
        const char* slash = std::strrchr(argv[0], '/');
        const QString program = QString::fromLocal8Bit(slash ? slash + 1 : argv[0]);
        return printed(program + ' ' + programVersion() + '\n');
    }
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0)
        return printed(help);
    return std::nullopt;
}
