#pragma once
// Building small plots by hand and reading streams back for the plot tests.

#include "plot/PlotStream.h"

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <ostream>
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
