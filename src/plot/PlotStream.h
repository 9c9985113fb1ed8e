#pragma once
// The plot record stream: every plot file, working file, raw capture, clipboard and undo
// snapshot is a headerless run of 8-byte records, read and written through 1024-record chunks.

#include "link/PlotChannel.h"

#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <vector>

class QIODevice;
class QString;

// Bit n set when channel n is present (or visible).
using ChannelMask = quint8;
constexpr ChannelMask channelBit(int channel) {
    return ChannelMask(1u << channel);
}

// The check-box caption of a channel ("Voltage" ... "Monitor status"); empty above 7.
QString plotChannelName(int channel);
// Channels 1, 2 and 3 carry signed samples, the others unsigned.
constexpr bool plotChannelSigned(int channel) {
    return channel >= 1 && channel <= 3;
}
constexpr qint32 plotChannelValue(int channel, quint16 raw) {
    return plotChannelSigned(channel) ? qint32(qint16(raw)) : qint32(raw);
}
// Channels that get a line and a ruler in the graph window: 0, 1, 2, 4, 5, 6.
constexpr bool plotChannelDrawn(int channel) {
    return channel >= 0 && channel <= 6 && channel != ChKiloWatthours;
}

// One record as it is on disk: Time (4), Channel (1), Reserved (1), Value (2), little-endian.
struct PlotRecord {
    qint32 Time = 0; // seconds since the start; never negative in a stream we write
    quint8 Channel = 0;
    quint8 Reserved = 0; // carried from the input record it derives from, 0 when built fresh
    quint16 Value = 0;

    static constexpr int Size = 8;
    static PlotRecord fromBytes(const char* p) {
        PlotRecord r;
        r.Time = qFromLittleEndian<qint32>(p);
        r.Channel = quint8(p[4]);
        r.Reserved = quint8(p[5]);
        r.Value = qFromLittleEndian<quint16>(p + 6);
        return r;
    }
    void toBytes(char* p) const {
        qToLittleEndian<qint32>(Time, p);
        p[4] = char(Channel);
        p[5] = char(Reserved);
        qToLittleEndian<quint16>(Value, p + 6);
    }
    friend bool operator==(const PlotRecord&, const PlotRecord&) = default;
};

constexpr int PlotChunkRecords = 1024;
constexpr int PlotChunkBytes = PlotChunkRecords * PlotRecord::Size;
// The edit passes move many chunks per system call: a large plot then streams at the speed
// of a file copy rather than of 8 KB requests.
constexpr int PlotPassRecords = 16 * PlotChunkRecords;

// Eight slots indexed by channel and the number of records the last ReadGroup placed. A slot
// keeps the last record seen of its channel, so between reads the group is the held state.
// Placed has a bit for every slot the last ReadGroup wrote, Filled for every slot that holds
// a record from the stream at all (WriteGroup never writes an empty slot).
struct PlotGroup {
    std::array<PlotRecord, PlotChannelCount> Slots;
    quint8 Count = 0;
    ChannelMask Placed = 0;
    ChannelMask Filled = 0;

    PlotGroup() {
        for (int c = 0; c < PlotChannelCount; ++c)
            Slots[c].Channel = quint8(c);
    }
    // Every slot stamped with time t: the held values at t, ready for WriteGroup(..., t, ...).
    PlotGroup heldAt(qint32 t) const {
        PlotGroup g = *this;
        for (PlotRecord& r : g.Slots)
            r.Time = t;
        return g;
    }
};

class PlotStreamChecker;

// Reads whole records from a device a chunk (or recordsPerRead records) at a time. A trailing
// part record is absent, and so is everything after a failed read (failed() tells the two
// ends apart).
class PlotChunkReader {
public:
    explicit PlotChunkReader(QIODevice& device, int recordsPerRead = PlotChunkRecords)
        : dev(device), buf(size_t(std::max(recordsPerRead, 1)) * PlotRecord::Size) {}
    PlotChunkReader(const PlotChunkReader&) = delete;
    PlotChunkReader& operator=(const PlotChunkReader&) = delete;

    // The next record without taking it; nullptr at the end.
    const PlotRecord* peek() {
        if (pos == count && !fill())
            return nullptr;
        current = PlotRecord::fromBytes(buf.data() + pos * PlotRecord::Size);
        return &current;
    }
    // Takes the record peek() returned.
    void take() { ++pos; }
    // The records read but not yet taken, at least one unless the stream has ended.
    int buffered() {
        if (pos == count)
            fill();
        return count - pos;
    }
    // The bytes of the next record (of buffered() whole ones); take(n) passes n records.
    const char* bytes() const { return buf.data() + qsizetype(pos) * PlotRecord::Size; }
    void take(int n) { pos += n; }
    bool next(PlotRecord& r) {
        const PlotRecord* p = peek();
        if (!p)
            return false;
        r = *p;
        take();
        return true;
    }
    bool failed() const { return readError; }

    // Holds every chunk read from now on to the stream rules, while it is read: the stream
    // ends at a chunk that breaks them, and damaged() tells that end from the real one (the
    // checker names the record).
    void checkWith(PlotStreamChecker* checker) { check = checker; }
    bool damaged() const { return damagedStream; }
    // Reads the rest of the stream without handing it out, so that all of it gets checked.
    void drain() {
        while (fill()) {
        }
    }

private:
    bool fill();

    QIODevice& dev;
    std::vector<char> buf;
    int pos = 0;
    int count = 0;
    bool atEnd = false;
    bool readError = false;
    PlotStreamChecker* check = nullptr;
    bool damagedStream = false;
    PlotRecord current;
};

// Collects records into a chunk (or recordsPerWrite records) and writes it at once when
// full; flush() writes the last, partial one and must be called by the owner when the stream
// is complete.
class PlotChunkWriter {
public:
    explicit PlotChunkWriter(QIODevice& device, int recordsPerWrite = PlotChunkRecords)
        : dev(device), capacity(std::max(recordsPerWrite, 1)),
          buf(size_t(capacity) * PlotRecord::Size) {}
    PlotChunkWriter(const PlotChunkWriter&) = delete;
    PlotChunkWriter& operator=(const PlotChunkWriter&) = delete;

    void append(const PlotRecord& r) {
        r.toBytes(buf.data() + used * PlotRecord::Size);
        lastTime = r.Time;
        ++written;
        if (++used == capacity)
            writeChunk();
    }
    // Room for at least one record, to be filled through append(), or in bulk: space() bytes
    // for up to room() records, then commit(n, time of the last one).
    int room() const { return capacity - used; }
    char* space() { return buf.data() + qsizetype(used) * PlotRecord::Size; }
    void commit(int n, qint32 lastRecordTime) {
        if (n <= 0)
            return;
        used += n;
        written += n;
        lastTime = lastRecordTime;
        if (used == capacity)
            writeChunk();
    }
    bool flush() {
        if (used > 0)
            writeChunk();
        return !writeError;
    }
    bool failed() const { return writeError; }
    qint64 recordsWritten() const { return written; }
    // Time of the last record appended: the new plot's length once the stream is complete.
    qint32 lastRecordTime() const { return lastTime; }

private:
    void writeChunk();

    QIODevice& dev;
    int capacity;
    std::vector<char> buf;
    int used = 0;
    qint64 written = 0;
    qint32 lastTime = 0;
    bool writeError = false;
};

// Reads the next group: the run of records sharing the first record's Time. Each record goes
// into the slot of its channel (a later one of the same channel wins); records with a channel
// above 7 are skipped. groupTime receives the group's time when Count > 0. Returns false when
// the stream ended during this call: the group then holds the last records, if Count > 0.
inline bool ReadGroup(PlotChunkReader& in, PlotGroup& group, qint32& groupTime) {
    // The hot loop of every pass: kept on locals and whole 8-byte words.
    int count = 0;
    ChannelMask placed = 0;
    qint32 time = 0;
    bool more = true;
    for (;;) {
        const int n = in.buffered();
        if (n == 0) {
            more = false;
            break;
        }
        const char* p = in.bytes();
        int i = 0;
        for (; i < n; ++i, p += PlotRecord::Size) {
            const quint64 word = qFromLittleEndian<quint64>(p);
            const unsigned channel = unsigned(word >> 32) & 0xFF;
            if (channel >= PlotChannelCount)
                continue;
            const qint32 t = qint32(quint32(word));
            if (count == 0)
                time = t;
            else if (t != time)
                break;
            PlotRecord& slot = group.Slots[channel];
            slot.Time = t;
            slot.Channel = quint8(channel);
            slot.Reserved = quint8(word >> 40);
            slot.Value = quint16(word >> 48);
            placed |= channelBit(int(channel));
            ++count;
        }
        in.take(i);
        if (i < n)
            break;
    }
    group.Count = quint8(std::min(count, 255)); // saturates: a count of 0 means no group
    group.Placed = placed;
    group.Filled |= placed;
    if (count > 0)
        groupTime = time;
    return more;
}

// Appends, in channel order, every filled slot whose Time equals groupTime and whose channel
// is in enabled, with shift added to its Time (32-bit wrap-around); the group itself is
// unchanged.
void WriteGroup(PlotChunkWriter& out, const PlotGroup& group, qint32 groupTime, qint64 shift,
                ChannelMask enabled);

// The channels that have a record at time 0: reads from the start up to the first record
// whose Time is not 0. ok (if given) is false when the file cannot be opened or read.
ChannelMask ScanChannels(QIODevice& device, bool* ok = nullptr);
ChannelMask ScanChannels(const QString& path, bool* ok = nullptr);

// Writes all n bytes, going on after a short write: the write that then fails sets the
// device's error from the system's cause (disk full, file too large) rather than leaving a
// short count without one.
bool writeFully(QIODevice& device, const char* data, qint64 n);

// Time of the last record with a channel 0..7 (0 for a stream without one), found by reading
// backwards from the end so that huge files cost one chunk.
qint32 readPlotLength(QIODevice& device, bool* ok = nullptr);
qint32 readPlotLength(const QString& path, bool* ok = nullptr);
