/*
 * Formats channel values as text, taking the decimals from one function so that callers can agree
 * on precision.
 */
#include "graph/GraphValueText.h"

#include "link/ChannelText.h"
#include "platform/FixedPointText.h"
#include "plot/PlotStream.h"

#include <limits>

int graphValueDecimals(int channel) {
    return channel == ChTemperature ? 1 : channelFacts(channel).plotDecimals;
}

QString valuePanelText(int channel, qint64 value) {
    if (!plotChannelDrawn(channel))
        return {};
    if (channel == ChTemperature) {
        // The pointer's value in whole degrees, as the line holds them.
        constexpr qint64 limit = std::numeric_limits<qint64>::max() / 10;
        // The value is in tenths: 214 rounds to 21 and becomes 210. The clamp keeps the
        // multiplication from overflowing.
        value = Clamp64(RoundHalfAway(static_cast<long double>(value) / 10), -limit, limit) * 10;
    }
    return channelTextWithUnit(channel, value, graphValueDecimals(channel)) + QLatin1Char(' ');
}
