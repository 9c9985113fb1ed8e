/*
 * Turns a command's arguments into a request, passes it to the caller's answer function and turns
 * wrong arguments or a file error into an exit code. The answer function's own result is returned
 * unchanged, which is why recordNotFound gives back a code that it can return directly.
 */
#include "RecordFileRequest.h"

#include "ZepctlCommand.h"
#include "platform/DataFileError.h"

#include <cstdio>

namespace zepctl {

namespace {
// Parses "list" or "show NAME", with an optional "--file F" anywhere; false when the
// arguments are wrong.
bool parse(const QStringList& args, const QString& defaultFile, RecordFileRequest& r) {
    QStringList words;
    r.file = defaultFile;
    for (int i = 0; i < args.size(); ++i) {
        // A --file without a value fails this test and is refused by the next one.
        if (args[i] == "--file" && i + 1 < args.size())
            r.file = args[++i];
        else if (args[i].startsWith("--"))
            return false;
        else
            words << args[i];
    }
    if (!(words.size() == 1 && words[0] == "list") && !(words.size() == 2 && words[0] == "show"))
        return false;
    r.verb = words[0];
    r.name = words.value(1);
    return true;
}

} // namespace

int serveRecordFileRequest(const QStringList& args, const char* usage, const QString& defaultFile,
                           int (*answer)(const RecordFileRequest&)) {
    RecordFileRequest r;
    if (!parse(args, defaultFile, r)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return ExitUsage;
    }
    try {
        return answer(r);
    } catch (const DataFileError& e) {
        std::fprintf(stderr, "zepctl: %s\n", e.what());
        return ExitIoError;
    }
}

// Doubling the backslash keeps the output unambiguous: an escape character becomes \x1B, while a
// name that really contains those four characters becomes \\x1B. The test looks at single UTF-16
// units, so a character outside the basic plane appears as two escapes, such as \xD83D\xDE00.
QString printableName(const QString& name) {
    QString out;
    for (const QChar ch : name) {
        if (ch == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (ch.isPrint())
            out += ch;
        else
            out += QString::asprintf("\\x%02X", unsigned(ch.unicode()));
    }
    return out;
}

int recordNotFound(const char* what, const RecordFileRequest& r) {
    std::fprintf(stderr, "zepctl: no %s named '%s' in %s\n", what, qPrintable(r.name),
                 qPrintable(r.file));
    return ExitRefused;
}

} // namespace zepctl
