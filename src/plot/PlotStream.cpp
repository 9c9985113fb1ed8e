/*
 * The reader's refill and the writer's write-out move whole chunks between a device and a buffer,
 * while the inline methods of both classes handle single records. Their failures are kept in
 * flags, so a caller can run its loop to the end and ask once afterwards. WriteGroup() sends held
 * slots through the writer, ScanChannels() reads forward through the reader, and readPlotLength()
 * bypasses it to seek backwards from the end.
 */
#include "plot/PlotStream.h"

#include "link/ChannelText.h"
#include "plot/PlotStreamCheck.h"

#include <QFile>
#include <QString>
#include <QtEndian>

QString plotChannelName(int channel) {
    return QString::fromLatin1(channelFacts(channel).name);
}

bool PlotChunkReader::fill() {
    if (atEnd)
        return false;
    // Short reads (pipes, slow devices) are topped up so that records stay aligned; only the
    // end of the stream leaves a part record, which is dropped.
    const qint64 size = qint64(buf.size());
    qint64 have = 0;
    while (have < size) {
        const qint64 n = dev.read(buf.data() + have, size - have);
        if (n < 0)
            readError = true;
        // A failed read also ends the stream, but the whole records that arrived before it are
        // still handed out.
        if (n <= 0) {
            atEnd = true;
            break;
        }
        have += n;
    }
    pos = 0;
    // With 20 bytes read this gives 2 records, and the last 4 bytes are ignored.
    count = int(have / PlotRecord::Size);
    // The chunk is dropped whole, including good records ahead of the damaged one.
    if (check && count > 0 && !check->Feed(buf.data(), count)) {
        damagedStream = true;
        count = 0;
    }
    if (count == 0)
        atEnd = true;
    return count > 0;
}

bool writeFully(QIODevice& device, const char* data, qint64 n) {
    while (n > 0) {
        const qint64 written = device.write(data, n);
        // A write that takes 0 bytes counts as a failure, since repeating it might never end.
        if (written <= 0)
            return false;
        data += written;
        n -= written;
    }
    return true;
}

void PlotChunkWriter::writeChunk() {
    // After the first failure later chunks are discarded unwritten, though recordsWritten() goes
    // on counting; flush() and failed() report it.
    if (!writeError && !writeFully(dev, buf.data(), qint64(used) * PlotRecord::Size))
        writeError = true;
    used = 0;
}

void WriteGroup(PlotChunkWriter& out, const PlotGroup& group, qint32 groupTime, qint64 shift,
                ChannelMask enabled) {
    for (int c = 0; c < PlotChannelCount; ++c) {
        const PlotRecord& slot = group.Slots[c];
        // An empty slot has Time 0 by default and would pass for a record of group time 0; its
        // missing Filled bit keeps it out.
        if (slot.Time != groupTime || !(enabled & group.Filled & channelBit(c)))
            continue;
        PlotRecord r = slot;
        // Going through quint32 gives the wrap: 100 with shift -40 becomes 60, and 2147483647 with
        // shift 1 becomes -2147483648.
        r.Time = qint32(quint32(qint64(slot.Time) + shift));
        out.append(r);
    }
}

ChannelMask ScanChannels(QIODevice& device, bool* ok) {
    PlotChunkReader in(device);
    ChannelMask mask = 0;
    PlotRecord r;
    // A non-zero time ends the scan even on a record whose channel is above 7.
    while (in.next(r) && r.Time == 0) {
        if (r.Channel < PlotChannelCount)
            mask |= channelBit(r.Channel);
    }
    if (ok)
        *ok = !in.failed();
    return mask;
}

ChannelMask ScanChannels(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (ok)
            *ok = false;
        return 0;
    }
    return ScanChannels(f, ok);
}

qint32 readPlotLength(QIODevice& device, bool* ok) {
    if (ok)
        *ok = true;
    qint64 records = device.size() / PlotRecord::Size;
    std::array<char, PlotChunkBytes> buf;
    while (records > 0) {
        const qint64 n = std::min<qint64>(records, PlotChunkRecords);
        const qint64 bytes = n * PlotRecord::Size;
        // For 2500 records the chunks start at record 1476, then 452, then 0, the last holding 452
        // records. An earlier chunk is read only if the later ones hold no channel 0..7.
        if (!device.seek((records - n) * PlotRecord::Size) ||
            device.read(buf.data(), bytes) != bytes) {
            if (ok)
                *ok = false;
            return 0;
        }
        for (qint64 i = n - 1; i >= 0; --i) {
            const PlotRecord r = PlotRecord::fromBytes(buf.data() + i * PlotRecord::Size);
            if (r.Channel < PlotChannelCount)
                return r.Time;
        }
        records -= n;
    }
    // ok stays true here, which tells a stream without such a record from a failed read, also 0.
    return 0;
}

qint32 readPlotLength(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (ok)
            *ok = false;
        return 0;
    }
    return readPlotLength(f, ok);
}
