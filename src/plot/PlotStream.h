#pragma once
// The plot record stream: every plot file, working file, raw capture, clipboard and undo
// snapshot is a headerless run of 8-byte records, read and written through 1024-record chunks.

#include <QtGlobal>
#include <array>

class QIODevice;
class QString;

// The eight plot channels; the code is the record's Channel byte and the bit in a ChannelMask.
enum PlotChannel : quint8 {
    ChVoltage = 0,       // unsigned, 0.01 V
    ChCurrent = 1,       // signed, 0.1 A
    ChAmphours = 2,      // signed, 0.1 Ah
    ChKiloWatthours = 3, // signed, 0.1 kWh (carried, never drawn)
    ChStateOfCharge = 4, // unsigned, 0.1 %
    ChTimeToGo = 5,      // unsigned, minutes
    ChTemperature = 6,   // unsigned, 0.01 degC
    ChMonitorStatus = 7, // unsigned, status bits (carried, never drawn)
};
constexpr int PlotChannelCount = 8;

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
    static PlotRecord fromBytes(const char* p);
    void toBytes(char* p) const;
    friend bool operator==(const PlotRecord&, const PlotRecord&) = default;
};

constexpr int PlotChunkRecords = 1024;
constexpr int PlotChunkBytes = PlotChunkRecords * PlotRecord::Size;

// Eight slots indexed by channel and the number of records the last ReadGroup placed. A slot
// keeps the last record seen of its channel, so between reads the group is the held state.
struct PlotGroup {
    std::array<PlotRecord, PlotChannelCount> Slots;
    quint8 Count = 0;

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

// Reads whole records from a device a chunk at a time. A trailing part record is absent, and
// so is everything after a failed read (failed() tells the two ends apart).
class PlotChunkReader {
public:
    explicit PlotChunkReader(QIODevice& device) : dev(device) {}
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
    bool next(PlotRecord& r) {
        const PlotRecord* p = peek();
        if (!p)
            return false;
        r = *p;
        take();
        return true;
    }
    bool failed() const { return readError; }

private:
    bool fill();

    QIODevice& dev;
    std::array<char, PlotChunkBytes> buf;
    int pos = 0;
    int count = 0;
    bool atEnd = false;
    bool readError = false;
    PlotRecord current;
};

// Collects records into a chunk and writes each full chunk at once; flush() writes the last,
// partial chunk and must be called by the owner when the stream is complete.
class PlotChunkWriter {
public:
    explicit PlotChunkWriter(QIODevice& device) : dev(device) {}
    PlotChunkWriter(const PlotChunkWriter&) = delete;
    PlotChunkWriter& operator=(const PlotChunkWriter&) = delete;

    void append(const PlotRecord& r) {
        r.toBytes(buf.data() + used * PlotRecord::Size);
        lastTime = r.Time;
        ++written;
        if (++used == PlotChunkRecords)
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
    std::array<char, PlotChunkBytes> buf;
    int used = 0;
    qint64 written = 0;
    qint32 lastTime = 0;
    bool writeError = false;
};

// Reads the next group: the run of records sharing the first record's Time. Each record goes
// into the slot of its channel (a later one of the same channel wins); records with a channel
// above 7 are skipped. groupTime receives the group's time when Count > 0. Returns false when
// the stream ended during this call: the group then holds the last records, if Count > 0.
bool ReadGroup(PlotChunkReader& in, PlotGroup& group, qint32& groupTime);

// Appends, in channel order, every slot whose Time equals groupTime and whose channel is in
// enabled, with shift added to its Time (32-bit wrap-around); the group itself is unchanged.
void WriteGroup(PlotChunkWriter& out, const PlotGroup& group, qint32 groupTime, qint64 shift,
                ChannelMask enabled);

// The channels that have a record at time 0: reads from the start up to the first record
// whose Time is not 0. ok (if given) is false when the file cannot be opened or read.
ChannelMask ScanChannels(QIODevice& device, bool* ok = nullptr);
ChannelMask ScanChannels(const QString& path, bool* ok = nullptr);

// Time of the last record with a channel 0..7 (0 for a stream without one), found by reading
// backwards from the end so that huge files cost one chunk.
qint32 readPlotLength(QIODevice& device, bool* ok = nullptr);
qint32 readPlotLength(const QString& path, bool* ok = nullptr);
