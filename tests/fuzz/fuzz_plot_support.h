#pragma once
// Shared by the plot fuzz targets: scratch files on a memory file system, the stream rules of
// a well-formed plot, and the parameters of an edit pass taken from the fuzz input.

#include "FuzzFiles.h"
#include "plot/EditPasses.h"
#include "plot/PlotStream.h"
#include "plot/RunCheck.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <vector>

namespace plotfuzz {

// Passes write through rename-into-place files; on /dev/shm that costs no disk flushes.
inline QString scratch(const char* name) {
    static QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/zeplink-fuzz-XXXXXX"
                                                       : QDir::tempPath() + "/zeplink-fuzz-XXXXXX");
    return dir.filePath(name);
}

inline void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    fuzzCheck(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fuzzCheck(f.write(bytes) == bytes.size());
}

inline QByteArray get(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline std::vector<PlotRecord> records(const QByteArray& bytes) {
    std::vector<PlotRecord> out;
    for (qsizetype i = 0; i + PlotRecord::Size <= bytes.size(); i += PlotRecord::Size)
        out.push_back(PlotRecord::fromBytes(bytes.constData() + i));
    return out;
}

// True when the stream is a plot as the system writes it: ascending times, one record per
// channel per group in channel order, the present channels at 0 and no others later, and a
// final group holding every present channel.
inline bool wellFormed(const std::vector<PlotRecord>& r) {
    ChannelMask atZero = 0, seen = 0, last = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        if (r[i].Channel >= PlotChannelCount || r[i].Time < 0)
            return false;
        if (i > 0 && (r[i].Time < r[i - 1].Time ||
                      (r[i].Time == r[i - 1].Time && r[i].Channel <= r[i - 1].Channel)))
            return false;
        if (i > 0 && r[i].Time != r[i - 1].Time)
            last = 0;
        if (r[i].Time == 0)
            atZero |= channelBit(r[i].Channel);
        seen |= channelBit(r[i].Channel);
        last |= channelBit(r[i].Channel);
    }
    return seen == atZero && last == atZero;
}

inline quint32 u32(const uint8_t* p) {
    quint32 v;
    std::memcpy(&v, p, 4);
    return v;
}

// A 16-byte header picks the parameters, the rest is the plot (and, for a paste, the
// clipboard after the split point). Header byte 0 bit 0 set: S, E, the length and the
// enabled channels are taken raw from the header, as no caller would pass them; clear: they
// are made consistent with the plot the way the graph window and zepctl make them. Bits 1-2
// pick the paste mode, bits 3-7 the passes' buffer size.
struct PassInput {
    bool raw = false;
    int mode = 0; // header byte 0 bits 1-2, for a paste
    QByteArray plot;
    QByteArray clipboard;
    EditRange range;
};
constexpr size_t HeaderSize = 16;

inline bool parse(const uint8_t* data, size_t size, bool withClipboard, PassInput& in) {
    if (size < HeaderSize)
        return false;
    in.raw = data[0] & 1;
    in.mode = (data[0] >> 1) & 3;
    const char* body = reinterpret_cast<const char*>(data + HeaderSize);
    const size_t bodySize = size - HeaderSize;
    size_t split = bodySize;
    if (withClipboard) {
        split = std::min<size_t>(bodySize, size_t(data[14]) | size_t(data[15]) << 8);
        in.clipboard = QByteArray(body + split, qsizetype(bodySize - split));
    }
    in.plot = QByteArray(body, qsizetype(split));
    if (in.raw) {
        in.range = {qint32(u32(data + 2)), qint32(u32(data + 6)), qint32(u32(data + 10)),
                    ChannelMask(data[1])};
    }
    return true;
}

// Consistent S and E inside [0, length]; false when the plot has no room for a selection.
inline bool consistentSelection(const uint8_t* data, qint64 length, EditRange& range) {
    if (length <= 0)
        return false;
    range.Start = qint64(u32(data + 2) % quint64(length));
    range.End = range.Start + 1 + qint64(u32(data + 6) % quint64(length - range.Start));
    range.Length = length;
    return true;
}

enum class Pass { Copy, Cut, Delete, Crop, Paste };

inline qint32 lastTime(const std::vector<PlotRecord>& r) {
    return r.empty() ? 0 : r.back().Time;
}

// Runs one pass over the input. Always: it succeeds on readable files and its outputs stay
// within a few synthetic groups of what a group-by-group copy of the inputs could give. For
// well-formed inputs with consistent parameters: the outputs are well-formed too and the
// length reported is the output's.
inline int fuzzPass(Pass pass, const uint8_t* data, size_t size) {
    PassInput in;
    if (!parse(data, size, pass == Pass::Paste, in))
        return 0;
    const QString plot = scratch("plot"), clip = scratch("clip"), out = scratch("out");
    put(plot, in.plot);
    if (pass == Pass::Paste)
        put(clip, in.clipboard);
    const auto plotRecords = records(in.plot), clipRecords = records(in.clipboard);

    EditRange range = in.range;
    PasteMode mode = PasteMode(in.mode);
    if (!in.raw) {
        range.Enabled = ScanChannels(plot);
        const qint32 length = readPlotLength(plot);
        if (pass == Pass::Paste) {
            range.Enabled &= ScanChannels(clip);
            range.Length = length;
            if (length == 0)
                mode = PasteMode::Replace;
            else if (mode == PasteMode::Replace)
                mode = PasteMode::AfterEnd;
            if (!consistentSelection(data, length, range) && mode == PasteMode::OverSelection)
                return 0;
        } else if (!consistentSelection(data, length, range)) {
            return 0;
        }
    }

    // The pass as it runs (word-at-a-time path, a buffer size from the header's first byte)
    // must write exactly what the plain group-by-group walk writes.
    static const int buffers[32] = {1,   2,   3,    4,    5,    7,    8,    9,    13,   16,   17,
                                    31,  32,  33,   63,   64,   100,  127,  128,  255,  256,  500,
                                    511, 512, 1000, 1023, 1024, 1025, 2047, 4096, 8192, 65536};
    auto run = [&](const PassTuning& tuning, QByteArray& outBytes, QByteArray& clipBytes) {
        setPassTuning(tuning);
        QFile::remove(out);
        if (pass != Pass::Paste)
            QFile::remove(clip);
        EditResult r;
        switch (pass) {
        case Pass::Copy:
            r = plotCopy(plot, clip, range);
            break;
        case Pass::Cut:
            r = plotCut(plot, out, clip, range);
            break;
        case Pass::Delete:
            r = plotDelete(plot, out, range);
            break;
        case Pass::Crop:
            r = plotCrop(plot, out, range);
            break;
        case Pass::Paste:
            r = plotPaste(mode, plot, clip, out, range);
            break;
        }
        setPassTuning(PassTuning());
        outBytes = get(out);
        clipBytes = get(clip);
        return r;
    };
    QByteArray plainOut, plainClip, outBytes, clipBytes;
    const EditResult plain = run({PlotChunkRecords, false}, plainOut, plainClip);
    // With every block check this processor runs; the widest, the one a pass uses, last.
    EditResult r;
    for (const plotpass::RunBlockFunction version : plotpass::runBlockVersions()) {
        plotpass::setRunBlockVersion(version);
        r = run({buffers[data[0] >> 3], true}, outBytes, clipBytes);
        plotpass::setRunBlockVersion(nullptr);
        fuzzCheck(r.Done && plain.Done);
        fuzzCheck(outBytes == plainOut && clipBytes == plainClip);
        fuzzCheck(r.Length == plain.Length && r.SelectionStart == plain.SelectionStart &&
                  r.SelectionEnd == plain.SelectionEnd);
    }

    const auto outRecords = records(outBytes), clipOut = records(clipBytes);
    const size_t bound = 8 * (plotRecords.size() + clipRecords.size() + 3);
    fuzzCheck(outRecords.size() <= bound && clipOut.size() <= bound);
    if (pass == Pass::Paste && mode == PasteMode::Replace)
        fuzzCheck(outBytes == in.clipboard);

    const bool checkShape =
        !in.raw && wellFormed(plotRecords) && (pass != Pass::Paste || wellFormed(clipRecords));
    if (checkShape) {
        if (pass == Pass::Copy || pass == Pass::Cut)
            fuzzCheck(wellFormed(clipOut) && lastTime(clipOut) == range.End - range.Start);
        if (pass != Pass::Copy)
            fuzzCheck(wellFormed(outRecords));
        fuzzCheck(r.Length == lastTime(pass == Pass::Copy ? clipOut : outRecords));
        // The new length follows from the selection and the lengths of plot and clipboard.
        const qint64 S = range.Start, E = range.End, len = range.Length;
        const qint64 m = lastTime(clipRecords);
        qint64 expected = r.Length;
        switch (pass) {
        case Pass::Copy:
        case Pass::Crop:
            expected = E - S;
            break;
        case Pass::Cut:
        case Pass::Delete:
            expected = E == len ? S : S > 0 ? len - (E - S) + 1 : len - E;
            break;
        case Pass::Paste:
            if (range.Enabled == 0)
                break; // nothing in common: nothing but the replace copy is written
            expected = mode == PasteMode::Replace       ? m
                       : mode == PasteMode::BeforeStart ? m + 1 + len
                       : mode == PasteMode::AfterEnd    ? len + 1 + m
                       : E + 1 < len                    ? len + S + m - E
                                                        : S + m;
            break;
        }
        fuzzCheck(r.Length == expected);
    }
    return 0;
}

} // namespace plotfuzz
