#pragma once
// A graph window's in-memory data: one point list per drawn channel, loaded from its working
// file. A list holds every point of its channel: there is no point limit, so a long recording
// is drawn whole rather than cut off at some count.

#include "platform/LargeBuffer.h"
#include "plot/PlotStream.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

struct TGraphPoint {
    qint32 X = 0;
    qint32 Y = 0;
    friend bool operator==(const TGraphPoint&, const TGraphPoint&) = default;
};

class TGraphLine {
public:
    qsizetype Count() const { return qsizetype(points.size()); }
    const std::vector<TGraphPoint>& Points() const { return points; }
    const TGraphPoint& operator[](qsizetype i) const { return points[size_t(i)]; }

    void AddPoint(TGraphPoint p) { points.push_back(p); }
    // Appends unless the last point is the same point.
    void AddPointIfChanged(TGraphPoint p) {
        if (points.empty() || !(points.back() == p))
            points.push_back(p);
    }
    void Clear() { std::vector<TGraphPoint>().swap(points); }
    // Room for n points in all, so that a list loaded to a known size holds no spare.
    void Reserve(qsizetype n) {
        points.reserve(size_t(n));
        adviseLargeBuffer(points.data(), points.capacity() * sizeof(TGraphPoint));
    }
    qsizetype Capacity() const { return qsizetype(points.capacity()); }

private:
    std::vector<TGraphPoint> points;
};

// The six drawn channels' lists of one graph window, indexed by channel code (3 and 7 never
// get one). A list exists once its channel has been present at some load.
struct GraphLineSet {
    std::array<std::unique_ptr<TGraphLine>, PlotChannelCount> Lines;
    TGraphLine* line(int channel) const {
        return channel >= 0 && channel < PlotChannelCount ? Lines[size_t(channel)].get() : nullptr;
    }
};

// Fills the lists from a working file: creates or clears the list of every drawn channel in
// present (other lists are left alone), then appends a (time, value) point per record to the
// list of its channel. Temperature is rounded to whole degrees (units of 0.1 degC).
// plotLength becomes the time of the last record. Returns false and leaves plotLength alone
// when the file cannot be opened; a read failure keeps what was read and also returns false.
bool LoadGraphLines(const QString& workingFile, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength);
// The same from an open device (the lists are created or cleared, then filled). With
// counts (records per channel code, as summarizePlot gives them) each list gets exactly the
// room it needs: a long plot then takes no more memory than its points.
bool LoadGraphLines(QIODevice& device, ChannelMask present, GraphLineSet& lines, qint32& plotLength,
                    const std::array<qint64, PlotChannelCount>* counts = nullptr);

// The value a point list holds for a record of the given channel: temperature in whole
// degrees (units of 0.1 degC, halves away from zero), the others as the channel reads them.
inline qint32 graphPointValue(int channel, quint16 raw) {
    if (channel == ChTemperature)
        return (qint32(raw) + 50) / 100 * 10;
    return plotChannelValue(channel, raw);
}
