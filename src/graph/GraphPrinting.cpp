#include "graph/GraphPrinting.h"

#include "appearance/SchemeFile.h"
#include "graph/GraphLinePoints.h"
#include "graph/GraphPainter.h"
#include "graph/GraphRulers.h"
#include "platform/FixedPointText.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int TimeLabelGap = 16;   // time label's top below the axis
constexpr int TimeTickLength = 14; // time tick below the axis
constexpr int TimeTitleGap = 53;   // time title's top below the axis
constexpr int MinTickDistance = 200;

QColor color(quint32 c) {
    return QColor(colorRed(c), colorGreen(c), colorBlue(c));
}

// The page's fonts are given by their cell height (ascent + descent) in tenths of a
// millimetre; Arial's cell is about 1.15 of its em.
QFont printFont(int height) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(std::max(1, qRound(height / 1.15)));
    f.setWeight(QFont::Light);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

enum class Align { Left, Center, Right };

// Text with its top edge at y (page coordinates, y up), upright, or turned to run upwards
// with its top edge on the vertical line through x. The mirror of the page's y axis is
// undone around each text so that glyphs stand the right way.
void putText(QPainter& p, const QFont& font, const QColor& c, double x, double y,
             const QString& text, Align align, bool vertical = false) {
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(text);
    const double dx = align == Align::Left ? 0 : align == Align::Center ? -w / 2 : -w;
    p.save();
    p.translate(x, y);
    p.scale(1, -1);
    if (vertical)
        p.rotate(-90);
    p.setFont(font);
    p.setPen(c);
    p.drawText(QPointF(dx, fm.ascent()), text);
    p.restore();
}

// A filled box between two corners (page coordinates, either order).
void fillBox(QPainter& p, double x1, double y1, double x2, double y2, const QColor& c) {
    p.fillRect(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                      QPointF(std::max(x1, x2), std::max(y1, y2))),
               c);
}

void frameBox(QPainter& p, double x1, double y1, double x2, double y2, const QColor& c, int width) {
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                      QPointF(std::max(x1, x2), std::max(y1, y2))));
}

void line(QPainter& p, double x1, double y1, double x2, double y2, const QPen& pen) {
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

} // namespace

PrintLayout printLayout(int W, int H, bool header, bool legend, int border, int s,
                        int shownChannels, int screenPlotAreaHeight) {
    PrintLayout l;
    l.Margin = border + 4 * s;
    l.HeaderBand = header ? 80 : 0;
    l.BottomBand = legend ? 30 * s + 50 : 30 * s;
    l.RulerWidth = s * GraphRulerWidth * shownChannels;
    l.PlotLeft = l.Margin + l.RulerWidth;
    l.PlotWidth = W - 2 * l.Margin - l.RulerWidth;
    l.PlotTop = -l.Margin - l.HeaderBand;
    l.PlotBottom = l.BottomBand - (H - l.Margin);
    l.PlotHeight = H - 2 * l.Margin - l.HeaderBand - l.BottomBand;
    // A frame too small to paint has no value axis to follow: one print unit a pixel.
    l.ValueFactor =
        screenPlotAreaHeight > 0 ? double(l.PlotHeight) / double(screenPlotAreaHeight) : 1.0;
    return l;
}

// Screen points of a channel's line over [start, end) in a view whose time unit is one
// "pixel" (or a power of two of them for long ranges, fine enough that a column is under a
// quarter of a tenth of a millimetre): the same walk as the screen's, then scaled to paper.
TGraphLine printLinePoints(const GraphView& view, const GraphPlotData& data, int channel,
                           qint64 start, qint64 end, const PrintLayout& lay) {
    TGraphLine out;
    const GraphPointList* points = data.line(channel);
    if (!points || end <= start || lay.PlotWidth <= 0)
        return out;
    const qint64 span = end - start;
    qint32 timeScale = 1;
    while (qint64(timeScale) * 2 * 4 * lay.PlotWidth <= span)
        timeScale *= 2;
    GraphView lv;
    lv.Axes = view.Axes;
    lv.PlotLeft = 0;
    lv.PlotWidth = int(span / timeScale);
    lv.PlotHeight = GraphTimeRulerHeight; // y = -((v - origin) div scale)
    lv.timeAxis().Origin = start;
    lv.timeAxis().Scale = timeScale;
    const TGraphLine screen = lineScreenPoints(lv, channel, *points, *data.pyramid(channel));
    const double kx = double(lay.PlotWidth) / double(span);
    for (const TGraphPoint& q : screen.Points()) {
        const qint64 x = q.X >= lv.PlotWidth
                             ? lay.PlotWidth
                             : RoundHalfAway((long double)kx * (qint64(q.X) * timeScale));
        const qint64 y = RoundHalfAway((long double)-q.Y * lay.ValueFactor);
        out.AddPointIfChanged({qint32(lay.PlotLeft + x), qint32(lay.PlotBottom + y)});
    }
    return out;
}

std::vector<qint64> printTimeTickCounts(qint64 span, int plotWidth) {
    std::vector<qint64> counts;
    if (span <= 0 || plotWidth <= 0)
        return counts;
    qint64 n = span;
    qint64 j = 1;
    counts.push_back(n);
    // n reaching 0 means less than one time unit per tick: one tick across the plot.
    while (n > 0 && double(plotWidth) / double(n) < MinTickDistance) {
        j *= 2;
        n = span / j;
        counts.push_back(n);
    }
    return counts;
}

std::vector<PrintTimeTick> printTimeTicks(qint64 start, qint64 end, int plotWidth) {
    std::vector<PrintTimeTick> ticks;
    const std::vector<qint64> counts = printTimeTickCounts(end - start, plotWidth);
    if (counts.empty())
        return ticks;
    const qint64 span = end - start;
    const double g = counts.back() > 0 ? double(plotWidth) / double(counts.back()) : plotWidth;
    int u = 0;
    for (; u * g < plotWidth; ++u) {
        const qint64 t = start + RoundHalfAway((long double)u * g * span / plotWidth);
        ticks.push_back({int(RoundHalfAway(u * g)), true, t});
    }
    ticks.push_back({int(RoundHalfAway(u * g)), false, end});
    return ticks;
}

PrintedName shortenPrintedName(const QString& name, double available,
                               const std::function<double(const QString&, int)>& textWidth) {
    PrintedName r{name, 45};
    if (textWidth(r.Text, r.Height) <= available)
        return r;
    r.Height = 35;
    if (textWidth(r.Text, r.Height) <= available)
        return r;
    r.Text = r.Text.left(std::max<qsizetype>(0, r.Text.size() - 7)) + "...";
    while (textWidth(r.Text, r.Height) > available && r.Text.size() > 3)
        r.Text = r.Text.left(std::max<qsizetype>(0, r.Text.size() - 4)) + "...";
    return r;
}

TAppearanceScheme fallbackPrintScheme() {
    TAppearanceScheme s;
    s.setSchemeName(LastUsedForPrinting);
    s.BackgroundColor = schemeColor(0xFF, 0xFF, 0xFF);
    s.SelectionColor = schemeColor(0xDD, 0xE6, 0xF2);
    s.RulerLineColor = schemeColor(0x40, 0x40, 0x40);
    s.RulerValueColor = schemeColor(0x00, 0x00, 0x00);
    const quint32 lines[8] = {0x0060B0, 0xD05000, 0x008060, 0x707070,
                              0xB0408C, 0x9A7000, 0xC00020, 0x707070};
    for (int c = 0; c < PlotChannelCount; ++c) {
        s.LineColor[size_t(c)] =
            schemeColor(quint8(lines[c] >> 16), quint8(lines[c] >> 8), quint8(lines[c]));
        s.LineWidth[size_t(c)] = 4;
    }
    return s;
}

TAppearanceScheme printingScheme(const QString& schemesFile) {
    TAppearanceScheme s = fallbackPrintScheme();
    try {
        TAppearanceScheme stored;
        if (LoadScheme(LastUsedForPrinting, stored, schemesFile))
            s = stored;
    } catch (const DataFileError&) {
        // No readable schemes file: paper gets the built-in look.
    }
    return s;
}

MetricPage beginMetricPage(QPainter& canvas, const QPaintDevice& device) {
    const double dpiX = device.logicalDpiX();
    const double dpiY = device.logicalDpiY();
    canvas.resetTransform();
    canvas.scale(dpiX / 254.0, -dpiY / 254.0);
    canvas.setRenderHint(QPainter::Antialiasing, true);
    return {int(RoundHalfAway((long double)device.width() / dpiX * 254)),
            int(RoundHalfAway((long double)device.height() / dpiY * 254))};
}

GraphPrinting::GraphPrinting(const GraphView& view, const GraphPlotData& data,
                             const QString& documentName, const QDateTime& fileDate,
                             const QDateTime& now)
    : view(view), data(data), documentName(documentName), fileDate(fileDate), now(now) {}

void GraphPrinting::GetBitmap(QPainter& canvas, int W, bool header, bool legend,
                              const TAppearanceScheme& scheme, qint64 end, qint64 start, int border,
                              int s, int H) const {
    QPainter& p = canvas;
    p.save(); // the canvas's own font, pen and brush come back at the end
    const ChannelMask shown = shownChannels();
    const PrintLayout lay = printLayout(W, H, header, legend, border, s, tickedChannelCount(shown),
                                        view.plotAreaHeight());
    const int m = lay.Margin;
    const int yB = lay.PlotBottom;
    const QColor background = color(scheme.BackgroundColor);
    const QColor rulerLine = color(scheme.RulerLineColor);
    const QColor rulerValue = color(scheme.RulerValueColor);
    const QPen thin(rulerLine, 1, Qt::SolidLine, Qt::FlatCap);
    const QFont font = printFont(25);

    // 1. The page.
    fillBox(p, 0, 0, W - 1, 1 - H, background);

    // 2. Value rulers, and the active channel's labelled heights for the grid dots.
    std::vector<int> gridY;
    int column = 0;
    for (int c = 0; c < PlotChannelCount; ++c) {
        if (!(shown & channelBit(c)))
            continue;
        ++column;
        if (!plotChannelDrawn(c))
            continue; // KiloWatthours and Monitor status take a column but have no ruler
        const int xr = m + 30 * s * column;
        const bool active = c == view.ActiveChannel;
        const QString title = valueRulerTitle(c, active);
        putText(p, font, color(scheme.LineColor[size_t(c)]), xr - 75,
                -(textWidth(font, title) + H + lay.HeaderBand - lay.BottomBand) / 2, title,
                Align::Left, true);
        const GraphAxis& axis = view.valueAxis(c);
        const qint64 T = c == ChTimeToGo ? 30 : 25;
        const qint64 q = axis.Origin / axis.Scale;
        for (qint64 r = -(q % T); RoundHalfAway((long double)r * lay.ValueFactor) <= lay.PlotHeight;
             r += T) {
            if (r < 0)
                continue;
            const double y = yB + RoundHalfAway((long double)r * lay.ValueFactor);
            if ((q + r) % (2 * T) != 0) {
                line(p, xr - 1, y, xr - 8, y, thin);
                continue;
            }
            line(p, xr - 1, y, xr - 14, y, thin);
            putText(p, font, rulerValue, xr - 41,
                    yB + RoundHalfAway((long double)r * lay.ValueFactor + 1),
                    valueRulerLabel(c, axis.Origin + qint64(axis.Scale) * r), Align::Center, true);
            if (active)
                gridY.push_back(int(y));
        }
        line(p, xr, yB, xr, lay.PlotTop, thin);
    }

    // 3. Lines, kept inside the plot area.
    if (end > start && lay.PlotWidth > 0) {
        GraphPainter painter(view, data, scheme);
        p.save();
        p.setClipRect(QRectF(QPointF(lay.PlotLeft, yB - 1), QPointF(W - m + 1, lay.PlotTop)));
        for (int c = 0; c < PlotChannelCount; ++c)
            if ((shown & channelBit(c)) && plotChannelDrawn(c))
                GraphPainter::DrawScreenPoints(p, printLinePoints(view, data, c, start, end, lay),
                                               painter.LinePen(c));
        p.restore();
    }

    // 4. Below the plot, and the time axis.
    fillBox(p, m + lay.RulerWidth, yB, W - m - 1, -H, background);
    line(p, lay.PlotLeft, yB, W - m, yB, thin);

    // 5. Time ruler with the grid dots over the plot.
    const std::vector<PrintTimeTick> ticks = printTimeTicks(start, end, lay.PlotWidth);
    for (const PrintTimeTick& t : ticks) {
        const double x = lay.PlotLeft + t.X;
        if (t.Labelled)
            putText(p, font, rulerValue, x, yB - TimeLabelGap, timeRulerLabel(t.Time), Align::Left);
        line(p, x, yB, x, yB - TimeTickLength, thin);
        const QPen dot(rulerLine, t.Labelled ? 2 : 1, Qt::SolidLine, Qt::FlatCap);
        for (int y : gridY)
            line(p, x, y, x + 1, y, dot);
    }
    putText(p, font, rulerValue, lay.PlotLeft + lay.PlotWidth / 2.0, yB - TimeTitleGap,
            QStringLiteral("TIME (ddd:hh:mm:ss)"), Align::Center);

    // 6. Header band, or the bare top margin.
    if (header) {
        fillBox(p, m, -m, W - m - 1, 1 - m - lay.HeaderBand, background);
        frameBox(p, m - 4 * s, -m + 8 * s, W - m + 4 * s - 1, -m + 8 * s - lay.HeaderBand + 1,
                 rulerLine, 3);
        const QFont small = printFont(30);
        const QLocale locale;
        const QString fileDateText =
            "File date : " +
            (fileDate.isValid() ? locale.toString(fileDate, QLocale::ShortFormat) : QString());
        const QString printDateText =
            "Printing date : " + locale.toString(now, QLocale::ShortFormat);
        putText(p, small, rulerValue, W - m, -m - 12, fileDateText, Align::Right);
        putText(p, small, rulerValue, W - m, 4 * s - m + 6, printDateText, Align::Right);
        const double available = W - 2 * (textWidth(small, printDateText) + 2 * m);
        const PrintedName name = shortenPrintedName(
            QFileInfo(documentName).fileName(), available,
            [](const QString& text, int height) { return textWidth(printFont(height), text); });
        const QFont big = printFont(name.Height);
        putText(p, big, rulerValue, W / 2.0, 8 * s - (lay.HeaderBand - name.Height) / 2.0 - m,
                name.Text, Align::Center);
    } else {
        fillBox(p, m, 0, W - m - 1, 1 - m, background);
    }

    // 7. The frame around rulers and plot.
    frameBox(p, m - 4 * s, 4 * s - m - lay.HeaderBand, W - m + 4 * s - 1, yB - 30 * s, rulerLine,
             3);

    // 8. Legend band.
    if (legend) {
        const int top = yB - 30 * s - 4 * s;
        frameBox(p, m - 4 * s, top, W - m + 4 * s - 1, -(H - m) - 4 * s, rulerLine, 3);
        const QFont big = printFont(35);
        GraphPainter painter(view, data, scheme);
        int k = 0;
        for (int c = 0; c < PlotChannelCount; ++c) {
            if (!(shown & channelBit(c)) || !plotChannelDrawn(c))
                continue;
            const QString text = QStringLiteral(" = ") + plotChannelName(c);
            const double w = textWidth(big, text);
            const double centre = m + RoundHalfAway((long double)(2 * k + 1) * (W - 2 * m) / 12);
            const double x0 = centre - (w + 40) / 2;
            line(p, x0, top - 22, x0 + 40, top - 22, painter.LinePen(c));
            putText(p, big, color(scheme.LineColor[size_t(c)]), x0 + 40, top - 4, text,
                    Align::Left);
            ++k;
        }
    }
    p.restore();
}
