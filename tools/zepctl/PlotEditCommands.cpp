// zepctl plot copy|cut|delete|crop|paste: the graph window's edit commands on plot files.
// FILE is rewritten beside itself and renamed into place; nothing is written on any error.
#include "PlotCommandSupport.h"

#include "plot/EditPasses.h"
#include "plot/PlotStreamCheck.h"

#include <QFile>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using zepctl::sameFile;
using zepctl::usage;

const char* const CopyUsage = "zepctl plot copy FILE --start S --end E --clipboard CLIP";
const char* const CutUsage = "zepctl plot cut FILE --start S --end E --clipboard CLIP";
const char* const DeleteUsage = "zepctl plot delete FILE --start S --end E";
const char* const CropUsage = "zepctl plot crop FILE --start S --end E";
const char* const PasteUsage = "zepctl plot paste FILE --clipboard CLIP --mode before|after|over "
                               "[--start S --end E] [--yes]";

struct EditArgs {
    QString file;
    std::optional<qint64> start;
    std::optional<qint64> end;
    QString clipboard;
    QString mode;
    bool yes = false;
};

// Parses FILE and the options in options (of --start, --end, --clipboard, --mode, --yes);
// returns a usage problem, or nothing.
std::optional<QString> parse(const QStringList& args, const QStringList& options, EditArgs& out) {
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        QString a = args[i];
        if (!a.startsWith("--")) {
            files << a;
            continue;
        }
        QString value;
        const qsizetype eq = a.indexOf('=');
        const bool inlineValue = eq > 0;
        if (inlineValue) {
            value = a.mid(eq + 1);
            a.truncate(eq);
        }
        if (!options.contains(a))
            return "unknown option '" + a + "'";
        if (a == "--yes") {
            if (inlineValue)
                return QString("--yes takes no value");
            out.yes = true;
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size())
                return a + " needs a value";
            value = args[++i];
        }
        if (a == "--start" || a == "--end") {
            bool ok = false;
            const qint64 t = value.toLongLong(&ok);
            if (!ok)
                return a + " needs a time in seconds, not '" + value + "'";
            (a == "--start" ? out.start : out.end) = t;
        } else if (a == "--clipboard") {
            out.clipboard = value;
        } else if (a == "--mode") {
            if (value != "before" && value != "after" && value != "over")
                return "--mode takes before, after or over";
            out.mode = value;
        }
    }
    if (files.size() != 1)
        return QString("one FILE is needed");
    out.file = files[0];
    return std::nullopt;
}

int fileError(const QString& message) {
    std::fprintf(stderr, "zepctl: %s\n", qPrintable(message));
    return zepctl::ExitIoError;
}

// FILE's length, or an error naming the file and the cause.
std::optional<qint32> plotLength(const QString& path, QString& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = path + ": " + f.errorString();
        return std::nullopt;
    }
    bool ok = false;
    const qint32 length = readPlotLength(f, &ok);
    if (!ok) {
        error = path + ": " + f.errorString();
        return std::nullopt;
    }
    return length;
}

// An edit reads its files from the start to the end and renames its outputs into place: a
// pipe or a device would be read as an empty plot or replaced by a regular file. A path that
// does not exist is left to the open that follows.
bool regularOrAbsent(const QString& path, QString& error) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return true;
    error = path + ": not a regular file (an edit needs a regular file)";
    return false;
}

// An output that exists must be writable by the caller: replacing it would bypass its mode.
bool writableOrAbsent(const QString& path, QString& error) {
    const QByteArray name = QFile::encodeName(path);
    if (::faccessat(AT_FDCWD, name.constData(), F_OK, AT_EACCESS) != 0 ||
        ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) == 0)
        return true;
    error = path + ": permission denied";
    return false;
}

// The checks every edit makes of FILE (written unless it is a copy) and of the clipboard
// (an input for a paste, an output for copy and cut) before anything is read or written. The
// stream rules are held while the pass reads its inputs, in the same read.
bool checkEditFiles(const QString& file, bool fileWritten, const QString& clipboard,
                    bool clipboardWritten, QString& error) {
    for (const QString& path : {file, clipboard})
        if (!path.isEmpty() && !regularOrAbsent(path, error))
            return false;
    if (fileWritten && !writableOrAbsent(file, error))
        return false;
    if (clipboardWritten && !writableOrAbsent(clipboard, error))
        return false;
    return true;
}

// A refusal before the pass (a selection past the end, no common channels, ...) may come from
// a damaged input whose times make no sense: then the damage is what the person needs to hear.
int refuseUnlessDamaged(const QString& file, const QString& inputClipboard,
                        const std::function<int()>& refusal) {
    for (const QString& path : {file, inputClipboard}) {
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        if (const QString damage = checkEditablePlot(path); !damage.isEmpty())
            return fileError(damage);
    }
    return refusal();
}

bool canRead(const QString& path, QString& error) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return true;
    error = path + ": " + f.errorString();
    return false;
}

int badSelection(const char* text, qint64 s, qint64 e, qint32 length) {
    return usage(text, QString("the selection %1,%2 does not satisfy 0 <= S < E <= %3 (the plot's "
                               "length)")
                           .arg(s)
                           .arg(e)
                           .arg(length));
}

void printResult(const EditResult& r) {
    if (r.SelectionStart >= 0)
        std::printf("length=%d selection=%lld,%lld\n", r.Length, qlonglong(r.SelectionStart),
                    qlonglong(r.SelectionEnd));
    else
        std::printf("length=%d\n", r.Length);
}

enum class Verb { Copy, Cut, Delete, Crop };

// Copy, Cut, Delete and Crop: a selection of FILE, the clipboard for Copy and Cut.
int selectionEdit(Verb verb, const char* text, const QStringList& args) {
    const bool withClipboard = verb == Verb::Copy || verb == Verb::Cut;
    EditArgs a;
    QStringList options = {"--start", "--end"};
    if (withClipboard)
        options << "--clipboard";
    if (const auto problem = parse(args, options, a))
        return usage(text, *problem);
    if (!a.start || !a.end)
        return usage(text, "--start and --end are needed");
    if (withClipboard && a.clipboard.isEmpty())
        return usage(text, "--clipboard is needed");

    QString error;
    if (!checkEditFiles(a.file, verb != Verb::Copy, a.clipboard, withClipboard, error))
        return fileError(error);
    const std::optional<qint32> length = plotLength(a.file, error);
    if (!length)
        return fileError(error);
    const qint64 S = *a.start, E = *a.end;
    if (!(0 <= S && S < E && E <= *length))
        return refuseUnlessDamaged(a.file, {}, [&] { return badSelection(text, S, E, *length); });
    if ((verb == Verb::Cut || verb == Verb::Delete) && S == 0 && E == *length) {
        // As in the graph window, where Cut and Delete are off while the whole plot is selected.
        return refuseUnlessDamaged(a.file, {}, [&] {
            std::fprintf(stderr,
                         "zepctl: refused: the selection is the whole plot; %s would leave "
                         "nothing\n",
                         verb == Verb::Cut ? "cut" : "delete");
            return zepctl::ExitRefused;
        });
    }
    if (withClipboard && sameFile(a.file, a.clipboard)) {
        std::fprintf(stderr, "zepctl: refused: the clipboard %s is the plot file itself\n",
                     qPrintable(a.clipboard));
        return zepctl::ExitRefused;
    }

    EditRange range{S, E, *length, ScanChannels(a.file), true};
    range.CheckStreams = true;
    EditResult r;
    switch (verb) {
    case Verb::Copy:
        r = plotCopy(a.file, a.clipboard, range);
        r.Length = *length; // the plot itself is unchanged
        break;
    case Verb::Cut:
        r = plotCut(a.file, a.file, a.clipboard, range);
        break;
    case Verb::Delete:
        r = plotDelete(a.file, a.file, range);
        break;
    case Verb::Crop:
        r = plotCrop(a.file, a.file, range);
        break;
    }
    if (!r.Done)
        return fileError(r.Error);
    printResult(r);
    return zepctl::ExitOk;
}

int plotPasteCommand(const QStringList& args) {
    EditArgs a;
    if (const auto problem = parse(args, {"--start", "--end", "--clipboard", "--mode", "--yes"}, a))
        return usage(PasteUsage, *problem);
    if (a.clipboard.isEmpty())
        return usage(PasteUsage, "--clipboard is needed");
    if (a.mode.isEmpty())
        return usage(PasteUsage, "--mode is needed");
    if (a.start.has_value() != a.end.has_value())
        return usage(PasteUsage, "--start and --end go together");
    if (a.mode == "over" && !a.start)
        return usage(PasteUsage, "--mode over needs a selection (--start and --end)");

    QString error;
    if (!checkEditFiles(a.file, true, a.clipboard, false, error))
        return fileError(error);
    const std::optional<qint32> length = plotLength(a.file, error);
    if (!length)
        return fileError(error);
    if (!canRead(a.clipboard, error))
        return fileError(error);
    const qint64 S = a.start.value_or(-1), E = a.end.value_or(-1);
    if (a.start && !(0 <= S && S < E && E <= *length))
        return refuseUnlessDamaged(a.file, a.clipboard,
                                   [&] { return badSelection(PasteUsage, S, E, *length); });

    const ChannelMask plot = ScanChannels(a.file), clip = ScanChannels(a.clipboard);
    switch (checkPasteChannels(plot, clip)) {
    case PasteCheck::NoCommonChannels:
        return refuseUnlessDamaged(a.file, a.clipboard, [] {
            std::fprintf(stderr, "%s\n", NoCommonGraphlinesText);
            return zepctl::ExitRefused;
        });
    case PasteCheck::NonCommonLost:
        if (!a.yes) {
            return refuseUnlessDamaged(a.file, a.clipboard, [] {
                std::fprintf(stderr, "%s\n(repeat with --yes to continue)\n", NonCommonLostText);
                return zepctl::ExitRefused;
            });
        }
        break;
    case PasteCheck::Ok:
        break;
    }

    PasteMode mode = a.mode == "before"  ? PasteMode::BeforeStart
                     : a.mode == "after" ? PasteMode::AfterEnd
                                         : PasteMode::OverSelection;
    if (*length == 0)
        mode = PasteMode::Replace;
    EditRange range{S, E, *length, ChannelMask(plot & clip), true};
    range.CheckStreams = true;
    const EditResult r = plotPaste(mode, a.file, a.clipboard, a.file, range);
    if (!r.Done)
        return fileError(r.Error);
    printResult(r);
    return zepctl::ExitOk;
}

int plotCopyCommand(const QStringList& args) {
    return selectionEdit(Verb::Copy, CopyUsage, args);
}
int plotCutCommand(const QStringList& args) {
    return selectionEdit(Verb::Cut, CutUsage, args);
}
int plotDeleteCommand(const QStringList& args) {
    return selectionEdit(Verb::Delete, DeleteUsage, args);
}
int plotCropCommand(const QStringList& args) {
    return selectionEdit(Verb::Crop, CropUsage, args);
}

const zepctl::ZepctlCommand copyCommand("plot copy", CopyUsage, &plotCopyCommand);
const zepctl::ZepctlCommand cutCommand("plot cut", CutUsage, &plotCutCommand);
const zepctl::ZepctlCommand deleteCommand("plot delete", DeleteUsage, &plotDeleteCommand);
const zepctl::ZepctlCommand cropCommand("plot crop", CropUsage, &plotCropCommand);
const zepctl::ZepctlCommand pasteCommand("plot paste", PasteUsage, &plotPasteCommand);

} // namespace
