#pragma once
// A recording's point data while it records: the records of the capture go in as the session
// writes them, are converted as the file conversion will convert them (LiveConversion: the
// records grouped per second, the hold records before each jump) and appended to the point
// lists by the loader's own filler, and the pyramids grow with the lists. What it holds is
// what the graph window of the plot holds once loaded, list for list, so the window opened at
// Stop takes it instead of reading its working file again.
//
// A point costs the same at any length of the recording: the lists keep room ahead, doubled
// when it is used up (growing moves pages, not points: LargeArray), and the pyramids grow with
// them (GraphLinePyramid::Grow).

#include "graph/GraphLine.h"
#include "graph/GraphPlotData.h"
#include "recording/LiveConversion.h"

#include <QList>
#include <optional>
#include <vector>

class LiveGraphData {
public:
    LiveGraphData();
    LiveGraphData(const LiveGraphData&) = delete;
    LiveGraphData& operator=(const LiveGraphData&) = delete;

    // Empty again, for a new recording.
    void clear();
    // Records as the recorder wrote them to the capture, in the order written.
    void put(const QList<PlotRecord>& captured);
    // The recording has stopped: its last second is final and goes in.
    void finish();

    const GraphPlotData& data() const { return Data; }
    // The plot records converted so far (the plot file's length in records, once finished).
    qint64 records() const { return converted; }
    // False once the lists could not grow (memory): what was drawn stays, nothing more goes
    // in, and take() gives nothing.
    bool usable() const { return !failed; }
    // After finish: the data, its lists trimmed to their points, for a graph window; this is
    // empty afterwards. Nothing when it is not usable or was not finished.
    std::optional<GraphPlotData> take();

private:
    void feed();

    GraphPlotData Data;
    LiveConversion conversion;
    std::optional<GraphLineFiller> filler;
    std::vector<char> pending; // records converted since the last feed, as stored
    qint64 converted = 0;
    bool failed = false;
    bool finished = false;
};
