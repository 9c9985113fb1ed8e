/*
 * Turns the axes' origin and scale into tick positions, grid lines and label texts. Ticks sit on
 * multiples counted from value zero, not from the visible edge, so they move with the picture when
 * the origin changes. The grid functions repeat the tick arithmetic with the same steps, which
 * keeps dots and ticks aligned; a change to one has to be made in the other. A negative time scale
 * means several pixels per second and takes a separate path through fineTimeTicks.
 */
#include "graph/GraphRulers.h"

#include "graph/GraphValueText.h"
#include "link/ChannelText.h"
#include "platform/FixedPointText.h"

namespace {
// Below one second per pixel the time ticks fall on whole seconds, a tick every 32 pixels
// (every 32 / pixels-per-second seconds) and a label every fourth tick.
constexpr int FineTickPixels = 32;
constexpr int FineLabelTicks = 4;

// Integer division truncates towards zero, so only an inexact quotient of equal signs needs one
// more: 33 / 32 gives 2, while -33 / 32 gives -1, already the ceiling.
qint64 ceilDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    return (a % b != 0 && (a > 0) == (b > 0)) ? q + 1 : q;
}

std::vector<RulerTick> fineTimeTicks(const GraphView& v) {
    std::vector<RulerTick> ticks;
    const GraphAxis& a = v.timeAxis();
    // At 4 pixels per second the step is 8 seconds, with a label every 32. The pixels per second
    // must divide 32 for ticks to stay 32 pixels apart.
    const qint64 step = FineTickPixels / pixelsPerUnit(a.Scale); // seconds
    for (qint64 t = ceilDiv(a.Origin, step) * step;; t += step) {
        const qint64 x = timeToX(v, t);
        if (x >= v.PlotWidth)
            break;
        ticks.push_back({int(x), t % (step * FineLabelTicks) == 0, t});
    }
    return ticks;
}
} // namespace

std::vector<RulerTick> timeRulerTicks(const GraphView& v) {
    if (v.timeAxis().Scale < 0)
        return fineTimeTicks(v);
    std::vector<RulerTick> ticks;
    const GraphAxis& a = v.timeAxis();
    const qint64 q = a.Origin / a.Scale;
    const qint64 r = q % TimeTickStep;
    // Starts on the multiple at or left of the plot area's edge; with r = 10 the first x is 10
    // pixels too far left and is skipped, and the next lies 20 pixels inside.
    for (qint64 x = v.PlotLeft - r; x < v.PlotWidth; x += TimeTickStep) {
        if (x < v.PlotLeft)
            continue;
        // The sum is the tick's distance from time zero in pixels: with q = 130 the tick 110
        // pixels in gives 240, a multiple of 120, and is labelled.
        const bool labelled = (q + x - v.PlotLeft) % TimeLabelStep == 0;
        ticks.push_back({int(x), labelled, xToTime(v, x)});
    }
    return ticks;
}

std::vector<RulerTick> valueRulerTicks(const GraphView& v, int channel) {
    std::vector<RulerTick> ticks;
    if (!plotChannelDrawn(channel))
        return ticks;
    const GraphAxis& a = v.valueAxis(channel);
    const qint64 q = a.Origin / a.Scale;
    const qint64 r = q % ValueTickStep;
    // A negative origin gives a negative remainder, so the loop starts inside: q = -110 has r =
    // -10 and a first tick at d = 10, on -100.
    for (qint64 d = -r; d < v.PlotHeight; d += ValueTickStep) {
        if (d < 0)
            continue;
        const bool labelled = (q + d) % ValueLabelStep == 0;
        ticks.push_back({int(d), labelled, a.Origin + d * a.Scale});
    }
    return ticks;
}

std::vector<int> gridColumns(const GraphView& v) {
    std::vector<int> xs;
    const GraphAxis& a = v.timeAxis();
    if (a.Scale < 0) {
        // On the ticks right of the plot area's left edge, as at the coarser scales.
        for (const RulerTick& t : fineTimeTicks(v))
            if (t.Pos > v.PlotLeft)
                xs.push_back(t.Pos);
        return xs;
    }
    const qint64 r = (a.Origin / a.Scale) % TimeTickStep;
    // Begins one step further than the ruler, so no column falls on the left edge itself when r is
    // 0.
    for (qint64 x = v.PlotLeft + TimeTickStep - r; x < v.PlotWidth; x += TimeTickStep)
        xs.push_back(int(x));
    return xs;
}

std::vector<int> gridRows(const GraphView& v) {
    std::vector<int> ys;
    if (!plotChannelDrawn(v.ActiveChannel))
        return ys;
    const GraphAxis& a = v.valueAxis(v.ActiveChannel);
    const qint64 r = (a.Origin / a.Scale) % ValueTickStep;
    for (qint64 d = -r; d < v.PlotHeight; d += ValueTickStep)
        ys.push_back(int(v.plotAreaHeight() - d));
    return ys;
}

int overviewPos(const GraphView& v, qint64 t) {
    if (v.PlotLength <= 0)
        return 0;
    // Converting the width first keeps the division from truncating: 600 pixels for a length of
    // 1200 put t = 301 at 150.5, which becomes 151.
    return int(RoundHalfAway((long double)v.PlotWidth / v.PlotLength * t));
}

QString timeRulerLabel(qint64 t) {
    return FormatElapsed(int(t));
}

QString valueRulerLabel(int channel, qint64 value) {
    return channelText(channel, value, graphValueDecimals(channel));
}

QString valueRulerTitle(int channel, bool active) {
    if (!plotChannelDrawn(channel))
        return QString();
    // "VOLTAGE (V)" ... "TIME-TO-GO (hhh:mm)"
    const QString title = QString::fromLatin1(channelFacts(channel).name).toUpper() +
                          QStringLiteral(" (") + channelTitleUnit(channel) + QLatin1Char(')');
    return active ? QStringLiteral("*** ") + title + QStringLiteral(" ***") : title;
}
