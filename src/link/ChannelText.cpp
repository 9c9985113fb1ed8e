/*
 * Turns a channel number and a whole-number value into text. channelFacts picks the table row, and
 * the row's form decides whether the value goes through FormatFixed64, the clock routines or
 * QString::number. channelTextWithUnit builds on channelText, while channelNumber bypasses both
 * the clock layout and the caller's separator.
 */
#include "link/ChannelText.h"

#include "platform/FixedPointText.h"

namespace {

// The channel number is the index, so row order is part of the meaning: moving a row relabels
// channels.
const ChannelFacts channelTable[PlotChannelCount] = {
    {"Voltage", "V", ChannelForm::Fixed, 2, 2},
    {"Current", "A", ChannelForm::Fixed, 2, 1},
    {"Amphours", "Ah", ChannelForm::Fixed, 1, 1},
    {"KiloWatthours", "kWh", ChannelForm::Fixed, 1, 1},
    {"State-of-charge", "%", ChannelForm::Fixed, 1, 1},
    {"Time-to-go", "min", ChannelForm::Clock, 0, 0},
    {"Temperature", "\u00B0C", ChannelForm::Fixed, 2, 2},
    {"Monitor status", "", ChannelForm::Word, 0, 0},
};

const ChannelFacts noChannel{"", "", ChannelForm::Word, 0, 0};

} // namespace

const ChannelFacts& channelFacts(int channel) {
    return channel >= 0 && channel < PlotChannelCount ? channelTable[channel] : noChannel;
}

QString channelText(int channel, int64_t value, int decimals, QChar point) {
    QString text;
    switch (channelFacts(channel).form) {
    case ChannelForm::Fixed:
        text = FormatFixed64(value, decimals);
        // FormatFixed64 always writes a full stop, so only another separator needs a replacement:
        // 1234 with 2 decimals and ',' becomes "12,34".
        if (!point.isNull() && point != QLatin1Char('.'))
            text.replace(QLatin1Char('.'), point);
        return text;
    case ChannelForm::Clock:
        text = FormatClock(int(MinutesToClock(value)));
        if (!point.isNull())
            text.replace(QLatin1Char(':'), point);
        return text;
    case ChannelForm::Word:
        break;
    }
    return QString::number(value);
}

QString channelTextWithUnit(int channel, int64_t value, int decimals, QChar point) {
    const ChannelFacts& facts = channelFacts(channel);
    const QString text = channelText(channel, value, decimals, point);
    // The clock row does carry "min", but its text already reads as hours and minutes. The
    // empty-unit test avoids a trailing space for status words and unknown channels.
    if (facts.form == ChannelForm::Clock || !*facts.unit)
        return text;
    return text + QLatin1Char(' ') + QString::fromUtf8(facts.unit);
}

QString channelNumber(int channel, int64_t value, int decimals) {
    if (channelFacts(channel).form == ChannelForm::Fixed)
        return FormatFixed64(value, decimals);
    return QString::number(value);
}

// Adding 30, half the divisor, makes the truncating division round: 1 minute gives 130 / 60 = 2,
// shown as "0.02".
QString clockHoursText(int64_t minutes) {
    // Hundredths of an hour: minutes * 100 / 60, rounded to the nearest (never a half).
    return FormatFixed64((minutes * 100 + 30) / 60, 2);
}

QString channelTitleUnit(int channel) {
    const ChannelFacts& facts = channelFacts(channel);
    if (facts.form == ChannelForm::Clock)
        return QStringLiteral("hhh:mm");
    return QString::fromUtf8(facts.unit);
}
