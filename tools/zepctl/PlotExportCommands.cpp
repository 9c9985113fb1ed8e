// zepctl plot export FILE OUT [--delimiter tab|comma|semicolon] [--every N]
// zepctl plot convert RAW OUT
#include "PlotCommandSupport.h"

#include "output/TextExport.h"
#include "recording/RecordingConversion.h"

#include <cstdio>

namespace {

using zepctl::sameFile;
using zepctl::usage;

// Turns one input file into one output file, either as delimited text or as a converted recording.
// Both handlers run the same course: sort out the arguments, refuse an output that names the
// input, then leave the work to one library call. A DataFileError thrown by that call becomes a
// message on stderr and ExitIoError.
const char* const ExportUsage =
    "zepctl plot export FILE OUT [--delimiter tab|comma|semicolon] [--every 1|6|10|60|100|600]";
const char* const ConvertUsage = "zepctl plot convert RAW OUT";

int fileError(const DataFileError& e) {
    std::fprintf(stderr, "zepctl: %s\n", e.what());
    return zepctl::ExitIoError;
}

int refuseSameFile(const QString& in, const QString& out) {
    std::fprintf(stderr, "zepctl: refused: %s would be written over its own input %s\n",
                 qPrintable(out), qPrintable(in));
    return zepctl::ExitRefused;
}

int plotExport(const QStringList& args) {
    QStringList files;
    char delimiter = '\t';
    int every = 1;
    // Options and file names may come in any order; a repeated option keeps its last value.
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == "--delimiter" || a == "--every") {
            if (i + 1 >= args.size())
                return usage(ExportUsage, a + " needs a value");
            const QString v = args[++i];
            if (a == "--delimiter") {
                // The position in this list is all that exportDelimiter gets, so the order must
                // match the one it expects: comma passes 1.
                const QStringList names = {"tab", "comma", "semicolon"};
                if (!names.contains(v))
                    return usage(ExportUsage, "unknown delimiter '" + v + "'");
                delimiter = exportDelimiter(int(names.indexOf(v)));
            } else {
                // Matching the text itself means that 06 or +6 is refused, and that toInt below
                // cannot fail.
                const QStringList allowed = {"1", "6", "10", "60", "100", "600"};
                if (!allowed.contains(v))
                    return usage(ExportUsage, "--every takes 1, 6, 10, 60, 100 or 600");
                every = v.toInt();
            }
        } else if (a.startsWith("--")) {
            return usage(ExportUsage, "unknown option '" + a + "'");
        } else {
            files << a;
        }
    }
    if (files.size() != 2)
        return usage(ExportUsage, "FILE and OUT are needed");
    if (sameFile(files[0], files[1]))
        return refuseSameFile(files[0], files[1]);
    try {
        exportPlotTextFile(files[0], files[1], delimiter, every);
    } catch (const DataFileError& e) {
        return fileError(e);
    }
    return zepctl::ExitOk;
}

int plotConvert(const QStringList& args) {
    // Options are looked for before the arguments are counted, so --x alone is reported as an
    // unknown option and not as missing names.
    for (const QString& a : args)
        if (a.startsWith("--"))
            return usage(ConvertUsage, "unknown option '" + a + "'");
    if (args.size() != 2)
        return usage(ConvertUsage, "RAW and OUT are needed");
    if (sameFile(args[0], args[1]))
        return refuseSameFile(args[0], args[1]);
    try {
        convertRecordingFile(args[0], args[1]);
    } catch (const DataFileError& e) {
        return fileError(e);
    }
    return zepctl::ExitOk;
}

// The handlers are reached only through these objects, which pair each with its name and usage
// text.
const zepctl::ZepctlCommand exportCommand("plot export", ExportUsage, &plotExport);
const zepctl::ZepctlCommand convertCommand("plot convert", ConvertUsage, &plotConvert);

} // namespace
