#pragma once
// Building small plots by hand and reading streams back for the plot tests.

#include "graph/GraphLine.h"
#include "plot/PlotStream.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

using Records = std::vector<PlotRecord>;

inline PlotRecord rec(qint32 time, int channel, int value, int reserved = 0) {
    PlotRecord r;
    r.Time = time;
    r.Channel = quint8(channel);
    r.Reserved = quint8(reserved);
    r.Value = quint16(value);
    return r;
}

QByteArray toBytes(const Records& records);
Records fromBytes(const QByteArray& bytes); // whole records only
bool writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);
inline bool writePlot(const QString& path, const Records& r) {
    return writeFile(path, toBytes(r));
}
inline Records readPlot(const QString& path) {
    return fromBytes(readFile(path));
}

// Records of one channel as (time, value) pairs, values read per the channel's signedness.
std::vector<std::pair<qint32, qint32>> channelPoints(const Records& records, int channel);

void PrintTo(const PlotRecord& r, std::ostream* os);

// The value (with its Reserved byte) each channel holds at every second 0..length; -1 where
// the channel has no record yet.
using HeldState = std::array<qint64, PlotChannelCount>;
std::vector<HeldState> heldTimeline(const Records& records, qint64 length);

// What the stream rules demand of a stream written by the system; empty when it obeys them.
// present: the channels expected at time 0; fullEnd: the last group must hold all of them.
std::string streamRuleViolation(const Records& records, ChannelMask present, bool fullEnd);

// A point list's points, to compare with the expected ones.
inline std::vector<TGraphPoint> pointsOf(const TGraphLine& line) {
    return {line.Points().begin(), line.Points().end()};
}
inline std::vector<TGraphPoint> pointsOf(const GraphPointList& line) {
    std::vector<TGraphPoint> out;
    for (qsizetype i = 0; i < line.Count(); ++i)
        out.push_back(line[i]);
    return out;
}
