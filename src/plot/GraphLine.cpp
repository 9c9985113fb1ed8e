#include "plot/GraphLine.h"

#include <QFile>

qint32 graphPointValue(int channel, quint16 raw) {
    if (channel == ChTemperature)
        return (qint32(raw) + 50) / 100 * 10; // whole degrees, half away from zero
    return plotChannelValue(channel, raw);
}

namespace {

void prepareLines(ChannelMask present, GraphLineSet& lines,
                  const std::array<qint64, PlotChannelCount>* counts = nullptr) {
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!plotChannelDrawn(c) || !(present & channelBit(c)))
            continue;
        auto& line = lines.Lines[size_t(c)];
        if (line)
            line->Clear();
        else
            line = std::make_unique<TGraphLine>();
        if (counts)
            line->Reserve(qsizetype((*counts)[size_t(c)]));
    }
}

bool fillLines(QIODevice& device, GraphLineSet& lines, qint32& plotLength) {
    PlotChunkReader in(device);
    qint32 last = 0;
    PlotRecord r;
    while (in.next(r)) {
        if (r.Channel >= PlotChannelCount)
            continue;
        last = r.Time;
        if (TGraphLine* line = plotChannelDrawn(r.Channel) ? lines.line(r.Channel) : nullptr)
            line->AddPoint({r.Time, graphPointValue(r.Channel, r.Value)});
    }
    plotLength = last;
    return !in.failed();
}

} // namespace

bool LoadGraphLines(const QString& workingFile, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength) {
    prepareLines(present, lines);
    QFile f(workingFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return fillLines(f, lines, plotLength);
}

bool LoadGraphLines(QIODevice& device, ChannelMask present, GraphLineSet& lines, qint32& plotLength,
                    const std::array<qint64, PlotChannelCount>* counts) {
    prepareLines(present, lines, counts);
    return fillLines(device, lines, plotLength);
}
