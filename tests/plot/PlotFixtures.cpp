/*
 * Turns records into file bytes and back, and judges streams for the plot tests. A test writes its
 * input through toBytes and writeFile, runs a pass, and reads the output through readFile and
 * fromBytes. heldTimeline then expands the records into the state at each second, while
 * streamRuleViolation checks their order and completeness. Nothing is shared between calls.
 */
#include "PlotFixtures.h"

#include <QFile>

QByteArray toBytes(const Records& records) {
    QByteArray bytes(qsizetype(records.size()) * PlotRecord::Size, '\0');
    for (size_t i = 0; i < records.size(); ++i)
        records[i].toBytes(bytes.data() + i * PlotRecord::Size);
    return bytes;
}

Records fromBytes(const QByteArray& bytes) {
    Records out;
    for (qsizetype i = 0; i + PlotRecord::Size <= bytes.size(); i += PlotRecord::Size)
        out.push_back(PlotRecord::fromBytes(bytes.constData() + i));
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads the same as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::vector<std::pair<qint32, qint32>> channelPoints(const Records& records, int channel) {
    std::vector<std::pair<qint32, qint32>> out;
    for (const PlotRecord& r : records)
        if (r.Channel == channel)
            out.emplace_back(r.Time, plotChannelValue(channel, r.Value));
    return out;
}

void PrintTo(const PlotRecord& r, std::ostream* os) {
    *os << "{t=" << r.Time << " ch=" << int(r.Channel) << " v=" << r.Value;
    if (r.Reserved)
        *os << " res=" << int(r.Reserved);
    *os << "}";
}

std::vector<HeldState> heldTimeline(const Records& records, qint64 length) {
    std::vector<HeldState> out(size_t(length + 1));
    HeldState state;
    state.fill(-1);
    size_t i = 0;
    for (qint64 t = 0; t <= length; ++t) {
        // i only moves forward, so records must be in time order; those later than length are left
        // out.
        while (i < records.size() && records[i].Time <= t) {
            const PlotRecord& r = records[i++];
            // Reserved goes above the 16 value bits: Value 5 with Reserved 2 is held as 131077. No
            // record can give -1, the mark for no record yet.
            if (r.Channel < PlotChannelCount)
                state[r.Channel] = r.Value | (qint64(r.Reserved) << 16);
        }
        out[size_t(t)] = state;
    }
    return out;
}

std::string streamRuleViolation(const Records& records, ChannelMask present, bool fullEnd) {
    // Only a plot without channels may be empty.
    if (records.empty())
        return present ? "empty stream but channels expected" : "";
    ChannelMask atZero = 0, seen = 0, lastGroup = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const PlotRecord& r = records[i];
        const std::string where = " at record " + std::to_string(i);
        // Tested before the code is used in channelBit below.
        if (r.Channel >= PlotChannelCount)
            return "channel code above 7" + where;
        if (r.Time < 0)
            return "negative time" + where;
        if (i > 0) {
            const PlotRecord& p = records[i - 1];
            if (r.Time < p.Time)
                return "time goes backwards" + where;
            if (r.Time == p.Time && r.Channel <= p.Channel)
                return "group not in ascending channel order" + where;
            // Starting again at each new time leaves exactly the last group's channels after the
            // loop.
            if (r.Time != p.Time)
                lastGroup = 0;
        }
        if (r.Time == 0)
            atZero |= channelBit(r.Channel);
        seen |= channelBit(r.Channel);
        lastGroup |= channelBit(r.Channel);
    }
    // Both missing and surplus channels at time 0 are violations.
    if (atZero != present)
        return "channels at time 0 are " + std::to_string(atZero) + ", expected " +
               std::to_string(present);
    if (seen != atZero)
        return "a channel appears that is not present at time 0";
    if (fullEnd && lastGroup != present)
        return "final group holds " + std::to_string(lastGroup) + ", expected " +
               std::to_string(present);
    return {};
}
