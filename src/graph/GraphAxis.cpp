#include "graph/GraphAxis.h"

#include <bit>

std::array<GraphAxis, GraphAxisCount> initialGraphAxes() {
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
    return GraphRulerWidth * tickedChannelCount(ChannelMask(ticked & (channelBit(channel) - 1)));
}

qint64 timeToX(const GraphView& v, qint64 t) {
    const GraphAxis& a = v.timeAxis();
    return (t - a.Origin) / a.Scale + v.PlotLeft;
}

qint64 valueToY(const GraphView& v, int channel, qint64 value) {
    const GraphAxis& a = v.valueAxis(channel);
    return v.plotAreaHeight() - (value - a.Origin) / a.Scale;
}

qint64 xToTime(const GraphView& v, qint64 x) {
    const GraphAxis& a = v.timeAxis();
    return a.Origin + (x - v.PlotLeft) * a.Scale;
}

qint64 yToValue(const GraphView& v, int channel, qint64 y) {
    const GraphAxis& a = v.valueAxis(channel);
    return a.Origin + (v.plotAreaHeight() - y) * a.Scale;
}
