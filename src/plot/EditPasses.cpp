#include "plot/EditPasses.h"

#include "plot/GroupCursor.h"
#include "plot/PlotOutputFile.h"
#include "plot/PlotStreamCheck.h"
#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>

#include <limits>
#include <memory>
#include <vector>

namespace {

using plotpass::EndOfStream;
using plotpass::GroupCursor;
using plotpass::Target;

PassTuning tuning;

// The files of one pass: inputs read through chunk readers, outputs written beside their
// targets and committed together at the end.
class PassFiles {
public:
    explicit PassFiles(bool checkStreams) : checkStreams(checkStreams) {}

    PlotChunkReader* input(const QString& path) {
        if (!error.isEmpty())
            return nullptr;
        auto f = std::make_unique<QFile>(path);
        if (!f->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            error = path + ": " + f->errorString();
            return nullptr;
        }
        readers.push_back(std::make_unique<PlotChunkReader>(*f, tuning.BufferRecords));
        checkers.push_back(std::make_unique<PlotStreamChecker>());
        if (checkStreams)
            readers.back()->checkWith(checkers.back().get());
        inputs.push_back(std::move(f));
        return readers.back().get();
    }
    // The checker of the last input, for a pass that reads it raw; null when none checks.
    PlotStreamChecker* rawChecker() { return checkStreams ? checkers.back().get() : nullptr; }
    QFile* rawInput(const QString& path) { return input(path) ? inputs.back().get() : nullptr; }
    PlotChunkWriter* output(const QString& path) {
        if (!error.isEmpty())
            return nullptr;
        auto f = std::make_unique<PlotOutputFile>(path);
        if (!f->open()) {
            error = f->errorString();
            return nullptr;
        }
        writers.push_back(std::make_unique<PlotChunkWriter>(f->device(), tuning.BufferRecords));
        outputs.push_back(std::move(f));
        return writers.back().get();
    }
    PlotOutputFile* rawOutput(const QString& path) {
        return output(path) ? outputs.back().get() : nullptr;
    }
    bool ok() const { return error.isEmpty(); }

    EditResult failed() const {
        EditResult r;
        r.Error = error;
        return r;
    }

    void fail(const QString& why) {
        if (error.isEmpty())
            error = why;
    }

    // Writes out every output and renames them all into place, unless anything went wrong.
    // A checked input is read to its end first: a damaged record anywhere refuses the edit.
    EditResult finish(EditResult result, bool syncToDisk) {
        for (size_t i = 0; i < inputs.size() && ok() && checkStreams; ++i) {
            if (!readers[i]->damaged())
                readers[i]->drain();
            if (!checkers[i]->Damage().isEmpty())
                error = inputs[i]->fileName() + ": " + checkers[i]->Damage();
        }
        for (size_t i = 0; i < inputs.size() && ok(); ++i)
            if (readers[i]->failed())
                error = inputs[i]->fileName() + ": " + inputs[i]->errorString();
        for (size_t i = 0; i < outputs.size() && ok(); ++i)
            if (!writers[i]->flush())
                error = outputs[i]->target() + ": " + outputs[i]->device().errorString();
        for (size_t i = 0; i < outputs.size() && ok(); ++i)
            if (!outputs[i]->commit(syncToDisk))
                error = outputs[i]->errorString();
        if (!ok())
            return failed(); // outputs not yet committed are removed with their files
        result.Done = true;
        return result;
    }

private:
    const bool checkStreams;
    QString error;
    std::vector<std::unique_ptr<QFile>> inputs;
    std::vector<std::unique_ptr<PlotChunkReader>> readers;
    std::vector<std::unique_ptr<PlotStreamChecker>> checkers;
    std::vector<std::unique_ptr<PlotOutputFile>> outputs;
    std::vector<std::unique_ptr<PlotChunkWriter>> writers;
};

// Writes the values held at T to every target, then steps past the group at T if that was
// where they came from (the values held at T stay the same after that step).
void writeHeld(GroupCursor& c, qint64 T, std::initializer_list<Target> targets,
               ChannelMask enabled) {
    const qint32 at = qint32(T);
    const bool wasCur = c.heldIsCur(T);
    const PlotGroup g = c.held(T).heldAt(at);
    for (const Target& to : targets)
        WriteGroup(*to.out, g, at, to.shift, enabled);
    if (wasCur)
        c.advance();
}

// The plot from T on: the values held at T, the groups up to len and the values held at len.
void writeRest(GroupCursor& c, qint64 T, qint64 len, Target to, ChannelMask enabled) {
    writeHeld(c, T, {to}, enabled);
    c.copyBefore(len, to, enabled);
    const qint32 at = qint32(len);
    WriteGroup(*to.out, c.cur.heldAt(at), at, to.shift, enabled);
}

// Writes every group of a stream shifted; returns the time of the last group (0 if none).
qint64 writeAll(PlotChunkReader& in, Target to, ChannelMask enabled) {
    GroupCursor c(in, tuning.Bulk);
    c.copyBefore(EndOfStream, to, enabled);
    return c.lastGroupTime;
}

// Shared by Cut and Delete; clip is null for Delete.
EditResult cutPass(const QString& input, const QString& output, const QString* clipboard,
                   const EditRange& range) {
    PassFiles files(range.CheckStreams);
    PlotChunkReader* in = files.input(input);
    PlotChunkWriter* work = files.output(output);
    PlotChunkWriter* clip = clipboard ? files.output(*clipboard) : nullptr;
    if (!files.ok())
        return files.failed();

    const qint64 S = range.Start, E = range.End, len = range.Length;
    const ChannelMask en = range.Enabled;
    const qint64 k = S > 0 ? E - S - 1 : E;
    GroupCursor c(*in, tuning.Bulk);
    c.copyBefore(S, {work, 0}, en);
    if (S > 0) {
        if (clip)
            writeHeld(c, S, {{work, 0}, {clip, -S}}, en);
        else
            writeHeld(c, S, {{work, 0}}, en);
    }
    if (clip)
        c.copyBefore(E, {clip, -S}, en);
    else
        c.skipBefore(E);
    if (clip)
        writeHeld(c, E, {{clip, -S}}, en);
    if (E < len)
        writeRest(c, E, len, {work, -k}, en);
    EditResult result;
    result.Length = work->lastRecordTime();
    result.UnchangedBefore = std::max<qint64>(S, 0);
    return files.finish(result, range.SyncToDisk);
}

// Copy and crop both write the selection S..E, moved to start at 0, into one output. Crop
// writes the held group at S even when S is 0; copy leaves time 0 to the records themselves.
EditResult extractPass(const QString& input, const QString& output, const EditRange& range,
                       bool heldAtZero) {
    PassFiles files(range.CheckStreams);
    PlotChunkReader* in = files.input(input);
    PlotChunkWriter* out = files.output(output);
    if (!files.ok())
        return files.failed();

    const qint64 S = range.Start, E = range.End;
    const ChannelMask en = range.Enabled;
    GroupCursor c(*in, tuning.Bulk);
    c.skipBefore(S);
    if (S > 0 || heldAtZero)
        writeHeld(c, S, {{out, -S}}, en);
    c.copyBefore(E, {out, -S}, en);
    writeHeld(c, E, {{out, -S}}, en);
    EditResult result;
    result.Length = out->lastRecordTime();
    return files.finish(result, range.SyncToDisk);
}

} // namespace

EditResult plotCopy(const QString& plot, const QString& clipboard, const EditRange& range) {
    return extractPass(plot, clipboard, range, false);
}

EditResult plotCut(const QString& input, const QString& output, const QString& clipboard,
                   const EditRange& range) {
    return cutPass(input, output, &clipboard, range);
}

EditResult plotDelete(const QString& input, const QString& output, const EditRange& range) {
    return cutPass(input, output, nullptr, range);
}

EditResult plotCrop(const QString& input, const QString& output, const EditRange& range) {
    EditResult result = extractPass(input, output, range, true);
    if (result.Done) {
        result.SelectionStart = 0;
        result.SelectionEnd = range.End - range.Start;
    }
    return result;
}

EditResult plotPaste(PasteMode mode, const QString& plot, const QString& clipboard,
                     const QString& output, const EditRange& range) {
    PassFiles files(range.CheckStreams);
    EditResult result;
    if (mode == PasteMode::Replace) {
        QFile* clip = files.rawInput(clipboard);
        PlotStreamChecker* check = clip ? files.rawChecker() : nullptr;
        PlotOutputFile* work = files.rawOutput(output);
        if (!files.ok())
            return files.failed();
        // Whole records of every read are checked; a part record waits for the next read.
        char buf[1 << 16];
        qint64 n, held = 0;
        while ((n = clip->read(buf + held, sizeof buf - held)) > 0) {
            const qint64 whole = (held + n) / PlotRecord::Size * PlotRecord::Size;
            if (check && !check->Feed(buf, whole / PlotRecord::Size)) {
                files.fail(clipboard + ": " + check->Damage());
                break;
            }
            if (!writeFully(work->device(), buf + held, n)) {
                files.fail(output + ": " + work->device().errorString());
                break;
            }
            held = held + n - whole;
            std::memmove(buf, buf + whole, size_t(held));
        }
        bool ok = n == 0;
        if (ok)
            result.Length = readPlotLength(*clip, &ok);
        if (!ok)
            files.fail(clipboard + ": " + clip->errorString());
        return files.finish(result, range.SyncToDisk);
    }

    PlotChunkReader* in = files.input(plot);
    PlotChunkReader* clip = files.input(clipboard);
    PlotChunkWriter* work = files.output(output);
    if (!files.ok())
        return files.failed();

    const qint64 S = range.Start, E = range.End, len = range.Length;
    const ChannelMask en = range.Enabled;
    switch (mode) {
    case PasteMode::BeforeStart: {
        const qint64 m = writeAll(*clip, {work, 0}, en);
        result.SelectionStart = 0;
        result.SelectionEnd = m + 1;
        writeAll(*in, {work, m + 1}, en);
        break;
    }
    case PasteMode::AfterEnd: {
        writeAll(*in, {work, 0}, en);
        const qint64 m = writeAll(*clip, {work, len + 1}, en);
        result.SelectionStart = len + 1;
        result.SelectionEnd = len + 1 + m;
        result.UnchangedBefore = len + 1;
        break;
    }
    case PasteMode::OverSelection: {
        GroupCursor c(*in, tuning.Bulk);
        c.copyBefore(S - 1, {work, 0}, en);
        if (S > 0)
            writeHeld(c, S - 1, {{work, 0}}, en);
        const qint64 m = writeAll(*clip, {work, S}, en);
        result.SelectionStart = S;
        result.SelectionEnd = S + m;
        result.UnchangedBefore = std::max<qint64>(S - 1, 0);
        if (E + 1 < len) {
            c.skipBefore(E + 1);
            writeRest(c, E + 1, len, {work, S + m - E}, en);
        }
        break;
    }
    case PasteMode::Replace:
        break;
    }
    result.Length = work->lastRecordTime();
    return files.finish(result, range.SyncToDisk);
}

void setPassTuning(const PassTuning& t) {
    tuning = t;
}
PassTuning passTuning() {
    return tuning;
}

PasteCheck checkPasteChannels(ChannelMask plot, ChannelMask clipboard) {
    if ((plot & clipboard) == 0)
        return PasteCheck::NoCommonChannels;
    return plot == clipboard ? PasteCheck::Ok : PasteCheck::NonCommonLost;
}
