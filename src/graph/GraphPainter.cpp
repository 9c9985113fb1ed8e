#include "graph/GraphPainter.h"

#include "graph/GraphLinePoints.h"
#include "graph/GraphRulers.h"

#include <QFontMetrics>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QRegion>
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

// Fills one-pixel-wide columns straight into the image a painter draws on, when it is a
// plain 32-bit image under a whole-pixel translation and at most a rectangular clip: a dense
// plot's columns are mostly tall, and a painter fills them a row at a time at many times
// the cost. Returns false, having drawn nothing, when the painter's state rules it out.
bool fillColumnsDirectly(QPainter& p, const std::vector<QRect>& columns, const QColor& colour) {
    QPaintDevice* device = p.device();
    if (!device || device->devType() != QInternal::Image || colour.alpha() != 255 ||
        p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QImage& image = *static_cast<QImage*>(device);
    const QImage::Format f = image.format();
    if ((f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 &&
         f != QImage::Format_ARGB32_Premultiplied) ||
        image.devicePixelRatio() != 1.0)
        return false;
    const QTransform t = p.deviceTransform();
    if (t.type() > QTransform::TxTranslate || t.dx() != qRound(t.dx()) || t.dy() != qRound(t.dy()))
        return false;
    const QPoint shift(qRound(t.dx()), qRound(t.dy()));
    QRect bounds = image.rect();
    if (p.hasClipping()) {
        const QRegion clip = p.clipRegion();
        if (clip.rectCount() > 1)
            return false;
        bounds &= clip.boundingRect().translated(shift);
    }
    const QRgb pixel = colour.rgba();
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QRect& logical : columns) {
        const QRect r = logical.translated(shift) & bounds;
        for (int y = r.top(); y <= r.bottom(); ++y)
            reinterpret_cast<QRgb*>(bits + y * stride)[r.left()] = pixel;
    }
    return true;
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
    const GraphPointList* line = data.line(channel);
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
    // The pixels drawn are those of stroking every segment on its own with round caps, as a
    // pen moved from point to point draws them: a line's pixels are then the union of its
    // segments' pixels (a polyline's joins would make them depend on the neighbours), which
    // is what lets a pixel column be drawn from its extremes. Consecutive vertical segments
    // on one x cover together what one segment from their lowest to their highest point
    // covers, so each such run is drawn once; with a one-pixel pen as the column of pixels
    // it is, which costs a fraction of stroking it.
    const std::span<const TGraphPoint> q = screen.Points();
    const bool thin = pen.width() <= 1;
    std::vector<QLine> segments;
    std::vector<QRect> columns;
    segments.reserve(q.size());
    for (size_t i = 0; i + 1 < q.size();) {
        if (q[i].X != q[i + 1].X) {
            segments.emplace_back(q[i].X, q[i].Y, q[i + 1].X, q[i + 1].Y);
            ++i;
            continue;
        }
        size_t j = i;
        qint32 low = q[i].Y, high = q[i].Y;
        while (j + 1 < q.size() && q[j + 1].X == q[i].X) {
            ++j;
            low = std::min(low, q[j].Y);
            high = std::max(high, q[j].Y);
        }
        if (thin)
            columns.emplace_back(q[i].X, low, 1, high - low + 1);
        else
            segments.emplace_back(q[i].X, low, q[i].X, high);
        i = j;
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(pen);
    if (!segments.empty())
        p.drawLines(segments.data(), int(segments.size()));
    if (!columns.empty() && !fillColumnsDirectly(p, columns, pen.color()))
        for (const QRect& r : columns)
            p.fillRect(r, pen.color());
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
    for (const RulerTick& t : timeRulerTicks(view))
        ruleSegment(p, {t.Pos, H - 39}, {t.Pos, t.Labelled ? H - 33 : H - 36}, rulerLine);
    for (const RulerLabel& label : TimeRulerLabels())
        p.drawText(QPoint(label.Anchor.x(), label.Anchor.y() + ascent), label.Text);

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

std::vector<GraphPainter::RulerLabel> GraphPainter::ValueRulerLabels(int channel) const {
    std::vector<RulerLabel> labels;
    if (!plotChannelDrawn(channel) || !(view.Ticked & channelBit(channel)))
        return labels;
    const QFontMetrics fm(RulerFont());
    const int x = valueRulerLeft(view.Ticked, channel) + 23;
    for (const RulerTick& t : valueRulerTicks(view, channel)) {
        if (!t.Labelled)
            continue;
        const QString text = valueRulerLabel(channel, t.Value);
        // Centred on y + 1 (drawUpwardText starts the text half its advance below that).
        const int centre = view.PlotHeight - t.Pos - 40 + 1;
        const int advance = fm.horizontalAdvance(text);
        const int top = centre - advance + advance / 2;
        if (top < 0)
            continue; // it would run past the top edge
        labels.push_back({QRect(x - fm.ascent(), top, fm.height(), advance), {x, centre}, text});
    }
    return labels;
}

std::vector<GraphPainter::RulerLabel> GraphPainter::TimeRulerLabels() const {
    std::vector<RulerLabel> labels;
    const QFontMetrics fm(RulerFont());
    const int top = view.PlotHeight - 33;
    for (const RulerTick& t : timeRulerTicks(view)) {
        if (!t.Labelled)
            continue;
        const QString text = timeRulerLabel(t.Value);
        const int advance = fm.horizontalAdvance(text);
        if (t.Pos + advance > view.PlotWidth)
            continue; // it would run past the right edge
        labels.push_back({QRect(t.Pos, top, advance, fm.height()), {t.Pos, top}, text});
    }
    return labels;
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
    }
    for (const RulerLabel& label : ValueRulerLabels(channel))
        drawUpwardText(p, label.Anchor.x(), label.Anchor.y(), label.Text);
    p.setPen(schemeQColor(scheme.LineColor[size_t(channel)]));
    drawUpwardText(p, x0 + 12, (H - 40) / 2,
                   valueRulerTitle(channel, channel == view.ActiveChannel));
    p.restore();
}
