#pragma once
// A graph window's in-memory data: one point list per drawn channel (GraphPointList, 4 bytes
// a point), loaded from its working file. A list holds every point of its channel: there is no
// point limit, so a long recording is drawn whole rather than cut off at some count.
// TGraphLine is the plain form of a list of points (8 bytes each, any values): a line's screen
// points.

#include "graph/GraphPointList.h"
#include "platform/LargeArray.h"
#include "plot/PlotStream.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <span>

// Long lists take no more memory than their points: see LargeArray.
class TGraphLine {
public:
    qsizetype Count() const { return points.Size(); }
    std::span<const TGraphPoint> Points() const { return points.Values(); }
    const TGraphPoint& operator[](qsizetype i) const { return points[i]; }

    void AddPoint(TGraphPoint p) { points.Append(p); }
    // Appends unless the last point is the same point.
    void AddPointIfChanged(TGraphPoint p) {
        if (points.Empty() || !(points.Back() == p))
            points.Append(p);
    }
    // For loaders that write many points at once (see LargeArray).
    TGraphPoint* BeginAppend(qsizetype most) { return points.BeginAppend(most); }
    void EndAppend(const TGraphPoint* end) { points.EndAppend(end); }
    void Clear() { points.Clear(); }
    // Keeps the first n points.
    void Truncate(qsizetype n) { points.Truncate(n); }
    // Room for n points in all; false when the memory cannot be had.
    bool Reserve(qsizetype n) { return points.Reserve(n); }
    // Gives back the room beyond the points held.
    void ShrinkToFit() { points.ShrinkToFit(); }
    qsizetype Capacity() const { return points.Capacity(); }

private:
    LargeArray<TGraphPoint> points;
};

// The six drawn channels' lists of one graph window, indexed by channel code (3 and 7 never
// get one). A list exists once its channel has been present at some load.
struct GraphLineSet {
    std::array<std::unique_ptr<GraphPointList>, PlotChannelCount> Lines;
    GraphPointList* line(int channel) const {
        return channel >= 0 && channel < PlotChannelCount ? Lines[size_t(channel)].get() : nullptr;
    }
};

// Fills a graph's point lists in one pass over a plot's records, fed in chunks as they are
// read. The present channels are those of the records at time 0 at the start of the plot
// unless the caller names them. The list of each present drawn channel is created or cleared
// as the pass meets it, with room for `room` points reserved up front (the records to come
// bound every list, and room never written costs no memory); lists of other channels are
// left alone and get no points. Temperature is rounded to whole degrees (units of 0.1 degC).
class GraphLineFiller {
public:
    GraphLineFiller(GraphLineSet& lines, qint64 room, std::optional<ChannelMask> present = {});
    // Goes on filling lists that hold the points of a plot's records up to some place
    // (a reload after an edit that kept them): the present channels' lists keep their points
    // and their room, and grow only when they need more; lastTime is the time of the last
    // record before that place.
    struct Resume {
        qint32 LastTime = 0;
    };
    GraphLineFiller(GraphLineSet& lines, qint64 room, ChannelMask present, Resume resume);
    // Appends a point per record of n whole records.
    void Feed(const char* bytes, qsizetype n);
    // Ends the pass: gives back the room the lists did not use.
    void Finish();
    ChannelMask Present() const { return present; }
    // Whether this pass fills the channel's list (a present drawn channel, met so far).
    bool Fills(int channel) const { return target[size_t(channel)] != nullptr; }
    // The time of the last record; 0 before any.
    qint32 PlotLength() const { return last; }
    // Whether the records fed so far were in order: times never going back and no channel
    // with two records at one time. Only then does a reload after an edit build just what
    // the edit changed.
    bool Ordered() const { return ordered; }

private:
    void prepare(int channel);
    // Takes the whole groups of records from i on (before n) that repeat one group's channels
    // at evenly spaced times, later than `time`: how a recorder writes a plot. Returns the
    // record after them, i when there are none; time becomes the last one taken.
    qsizetype feedEvenGroups(const char* bytes, qsizetype i, qsizetype n, qint32& time);
    // Records gone through one by one before such groups are looked for again.
    static constexpr qsizetype EvenGroupsRetry = 256;

    GraphLineSet& lines;
    std::array<GraphPointList*, PlotChannelCount> target{};
    qint64 room;
    ChannelMask present = 0;
    bool scanning; // still among the leading records at time 0 that name the channels
    bool keep = false;
    bool ordered = true;
    qint32 last = 0;
    std::array<qint64, PlotChannelCount> lastOf; // time of each channel's last record
};

// Fills the lists from a working file, or an open device, with the given present channels.
// plotLength becomes the time of the last record. Returns false and leaves plotLength alone
// when the file cannot be opened; a read failure keeps what was read and also returns false.
bool LoadGraphLines(const QString& workingFile, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength);
bool LoadGraphLines(QIODevice& device, ChannelMask present, GraphLineSet& lines,
                    qint32& plotLength);

// The value a point list holds for a record of the given channel: temperature in whole
// degrees (units of 0.1 degC, halves away from zero), the others as the channel reads them.
inline qint32 graphPointValue(int channel, quint16 raw) {
    if (channel == ChTemperature)
        return (qint32(raw) + 50) / 100 * 10;
    return plotChannelValue(channel, raw);
}
