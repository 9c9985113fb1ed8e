// The graph window's loader on any plot file: the copy checked against the stream rules while
// it is made, the point lists, the pyramids, and the screen points at views taken from the
// input. No crash; a stream that breaks the rules is refused and leaves no working file; a
// loaded plot's lists keep their times in order, and the fast screen points (binary search
// and pyramid) are points the every-point walk also visits, column for column.
#include "graph/GraphLinePoints.h"
#include "graph/GraphPlotData.h"
#include "plot/PlotStreamCheck.h"

#include "FuzzFiles.h"

#include <QFile>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first 8 bytes choose a view (time origin, scale, value axis); the rest is the plot.
    quint8 view[8] = {};
    const size_t head = std::min<size_t>(size, sizeof view);
    std::copy(data, data + head, view);
    const QString plot = fuzzFile("plot.zpf", data + head, size - head);
    const QString working = plot + ".work";
    QFile::remove(working);
    GraphPlotData loaded;
    QString error;
    const bool opened = OpenGraphPlotFile(plot, working, loaded, &error);
    fuzzCheck(opened == checkEditablePlot(plot).isEmpty());
    if (!opened) {
        fuzzCheck(!QFile::exists(working));
        return 0;
    }
    GraphView v;
    v.PlotWidth = 40 + view[0] % 200;
    v.PlotHeight = 30 + view[1] % 200;
    v.PlotLeft = 30;
    v.Ticked = loaded.Present;
    const qint32 scales[] = {-32, -4, 1, 2, 4, 16, 256, 4096, 1 << 20};
    v.timeAxis() = {qint64(loaded.PlotLength) + 1, 0, qint64(qint16(view[2] | view[3] << 8)) * 16,
                    scales[view[4] % (sizeof scales / sizeof scales[0])]};
    for (int c = 0; c < PlotChannelCount; ++c) {
        const GraphPointList* line = loaded.line(c);
        if (!line)
            continue;
        for (qsizetype i = 1; i < line->Count(); ++i)
            fuzzCheck((*line)[i - 1].X <= (*line)[i].X);
        if (!graphAxisUsed(axisOfChannel(c)))
            continue; // drawn only as a channel of its own (the monitor's status)
        v.valueAxis(c) = {65535, -65535, qint64(qint8(view[5])) * 64, 1 << (view[6] % 8)};
        const TGraphLine all = lineScreenPointsAll(v, c, *line);
        const TGraphLine fast = lineScreenPoints(v, c, *line, *loaded.pyramid(c));
        std::set<std::pair<qint32, qint32>> visited;
        std::set<qint32> columns;
        for (qsizetype i = 0; i < all.Count(); ++i) {
            visited.insert({all[i].X, all[i].Y});
            columns.insert(all[i].X);
        }
        std::set<qint32> fastColumns;
        for (qsizetype i = 0; i < fast.Count(); ++i) {
            fuzzCheck(visited.count({fast[i].X, fast[i].Y}) == 1);
            fastColumns.insert(fast[i].X);
        }
        fuzzCheck(fastColumns == columns);
    }
    QFile::remove(working);
    return 0;
}
