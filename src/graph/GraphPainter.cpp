#include "graph/GraphPainter.h"

#include "graph/GraphLinePoints.h"
#include "graph/GraphRulers.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <algorithm>
#include <vector>

namespace {

QColor schemeQColor(quint32 c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// Axis-parallel lines of the rulers are drawn as the pixel runs they cover: from the start
// point up to, not including, the end point, so that a run of joined segments leaves out
// only its very last point. Filled rectangles keep every run exactly one pixel wide under
// any device.
void ruleSegment(QPainter& p, QPoint a, QPoint b, const QColor& c) {
    if (a.y() == b.y() && a.x() != b.x()) {
        const int x = a.x() < b.x() ? a.x() : b.x() + 1;
        p.fillRect(QRect(x, a.y(), std::abs(b.x() - a.x()), 1), c);
    } else if (a.x() == b.x() && a.y() != b.y()) {
        const int y = a.y() < b.y() ? a.y() : b.y() + 1;
        p.fillRect(QRect(a.x(), y, 1, std::abs(b.y() - a.y())), c);
    }
}

void ruleLine(QPainter& p, std::initializer_list<QPoint> points, const QColor& c) {
    const QPoint* prev = nullptr;
    for (const QPoint& q : points) {
        if (prev)
            ruleSegment(p, *prev, q, c);
        prev = &q;
    }
}

// A filled rectangle from (x1, y1) up to, not including, (x2, y2).
void fillSpan(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
    if (x2 > x1 && y2 > y1)
        p.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), c);
}

// Text on an opaque background of the ruler colour.
void setRulerText(QPainter& p, const QColor& text, const QColor& background) {
    p.setFont(GraphPainter::RulerFont());
    p.setPen(text);
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(background);
}

// Text running upwards, its baseline on the vertical line through x and centred on y.
void drawUpwardText(QPainter& p, int x, int y, const QString& text) {
    const QFontMetrics fm(p.font());
    p.save();
    p.translate(x, y);
    p.rotate(-90);
    p.drawText(QPoint(-fm.horizontalAdvance(text) / 2, 0), text);
    p.restore();
}

} // namespace

GraphPainter::GraphPainter(const GraphView& view, const GraphPlotData& data,
                           const TAppearanceScheme& scheme)
    : view(view), data(data), scheme(scheme) {}

QFont GraphPainter::RulerFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(9);
    f.setWeight(QFont::Light);
    return f;
}

void GraphPainter::DrawGraphFrame(QPainter& p) const {
    if (view.PlotWidth <= 0 || view.PlotHeight <= 0)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Nothing reaches beyond the frame, as the copy to the window takes only the frame.
    p.setClipRect(QRect(0, 0, view.PlotWidth, view.PlotHeight), Qt::IntersectClip);
    DrawGraphLines(p);
    DrawTimeRuler(p);
    DrawVoltageRuler(p);
    DrawCurrentRuler(p);
    DrawAmphoursRuler(p);
    DrawStateOfChargeRuler(p);
    DrawTimeToGoRuler(p);
    DrawTemperatureRuler(p);
    p.restore();
}

void GraphPainter::DrawGraphLines(QPainter& p) const {
    const int W = view.PlotWidth, H = view.PlotHeight, L = view.PlotLeft;
    const QColor rulerLine = schemeQColor(scheme.RulerLineColor);
    fillSpan(p, L, 0, W, H - 39, schemeQColor(scheme.BackgroundColor));

    // Selection band, where the selection reaches into the view.
    const GraphAxis& time = view.timeAxis();
    if (view.SelectionStart != -1 && view.SelectionEnd >= time.Origin &&
        view.SelectionStart <= view.rightEdgeTime()) {
        const qint64 x1 = std::clamp<qint64>(timeToX(view, view.SelectionStart), L, W);
        const qint64 x2 = std::clamp<qint64>(timeToX(view, view.SelectionEnd) + 1, L, W);
        fillSpan(p, int(x1), 0, int(x2), H - 39, schemeQColor(scheme.SelectionColor));
    }

    // Grid dots where the columns cross the rows, inside the plot area.
    const std::vector<int> columns = gridColumns(view);
    for (int y : gridRows(view)) {
        if (y < 0 || y > view.plotAreaHeight())
            continue;
        for (int x : columns)
            p.fillRect(QRect(x, y, 1, 1), rulerLine);
    }

    // The lines, the active channel's last so that it lies on top.
    static constexpr int order[] = {ChTemperature, ChTimeToGo, ChStateOfCharge,
                                    ChAmphours,    ChCurrent,  ChVoltage};
    for (int c : order)
        if ((view.Ticked & channelBit(c)) && c != view.ActiveChannel)
            DrawChannelLine(p, c);
    if (plotChannelDrawn(view.ActiveChannel) && (view.Ticked & channelBit(view.ActiveChannel)))
        DrawChannelLine(p, view.ActiveChannel);
}

void GraphPainter::DrawChannelLine(QPainter& p, int channel) const {
    const TGraphLine* line = data.line(channel);
    if (!line || !plotChannelDrawn(channel))
        return;
    DrawScreenPoints(p, lineScreenPoints(view, channel, *line, *data.pyramid(channel)),
                     LinePen(channel));
}

QPen GraphPainter::LinePen(int channel) const {
    // Round caps: a segment's stroke is then the same shape whichever way it runs, and the
    // strokes of a run of vertical segments cover what one from its lowest to its highest
    // point covers.
    return QPen(schemeQColor(scheme.LineColor[size_t(channel)]),
                std::max(1, int(scheme.LineWidth[size_t(channel)])), Qt::SolidLine, Qt::RoundCap,
                Qt::RoundJoin);
}

void GraphPainter::DrawScreenPoints(QPainter& p, const TGraphLine& screen, const QPen& pen) {
    if (screen.Count() < 2)
        return;
    // Each segment is stroked on its own, as a pen moved from point to point draws it: the
    // pixels of a line are then the union of its segments' pixels, whatever the path, which
    // is what lets a pixel column be drawn as its extremes. (A polyline's joins would make
    // its pixels depend on the neighbouring segments.)
    std::vector<QLine> segments;
    segments.reserve(size_t(screen.Count() - 1));
    const auto& q = screen.Points();
    for (size_t i = 1; i < q.size(); ++i)
        segments.emplace_back(q[i - 1].X, q[i - 1].Y, q[i].X, q[i].Y);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    p.drawLines(segments.data(), int(segments.size()));
    p.restore();
}

void GraphPainter::DrawTimeRuler(QPainter& p) const {
    const int W = view.PlotWidth, H = view.PlotHeight, L = view.PlotLeft;
    const QColor background = schemeQColor(scheme.BackgroundColor);
    const QColor rulerLine = schemeQColor(scheme.RulerLineColor);
    fillSpan(p, 0, H - 39, W, H, background);
    p.save();
    setRulerText(p, schemeQColor(scheme.RulerValueColor), background);
    const int ascent = QFontMetrics(p.font()).ascent();

    ruleSegment(p, {L, H - 39}, {W, H - 39}, rulerLine);
    for (const RulerTick& t : timeRulerTicks(view)) {
        ruleSegment(p, {t.Pos, H - 39}, {t.Pos, t.Labelled ? H - 33 : H - 36}, rulerLine);
        if (t.Labelled)
            p.drawText(QPoint(t.Pos, H - 33 + ascent), timeRulerLabel(t.Value));
    }

    if (view.OverviewBarShown && view.PlotLength > 0) {
        if (view.SelectionStart != -1) {
            const int a = overviewPos(view, view.SelectionStart);
            const int b = overviewPos(view, view.SelectionEnd);
            fillSpan(p, std::min(a, b), H - 13, std::max(a, b), H,
                     schemeQColor(scheme.SelectionColor));
        }
        ruleSegment(p, {0, H - 7}, {W - 1, H - 7}, rulerLine);
        ruleSegment(p, {0, H - 9}, {0, H - 4}, rulerLine);
        ruleSegment(p, {W - 1, H - 9}, {W - 1, H - 4}, rulerLine);
        const int x1 = std::clamp(overviewPos(view, view.timeAxis().Origin), 0, W - 1);
        const int x2 = std::clamp(overviewPos(view, view.rightEdgeTime()), 0, W - 1);
        ruleLine(p, {{x1, H - 3}, {x1, H - 1}, {x2, H - 1}, {x2, H - 4}}, rulerLine);
        ruleLine(p, {{x1, H - 11}, {x1, H - 13}, {x2, H - 13}, {x2, H - 10}}, rulerLine);
    }
    p.restore();
}

void GraphPainter::DrawValueRuler(QPainter& p, int channel) const {
    if (!plotChannelDrawn(channel) || !(view.Ticked & channelBit(channel)))
        return;
    const int H = view.PlotHeight;
    const int x0 = valueRulerLeft(view.Ticked, channel);
    const QColor background = schemeQColor(scheme.BackgroundColor);
    const QColor rulerLine = schemeQColor(scheme.RulerLineColor);
    fillSpan(p, x0, 0, x0 + GraphRulerWidth, H - 39, background);
    p.save();
    setRulerText(p, schemeQColor(scheme.RulerValueColor), background);

    ruleSegment(p, {x0 + 29, H - 40}, {x0 + 29, 0}, rulerLine);
    for (const RulerTick& t : valueRulerTicks(view, channel)) {
        const int y = H - t.Pos - 40;
        ruleSegment(p, {x0 + 29, y}, {t.Labelled ? x0 + 23 : x0 + 26, y}, rulerLine);
        if (t.Labelled)
            drawUpwardText(p, x0 + 23, y + 1, valueRulerLabel(channel, t.Value));
    }
    p.setPen(schemeQColor(scheme.LineColor[size_t(channel)]));
    drawUpwardText(p, x0 + 12, (H - 40) / 2,
                   valueRulerTitle(channel, channel == view.ActiveChannel));
    p.restore();
}
