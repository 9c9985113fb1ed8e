#include "recording/LiveConversion.h"

#include <cstdlib>

LiveConversion::LiveConversion(Sink sink) : out(std::move(sink)) {}

void LiveConversion::Second::put(const PlotRecord& r) {
    if (!(has & channelBit(r.Channel))) {
        records[r.Channel] = r;
        has |= channelBit(r.Channel);
    }
}

void LiveConversion::put(const PlotRecord& record) {
    if (record.Channel >= PlotChannelCount)
        return; // not a channel of a plot: the conversion skips it too
    if (!started && !anyOpen && record.Time > 0) {
        // A capture without records at time 0 starts from an empty second 0, all values 0.
        started = true;
        previous = Second{};
    }
    if (anyOpen && record.Time > open.time)
        close();
    if (!anyOpen) {
        open = Second{};
        open.time = record.Time;
        anyOpen = true;
    }
    open.put(record);
}

void LiveConversion::close() {
    anyOpen = false;
    if (!started) {
        // The first second (the start records) only sets the values the next ones jump from.
        started = true;
        previous = open;
        takeLastValues(previous);
        return;
    }
    if (open.time > previous.time + 1) {
        // Seconds without records between them write nothing; the hold records of the next
        // jump go into the second just before it.
        write(previous);
        previous = Second{};
        previous.time = open.time - 1;
    }
    for (int c = 0; c < ChMonitorStatus; ++c) {
        if (!(open.has & channelBit(c)))
            continue;
        const qint64 jump = qint64(plotChannelValue(c, open.records[c].Value)) - last[c];
        if (std::abs(jump) > 1 && !(previous.has & channelBit(c))) {
            PlotRecord hold;
            hold.Time = previous.time;
            hold.Channel = quint8(c);
            hold.Value = quint16(last[c]);
            previous.put(hold);
        }
    }
    write(previous);
    previous = open;
    takeLastValues(previous);
}

void LiveConversion::finish() {
    if (anyOpen)
        close();
    if (started)
        write(previous);
    started = false;
    previous = Second{};
    last.fill(0);
}

void LiveConversion::write(const Second& second) {
    for (int c = 0; c < PlotChannelCount; ++c)
        if (second.has & channelBit(c))
            out(second.records[c]);
}

void LiveConversion::takeLastValues(const Second& second) {
    for (int c = 0; c < PlotChannelCount; ++c)
        if (second.has & channelBit(c))
            last[c] = plotChannelValue(c, second.records[c].Value);
}
