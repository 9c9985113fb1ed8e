#pragma once
// The one channel table for people's text: each of the monitor's channels with its name, its
// unit, the decimals its values carry and how a value becomes text. Every place that shows a
// channel's value (the graph's panel and rulers, the text export, zepctl, the MQTT payload, the
// readings, the history) formats through it, and passes only what it does its own way: the
// decimals of the values it holds, the character before the decimals, the unit or none.

#include "link/PlotChannel.h"

#include <QChar>
#include <QString>
#include <cstdint>

// How a channel's value reads.
enum class ChannelForm {
    Fixed, // a count of 10^-decimals of the unit: 1234 with 2 decimals is "12.34"
    Clock, // minutes, read as hours and minutes: 345 is "5:45"; as a number, the minutes
    Word,  // a status word: its plain number
};

struct ChannelFacts {
    const char* name; // the graph's check box: "Voltage" ... "Monitor status"
    const char* unit; // UTF-8: "V", "A", "Ah", "kWh", "%", "min", "°C"; empty for the status word
    ChannelForm form;
    int decimals;     // implied decimals of the monitor's value (MonitorValues)
    int plotDecimals; // implied decimals of a plot record's value (the current is kept in tenths)
};

// The row of a channel 0..7; an empty status-word row for any other number.
const ChannelFacts& channelFacts(int channel);

// A value as people read it. Fixed: `decimals` implied decimals with `point` before them (a
// full stop when null); Clock: the minutes as hours, `point` (a colon when null) and two
// digits of minutes; Word: the plain number.
QString channelText(int channel, int64_t value, int decimals, QChar point = QChar());
// The same, a space and the unit. A clock has none: its text says hours and minutes.
QString channelTextWithUnit(int channel, int64_t value, int decimals, QChar point = QChar());
// A value as a number for machines and spreadsheets: a full stop before the decimals, a clock's
// value as its minutes.
QString channelNumber(int channel, int64_t value, int decimals);
// Minutes as hours with two decimals of the hour, rounded to the nearest: 345 is "5.75".
QString clockHoursText(int64_t minutes);
// The unit a ruler's title names: the unit, or "hhh:mm" for a clock.
QString channelTitleUnit(int channel);

// A monitor value (MonitorValues' fixed units) as people read it.
inline QString monitorValueText(int channel, int64_t value, QChar point = QChar()) {
    return channelText(channel, value, channelFacts(channel).decimals, point);
}
