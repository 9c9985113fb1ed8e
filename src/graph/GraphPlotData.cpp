#include "graph/GraphPlotData.h"

#include "plot/PlotFileCopy.h"
#include "plot/PlotSummary.h"

#include <QFile>
#include <algorithm>

void GraphPlotData::BuildPyramids() {
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (const TGraphLine* l = line(c))
            Pyramids[size_t(c)].Build(*l);
        else
            Pyramids[size_t(c)].Clear();
    }
}

bool GraphPlotData::ValueRange(int channel, qint32& lowest, qint32& highest) const {
    const TGraphLine* l = line(channel);
    if (!l || l->Count() == 0)
        return false;
    const GraphLinePyramid& p = Pyramids[size_t(channel)];
    GraphLinePyramid::Extremes e{(*l)[0].Y, (*l)[0].Y};
    if (p.PointCount() == l->Count()) {
        e = p.Range(*l, 0, l->Count());
    } else { // lists loaded without their pyramid
        for (const TGraphPoint& q : l->Points())
            e = {std::min(e.Low, q.Y), std::max(e.High, q.Y)};
    }
    lowest = e.Low;
    highest = e.High;
    return true;
}

qint64 GraphPlotData::MemoryBytes() const {
    qint64 bytes = 0;
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (const TGraphLine* l = line(c))
            bytes += qint64(l->Capacity()) * qint64(sizeof(TGraphPoint));
        bytes += Pyramids[size_t(c)].MemoryBytes();
    }
    return bytes;
}

bool LoadGraphPlotData(const QString& workingFile, GraphPlotData& data) {
    QFile f(workingFile);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    // A first pass finds the present channels and how many points each list will hold, so
    // that the lists are filled without growing (growth would need up to three times the
    // points' memory at its peak).
    bool ok = true;
    const PlotSummary summary = summarizePlot(f, &ok);
    data.Present = summary.Mask;
    if (!ok || !f.seek(0))
        return false;
    const bool loaded =
        LoadGraphLines(f, summary.Mask, data.Lines, data.PlotLength, &summary.Counts);
    data.BuildPyramids();
    return loaded;
}

bool OpenGraphPlotFile(const QString& plotFile, const QString& workingFile, GraphPlotData& data,
                       QString* error) {
    if (!copyPlotFile(plotFile, workingFile, error))
        return false;
    // A read-only plot file still gives a working file the edits can rewrite.
    QFile::setPermissions(workingFile,
                          QFile::permissions(workingFile) | QFile::ReadOwner | QFile::WriteOwner);
    if (!LoadGraphPlotData(workingFile, data)) {
        if (error)
            *error = workingFile + ": cannot be read";
        return false;
    }
    return true;
}
