/*
 * Holds the arithmetic between plot values and pixels. A positive scale divides units into pixels,
 * while a negative one, on the time axis only, multiplies seconds into pixels.
 */
#include "graph/GraphAxis.h"

#include <algorithm>
#include <bit>

std::array<GraphAxis, GraphAxisCount> initialGraphAxes() {
    // The unused slot 4 keeps the defaults, with a scale of 1.
    std::array<GraphAxis, GraphAxisCount> a{};
    a[TimeAxis] = {GraphTimeMaxUnloaded, 0, 0, 1};
    a[axisOfChannel(ChVoltage)] = {3500, 0, 0, 1};
    a[axisOfChannel(ChCurrent)] = {5000, -5000, 0, 1};
    a[axisOfChannel(ChAmphours)] = {20000, -20000, 0, 1};
    a[axisOfChannel(ChStateOfCharge)] = {1000, 0, 0, 1};
    a[axisOfChannel(ChTimeToGo)] = {15300, 0, 0, 1};
    a[axisOfChannel(ChTemperature)] = {500, 0, 0, 1};
    return a;
}

int tickedChannelCount(ChannelMask ticked) {
    return std::popcount(unsigned(ticked));
}

int valueRulerLeft(ChannelMask ticked, int channel) {
    // Subtracting 1 from the channel's bit leaves the bits of the lower codes: with channels 0, 1
    // and 3 ticked, channel 3 starts at 60.
    return GraphRulerWidth * tickedChannelCount(ChannelMask(ticked & (channelBit(channel) - 1)));
}

namespace {
qint64 floorDiv(qint64 a, qint64 b) {
    const qint64 q = a / b;
    // Division truncates toward zero, so -1 / 4 gives 0; the correction makes it -1.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

qint64 pixelsToUnits(qint32 scale, qint64 pixels) {
    return scale > 0 ? pixels * scale : floorDiv(pixels, pixelsPerUnit(scale));
}

qint32 validAxisScale(bool timeAxis, qint32 scale) {
    if (timeAxis && scale <= -2) {
        qint32 pixels = 2;
        // Widened before negating, so the lowest qint32 can't overflow. -5 gives -4, and -100
        // stops at -32.
        while (pixels * 2 <= -qint64(scale) && pixels < -FinestTimeScale)
            pixels *= 2;
        return -pixels;
    }
    qint32 power = 1;
    // Halving the limit instead of doubling the power avoids overflow; 100 gives 64.
    while (power <= std::max<qint32>(scale, 1) / 2)
        power *= 2;
    return power;
}

qint64 timeToX(const GraphView& v, qint64 t) {
    const GraphAxis& a = v.timeAxis();
    if (a.Scale < 0)
        return (t - a.Origin) * pixelsPerUnit(a.Scale) + v.PlotLeft;
    return (t - a.Origin) / a.Scale + v.PlotLeft;
}

qint64 valueToY(const GraphView& v, int channel, qint64 value) {
    const GraphAxis& a = v.valueAxis(channel);
    // Values grow upward, y downward: height 300, origin 0, scale 16 put 1000 at y 238, which
    // reads back as 992.
    return v.plotAreaHeight() - (value - a.Origin) / a.Scale;
}

qint64 xToTime(const GraphView& v, qint64 x) {
    const GraphAxis& a = v.timeAxis();
    return a.Origin + pixelsToUnits(a.Scale, x - v.PlotLeft);
}

qint64 yToValue(const GraphView& v, int channel, qint64 y) {
    const GraphAxis& a = v.valueAxis(channel);
    return a.Origin + (v.plotAreaHeight() - y) * a.Scale;
}
