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
