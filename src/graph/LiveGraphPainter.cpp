/*
 * Paints back to front: the stored lines, then a flat tail from each ticked line's last point
 * towards the current second, then the rulers on top. View and data are only read, and the
 * painter's state is put back at the end.
 */
#include "graph/LiveGraphPainter.h"

#include "graph/GraphPainter.h"

#include <QPainter>
#include <algorithm>

void paintLiveGraphFrame(QPainter& p, const LiveGraphView& live, const GraphPlotData& data,
                         const TAppearanceScheme& scheme) {
    const GraphView& v = live.view();
    if (v.PlotWidth <= 0 || v.PlotHeight <= 0)
        return;
    const GraphPainter painter(v, data, scheme);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setClipRect(QRect(0, 0, v.PlotWidth, v.PlotHeight), Qt::IntersectClip);
    painter.DrawGraphLines(p);
    // The held values, inside the plot area only.
    const qint64 now = live.now();
    if (v.plotAreaWidth() > 0 && v.plotAreaHeight() > 0) {
        p.save();
        // The inner save and restore drop this narrower clip again before the rulers are drawn.
        p.setClipRect(QRect(v.PlotLeft, 0, v.plotAreaWidth(), v.plotAreaHeight() + 1),
                      Qt::IntersectClip);
        for (int c = 0; c < PlotChannelCount; ++c) {
            const GraphPointList* line = data.line(c);
            if (!(v.Ticked & channelBit(c)) || !line || line->Count() == 0)
                continue;
            const TGraphPoint last = line->Back();
            // No tail is due when the last point is already at the current second, or when the
            // tail would lie wholly left or right of the view.
            if (last.X >= now || now < v.timeAxis().Origin || last.X > v.rightEdgeTime())
                continue;
            // Cutting to the view before converting keeps the pixel numbers small. With a last
            // point at 100, now at 160 and a view from 120 to 150, the tail runs from 120 to 150.
            const qint64 from = std::max<qint64>(last.X, v.timeAxis().Origin);
            const qint64 to = std::min<qint64>(now, v.rightEdgeTime());
            const qint32 y = qint32(valueToY(v, c, last.Y));
            TGraphLine tail;
            tail.AddPoint({qint32(timeToX(v, from)), y});
            tail.AddPoint({qint32(timeToX(v, to)), y});
            GraphPainter::DrawScreenPoints(p, tail, painter.LinePen(c));
        }
        p.restore();
    }
    painter.DrawTimeRuler(p);
    for (int c = 0; c < PlotChannelCount; ++c)
        painter.DrawValueRuler(p, c);
    p.restore();
}
